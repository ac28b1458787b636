// Assignments, expression statements, the splitting of a list into
// variables, and the named temporaries that indexed assignments bind their
// right-hand sides to.
#include <cstring>
#include <string>
#include <vector>

#include "core/diag.h"
#include "core/machine.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/text.h"
#include "objects/objects.h"
#include "statements/statements.h"

namespace {

// ---- value objects by class ----

// What an assignment needs of a value object: a duplicate and its type word.
struct ObjectOps {
  int cls;
  void *(*dup)(void *object);
  int (*type)(const void *object);
  void (*set_type)(void *object, int type);
};

template <class T, T *(*Dup)(T *)>
void *dup_object(void *object) {
  return object ? Dup(static_cast<T *>(object)) : nullptr;
}

template <class T>
int object_type(const void *object) {
  return object ? static_cast<const T *>(object)->type : static_cast<int>(OBJ_TEMP);
}

template <class T>
void set_object_type(void *object, int type) {
  if (object) static_cast<T *>(object)->type = static_cast<decltype(T::type)>(type);
}

template <class T, T *(*Dup)(T *)>
constexpr ObjectOps ops_row(int cls) {
  return {cls, dup_object<T, Dup>, object_type<T>, set_object_type<T>};
}

const ObjectOps object_ops_table[] = {
    ops_row<vkString, vkStringDup>(SymClass::String),   ops_row<Complex, CompDup>(SymClass::Complex),
    ops_row<Polynomial, PolyDup>(SymClass::Polynomial), ops_row<Rational, RatDup>(SymClass::Rational),
    ops_row<Matrix, MatDup>(SymClass::Matrix),          ops_row<List, ListDup>(SymClass::List),
};

// Array and Index values are matrices.
int class_group(int cls) { return cls == SymClass::Array || cls == SymClass::Index ? SymClass::Matrix : cls; }

// The operations of a class that has value objects, or null.
const ObjectOps *object_ops(int cls) {
  for (const ObjectOps &row : object_ops_table)
    if (row.cls == class_group(cls)) return &row;
  return nullptr;
}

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
  const char *form;
  const char *var_form;  // when the value's object is a named variable's; null: none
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
// in the others the first and the last are the variable, those between the
// value.
const AssignRow assign_table[] = {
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

const AssignRow *assign_row(int var_cls, int value_cls) {
  for (const AssignRow &row : assign_table)
    if (row.var_cls == class_group(var_cls) && row.value_cls == class_group(value_cls)) return &row;
  return nullptr;
}

std::string fill_assign_form(const char *form, const char *var, const char *value) {
  int total = 0;
  for (const char *p = strstr(form, "%s"); p; p = strstr(p + 2, "%s")) ++total;
  std::string out;
  int k = 0;
  for (const char *p = form; *p;) {
    if (p[0] == '%' && p[1] == 's') {
      out += k == 0 || (total > 2 && k == total - 1) ? var : value;
      ++k;
      p += 2;
    } else {
      out += *p++;
    }
  }
  return out;
}

// Gives the variable its new value object and makes the result symbol from
// expr_buf.  Every new object is made before the old one is given back.
Sym *update_and_result(const AssignRow &row, Sym *v, Sym *e) {
  const ObjectOps *ops = object_ops(v->cls);
  switch (row.update) {
    case Update::Number:
      if (v->cls == SymClass::Integer) v->value.i = e->value.i;
      else v->value.d = e->value.d;
      return SymDef(expr_buf.c_str(), v->cls, &e->value);
    case Update::NumberAsReal:
      v->value.d = e->value.i;
      return SymDef(expr_buf.c_str(), v->cls, &v->value.d);
    case Update::Make: {
      void *object = row.make(e);
      ops->set_type(object, OBJ_VAR);
      SymValueUndef(v);
      v->value.p = object;
      return SymDef(expr_buf.c_str(), v->cls, ops->dup(object));
    }
    case Update::Copy:
      break;
  }
  void *result = ops->dup(e->value.p);
  if (v != e) {
    void *copy = ops->dup(e->value.p);
    int old_type = ops->type(v->value.p);
    SymValueUndef(v);
    if (old_type == OBJ_VAR) ops->set_type(copy, OBJ_VAR);
    v->value.p = copy;
  }
  return SymDef(expr_buf.c_str(), v->cls, result);
}

// ---- splitting a list ----

enum class ElementValue { Copy, Number, NewComplex, NewList };

struct ListElementRow {
  int cls;
  const char *form;  // list, position, class tag
  const char *tag;
  ElementValue value;
};

const ListElementRow list_element_table[] = {
    {SymClass::String, "(vkString)ListGetElementP(%s, %d, %s)", "VKS_STRING", ElementValue::Copy},
    {SymClass::Integer, "*(int *)ListGetElementP(%s, %d, %s)", "VKS_INTEGER", ElementValue::Number},
    {SymClass::Real, "*(double *)ListGetElementP(%s, %d, %s)", "VKS_REAL", ElementValue::Number},
    {SymClass::Complex, "(Complex)ListGetElementP(%s, %d, %s)", "VKS_COMPLEX", ElementValue::NewComplex},
    {SymClass::Polynomial, "(Polynomial)ListGetElementP(%s, %d, %s)", "VKS_POLYNOMIAL", ElementValue::Copy},
    {SymClass::Rational, "(Rational)ListGetElementP(%s, %d, %s)", "VKS_RATIONAL", ElementValue::Copy},
    {SymClass::Matrix, "(Matrix)ListGetElementP(%s, %d, %s)", "VKS_MATRIX", ElementValue::Copy},
    {SymClass::Array, "(Matrix)ListGetElementP(%s, %d, %s)", "VKS_ARRAY", ElementValue::Copy},
    {SymClass::Index, "(Matrix)ListGetElementP(%s, %d, %s)", "VKS_INDEX", ElementValue::Copy},
    {SymClass::List, "(List)ListGetElementP(%s, %d, %s)", "VKS_LIST", ElementValue::NewList},
};

const ListElementRow *list_element_row(int cls) {
  for (const ListElementRow &row : list_element_table)
    if (row.cls == cls) return &row;
  return nullptr;
}

// The temporary that stands for element k of vekt_list, of the name's class.
Sym *list_element(const Sym *name, int k) {
  const ListElementRow *row = list_element_row(name->cls);
  if (!row) symbol_error("Assignment to nonvariable in a list", const_cast<Sym *>(name));
  std::string text = strfmt(row->form, "vekt_list", k, row->tag);
  const double zero = 0.0;  // read as an int or a double
  switch (row->value) {
    case ElementValue::Number: return SymDef(text.c_str(), name->cls, &zero);
    case ElementValue::NewComplex: return SymDef(text.c_str(), name->cls, CompDef("", 0.0, 0.0));
    case ElementValue::NewList: return SymDef(text.c_str(), name->cls, ListDef("", 0));
    case ElementValue::Copy: break;
  }
  return SymDef(text.c_str(), name->cls, object_ops(name->cls)->dup(name->value.p));
}

// ---- assignment temporaries ----

struct AssignTmpClass {
  int cls;
  int slot;  // Array and Index count as Matrix
  const char *prefix;
};

const AssignTmpClass assign_tmp_table[] = {
    {SymClass::String, SymClass::String, "vkString_assign_tmp"},
    {SymClass::Integer, SymClass::Integer, "Integer_assign_tmp"},
    {SymClass::Real, SymClass::Real, "Real_assign_tmp"},
    {SymClass::Complex, SymClass::Complex, "Complex_assign_tmp"},
    {SymClass::Polynomial, SymClass::Polynomial, "Polynomial_assign_tmp"},
    {SymClass::Rational, SymClass::Rational, "Rational_assign_tmp"},
    {SymClass::Matrix, SymClass::Matrix, "Matrix_assign_tmp"},
    {SymClass::Array, SymClass::Matrix, "Matrix_assign_tmp"},
    {SymClass::Index, SymClass::Matrix, "Matrix_assign_tmp"},
    {SymClass::List, SymClass::List, "List_assign_tmp"},
};

}  // namespace

void op_assign() {
  Sym *v = stack_pop();
  Sym *e = stack_pop();
  if (v->kind == SymKind::NewName) symbol_error("Undefined variable", v);
  if (v->kind != SymKind::DefinedVar && v->kind != SymKind::UnsetVar) symbol_error("Assignment to non-variable", v);
  verify_defined(v);
  verify_defined(e);
  verify_set(e);
  const AssignRow *row = assign_row(v->cls, e->cls);
  if (!row) {
    bool number = e->cls == SymClass::Integer || e->cls == SymClass::Real || e->cls == SymClass::Complex;
    symbols_error(number ? "Confliction of class in assignment" : "Confliction between left and right", v, e);
  }
  const ObjectOps *ops = object_ops(e->cls);
  bool from_variable = row->var_form && ops && ops->type(e->value.p) == OBJ_VAR;
  text_set(expr_buf, fill_assign_form(from_variable ? row->var_form : row->form, v->c_text, e->c_text));
  Sym *result = update_and_result(*row, v, e);
  SymSetKind(v, SymKind::DefinedVar);
  if (result->cls == SymClass::Integer || result->cls == SymClass::Real) SymSetKind(result, SymKind::DefinedVar);
  SymSetCRef(result, v->c_text);
  stack_push(result);
  SymTmpUndef(e);
}

void op_expr_stmt() {
  Sym *s = stack_pop();
  verify_defined(s);
  verify_set(s);
  const char *text = s->c_text;
  size_t cut = unquoted_semicolon(text);
  std::string copy(text, cut);
  if (text[cut] == ';' && text[cut + 1] != '\0') copy += ";\n";
  text_set(expr_buf, copy);
  if (expr_buf != "vekt_list") {
    emit_indent(indent_level);
    fprintf(out_file, "%s;\n\n", expr_buf.c_str());
  }
  assign_tmp_fold();
}

void op_assign_list_split() {
  int n = next_int();
  Sym *list = stack_pop();
  verify_defined(list);
  verify_set(list);
  if (list->cls != SymClass::List) symbol_error("Not a list", list);
  std::vector<Sym *> names(n > 0 ? n : 0);
  for (int k = n - 1; k >= 0; --k) names[k] = stack_pop();

  if (strcmp(list->c_text, "vekt_list") != 0) {
    emit_indent(indent_level);
    fprintf(out_file, "ListSetName(ListAssign(vekt_list, %s), \"%s\");\n", list->c_text, "LIST_TEMP");
  }
  emit_indent(indent_level);
  fprintf(out_file, "if (%d > ListLength(vekt_list)) {\n", n);
  emit_indent(indent_level + 1);
  fputs("fprintf(stderr, \"Too many variables in a list {", out_file);
  for (int k = 0; k < n; ++k) fprintf(out_file, k ? ", %s" : "%s", format_literal(names[k]->c_text).c_str());
  fputs("}\\n\");\n", out_file);
  emit_indent(indent_level + 1);
  fputs("exit(-1);\n", out_file);
  emit_indent(indent_level);
  fputs("}\n\n", out_file);

  if (list->value.p) ListSetType(sym_list(list), OBJ_PART);
  for (int k = 0; k < n; ++k) {
    Sym *name = names[k];
    if (name->kind == SymKind::NewName) symbol_error("Undefined variable", name);
    if (strchr(name->disp_text, '(')) symbol_error("Assignment to nonvariable in a list", name);
    verify_defined(name);
    // Only a variable's value object may be copied; anything else is refused
    // here as the assignment would refuse it.
    if (name->kind != SymKind::DefinedVar && name->kind != SymKind::UnsetVar)
      symbol_error("Assignment to non-variable", name);
    stack_push(list_element(name, k + 1));
    stack_push(name);
    op_assign();
    op_expr_stmt();
  }
  SymTmpUndef(list);
  Sym *split = SymDef("vekt_list", SymClass::List, ListDef("", 0));
  stack_push(SymSetKind(split, SymKind::DefinedVar));
}

void bind_assign_tmp(Sym *sym) {
  // The caller's store line, ending in a comma, follows in any case.
  assign_line_open = 1;
  if (sym->kind != SymKind::TempVar) return;
  const AssignTmpClass *row = nullptr;
  for (const AssignTmpClass &r : assign_tmp_table)
    if (r.cls == sym->cls) row = &r;
  if (!row) symbol_error("Incorrect class for assignment expression", sym);
  std::string name = strfmt("%s%d", row->prefix, ++assign_tmp_count[row->slot]);
  emit_indent(indent_level);
  fprintf(out_file, "%s = %s,\n", name.c_str(), sym->c_text);
  SymSetCText(sym, name.c_str());
  SymSetCRef(sym, name.c_str());
  SymSetKind(sym, SymKind::DefinedVar);
}

void assign_tmp_fold() {
  for (int slot = 0; slot < ASSIGN_TMP_SLOTS; ++slot) {
    if (assign_tmp_count[slot] > assign_tmp_max[slot]) assign_tmp_max[slot] = assign_tmp_count[slot];
    assign_tmp_count[slot] = 0;
  }
  assign_line_open = 0;
}

bool is_assign_tmp_text(const char *text) {
  for (const AssignTmpClass &row : assign_tmp_table)
    if (strncmp(text, row.prefix, strlen(row.prefix)) == 0) return true;
  return false;
}

void close_assign_line() {
  if (!assign_line_open) return;
  emit_indent(indent_level);
  fputs("0; /* for assignment variable */\n", out_file);
  assign_line_open = 0;
}

std::string format_literal(const std::string &text) {
  std::string out;
  for (char c : c_escape(text)) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

size_t unquoted_semicolon(const char *text) {
  bool quoted = false;
  size_t i = 0;
  for (; text[i]; ++i) {
    if (quoted && text[i] == '\\' && text[i + 1]) ++i;
    else if (text[i] == '"') quoted = !quoted;
    else if (text[i] == ';' && !quoted) break;
  }
  return i;
}
