// The platform layer: what the translator asks of its host operating
// system, mapped onto Linux.  The translator writes its own texts
// (commands, paths, response files) as it always does; only this layer
// maps them.
#pragma once

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

// Bell: BEL on the standard error stream when that is a terminal.
void platform_beep(int frequency_hz, int duration_ms);

// Floating-point controls: reset the unit, clear its status, and mask
// every floating-point exception.
void platform_fpreset();
void platform_clearfp();
void platform_mask_fp_exceptions();

// ---- paths and files ----
// Short path names: Linux has none, so a path stays as it is.  Returns
// false when the path does not exist.
bool platform_short_path(const char *path, std::string &out);

// The host form of a path the translator wrote: backslashes become '/',
// and a drive letter ("c:/...") stands for the directory the build chose
// for drives.  A file named NUL is a file of that name.
std::string platform_native_path(const std::string &path);

// The host form of the target of a redirection ("> target"): NUL, in any
// case, is the null device (*null_device set); any other target a path as
// above.  Only here does NUL name the device.
std::string platform_redirect_path(const std::string &target, bool *null_device);
// The null device, open for writing, for output that is discarded.
FILE *platform_null_output();

// File operations on paths in the translator's own form.
FILE *platform_fopen(const char *path, const char *mode);
bool platform_readable(const char *path);
int platform_remove(const char *path);

// ---- files a run makes (files.cpp) ----
// What a file is, so that a file the run made is read back, replaced or
// removed only while its name still holds that very file.
struct FileId {
  unsigned long long dev = 0, ino = 0;
};

// Creates a new file for writing: never at a name that is taken (a file,
// a symbolic link, anything), so nothing is ever written through a link or
// into someone else's file.  Private (for this user alone) or with the
// permissions the umask leaves.  Null when it cannot, with errno EEXIST
// when the name is taken.  The streams of the create routines keep the
// first failure of a write: close them with platform_close_file.
FILE *platform_create_new(const char *path, bool private_file, FileId *id);

// The same at the first free name of stem + ext, stem-PID + ext,
// stem-PID-2 + ext, ...: a name of this run alone when another run (or
// anything planted) holds the plain one, or when the plain one is too
// long for the file system (the stem is then cut to fit).  *path gets
// the name used.
FILE *platform_create_new_named(const std::string &stem, const std::string &ext, bool private_file,
                                std::string &path, FileId *id);

// A new file with a name of its own beside the one it will replace: prefix
// followed by six random characters, the prefix's file name cut so that
// the name fits the file system.  *path gets the name.
FILE *platform_create_temporary(const std::string &prefix, std::string &path, FileId *id);

// Opens a file to append to, such as a log that keeps the text of earlier
// runs: made when missing (with the permissions the umask leaves), and
// otherwise only a regular file reached through no symbolic link.  A
// link, a directory, a device, a FIFO or a socket at the name stays as it
// is, and the open never waits (for a FIFO's reader, say).  Null when it
// cannot.  The stream keeps the first failure of a write, as those of the
// create routines do: close it with platform_close_file.
FILE *platform_append_file(const char *path);

// Closes a stream of the create or append routines: 0 when every write to
// it, its flush and its close succeeded, else the errno of the first
// failure.
int platform_close_file(FILE *f);

// Opens a file the run made for reading, only while the name is still
// that file (no link, the same file).
FILE *platform_fopen_made(const char *path, const FileId &id);

// Whether a file that this run writes may take the place of what the name
// holds now: nothing, or a regular file of this user that its mode lets
// the user write.  A link, a read-only file, another user's file, a
// directory or a device stays as it is.
bool platform_may_replace(const char *path);

// What the name holds when it is something no output of a run ever takes
// the place of, as a message names it ("a directory", "a device", "a
// FIFO", "a socket"); null for nothing, a regular file or a link.
const char *platform_special_kind(const char *path);

// Moves a file to a new name, replacing what the new name held: nothing,
// a regular file or a link (the link itself, never what it leads to).
// Fails, with errno EEXIST, at a name that holds a directory, a device, a
// FIFO or a socket, which stays as it is.
bool platform_rename(const char *from, const char *to);

// Removes a file only while the name still holds the file the run made.
bool platform_remove_made(const char *path, const FileId &id);

// Whether the path names a file of data to read (after links): a regular
// file or a pipe, not a directory or a device.  *regular, when asked for,
// tells a regular file from a pipe.
bool platform_data_file(const char *path, bool *regular = nullptr);

// Opens a regular file (after links) to read.  Anything else at the name
// (a FIFO, a device, a directory, a socket) is refused, and the open never
// waits for it.  Null when it cannot; *refused, when asked for, tells that
// the name holds something that is no regular file.
FILE *platform_fopen_regular(const char *path, bool *refused = nullptr);

// Files (and directories, once empty) that an abnormal end (an interrupt,
// a termination request, a fatal fault) removes: the half-written ones.  A
// small fixed table, safe to use from a signal handler; the newest entry
// goes first.  Returns the slot, -1 when the table is full.
int platform_remove_on_abort(const std::string &path);
void platform_forget_on_abort(int slot);
// Removes every file of the table; safe in a signal handler.
void platform_abort_cleanup();

// The signals that end a run before its time, each as a termination
// request does: an interrupt, a termination request, a hang-up (a closed
// terminal, a dropped session) and a write to a pipe that nobody reads any
// more (`vekc -v prog.vp | head`).
inline constexpr int platform_stop_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

// Holds the stop signals back while it lives, so that a file made and
// then entered in the table above is never left behind by a signal that
// comes between the two; a held signal arrives at the end.
void platform_hold_stop_signals(sigset_t *previous);  // blocks them; *previous gets the mask before
struct StopSignalsHeld {
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld &) = delete;
  StopSignalsHeld &operator=(const StopSignalsHeld &) = delete;
  sigset_t previous;  // the signal mask before
};

// From now on a write past the limit of a file's size fails (EFBIG), as a
// write to a full disk does, in place of ending the process with SIGXFSZ:
// the writer reports it and removes what it was writing.  The programs
// the process starts inherit it, so that a tool writing its output meets
// the limit as a failed write too, and never leaves that output cut short
// where it was killed.
void platform_fail_writes_past_limit();

// ---- the standard streams (files.cpp) ----
// Makes sure that descriptors 0, 1 and 2 are open, each one that is
// closed opened on the null device, so that nothing the program opens
// later takes one of them: no message of its own, nor of a program it
// starts, can then land in a file it writes.  What would go to a closed
// stream is lost; the exit status still tells.  Called by every program
// of the tool chain before it opens anything.  False, with errno and said
// on the standard error (should that be open), when the null device
// cannot be opened.
bool platform_open_standard_streams();

// From now on stdout is a stream on the standard output that keeps the
// first failure of a write, as the streams of the create routines do
// (buffered as the standard output was), where one can be made.
void platform_keep_standard_output_failure();
// Flushes stdout: 0 when every write to it succeeded, else the errno of
// the first failure (kept as above, else EIO).
int platform_standard_output_failure();

// The directory of the running executable, or "" when it is unknown.
std::string platform_exe_dir();

// ---- registry ----
// A read-only stand-in for the keys under HKEY_LOCAL_MACHINE, read from a
// text file: VEKT_REGISTRY_FILE when set, else "vekt-registry.txt" beside
// the executable.  The file holds "[key path]" lines, each followed by
// "name=value" lines; '#' begins a comment line.  Keys and names are
// compared without regard to case.
struct RegistryKey;
RegistryKey *platform_reg_open(const char *key);  // null when the key is missing
bool platform_reg_query(const RegistryKey *key, const char *name, std::string &value);
void platform_reg_close(RegistryKey *key);

// ---- commands ----
// Runs a command text as the command processor would, without any shell:
// the text is split into words (double quotes group words), a trailing
// "> target" redirects the standard output, "call" is dropped and "cls"
// clears the screen; the program is looked up on PATH (trying ".exe" and
// ".bat" too) and started with fork and exec.  Returns the program's exit
// status, or -1 when no child could be started.  With captured, what the
// program writes to its error stream (and to its standard output, unless
// redirected) goes into *captured instead.
int platform_system(const char *command, std::string *captured = nullptr);

// The same for words already split; stdout_target may be empty.
// platform_start and platform_finish in one.
int platform_run(std::vector<std::string> words, const std::string &stdout_target,
                 std::string *captured = nullptr);

// A command in two steps, so that the program runs while the translator
// goes on: platform_start starts it, platform_finish waits for its end.
// What the program writes to its error stream (and to its standard
// output, unless redirected) is shown as it writes it (None), or captured
// into one text (Together) or into one for each stream (Apart).
enum class Capture { None, Together, Apart };
// The folder that the run makes its temporaries in (a path in the
// translator's form; "", the start: none).  What is captured goes through
// files of no name made there, or in the working directory where that
// folder takes none; each supervised child's own directory is made there.
void platform_temporary_folder(const std::string &folder);
// A command that platform_start issued, until platform_finish (or
// platform_end_child) takes its end and resets what it holds open.
struct StartedChild {
  int pid = 0;                  // the running program; 0 when none runs
  int slot = -1;                // its entry in the table of running children
  int status = 0;               // with no program running: its status, or -1 when none could be started
  // None was started because a file to capture what it writes could not
  // be made; said says so ("Can't make a file for the messages of %s in
  // %s: %s").
  bool uncaptured = false;
  FILE *capture = nullptr;      // what it writes, while it runs (captured)
  FILE *capture_out = nullptr;  // what it writes to its standard output (captured apart)
  // Once it has ended (captured): what it wrote to its error stream, and to
  // its standard output unless that went apart into said_out.  A program
  // that is not there is said so here ("Can't run %s: no such program"),
  // and on the standard error when not captured.
  std::string said, said_out;
};
// Starts the words as platform_run runs them, without waiting.
void platform_start(std::vector<std::string> words, const std::string &stdout_target, Capture capture,
                    StartedChild &child);
// Waits for the end of what platform_start started and returns its exit
// status (-1 when no child could be started or waited for); the captured
// texts are then in said and said_out.
int platform_finish(StartedChild &child);
// Ends what platform_start started, as platform_end_children ends every
// running child, and drops what it captured.
void platform_end_child(StartedChild &child);

// Splits a command text by the rules above.  The redirect target, when
// there is one, goes to *stdout_target; with no stdout_target ('>' cannot
// redirect, as in a response file) '>' is an ordinary character.
std::vector<std::string> platform_split_command(const std::string &text, std::string *stdout_target);

// A word written so that the splitter reads it back as that one word: in
// double quotes when it holds a blank, a tab, a line end or '>', as it is
// otherwise.  False for a word that holds a double quote, which these
// rules cannot carry.
bool platform_quote_word(const std::string &word, std::string &quoted);

// A file name as a word of a tool's command line: a name that begins with
// '-' or '@' gets "./" in front, so that no tool reads it as an option or
// a response file.
std::string platform_file_word(const std::string &path);

// A file name as a line marker holds it between its double quotes: a
// backslash or a double quote behind a backslash, and a line end, which no
// line can hold, as \n or \r.
std::string platform_marker_name(const std::string &name);

// From now on every child starts as the leader of a process group of its
// own, which platform_end_children ends with everything it started.  The
// translator asks for it; the tools it runs stay in that group.
void platform_supervise_children();

// Ends every running child at once (each with its process group when
// supervised: a termination request, then a kill), and waits until they
// are gone.  Safe in a signal handler.
void platform_end_children();

// ---- what the children leave behind (child_dirs.cpp) ----
// A supervised child gets a directory of its own in the run's temporary
// folder (platform_temporary_folder): its "tmp" is the temporary folder (TMPDIR) of all
// that the child starts, and the tools enter there (SCRATCH_LIST_VARIABLE
// names it) each scratch directory they make beside a target, before they
// make it.  Once the child's process group is gone, the directory goes
// with all of it and with every scratch directory entered, however the
// processes ended: a compiler killed on its way leaves nothing either.
inline constexpr const char *SCRATCH_LIST_VARIABLE = "VEKT_SCRATCH_LIST";
// Makes one in folder (a host path) into path (size bytes); false, path
// empty, when the folder takes none (the child then runs without).
bool platform_make_child_dir(const char *folder, char *path, size_t size);
// The variables that the child's environment gets for it.
std::vector<std::string> platform_child_dir_environment(const char *path);
// Removes it, what it holds and the scratch directories entered in it (a
// directory of this user alone); nothing for an empty path.  Safe in a
// signal handler.
void platform_clear_child_dir(const char *path);
// A tool's scratch directory: a new private directory at path followed by
// six characters, entered first in the list of the child that the tool
// runs under, if any (*entry gets the entry, "" for none).  False (errno)
// when it cannot be made; path then stays as it was.
bool platform_make_scratch_dir(std::string &path, std::string &entry);
// Takes the entry away once the tool has removed the directory itself.
void platform_forget_scratch_dir(const std::string &entry);

// ---- console ----
// Puts a terminal on the standard input into raw mode (no echo, keys one
// at a time) until platform_console_restore or the end of the process.
void platform_console_raw();
// One key from the console without echo (in raw mode); a standard input
// that is no terminal is read as a plain file.  Returns -1 at the end of
// the input.
int platform_getch();
// Puts the terminal back as it was; safe in a signal handler.
void platform_console_restore();
// Raises a signal with the terminal restored first.
int platform_raise(int sig);

// Real-time timer, thread and priority controls: the host runs no
// real-time control, so each succeeds and does nothing.
void platform_time_kill_event(unsigned timer_id);
void platform_time_end_period(unsigned period);
void platform_resume_thread(void *thread);
bool platform_set_process_priority_normal();
bool platform_set_thread_priority_normal();
void platform_close_handle(void *handle);
