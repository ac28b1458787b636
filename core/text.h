// Text building for the code generators.  The templates of the generated C
// are printf templates, so texts are formatted with them into std::strings;
// the shared buffers keep their stated sizes as limits.
#pragma once

#include <cstddef>
#include <string>

std::string strfmt(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// Stores or appends a text into one of the -Nc buffers (or msg_buf); a text
// that does not fit is a translation error, never an overflow.
void text_set(std::string &buf, const std::string &text);
void text_append(std::string &buf, const std::string &text);

// The text escaped for the inside of a C string literal: backslashes,
// double quotes and control characters become escape sequences, so that
// any text (a file name, a display text) gives C that compiles.
std::string c_escape(const std::string &text);
