// Text building shared by every layer.
#include "base/text.h"

#include <cstdarg>
#include <cstdio>

// Most texts fit the first buffer, so that they are formatted once.
std::string strfmt(const char *fmt, ...) {
  char first[512];
  va_list args;
  va_start(args, fmt);
  va_list again;
  va_copy(again, args);
  int n = vsnprintf(first, sizeof first, fmt, args);
  va_end(args);
  std::string text;
  if (n > 0 && static_cast<size_t>(n) < sizeof first) {
    text.assign(first, static_cast<size_t>(n));
  } else if (n > 0) {
    text.resize(static_cast<size_t>(n));
    vsnprintf(text.data(), text.size() + 1, fmt, again);
  }
  va_end(again);
  return text;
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
  return out;
}
