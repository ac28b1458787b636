// The line editor on a real terminal: vekc reads its source from a
// pseudo-terminal (its standard input and error stream) and writes the C
// to a file (its standard output).  Every wait has a deadline, so a
// translator that hangs fails the test instead of stopping it.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <string>

#include "support/process.h"
#include "support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds DEADLINE{20};
const std::string PROMPT = " VeKT (1) ";

bool same_mode(const termios &a, const termios &b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// vekc with compiler options alone, which translates its standard input:
// here a pseudo-terminal whose other side the test holds.
struct TerminalRun {
  int master = -1, slave = -1;
  termios original{};
  std::unique_ptr<Child> vekc;
  std::string screen;  // what the translator wrote to the terminal
  size_t seen = 0;

  TerminalRun() {
    if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
    tcgetattr(slave, &original);
    vekc = std::make_unique<Child>(
        Command{.program = VEKC_BIN, .args = {"-O1"}, .terminal = ptsname(master), .deadline = DEADLINE});
  }
  ~TerminalRun() {
    vekc.reset();
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
  }
  bool started() const { return vekc && vekc->pid > 0; }
  bool past_deadline() const { return Clock::now() >= vekc->deadline; }

  // Reads what the translator writes, waiting up to ms milliseconds; false
  // when nothing came.
  bool pump(int ms) {
    pollfd p = {master, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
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
      if (!pump(100) && past_deadline()) return false;
    seen = at + text.size();
    return true;
  }

  void type(const std::string &keys) { ASSERT_EQ(write(master, keys.data(), keys.size()), ssize_t(keys.size())); }

  // The outcome; what the translator wrote to the terminal is read to the
  // end by then.
  RunResult wait() {
    while (!vekc->done()) pump(10);
    while (pump(100)) {
    }
    return vekc->result;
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
  TerminalRun console;
  ASSERT_TRUE(console.started());
  ASSERT_TRUE(console.wait_for(PROMPT)) << console.screen;
  EXPECT_EQ(console.mode().c_lflag & (ICANON | ECHO | ISIG), 0u);

  console.type("Real y;;\x7f\r");                        // Backspace
  console.type("Integr a;\x1b[D\x1b[D\x1b[D\x1b[De\r");  // arrows left, then insert
  console.type("Integer bb;\x1b[D\x1b[D\x1b[3~\r");      // Delete under the cursor
  console.type("\x1b[A\x1b[A\x1b[A\x7f\x7fz;\r");        // up to "Real y;", made "Real z;"
  console.type("\x04\x04");
  RunResult r = console.wait();
  EXPECT_EQ(r.status, 0) << console.screen;

  int line_ends;
  EXPECT_EQ(without_line_ends(r.out, &line_ends), "double y;\nint a;\nint b;\ndouble z;\n");
  EXPECT_EQ(line_ends, 6);  // four lines, the first ^D's message, the second ^D
  EXPECT_NE(console.screen.find(PROMPT + "EOF -- one more eof character to quit the program." + PROMPT),
            std::string::npos)
      << console.screen;
  EXPECT_TRUE(same_mode(console.mode(), console.original));
}

// Every way out leaves the terminal as it was.
TEST(ConsoleTerminal, TerminalRestoredOnEveryWayOut) {
  const struct {
    const char *name;
    const char *keys;  // typed after the first line
    int signal;        // sent instead, once the keys show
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
    TerminalRun console;
    ASSERT_TRUE(console.started()) << c.name;
    ASSERT_TRUE(console.wait_for(PROMPT)) << c.name;
    console.type("Real y;\r");
    ASSERT_TRUE(console.wait_for(PROMPT)) << c.name;
    console.type(c.keys);
    if (c.signal) {
      ASSERT_TRUE(console.wait_for("Integ")) << c.name;
      kill(console.vekc->pid, c.signal);
    }
    EXPECT_EQ(console.wait().status, c.status) << c.name << "\n" << console.screen;
    EXPECT_TRUE(same_mode(console.mode(), console.original)) << c.name;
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

// clear; in a program stands as system("cls") in the C, which the runtime
// carries out itself as the translator's console does: on a terminal the
// sequence that homes the cursor and clears the screen, to a file nothing.
// No shell is asked for "cls", so nothing else shows.
TEST(ConsoleTerminal, ClearInAProgramClearsTheScreen) {
  TempDir dir;
  write_file("clear.vp", "Func void main()\n{\n  Integer n;\n  n = 1;\n  print n;\n  clear;\n  n = 2;\n  print n;\n}\n");
  RunResult built = run(VEKC_BIN, {"clear.vp"});
  ASSERT_EQ(built.status, 0) << built.err;
  RunResult to_file = run(dir.file("clear"), {});
  EXPECT_EQ(to_file.status, 0);
  EXPECT_EQ(to_file.out, "n = 1\nn = 2\n");
  EXPECT_EQ(to_file.err, "");

  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  Child program({.program = dir.file("clear"), .terminal = ptsname(master), .output_on_terminal = true,
                 .deadline = DEADLINE});
  std::string screen;
  for (bool ended = false;;) {
    pollfd p = {master, POLLIN, 0};
    char buf[4096];
    ssize_t n = poll(&p, 1, 100) > 0 ? read(master, buf, sizeof buf) : 0;
    if (n > 0) screen.append(buf, static_cast<size_t>(n));
    else if (ended) break;
    else ended = program.done();
  }
  close(master);
  close(slave);
  EXPECT_EQ(program.result.status, 0);
  EXPECT_EQ(screen, "n = 1\r\n\033[H\033[2Jn = 2\r\n");
}
