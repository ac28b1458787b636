// The line editor on a real terminal: vekc reads its source from a
// pseudo-terminal (its standard input and error stream) and writes the C
// to a file (its standard output).  Every wait has a deadline, so a
// translator that hangs fails the test instead of stopping it.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "support/driver_support.h"

namespace {

using namespace driver_test;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds DEADLINE{20};
const std::string PROMPT = " VeKT (1) ";

bool same_mode(const termios &a, const termios &b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// vekc with compiler options alone: it translates its standard input.
struct TerminalRun {
  int master = -1, slave = -1;
  pid_t pid = -1;
  std::string out_path;
  std::string screen;  // what the translator wrote to the terminal
  size_t seen = 0;
  termios original{};
  Clock::time_point deadline = Clock::now() + DEADLINE;

  explicit TerminalRun(const std::string &out) : out_path(out) {
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
    tcgetattr(slave, &original);
    pid = fork();
    if (pid == 0) {
      setsid();
      ioctl(slave, TIOCSCTTY, 0);
      int fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(slave, 0);
      dup2(fd, 1);
      dup2(slave, 2);
      close(fd);
      close(slave);
      close(master);
      for (const char *name : driver_variables) unsetenv(name);
      signal(SIGINT, SIG_DFL);
      execl(VEKC_BIN, VEKC_BIN, "-O1", static_cast<char *>(nullptr));
      _exit(127);
    }
  }
  ~TerminalRun() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }

  // Reads what the translator writes for up to ms milliseconds (never past
  // the deadline); false when nothing came.
  bool pump(int ms) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p = {master, POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(std::min<long>(ms, left))) <= 0) return false;
    char buf[4096];
    ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) return false;
    screen.append(buf, static_cast<size_t>(n));
    return true;
  }

  // Waits until the text appears after what was seen before.
  bool wait_for(const std::string &text) {
    size_t at;
    while ((at = screen.find(text, seen)) == std::string::npos)
      if (!pump(100) && Clock::now() >= deadline) return false;
    seen = at + text.size();
    return true;
  }

  void type(const std::string &keys) { ASSERT_EQ(write(master, keys.data(), keys.size()), ssize_t(keys.size())); }

  // The exit status as a shell shows it, or -1 past the deadline; what the
  // translator wrote is read to the end by then.
  int wait_exit() {
    for (;;) {
      int status;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        while (pump(100)) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (!pump(50) && Clock::now() >= deadline) return -1;
    }
  }

  termios mode() const {
    termios now{};
    tcgetattr(slave, &now);
    return now;
  }
};

// The C that the translator wrote, and the line ends that the editor
// wrote between it.
std::string without_line_ends(std::string text, int *line_ends) {
  *line_ends = 0;
  for (size_t at; (at = text.find("\r\n")) != std::string::npos; ++*line_ends) text.erase(at, 2);
  return text;
}

// A source typed ahead in one go: Backspace (DEL from the terminal),
// the arrows, Delete, a line recalled from the history and edited, and
// the end of the input.
TEST(ConsoleTerminal, TypedSourceIsTranslated) {
  TempDir dir;
  TerminalRun vekc(dir.file("out"));
  ASSERT_GT(vekc.pid, 0);
  ASSERT_TRUE(vekc.wait_for(PROMPT)) << vekc.screen;
  termios editing = vekc.mode();
  EXPECT_EQ(editing.c_lflag & (ICANON | ECHO | ISIG), 0u);

  vekc.type("Real y;;\x7f\r");                        // Backspace
  vekc.type("Integr a;\x1b[D\x1b[D\x1b[D\x1b[De\r");  // arrows left, then insert
  vekc.type("Integer bb;\x1b[D\x1b[D\x1b[3~\r");      // Delete under the cursor
  vekc.type("\x1b[A\x1b[A\x1b[A\x7f\x7fz;\r");        // up to "Real y;", made "Real z;"
  vekc.type("\x04\x04");
  EXPECT_EQ(vekc.wait_exit(), 0) << vekc.screen;

  int line_ends;
  EXPECT_EQ(without_line_ends(read_file(dir.file("out")), &line_ends), "double y;\nint a;\nint b;\ndouble z;\n");
  EXPECT_EQ(line_ends, 6);  // four lines, the first ^D's message, the second ^D
  EXPECT_NE(vekc.screen.find(PROMPT + "EOF -- one more eof character to quit the program." + PROMPT), std::string::npos)
      << vekc.screen;
  EXPECT_TRUE(same_mode(vekc.mode(), vekc.original));
}

// Every way out leaves the terminal as it was.
TEST(ConsoleTerminal, TerminalRestoredOnEveryWayOut) {
  const struct {
    const char *name;
    const char *keys;  // typed after the first line
    int signal;        // sent instead, once the second prompt shows
    int status;
  } cases[] = {
      {"end of input", "\x04\x04", 0, 0},
      {"^C", "Integ\x03", 0, 254},
      {"interrupt from outside", "Integ", SIGINT, 254},
      {"termination", "Integ", SIGTERM, 254},
      {"translation error", ")\r", 0, 255},
      {"quit", "Func void main()\r{\rquit;\r", 0, 0},
  };
  for (const auto &c : cases) {
    TempDir dir;
    TerminalRun vekc(dir.file("out"));
    ASSERT_GT(vekc.pid, 0);
    ASSERT_TRUE(vekc.wait_for(PROMPT)) << c.name;
    vekc.type("Real y;\r");
    ASSERT_TRUE(vekc.wait_for(PROMPT)) << c.name;
    vekc.type(c.keys);
    if (c.signal) {
      ASSERT_TRUE(vekc.wait_for("Integ")) << c.name;
      kill(vekc.pid, c.signal);
    }
    EXPECT_EQ(vekc.wait_exit(), c.status) << c.name << "\n" << vekc.screen;
    EXPECT_TRUE(same_mode(vekc.mode(), vekc.original)) << c.name;
  }
}

// A standard input that is no terminal is read as a file: no prompt, no
// echo, no line ends of the editor.
TEST(ConsoleTerminal, PlainInputIsReadAsAFile) {
  TempDir dir;
  RunResult r = run(VEKC_BIN, {"-O1"}, {}, "Real yy\x7f;\n");
  EXPECT_EQ(r.status, 255);
  r = run(VEKC_BIN, {"-O1"}, {}, "Real y;\nInteger a;\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "double y;\nint a;\n");
  EXPECT_EQ(r.err.find("VeKT ("), std::string::npos) << r.err;
}

}  // namespace
