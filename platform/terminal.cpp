// The keys of a Linux terminal that the line editor knows by other codes.
#include "platform/terminal.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace {

struct KeySequence {
  const char *sent;  // what the terminal sends
  const char *key;   // what the editor reads in its place
};

const KeySequence key_sequences[] = {
    {"\x7f", "\x08"},      // Backspace sends DEL; the editor's backspace is ^H
    {"\x1b[3~", "\x7f"},   // Delete; the editor deletes under the cursor on DEL
    {"\x1bOA", "\x1b[A"},  // the arrows in the terminal's application mode
    {"\x1bOB", "\x1b[B"}, {"\x1bOC", "\x1b[C"}, {"\x1bOD", "\x1b[D"},
};

void hand_out(KeyMapper &m, const char *keys, size_t n) {
  memcpy(m.pending, keys, n);
  m.count = static_cast<int>(n);
  m.next = 0;
}

int next_byte(KeyMapper &m) {
  int b = m.held;
  m.held = -1;
  return b >= 0 ? b : m.read_byte();
}

}  // namespace

// Reads while the bytes read are the start of some sequence.  A whole
// sequence gives its key; otherwise the bytes before the last one pass as
// they are, and the last one may begin a sequence of its own.
int map_terminal_key(KeyMapper &m) {
  if (m.next < m.count) return static_cast<unsigned char>(m.pending[m.next++]);
  char sent[sizeof m.pending];
  size_t n = 0;
  const KeySequence *whole = nullptr;
  bool longer = true;
  while (!whole && longer) {
    int b = next_byte(m);
    if (b < 0) break;
    sent[n++] = static_cast<char>(b);
    longer = false;
    for (const KeySequence &row : key_sequences) {
      size_t len = strlen(row.sent);
      if (len < n || memcmp(row.sent, sent, n) != 0) continue;
      if (len == n)
        whole = &row;
      else
        longer = true;
    }
    if (!whole && !longer && n > 1) m.held = static_cast<unsigned char>(sent[--n]);
  }
  if (whole)
    hand_out(m, whole->key, strlen(whole->key));
  else if (n > 0)
    hand_out(m, sent, n);
  else
    return -1;
  return static_cast<unsigned char>(m.pending[m.next++]);
}

int platform_console_key() {
  static KeyMapper console_keys = {platform_getch, {}, 0, 0, -1};
  return map_terminal_key(console_keys);
}

void platform_console_line_end() {
  fflush(stdout);
  [[maybe_unused]] ssize_t written = write(STDOUT_FILENO, "\r\n", 2);
}
