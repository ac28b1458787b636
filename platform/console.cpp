// Console keys.  Raw mode lasts only for the read of one key, and every way
// out (a signal handler included) can put the terminal back.
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "platform/platform.h"

namespace {

struct termios saved_mode;
volatile sig_atomic_t raw_mode_on = 0;

}  // namespace

int platform_getch() {
  unsigned char key;
  if (!isatty(STDIN_FILENO)) return read(STDIN_FILENO, &key, 1) == 1 ? key : -1;
  if (tcgetattr(STDIN_FILENO, &saved_mode) != 0) return -1;
  struct termios raw = saved_mode;
  // No echo, no line editing, and ^C arrives as a key of its own.
  raw.c_lflag &= ~(ICANON | ECHO | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  raw_mode_on = 1;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  ssize_t n = read(STDIN_FILENO, &key, 1);
  platform_console_restore();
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
