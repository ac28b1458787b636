// Assignments, expression statements and the splitting of a list into
// variables.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "base/template.h"
#include "base/text.h"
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
#include "objects/objects.h"
#include "statements/statements.h"

namespace {

// ---- op_assign ----

// How the variable's value object changes.
enum class Update {
  Copy,          // a duplicate of the value's object
  Number,        // the value's number
  NumberAsReal,  // the value's integer as a double
  Make,          // a new object of type 1 made from the value
};

struct AssignRow {
  int var_cls;  // Matrix stands for Matrix, Array and Index
  int value_cls;
  Template form;
  Template var_form;  // when the value's object is a named variable's; may have no text
  Update update;
  void *(*make)(const Sym *value);
};

double number_of(const Sym *s) { return s->cls == SymClass::Integer ? s->value.i : s->value.d; }

// A missing complex object reads as 0.
Complex *complex_of(const Sym *s) {
  static Complex zero{};
  return s->value.p ? sym_comp(s) : &zero;
}

void *complex_of_number(const Sym *e) { return CompDef("", number_of(e), 0.0); }
void *complex_copy(const Sym *e) { return CompDup(complex_of(e)); }
void *poly_of_number(const Sym *e) { return PolyConst(number_of(e)); }
void *poly_of_complex(const Sym *e) { return C_PolyConst(complex_of(e)); }
void *rat_of_number(const Sym *e) { return RatConst(number_of(e)); }
void *rat_of_complex(const Sym *e) { return C_RatConst(complex_of(e)); }
void *rat_of_poly(const Sym *e) { return e->value.p ? RatNumeDef(sym_poly(e)) : RatDef("", -1, -1); }

// In a form of two "%s" the first is the variable and the second the value;
// in the others the first and the last are the variable (the last, in a
// string literal, as the name the program shows), those between the value.
constexpr AssignRow assign_table[] = {
    {SymClass::String, SymClass::String, "vkStringSetName(vkStringAssign(%s, %s), \"%s\")",
     "vkStringSetName(vkStringAssign(%s, (vkStringIsVar(%s) ? %s : vkStringDup(%s))), \"%s\")", Update::Copy,
     nullptr},
    {SymClass::Integer, SymClass::Integer, "(%s = %s)", nullptr, Update::Number, nullptr},
    {SymClass::Real, SymClass::Integer, "(%s = (double)%s)", nullptr, Update::NumberAsReal, nullptr},
    {SymClass::Real, SymClass::Real, "(%s = %s)", nullptr, Update::Number, nullptr},
    {SymClass::Complex, SymClass::Integer, "CompSetName(CompAssign(%s, CompDef(\"\", (double)%s, 0.0)), \"%s\")",
     nullptr, Update::Make, complex_of_number},
    {SymClass::Complex, SymClass::Real, "CompSetName(CompAssign(%s, CompDef(\"\", %s, 0.0)), \"%s\")", nullptr,
     Update::Make, complex_of_number},
    {SymClass::Complex, SymClass::Complex, "CompSetName(CompAssign(%s, CompDup(%s)), \"%s\")", nullptr, Update::Make,
     complex_copy},
    {SymClass::Polynomial, SymClass::Integer, "PolySetName(PolyAssign(%s, PolyConst((double)%s)), \"%s\")", nullptr,
     Update::Make, poly_of_number},
    {SymClass::Polynomial, SymClass::Real, "PolySetName(PolyAssign(%s, PolyConst(%s)), \"%s\")", nullptr,
     Update::Make, poly_of_number},
    {SymClass::Polynomial, SymClass::Complex, "PolySetName(PolyAssign(%s, C_PolyConst(%s)), \"%s\")", nullptr,
     Update::Make, poly_of_complex},
    {SymClass::Polynomial, SymClass::Polynomial, "PolySetName(PolyAssign(%s, %s), \"%s\")",
     "PolySetName(PolyAssign(%s, (PolyIsVar(%s) ? %s : PolyDup(%s))), \"%s\")", Update::Copy, nullptr},
    {SymClass::Rational, SymClass::Integer, "RatSetName(RatAssign(%s, RatConst((double)%s)), \"%s\")", nullptr,
     Update::Make, rat_of_number},
    {SymClass::Rational, SymClass::Real, "RatSetName(RatAssign(%s, RatConst(%s)), \"%s\")", nullptr, Update::Make,
     rat_of_number},
    {SymClass::Rational, SymClass::Complex, "RatSetName(RatAssign(%s, C_RatConst(%s)), \"%s\")", nullptr,
     Update::Make, rat_of_complex},
    {SymClass::Rational, SymClass::Polynomial, "RatSetName(RatAssign(%s, RatNumeDef(%s)), \"%s\")", nullptr,
     Update::Make, rat_of_poly},
    {SymClass::Rational, SymClass::Rational, "RatSetName(RatAssign(%s, %s), \"%s\")",
     "RatSetName(RatAssign(%s, (RatIsVar(%s) ? %s : RatDup(%s))), \"%s\")", Update::Copy, nullptr},
    {SymClass::Matrix, SymClass::Matrix, "MatSetName(MatAssign(%s, %s), \"%s\")",
     "MatSetName(MatAssign(%s, (MatIsVar(%s) ? %s : MatDup(%s))), \"%s\")", Update::Copy, nullptr},
    {SymClass::List, SymClass::List, "ListSetName(ListAssign(%s, %s), \"%s\")",
     "ListSetName(ListAssign(%s, (ListIsVar(%s) ? %s : ListDup(%s))), \"%s\")", Update::Copy, nullptr},
};

// The row of each pair of value classes, found once: its index in
// assign_table, or -1.
constexpr auto assign_index = [] {
  std::array<std::array<int, SymClass::List + 1>, SymClass::List + 1> index{};
  for (auto &by_value : index) by_value.fill(-1);
  for (size_t k = 0; k < std::size(assign_table); ++k)
    for (int var = SymClass::String; var <= SymClass::List; ++var)
      for (int value = SymClass::String; value <= SymClass::List; ++value)
        if (index[var][value] < 0 && assign_table[k].var_cls == class_group(var) &&
            assign_table[k].value_cls == class_group(value))
          index[var][value] = static_cast<int>(k);
  return index;
}();

const AssignRow *assign_row(int var_cls, int value_cls) {
  if (!is_value_class(var_cls) || !is_value_class(value_cls)) return nullptr;
  int k = assign_index[var_cls][value_cls];
  return k < 0 ? nullptr : &assign_table[k];
}

// The form filled with the two texts, built in the room the result
// symbol takes as its text, and checked as text_set checks a text.
struct FilledForm {
  char *text;
  size_t length;
};

// The most texts a form of assign_table takes.
constexpr int MAX_FORM_TEXTS = 5;
static_assert(std::all_of(std::begin(assign_table), std::end(assign_table), [](const AssignRow &row) {
  return row.form.texts >= 2 && row.form.texts <= MAX_FORM_TEXTS && row.var_form.texts <= MAX_FORM_TEXTS;
}));

FilledForm fill_assign_form(const Template &form, std::string_view var, std::string_view shown,
                            std::string_view value) {
  int n = form.texts, vars = n > 2 ? 2 : 1;
  std::string_view texts[MAX_FORM_TEXTS] = {var, value, value, value, value};
  if (vars == 2) texts[n - 1] = shown;
  size_t length = form.fixed + var.size() + (vars == 2 ? shown.size() : 0) + (n - vars) * value.size();
  text_check_length(length);
  char *text = SymTextRoom(length);
  *write_filled(text, form, texts, n) = '\0';
  return {text, length};
}

// Gives the variable its new value object and makes the result symbol of
// the filled form.  Every new object is made before the old one is given
// back.
Sym *update_and_result(const AssignRow &row, Sym *v, Sym *e, FilledForm form) {
  int cls = v->cls;
  switch (row.update) {
    case Update::Number:
      if (cls == SymClass::Integer) {
        v->value.i = e->value.i;
        return SymDefInRoom(form.text, form.length, cls, &e->value.i);
      }
      v->value.d = e->value.d;
      return SymDefInRoom(form.text, form.length, cls, &e->value.d);
    case Update::NumberAsReal:
      v->value.d = e->value.i;
      return SymDefInRoom(form.text, form.length, cls, &v->value.d);
    case Update::Make: {
      void *object = row.make(e);
      set_value_type(cls, object, OBJ_VAR);
      SymValueUndef(v);
      v->value.p = object;
      return SymDefInRoom(form.text, form.length, cls, dup_value(cls, object));
    }
    case Update::Copy:
      break;
  }
  void *result = dup_value(cls, e->value.p);
  if (v != e) {
    void *copy = dup_value(cls, e->value.p);
    int old_type = value_type(cls, v->value.p);
    SymValueUndef(v);
    if (old_type == OBJ_VAR) set_value_type(cls, copy, OBJ_VAR);
    v->value.p = copy;
  }
  return SymDefInRoom(form.text, form.length, cls, result);
}

// ---- splitting a list ----

enum class ElementValue { Copy, Number, NewComplex, NewList };

struct ListElementRow {
  int cls;
  const char *form;  // list, position, class tag
  ElementValue value;
};

const ListElementRow list_element_table[] = {
    {SymClass::String, "(vkString)ListGetElementP(%s, %d, %s)", ElementValue::Copy},
    {SymClass::Integer, "*(int *)ListGetElementP(%s, %d, %s)", ElementValue::Number},
    {SymClass::Real, "*(double *)ListGetElementP(%s, %d, %s)", ElementValue::Number},
    {SymClass::Complex, "(Complex)ListGetElementP(%s, %d, %s)", ElementValue::NewComplex},
    {SymClass::Polynomial, "(Polynomial)ListGetElementP(%s, %d, %s)", ElementValue::Copy},
    {SymClass::Rational, "(Rational)ListGetElementP(%s, %d, %s)", ElementValue::Copy},
    {SymClass::Matrix, "(Matrix)ListGetElementP(%s, %d, %s)", ElementValue::Copy},
    {SymClass::Array, "(Matrix)ListGetElementP(%s, %d, %s)", ElementValue::Copy},
    {SymClass::Index, "(Matrix)ListGetElementP(%s, %d, %s)", ElementValue::Copy},
    {SymClass::List, "(List)ListGetElementP(%s, %d, %s)", ElementValue::NewList},
};

const ListElementRow *list_element_row(int cls) {
  for (const ListElementRow &row : list_element_table)
    if (row.cls == cls) return &row;
  return nullptr;
}

// The temporary that stands for element k of the split's copy of the
// list (source), of the name's class.
Sym *list_element(const Sym *name, const char *source, int k) {
  const ListElementRow *row = list_element_row(name->cls);
  if (!row) symbol_error("Assignment to nonvariable in a list", const_cast<Sym *>(name));
  std::string text = strfmt(row->form, source, k, class_tag_names[name->cls]);
  switch (row->value) {
    case ElementValue::Number: return SymDef(text.c_str(), name->cls, nullptr);
    case ElementValue::NewComplex: return SymObjDef(text.c_str(), name->cls, new_complex_value());
    case ElementValue::NewList: return SymObjDef(text.c_str(), name->cls, new_list_value());
    case ElementValue::Copy: break;
  }
  return SymObjDef(text.c_str(), name->cls, dup_value(name->cls, name->value.p));
}

// Whether a split must be one comma expression: in a control statement's
// head, where C takes no statement and a loop evaluates it on every test;
// in the right operand of && or ||, which C evaluates only sometimes; and
// after an earlier split of the statement, whose value in vekt_list its
// statements would overwrite before that value is used, or which runs in
// the expression itself.  Anywhere else its statements stand before the
// statement that uses its value, vekt_list, as a variable.  A split of
// vekt_list itself (a split of a split's value) follows that split.
bool split_in_expression(const Sym *list) {
  if (gen.in_control_head || !gen.operand_stores.empty()) return true;
  return gen.split_written && strcmp(list->c_text, "vekt_list") != 0;
}

// The call that reports a list shorter than the names, without its ';'.
std::string too_many_variables(const std::vector<Sym *> &names) {
  std::string call = "fprintf(stderr, \"Too many variables in a list {";
  for (size_t k = 0; k < names.size(); ++k) (call += k ? ", " : "") += format_literal(shown_text(names[k]->c_text));
  return call + "}\\n\")";
}

// The names of a split in the form the source wrote them, for messages:
// "({a, b} = L)".
std::string split_display(const std::vector<Sym *> &names, const Sym *list) {
  std::string shown = "({";
  for (size_t k = 0; k < names.size(); ++k) (shown += k ? ", " : "") += sym_disp_view(names[k]);
  return ((shown += "} = ") += sym_disp_view(list)) += ")";
}

}  // namespace

void op_assign() {
  Sym *v = stack_pop();
  Sym *e = stack_pop();
  if (v->kind == SymKind::NewName) symbol_error("Undefined variable", v);
  if (!sym_is_variable(v)) symbol_error("Assignment to non-variable", v);
  verify_defined(v);
  verify_defined(e);
  verify_set(e);
  const AssignRow *row = assign_row(v->cls, e->cls);
  if (!row) {
    bool number = e->cls == SymClass::Integer || e->cls == SymClass::Real || e->cls == SymClass::Complex;
    symbols_error(number ? "Confliction of class in assignment" : "Confliction between left and right", v, e);
  }
  bool from_variable = row->var_form && value_type(e->cls, e->value.p) == OBJ_VAR;
  std::string room;
  std::string_view var = sym_c_view(v);
  FilledForm form = fill_assign_form(from_variable ? row->var_form : row->form, var, shown_text(var, room),
                                     sym_c_view(e));
  Sym *result = update_and_result(*row, v, e, form);
  SymSetKind(v, SymKind::DefinedVar);
  if (is_number_class(result->cls)) SymSetKind(result, SymKind::DefinedVar);
  SymSetCRefOf(result, v);
  stack_push(result);
  SymTmpUndef(e);
}

// Writes the statement's text up to its first unquoted ';'; a text that
// goes on after it gets a ";\n" of its own there, as it always has.
void op_expr_stmt() {
  Sym *s = stack_pop_value();
  std::string_view text = sym_c_view(s);
  std::string_view head = text.substr(0, unquoted_semicolon(text));
  bool cut_short = head.size() + 1 < text.size();
  text_check_length(head.size() + (cut_short ? 2 : 0));
  if (cut_short || head != "vekt_list") {
    emit_indent(gen.indent_level);
    out_write(head.data(), head.size());
    if (cut_short) out_write(";\n", 2);
    out_write(";\n\n", 3);
  }
  assign_tmp_fold();
}

// A split writes statements: the copy into vekt_list, the length check
// and one statement per name; its value is vekt_list.  Where it must be an
// expression (split_in_expression), it is one comma expression of the same
// steps, whose value is its own copy of the list, held in an assignment
// temporary so that another split in the expression does not overwrite it.
void op_assign_list_split() {
  int n = next_int();
  Sym *list = stack_pop_value();
  if (list->cls != SymClass::List) symbol_error("Not a list", list);
  std::vector<Sym *> names = stack_pop_n(n);
  bool statement = !split_in_expression(list);
  std::string copy = statement ? "vekt_list" : assign_tmp_next(SymClass::List);
  std::string text;

  if (statement) {
    if (strcmp(list->c_text, "vekt_list") != 0) {
      emit_indent(gen.indent_level);
      out_printf("ListSetName(ListAssign(vekt_list, %s), \"%s\");\n", list->c_text, "LIST_TEMP");
    }
    emit_indent(gen.indent_level);
    out_printf("if (%d > ListLength(vekt_list)) {\n", n);
    emit_indent(gen.indent_level + 1);
    out_puts((too_many_variables(names) + ";\n").c_str());
    emit_indent(gen.indent_level + 1);
    out_puts("exit(-1);\n");
    emit_indent(gen.indent_level);
    out_puts("}\n\n");
  } else {
    text = strfmt("(%s = ListSetName(ListDup(%s), \"LIST_TEMP\"), ", copy.c_str(), list->c_text);
    text += strfmt("(%d > ListLength(%s) ? (", n, copy.c_str()) + too_many_variables(names) + ", exit(-1), 0) : 0)";
  }

  if (list->value.p) ListSetType(sym_list(list), OBJ_PART);
  for (int k = 0; k < n; ++k) {
    Sym *name = names[k];
    if (name->kind == SymKind::NewName) symbol_error("Undefined variable", name);
    if (strchr(name->disp_text, '(')) symbol_error("Assignment to nonvariable in a list", name);
    verify_defined(name);
    // Only a variable's value object may be copied; anything else is refused
    // here as the assignment would refuse it.
    if (!sym_is_variable(name)) symbol_error("Assignment to non-variable", name);
    stack_push(list_element(name, copy.c_str(), k + 1));
    stack_push(name);
    op_assign();
    if (statement) {
      op_expr_stmt();
      continue;
    }
    Sym *assigned = stack_pop();
    (text += ", ") += sym_c_view(assigned);
    SymTmpUndef(assigned);
  }

  // Messages show the split as the source wrote it, in either form; so a
  // split's value given as a name of another split is refused as any
  // other expression is.
  std::string shown = split_display(names, list);
  SymTmpUndef(list);
  if (!gen.in_control_head) gen.split_written = 1;
  if (statement) {
    Sym *split = SymObjDef("vekt_list", SymClass::List, new_list_value());
    SymSetKind(split, SymKind::DefinedVar);
    stack_push(SymSetDispN(split, shown.data(), shown.size()));
    return;
  }
  ((text += ", ") += copy) += ")";
  text_check_length(text.size());
  Sym *split = SymObjDef(text.c_str(), SymClass::List, new_list_value());
  stack_push(SymSetDispN(split, shown.data(), shown.size()));
}

std::string format_literal(const std::string &text) {
  std::string out;
  for (char c : c_escape(text)) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

size_t unquoted_semicolon(std::string_view text) {
  // Most texts hold no ';' at all.
  if (text.find(';') == std::string_view::npos) return text.size();
  bool quoted = false;
  size_t i = 0;
  for (; i < text.size(); ++i) {
    if (quoted && text[i] == '\\' && i + 1 < text.size()) ++i;
    else if (text[i] == '"') quoted = !quoted;
    else if (text[i] == ';' && !quoted) break;
  }
  return i;
}
