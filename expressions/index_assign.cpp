// Indexed assignment: stores into elements, rows, columns, sub-matrices and
// blocks of a matrix variable, into the coefficients of a polynomial, the
// characters of a string and the elements of a list.  Each instruction
// binds a computed right-hand side to an assignment temporary, writes one
// line, the store call ending in a comma (inside the right operand of &&
// or ||, a piece of that operand's C), and pushes the right-hand side as
// the assignment's value, which the enclosing statement then writes.
#include <string>
#include <string_view>
#include <vector>

#include "core/assign_tmp.h"
#include "core/classes.h"
#include "core/operands.h"
#include "core/diag.h"
#include "core/machine.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/template_call.h"
#include "core/text.h"
#include "expressions/expressions.h"
#include "expressions/indexing.h"
#include "expressions/optable.h"
#include "objects/objects.h"

using namespace ClassBits;

namespace {

// ---- subscript styles of the matrix stores ----

// Start, end and step; a single Integer is one row or column.
constexpr Style assign_triple = {
    {{"%s, %s, 1", "ee"}, {}, {}, {}, {"%s, %s, int_sgn(%s-%s)", "abba"}, {"%s, %s, %s", "abs"}, {}}, nullptr};
// The positions as a matrix.
constexpr Style assign_set = {{{"MatConst((double)%s)", "e"},
                               {"%s", "e"},
                               {"MatIndexOneElem(%s)", "e"},
                               {},
                               {"MatSeries((double)%s, (double)%s, real_sgn((double)(%s-%s)))", "abba"},
                               {"MatSeries((double)%s, (double)%s, (double)%s)", "abs"},
                               {}},
                              nullptr};

// M(a:b, j, X) = B and M(a:s:b, j, X) = B with an Integer j: the step of
// three parts is written without a cast.
constexpr Style block_bare_step_v4 = {{{},
                                       {},
                                       {},
                                       {},
                                       {"MatSeries((double)%s+1, (double)%s+1, real_sgn((double)(%s-%s)))", "abba"},
                                       {"MatSeries((double)%s+1, (double)%s+1, %s)", "abs"},
                                       {}},
                                      nullptr};
constexpr Style block_bare_step = {{{},
                                    {},
                                    {},
                                    {},
                                    {"MatSeries((double)%s, (double)%s, real_sgn((double)(%s-%s)))", "abba"},
                                    {"MatSeries((double)%s, (double)%s, %s)", "abs"},
                                    {}},
                                   &block_bare_step_v4};

// ---- cells ----
constexpr Cell vector_store_cells[] = {
    {SH_INT, SH_NONE, nullptr, "", nullptr, nullptr, nullptr, Special::ScalarStore},
    {SH_R1, SH_NONE, "MatSetSubVec(%s, %s, %s)", "MaB"},
    {SH_LONG, SH_NONE, "MatSetVecSubMatrix2(%s, %s, %s)", "MRB", &assign_triple},
    {SH_SET, SH_NONE, "MatSetVecSubMatrix(%s, %s, %s)", "MRB", &assign_set},
};

// A one-part range runs to the end: with a one-part range on the other
// side the store puts B at the two starts, with a single subscript or a
// longer range there it stores whole rows or columns from the start.
constexpr Cell matrix_store_cells[] = {
    {SH_INT, SH_INT, nullptr, "", nullptr, nullptr, nullptr, Special::ScalarStore},
    {SH_R1, SH_R1, "MatPut(%s, %s, %s, %s)", "MacB"},
    {SH_R1, SH_ALL, "MatPut(%s, %s, 1, %s)", "MaB"},
    {SH_ALL, SH_R1, "MatPut(%s, 1, %s, %s)", "McB"},
    {SH_R1, SH_SINGLE | SH_LONG, "MatSetColVecs(%s, %s, %s, %s)", "MaCB", nullptr, &assign_set},
    {SH_SINGLE | SH_LONG, SH_R1, "MatSetRowVecs(%s, %s, %s, %s)", "MRcB", &assign_set},
    {SH_LONG, SH_ALL, "MatSetRowVecs2(%s, %s, 1, %s)", "MRB", &assign_triple},
    {SH_ALL, SH_LONG, "MatSetColVecs2(%s, 1, %s, %s)", "MCB", nullptr, &assign_triple},
    {SH_SINGLE, SH_ALL, "MatSetRowVecs(%s, %s, 1, %s)", "MRB", &assign_set},
    {SH_ALL, SH_SINGLE, "MatSetColVecs(%s, 1, %s, %s)", "MCB", nullptr, &assign_set},
    {SH_INT | SH_LONG, SH_INT | SH_LONG, "MatSetSubMatrix2(%s, %s, %s, %s)", "MRCB", &assign_triple, &assign_triple},
    {SH_SINGLE | SH_LONG, SH_SINGLE | SH_LONG, "MatSetSubMatrix(%s, %s, %s, %s)", "MRCB", &assign_set, &assign_set},
};

// Block numbers: version 5 first, version 4 where it differs.  M(i, j, X)
// of other subscripts is written on two lines.
constexpr Cell block_store_cells[] = {
    {SH_INT, SH_INT, "MatPut(%s, ((%s)-1)*Rows(%s)+1, ((%s)-1)*Cols(%s)+1, %s)", "MiXjXB", nullptr, nullptr,
     "MatPut(%s, (%s)*Rows(%s)+1, (%s)*Cols(%s)+1, %s)"},
    {SH_SINGLE, SH_SINGLE, "MatSetBlockSubMatrix(%s, %s,\n%s%s, Rows(%s), Cols(%s), %s)", "MRTCXXB", &block_pair,
     &block_pair},
    {SH_R1, SH_R1, "MatPutBlock(%s, %s, %s, Rows(%s), Cols(%s), %s)", "MacXXB", nullptr, nullptr,
     "MatPutBlock(%s, %s+1, %s+1, Rows(%s), Cols(%s), %s)"},
    {SH_R1, SH_ALL, "MatPutBlock(%s, %s, 1, Rows(%s), Cols(%s), %s)", "MaXXB", nullptr, nullptr,
     "MatPutBlock(%s, %s+1, 1, Rows(%s), Cols(%s), %s)"},
    {SH_ALL, SH_R1, "MatPutBlock(%s, 1, %s, Rows(%s), Cols(%s), %s)", "McXXB", nullptr, nullptr,
     "MatPutBlock(%s, 1, %s+1, Rows(%s), Cols(%s), %s)"},
    {SH_R1, SH_SINGLE | SH_LONG, "MatSetBlockColVecs(%s, %s, %s, Rows(%s), Cols(%s), %s)", "MaCXXB", nullptr,
     &block_cols, "MatSetBlockColVecs(%s, %s+1, %s, Rows(%s), Cols(%s), %s)"},
    {SH_SINGLE | SH_LONG, SH_R1, "MatSetBlockRowVecs(%s, %s, %s, Rows(%s), Cols(%s), %s)", "MRcXXB", &block_rows,
     nullptr, "MatSetBlockRowVecs(%s, %s, %s+1, Rows(%s), Cols(%s), %s)"},
    {SH_SINGLE | SH_LONG, SH_ALL, "MatSetBlockRowVecs(%s, %s, 1, Rows(%s), Cols(%s), %s)", "MRXXB", &block_rows},
    {SH_ALL, SH_SINGLE | SH_LONG, "MatSetBlockColVecs(%s, 1, %s, Rows(%s), Cols(%s), %s)", "MCXXB", nullptr,
     &block_cols},
    {SH_LONG, SH_INT, "MatSetBlockSubMatrix(%s, %s, %s, Rows(%s), Cols(%s), %s)", "MRCXXB", &block_bare_step,
     &block_cols},
    {SH_LONG, SH_SET, "MatSetBlockSubMatrix(%s, %s, %s, Rows(%s), Cols(%s), %s)", "MRCXXB", &block_cols_real_sgn,
     &block_cols},
    {SH_SINGLE, SH_LONG, "MatSetBlockSubMatrix(%s, %s, %s, Rows(%s), Cols(%s), %s)", "MRCXXB", &block_rows,
     &block_cols_real_sgn},
    {SH_LONG, SH_LONG, "MatSetBlockSubMatrix(%s, %s, %s, Rows(%s), Cols(%s), %s)", "MRCXXB", &block_rows,
     &block_cols},
};

// ---- checks ----
constexpr unsigned SUBSCRIPT = INT | IDX | ARR;
constexpr CheckStep variable = {CheckTest::Variable, 0, "Argument must be variable", "M"};
constexpr CheckStep rhs_mai = {CheckTest::Rhs, MAI, "Right-hand side must be matrix, array, or index", "MB"};
constexpr CheckStep block_matrix = {CheckTest::Block, MAT, "Argument must be matrix", "MX"};

constexpr CheckStep vec_elem_checks[] = {
    variable,
    {CheckTest::First, SUBSCRIPT, "Arguments must be integer, index or array", "Mi"},
    {CheckTest::RhsIfIndexStore, INT, "Right hand-side must be integer", "MB"},
    {CheckTest::RhsIfSetStore, MAI, "Right hand-side must be matrix, array, or index", "MB"},
    {CheckTest::RhsIfScalarStore, ~MAI, "Argument must be index or array", "Mi"},
    {CheckTest::RhsIfScalarStore, SCALAR, "Not appropriate right hand side", "MB"},
};
constexpr CheckStep elem_elem_checks[] = {
    variable,
    {CheckTest::Target, MAI, "Argument must be matrix, array or index", "M"},
    {CheckTest::First, SUBSCRIPT, "Arguments must be integer, index or array", "Mi"},
    {CheckTest::Second, SUBSCRIPT, "Arguments must be integer, index or array", "Mj"},
    {CheckTest::RhsIfSetStore, MAI, "Right-hand side must be matrix, array, or index", "MB"},
    {CheckTest::RhsIfIndexStore, INT, "Right hand-side must be integer", "MB"},
    {CheckTest::RhsIfScalarStore, SCALAR, "Not appropriate right hand side", "MB"},
};
constexpr CheckStep vec_range_checks[] = {{CheckTest::FirstRange, 0, "Incorrect range", "MB"}, rhs_mai};
constexpr CheckStep range_range_checks[] = {{CheckTest::Ranges, 0, "Incorrect range", "MB"}, rhs_mai};
constexpr CheckStep elem_range_checks[] = {{CheckTest::SecondRange, 0, "Incorrect range", "MB"}, rhs_mai,
                                           {CheckTest::First, SUBSCRIPT, "Arguments must be integer, index or array", "Mi"}};
constexpr CheckStep range_elem_checks[] = {
    {CheckTest::FirstRange, 0, "incorrect range", "MB"},
    {CheckTest::Second, SUBSCRIPT, "Arguments must be integer, index or array", "Mj"}, rhs_mai};
// An Array subscript is accepted, whatever the message says.
constexpr CheckStep elem_all_checks[] = {{CheckTest::First, SUBSCRIPT, "Arguments must be integer or index", "Mi"},
                                         rhs_mai};
constexpr CheckStep all_elem_checks[] = {rhs_mai,
                                         {CheckTest::Second, SUBSCRIPT, "Argument must be integer, index or array", "Mj"}};
constexpr CheckStep range_all_checks[] = {{CheckTest::FirstRange, 0, "incorrect range", "MB"}, rhs_mai};
constexpr CheckStep all_range_checks[] = {{CheckTest::SecondRange, 0, "incorrect range", "MB"}, rhs_mai};

constexpr CheckStep block_elem_elem_checks[] = {
    {CheckTest::First, SUBSCRIPT, "Arguments must be integer or index", "Mi"},
    {CheckTest::Second, SUBSCRIPT, "Arguments must be integer or index", "Mj"},
    {CheckTest::Block, MAT, "Arguments must be matrix", "MX"},
    rhs_mai,
    {CheckTest::Target, MAI, "Argument must be matrix, array or index", "M"},
    variable,
};
constexpr CheckStep block_range_elem_checks[] = {
    {CheckTest::FirstRange, 0, "incorrect range", "MB"},
    {CheckTest::Second, SUBSCRIPT, "Arguments must be integer, index or array", "Mj"}, block_matrix, rhs_mai};
constexpr CheckStep block_elem_range_checks[] = {
    {CheckTest::SecondRange, 0, "Incorrect range", "MB"},
    {CheckTest::First, SUBSCRIPT, "Arguments must be integer, index or array", "Mi"}, block_matrix, rhs_mai};
constexpr CheckStep block_range_range_checks[] = {{CheckTest::Ranges, 0, "incorrect range", "M"}, block_matrix,
                                                  rhs_mai};
constexpr CheckStep block_elem_all_checks[] = {
    rhs_mai, block_matrix, {CheckTest::First, SUBSCRIPT, "Arguments must be integer, index or array", "Mi"}};
constexpr CheckStep block_all_elem_checks[] = {
    rhs_mai, block_matrix, {CheckTest::Second, SUBSCRIPT, "Argument must be integer, index or array", "Mj"}};
constexpr CheckStep block_range_all_checks[] = {{CheckTest::FirstRange, 0, "incorrect range", "MX"}, block_matrix,
                                                rhs_mai};
constexpr CheckStep block_all_range_checks[] = {{CheckTest::SecondRange, 0, "incorrect range", "MX"}, block_matrix,
                                                rhs_mai};

// ---- the forms ----
constexpr MatrixForm vec_elem = matrix_form(Slot::Single, Slot::None, false, true, vec_elem_checks, vector_store_cells);
constexpr MatrixForm vec_range =
    matrix_form(Slot::Range, Slot::None, false, true, vec_range_checks, vector_store_cells);
constexpr MatrixForm elem_elem =
    matrix_form(Slot::Single, Slot::Single, false, true, elem_elem_checks, matrix_store_cells);
constexpr MatrixForm range_elem =
    matrix_form(Slot::Range, Slot::Single, false, true, range_elem_checks, matrix_store_cells);
constexpr MatrixForm elem_range =
    matrix_form(Slot::Single, Slot::Range, false, true, elem_range_checks, matrix_store_cells);
constexpr MatrixForm range_range =
    matrix_form(Slot::Range, Slot::Range, false, true, range_range_checks, matrix_store_cells);
constexpr MatrixForm elem_all = matrix_form(Slot::Single, Slot::All, false, true, elem_all_checks, matrix_store_cells);
constexpr MatrixForm range_all = matrix_form(Slot::Range, Slot::All, false, true, range_all_checks, matrix_store_cells);
constexpr MatrixForm all_elem = matrix_form(Slot::All, Slot::Single, false, true, all_elem_checks, matrix_store_cells);
constexpr MatrixForm all_range = matrix_form(Slot::All, Slot::Range, false, true, all_range_checks, matrix_store_cells);

constexpr MatrixForm block_elem_elem =
    matrix_form(Slot::Single, Slot::Single, true, true, block_elem_elem_checks, block_store_cells);
constexpr MatrixForm block_range_elem =
    matrix_form(Slot::Range, Slot::Single, true, true, block_range_elem_checks, block_store_cells);
constexpr MatrixForm block_elem_range =
    matrix_form(Slot::Single, Slot::Range, true, true, block_elem_range_checks, block_store_cells);
constexpr MatrixForm block_range_range =
    matrix_form(Slot::Range, Slot::Range, true, true, block_range_range_checks, block_store_cells);
constexpr MatrixForm block_elem_all =
    matrix_form(Slot::Single, Slot::All, true, true, block_elem_all_checks, block_store_cells);
constexpr MatrixForm block_range_all =
    matrix_form(Slot::Range, Slot::All, true, true, block_range_all_checks, block_store_cells);
constexpr MatrixForm block_all_elem =
    matrix_form(Slot::All, Slot::Single, true, true, block_all_elem_checks, block_store_cells);
constexpr MatrixForm block_all_range =
    matrix_form(Slot::All, Slot::Range, true, true, block_all_range_checks, block_store_cells);

// ---- the store of one element ----

// The store by the class of x: M, i, x and M, i, j, x.
struct ScalarStoreRow {
  int cls;
  Template vec;
  Template elem;
};
constexpr ScalarStoreRow scalar_store_table[] = {
    {SymClass::Integer, "MatSetVecValue(%s, %s, (double)%s)", "MatSetValue(%s, %s, %s, (double)%s)"},
    {SymClass::Real, "MatSetVecValue(%s, %s, %s)", "MatSetValue(%s, %s, %s, %s)"},
    {SymClass::Complex, "MatSetVecValueC(%s, %s, %s)", "MatSetValueC(%s, %s, %s, %s)"},
    {SymClass::Polynomial, "MatSetVecValueP(%s, %s, %s)", "MatSetValueP(%s, %s, %s, %s)"},
    {SymClass::Rational, "MatSetVecValueR(%s, %s, %s)", "MatSetValueR(%s, %s, %s, %s)"},
};

// The element kind of M after the store, by the kind of x (a number 0,
// Complex 1, Polynomial 2 or 3, Rational 4 or 5) and M's kind before: the
// greater kind, complex when either is.
constexpr int promotion[6][6] = {
    {0, 1, 2, 3, 4, 5},  // Integer, Real
    {1, 1, 3, 3, 5, 5},  // Complex
    {2, 3, 2, 3, 4, 5},  // Polynomial, real coefficients
    {3, 3, 3, 3, 5, 5},  // Polynomial, complex coefficients
    {4, 5, 4, 5, 4, 5},  // Rational, real coefficients
    {5, 5, 5, 5, 5, 5},  // Rational, complex coefficients
};

std::string scalar_store_text(const IndexOperands &ops) {
  for (const ScalarStoreRow &row : scalar_store_table) {
    if (row.cls != ops.rhs->cls) continue;
    Sym *j = ops.sub[1].single;
    return std::string(
        fill_operands(j ? row.elem : row.vec, j ? "abcd" : "abd", {ops.target, ops.sub[0].single, j, ops.rhs}));
  }
  symbols_error("Not appropriate right hand side", ops.target, ops.rhs);
}

// A new empty object of the kind replaces M's, with the old one's type word.
void promote(Sym *m, const Sym *x) {
  int before = elem_kind(m);
  int after = promotion[elem_kind(x)][before];
  if (after == before) return;
  int type = m->value.p ? sym_mat(m)->type : OBJ_TEMP;
  SymValueUndef(m);
  m->value.p = MatSetType(matrix_value(after), type);
}

// Steps of every matrix store: pop, check, bind the right-hand side, write
// the line, make M a defined variable, release, push.
void assign_matrix(const MatrixForm &form) {
  IndexOperands ops = pop_index_operands(form);
  verify_index_operands(form, ops);
  set_shapes(ops);
  run_checks(form, ops);
  const Cell &cell = find_cell(form, ops);
  bind_assign_tmp(ops.rhs);
  bool scalar = cell.special == Special::ScalarStore;
  std::string call;
  if (scalar) call = scalar_store_text(ops);
  else cell_text(cell, ops, call);
  write_store_line(call, ops.target->kind == SymKind::UnsetVar ? ops.target : nullptr, ",\n");
  SymSetKind(ops.target, SymKind::DefinedVar);
  if (scalar) promote(ops.target, ops.rhs);
  release_index_operands(ops, false);
  stack_push(ops.rhs);
}

}  // namespace

void op_assign_vec_elem() { assign_matrix(vec_elem); }
void op_assign_vec_range() { assign_matrix(vec_range); }
void op_assign_elem_elem() { assign_matrix(elem_elem); }
void op_assign_range_elem() { assign_matrix(range_elem); }
void op_assign_elem_range() { assign_matrix(elem_range); }
void op_assign_range_range() { assign_matrix(range_range); }
void op_assign_elem_all() { assign_matrix(elem_all); }
void op_assign_range_all() { assign_matrix(range_all); }
void op_assign_all_elem() { assign_matrix(all_elem); }
void op_assign_all_range() { assign_matrix(all_range); }
void op_assign_block_elem_elem() { assign_matrix(block_elem_elem); }
void op_assign_block_range_elem() { assign_matrix(block_range_elem); }
void op_assign_block_elem_range() { assign_matrix(block_elem_range); }
void op_assign_block_range_range() { assign_matrix(block_range_range); }
void op_assign_block_elem_all() { assign_matrix(block_elem_all); }
void op_assign_block_range_all() { assign_matrix(block_range_all); }
void op_assign_block_all_elem() { assign_matrix(block_all_elem); }
void op_assign_block_all_range() { assign_matrix(block_all_range); }

// ---- polynomials, strings and lists: the target holds a value and stays
// what it is ----

namespace {

void require_variable(Sym *target) {
  if (target->kind != SymKind::DefinedVar) symbol_error("Symbol must be variable", target);
}

// The stores by the class of the subscript, with the target, the
// subscript and the value; for a list store by position also the value's
// class code.
constexpr SubscriptRow string_elem_store[] = {
    {SymClass::Integer, "vkStringSetElem(%s, %s, %s)"},
    {SymClass::Index, "vkStringSetSubString2(%s, %s, %s)"},
    {SymClass::Array, "vkStringSetSubString2(%s, MatIndexOneElem(%s), %s)"},
};
constexpr SubscriptRow list_elem_store[] = {
    {SymClass::Integer, "ListSetElement(%s, %s, %d, %s)"},
    {SymClass::Index, "ListSetSubElements(%s, %s, %s)"},
    {SymClass::Array, "ListSetSubElements(%s, MatIndexOneElem(%s), %s)"},
};
// One subscript of a store through nested lists: a one-element range, an
// index, an array.
constexpr SubscriptRow deep_store_pieces[] = {
    {SymClass::Integer, "0, %s, %s, 1, "},
    {SymClass::Index, "1, %s, "},
    {SymClass::Array, "2, %s, "},
};

// The coefficient store by the class of x (Integer, Real, Complex), into a
// polynomial of real and of complex coefficients; none: refused.
constexpr Template coef_store[2][3] = {
    {"PolySetValue(%s, %s, (double)%s)", "PolySetValue(%s, %s, %s)", nullptr},
    {"C_PolySetValue(%s, %s, CompDef(\"\", (double)%s, 0.0))", "C_PolySetValue(%s, %s, CompDef(\"\", %s, 0.0))",
     "C_PolySetValue(%s, %s, %s)"},
};

// A slice store by its part count (0 for the whole), into a string and
// into a list, with the target M, the parts a, b (the end) and s (the
// step) and the value x.
struct SliceStoreRow {
  Template string_text;
  Template list_text;
  const char *args;
};
constexpr SliceStoreRow slice_store_table[] = {
    {"vkStringPut(%s, 1, %s)", "ListPut(%s, 1, %s)", "Mx"},
    {"vkStringPut(%s, %s, %s)", "ListPut(%s, %s, %s)", "Max"},
    {"vkStringSetSubString(%s, %s, %s, int_sgn(%s-%s), %s)", "ListSetSubElements2(%s, %s, %s, int_sgn(%s-%s), %s)",
     "Mabbax"},
    {"vkStringSetSubString(%s, %s, %s, %s, %s)", "ListSetSubElements2(%s, %s, %s, %s, %s)", "Mabsx"},
};

// A Real end or step of a string slice reaches the runtime as an int: its
// fraction is dropped, and one beyond the int range is its nearer end
// (int_fix), where C's own conversion is undefined.  The part becomes an
// Integer temporary of that text, shown as it was.
Sym *as_int_part(Sym *part) {
  if (part->cls != SymClass::Real) return part;
  std::string text;
  text_set(text, strfmt("(int)int_fix(%s)", part->c_text));
  Sym *whole = SymDef(text.c_str(), SymClass::Integer, nullptr);
  std::string_view shown = sym_disp_view(part);
  SymSetDispN(whole, shown.data(), shown.size());
  SymTmpUndef(part);
  return whole;
}

void store_slice(Sym *target, const std::vector<Sym *> &parts, Sym *x, bool list) {
  bind_assign_tmp(x);
  const SliceStoreRow &row = slice_store_table[parts.size()];
  const Template &templ = list ? row.list_text : row.string_text;
  // The parts that the store names twice (the ends of a:b) are computed
  // once, in source order.
  TemplateCall frame;
  add_slice_operands(target, parts, frame);
  frame.add(x, 'x');
  frame.name_letters(templ, row.args);
  std::string call;
  fill_template_call(call, frame, templ, row.args);
  write_store_line(call, nullptr, ",\n");
  release_all(parts);
  stack_push(x);
}

}  // namespace

void op_assign_poly_coef() {
  Sym *p = stack_pop();
  Sym *x = stack_pop();
  Sym *i = stack_pop();
  verify_value(p);
  verify_value(i);
  verify_value(x);
  if (i->cls != SymClass::Integer) symbols_error("Argument must be integer", p, i);
  require_variable(p);
  int column = x->cls == SymClass::Integer ? 0 : x->cls == SymClass::Real ? 1 : x->cls == SymClass::Complex ? 2 : -1;
  if (column < 0) symbols_error("Right-hand side must be a scalar", p, x);
  const Template &templ = coef_store[elem_kind(p) & 1][column];
  if (!templ) symbol_error("Not a complex polynomial", p);
  bind_assign_tmp(x);
  write_store_line(std::string(fill_operands(templ, "cab", {i, x, p})), nullptr, ",\n");
  SymTmpUndef(i);
  stack_push(x);
}

void op_assign_string_elem() {
  Sym *s = stack_pop();
  Sym *c = stack_pop();
  Sym *i = stack_pop();
  verify_value(s);
  verify_value(i);
  verify_value(c);
  const SubscriptRow *row = subscript_row(string_elem_store, i->cls);
  if (!row) symbols_error("Argument must be integer, index, or array", s, i);
  require_variable(s);
  if (c->cls != SymClass::String) symbols_error("Right-hand side must be a string", s, c);
  bind_assign_tmp(c);
  write_store_line(std::string(fill_operands(row->templ, "cab", {i, c, s})), nullptr, ",\n");
  SymTmpUndef(i);
  stack_push(c);
}

void op_assign_string_slice() {
  int n = next_int();
  Sym *s = stack_pop_value();
  Sym *c = stack_pop_value();
  std::vector<Sym *> parts = stack_pop_n(n);
  require_variable(s);
  if (c->cls != SymClass::String) symbols_error("Right-hand side must be a string", s, c);
  for (Sym *part : parts) verify_value(part);
  // A part of another class would reach the runtime as its int argument.
  for (size_t k = parts.size(); k-- > 0;)
    if (parts[k]->cls != SymClass::Integer && parts[k]->cls != SymClass::Real)
      symbols_error("Argument must be a number", s, parts[k]);
  for (Sym *&part : parts) part = as_int_part(part);
  store_slice(s, parts, c, false);
}

void op_assign_list_slice() {
  int n = next_int();
  Sym *x = stack_pop();
  std::vector<Sym *> parts = stack_pop_n(n);
  Sym *l = stack_pop();
  verify_value(l);
  verify_value(x);
  for (Sym *part : parts) verify_value(part);
  require_variable(l);
  if (x->cls != SymClass::List) symbols_error("Right-hand side must be a list", l, x);
  for (size_t k = parts.size(); k-- > 0;)
    if (parts[k]->cls != SymClass::Integer) symbols_error("Argument must be integer", l, parts[k]);
  store_slice(l, parts, x, true);
}

void op_assign_list_elem() {
  int k = next_int();
  Sym *x = stack_pop();
  std::vector<Sym *> subs = stack_pop_n(k);
  Sym *l = stack_pop();
  if (k == 0) symbols_error("Argument is required", l, x);
  verify_value(l);
  if (k == 1) {
    Sym *i = verify_value(subs[0]);
    verify_value(x);
    const SubscriptRow *row = subscript_row(list_elem_store, value_class(i));
    if (!row) symbols_error("Argument must be integer, index or array", l, i);
    require_variable(l);
    // Elements stored by an index or array come from a list.
    if (i->cls != SymClass::Integer && x->cls != SymClass::List) symbols_error("Right-hand side must be a list", l, x);
    bind_assign_tmp(x);
    // An Integer subscript's store takes the class code of x too.
    std::string code = std::to_string(x->cls);
    const char *args = i->cls == SymClass::Integer ? "abkc" : "abc";
    write_store_line(std::string(fill_operands(row->templ, args, {l, i, x}, {{'k', code}})), nullptr, ",\n");
  } else {
    verify_value(x);
    for (Sym *e : subs) verify_value(e);
    bool all_integer = true;
    for (Sym *e : subs) {
      int cls = value_class(e);
      bool set = cls == SymClass::Index || cls == SymClass::Array;
      if (cls != SymClass::Integer && !(set && x->cls == SymClass::List))
        symbols_error("Argument must be integer, index, or array", e, x);
      all_integer = all_integer && !set;
    }
    bind_assign_tmp(x);
    std::string call;
    if (all_integer) {
      TemplateCall frame;
      frame.name(frame.add(l));
      for (Sym *e : subs) frame.name(frame.add(e));
      int value = frame.add(x);
      frame.name(value);
      fill_template_call(call, frame, [&](std::string &out) {
        out += strfmt("ListSetDeepElement(%s, %d, ", std::string(frame.text(0)).c_str(), k);
        for (int e = 1; e < value; ++e) out.append(frame.text(e)).append(", ");
        out += strfmt("%d, %s)", x->cls, std::string(frame.text(value)).c_str());
      });
    } else {
      // An Integer is a range of one element: its text stands twice, and
      // one that runs code is computed once.
      TemplateCall frame;
      frame.in_place = true;
      frame.name(frame.add(l));
      for (Sym *e : subs) frame.name(frame.add(e), subscript_row(deep_store_pieces, e->cls)->templ.texts);
      fill_template_call(call, frame, [&](std::string &out) {
        out += strfmt("ListSetDeepSubElement(%s, %d, ", l->c_text, k);
        for (Sym *e : subs) out += strfmt(subscript_row(deep_store_pieces, e->cls)->templ.text, e->c_text, e->c_text);
        out += strfmt("%s)", x->c_text);
      });
    }
    // The store through integers is a statement of its own where it can
    // be: its line ends the comma expression that the binding may have
    // opened.
    write_store_line(call, nullptr, all_integer ? ";\n" : ",\n");
  }
  release_all(subs);
  stack_push(x);
}
