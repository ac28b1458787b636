// Diagnostics: the operand checks and the reports.
#include "core/diag.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/text.h"
#include "core/classes.h"
#include "core/lexer.h"
#include "core/machine.h"
#include "core/state.h"
#include "core/sym.h"
#include "objects/memory.h"
#include "objects/objects.h"

// Checks operands and builds, prints or holds the reports of translation errors. error_report and
// symbol_report make the text from the current path, line and function; the put_ functions count
// and print it, and only the kind with a text goes to the log. Fatal reports then end in
// execerror_recovery, which throws, so nothing after them runs. A held report splits these steps:
// its text is made at once and printed later by held_error.
long messages_printed = 0;

Sym *verify_defined(Sym *sym) {
  if (sym->kind == SymKind::NewName) {
    print_symbol_error("Undefined variable", sym, nullptr);
    execerror_recovery();
  }
  return sym;
}

// The operands are checked left to right and the first failure throws, so at most one of them is
// reported.
void verify_defined2(Sym *a, Sym *b) {
  verify_defined(a);
  verify_defined(b);
}

void verify_defined3(Sym *a, Sym *b, Sym *c) {
  verify_defined(a);
  verify_defined(b);
  verify_defined(c);
}

// Only UnsetVar is caught here. A NewName passes unnoticed, so an operand that may be undeclared
// has to go through verify_defined first, as verify_value does.
Sym *verify_set(Sym *sym) {
  if (sym->kind == SymKind::UnsetVar) {
    print_symbol_error("Variable may be used before set", sym, nullptr);
    execerror_recovery();
  }
  return sym;
}

Sym *verify_value(Sym *sym) { return verify_set(verify_defined(sym)); }

void verify_set2(Sym *a, Sym *b) {
  verify_set(a);
  verify_set(b);
}

void symbol_error(const char *msg, Sym *sym) { symbols_error(msg, sym, nullptr); }

void symbols_error(const char *msg, Sym *a, Sym *b) {
  print_symbol_error(msg, a, b);
  execerror_recovery();
}

// print_error leaves the input line in place, so it is discarded here; print_symbol_error does
// that itself, which is why symbols_error has no such call.
void compile_error(const char *msg, const char *text) {
  print_error(msg, text);
  discard_input_line();
  execerror_recovery();
}

namespace {

// One operand of a report with symbols; lead is "" or ", ".
void put_operand(std::string &out, const char *lead, const Sym *sym) {
  const char *kind = kind_name(sym);
  const char *cls = class_name(sym);
  // A display text wins even for a constant. Without one, an Integer constant 5 appears as
  // "5(Constant,Integer)", and a constant of a class not handled below shows only its kind and
  // class.
  if (sym->disp_text[0]) {
    out += strfmt("%s\"%s(%s,%s)\"", lead, sym->disp_text, kind, cls);
    return;
  }
  if (sym->kind == SymKind::Constant) {
    switch (sym->cls) {
      case SymClass::String: {
        const vkString *s = sym_str(sym);
        // Both the string object and its text may be null; an empty text stands in, since %s must
        // not get a null pointer.
        out += strfmt("%s\"%s(%s,%s)\"", lead, s && s->text ? s->text : "", kind, cls);
        return;
      }
      case SymClass::Integer:
        out += strfmt("%s\"%d(%s,%s)\"", lead, sym->value.i, kind, cls);
        return;
      case SymClass::Real:
        out += strfmt("%s\"%g(%s,%s)\"", lead, sym->value.d, kind, cls);
        return;
      default:
        break;
    }
  }
  out += strfmt("%s\"(%s,%s)\"", lead, kind, cls);
}

// The report with a text, which -withlog appends to the log after a time
// line, and the standard error stream shows.
void put_error_report(const std::string &report) {
  ++messages_printed;
  if (vekt_withlog_flag == 1) {
    FILE *log = log_entry_begin();
    if (log) fputs(report.c_str(), log);
    // The standard error stream gets the report below even when the log could not be written.
    if (!log_entry_end(log)) fprintf(stderr, "Can't open %s for appending.\n", LOG_FILE_NAME);
  }
  fputs(report.c_str(), stderr);
}

// The report with symbols, which only the standard error stream shows.
void put_symbol_report(const std::string &report) {
  ++messages_printed;
  fputs(report.c_str(), stderr);
  discard_input_line();
}

}  // namespace

std::string error_report(const char *msg, const char *text) {
  std::string out;
  if (src_path) out += strfmt("\"%s\", ", src_path);
  if (gen.in_func_def) out += strfmt("line %d, ", line_no - 1);
  if (gen.indent_level > 0) out += strfmt("in %s(), ", gen.fresh.cur_func ? gen.fresh.cur_func->c_text : "");
  if (text) out += strfmt(" \"%s\"", text);
  out += strfmt(", %s\n", msg);
  return out;
}

std::string symbol_report(const char *msg, const Sym *a, const Sym *b) {
  std::string out;
  if (src_path) out += strfmt("\"%s\", ", src_path);
  // The place is either the function or the line, never both, whereas error_report can give the
  // two together.
  if (gen.indent_level > 0) out += strfmt("in %s(), ", gen.fresh.cur_func ? gen.fresh.cur_func->c_text : "");
  else out += strfmt("line %d: ", line_no - 1);
  if (a) put_operand(out, "", a);
  if (b) put_operand(out, ", ", b);
  if (a || b) out += ", ";
  out += strfmt("%s\n", msg);
  return out;
}

void print_error(const char *msg, const char *text) { put_error_report(error_report(msg, text)); }

void print_symbol_error(const char *msg, Sym *a, Sym *b) { put_symbol_report(symbol_report(msg, a, b)); }

// The text is built now because the path, line and current function may have changed by the time
// it is given. Holding a report neither prints nor counts it.
HeldReport hold_compile_error(const char *msg, const char *text) { return {error_report(msg, text), true}; }

HeldReport hold_symbol_error(const char *msg, const Sym *sym) { return {symbol_report(msg, sym, nullptr), false}; }

void held_error(const HeldReport &report) {
  if (report.with_text) {
    put_error_report(report.text);
    // Each branch discards the input line exactly once: put_symbol_report already does so in the
    // other one.
    discard_input_line();
  } else {
    put_symbol_report(report.text);
  }
  execerror_recovery();
}

// Reports a syntax error with the current input lines as its text.
void yyerror(const char *msg) {
  const char *buffer = string_buffer();
  while (*buffer == ' ' || *buffer == '\t') ++buffer;
  if (*buffer) {
    std::string copy(buffer);
    // One final newline is dropped and the other newlines and tabs become spaces, so that the
    // report stays on one line. The copy can't be empty here, which back() requires.
    if (copy.back() == '\n') copy.pop_back();
    for (char &c : copy)
      if (c == '\n' || c == '\t') c = ' ';
    print_error(msg, copy.c_str());
  } else {
    print_error(msg, nullptr);
  }
  discard_input_line();
  execerror_recovery();
}

int class_of_classname(Sym *sym) {
  // For a class-name symbol, cls holds a keyword token, not a class code. The keyword void passes
  // and gives VoidFunc; a result of 0 is reported and does not return.
  int cls = class_of_keyword(sym->cls);
  if (!cls) symbol_error("Not suitable class name", sym);
  return cls;
}

// The built-ins' class names are spelled so, unlike their kind names.
const char *class_name(const Sym *sym) {
  // The test keeps the index inside class_facts and also keeps out code 0, whose word is null.
  if (is_value_class(sym->cls)) return class_facts[sym->cls].word;
  switch (sym->cls) {
    case SymClass::VoidFunc: return "VoidFunc";
    case SymClass::BuiltinFunc: return "BuitinFunc";
    case SymClass::BuiltinProc: return "BuitinProc";
    default: return "UndefClass";
  }
}

const char *kind_name(const Sym *sym) {
  switch (sym->kind) {
    case SymKind::DefinedVar: return "DefinedVar";
    case SymKind::TempVar: return "TempVar";
    case SymKind::Constant: return "Constant";
    case SymKind::UnsetVar: return "UnsetVar";
    case SymKind::UserFunc: return "UserFunc";
    case SymKind::UserProc: return "UserProc";
    case SymKind::BuiltinFunc: return "BuiltinFunc";
    case SymKind::BuiltinProc: return "BuiltinProc";
    // NewName has no case, so an undefined variable is shown with the kind UndefType.
    default: return "UndefType";
  }
}
