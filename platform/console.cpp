// Console keys.  Raw mode, once entered, lasts until the console input
// ends or the process does, so that keys typed ahead are never echoed or
// edited by the terminal itself; every way out (a signal handler included)
// puts the terminal back.
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/platform.h"

namespace {

struct termios saved_mode;
volatile sig_atomic_t raw_mode_on = 0;

}  // namespace

void platform_console_raw() {
  if (raw_mode_on || !isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_mode) != 0) return;
  static bool restore_registered = false;
  if (!restore_registered) restore_registered = atexit(platform_console_restore) == 0;
  struct termios raw = saved_mode;
  // No echo, no line editing, no flow control, and ^C, ^Z, ^V and CR
  // arrive as keys of their own.  Output is processed as before.
  raw.c_lflag &= ~(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) raw_mode_on = 1;
}

int platform_getch() {
  unsigned char key;
  platform_console_raw();
  ssize_t n;
  do n = read(STDIN_FILENO, &key, 1);
  while (n < 0 && errno == EINTR);
  return n == 1 ? key : -1;
}

void platform_console_restore() {
  if (!raw_mode_on) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
  raw_mode_on = 0;
}

int platform_raise(int sig) {
  platform_console_restore();
  return raise(sig);
}
