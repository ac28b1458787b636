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
extern size_t text_buf_size;  // set once a run (text_buffers_alloc, from -Nc)

// The first four carry the texts of one instruction (core/machine.h):
// each is written and read within the instruction and dead when it
// returns.  The symbols made from them copy their texts (SymDefN,
// SymObjDef, SymSetDispN), so no symbol's text lies in a buffer and the
// next instruction writes them afresh; an instruction that runs another
// (op_add inside an element-wise sum, op_assign inside a list split)
// holds nothing in them across it.
//
// expr_buf: the C text of the result being made.  Written by the
//   operator, literal, conversion, extraction and indexed-store engines,
//   by a user function's call and by a built-in's handler; read once, when
//   the result symbol is made from it or the C it holds is written (a
//   procedure call, a built-in statement, an indexed store's line, a
//   function's header).
// disp_buf: the display text of that result, which messages show; written
//   beside expr_buf and copied into the result.  An operator row's fill
//   text lies here while the row's C text is filled; a built-in's handler
//   and a declaration use it as scratch, and a call writes it only after
//   the handler has returned.
// list_buf: in a call (op_call), the C texts of the arguments joined by
//   ", ", written before the handler or the user function's call text is
//   made and read by both (a handler's argtext; no handler writes it).  In
//   a function's header (op_func_header), the parameter list, which the
//   header and main()'s header read.  In a declaration, the C line being
//   built, written out at once.
// aux_list_buf: in a call, the display texts of the arguments, read when
//   the result's display text is made.  In a declaration, the initialisers
//   of the names declared, appended to static_init_text or global_init_text.
extern std::string expr_buf;          // the C expression being built
extern std::string disp_buf;          // its display text
extern std::string list_buf;          // the C texts of a call's arguments
extern std::string aux_list_buf;      // their display texts
// static_init_text: emptied by each function header, read by its
//   op_func_args_init.  global_init_text: emptied at the start of each pass,
//   taken (and emptied) by main().  msg_buf: a message being composed, dead
//   once it is reported.
extern std::string static_init_text;  // initialisations of the function's static object variables
extern std::string global_init_text;  // initialisations of the file's global object variables, for main()
extern std::string msg_buf;           // message texts
// The same globals as global_init_text, one line each that sets it up
// only while it is still null, emptied with it; what main() has not taken
// at the end of the pass is the file's set-up routine.  No -Nc bounds it:
// a file whose globals main() takes needs none of it.
extern std::string global_setup_text;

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

// The same with each placeholder filled by the text that the next letter
// of args names.
inline char *fill_room(const Template &templ, const char *args, const Letters &letters, size_t *length) {
  *length = letters_length(templ, args, letters);
  text_check_length(*length);
  char *text = SymTextRoom(*length);
  *write_letters(text, templ, args, letters) = '\0';
  return text;
}
