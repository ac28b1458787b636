// Text building for the code generators.
#include "core/text.h"

#include <cstdarg>
#include <cstdio>

#include "core/diag.h"
#include "core/state.h"

std::string strfmt(const char *fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list again;
  va_copy(again, args);
  int n = vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) vsnprintf(text.data(), text.size() + 1, fmt, again);
  va_end(again);
  return text;
}

namespace {

// A buffer of N bytes holds N - 1 characters and the terminator.
void check_fits(const std::string &buf, size_t length) {
  if (&buf == &msg_buf) {
    if (length >= MSG_BUF_SIZE) compile_error("Message is too long", nullptr);
  } else if (length >= text_buf_size) {
    compile_error("Expression is too long.  Use -Nc option.", nullptr);
  }
}

}  // namespace

void text_set(std::string &buf, const std::string &text) {
  check_fits(buf, text.size());
  buf = text;
}

void text_append(std::string &buf, const std::string &text) {
  check_fits(buf, buf.size() + text.size());
  buf += text;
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
