// Running a command without a shell.  The translator writes its commands
// for the command processor of its home system; here they are split into
// words and started directly, so that no file name or option can change
// what runs.  The wait does not ignore SIGINT, so an interrupt reaches the
// translator while a child runs.
#include <fcntl.h>
#include <limits.h>
#include <strings.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"

extern char **environ;

namespace {

// Extensions tried after the name as given, as the command processor does.
const char *const program_suffixes[] = {"", ".exe", ".bat"};

bool is_program(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// PATH in the host form: its ';'-separated entries mapped and joined by
// ':'.  A value already in host form passes unchanged.
std::string host_search_path(const char *value) {
  std::string result;
  std::string text = value ? value : "";
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    std::string entry = text.substr(start, end - start);
    if (!entry.empty()) {
      if (!result.empty()) result += ':';
      result += platform_native_path(entry);
    }
    start = end + 1;
  }
  return result;
}

// The environment of a child: the translator's, with each variable of own
// ("NAME=value") in place of the one of that name.
std::vector<char *> child_environment(std::vector<std::string> &own) {
  std::vector<char *> envp;
  for (char **e = environ; *e; ++e) {
    bool replaced = false;
    for (const std::string &variable : own)
      if (strncmp(*e, variable.c_str(), variable.find('=') + 1) == 0) replaced = true;
    if (!replaced) envp.push_back(*e);
  }
  for (std::string &variable : own) envp.push_back(variable.data());
  envp.push_back(nullptr);
  return envp;
}

std::string find_program(const std::string &name, const std::string &search_path) {
  std::vector<std::string> dirs;
  if (name.find('/') != std::string::npos) {
    dirs.push_back("");
  } else {
    size_t start = 0;
    while (start <= search_path.size()) {
      size_t end = search_path.find(':', start);
      if (end == std::string::npos) end = search_path.size();
      // An empty entry would mean the working directory: never searched.
      if (end > start) dirs.push_back(search_path.substr(start, end - start) + "/");
      start = end + 1;
    }
  }
  for (const std::string &dir : dirs)
    for (const char *suffix : program_suffixes)
      if (is_program(dir + name + suffix)) return dir + name + suffix;
  return "";
}

}  // namespace

std::vector<std::string> platform_split_command(const std::string &text, std::string *stdout_target) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false, quoted = false, want_target = false;
  auto finish = [&] {
    if (!in_word) return;
    if (want_target) {
      *stdout_target = word;
      want_target = false;
    } else {
      words.push_back(word);
    }
    word.clear();
    in_word = false;
  };
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
      finish();
    } else if (!quoted && c == '>' && stdout_target) {
      finish();
      want_target = true;
    } else {
      word += c;
      in_word = true;
    }
  }
  finish();
  return words;
}

bool platform_quote_word(const std::string &word, std::string &quoted) {
  if (word.find('"') != std::string::npos) return false;
  bool group = word.find_first_of(" \t\n\r>") != std::string::npos;
  quoted = group ? "\"" + word + "\"" : word;
  return true;
}

std::string platform_file_word(const std::string &path) {
  return !path.empty() && (path[0] == '-' || path[0] == '@') ? "./" + path : path;
}

std::string platform_marker_name(const std::string &name) {
  std::string escaped;
  for (char c : name) {
    if (c == '"' || c == '\\') escaped += '\\';
    if (c == '\n' || c == '\r') escaped += c == '\n' ? "\\n" : "\\r";
    else escaped += c;
  }
  return escaped;
}

// ---- the running children ----
namespace {

bool supervise = false;  // set once a run (platform_supervise_children)
// The children started and not yet ended, for the signal handlers that
// end the run: with supervision each the leader of its own process group,
// with a directory of its own (platform_make_child_dir) until what it left
// is gone.  A pid of 0 marks a free slot; its directory is set before it.
struct RunningChild {
  volatile sig_atomic_t pid;
  char dir[PATH_MAX];
};
RunningChild running_children[4];

// Sleeps a hundredth of a second; safe in a signal handler.
void nap() {
  struct timespec t = {0, 10 * 1000 * 1000};
  nanosleep(&t, nullptr);
}

// Whether a child has ended: with supervision, no process of its group is
// left (those that are the translator's own, the group's leader or what it
// left behind, reaped as they end); else the child has been reaped.
bool ended(pid_t pid) {
  if (supervise) {
    while (waitpid(-pid, nullptr, WNOHANG) > 0) {
    }
    return kill(-pid, 0) != 0 && errno == ESRCH;
  }
  pid_t got = waitpid(pid, nullptr, WNOHANG);
  return got == pid || (got < 0 && errno == ECHILD);
}

// Waits up to `naps` hundredths of a second for the children to end; each
// that has ended is marked 0.
bool reaped(pid_t *children, int count, int naps) {
  for (int i = 0;; ++i) {
    bool all = true;
    for (int k = 0; k < count; ++k) {
      if (children[k] <= 0) continue;
      if (ended(children[k])) children[k] = 0;
      else all = false;
    }
    if (all) return true;
    if (i == naps) return false;
    nap();
  }
}

// Ends the children of the slots all at once: a termination request
// first, so that the tools can remove what they were writing; a kill for
// those that do not end within two seconds.  With supervision each whole
// group goes (also one whose leader has ended already, what it left
// running), the wait lasts until no process of it is left (bounded, for a
// process that cannot be killed at once), and then what the group left
// in its directory goes.  Safe in a signal handler.
void end_all(const int *slots, int count) {
  pid_t left[std::size(running_children)];
  for (int k = 0; k < count; ++k) {
    left[k] = running_children[slots[k]].pid;
    if (left[k] > 0) kill(supervise ? -left[k] : left[k], SIGTERM);
  }
  if (!reaped(left, count, 200)) {
    for (int k = 0; k < count; ++k)
      if (left[k] > 0) kill(supervise ? -left[k] : left[k], SIGKILL);
    reaped(left, count, 500);
  }
  for (int k = 0; k < count; ++k) {
    RunningChild &child = running_children[slots[k]];
    if (child.pid <= 0) continue;
    platform_clear_child_dir(child.dir);
    child.dir[0] = '\0';
  }
}

std::string read_capture(FILE *capture) {
  std::string text;
  rewind(capture);
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, capture)) > 0;) text.append(buf, n);
  fclose(capture);
  return text;
}

void close_captures(StartedChild &child) {
  for (FILE **capture : {&child.capture, &child.capture_out})
    if (*capture) {
      fclose(*capture);
      *capture = nullptr;
    }
}

// The folder of the run's temporaries, in the host's form ("": none).
std::string temporary_folder;

// A file of no name in a folder, which nobody else can reach and which
// goes away by itself: made so at once where the file system can, else
// made at a name of its own and unnamed at once.  -1, with errno, when it
// cannot be made.
int unnamed_file(const std::string &folder) {
  int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
  std::string name = folder + "/.vekt-capture-XXXXXX";
  StopSignalsHeld held;  // so that no stop comes between the making and the unnaming
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) unlink(name.c_str());
  return fd;
}

// The captured text goes to a file of no name in the run's folder, or in
// the working directory when that folder takes none.  Null when neither
// can have one, with *why saying so.
FILE *new_capture(const std::string &program, std::string *why) {
  const char *places[] = {temporary_folder.c_str(), "."};
  const char *place = nullptr;
  int error = 0;
  for (const char *folder : places) {
    if (!*folder) continue;
    place = folder;
    int fd = unnamed_file(folder);
    FILE *capture = fd < 0 ? nullptr : fdopen(fd, "w+");
    if (capture) return capture;
    error = errno;
    if (fd >= 0) close(fd);
  }
  std::string where = strcmp(place, ".") == 0 ? "the working directory" : place;
  *why = "Can't make a file for the messages of " + program + " in " + where + ": " + strerror(error) + "\n";
  return nullptr;
}

// Makes fd the descriptor `target` of the program about to be run.  A
// descriptor that is the target already stays, open across the exec
// (dup2 onto itself would leave its close-on-exec flag).
void give_as(int fd, int target) {
  if (fd == target) fcntl(fd, F_SETFD, 0);
  else dup2(fd, target);
}

}  // namespace

void platform_temporary_folder(const std::string &folder) {
  temporary_folder = folder.empty() ? "" : platform_native_path(folder);
}

// The translator also takes the processes that its children leave behind
// when they end (they would go to init), so that it can wait for the last
// of a group.
void platform_supervise_children() {
  supervise = true;
  prctl(PR_SET_CHILD_SUBREAPER, 1);
}

void platform_end_children() {
  int slots[std::size(running_children)];
  for (size_t k = 0; k < std::size(running_children); ++k) slots[k] = static_cast<int>(k);
  end_all(slots, static_cast<int>(std::size(slots)));
  for (RunningChild &slot : running_children) slot.pid = 0;
}

void platform_end_child(StartedChild &child) {
  if (child.pid > 0) {
    end_all(&child.slot, 1);
    running_children[child.slot].pid = 0;
  }
  close_captures(child);
  child = StartedChild();
}

int platform_system(const char *command, std::string *captured) {
  std::string target;
  std::vector<std::string> words = platform_split_command(command, &target);
  return platform_run(words, target, captured);
}

int platform_run(std::vector<std::string> words, const std::string &stdout_target, std::string *captured) {
  StartedChild child;
  platform_start(std::move(words), stdout_target, captured ? Capture::Together : Capture::None, child);
  int status = platform_finish(child);
  if (captured) *captured = child.said;
  return status;
}

void platform_start(std::vector<std::string> words, const std::string &stdout_target, Capture capture,
                    StartedChild &child) {
  child = StartedChild();
  if (!words.empty() && strcasecmp(words[0].c_str(), "call") == 0) words.erase(words.begin());
  if (words.empty()) return;
  if (words.size() == 1 && strcasecmp(words[0].c_str(), "cls") == 0) {
    if (isatty(STDOUT_FILENO)) fputs("\033[H\033[2J", stdout);
    fflush(stdout);
    return;
  }
  for (std::string &w : words) w = platform_native_path(w);

  std::string search_path = host_search_path(getenv("PATH"));
  std::string program = find_program(words[0], search_path);
  if (program.empty()) {
    std::string said = "Can't run " + words[0] + ": no such program\n";
    if (capture == Capture::None) fputs(said.c_str(), stderr);
    else child.said = said;
    child.status = 127;
    return;
  }

  std::vector<char *> argv;
  for (std::string &w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // The child's own variables, in place of those it would inherit.
  std::vector<std::string> own = {"PATH=" + search_path};
  bool to_null = false;
  std::string target = stdout_target.empty() ? "" : platform_redirect_path(stdout_target, &to_null);

  child.status = -1;
  if ((capture != Capture::None && !(child.capture = new_capture(words[0], &child.said))) ||
      (capture == Capture::Apart && target.empty() && !(child.capture_out = new_capture(words[0], &child.said)))) {
    close_captures(child);
    child.uncaptured = true;
    return;
  }

  // A child is waited for: where SIGCHLD came ignored from the parent (or
  // with its children not to be waited for), the system would take its
  // status away unseen, and so would the host compiler's own children.
  struct sigaction chld;
  if (sigaction(SIGCHLD, nullptr, &chld) == 0 && (chld.sa_handler == SIG_IGN || (chld.sa_flags & SA_NOCLDWAIT)))
    signal(SIGCHLD, SIG_DFL);

  // The stop signals wait until the child is known, so that a handler
  // that ends the run always finds it.
  sigset_t previous;
  platform_hold_stop_signals(&previous);
  int slot = 0;
  while (slot < static_cast<int>(std::size(running_children)) && running_children[slot].pid != 0) ++slot;
  pid_t pid = -1;
  std::vector<char *> envp;
  if (slot < static_cast<int>(std::size(running_children))) {
    char *dir = running_children[slot].dir;
    if (supervise && platform_make_child_dir(temporary_folder.c_str(), dir, sizeof running_children[slot].dir))
      for (std::string &variable : platform_child_dir_environment(dir)) own.push_back(variable);
    envp = child_environment(own);
    fflush(nullptr);
    pid = fork();
    if (pid < 0) {
      platform_clear_child_dir(dir);
      dir[0] = '\0';
    }
  }
  if (pid < 0) {
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    close_captures(child);
    return;
  }
  if (pid == 0) {
    // The translator's handlers are not the program's: what it caught
    // takes the default action, what it ignored stays ignored.
    for (int sig : platform_stop_signals) {
      struct sigaction now;
      if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) signal(sig, SIG_DFL);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (supervise) setpgid(0, 0);
    if (child.capture) {
      give_as(fileno(child.capture), STDERR_FILENO);
      if (target.empty()) give_as(fileno(child.capture_out ? child.capture_out : child.capture), STDOUT_FILENO);
    }
    if (!target.empty()) {
      // Only NUL is written to as a device; any other target is a regular
      // file or a new one (opened without waiting, should a FIFO come
      // between the look and the open).
      const char *kind = to_null ? nullptr : platform_special_kind(target.c_str());
      int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | (to_null ? 0 : O_NONBLOCK);
      int fd = kind ? -1 : open(target.c_str(), flags, 0666);
      struct stat st;
      if (fd >= 0 && !to_null && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        fd = -1;
        kind = "no regular file";
      }
      if (fd < 0) {
        if (kind) fprintf(stderr, "Can't write %s: it is %s\n", target.c_str(), kind);
        else fprintf(stderr, "Can't write %s: %s\n", target.c_str(), strerror(errno));
        _exit(1);
      }
      if (!to_null) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      give_as(fd, STDOUT_FILENO);
      if (fd != STDOUT_FILENO) close(fd);
    }
    execve(program.c_str(), argv.data(), envp.data());
    fprintf(stderr, "Can't run %s: %s\n", program.c_str(), strerror(errno));
    _exit(127);
  }
  // Set on both sides, so that the group exists whichever runs first.
  if (supervise) setpgid(pid, pid);
  running_children[slot].pid = pid;
  child.pid = pid;
  child.slot = slot;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

int platform_finish(StartedChild &child) {
  if (child.pid <= 0) {
    close_captures(child);
    return child.status;
  }
  int status = 0;
  pid_t got;
  while ((got = waitpid(child.pid, &status, 0)) < 0 && errno == EINTR) {
  }
  // What it started and left running ends with it (a compiler's own
  // processes run on where it was killed), and what they left goes.
  if (supervise) end_all(&child.slot, 1);
  running_children[child.slot].pid = 0;
  child.pid = 0;
  if (child.capture) child.said += read_capture(child.capture);
  if (child.capture_out) child.said_out = read_capture(child.capture_out);
  child.capture = child.capture_out = nullptr;
  child.status = got < 0 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return child.status;
}
