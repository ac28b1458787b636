// The bell: the host has no tone generator to drive, so the BEL character
// stands for it, and only where a terminal will sound it.
#include <unistd.h>

#include <cstdio>

#include "platform/platform.h"

void platform_beep(int, int) {
  if (isatty(STDERR_FILENO)) {
    fputc('\a', stderr);
    fflush(stderr);
  }
}
