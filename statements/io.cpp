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
#include "core/template_call.h"
#include "core/text.h"
#include "statements/statements.h"

namespace {

// The routines of one class.  In the read, edit and read <- forms every
// "%s" is the variable's name.  Every form is filled through a
// TemplateCall, by letters: v the value (or the variable), f the file
// name, and texts of no operand: n the value's text as a C string, k the
// append flag of save, p the value's name in a printf format and q its
// name as a C string.
struct IoClass {
  int cls;
  Template print_var;       // a DefinedVar
  const char *print_args;   // the letters of print_var
  Template print_value;     // any other value, by v
  Template read_input;      // a variable not yet set; null: not readable
  Template read_edit;       // a variable already set
  Template read_name;       // second line of read; null: none
  Template edit;            // null: nothing
  Template save;            // value, file name, [saved name,] append flag
  bool named;               // save and print -> also take the value's text as its name
  Template write;           // print ->: the value, then its text as its name
  Template read;            // read <-
};

constexpr IoClass io_table[] = {
    {SymClass::String, "vkStringPrint(%s);\n", "v", "fputs(vkStringString(%s), stdout);\n",
     "vkStringAssign(%s, vkStringInput(\"%s\"));\n", "vkStringAssign(%s, vkStringEdit(%s));\n",
     "vkStringSetName(%s, \"%s\")", "vkStringAssign(%s, vkStringEdit(%s))",
     "vkStringFileSave(%s, vkStringString(%s), %d, 1)", false, "vkStringWrite(%s, vekt_fp)",
     "vkStringSetType(vkStringSetName(vkStringRead(%s, vekt_fp), \"%s\"), STRING_VAR)"},
    {SymClass::Integer, "printf(\"%s = %%d\\n\", %s);\n", "pv", "printf(\"ans = %%d\\n\", %s);\n",
     "%s = IntegerInput(\"%s\")", "%s = IntegerEdit(%s, \"%s\")", nullptr, "%s = IntegerEdit(%s, \"%s\")",
     "IntegerFileSave(%s, vkStringString(%s), \"%s\", %d, 1)", true, "IntegerWrite(%s, vekt_fp, \"%s\")",
     "IntegerRead(&%s, vekt_fp, \"%s\")"},
    {SymClass::Real, "RealPrint(%s, \"%s\");\n", "vq", "RealPrint(%s, (char *)0);\n",
     "%s = RealInput(\"%s\")", "%s = RealEdit(%s, \"%s\")", nullptr, "%s = RealEdit(%s, \"%s\")",
     "RealFileSave(%s, vkStringString(%s), \"%s\", %d, 1)", true, "RealWrite(%s, vekt_fp, \"%s\")",
     "RealRead(&%s, vekt_fp, \"%s\")"},
    {SymClass::Complex, "CompPrint(%s);\n", "v", "CompPrint(%s);\n", "CompAssign(%s, CompInput(\"%s\"));\n",
     "CompAssign(%s, CompEdit(%s));\n", "CompSetName(%s, \"%s\")", "CompAssign(%s, CompEdit(%s))",
     "CompFileSave(%s, vkStringString(%s), %d, 1)", false, "CompWrite(%s, vekt_fp)",
     "CompSetType(CompSetName(CompRead(%s, vekt_fp), \"%s\"), COMP_VAR)"},
    {SymClass::Polynomial, "PolyPrint(%s);\n", "v", "PolyPrint(%s);\n",
     "PolyAssign(%s, PolyInput(\"%s\"));\n", "PolyAssign(%s, PolyEdit(%s));\n", "PolySetName(%s, \"%s\")",
     "PolyAssign(%s, PolyEdit(%s))", "PolyFileSave(%s, vkStringString(%s), %d, 1)", false, "PolyWrite(%s, vekt_fp)",
     "PolySetType(PolySetName(PolyRead(%s, vekt_fp), \"%s\"), POLY_VAR)"},
    {SymClass::Rational, "RatPrint(%s);\n", "v", "RatPrint(%s);\n", "RatAssign(%s, RatInput(\"%s\"));\n",
     "RatAssign(%s, RatEdit(%s));\n", "RatSetName(%s, \"%s\")", "RatAssign(%s, RatEdit(%s))",
     "RatFileSave(%s, vkStringString(%s), %d, 1)", false, "RatWrite(%s, vekt_fp)",
     "RatSetType(RatSetName(RatRead(%s, vekt_fp), \"%s\"), RAT_VAR)"},
    {SymClass::Matrix, "MatPrint(%s);\n", "v", "MatPrint(%s);\n", "MatAssign(%s, MatInput(\"%s\"));\n",
     "MatAssign(%s, MatEdit(%s));\n", "MatSetName(%s, \"%s\")", "MatAssign(%s, MatEdit(%s))",
     "MatFileSave(%s, vkStringString(%s), %d, 1, \"\")", false, "MatWrite(%s, vekt_fp, MATRIX_T)",
     "MatSetType(MatSetName(MatRead(%s, vekt_fp, MATRIX_T), \"%s\"), MAT_VAR)"},
    {SymClass::Array, "MatPrintArray(%s);\n", "v", "MatPrintArray(%s);\n",
     "MatAssign(%s, MatInput(\"%s\"));\n", "MatAssign(%s, MatEdit(%s));\n", "MatSetName(%s, \"%s\")",
     "MatAssign(%s, MatEdit(%s))", "MatFileSave(%s, vkStringString(%s), %d, 1, \"Array\")", false,
     "MatWrite(%s, vekt_fp, ARRAY_T)", "MatSetType(MatSetName(MatRead(%s, vekt_fp, ARRAY_T), \"%s\"), MAT_VAR)"},
    {SymClass::Index, "MatPrintIndex(%s);\n", "v", "MatPrintIndex(%s);\n",
     "MatAssign(%s, MatInput(\"%s\"));\n", "MatAssign(%s, MatEdit(%s));\n", "MatSetName(%s, \"%s\")",
     "MatAssign(%s, MatEdit(%s))", "MatFileSave(%s, vkStringString(%s), %d, 1, \"Index\")", false,
     "MatWrite(%s, vekt_fp, INDEX_T)", "MatSetType(MatSetName(MatRead(%s, vekt_fp, INDEX_T), \"%s\"), MAT_VAR)"},
    {SymClass::List, "ListPrint(%s);\n", "v", "ListPrint(%s);\n", nullptr, nullptr, nullptr, nullptr,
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

// A line of a statement, kept from one to the next so that its room is
// reused.
std::string line_text;

// Writes a line at indent tabs: the form filled through the frame by its
// letters, then end.
void write_line(int indent, TemplateCall &call, const Template &form, const char *args, const char *end = "") {
  line_text.clear();
  fill_template_call(line_text, call, form, args);
  line_text += end;
  emit_indent(indent);
  out_write(line_text.data(), line_text.size());
}

// write_line of a line of a frame of its own: the form names the operands.
void write_form(int indent, TemplateCall &call, const Template &form, const char *args, const char *end = "") {
  call.name_letters(form, args);
  write_line(indent, call, form, args, end);
}

// Writes at indent tabs a form whose every "%s" is the variable: its C
// name, and inside a string literal ("\"%s\"") the name that the
// program shows (the letter s).
void write_named(int indent, const Template &form, Sym *var, const char *end = "") {
  char args[MAX_HOLES + 1] = {};
  for (int hole = 0, n = 0; hole < form.holes; ++hole)
    if (!(form.percents >> hole & 1)) args[n++] = form.at[hole] > 0 && form.text[form.at[hole] - 1] == '"' ? 's' : 'v';
  std::string room;
  TemplateCall call;
  call.add(var, 'v');
  call.letters.set('s', shown_text(sym_c_view(var), room));
  write_form(indent, call, form, args, end);
}

// A C text inside a string literal of the C, as the program shows it.
std::string shown_literal(std::string_view c_text) { return c_escape(shown_text(c_text)); }

// The statements with a data file open in vekt_fp.
void data_file_open(const char *open, Sym *file) {
  gen.fresh.uses_datafile = 1;
  close_assign_line();
  TemplateCall call;
  call.add(file, 'f');
  call.letters.set('o', open);
  write_form(gen.indent_level, call, "if ((vekt_fp = %s(vkStringString(%s)))) {\n", "of");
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
  Template form;  // the message a, the time b
};

constexpr PauseForm pause_table[] = {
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
    TemplateCall call;
    call.add(value, 'v');
    if (value->kind != SymKind::DefinedVar) {
      write_form(gen.indent_level, call, row.print_value, "v");
    } else {
      std::string format_name = format_literal(shown_text(value->c_ref)), name = shown_literal(value->c_ref);
      call.letters.set('p', format_name);
      call.letters.set('q', name);
      write_form(gen.indent_level, call, row.print_var, row.print_args);
    }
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
    const char *end = row.read_name ? "" : ";\n";
    if (var->kind == SymKind::UnsetVar) {
      SymSetKind(var, SymKind::DefinedVar);
      write_named(gen.indent_level, row.read_input, var, end);
    } else {
      write_named(gen.indent_level, row.read_edit, var, end);
    }
    if (row.read_name) write_named(gen.indent_level, row.read_name, var, ";\n");
  }
  assign_tmp_fold();
}

void op_edit() {
  for (Sym *var : stack_pop_n(next_int())) {
    verify_set(read_target(var));
    const IoClass &row = io_row(var, "Arguments of 'read' must be variables");
    if (row.edit) {
      write_named(gen.indent_level, row.edit, var, ";\n");
    } else {
      // An empty statement cannot continue the comma expression of a store.
      close_assign_line();
      emit_indent(gen.indent_level);
      out_puts(";\n");
    }
  }
  assign_tmp_fold();
}

void op_save() {
  int n = next_int();
  if (n < 2) compile_error("Too few arguments", "save");
  std::vector<Sym *> operands = stack_pop_n(n);
  const char *bad = "Not appropriate arguments for \"save\"";
  Sym *file = file_name(operands[n - 1], bad);
  for (int k = 0; k < n - 1; ++k) io_row(verify_value(operands[k]), bad);
  // One frame for the statement: each value's line names the value once
  // and the file name once, so that a file name whose text runs code is
  // computed once, in the first line, with the values before it.
  TemplateCall call;
  for (int k = 0; k < n - 1; ++k) call.name(call.add(operands[k]));
  call.name(call.add(file, 'f'), n - 1);
  for (int k = 0; k < n - 1; ++k) {
    Sym *value = operands[k];
    const IoClass &row = io_row(value, bad);
    call.letter('v', k);
    std::string name = shown_literal(value->c_text);
    call.letters.set('n', name);
    call.letters.set('k', k > 0 ? "1" : "0");
    write_line(gen.indent_level, call, row.save, row.named ? "vfnk" : "vfk", ";\n");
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
    TemplateCall call;
    call.add(value, 'v');
    std::string name = shown_literal(value->c_text);
    call.letters.set('n', name);
    write_form(gen.indent_level + 1, call, row.write, "vn", ";\n");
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
    write_named(gen.indent_level + 1, row.read, var, ";\n");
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
  Template form = is_matrix_class(value->cls)         ? "MatFileWrite(%s, vkStringString(%s));\n"
                  : value->cls == SymClass::String ? "vkStringFileWrite(%s, vkStringString(%s));\n"
                                                   : nullptr;
  if (!form) symbol_error("Can't be written to a file", value);
  TemplateCall call;
  call.add(value, 'v');
  call.add(file, 'f');
  write_form(gen.indent_level, call, form, "vf");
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
  TemplateCall call;
  call.add(var, 'v');
  call.add(file, 'f');
  write_form(gen.indent_level, call, "MatAssign(%s, MatFileRead(vkStringString(%s)));\n", "vf");
  write_named(gen.indent_level, "MatSetName(%s, \"%s\");\n", var);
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
  TemplateCall call;
  for (int k = 0; k < n; ++k) call.add(args[k], static_cast<char>('a' + k));
  write_form(gen.indent_level, call, form->form, "ab");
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
  TemplateCall call;
  call.add(status, 'v');
  write_form(gen.indent_level, call, status ? "exit(%s);\n" : "exit(0);\n", "v");
  assign_tmp_fold();
}
