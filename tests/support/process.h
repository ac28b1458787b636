// The one way the tests start a program: a child with its arguments, its
// working directory and environment, its standard input from a text, its
// output streams captured, its exit status, and a deadline past which it is
// killed with its own children.  No shell is involved.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Changes to a child's environment: a value sets the variable, std::nullopt
// removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// What to start.  Every child starts with the test's environment without
// the variables that steer the translators and the tool-chain stand-ins
// (VEKTDIR, VEKTCC, RECORD_CC_LOG and the like; see process.cpp), so that a
// translator finds the staged installation as a fresh build does; a test
// sets the ones it needs in env.
struct Command {
  std::string program;            // the path of the program; PATH is not searched
  std::vector<std::string> args;  // the arguments after the program's name
  EnvChanges env;                 // changes to the environment
  bool env_alone = false;         // the environment is env alone, nothing of the test's
  std::string dir;                // the working directory; empty: the test's
  std::string input;              // the text of the standard input
  bool ignore_sigint = false;     // start with SIGINT ignored
  bool ignore_sigpipe = false;    // start with SIGPIPE ignored
  // The standard streams (0, 1, 2) that it starts without, closed as a
  // shell's >&- closes them; what it would write there is not in out or err.
  std::vector<int> closed;
  // The standard output goes to this file (made or emptied; /dev/full, say)
  // in place of out.
  std::string output_file;
  // The standard output is a pipe whose reader has gone before the start.
  bool output_unread = false;
  // Where the directory of its input and captured output is made; empty:
  // /tmp.
  std::string files_dir;
  // The slave side of a pseudo-terminal: when set, it is the child's
  // standard input, its error stream and its controlling terminal (the
  // child leads a session of its own), and input is not used.
  std::string terminal;
  // With a terminal: the standard output goes to it too (and not to out).
  bool output_on_terminal = false;
  // Only a hang reaches it: a run past it is a failure, never a measure.
  std::chrono::seconds deadline{120};
  // Limits of the child's own, 0 for none: its address space in bytes
  // (RLIMIT_AS), and the size of a file it writes (RLIMIT_FSIZE).  SIGXFSZ
  // keeps its default action, as a shell's ulimit leaves it: a program
  // that does not ignore it is killed by a write past the limit.  Not with
  // a terminal.
  rlim_t address_space = 0;
  rlim_t file_size = 0;
};

struct RunResult {
  int status = -1;         // the exit status, or 128 + the signal that ended the child
  int signal = 0;          // the signal that ended the child, or 0
  bool timed_out = false;  // killed at its deadline
  std::string out, err;    // what it wrote to its standard output and error streams
};

// A running child.  Its process has a group of its own, killed whole at the
// deadline or when the object goes before the child has been waited for.
struct Child {
  pid_t pid = -1;  // -1 when the program could not be started
  RunResult result;
  bool ended = false;

  explicit Child(const Command &command);
  ~Child();
  Child(const Child &) = delete;
  Child &operator=(const Child &) = delete;

  // Whether the child has ended, without waiting; once it has, result
  // holds its outcome.
  bool done();
  // Waits for the end and returns the outcome.
  RunResult wait();

  std::string files;  // the directory of its input and captured output
  std::chrono::steady_clock::time_point deadline;
  // Ends it as a child that could not run: status 127 and the reason.
  void fail(const std::string &why);
};

RunResult run(const Command &command);
RunResult run(const std::string &program, const std::vector<std::string> &args, const EnvChanges &env = {},
              const std::string &input = "");
// Runs count children, width at once (0: as many as the machine has
// processors, at least two): start(i) gives the command of child i when
// its turn comes, so that its files need not exist before, and finish(i,
// outcome) takes its outcome as soon as it has ended, in whatever order
// the children end.
void run_all(size_t count, const std::function<Command(size_t)> &start,
             const std::function<void(size_t, const RunResult &)> &finish, size_t width = 0);
// The commands run so, their outcomes in order.
std::vector<RunResult> run_all(const std::vector<Command> &commands);
