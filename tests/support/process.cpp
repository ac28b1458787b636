/*
 * Runs child programs for the tests and gathers their exit status and output. The constructor
 * makes a scratch directory, writes the input there and starts the child, by posix_spawn or, under
 * limits, by fork and execve. Captured output goes to files in that directory rather than to
 * pipes, so nothing has to be drained while a child runs. done() polls the process, enforces the
 * deadline and reads the files into result; wait, run and run_all are built on it. The destructor
 * kills a child not yet waited for and removes the directory.
 */
#include "support/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "support/test_support.h"

extern char **environ;

namespace {

// The variables the translators and the tool-chain stand-ins read; no
// child inherits them from the test.
const char *const translator_variables[] = {
    "VEKTDIR", "VEKTINPUTS", "VEKTCC", "VEKTCPP", "MSVCDir", "MSDevDir", "OS", "TMP", "TEMP", "HOME", "LANG",
    "INCLUDE", "LIB", "VEKT_REGISTRY_FILE", "RECORD_CC_LOG", "RECORD_CC_STATUS", "RECORD_CC_PIDFILE",
    "RECORD_CC_SLEEP", "RECORD_CC_TOUCH", "RECORD_CC_OUTPUT", "VEKT_SCRATCH_LIST"};

// The map keeps one entry for a name, so a change replaces the inherited value instead of adding a
// second one.
std::vector<std::string> child_environment(const EnvChanges &changes, bool alone) {
  std::map<std::string, std::string> env;
  for (char **e = environ; *e && !alone; ++e) {
    const char *eq = strchr(*e, '=');
    if (eq) env[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
  }
  // This comes before the changes are applied, so a test that sets one of these variables in env
  // still passes it on.
  for (const char *name : translator_variables) env.erase(name);
  for (const auto &[name, value] : changes) {
    if (value) env[name] = *value;
    else env.erase(name);
  }
  std::vector<std::string> texts;
  for (const auto &[name, value] : env) texts.push_back(name + "=" + value);
  return texts;
}

// The pointers lead into the strings of texts, which must stay alive and unchanged until the
// program has been started. The null at the end is what execve and posix_spawn take as the end of
// the list.
std::vector<char *> pointers(std::vector<std::string> &texts) {
  std::vector<char *> p;
  for (std::string &t : texts) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

}  // namespace

namespace {

// A child under limits of its own: the limits cannot be set from outside
// before it runs, so it is forked and sets them itself, then starts as
// posix_spawn would start it.  Only in the child after fork: no allocation.
[[noreturn]] void exec_limited(const Command &command, const char *const streams[3], int unread, char **argv,
                               char **envp) {
  // The streams are opened before the chdir below, so a relative path among them is taken from the
  // test's directory and not from the child's.
  int fds[3] = {open(streams[0], O_RDONLY), unread >= 0 ? unread : open(streams[1], O_WRONLY | O_CREAT | O_TRUNC, 0644),
                open(streams[2], O_WRONLY | O_CREAT | O_TRUNC, 0644)};
  // _exit leaves out the exit handlers and the stdio buffers copied from the parent, which would
  // otherwise run or be written twice. Status 127 is also what fail() reports.
  for (int k = 0; k < 3; ++k)
    if (fds[k] < 0 || dup2(fds[k], k) < 0) _exit(127);
  // The closing has to follow the dup2 calls, which would open these descriptors again.
  for (int k : command.closed) close(k);
  if (!command.dir.empty() && chdir(command.dir.c_str()) != 0) _exit(127);
  setpgid(0, 0);
  // Ignored signals stay ignored across execve, so each is reset here. The calls for SIGKILL and
  // SIGSTOP fail, which does no harm.
  for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
  if (command.ignore_sigint) signal(SIGINT, SIG_IGN);
  if (command.ignore_sigpipe) signal(SIGPIPE, SIG_IGN);
  sigset_t unblocked;
  sigemptyset(&unblocked);
  // The signal mask survives execve as well.
  sigprocmask(SIG_SETMASK, &unblocked, nullptr);
  // The limits are set last, so that the steps above do not run under them; they stay in force
  // across execve.
  if (command.file_size) {
    struct rlimit limit = {command.file_size, command.file_size};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(127);
  }
  if (command.address_space) {
    struct rlimit limit = {command.address_space, command.address_space};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
  }
  execve(command.program.c_str(), argv, envp);
  _exit(127);
}

}  // namespace

// posix_spawn rather than fork: copying a sanitizer-built test process for
// each of thousands of runs costs more than the runs themselves.  Only a
// child under limits is forked.
Child::Child(const Command &command) : deadline(std::chrono::steady_clock::now() + command.deadline) {
  std::string tmpl = (command.files_dir.empty() ? "/tmp" : command.files_dir) + "/vekt-child-XXXXXX";
  // mkdtemp writes the final name into tmpl. Since files is set only after it succeeds, a failure
  // leaves files empty and the destructor has nothing to remove.
  if (!mkdtemp(tmpl.data())) {
    fail(std::string("cannot make a directory for a child: ") + strerror(errno));
    return;
  }
  files = tmpl;
  std::string in = command.input.empty() ? "/dev/null" : files + "/in";
  if (!command.input.empty()) write_file(in, command.input);
  bool on_terminal = !command.terminal.empty();
  std::string out = command.output_file.empty() ? files + "/out" : command.output_file;
  // The write end of a pipe whose read end is closed at once.
  int unread = -1;
  if (command.output_unread) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
      fail(std::string("cannot make a pipe: ") + strerror(errno));
      return;
    }
    // With no reader left, a write by the child raises SIGPIPE, or fails with EPIPE where that
    // signal is ignored. O_CLOEXEC keeps the original descriptor out of the started program, while
    // the copy that dup2 makes as stream 1 stays open.
    close(ends[0]);
    unread = ends[1];
  }
  if (command.address_space || command.file_size) {
    // Everything the child needs is built before the fork, because exec_limited may not allocate.
    std::vector<std::string> argv_texts = {command.program};
    argv_texts.insert(argv_texts.end(), command.args.begin(), command.args.end());
    std::vector<std::string> env_texts = child_environment(command.env, command.env_alone);
    std::vector<char *> argv = pointers(argv_texts), envp = pointers(env_texts);
    std::string err = files + "/err";
    const char *const streams[3] = {in.c_str(), out.c_str(), err.c_str()};
    pid = fork();
    if (pid == 0) exec_limited(command, streams, unread, argv.data(), envp.data());
    if (unread >= 0) close(unread);
    // Parent and child both call setpgid, so the group exists for a later kill(-pid) whichever of
    // them runs first.
    if (pid < 0) fail(std::string("cannot fork: ") + strerror(errno));
    else setpgid(pid, pid);
    return;
  }

  // A terminal opened after the child's setsid becomes its controlling one.
  posix_spawn_file_actions_t actions;
  // The actions are carried out in the child in the order they are added: the streams first, then
  // the closings, and the change of directory last, so that relative stream paths start from the
  // test's directory.
  posix_spawn_file_actions_init(&actions);
  if (on_terminal) posix_spawn_file_actions_addopen(&actions, 0, command.terminal.c_str(), O_RDWR, 0);
  else posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  if (on_terminal && command.output_on_terminal)
    posix_spawn_file_actions_adddup2(&actions, 0, 1);
  else if (unread >= 0)
    posix_spawn_file_actions_adddup2(&actions, unread, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (on_terminal) posix_spawn_file_actions_adddup2(&actions, 0, 2);
  else posix_spawn_file_actions_addopen(&actions, 2, (files + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  for (int k : command.closed) posix_spawn_file_actions_addclose(&actions, k);
  if (!command.dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, command.dir.c_str());

  // Every signal starts with its default action and unblocked, whatever
  // the test inherited (a test run in the background ignores SIGINT), but
  // for an ignored SIGINT or SIGPIPE: posix_spawn passes on only what the
  // parent ignores, so the parent ignores it for the moment of the start.
  std::vector<int> ignored;
  if (command.ignore_sigint) ignored.push_back(SIGINT);
  if (command.ignore_sigpipe) ignored.push_back(SIGPIPE);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, unblocked;
  sigfillset(&defaults);
  // A signal in this set would be put back to its default action in the child, so those to be
  // ignored are taken out.
  for (int sig : ignored) sigdelset(&defaults, sig);
  sigemptyset(&unblocked);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &unblocked);
  // Group 0 means a new group numbered as the child's pid, which is what makes kill(-pid) reach
  // the child and its own children.
  posix_spawnattr_setpgroup(&attr, 0);
  // A session of its own is a process group of its own too.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                      (on_terminal ? POSIX_SPAWN_SETSID : POSIX_SPAWN_SETPGROUP));

  std::vector<std::string> argv_texts = {command.program};
  argv_texts.insert(argv_texts.end(), command.args.begin(), command.args.end());
  std::vector<std::string> env_texts = child_environment(command.env, command.env_alone);
  std::vector<char *> argv = pointers(argv_texts), envp = pointers(env_texts);

  struct sigaction ignore {}, previous[2] {};
  ignore.sa_handler = SIG_IGN;
  // Signal actions belong to the whole process, so the previous ones are put back right after the
  // start, matched by index.
  for (size_t k = 0; k < ignored.size(); ++k) sigaction(ignored[k], &ignore, &previous[k]);
  int rc = posix_spawn(&pid, command.program.c_str(), &actions, &attr, argv.data(), envp.data());
  for (size_t k = 0; k < ignored.size(); ++k) sigaction(ignored[k], &previous[k], nullptr);
  if (unread >= 0) close(unread);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // posix_spawn returns its error number, so the message is made from rc and not from errno.
  if (rc != 0) fail("cannot start " + command.program + ": " + strerror(rc));
}

// ended has to be set along with pid: it makes done() return at once and keeps the destructor from
// calling kill(-pid), which with pid -1 would name process 1.
void Child::fail(const std::string &why) {
  pid = -1;
  ended = true;
  result.status = 127;
  result.err = why + "\n";
}

Child::~Child() {
  // A child that has been waited for is not signalled, since its number may already belong to
  // another process.
  if (!ended) {
    kill(-pid, SIGKILL);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  std::error_code ignored;
  if (!files.empty()) std::filesystem::remove_all(files, ignored);
}

bool Child::done() {
  if (ended) return true;
  int status = 0;
  pid_t got = waitpid(pid, &status, WNOHANG);
  // Zero means that the child is still running. Past the deadline its group is killed and the wait
  // blocks, so status is filled before it is decoded below; a child ended by that SIGKILL reports
  // 128 + 9 = 137.
  if (got == 0) {
    if (std::chrono::steady_clock::now() < deadline) return false;
    kill(-pid, SIGKILL);
    result.timed_out = true;
    while ((got = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
  }
  if (got < 0 && errno == EINTR) return false;
  if (got < 0) {
    fail(std::string("cannot wait for a child: ") + strerror(errno));
    return true;
  }
  ended = true;
  if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
    result.status = 128 + result.signal;
  } else {
    result.status = WEXITSTATUS(status);
  }
  result.out = read_file(files + "/out");  // nothing when it went elsewhere
  result.err = read_file(files + "/err");
  return true;
}

// The deadline is checked inside done(), so this loop needs no limit of its own. A second call
// returns the same outcome at once.
RunResult Child::wait() {
  while (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return result;
}

RunResult run(const Command &command) { return Child(command).wait(); }

RunResult run(const std::string &program, const std::vector<std::string> &args, const EnvChanges &env,
              const std::string &input) {
  return run(Command{.program = program, .args = args, .env = env, .input = input});
}

void run_all(size_t count, const std::function<Command(size_t)> &start,
             const std::function<void(size_t, const RunResult &)> &finish, size_t width) {
  // hardware_concurrency may return 0 when the number is unknown; the maximum covers that too.
  if (width == 0) width = std::max(2u, std::thread::hardware_concurrency());
  std::vector<std::pair<size_t, std::unique_ptr<Child>>> running;
  for (size_t next = 0; next < count || !running.empty();) {
    while (next < count && running.size() < width) {
      running.emplace_back(next, std::make_unique<Child>(start(next)));
      ++next;
    }
    bool reaped = false;
    // r moves on only past a child still running, because erase shifts the next one into place r.
    for (size_t r = 0; r < running.size();) {
      if (!running[r].second->done()) {
        ++r;
        continue;
      }
      // finish comes before erase, which destroys the Child and with it the result and its
      // directory.
      finish(running[r].first, running[r].second->result);
      running.erase(running.begin() + static_cast<ptrdiff_t>(r));
      reaped = true;
    }
    // The pause is left out after a child has ended, so that its place is filled without delay.
    if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Each outcome is stored under its command's index, so the order in which the children end does
// not matter.
std::vector<RunResult> run_all(const std::vector<Command> &commands) {
  std::vector<RunResult> outcomes(commands.size());
  run_all(
      commands.size(), [&](size_t i) { return commands[i]; },
      [&](size_t i, const RunResult &result) { outcomes[i] = result; });
  return outcomes;
}
