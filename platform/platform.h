// The platform layer: what the translator asks of its host operating
// system, mapped onto Linux.  The translator writes its own texts
// (commands, paths, response files) as it always does; only this layer
// maps them.
#pragma once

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
// the device NUL becomes /dev/null, and a drive letter ("c:/...") stands
// for the directory the build chose for drives.
std::string platform_native_path(const std::string &path);

// File operations on paths in the translator's own form.
FILE *platform_fopen(const char *path, const char *mode);
bool platform_readable(const char *path);
int platform_remove(const char *path);

// Creates (or reuses) a file for writing that only this user can reach.
// It never follows a symbolic link, and refuses a file that someone else
// owns or that has other names: safe in a shared temporary directory.
bool platform_create_private(const char *path);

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
// status, or -1 when no child could be started.
int platform_system(const char *command);

// The same for words already split; stdout_target may be empty.
int platform_run(std::vector<std::string> words, const std::string &stdout_target);

// Splits a command text by the rules above.  The redirect target, when
// there is one, goes to *stdout_target; with no stdout_target ('>' cannot
// redirect, as in a response file) '>' is an ordinary character.
std::vector<std::string> platform_split_command(const std::string &text, std::string *stdout_target);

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
