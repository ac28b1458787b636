// The formatting built-ins: printf, fprintf, sprintf, warning and error.
// Each passes its arguments on as the items of a C argument list: a String
// constant as its C literal, any other String through vkStringString, an
// Integer or Real as its C text.  The format must fit the values (see
// format_rule.h): a constant format is checked here, and any other by the
// runtime, whose checked variant of the call stops the program before it
// prints.  error is the one member whose C differs between the builds:
// the real-time build stops real-time control before the program exits.
#include "builtins/family.h"
#include "builtins/format_rule.h"
#include "core/assign_tmp.h"
#include "core/diag.h"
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

// The routine that a call writes, and its variant that first checks a
// format that is not constant, given the built-in's name and the letters
// of the values' classes before the routine's own arguments.
struct Printer {
  const char *plain;
  const char *checked;
};
constexpr Printer to_stdout = {"printf", "PrintfChecked"};
constexpr Printer to_descriptor = {"FilePrintf", "FilePrintfChecked"};
constexpr Printer to_file = {"aFilePrintf", "aFilePrintfChecked"};
constexpr Printer to_string = {"vkStringSprintf", "vkStringSprintfChecked"};

// A call's format and values.
struct FormatCall {
  const char *name;             // the built-in, which its messages name
  std::string values;           // the letters of the values' classes
  bool checked_at_run = false;  // the format is not constant: the runtime checks it
};

// The refusals of a constant format by its fault: the message, and
// whether the conversion follows it.  The value at fault is
// the operand shown, or else the format.
struct FaultMessage {
  FormatFault fault;
  const char *text;
  bool shows_conversion;
};
constexpr FaultMessage fault_messages[] = {
    {FormatFault::Mismatch, "Not suitable value for", true},
    {FormatFault::TooFew, "Too few values for", true},
    {FormatFault::TooMany, "Too many values for the format", false},
    {FormatFault::Refused, "Not allowed conversion", true},
    {FormatFault::Unknown, "Unknown conversion", true},
    {FormatFault::Incomplete, "Incomplete conversion", true},
};

[[noreturn]] void refuse_format(const char *name, std::string_view format, const FormatVerdict &v, Sym *shown) {
  const FaultMessage *m = fault_messages;
  while (m->fault != v.fault) ++m;
  std::string text = m->text;
  if (m->shows_conversion) text += " \"" + shown_conversion(format.substr(v.at, v.length)) + "\"";
  text_set(msg_buf, text + " in " + name + "()");
  symbol_error(msg_buf.c_str(), shown);
}

// The call of the built-in name whose format is args[format] and whose
// values follow it.  A constant format that does not fit them is refused.
FormatCall format_call(const char *name, int format, int nargs, Sym **args) {
  FormatCall call{name, {}};
  for (int k = format + 1; k < nargs; ++k) call.values += format_value_letter(args[k]->cls);
  if (args[format]->kind != SymKind::Constant) {
    call.checked_at_run = true;
    return call;
  }
  std::string chars = literal_chars(sym_disp_view(args[format]));
  FormatVerdict v = check_format(chars, call.values);
  if (v.fault == FormatFault::None) return call;
  bool of_value = v.fault == FormatFault::Mismatch || v.fault == FormatFault::TooMany;
  refuse_format(name, chars, v, of_value ? args[format + 1 + v.value] : args[format]);
}

// "ROUTINE(", or its checked variant with the name and the values first.
void append_routine(std::string &out, const Printer &routine, const FormatCall &format) {
  if (!format.checked_at_run) {
    text_append(out, routine.plain);
    text_append(out, "(");
    return;
  }
  text_append(out, routine.checked);
  text_append(out, strfmt("(\"%s\", \"%s\", ", format.name, format.values.c_str()));
}

// The frame of a call's arguments: each an item once.
void add_items(TemplateCall &call, int nargs, Sym **args) {
  call.in_place = true;
  for (int k = 0; k < nargs; ++k) call.name(call.add(args[k]));
}

// "ROUTINE(" and the items of all arguments, and ")".
void call_with_items(const Printer &routine, const FormatCall &format, int nargs, Sym **args) {
  TemplateCall call;
  add_items(call, nargs, args);
  expr_buf.clear();
  fill_template_call(expr_buf, call, [&](std::string &out) {
    append_routine(out, routine, format);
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

// The message's print to the standard error stream with its items, the
// last text of its frame.
void message_items(TemplateCall &call, const FormatCall &format, int nargs, Sym **args) {
  append_routine(expr_buf, to_file, format);
  text_append(expr_buf, "\"stderr\"");
  fill_template_call(expr_buf, call, [&](std::string &out) { append_items(out, 0, nargs, args); });
}

// A format (a String) and values.
bool format_and_values(int nargs, Sym **args) {
  return nargs >= 1 && arg_bit(args[0]) == STR && values_fit(1, nargs, args);
}

}  // namespace

Sym *bi_printf(int nargs, Sym **args, const char *, int) {
  if (!format_and_values(nargs, args)) return nullptr;
  call_with_items(to_stdout, format_call("printf", 0, nargs, args), nargs, args);
  text_append(expr_buf, ";\nfflush(stdout);\n");
  write_lines(expr_buf);
  return new_result(expr_buf, SymClass::String, 0);
}

// To a descriptor or to a file named by a String.
Sym *bi_fprintf(int nargs, Sym **args, const char *, int) {
  if (nargs < 2 || !(arg_bit(args[0]) & (INT | STR)) || !format_and_values(nargs - 1, args + 1)) return nullptr;
  FormatCall format = format_call("fprintf", 1, nargs, args);
  call_with_items(args[0]->cls == SymClass::Integer ? to_descriptor : to_file, format, nargs, args);
  return new_result(expr_buf, SymClass::Integer, 0);
}

Sym *bi_sprintf(int nargs, Sym **args, const char *, int) {
  if (!format_and_values(nargs, args)) return nullptr;
  call_with_items(to_string, format_call("sprintf", 0, nargs, args), nargs, args);
  return new_result(expr_buf, SymClass::String, 0);
}

Sym *bi_warning(int nargs, Sym **args, const char *, int) {
  if (!format_and_values(nargs, args)) return nullptr;
  FormatCall format = format_call("warning", 0, nargs, args);
  TemplateCall call;
  add_message(call, nargs, args);
  message_test(call, args[0], "");
  message_items(call, format, nargs, args);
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
    FormatCall format = format_call("error", 0, nargs, args);
    TemplateCall call;
    add_message(call, nargs, args);
    message_test(call, args[0], " != 0");
    text_append(expr_buf, stop_realtime);
    message_items(call, format, nargs, args);
    text_append(expr_buf, "); exit(-1);}\n");
  }
  close_assign_line();
  write_lines(expr_buf);
  return new_result(expr_buf, SymClass::Integer, 0);
}
