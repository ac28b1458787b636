// The console line editor.  Each key is one action on the line; the
// editor draws the line itself with carriage returns, backspaces and
// blanks, so it needs nothing of the terminal but plain output.
#include "core/line_editor.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "objects/memory.h"
#include "platform/platform.h"
#include "platform/terminal.h"

namespace {

void put_on_stderr(const char *text, size_t n) {
  fwrite(text, 1, n, stderr);
  fflush(stderr);
}

// The command processor's "cls", which the platform layer runs itself.
void clear_by_cls() { platform_system("cls"); }

void raise_interrupt() { platform_raise(SIGINT); }

}  // namespace

ConsoleIo console_io = {
    platform_console_raw, platform_console_key,     put_on_stderr, platform_console_line_end, clear_by_cls, vekt_bell,
    raise_interrupt,      platform_console_restore,
};

LineEditor line_editor;

namespace {

LineEditor &ed = line_editor;

void put(const std::string &text) {
  if (!text.empty()) console_io.put_text(text.data(), text.size());
}

std::string repeated(char c, int n) { return n > 0 ? std::string(static_cast<size_t>(n), c) : std::string(); }

void write_newline() { console_io.put_line_end(); }

// The prompt and the line again from the start of the screen line, n
// blanks to erase what a longer old line left, and the cursor put back.
void redraw_line(int n) {
  put("\r" + std::string(ed.prompt) + ed.line + repeated(' ', n) + repeated('\b', n) +
      repeated('\b', ed.length - ed.cursor));
}

void redraw_on_new_line() {
  write_newline();
  redraw_line(0);
}

// Backspaces to move left; to move right, the characters passed are
// written again.
void move_cursor(int to) {
  ed.old_cursor = ed.cursor;
  if (to < ed.cursor)
    put(repeated('\b', ed.cursor - to));
  else
    put(std::string(ed.line + ed.cursor, static_cast<size_t>(to - ed.cursor)));
  ed.cursor = to;
}

void cursor_to_start() { move_cursor(0); }
void cursor_to_end() { move_cursor(ed.length); }
void cursor_left() {
  if (ed.cursor > 0) move_cursor(ed.cursor - 1);
}
void cursor_right() {
  if (ed.cursor < ed.length) move_cursor(ed.cursor + 1);
}

// Opens n places at the cursor.
void open_gap(int n) {
  memmove(ed.line + ed.cursor + n, ed.line + ed.cursor, static_cast<size_t>(ed.length - ed.cursor + 1));
  ed.length += n;
}

void remove_text(int from, int n) {
  memmove(ed.line + from, ed.line + from + n, static_cast<size_t>(ed.length - from - n + 1));
  ed.length -= n;
}

void insert_char(int c) {
  if (ed.length >= ed.capacity - 1) return;
  bool at_end = ed.cursor == ed.length;
  open_gap(1);
  ed.line[ed.cursor++] = static_cast<char>(c);
  if (at_end)
    put(std::string(1, static_cast<char>(c)));
  else
    redraw_line(0);
}

void delete_char() {
  if (ed.length == 0 || ed.cursor == ed.length) {
    console_io.bell();
    return;
  }
  remove_text(ed.cursor, 1);
  redraw_line(1);
}

void backspace_char() {
  if (ed.cursor == 0) {
    console_io.bell();
    return;
  }
  bool at_end = ed.cursor == ed.length;
  remove_text(--ed.cursor, 1);
  if (at_end)
    put("\b \b");
  else
    redraw_line(1);
}

void kill_line() {
  if (ed.length == 0) {
    console_io.bell();
    return;
  }
  int old_length = ed.length;
  strcpy(ed.kill_buf, ed.line);
  ed.line[0] = '\0';
  ed.length = ed.cursor = 0;
  redraw_line(old_length);
}

void kill_to_end() {
  if (ed.length == 0 || ed.cursor == ed.length) {
    console_io.bell();
    return;
  }
  int removed = ed.length - ed.cursor;
  strcpy(ed.kill_buf, ed.line + ed.cursor);
  ed.line[ed.cursor] = '\0';
  ed.length = ed.cursor;
  redraw_line(removed);
}

// What does not fit in the line is left out, as typing beyond it drops
// the keys.
void yank_text() {
  int n = static_cast<int>(strlen(ed.kill_buf));
  if (n > ed.capacity - 1 - ed.length) n = ed.capacity - 1 - ed.length;
  open_gap(n);
  memcpy(ed.line + ed.cursor, ed.kill_buf, static_cast<size_t>(n));
  ed.cursor += n;
  redraw_line(0);
}

// The start of the word left of the cursor: blanks, then the word, then
// the position after the blank that precedes it (or 0).
int word_start() {
  int i = ed.cursor - 1;
  while (i >= 0 && ed.line[i] == ' ') --i;
  while (i >= 0 && ed.line[i] != ' ') --i;
  return i + 1;
}

void delete_word_left() {
  if (ed.cursor == 0) return;
  int start = word_start();
  int removed = ed.cursor - start;
  bool at_end = ed.cursor == ed.length;
  remove_text(start, removed);
  ed.cursor = start;
  if (at_end) {
    std::string erase;
    for (int i = 0; i < removed; ++i) erase += "\b \b";
    put(erase);
  } else {
    redraw_line(removed);
  }
}

void clear_screen() {
  console_io.clear_screen();
  redraw_line(0);
}

void interrupt() { console_io.interrupt(); }

// ---- history ----

void history_add(const char *line) {
  if (!*line) return;
  if (ed.history[ed.hist_next]) efree(ed.history[ed.hist_next]);
  ed.history[ed.hist_next] = StringDup(line);
  ed.hist_next = (ed.hist_next + 1) % HISTORY_SLOTS;
  if (ed.hist_count < HISTORY_SLOTS) ++ed.hist_count;
}

// The line becomes the entry of slot i, the cursor at its end.
void show_history_entry(int i) {
  ed.hist_browse = i;
  int old_length = ed.length;
  snprintf(ed.line, static_cast<size_t>(ed.capacity), "%s", ed.history[i]);
  ed.length = ed.cursor = static_cast<int>(strlen(ed.line));
  redraw_line(old_length - ed.length);
}

void history_previous() {
  if (!ed.history_on) return;
  int i = ed.hist_browse - 1;
  if (i < 0) i = ed.hist_count > 0 ? ed.hist_count - 1 : 0;
  if (i == ed.hist_next || !ed.history[i]) return;
  show_history_entry(i);
}

void history_next() {
  if (!ed.history_on) return;
  int i = ed.hist_browse + 1;
  if (i >= HISTORY_SLOTS || !ed.history[i]) i = 0;
  if (i == ed.hist_next || !ed.history[i]) return;
  show_history_entry(i);
}

// ---- keys ----

struct KeyAction {
  int key;
  void (*action)();
};

// The control keys (and DEL) that edit the line; every other control key
// is dropped.  ^D, Enter and the escape sequences are read in the loop.
const KeyAction key_actions[] = {
    {1, cursor_to_start},     {2, cursor_left},  {3, interrupt},         {5, cursor_to_end}, {6, cursor_right},
    {8, backspace_char},      {11, kill_to_end}, {12, clear_screen},     {14, history_next}, {16, history_previous},
    {18, redraw_on_new_line}, {21, kill_line},   {23, delete_word_left}, {25, yank_text},    {127, delete_char},
};

// The cursor keys ESC [ A to ESC [ D, as the control keys that do the same.
const struct {
  int final;
  int key;
} cursor_keys[] = {{'A', 16}, {'B', 14}, {'C', 6}, {'D', 2}};

// After ESC: the control key that the sequence stands for, 0 for a
// sequence that is dropped, or -1 when the console is gone.
int escape_sequence_key() {
  int second = console_io.get_key();
  if (second != '[') return second < 0 ? -1 : 0;
  int third = console_io.get_key();
  if (third < 0) return -1;
  for (const auto &row : cursor_keys)
    if (row.final == third) return row.key;
  return 0;
}

}  // namespace

int edit_console_line(const char *prompt, int capacity, char *line) {
  ed.prompt = prompt;
  ed.line = line;
  ed.capacity = capacity;
  ed.hist_browse = ed.hist_next;
  ed.cursor = ed.old_cursor = ed.length = static_cast<int>(strlen(line));
  ed.history_on = 1;
  bool end_pending = false;  // the previous key was ^D on the empty line
  put(std::string(prompt) + line);
  for (;;) {
    ed.length = static_cast<int>(strlen(line));
    int key = console_io.get_key();
    if (key < 0) return 0;
    if (end_pending && key != 4) end_pending = false;
    if (key == 27 && (key = escape_sequence_key()) < 0) return 0;
    if (key >= 32 && key <= 255 && key != 127) {
      insert_char(key);
    } else if (key == 10 || key == 13) {
      write_newline();
      history_add(line);
      return key;
    } else if (key == 4 && ed.length == 0) {
      if (end_pending) {
        write_newline();
        return 0;
      }
      put("EOF -- one more eof character to quit the program.");
      write_newline();
      put(prompt);
      end_pending = true;
    } else {
      if (key == 4) key = 127;
      for (const KeyAction &row : key_actions)
        if (row.key == key) row.action();
    }
  }
}

const char *read_console_line(const char *prompt) {
  if (!ed.buffer) {
    ed.buffer = static_cast<char *>(emalloc(EDIT_LINE_SIZE));
    ed.kill_buf = static_cast<char *>(emalloc(EDIT_LINE_SIZE));
    ed.kill_buf[0] = '\0';
  }
  ed.buffer[0] = '\0';
  console_io.begin();
  if (edit_console_line(prompt, EDIT_LINE_SIZE, ed.buffer) == 0) {
    console_io.end_input();
    return nullptr;
  }
  return ed.buffer;
}

void line_editor_reset() {
  if (ed.buffer) efree(ed.buffer);
  if (ed.kill_buf) efree(ed.kill_buf);
  for (char *&entry : ed.history)
    if (entry) efree(entry);
  ed = LineEditor{};
}
