// Text building shared by every layer.  The templates of the generated C
// and of the reports are printf templates, so texts are formatted with
// them into std::strings.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

std::string strfmt(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Where format_into puts the pieces of a filled template.
struct TextSink {
  void (*put)(void *to, const char *text, size_t n);
  void *to;
};
// Fills the template from args into the sink: a template whose every
// directive is %s, %d or %% is filled piece by piece, any other by the C
// library's formatting.
void format_into(TextSink sink, const char *fmt, va_list args);

// The text escaped for the inside of a C string literal: backslashes,
// double quotes and control characters become escape sequences, and
// trigraphs are broken, so that any text (a file name, a display text)
// gives C that compiles and holds the text.
std::string c_escape(const std::string &text);

// Escapes the second question mark of every trigraph in the inside of a C
// string literal, from position from on: a C compiler in ISO mode would
// read ??= as #, and ??/ as a backslash.
void break_trigraphs(std::string &literal, size_t from = 0);

// Copies the text to out and gives the end of the copy.  Most texts the
// generators join are a few characters, most of them under 4: one of 2
// to 16 is copied as two pieces of 2, 4 or 8 bytes that may overlap,
// which costs less than a byte loop or a call of memcpy.
inline char *copy_text(char *out, std::string_view text) {
  const char *from = text.data();
  size_t n = text.size();
  if (n < 4) {
    if (n >= 2) {
      memcpy(out, from, 2);
      memcpy(out + n - 2, from + n - 2, 2);
    } else if (n == 1) {
      *out = *from;
    }
  } else if (n <= 16) {
    if (n >= 8) {
      memcpy(out, from, 8);
      memcpy(out + n - 8, from + n - 8, 8);
    } else {
      memcpy(out, from, 4);
      memcpy(out + n - 4, from + n - 4, 4);
    }
  } else {
    memcpy(out, from, n);
  }
  return out + n;
}
