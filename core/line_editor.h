// The console line editor: reads one line of a source typed at the console,
// with editing keys, a history of the last lines and a kill buffer.  The
// editor deals in keys and screen text only; it reaches the terminal (or a
// test's stand-in) through the routines of console_io.
#pragma once

#include <cstddef>

constexpr int EDIT_LINE_SIZE = 256;  // bytes of the line and kill buffers
constexpr int HISTORY_SLOTS = 50;

// What the editor asks of the console.
struct ConsoleIo {
  void (*begin)();                               // the console is about to be read
  int (*get_key)();                              // one key without echo; -1 when the console is gone
  void (*put_text)(const char *text, size_t n);  // prompt and echo: the standard error stream
  void (*put_line_end)();                        // CR LF straight to descriptor 1
  void (*clear_screen)();
  void (*bell)();
  void (*interrupt)();  // ^C
  void (*end_input)();  // the user has ended the input
};
extern ConsoleIo console_io;  // the terminal's routines for the run; a test puts in stand-ins

// One editor for the whole run: its buffers and history last until
// line_editor_reset, which only tests call.
struct LineEditor {
  char *buffer;  // the line that read_console_line hands back
  char *line;    // the line being edited
  int capacity;  // its size in bytes: at most capacity - 1 characters
  int cursor;
  int length;      // recounted before every key
  int old_cursor;  // the position before the last cursor move
  const char *prompt;
  char *kill_buf;  // the text of the last kill
  char *history[HISTORY_SLOTS];
  int hist_next;    // the slot the next finished line takes
  int hist_count;   // slots in use
  int hist_browse;  // the slot being browsed
  int history_on;
};
extern LineEditor line_editor;

// The finished line (valid until the next call, without its line end), or
// null when the user ends the input.
const char *read_console_line(const char *prompt);

// The editing loop over line (capacity bytes): returns the key that
// finished the line (10 or 13), or 0 at the end of the input.
int edit_console_line(const char *prompt, int capacity, char *line);

// Frees the buffers and the history: the next call starts as the first.
void line_editor_reset();
