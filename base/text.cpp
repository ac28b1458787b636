// Text building shared by every layer.
#include "base/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// The decimal digits of v, ending at end; their start.
char *decimal(int v, char *end) {
  unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
  do *--end = static_cast<char>('0' + u % 10);
  while (u /= 10);
  if (v < 0) *--end = '-';
  return end;
}

void put_into_string(void *to, const char *text, size_t n) { static_cast<std::string *>(to)->append(text, n); }

// The template through vsnprintf; most texts fit the first buffer, so
// that they are formatted once.
void format_rest(TextSink sink, const char *fmt, va_list args) {
  char first[512];
  va_list again;
  va_copy(again, args);
  int n = vsnprintf(first, sizeof first, fmt, args);
  if (n > 0 && static_cast<size_t>(n) < sizeof first) {
    sink.put(sink.to, first, static_cast<size_t>(n));
  } else if (n > 0) {
    std::string text(static_cast<size_t>(n), '\0');
    vsnprintf(text.data(), text.size() + 1, fmt, again);
    sink.put(sink.to, text.data(), text.size());
  }
  va_end(again);
}

}  // namespace

// %s, %d and %% are filled piece by piece; from the first other directive
// on, the rest of the template goes through vsnprintf with the arguments
// that are left, which gives what vsnprintf of the whole would.
void format_into(TextSink sink, const char *fmt, va_list args) {
  const char *run = fmt;
  const char *p = strchrnul(fmt, '%');
  for (; *p; p = strchrnul(run, '%')) {
    if (p[1] != 's' && p[1] != 'd' && p[1] != '%') {
      if (p > run) sink.put(sink.to, run, static_cast<size_t>(p - run));
      format_rest(sink, p, args);
      return;
    }
    if (p > run) sink.put(sink.to, run, static_cast<size_t>(p - run));
    if (p[1] == 's') {
      const char *text = va_arg(args, const char *);
      if (!text) text = "(null)";  // as the C library writes it
      sink.put(sink.to, text, strlen(text));
    } else if (p[1] == 'd') {
      char digits[12];
      char *start = decimal(va_arg(args, int), digits + sizeof digits);
      sink.put(sink.to, start, static_cast<size_t>(digits + sizeof digits - start));
    } else {
      sink.put(sink.to, "%", 1);
    }
    run = p + 2;
  }
  if (p > run) sink.put(sink.to, run, static_cast<size_t>(p - run));
}

std::string strfmt(const char *fmt, ...) {
  // Room for most texts at once, rather than grown by the pieces.
  std::string text;
  text.reserve(120);
  va_list args;
  va_start(args, fmt);
  format_into({put_into_string, &text}, fmt, args);
  va_end(args);
  return text;
}

void break_trigraphs(std::string &literal, size_t from) {
  static constexpr std::string_view trigraph_ends = "=(/)'<!>-";
  for (size_t i = from; i + 2 < literal.size(); ++i)
    if (literal[i] == '?' && literal[i + 1] == '?' && trigraph_ends.find(literal[i + 2]) != std::string_view::npos)
      literal.insert(i + 1, 1, '\\');
}

std::string c_escape(const std::string &text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) out += strfmt("\\%03o", c);
        else out += static_cast<char>(c);
    }
  }
  break_trigraphs(out);
  return out;
}
