// The console as the line editor sees it: the keys of a Linux terminal
// turned into the keys the editor knows, and the line end.
#pragma once

// Turns the bytes a terminal sends into keys.  A byte sequence that a
// terminal sends for a key the editor knows by another code is replaced
// by that code; all other bytes pass as they come.
struct KeyMapper {
  int (*read_byte)();  // the next byte, -1 at the end
  char pending[8];     // keys still to hand out
  int next, count;
  int held;  // a byte read ahead, or -1
};
int map_terminal_key(KeyMapper &mapper);  // -1 at the end

// The next key from the console, mapped (platform_getch underneath).
int platform_console_key();

// The line end of the console: CR LF written straight to descriptor 1,
// after what the standard output holds.
void platform_console_line_end();
