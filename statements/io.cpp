// The statements print, read, edit, save, clear, pause and exit, and the
// data-file and file forms print ->, read <-, print >> and read <<.  Each
// chooses its runtime routine by the class of every operand.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "core/assign_tmp.h"
#include "core/classes.h"
#include "core/diag.h"
#include "core/instructions.h"
#include "core/machine.h"
#include "core/output.h"
#include "core/reserved.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/text.h"
#include "statements/statements.h"

namespace {

// The operands of print's form for a variable.
enum class PrintArgs { Text, RefText, TextRef };

// The routines of one class.  In the read, edit and read <- forms every
// "%s" is the variable's name.
struct IoClass {
  int cls;
  const char *print_var;    // a DefinedVar
  PrintArgs print_args;
  const char *print_value;  // any other value
  const char *read_input;   // a variable not yet set; null: not readable
  const char *read_edit;    // a variable already set
  const char *read_name;    // second line of read; null: none
  const char *edit;         // null: nothing
  const char *save;         // value, file name, [saved name,] append flag
  bool named;               // save and print -> also take the value's text as its name
  const char *write;        // print ->
  const char *read;         // read <-
};

const IoClass io_table[] = {
    {SymClass::String, "vkStringPrint(%s);\n", PrintArgs::Text, "fputs(vkStringString(%s), stdout);\n",
     "vkStringAssign(%s, vkStringInput(\"%s\"));\n", "vkStringAssign(%s, vkStringEdit(%s));\n",
     "vkStringSetName(%s, \"%s\")", "vkStringAssign(%s, vkStringEdit(%s))",
     "vkStringFileSave(%s, vkStringString(%s), %d, 1)", false, "vkStringWrite(%s, vekt_fp)",
     "vkStringSetType(vkStringSetName(vkStringRead(%s, vekt_fp), \"%s\"), STRING_VAR)"},
    {SymClass::Integer, "printf(\"%s = %%d\\n\", %s);\n", PrintArgs::RefText, "printf(\"ans = %%d\\n\", %s);\n",
     "%s = IntegerInput(\"%s\")", "%s = IntegerEdit(%s, \"%s\")", nullptr, "%s = IntegerEdit(%s, \"%s\")",
     "IntegerFileSave(%s, vkStringString(%s), \"%s\", %d, 1)", true, "IntegerWrite(%s, vekt_fp, \"%s\")",
     "IntegerRead(&%s, vekt_fp, \"%s\")"},
    {SymClass::Real, "RealPrint(%s, \"%s\");\n", PrintArgs::TextRef, "RealPrint(%s, (char *)0);\n",
     "%s = RealInput(\"%s\")", "%s = RealEdit(%s, \"%s\")", nullptr, "%s = RealEdit(%s, \"%s\")",
     "RealFileSave(%s, vkStringString(%s), \"%s\", %d, 1)", true, "RealWrite(%s, vekt_fp, \"%s\")",
     "RealRead(&%s, vekt_fp, \"%s\")"},
    {SymClass::Complex, "CompPrint(%s);\n", PrintArgs::Text, "CompPrint(%s);\n", "CompAssign(%s, CompInput(\"%s\"));\n",
     "CompAssign(%s, CompEdit(%s));\n", "CompSetName(%s, \"%s\")", "CompAssign(%s, CompEdit(%s))",
     "CompFileSave(%s, vkStringString(%s), %d, 1)", false, "CompWrite(%s, vekt_fp)",
     "CompSetType(CompSetName(CompRead(%s, vekt_fp), \"%s\"), COMP_VAR)"},
    {SymClass::Polynomial, "PolyPrint(%s);\n", PrintArgs::Text, "PolyPrint(%s);\n",
     "PolyAssign(%s, PolyInput(\"%s\"));\n", "PolyAssign(%s, PolyEdit(%s));\n", "PolySetName(%s, \"%s\")",
     "PolyAssign(%s, PolyEdit(%s))", "PolyFileSave(%s, vkStringString(%s), %d, 1)", false, "PolyWrite(%s, vekt_fp)",
     "PolySetType(PolySetName(PolyRead(%s, vekt_fp), \"%s\"), POLY_VAR)"},
    {SymClass::Rational, "RatPrint(%s);\n", PrintArgs::Text, "RatPrint(%s);\n", "RatAssign(%s, RatInput(\"%s\"));\n",
     "RatAssign(%s, RatEdit(%s));\n", "RatSetName(%s, \"%s\")", "RatAssign(%s, RatEdit(%s))",
     "RatFileSave(%s, vkStringString(%s), %d, 1)", false, "RatWrite(%s, vekt_fp)",
     "RatSetType(RatSetName(RatRead(%s, vekt_fp), \"%s\"), RAT_VAR)"},
    {SymClass::Matrix, "MatPrint(%s);\n", PrintArgs::Text, "MatPrint(%s);\n", "MatAssign(%s, MatInput(\"%s\"));\n",
     "MatAssign(%s, MatEdit(%s));\n", "MatSetName(%s, \"%s\")", "MatAssign(%s, MatEdit(%s))",
     "MatFileSave(%s, vkStringString(%s), %d, 1, \"\")", false, "MatWrite(%s, vekt_fp, MATRIX_T)",
     "MatSetType(MatSetName(MatRead(%s, vekt_fp, MATRIX_T), \"%s\"), MAT_VAR)"},
    {SymClass::Array, "MatPrintArray(%s);\n", PrintArgs::Text, "MatPrintArray(%s);\n",
     "MatAssign(%s, MatInput(\"%s\"));\n", "MatAssign(%s, MatEdit(%s));\n", "MatSetName(%s, \"%s\")",
     "MatAssign(%s, MatEdit(%s))", "MatFileSave(%s, vkStringString(%s), %d, 1, \"Array\")", false,
     "MatWrite(%s, vekt_fp, ARRAY_T)", "MatSetType(MatSetName(MatRead(%s, vekt_fp, ARRAY_T), \"%s\"), MAT_VAR)"},
    {SymClass::Index, "MatPrintIndex(%s);\n", PrintArgs::Text, "MatPrintIndex(%s);\n",
     "MatAssign(%s, MatInput(\"%s\"));\n", "MatAssign(%s, MatEdit(%s));\n", "MatSetName(%s, \"%s\")",
     "MatAssign(%s, MatEdit(%s))", "MatFileSave(%s, vkStringString(%s), %d, 1, \"Index\")", false,
     "MatWrite(%s, vekt_fp, INDEX_T)", "MatSetType(MatSetName(MatRead(%s, vekt_fp, INDEX_T), \"%s\"), MAT_VAR)"},
    {SymClass::List, "ListPrint(%s);\n", PrintArgs::Text, "ListPrint(%s);\n", nullptr, nullptr, nullptr, nullptr,
     "ListFileSave(%s, vkStringString(%s), %d, 1)", false, "ListWrite(%s, vekt_fp)",
     "ListSetType(ListSetName(ListRead(%s, vekt_fp), \"%s\"), LIST_VAR)"},
};

// The row of a symbol's class; a function or a class without one ends with
// the message.
const IoClass &io_row(Sym *s, const char *message) {
  if (!sym_is_function(s))
    for (const IoClass &row : io_table)
      if (row.cls == s->cls) return row;
  symbol_error(message, s);
}


bool is_identifier(const char *text) {
  if (!isalpha(static_cast<unsigned char>(*text)) && *text != '_') return false;
  for (const char *p = text; *p; ++p)
    if (!isalnum(static_cast<unsigned char>(*p)) && *p != '_') return false;
  return true;
}

// The target of a read or an edit must be a named variable: its name is
// assigned to and written into the generated C as a name.
Sym *read_target(Sym *s) {
  verify_defined(s);
  if (!sym_is_variable(s) || !is_identifier(s->c_text))
    symbol_error("Arguments of 'read' must be variables", s);
  return s;
}

// A file name operand of class String.
Sym *file_name(Sym *s, const char *message) {
  verify_value(s);
  if (s->cls != SymClass::String || sym_is_function(s)) symbol_error(message, s);
  return s;
}

// Writes a form whose every "%s" is the variable: its C name, and inside
// a string literal ("\"%s\"") the name that the program shows.
void write_named(const char *form, const Sym *var) {
  std::string room;
  std::string_view c_name = sym_c_view(var), shown = shown_text(c_name, room);
  std::string text;
  for (const char *p = form; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') text += p > form && p[-1] == '"' ? shown : c_name;
    else text += *p;
    if (*p == '%') ++p;
  }
  out_write(text.data(), text.size());
}

// A C text inside a string literal of the C, as the program shows it.
std::string shown_literal(std::string_view c_text) { return c_escape(shown_text(c_text)); }

// The statements with a data file open in vekt_fp.
void data_file_open(const char *open, Sym *file) {
  gen.fresh.uses_datafile = 1;
  close_assign_line();
  emit_indent(gen.indent_level);
  out_printf("if ((vekt_fp = %s(vkStringString(%s)))) {\n", open, file->c_text);
}

void data_file_close() {
  emit_indent(gen.indent_level + 1);
  out_puts("fclose(vekt_fp);\n");
  emit_indent(gen.indent_level);
  out_puts("}\n\n");
}

// pause: an optional message (String) and an optional time in seconds.
struct PauseForm {
  int n;
  int first;
  int second;
  const char *form;
};

const PauseForm pause_table[] = {
    {0, 0, 0, "pause_sleep((char *)0, 0.0);\n"},
    {1, SymClass::String, 0, "pause_sleep(vkStringString(%s), 0.0);\n"},
    {1, SymClass::Real, 0, "pause_sleep((char *)0, %s);\n"},
    {1, SymClass::Integer, 0, "pause_sleep((char *)0, (double)%s);\n"},
    {2, SymClass::String, SymClass::Real, "pause_sleep(vkStringString(%s), %s);\n"},
    {2, SymClass::String, SymClass::Integer, "pause_sleep(vkStringString(%s), (double)%s);\n"},
};

const PauseForm *pause_form(const std::vector<Sym *> &args) {
  for (const Sym *arg : args)
    if (sym_is_function(arg)) return nullptr;
  int n = static_cast<int>(args.size());
  for (const PauseForm &row : pause_table)
    if (row.n == n && (n < 1 || args[0]->cls == row.first) && (n < 2 || args[1]->cls == row.second)) return &row;
  return nullptr;
}

}  // namespace

void op_print() {
  std::vector<Sym *> values = stack_pop_n(next_int());
  for (Sym *value : values) {
    if (sym_is_function(value)) symbol_error("Function can not be printed", value);
    verify_value(value);
    const IoClass &row = io_row(value, "Not suitable class");
    emit_indent(gen.indent_level);
    if (value->kind != SymKind::DefinedVar) out_printf(row.print_value, value->c_text);
    else if (row.print_args == PrintArgs::RefText)
      out_printf(row.print_var, format_literal(shown_text(value->c_ref)).c_str(), value->c_text);
    else if (row.print_args == PrintArgs::TextRef)
      out_printf(row.print_var, value->c_text, shown_literal(value->c_ref).c_str());
    else out_printf(row.print_var, value->c_text);
    SymTmpUndef(value);
  }
  emit_indent(gen.indent_level);
  out_puts("fflush(stdout);\n");
  assign_tmp_fold();
}

void op_read() {
  for (Sym *var : stack_pop_n(next_int())) {
    read_target(var);
    const IoClass &row = io_row(var, "Not a variable");
    if (!row.read_input) symbol_error("Not a variable", var);
    emit_indent(gen.indent_level);
    if (var->kind == SymKind::UnsetVar) {
      SymSetKind(var, SymKind::DefinedVar);
      write_named(row.read_input, var);
    } else {
      write_named(row.read_edit, var);
    }
    if (row.read_name) {
      emit_indent(gen.indent_level);
      write_named(row.read_name, var);
    }
    out_puts(";\n");
  }
  assign_tmp_fold();
}

void op_edit() {
  for (Sym *var : stack_pop_n(next_int())) {
    verify_set(read_target(var));
    const IoClass &row = io_row(var, "Arguments of 'read' must be variables");
    // An empty statement cannot continue the comma expression of a store.
    if (!row.edit) close_assign_line();
    emit_indent(gen.indent_level);
    if (row.edit) write_named(row.edit, var);
    out_puts(";\n");
  }
  assign_tmp_fold();
}

void op_save() {
  int n = next_int();
  if (n < 2) compile_error("Too few arguments", "save");
  std::vector<Sym *> operands = stack_pop_n(n);
  const char *bad = "Not appropriate arguments for \"save\"";
  Sym *file = file_name(operands[n - 1], bad);
  for (int k = 0; k < n - 1; ++k) {
    Sym *value = verify_value(operands[k]);
    const IoClass &row = io_row(value, bad);
    int append = k > 0;
    emit_indent(gen.indent_level);
    if (row.named)
      out_printf(row.save, value->c_text, file->c_text, shown_literal(value->c_text).c_str(), append);
    else out_printf(row.save, value->c_text, file->c_text, append);
    out_puts(";\n");
  }
  assign_tmp_fold();
}

void op_print_datafile() {
  int n = next_int();
  if (n == 0) compile_error("Too few arguments", "print ->");
  Sym *file = file_name(stack_pop(), "Not appropriate arguments for \"print ->\"");
  std::vector<Sym *> values = stack_pop_n(n);
  data_file_open("datafile_write_open", file);
  for (Sym *value : values) {
    verify_value(value);
    const IoClass &row = io_row(value, "Not suitable class");
    emit_indent(gen.indent_level + 1);
    out_printf(row.write, value->c_text, shown_literal(value->c_text).c_str());
    out_puts(";\n");
  }
  data_file_close();
  assign_tmp_fold();
}

void op_read_datafile() {
  int n = next_int();
  Sym *file = file_name(stack_pop(), "Argument of \"read <-\" must be a string");
  std::vector<Sym *> vars = stack_pop_n(n);
  data_file_open("datafile_read_open", file);
  for (Sym *var : vars) {
    read_target(var);
    const IoClass &row = io_row(var, "Not suitable class");
    SymSetKind(var, SymKind::DefinedVar);
    emit_indent(gen.indent_level + 1);
    write_named(row.read, var);
    out_puts(";\n");
  }
  data_file_close();
  assign_tmp_fold();
}

void op_file_write() {
  Sym *file = stack_pop();
  Sym *value = stack_pop();
  verify_value(value);
  verify_value(file);
  if (file->cls != SymClass::String) symbols_error("Argument of \"print >> \" must be a string", value, file);
  emit_indent(gen.indent_level);
  if (is_matrix_class(value->cls))
    out_printf("MatFileWrite(%s, vkStringString(%s));\n", value->c_text, file->c_text);
  else if (value->cls == SymClass::String)
    out_printf("vkStringFileWrite(%s, vkStringString(%s));\n", value->c_text, file->c_text);
  else symbol_error("Can't be written to a file", value);
  SymTmpUndef(file);
  assign_tmp_fold();
}

void op_file_read() {
  Sym *file = stack_pop();
  Sym *var = stack_pop();
  verify_defined(var);
  verify_value(file);
  if (file->cls != SymClass::String) symbol_error("Argument of \"read <<\" must be a string", file);
  if (!is_matrix_class(var->cls)) symbol_error("Number cann't be read from a file", var);
  read_target(var);
  emit_indent(gen.indent_level);
  out_printf("MatAssign(%s, MatFileRead(vkStringString(%s)));\n", var->c_text, file->c_text);
  emit_indent(gen.indent_level);
  write_named("MatSetName(%s, \"%s\");\n", var);
  SymSetKind(var, SymKind::DefinedVar);
  SymTmpUndef(file);
  assign_tmp_fold();
}

void op_clear() {
  emit_indent(gen.indent_level);
  out_puts("system(\"cls\");\n");
  assign_tmp_fold();
}

void op_pause() {
  int n = next_int();
  if (n > 2) compile_error("Too many arguments", "pause()");
  std::vector<Sym *> args = stack_pop_n(n);
  for (Sym *arg : args) verify_value(arg);
  const PauseForm *form = pause_form(args);
  if (!form) {
    // The offending argument: the first unless it is the message of two.
    Sym *bad = n == 2 && args[0]->cls == SymClass::String && !sym_is_function(args[0]) ? args[1] : args[0];
    symbol_error("Not suitable argument class in pause()", bad);
  }
  emit_indent(gen.indent_level);
  out_printf(form->form, n ? args[0]->c_text : "", n == 2 ? args[1]->c_text : "");
  assign_tmp_fold();
}

void op_exit() {
  int n = next_int();
  if (n > 1) compile_error("Too many arguments", "exit()");
  Sym *status = n == 1 ? stack_pop_value() : nullptr;
  if (status && (status->cls != SymClass::Integer || sym_is_function(status)))
    symbol_error("Not suitable argument class in exit()", status);
#ifdef VEKT_REALTIME
  emit_indent(gen.indent_level);
  out_puts("rtStop();\n");
#endif
  out_puts("#ifndef MSDOS\n#ifndef X68K\n#ifndef BSD_ON_WINDOWS\n#ifndef DOS4GW\n");
  emit_indent(gen.indent_level);
  out_puts("graph_vgplot_quit(0);\n");
  out_puts("#endif\n#endif\n#endif\n#endif\n");
  emit_indent(gen.indent_level);
  if (status) out_printf("exit(%s);\n", status->c_text);
  else out_puts("exit(0);\n");
  assign_tmp_fold();
}
