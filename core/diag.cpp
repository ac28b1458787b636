// Diagnostics and recovery.
#include "core/diag.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/lexer.h"
#include "core/machine.h"
#include "core/state.h"
#include "core/sym.h"
#include "objects/memory.h"
#include "objects/objects.h"

const char *const LOG_FILE_NAME = "VeKT_log.txt";

Sym *verify_defined(Sym *sym) {
  if (sym->kind == SymKind::NewName) {
    print_symbol_error("Undefined variable", sym, nullptr);
    execerror_recovery();
  }
  return sym;
}

void verify_defined2(Sym *a, Sym *b) {
  verify_defined(a);
  verify_defined(b);
}

void verify_defined3(Sym *a, Sym *b, Sym *c) {
  verify_defined(a);
  verify_defined(b);
  verify_defined(c);
}

Sym *verify_set(Sym *sym) {
  if (sym->kind == SymKind::UnsetVar) {
    print_symbol_error("Variable may be used before set", sym, nullptr);
    execerror_recovery();
  }
  return sym;
}

void verify_set2(Sym *a, Sym *b) {
  verify_set(a);
  verify_set(b);
}

void verify_set3(Sym *a, Sym *b, Sym *c) {
  verify_set(a);
  verify_set(b);
  verify_set(c);
}

void symbol_error(const char *msg, Sym *sym) { symbols_error(msg, sym, nullptr); }

void symbols_error(const char *msg, Sym *a, Sym *b) {
  print_symbol_error(msg, a, b);
  execerror_recovery();
}

void compile_error(const char *msg, const char *text) {
  print_error(msg, text);
  discard_input_line();
  execerror_recovery();
}

namespace {

// The fields of a report with a text, after the log file's time line.
void write_error_fields(FILE *out, const char *msg, const char *text) {
  if (src_path) fprintf(out, "\"%s\", ", src_path);
  if (in_func_def) fprintf(out, "line %d, ", line_no - 1);
  if (indent_level > 0) fprintf(out, "in %s(), ", cur_func ? cur_func->c_text : "");
  if (text) fprintf(out, " \"%s\"", text);
  fprintf(out, ", %s\n", msg);
}

// One operand of a report with symbols; lead is "" or ", ".
void write_operand(const char *lead, const Sym *sym) {
  const char *kind = kind_name(sym);
  const char *cls = class_name(sym);
  if (sym->disp_text[0]) {
    fprintf(stderr, "%s\"%s(%s,%s)\"", lead, sym->disp_text, kind, cls);
    return;
  }
  if (sym->kind == SymKind::Constant) {
    switch (sym->cls) {
      case SymClass::String: {
        const vkString *s = sym_str(sym);
        fprintf(stderr, "%s\"%s(%s,%s)\"", lead, s && s->text ? s->text : "", kind, cls);
        return;
      }
      case SymClass::Integer:
        fprintf(stderr, "%s\"%d(%s,%s)\"", lead, sym->value.i, kind, cls);
        return;
      case SymClass::Real:
        fprintf(stderr, "%s\"%g(%s,%s)\"", lead, sym->value.d, kind, cls);
        return;
      default:
        break;
    }
  }
  fprintf(stderr, "%s\"(%s,%s)\"", lead, kind, cls);
}

}  // namespace

void print_error(const char *msg, const char *text) {
  if (vekt_withlog_flag == 1) {
    FILE *log = fopen(LOG_FILE_NAME, "a");
    if (!log) {
      fprintf(stderr, "Can't open %s for appending.\n", LOG_FILE_NAME);
    } else {
      log_time_stamp(log);
      write_error_fields(log, msg, text);
      fclose(log);
    }
  }
  write_error_fields(stderr, msg, text);
}

void print_symbol_error(const char *msg, Sym *a, Sym *b) {
  if (src_path) fprintf(stderr, "\"%s\", ", src_path);
  if (indent_level > 0) fprintf(stderr, "in %s(), ", cur_func ? cur_func->c_text : "");
  else fprintf(stderr, "line %d: ", line_no - 1);
  if (a) write_operand("", a);
  if (b) write_operand(", ", b);
  if (a || b) fputs(", ", stderr);
  fprintf(stderr, "%s\n", msg);
  discard_input_line();
}

// Reports a syntax error with the current input lines as its text.
void yyerror(const char *msg) {
  const char *buffer = string_buffer();
  while (*buffer == ' ' || *buffer == '\t') ++buffer;
  if (*buffer) {
    std::string copy(buffer);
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

void discard_input_line() {
  if (last_char != '\n' && last_char != -1) {
    int c;
    do c = input_getc(src_file);
    while (c != '\n' && c != -1);
  }
  set_string("");
  prompt_needed = 1;
  at_line_start = 1;
}

// Abandons the current source: nothing more of it is read, the state of
// the function being written is cleared, and control returns to the parse
// loop (or to the driver outside a parse).
void execerror_recovery() {
  if (src_file) fseek(src_file, 0, SEEK_END);
  indent_level = 0;
  in_func_def = 0;
  in_arg_decls = 0;
  bracket_depth = 0;
  paren_depth = 0;
  expect_operand = 0;
  gen_state_reset();
  // The locals of a definition that failed must not outlive it: the next
  // source would otherwise see them as globals.  The mark is cleared first
  // so that a report made while releasing cannot come back here for it.
  Sym *mark = sym_scope_mark;
  sym_scope_mark = nullptr;
  if (mark && mark->newer) SymUndefFrom(mark->newer);
  throw TranslationAbort{};
}

const char *class_name(const Sym *sym) {
  switch (sym->cls) {
    case SymClass::String: return "String";
    case SymClass::Integer: return "Integer";
    case SymClass::Real: return "Real";
    case SymClass::Complex: return "Complex";
    case SymClass::Polynomial: return "Polynomial";
    case SymClass::Rational: return "Rational";
    case SymClass::Matrix: return "Matrix";
    case SymClass::Array: return "Array";
    case SymClass::Index: return "Index";
    case SymClass::List: return "List";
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
    default: return "UndefType";
  }
}
