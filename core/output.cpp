// The output buffer.
#include "core/output.h"

#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "base/text.h"
#include "objects/memory.h"

FILE *out_file = nullptr;

namespace {

constexpr size_t WRITE_BLOCK = 64 * 1024;  // written to the target when this much is waiting
constexpr size_t FIRST_CAPACITY = WRITE_BLOCK + 16 * 1024;

// The output of the parse in progress: output_open sets it for each parse,
// output_close ends it.
struct Output {
  FILE *target = nullptr;
  size_t capacity = 0;
  long written = 0;     // bytes given to the target so far
  int marks = 0;        // marks not yet taken: nothing behind the first may be written
  bool direct = false;  // a terminal or the error stream: every write goes on at once
};
Output out;
OutputBuffer &buf = output_buffer;

// What the buffer takes with nothing but the copy: up to its capacity
// while a mark holds everything, else up to the next write to the target;
// nothing while it is not in use or is written through at once.
void set_quiet_end() {
  if (!buf.stream || !out.capacity) buf.quiet_end = 0;
  else if (out.marks) buf.quiet_end = out.capacity + 1;
  else if (out.direct) buf.quiet_end = 0;
  else buf.quiet_end = std::min(out.capacity + 1, WRITE_BLOCK);
}

void buffer_reserve(size_t more) {
  if (buf.size + more <= out.capacity) return;
  size_t grown = out.capacity ? out.capacity : FIRST_CAPACITY;
  while (grown < buf.size + more) grown *= 2;
  int bytes = static_cast<int>(grown);
  buf.data = static_cast<char *>(buf.data ? erealloc(buf.data, bytes) : emalloc(bytes));
  out.capacity = grown;
  set_quiet_end();
}

void write_out() {
  if (buf.size && out.target) fwrite(buf.data, 1, buf.size, out.target);
  out.written += static_cast<long>(buf.size);
  buf.size = 0;
}

void buffer_append(const char *text, size_t n) {
  if (buf.size + n < buf.quiet_end) {
    copy_text(buf.data + buf.size, {text, n});
    buf.size += n;
    return;
  }
  if (n) {
    buffer_reserve(n);
    memcpy(buf.data + buf.size, text, n);
    buf.size += n;
  }
  if (out.marks) return;
  if (out.direct) {
    // As stdio would: a line at a time to a terminal, at once to stderr.
    if (out.target == stderr || (n && memchr(text, '\n', n)) || buf.size >= WRITE_BLOCK) {
      write_out();
      fflush(out.target);
    }
  } else if (buf.size >= WRITE_BLOCK) {
    write_out();
  }
}

ssize_t stream_write(void *, const char *text, size_t n) {
  buffer_append(text, n);
  return static_cast<ssize_t>(n);
}

}  // namespace

OutputBuffer output_buffer;

FILE *output_open(FILE *target) {
  out.target = target;
  buf.size = 0;
  // A target without places (a pipe) counts from the start of the output,
  // so that places in it compare as they do in a file.
  long at = target ? ftell(target) : 0;
  out.written = at < 0 ? 0 : at;
  out.marks = 0;
  out.direct = target == stderr || (target && isatty(fileno(target)));
  cookie_io_functions_t io = {nullptr, stream_write, nullptr, nullptr};
  buf.stream = fopencookie(nullptr, "w", io);
  if (!buf.stream) {
    out.target = nullptr;
    set_quiet_end();
    return target;
  }
  // Unbuffered: what is written to the stream goes into the buffer at once,
  // so that the writers below never have to flush it first.  The buffer
  // passes it on as the stream's buffering would (buffer_append).
  setvbuf(buf.stream, nullptr, _IONBF, 0);
  set_quiet_end();
  return buf.stream;
}

void output_close(FILE *stream) {
  if (!buf.stream || stream != buf.stream) return;
  fclose(buf.stream);  // what it holds goes into the buffer
  buf.stream = nullptr;
  out.marks = 0;
  set_quiet_end();
  write_out();
  out.target = nullptr;
}

namespace {

// True when out_file is the stream onto the buffer, which holds nothing
// of its own: the writers below may then append directly.
bool direct_to_buffer() { return buf.stream && out_file == buf.stream; }

void put_into_output(void *, const char *text, size_t n) { buffer_append(text, n); }

}  // namespace

void out_printf(const char *fmt, ...) {
  va_list args;
  va_start(args, fmt);
  if (direct_to_buffer()) format_into({put_into_output, nullptr}, fmt, args);
  else vfprintf(out_file, fmt, args);
  va_end(args);
}

void out_write_rest(const char *text, size_t n) {
  if (direct_to_buffer()) buffer_append(text, n);
  else if (n) fwrite(text, 1, n, out_file);
}

long out_tell() {
  if (!direct_to_buffer()) return ftell(out_file);
  return out.written + static_cast<long>(buf.size);
}

void out_tabs_rest(int n) {
  constexpr int row = sizeof output_tab_row;
  for (; n > 0; n -= row) out_write_rest(output_tab_row, static_cast<size_t>(n < row ? n : row));
}

bool output_hold(size_t *at) {
  if (!direct_to_buffer()) return false;
  *at = buf.size;
  ++out.marks;
  set_quiet_end();
  return true;
}

void output_insert(size_t at, const char *text, size_t n) { output_replace(at, 0, text, n); }

void output_replace(size_t at, size_t old_n, const char *text, size_t n) {
  if (!direct_to_buffer() || at > buf.size || old_n > buf.size - at) return;
  if (n > old_n) buffer_reserve(n - old_n);
  memmove(buf.data + at + n, buf.data + at + old_n, buf.size - at - old_n);
  memcpy(buf.data + at, text, n);
  buf.size = buf.size - old_n + n;
}

void output_release() {
  if (out.marks > 0 && --out.marks == 0) {
    set_quiet_end();
    buffer_append("", 0);
  }
}

OutputMark output_mark() {
  OutputMark mark;
  if (output_hold(&mark.offset)) return mark;
  mark.saved = out_file;
  mark.held = open_memstream(&mark.data, &mark.size);
  if (mark.held) out_file = mark.held;
  return mark;
}

std::string output_take(OutputMark &mark) {
  if (!mark.saved) {
    std::string text(buf.data + mark.offset, buf.size - mark.offset);
    buf.size = mark.offset;
    output_release();
    return text;
  }
  std::string text;
  out_file = mark.saved;
  if (mark.held) {
    fclose(mark.held);
    text.assign(mark.data, mark.size);
    free(mark.data);
    mark.held = nullptr;
  }
  mark.saved = nullptr;
  return text;
}
