// The formatting built-ins: printf, fprintf, sprintf, warning and error.
// Each passes its arguments on as the items of a C argument list: a String
// constant as its C literal, any other String through vkStringString, an
// Integer or Real as its C text.  error is the one member whose C differs
// between the builds: the real-time build stops real-time control before
// the program exits.
#include "builtins/family.h"
#include "core/assign_tmp.h"
#include "core/sym.h"
#include "core/template_call.h"
#include "core/text.h"

namespace {

using namespace ClassBits;

#ifdef VEKT_REALTIME
constexpr const char *stop_realtime = "rtStop();";
#else
constexpr const char *stop_realtime = "";
#endif

// Whether args[from] to the last are all values a format can take.
bool values_fit(int from, int nargs, Sym **args) {
  for (int k = from; k < nargs; ++k)
    if (!(arg_bit(args[k]) & (STR | NUM))) return false;
  return true;
}

// The items of args[from] to the last, each after ", ".
void append_items(std::string &buf, int from, int nargs, Sym **args) {
  for (int k = from; k < nargs; ++k) {
    const Sym *s = args[k];
    text_append(buf, ", ");
    if (s->cls != SymClass::String) text_append(buf, s->c_text);
    else if (s->kind == SymKind::Constant) text_append(buf, s->disp_text);
    else text_append(buf, strfmt("vkStringString(%s)", s->c_text));
  }
}

// The frame of a call's arguments: each an item once.
void add_items(TemplateCall &call, int nargs, Sym **args) {
  call.in_place = true;
  for (int k = 0; k < nargs; ++k) call.name(call.add(args[k]));
}

// "ROUTINE(" and the items of all arguments, and ")".
void call_with_items(const char *routine, int nargs, Sym **args) {
  TemplateCall call;
  add_items(call, nargs, args);
  expr_buf.clear();
  fill_template_call(expr_buf, call, [&](std::string &out) {
    text_append(out, routine);
    text_append(out, "(");
    size_t first = out.size();
    append_items(out, 0, nargs, args);
    out.erase(first, 2);  // no ", " before the first item
    text_append(out, ")");
  });
}

// The frame of a message's test and items: the test and the items name
// the format twice, so that one whose text runs code is computed once, in
// the test, which runs first.
void add_message(TemplateCall &call, int nargs, Sym **args) {
  add_items(call, nargs, args);
  call.name(0);
}

// The test that a message is not empty, the first text of the message's
// frame: a constant's literal goes to strlen, another string to
// vkStringLength.
void message_test(TemplateCall &call, Sym *format, const char *compare) {
  expr_buf.clear();
  if (format->kind == SymKind::Constant) {
    text_set(expr_buf, strfmt("if (strlen(%s)%s) { ", format->disp_text, compare));
    return;
  }
  std::string test;
  fill_template_call(test, call,
                     [&](std::string &out) { out += strfmt("vkStringLength(%s)%s", format->c_text, compare); });
  text_set(expr_buf, "if (" + test + ") { ");
}

// The message's items, the last text of its frame.
void message_items(TemplateCall &call, int nargs, Sym **args) {
  fill_template_call(expr_buf, call, [&](std::string &out) { append_items(out, 0, nargs, args); });
}

// A format (a String) and values.
bool format_and_values(int nargs, Sym **args) {
  return nargs >= 1 && arg_bit(args[0]) == STR && values_fit(1, nargs, args);
}

}  // namespace

Sym *bi_printf(int nargs, Sym **args, const char *, int) {
  if (!format_and_values(nargs, args)) return nullptr;
  call_with_items("printf", nargs, args);
  text_append(expr_buf, ";\nfflush(stdout);\n");
  write_lines(expr_buf);
  return new_result(expr_buf, SymClass::String, 0);
}

// To a descriptor or to a file named by a String.
Sym *bi_fprintf(int nargs, Sym **args, const char *, int) {
  if (nargs < 2 || !(arg_bit(args[0]) & (INT | STR)) || !format_and_values(nargs - 1, args + 1)) return nullptr;
  call_with_items(args[0]->cls == SymClass::Integer ? "FilePrintf" : "aFilePrintf", nargs, args);
  return new_result(expr_buf, SymClass::Integer, 0);
}

Sym *bi_sprintf(int nargs, Sym **args, const char *, int) {
  if (!format_and_values(nargs, args)) return nullptr;
  call_with_items("vkStringSprintf", nargs, args);
  return new_result(expr_buf, SymClass::String, 0);
}

Sym *bi_warning(int nargs, Sym **args, const char *, int) {
  if (!format_and_values(nargs, args)) return nullptr;
  TemplateCall call;
  add_message(call, nargs, args);
  message_test(call, args[0], "");
  text_append(expr_buf, "aFilePrintf(\"stderr\"");
  message_items(call, nargs, args);
  text_append(expr_buf, "); }\n");
  // An if cannot continue the comma expression of a store among the values.
  close_assign_line();
  write_lines(expr_buf);
  return new_result(expr_buf, SymClass::Integer, 0);
}

Sym *bi_error(int nargs, Sym **args, const char *, int) {
  if (nargs == 0) {
    text_set(expr_buf, *stop_realtime ? strfmt("%s exit(-1);\n", stop_realtime) : "exit(-1);\n");
  } else {
    if (!format_and_values(nargs, args)) return nullptr;
    TemplateCall call;
    add_message(call, nargs, args);
    message_test(call, args[0], " != 0");
    text_append(expr_buf, stop_realtime);
    text_append(expr_buf, "aFilePrintf(\"stderr\"");
    message_items(call, nargs, args);
    text_append(expr_buf, "); exit(-1);}\n");
  }
  close_assign_line();
  write_lines(expr_buf);
  return new_result(expr_buf, SymClass::Integer, 0);
}
