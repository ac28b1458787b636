// The translator's own signal handling, the usage text and the banner.
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "core/diag.h"
#include "core/state.h"
#include "driver/build_date.h"
#include "driver/driver.h"
#include "driver/version.h"
#include "objects/memory.h"
#include "platform/platform.h"

const char *translator_version_text() { return vekt_version(0.0) == 4.0 ? VEKT_V4_VERSION_TEXT : VEKT_VERSION_TEXT; }

namespace {

#ifdef VEKT_REALTIME
const char *const BANNER_TITLE = "VeKT Compiler (Real-Time)";
#else
const char *const BANNER_TITLE = "VeKT Compiler (vekc)";
#endif

void mask_floating_point() {
  platform_fpreset();
  platform_clearfp();
  platform_mask_fp_exceptions();
}

struct SignalRow {
  int sig;
  void (*handler)(int);
  const char *failure;
  const char *handler_name;
};

const SignalRow handled_signals[] = {
    {SIGFPE, fpecatch, "Can't catch SIGFPE", "fpecatch()"},
    {SIGINT, vekt_die, "Can't catch SIGINT", "vekt_die()"},
    {SIGTERM, vekt_die, "Can't catch SIGTERM", "vekt_die()"},
    {SIGHUP, vekt_die, "Can't catch SIGHUP", "vekt_die()"},
    {SIGPIPE, vekt_die, "Can't catch SIGPIPE", "vekt_die()"},
};

}  // namespace

// A signal that was ignored when the translator started stays ignored.
void install_signal_handlers() {
  mask_floating_point();
  for (const SignalRow &row : handled_signals)
    if (signal(row.sig, SIG_IGN) != SIG_IGN && signal(row.sig, row.handler) == SIG_ERR)
      print_error(row.failure, row.handler_name);
}

// A floating-point fault while translating.  A handler cannot throw, and
// returning would repeat the faulting instruction, so the fault is
// reported like a translation error and the run ends as a failed
// translation does: its C files removed (the one half-written too),
// status -1.
void fpecatch(int) {
  signal(SIGFPE, SIG_IGN);
  mask_floating_point();
  if (signal(SIGFPE, fpecatch) == SIG_ERR) print_error("Can't catch SIGFPE", "fpecatch()");
  print_error("Floating point execption", nullptr);
  platform_console_restore();
  platform_end_children();
  platform_abort_cleanup();
  remove_generated_files();
  _exit(-1);
}

// An interrupt, a termination request or a hang-up: 1 while a source or
// start-up file is being read, -2 otherwise.  The compiler (or whatever
// the run started) ends first, with everything it started, so that
// nothing it writes appears after the run; then the files half-written
// go.  Complete C files stay.
void vekt_die(int) {
  for (int sig : platform_stop_signals) signal(sig, SIG_IGN);
  platform_end_children();
  platform_abort_cleanup();
  platform_console_restore();
  [[maybe_unused]] ssize_t written = write(STDERR_FILENO, "\n", 1);
  _exit(src_path ? 1 : -2);
}

void print_usage() {
  static const char *const lines[] = {
      "  vekc [options] [vp-files|c-files|o-files|libraries]",
      "Options:",
      "  -vp          Generate c-file from vp-file",
      "  -c           Generate obj-file from c-file or vp-file",
      "  -o PROG      Set executable file name as PROG",
      "  -Darg        Use 'arg' as an option for C pre-prosessor",
      "  -Uarg        Use 'arg' as an option for C pre-prosessor",
      "  -withlog     Output error message to the file VeKT.log",
      "  -novp        Use a file extension except 'vp'",
      "  -nocpp       Do not use C pre-processor",
      "  -VPdir       Set VP-file search path",
      "  -NcXXXX      Set buffer size as XXXX for code generation",
      "  -NpXXXX      Set program size as XXXX for internal process",
      "  -static      Use static linking",
      "  -checkblock  Check if block-matrix is used",
      "  -checkpoly   Check if polynomial and matrix is exchanged",
      "  -v           Verbosely list the information",
      "  -help        Print this message",
      "  -v4          Version 4 mode",
      "  -v5          Version 5 mode",
      "  -no_default_lib     Do not use default lib path",
      "  -no_default_include Do not use default include path",
      "   otherwise   Other options are passed to C compiler",
  };
  for (const char *line : lines) printf("%s\n", line);
}

void print_banner() {
  fprintf(stderr, "\n\t%s\n\t%s version %s\n", BANNER_TITLE, "WindowsXP/Vista/7/8(Visual C++ 2013)",
          translator_version_text());
  fprintf(stderr, "\tlast modified %s\n", build_date_text());
  fputs("\tType  ^D(Unix)  or  ^Z(Dos/Windows)  to exit\n\n", stderr);
}
