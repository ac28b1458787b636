// The build driver: the command line, the environment of the installation
// and the tool chain, the translation phase with its start-up files, C
// preprocessing, the build commands, signals, usage and banner.
#pragma once

#include <string>
#include <vector>

// The translator's version text for the language version in use
// (driver/version.h).
const char *translator_version_text();

// ---- options (-v, -checkblock, -checkpoly and -withlog are read by the core: core/state.h) ----
extern int opt_vp_only;       // -vp
extern int opt_object_only;   // -c
extern int opt_debug;         // -g
extern int opt_no_default_lib;
extern int opt_no_default_include;
extern int opt_nocpp;         // no C preprocessing (also once it proved impossible)

// The preprocessor's defines (-D, -U) and include options (-VP).
extern std::string cpp_flags;
extern std::string cpp_includes;

// ---- command line and build (command.cpp) ----
int vekc_main(int argc, char **argv);
// Removes the C file of every source on the command line (a failed run).
void remove_generated_files(int argc, char **argv);
// The command line of the run, for the handlers that end it.
extern int run_argc;
extern char **run_argv;

// ---- installation and tool-chain environment (environment.cpp) ----
struct BuildEnvironment {
  std::string install_dir;  // written with '/'
  std::string cc_command;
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
// One pass over the current source; 0 or -1.
int translate_file();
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
std::string quote_word(const std::string &word);  // "\"%s\"" when it holds a blank

// ---- C preprocessing (preprocess.cpp) ----
std::string preprocess_source(const char *path);  // "" when there is none

// ---- signals, usage and banner (signals.cpp) ----
void install_signal_handlers();
void fpecatch(int sig);  // a floating-point fault: the run fails
void vekt_die(int sig);  // an interrupt or a termination request
void print_usage();
void print_banner();
