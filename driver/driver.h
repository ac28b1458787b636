// The build driver: the command line, the environment of the installation
// and the tool chain, the translation phase with its start-up files, C
// preprocessing, the build commands, signals, usage and banner.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

// The translator's version text for the language version in use
// (driver/version.h).
const char *translator_version_text();

// ---- options (-v, -checkblock, -checkpoly and -withlog are read by the core: core/state.h) ----
// Set once a run from the command line.
extern int opt_vp_only;       // -vp
extern int opt_object_only;   // -c
extern int opt_debug;         // -g
extern int opt_no_default_lib;
extern int opt_no_default_include;
extern int opt_nocpp;         // no C preprocessing (also once it proved impossible, for the rest of the run)

// The preprocessor's defines (-D, -U) and include options (-VP), set
// afresh from the command line when the translation starts.
extern std::string cpp_flags;
extern std::string cpp_includes;

// ---- command line and build (command.cpp) ----
int vekc_main(int argc, char **argv);

// ---- installation and tool-chain environment (environment.cpp) ----
struct BuildEnvironment {
  std::string install_dir;  // written with '/'
  std::string cc_command;
  bool usable = true;       // false: a directory that no command can carry (reported)
};
// Puts the installation's and the tool chain's variables into the
// environment that every command inherits.
BuildEnvironment setup_environment();
// The installation's registry value of that name, or false.  The buffer
// has `size` bytes; a value that does not fit cannot be read.
bool read_install_registry(char *buffer, int size, const char *name);
// The newest Visual C++ version found (0 when none) and its directory.
int find_visual_cpp(char *buffer, int size, const char *value_name);

// ---- translation phase (translate.cpp) ----
int translate_files(int argc, char **argv);
// Initialises the value classes and the translator core as the translation
// phase does before its first source: the text buffers sized by -Nc, the
// program array by -Np (0: the defaults), the symbol table with the
// built-ins, the lexer and the function table.  Also run once by the unit
// tests.
void translator_init(int nc_value, int np_value);
// One pass over the current source; 0 or -1.  The C file appears only
// when a second pass ends well: each pass writes a file of its own, which
// the second pass's success puts in place.
int translate_file();
// Removes the C files this run put in place (those still as it left
// them): after the build, and when the run fails.
void remove_generated_files();
// The start-up files; "" when there is none.
std::string system_rc_path();
std::string user_rc_path();
// A file as named, or in a directory of VEKTINPUTS or the default inputs
// (under ja/ first in a Japanese locale); "" when it is nowhere.
std::string find_input_file(const char *name);
std::string join_input_path(const std::string &dir, const std::string &sub, const std::string &name);
bool is_japanese_locale();  // LANG, or the installation's registry value

// ---- argument tables (filenames.cpp) ----
// How a row of an argument table matches a word: by extension (a
// has_extension test), exactly, by prefix, any word beginning with '-',
// or any word at all.  words ends with a null entry.
enum class ArgMatch { Extension, Exact, Prefix, Dash, Any };
bool arg_matches(ArgMatch match, const char *const *words, const char *arg);

// A template's "%s" filled in order with the texts; "%%" is one '%'.
std::string fill_texts(const char *templ, const std::vector<std::string> &texts);

// An environment variable, with an empty value taken as unset.
const char *env_value(const char *name);

// ---- file names (filenames.cpp) ----
void to_backslashes(std::string &path);
void to_slashes(std::string &path);
bool has_extension(const char *name, const char *ext);
std::string base_name(const char *path);
std::string replace_extension(const char *path, const char *ext);
std::string short_path(const std::string &path);  // short_path_name on a copy

// ---- words of command lines (filenames.cpp) ----
// A word as the runner splits it back: "\"%s\"" when it holds a blank (or
// a tab, a line end or '>'), as it is otherwise.  A word that holds a
// double quote is given back unchanged: callers refuse it first.
std::string quote_word(const std::string &word);
// A file name for a command line: "./" in front of a name that a tool
// would take for an option or a response file, then quoted.
std::string file_word(const std::string &name);
// A message of the driver, on the standard error; with held, kept there
// in place of shown (the messages of a step that runs ahead of its turn,
// shown when its turn comes).
void tell(std::string *held, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Whether a word can be written on a command line; when it cannot, says so
// ("Can't put %s on a command line: it holds a double quote"), as tell does.
bool carried(const std::string &word, std::string *held = nullptr);
// Whether a directory can stand in PATH (it holds no separator of it);
// when it cannot, says so.
bool carried_on_path(const std::string &dir);
// Runs a command of the tool chain.  Shown (-v), it runs as it is;
// otherwise what it writes is held back and shown only when it fails (in
// place of running it through hushrun, which would lose it).  Returns its
// status; -1 when no child could be started.
int run_tool(const std::string &command, bool shown);
// run_tool in steps, for a command that may run ahead of its turn:
// start_tool starts it (ahead: all that it writes held back, each stream
// apart, even when shown), platform_finish waits for its end, and
// show_tool_output then shows what was held back as run_tool would have
// shown it.
void start_tool(const std::string &command, bool shown, bool ahead, StartedChild &child);
void show_tool_output(const StartedChild &child, bool shown, int status);

// ---- C preprocessing (preprocess.cpp) ----
// A file this run made (a preprocessed copy, a response file): read only
// while its name still holds it, removed after use, and on an interrupt.
struct RunFile {
  std::string path;
  FileId id;
  int abort_slot = -1;
};
// Creates it at stem + ext, or at a name of the run's own when that one is
// taken (nothing planted there is used); null when it cannot.
FILE *create_run_file(const std::string &stem, const char *ext, RunFile &file);
// The folder of the run's temporaries (its copies, and the files that
// capture what its tools write): TMP, else TEMP; null for neither, when
// they go to the root of drive C.  Each goes to the working directory
// where that folder takes none.
const char *temporary_folder();
// Removes it (with "vekc is removing %s." when shown).
void discard_run_file(RunFile &file, bool shown);
enum class Preprocessed { Copy, None, Failed };
// Copy: the copy is made.  None: no preprocessor can be used (said so;
// preprocessing is off for the rest of the run).  Failed: the preprocessor
// failed on the source, or a name cannot be passed to it (said so).  The
// preprocessor reads text_path when it is given (a copy of the source),
// and the source's own path otherwise.
Preprocessed preprocess_source(const char *path, RunFile &copy, const std::string &text_path = "");
// A preprocessing that runs ahead of its turn (the second pass's, beside
// the first pass): its preprocessor runs while the pass goes on, and all
// that it says is held until its turn comes, so that it is shown there,
// in the order preprocess_source shows it.  start_preprocessing fills it;
// finish_preprocessing or drop_preprocessing ends it and resets it.
struct Preprocessing {
  bool ahead = false;    // run ahead of its turn: its messages held, its command's output captured
  bool started = false;  // its command was issued ahead (the end decides)
  bool shown = false;    // its steps are shown (-v, in a second pass or for a start-up file)
  std::string held;      // its messages up to its command (under -v the command too)
  StartedChild child;    // the preprocessor
  std::string program;   // its name, for the message of its failure
  RunFile copy;          // the copy it writes
  RunFile rsp;           // cl's response file, which goes once cl has ended
  std::string path, text_path;  // as preprocess_source is given them
};
// Starts what preprocess_source does, as it would be shown, up to the
// preprocessor's command; a preprocessing that comes to anything else (a
// failure, no preprocessor) keeps nothing and is done again in its turn.
void start_preprocessing(Preprocessing &p, const char *path, const std::string &text_path);
// Waits for its preprocessor ahead of its turn, showing nothing: true when
// the preprocessor ended well, its copy (p.copy) then complete.  What it
// said stays held for its turn.
bool wait_preprocessing(Preprocessing &p);
// Its turn: waits for the preprocessor, shows all that preprocess_source
// would show, and gives what that would give.
Preprocessed finish_preprocessing(Preprocessing &p, RunFile &copy);
// Ends its preprocessor (if one runs) and removes its files, showing
// nothing of it.
void drop_preprocessing(Preprocessing &p);
// A source that is no regular file (a pipe) gives its text once: it is
// read into a copy of the run, which every pass reads.  Made while
// preprocessing is on, the copy begins with a line marker that names the
// source as the preprocessor names a source it reads itself, so that the
// preprocessor writes what it would write for the source; the text begins
// at text_at.  False when the source cannot be read or the copy cannot be
// written in full (said so; nothing is left).
struct SourceCopy {
  RunFile file;
  long text_at = 0;
};
bool copy_source(const char *path, SourceCopy &copy);
// A -D, -U or -VP word that no command line can carry, or "": the first
// of the run, kept for it.
extern std::string uncarried_cpp_word;

// ---- signals, usage and banner (signals.cpp) ----
void install_signal_handlers();
void fpecatch(int sig);  // a floating-point fault: the run fails
void vekt_die(int sig);  // an interrupt or a termination request
void print_usage();
void print_banner();
