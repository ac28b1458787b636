// The output buffer.
#include "core/output.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "base/text.h"
#include "core/machine.h"
#include "objects/memory.h"

namespace {

constexpr size_t WRITE_BLOCK = 64 * 1024;  // written to the target when this much is waiting
constexpr size_t FIRST_CAPACITY = WRITE_BLOCK + 16 * 1024;

struct Output {
  FILE *target = nullptr;
  FILE *stream = nullptr;  // the stream output_open gave
  char *data = nullptr;
  size_t size = 0;
  size_t capacity = 0;
  long written = 0;     // bytes given to the target so far
  int marks = 0;        // marks not yet taken: nothing behind the first may be written
  bool direct = false;  // a terminal or the error stream: every write goes on at once
};
Output out;

void reserve(size_t more) {
  if (out.size + more <= out.capacity) return;
  size_t grown = out.capacity ? out.capacity : FIRST_CAPACITY;
  while (grown < out.size + more) grown *= 2;
  int bytes = static_cast<int>(grown);
  out.data = static_cast<char *>(out.data ? erealloc(out.data, bytes) : emalloc(bytes));
  out.capacity = grown;
}

void write_out() {
  if (out.size && out.target) fwrite(out.data, 1, out.size, out.target);
  out.written += static_cast<long>(out.size);
  out.size = 0;
}

void append(const char *text, size_t n) {
  if (n) {
    reserve(n);
    // Most pieces are a few characters: copied in place rather than by a call.
    char *to = out.data + out.size;
    if (n > 16) memcpy(to, text, n);
    else
      for (size_t i = 0; i < n; ++i) to[i] = text[i];
    out.size += n;
  }
  if (out.marks) return;
  if (out.direct) {
    // As stdio would: a line at a time to a terminal, at once to stderr.
    if (out.target == stderr || (n && memchr(text, '\n', n)) || out.size >= WRITE_BLOCK) {
      write_out();
      fflush(out.target);
    }
  } else if (out.size >= WRITE_BLOCK) {
    write_out();
  }
}

ssize_t stream_write(void *, const char *text, size_t n) {
  append(text, n);
  return static_cast<ssize_t>(n);
}

}  // namespace

FILE *output_open(FILE *target) {
  out.target = target;
  out.size = 0;
  out.written = target ? ftell(target) : 0;
  out.marks = 0;
  out.direct = target == stderr || (target && isatty(fileno(target)));
  cookie_io_functions_t io = {nullptr, stream_write, nullptr, nullptr};
  out.stream = fopencookie(nullptr, "w", io);
  if (!out.stream) {
    out.target = nullptr;
    return target;
  }
  // Unbuffered: what is written to the stream goes into the buffer at once,
  // so that the writers below never have to flush it first.  The buffer
  // passes it on as the stream's buffering would (append).
  setvbuf(out.stream, nullptr, _IONBF, 0);
  return out.stream;
}

void output_close(FILE *stream) {
  if (!out.stream || stream != out.stream) return;
  fclose(out.stream);  // what it holds goes into the buffer
  out.stream = nullptr;
  out.marks = 0;
  write_out();
  out.target = nullptr;
}

namespace {

// True when out_file is the stream onto the buffer, which holds nothing
// of its own: the writers below may then append directly.
bool direct_to_buffer() { return out.stream && out_file == out.stream; }

void put_into_output(void *, const char *text, size_t n) { append(text, n); }

}  // namespace

void out_printf(const char *fmt, ...) {
  va_list args;
  va_start(args, fmt);
  if (direct_to_buffer()) format_into({put_into_output, nullptr}, fmt, args);
  else vfprintf(out_file, fmt, args);
  va_end(args);
}

void out_puts(const char *text) { out_write(text, strlen(text)); }

void out_write(const char *text, size_t n) {
  if (direct_to_buffer()) append(text, n);
  else if (n) fwrite(text, 1, n, out_file);
}

long out_tell() {
  if (!direct_to_buffer()) return ftell(out_file);
  return out.written < 0 ? -1 : out.written + static_cast<long>(out.size);
}

void out_tabs(int n) {
  static const char tabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
  for (; n > 0; n -= 16) out_write(tabs, n < 16 ? static_cast<size_t>(n) : 16);
}

bool output_hold(size_t *at) {
  if (!direct_to_buffer()) return false;
  *at = out.size;
  ++out.marks;
  return true;
}

void output_insert(size_t at, const char *text, size_t n) {
  if (!direct_to_buffer() || at > out.size) return;
  reserve(n);
  memmove(out.data + at + n, out.data + at, out.size - at);
  memcpy(out.data + at, text, n);
  out.size += n;
}

void output_release() {
  if (out.marks > 0 && --out.marks == 0) append("", 0);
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
    std::string text(out.data + mark.offset, out.size - mark.offset);
    out.size = mark.offset;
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
