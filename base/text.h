// Text building shared by every layer.  The templates of the generated C
// and of the reports are printf templates, so texts are formatted with
// them into std::strings.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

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
// double quotes and control characters become escape sequences, so that
// any text (a file name, a display text) gives C that compiles.
std::string c_escape(const std::string &text);
