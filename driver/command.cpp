// The translator's entry point: sorts the command line, has the
// environment set up, runs the translation phase, then writes vekc.rsp and
// runs the compiler once to compile or link, and removes what it generated.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/diag.h"
#include "core/state.h"
#include "driver/driver.h"
#include "objects/memory.h"
#include "platform/platform.h"

int opt_vp_only = 0;
int opt_object_only = 0;
int opt_debug = 0;
int opt_no_default_lib = 0;
int opt_no_default_include = 0;

namespace {

// Set once a run from the command line.
int static_request = 0;  // -static: a static link, for a cc or gcc compiler
int output_request = 0;  // -o: the compiler names the program, not -Fe

// What sorting the command line collects.  Each word appended to a list
// text is followed by one blank.
struct SortedArgs {
  std::vector<char *> phase_args;  // the translator's name, then sources and phase options
  std::string prog_name;
  std::string c_files;
  std::string cc_options;
  std::string other_args;
  // Every word of the lists above as it is, and the program's name, for
  // the build to refuse one that no command line can carry.
  std::vector<std::string> words;
  std::string prog_word;
  int sources = 0;
  bool help = false;
};

// Appends a word, written for a command line, to a list.
void add_word(SortedArgs &s, std::string &list, const std::string &word, const std::string &written) {
  s.words.push_back(word);
  list += written + " ";
}

struct SortRow;
using SortEffect = void (*)(SortedArgs &, const SortRow &, char *arg);

struct SortRow {
  ArgMatch match;
  const char *words[7];  // ends with a null entry
  SortEffect effect;
  int *flag;  // the flag that the row sets, when it sets one
  int value;
};

void name_program(SortedArgs &s, const char *arg) {
  if (!s.prog_name.empty()) return;
  s.prog_word = base_name(arg);
  s.prog_name = quote_word(s.prog_word);
}

void add_source(SortedArgs &s, const SortRow &, char *arg) {
  s.phase_args.push_back(arg);
  ++s.sources;
  name_program(s, arg);
}

void ask_help(SortedArgs &s, const SortRow &, char *) { s.help = true; }

void set_flag(SortedArgs &, const SortRow &row, char *) { *row.flag = row.value; }

void to_phase(SortedArgs &s, const SortRow &row, char *arg) {
  if (row.flag) *row.flag = row.value;
  s.phase_args.push_back(arg);
}

void add_define(SortedArgs &s, const SortRow &row, char *arg) {
  to_phase(s, row, arg);
  add_word(s, s.cc_options, arg, quote_word(arg));
}

// A file is only ever a file: one named like an option or a response file
// reaches the compiler as a path.
void add_c_file(SortedArgs &s, const SortRow &, char *arg) {
  add_word(s, s.c_files, arg, file_word(arg));
  name_program(s, arg);
}

void set_language_version(SortedArgs &, const SortRow &, char *arg) { vekt_version(arg[2] == '4' ? 4.0 : 5.0); }

void add_output(SortedArgs &s, const SortRow &row, char *) {
  set_flag(s, row, nullptr);
  s.cc_options += "-o ";
}

void add_cc_option(SortedArgs &s, const SortRow &, char *arg) { add_word(s, s.cc_options, arg, quote_word(arg)); }

void add_other(SortedArgs &s, const SortRow &, char *arg) { add_word(s, s.other_args, arg, quote_word(arg)); }

// The first row that applies to a word decides what it is.
const SortRow sort_table[] = {
    {ArgMatch::Extension, {"vp", "VP"}, add_source, nullptr, 0},
    {ArgMatch::Exact, {"-help"}, ask_help, nullptr, 0},
    {ArgMatch::Exact, {"-nocpp"}, to_phase, nullptr, 0},
    {ArgMatch::Exact, {"-no_default_lib"}, to_phase, &opt_no_default_lib, 1},
    {ArgMatch::Exact, {"-no_default_include"}, to_phase, &opt_no_default_include, 1},
    {ArgMatch::Exact, {"-novp"}, to_phase, nullptr, 0},
    {ArgMatch::Prefix, {"-Np", "-Nc", "-VP"}, to_phase, nullptr, 0},
    {ArgMatch::Prefix, {"-D", "-U"}, add_define, nullptr, 0},
    {ArgMatch::Extension, {"c", "C", "cpp", "CPP", "obj", "OBJ"}, add_c_file, nullptr, 0},
    {ArgMatch::Exact, {"-v"}, set_flag, &vekt_verbose, 1},
    {ArgMatch::Exact, {"-v4", "-v5"}, set_language_version, nullptr, 0},
    {ArgMatch::Exact, {"-nolog"}, set_flag, &vekt_withlog_flag, 0},
    {ArgMatch::Exact, {"-withlog"}, set_flag, &vekt_withlog_flag, 1},
    {ArgMatch::Exact, {"-static"}, set_flag, &static_request, 1},
    {ArgMatch::Exact, {"-checkblock"}, set_flag, &opt_checkblock, 1},
    {ArgMatch::Exact, {"-checkpoly"}, set_flag, &opt_checkpoly, 1},
    {ArgMatch::Exact, {"-vp"}, set_flag, &opt_vp_only, 1},
    {ArgMatch::Exact, {"-g"}, set_flag, &opt_debug, 1},
    {ArgMatch::Exact, {"-c"}, set_flag, &opt_object_only, 1},
    {ArgMatch::Exact, {"-o"}, add_output, &output_request, 1},
    {ArgMatch::Dash, {}, add_cc_option, nullptr, 0},
    {ArgMatch::Any, {}, add_other, nullptr, 0},
};

// Sorts the words after the translator's name; stops at -help.
SortedArgs sort_arguments(int argc, char **argv) {
  SortedArgs s;
  s.phase_args.push_back(argv[0]);
  for (int i = 1; i < argc && !s.help; ++i)
    for (const SortRow &row : sort_table)
      if (arg_matches(row.match, row.words, argv[i])) {
        row.effect(s, row, argv[i]);
        break;
      }
  return s;
}

// The C file that the translation writes for a source named on the command
// line.
std::string generated_c_file(const char *source) { return short_path(base_name(source) + ".c"); }

bool is_source(const char *arg) { return has_extension(arg, "vp") || has_extension(arg, "VP"); }

// The fixed parts of the compiler's command line.
struct CompilerLine {
  std::string opt_flags, c_flags, include_flag, static_opt, runtime_libs;
};

#ifdef VEKT_REALTIME
const char *const LIB_DIR = "librt";
const char *const EXTRA_C_FLAGS = " -DVEKT_RT=1 -MT";
const char *const SYSTEM_LIBS = "user32.lib advapi32.lib wsock32.lib winmm.lib";
#else
const char *const LIB_DIR = "lib";
const char *const EXTRA_C_FLAGS = "";
const char *const SYSTEM_LIBS = "user32.lib advapi32.lib wsock32.lib";
#endif

const char *const runtime_library_names[] = {"libvksig", "libvkctr", "libvkgra", "libvkmat", "libVeKT"};

CompilerLine compose_compiler_line(const std::string &install_dir) {
  CompilerLine line;
  line.include_flag = quote_word("-I" + install_dir + "/include");
  line.c_flags = std::string("-DMSVC=12 -D_CRT_SECURE_NO_DEPRECATE=1") + EXTRA_C_FLAGS;
  for (const char *name : runtime_library_names)
    line.runtime_libs += quote_word(install_dir + "/" + LIB_DIR + "/" + name + ".lib") + " ";
  line.runtime_libs += SYSTEM_LIBS;
  line.opt_flags = opt_debug ? "-Zi" : "-O2 -fp:precise";
  return line;
}

// The response text, one line; every '/' of it becomes '\'.
std::string response_text(const SortedArgs &s, const CompilerLine &l) {
  std::string text;
  if (opt_object_only)
    text = fill_texts("-c %s %s %s %s %s %s", {l.opt_flags, l.c_flags, l.include_flag, s.cc_options, s.other_args, s.c_files});
  else if (output_request)
    text = fill_texts("%s %s %s %s %s %s %s %s %s", {s.c_files, l.opt_flags, l.c_flags, l.include_flag, l.static_opt, "",
                                                    l.runtime_libs, s.cc_options, s.other_args});
  else
    text = fill_texts("%s %s %s %s %s %s %s -Fe%s %s %s", {s.c_files, l.opt_flags, l.c_flags, l.include_flag, l.static_opt,
                                                          "", l.runtime_libs, s.prog_name, s.cc_options, s.other_args});
  to_backslashes(text);
  return text;
}

// Writes the response file; false when it cannot be created or written
// in full (it is then removed).  Its name is vekc.rsp, or one of this
// run's own when another run (or anything planted) holds that name.
bool write_response_file(const std::string &text, RunFile &rsp) {
  FILE *f = create_run_file("vekc", ".rsp", rsp);
  if (vekt_verbose) fprintf(stderr, "vekc is generating %s.\n", rsp.path.c_str());
  if (!f) {
    fprintf(stderr, "Can't open %s for writing\n", rsp.path.c_str());
    return false;
  }
  fputs(text.c_str(), f);
  if (int error = platform_close_file(f)) {
    fprintf(stderr, "Can't write %s: %s\n", rsp.path.c_str(), strerror(error));
    discard_run_file(rsp, false);
    return false;
  }
  return true;
}

// Runs the compiler on the response file and removes it.  A compiler that
// fails is reported after its own messages, and the run fails with it.
bool run_compiler(const std::string &cc_command, const std::string &text, RunFile &rsp) {
  std::string command = cc_command + (vekt_verbose ? "" : " -nologo") + " @" + quote_word(rsp.path);
  to_backslashes(command);
  if (vekt_verbose) fprintf(stderr, "%s\n%s %s\n", command.c_str(), cc_command.c_str(), text.c_str());
  int status = run_tool(command, vekt_verbose);
  if (status != 0) fprintf(stderr, "The compiler failed (exit status %d).\n", status);
  discard_run_file(rsp, vekt_verbose);
  return status == 0;
}

int run(int argc, char **argv) {
  vekt_version(5.0);
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "-v") vekt_verbose = 1;

  SortedArgs s = sort_arguments(argc, argv);
  if (s.help) {
    print_usage();
    return 0;
  }
  for (int i = 1; i < argc; ++i)
    if (is_source(argv[i])) add_word(s, s.c_files, generated_c_file(argv[i]), file_word(generated_c_file(argv[i])));

  BuildEnvironment env = setup_environment();
  if (!env.usable) return -1;
  CompilerLine line = compose_compiler_line(env.install_dir);

  s.phase_args.push_back(nullptr);
  int phase_argc = static_cast<int>(s.phase_args.size()) - 1;
  if (s.sources > 0) {
    if (translate_files(phase_argc, s.phase_args.data()) != 0) {
      remove_generated_files();
      return -1;
    }
  } else if (s.c_files.empty()) {
    if (s.cc_options.empty()) {
      fputs("No file to be compiled\n", stderr);
      return -1;
    }
    if (translate_files(phase_argc, s.phase_args.data()) != 0) return -1;
  }
  if (opt_vp_only || s.c_files.empty()) return 0;

  s.words.push_back(s.prog_word);
  for (const std::string &word : s.words)
    if (!carried(word)) {
      remove_generated_files();
      return -1;
    }
  if (!opt_object_only && static_request) {
    if (env.cc_command == "cc") line.static_opt = " -Bstatic";
    else if (env.cc_command == "gcc") line.static_opt = " -static";
  }
  std::string text = response_text(s, line);
  RunFile rsp;
  if (!write_response_file(text, rsp)) return -1;  // the C files stay
  bool compiled = run_compiler(env.cc_command, text, rsp);
  if (s.sources > 0) remove_generated_files();
  return compiled ? 0 : -1;
}

}  // namespace

// The standard streams are open before anything else is, so that no file
// of the run takes the place of one.  The handlers are in place from the
// start, so that an interrupt while the environment is set up or while
// the compiler runs ends the run as it should; a child that the run
// starts leads a process group of its own, which they end with it.  A
// write past a file-size limit fails as a write to a full disk does.  What
// the tools write is captured beside the run's other temporaries.  A
// translation error outside a parse fails the run, and so does memory
// that the C++ library could not have (reported as the memory routines
// report theirs).
int vekc_main(int argc, char **argv) {
  if (!platform_open_standard_streams()) return -1;
  const char *tmp = temporary_folder();
  platform_temporary_folder(tmp ? tmp : "C:\\");
  platform_fail_writes_past_limit();
  platform_supervise_children();
  install_signal_handlers();
  try {
    return run(argc, argv);
  } catch (const TranslationAbort &) {
  } catch (const std::bad_alloc &) {
    report_out_of_memory();
  }
  platform_end_children();
  platform_abort_cleanup();
  remove_generated_files();
  return -1;
}
