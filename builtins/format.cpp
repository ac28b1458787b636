// The formatting built-ins: printf, fprintf, sprintf, warning and error.
// Each passes its arguments on as the items of a C argument list: a String
// constant as its C literal, any other String through vkStringString, an
// Integer or Real as its C text.  error is the one member whose C differs
// between the builds: the real-time build stops real-time control before
// the program exits.
#include "builtins/family.h"
#include "core/assign_tmp.h"
#include "core/sym.h"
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

// "ROUTINE(" and the items of all arguments, and ")".
void call_with_items(const char *routine, int nargs, Sym **args) {
  text_set(expr_buf, routine);
  text_append(expr_buf, "(");
  size_t first = expr_buf.size();
  append_items(expr_buf, 0, nargs, args);
  expr_buf.erase(first, 2);  // no ", " before the first item
  text_append(expr_buf, ")");
}

// The test that a message is not empty: a constant's literal goes to
// strlen, another string to vkStringLength.  The test and the message
// name the format twice: one whose text runs code is computed once, in
// the test, which runs first.
std::string message_test(Sym *format, const char *compare) {
  if (format->kind == SymKind::Constant) return strfmt("if (strlen(%s)%s) { ", format->disp_text, compare);
  int uses = 2;
  std::string binding;
  evaluate_once_in_place(&format, &uses, 1, binding);
  std::string test = strfmt("vkStringLength(%s)%s", format->c_text, compare);
  enclose_in_binding(test, 0, binding);
  return "if (" + test + ") { ";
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
  text_set(expr_buf, message_test(args[0], ""));
  text_append(expr_buf, "aFilePrintf(\"stderr\"");
  append_items(expr_buf, 0, nargs, args);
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
    text_set(expr_buf, message_test(args[0], " != 0"));
    text_append(expr_buf, stop_realtime);
    text_append(expr_buf, "aFilePrintf(\"stderr\"");
    append_items(expr_buf, 0, nargs, args);
    text_append(expr_buf, "); exit(-1);}\n");
  }
  close_assign_line();
  write_lines(expr_buf);
  return new_result(expr_buf, SymClass::Integer, 0);
}
