// The code generators' text buffers.  The generators build their texts in
// these strings; text_buf_size (from -Nc) bounds the first six, and
// MSG_BUF_SIZE bounds msg_buf.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/template.h"
#include "base/text.h"
#include "core/sym.h"

constexpr size_t MSG_BUF_SIZE = 512;
constexpr size_t TEXT_BUF_DEFAULT = 262144;
constexpr int TEXT_BUF_MIN_REQUEST = 26214;  // a smaller -Nc request gives the default
extern size_t text_buf_size;

extern std::string expr_buf;          // the C expression being built
extern std::string disp_buf;          // its display text
extern std::string list_buf;          // the C texts of a call's arguments
extern std::string aux_list_buf;      // their display texts
extern std::string static_init_text;  // initialisations of the function's static object variables
extern std::string global_init_text;  // initialisations of the file's global object variables, for main()
extern std::string msg_buf;           // message texts

void text_buffers_alloc(int requested);

// Stores or appends a text into one of the buffers above; a text that does
// not fit is a translation error, never an overflow.
void text_set(std::string &buf, std::string_view text);
// The same check for a text built in one of the buffers in place.
void text_check(const std::string &buf);
// The same check for a text of n characters built elsewhere than msg_buf.
void text_check_length(size_t n);
void text_append(std::string &buf, std::string_view text);

// The template filled with the n texts (see append_filled) as a new
// symbol's text of *length characters, built where the symbols' texts live
// so that SymDefInRoom or SymSetDispInRoom takes it without a copy; checked
// as text_check checks a buffer.
inline char *fill_room(const Template &templ, const std::string_view *texts, size_t n, size_t *length) {
  *length = filled_length(templ, texts, n);
  text_check_length(*length);
  char *text = SymTextRoom(*length);
  *write_filled(text, templ, texts, n) = '\0';
  return text;
}
