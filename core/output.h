// The output of the C text a parse writes: one buffer, written to the
// target stream in large blocks.  While a parse runs, out_file is a stream
// onto the buffer, so that the code generators write with the C library's
// formatted output; the appenders below write into the buffer directly.
// A text can be held back: what is written after a mark is taken out of
// the output again, as a text of its own.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

// The C file being written (gen.indent_level gives its indentation): the
// driver sets it around each parse (a pass's C file, the null device for a
// start-up file, the standard output) and clears it after; parse_loop puts
// the output buffer's stream in its place for the parse.
extern FILE *out_file;

// Starts the output to target and gives the stream to write it through.
// A target that is a terminal or the standard error stream gets what is
// written as it would directly (a line, or a write, at a time).
FILE *output_open(FILE *target);
// Writes what is left to the target (the target stays open) and ends the
// stream output_open gave.
void output_close(FILE *stream);

// The writers of the code generators, onto out_file: formatted output
// (the buffer's own formatting for %s, %d and %%, the C library's for any
// other directive), a text, n characters of a text, n tabs.
void out_printf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
inline void out_puts(const char *text);
inline void out_write(const char *text, size_t n);
inline void out_tabs(int n);
// The place in out_file that the next write takes, as ftell gives it;
// in a target without places (a pipe), the count written since the output
// began.
long out_tell();

// A place in the output of out_file, kept in the buffer until it is
// released, where a text may be put later; false when out_file is no
// stream of output_open.
bool output_hold(size_t *at);
void output_insert(size_t at, const char *text, size_t n);
// Puts a text of n characters in place of the old_n at a held place.
void output_replace(size_t at, size_t old_n, const char *text, size_t n);
void output_release();

// A mark in the output of out_file, and the text written since it, taken
// out of the output.  When out_file is no stream of output_open, the text
// written until output_take goes to a stream of its own meanwhile.
struct OutputMark {
  size_t offset = 0;
  FILE *saved = nullptr;  // the stream out_file was, when it was replaced
  FILE *held = nullptr;
  char *data = nullptr;
  size_t size = 0;
};
OutputMark output_mark();
std::string output_take(OutputMark &mark);

// The writers above run for nearly every piece of the generated C, so
// their common case is inline: out_file is the stream onto the buffer and
// the piece fits below quiet_end, the size up to which the buffer needs
// nothing but the copy (no growth, no write to the target, no terminal to
// serve).  Every other case goes through the routines out of line.
extern FILE *out_file;
struct OutputBuffer {
  FILE *stream = nullptr;  // the stream output_open gave
  char *data = nullptr;
  size_t size = 0;
  size_t quiet_end = 0;  // 0 while the buffer takes nothing directly
};
// The buffer of the parse in progress: output_open empties it, output_close
// writes what is left; its memory lasts the run.
extern OutputBuffer output_buffer;
void out_write_rest(const char *text, size_t n);
void out_tabs_rest(int n);

inline void out_write(const char *text, size_t n) {
  OutputBuffer &b = output_buffer;
  if (out_file == b.stream && b.size + n < b.quiet_end) {
    memcpy(b.data + b.size, text, n);
    b.size += n;
  } else {
    out_write_rest(text, n);
  }
}

inline void out_puts(const char *text) { out_write(text, strlen(text)); }

// Up to 16 tabs are one copy of this row of 16: what lies behind the n
// taken is room of the buffer that the next write covers.
inline constexpr char output_tab_row[16] = {'\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t',
                                          '\t', '\t', '\t', '\t', '\t', '\t', '\t', '\t'};

inline void out_tabs(int n) {
  OutputBuffer &b = output_buffer;
  if (n >= 0 && n <= 16 && out_file == b.stream && b.size + sizeof output_tab_row < b.quiet_end) {
    memcpy(b.data + b.size, output_tab_row, sizeof output_tab_row);
    b.size += static_cast<size_t>(n);
  } else {
    out_tabs_rest(n);
  }
}
