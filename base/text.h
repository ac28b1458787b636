// Text building shared by every layer.  The templates of the generated C
// and of the reports are printf templates, so texts are formatted with
// them into std::strings.
#pragma once

#include <string>

std::string strfmt(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

// The text escaped for the inside of a C string literal: backslashes,
// double quotes and control characters become escape sequences, so that
// any text (a file name, a display text) gives C that compiles.
std::string c_escape(const std::string &text);
