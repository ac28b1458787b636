// Literals: complex pairs, the polynomial variable, matrix rows and
// matrices of rows, series and list literals.  Each instruction pops its
// parts, writes the C text into expr_buf and the display text into
// disp_buf, and pushes a temporary whose value is a new empty object of
// the literal's kind.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/assign_tmp.h"
#include "core/classes.h"
#include "core/operands.h"
#include "core/diag.h"
#include "core/instructions.h"
#include "core/machine.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/template_call.h"
#include "core/text.h"
#include "expressions/expressions.h"
#include "expressions/optable.h"
#include "objects/objects.h"

namespace {

constexpr int MAX_INDENT = 70;

// A complex number, or a polynomial or rational with complex coefficients.
bool is_complex_scalar(const Sym *s) { return !is_matrix_class(s->cls) && (elem_kind(s) & MAT_COMPLEX); }

// The kind that a complex literal makes of real parts of the element
// kind: the complex form of a real kind; -1 for a kind already complex.
int complex_kind_of(int kind) {
  switch (kind) {
    case MAT_REAL: return MAT_COMPLEX;
    case MAT_POLYNOMIAL: return MAT_C_POLYNOMIAL;
    case MAT_RATIONAL: return MAT_C_RATIONAL;
    default: return -1;
  }
}

// open, the display texts joined by sep, close.
std::string display_list(const char *open, const std::vector<Sym *> &parts, const char *sep,
                         const char *close) {
  std::string text = open;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) text += sep;
    text += parts[i]->disp_text;
  }
  return text + close;
}

// ---- complex literals ----

// What a complex literal makes of its parts.
enum class CompObject { Number, Matrix, Poly, Rat };

struct PairRow {
  int re;
  int im;
  Template templ;  // (re, im)
  CompObject object;
};

constexpr PairRow pair_table[] = {
    {SymClass::Matrix, SymClass::Matrix, "MatRealAndImag(%s, %s)", CompObject::Matrix},
    {SymClass::Array, SymClass::Array, "MatRealAndImag(%s, %s)", CompObject::Matrix},
    {SymClass::Polynomial, SymClass::Polynomial, "PolyRealAndImag(%s, %s)", CompObject::Poly},
    {SymClass::Rational, SymClass::Rational, "RatRealAndImag(%s, %s)", CompObject::Rat},
    {SymClass::Real, SymClass::Real, "CompDef(\"\", %s, %s)", CompObject::Number},
    {SymClass::Real, SymClass::Integer, "CompDef(\"\", %s, (double)%s)", CompObject::Number},
    {SymClass::Integer, SymClass::Real, "CompDef(\"\", (double)%s, %s)", CompObject::Number},
    {SymClass::Integer, SymClass::Integer, "CompDef(\"\", (double)%s, (double)%s)", CompObject::Number},
};

// A half pair (:, x) or (x, :).
struct HalfRow {
  int cls;
  Template imag;  // (:, x)
  Template real;  // (x, :)
  CompObject object;
};

constexpr HalfRow half_table[] = {
    {SymClass::Integer, "CompDef(\"\", 0.0, (double)%s)", "CompDef(\"\", (double)%s, 0.0)", CompObject::Number},
    {SymClass::Real, "CompDef(\"\", 0.0, %s)", "CompDef(\"\", %s, 0.0)", CompObject::Number},
    {SymClass::Polynomial, "PolyRealAndImag(PolyConst(0.0), %s)", "PolyRealToComp(%s)", CompObject::Poly},
    {SymClass::Rational, "RatRealAndImag(RatConst(0.0), %s)", "RatRealToComp(%s)", CompObject::Rat},
    {SymClass::Matrix, "MatRealAndImag(MatSameZDef(%s), %s)", "MatRealToComp(%s)", CompObject::Matrix},
    {SymClass::Array, "MatRealAndImag(MatSameZDef(%s), %s)", "MatRealToComp(%s)", CompObject::Matrix},
};

// The result class of a complex literal whose real parts are of class cls.
int comp_result_class(CompObject object, int cls) {
  switch (object) {
    case CompObject::Number: return SymClass::Complex;
    case CompObject::Poly: return SymClass::Polynomial;
    case CompObject::Rat: return SymClass::Rational;
    case CompObject::Matrix: break;
  }
  return cls;
}

// The result object, of the kind of the real part; a number result marks
// the function's use of complex values.
void *comp_object(CompObject object, const Sym *real_part) {
  switch (object) {
    case CompObject::Number: gen.fresh.uses_complex = 1; return new_complex_value();
    case CompObject::Poly: return poly_value(true);
    case CompObject::Rat: return rat_value(true);
    case CompObject::Matrix: break;
  }
  return matrix_value(complex_kind_of(elem_kind(real_part)));
}

// Only real parts make a complex value: the refusals of parts that are
// complex already, for a pair and for a half pair.
struct CompRefusal {
  CompObject object;
  const char *pair;
  const char *half;
};

const CompRefusal comp_refusals[] = {
    {CompObject::Matrix, "Not appropriate elements", "Not appropriate element"},
    {CompObject::Poly, "Elements must be real polynomials", "Element must be real polynomial"},
    {CompObject::Rat, "Elements must be real rationals", "Element must be real rational"},
};

const CompRefusal *comp_refusal(CompObject object) {
  for (const CompRefusal &r : comp_refusals)
    if (r.object == object) return &r;
  return nullptr;
}

bool is_real_part(CompObject object, const Sym *part) {
  if (object == CompObject::Matrix) return complex_kind_of(elem_kind(part)) >= 0;
  return !is_complex_scalar(part);
}

constexpr Template pair_display = "(%s, %s)";
constexpr Template half_display[2] = {"(%s, :)", "(:, %s)"};  // by whether x is the imaginary part

void make_complex_half(bool imaginary) {
  Sym *x = stack_pop_value();
  const HalfRow *row = nullptr;
  for (const HalfRow &r : half_table)
    if (r.cls == x->cls) row = &r;
  if (!row) symbol_error("Not appropriate elements of complex value", x);
  if (!is_real_part(row->object, x)) symbol_error(comp_refusal(row->object)->half, x);
  const Template &templ = imaginary ? row->imag : row->real;
  // A template that names x twice (the imaginary half of a matrix)
  // computes it once.
  TemplateCall call;
  call.in_place = true;
  call.add(x, 'x');
  call.name_letters(templ, "xx");
  std::string text;
  fill_template_call(text, call, templ, "xx");
  text_set(expr_buf, text);
  text_set(disp_buf, filled(half_display[imaginary], {sym_disp_view(x)}));
  push_expr_result(comp_result_class(row->object, x->cls), comp_object(row->object, x));
  SymTmpUndef(x);
}

}  // namespace

void release_all(const std::vector<Sym *> &syms) {
  for (Sym *s : syms) SymTmpUndef(s);
}

Matrix *matrix_dup_of(const Sym *s) { return s->value.p ? MatDup(sym_mat(s)) : MatDef("", 0, 0); }

void push_expr_result(int cls, void *object) {
  Sym *result = SymDefN(expr_buf.data(), expr_buf.size(), cls, object);
  SymSetDispN(result, disp_buf.data(), disp_buf.size());
  stack_push(result);
}

const char *indent_text(int n) {
  static char indent_buf[80];
  if (n > MAX_INDENT) compile_error("Indent is too deep", "");
  n = std::max(n, 0);
  memset(indent_buf, '\t', n);
  indent_buf[n] = '\0';
  return indent_buf;
}

void op_make_complex_pair() {
  Sym *im = stack_pop();
  Sym *re = stack_pop();
  verify_defined2(re, im);
  verify_set2(re, im);
  const PairRow *row = nullptr;
  for (const PairRow &r : pair_table)
    if (r.re == re->cls && r.im == im->cls) row = &r;
  if (!row) symbols_error("Not appropriate elements of complex value", re, im);
  // Two matrices must also be of one kind.
  bool same_kind = row->object != CompObject::Matrix || elem_kind(re) == elem_kind(im);
  if (!is_real_part(row->object, re) || !is_real_part(row->object, im) || !same_kind)
    symbols_error(comp_refusal(row->object)->pair, re, im);
  text_set(expr_buf, fill_operands(row->templ, "ab", {re, im}));
  text_set(disp_buf, filled(pair_display, {sym_disp_view(re), sym_disp_view(im)}));
  push_expr_result(comp_result_class(row->object, re->cls), comp_object(row->object, re));
  SymTmpUndef(im);
  SymTmpUndef(re);
}

void op_make_complex_imag() { make_complex_half(true); }

void op_make_complex_real() { make_complex_half(false); }

void op_push_poly_variable() {
  text_set(expr_buf, "PolyFirst(1.0, \"s\")");
  text_set(disp_buf, "$");
  push_expr_result(SymClass::Polynomial, poly_value(false));
}

// ---- matrix rows ----

namespace {

// Element codes of a row: what its elements are made of.
enum RowElemCode { ROW_NONE = 0, ROW_NUMBER = 1, ROW_COMPLEX = 2, ROW_POLY = 3, ROW_RAT = 4, ROW_MATRIX = 5, ROW_STRING = 6 };

// The element code that an element of each class (by class code 0 to 10)
// raises its row to; 0 for a class that cannot stand in a matrix.
constexpr int class_row_code[11] = {0, ROW_STRING, ROW_NUMBER, ROW_NUMBER, ROW_COMPLEX, ROW_POLY,
                                    ROW_RAT, ROW_MATRIX, ROW_MATRIX, ROW_MATRIX, 0};

int row_code_of(const Sym *s) {
  if (sym_is_function(s) || !is_value_class(s->cls)) return 0;
  return class_row_code[s->cls];
}

// The template of one element, appended to the text so far: with tabs it
// takes (tabs, e), without (e).
struct ElemTemplate {
  Template text;
  bool tabs;
};

// One element code: its wrapper, the kinds of its object (real elements
// only, or some complex element) and the templates by the element's class:
// Integer, Real, Complex, Polynomial, Rational, the matrix classes.
struct RowCodeRow {
  Template wrapper;
  int real_kind;
  int complex_kind;
  ElemTemplate elem[6];
};

constexpr RowCodeRow row_code_table[] = {
    {"MatRowVec(%s)", MAT_REAL, MAT_REAL,
     {{",\n\t%s(double)%s", true}, {",\n\t%s%s", true}}},
    {"C_MatRowVec(%s)", MAT_COMPLEX, MAT_COMPLEX,
     {{",\n\tCompDef(\"\", (double)%s, 0.0)", false}, {",\n\tCompDef(\"\", %s, 0.0)", false},
      {",\n\t%s%s", true}}},
    {"P_MatRowVec(%s)", MAT_POLYNOMIAL, MAT_C_POLYNOMIAL,
     {{",\n\tPolyConst((double)%s)", false}, {",\n\tPolyConst(%s)", false},
      {",\n\t%sC_PolyConst(%s)", true}, {",\n\t%s%s", true}}},
    {"R_MatRowVec(%s)", MAT_RATIONAL, MAT_C_RATIONAL,
     {{",\n\tRatConst((double)%s)", false}, {",\n\tRatConst(%s)", false},
      {",\n\t%sC_RatConst(%s)", true}, {",\n\t%sRatNumeDef(%s)", true}, {",\n\t%s%s", true}}},
    {"MatCatRows(%s)", MAT_REAL, MAT_REAL,
     {{", MatConst((double)%s)", false}, {", MatConst(%s)", false}, {", C_MatConst(%s)", false},
      {", P_MatConst(%s)", false}, {", R_MatConst(%s)", false}, {", %s", false}}},
};

// Column of the element templates by class code 0 to 10.
constexpr int elem_column[11] = {-1, -1, 0, 1, 2, 3, 4, 5, 5, 5, -1};

const Template &elem_template_text(const RowCodeRow &row, const Sym *e, bool *tabs) {
  int column = is_value_class(e->cls) ? elem_column[e->cls] : -1;
  const ElemTemplate *t = column >= 0 && !sym_is_function(e) ? &row.elem[column] : nullptr;
  if (!t || !t->text) compile_error("Not suitable elements in matrix", "");
  *tabs = t->tabs;
  return t->text;
}

// The element kind of a row of matrices: the first polynomial or rational
// sets its kind only while the kind is still lower; complex numbers and
// matrices raise it to their own kind.
int matrix_row_kind(Sym **elements, int n) {
  int l = MAT_REAL;
  for (int i = 0; i < n; ++i) {
    const Sym *e = elements[i];
    int k = elem_kind(e);
    if (e->cls == SymClass::Polynomial || e->cls == SymClass::Rational) {
      if (l < (k & ~MAT_COMPLEX)) l = k;
    } else {
      l = std::max(l, k);
    }
  }
  return l;
}

// A row of one matrix is that matrix itself, still a named variable's
// object when it was one.
Matrix *single_matrix_row(const Sym *e) {
  text_set(expr_buf, e->c_text);
  Matrix *copy = matrix_dup_of(e);
  if (e->value.p && sym_mat(e)->type == OBJ_VAR) MatSetType(copy, OBJ_VAR);
  return copy;
}

}  // namespace

Matrix *row_code(Sym **elements, int n, int code) {
  text_set(expr_buf, std::to_string(n));
  if (code < ROW_NUMBER || code > ROW_MATRIX) return nullptr;
  if (code == ROW_NUMBER && n == 0) {
    text_set(expr_buf, "MatDef(\"\",0,0)");
    return MatDef("", 0, 0);
  }
  const RowCodeRow &row = row_code_table[code - 1];
  // Continuation lines of codes 1 to 4 are indented to the current level.
  const char *tabs = code != ROW_MATRIX && n > 0 ? indent_text(gen.indent_level) : "";
  bool complex = false;
  for (int i = 0; i < n; ++i) {
    const Sym *e = elements[i];
    bool with_tabs = false;
    const Template &templ = elem_template_text(row, e, &with_tabs);
    complex = complex || is_complex_scalar(e);
    text_append(expr_buf, with_tabs ? filled(templ, {tabs, sym_c_view(e)}) : filled(templ, {sym_c_view(e)}));
  }
  if (code == ROW_MATRIX && n == 1 && is_matrix_class(elements[0]->cls)) return single_matrix_row(elements[0]);
  text_set(expr_buf, filled(row.wrapper, {expr_buf}));
  if (code == ROW_MATRIX) return matrix_value(matrix_row_kind(elements, n));
  return matrix_value(complex ? row.complex_kind : row.real_kind);
}

vkString *string_row_code(Sym **elements, int n) {
  text_set(expr_buf, "vkStringNull()");
  for (int i = 0; i < n; ++i) text_set(expr_buf, strfmt("vkStringAdd(%s, %s)", expr_buf.c_str(), elements[i]->c_text));
  return vkStringDef("", -1);
}

void op_make_matrix_row() {
  int n = next_int();
  std::vector<Sym *> parts = stack_pop_n(n);
  // A matrix may stand in a row before it is set; its size is not needed.
  for (Sym *p : parts) {
    verify_defined(p);
    if (!is_matrix_class(p->cls)) verify_set(p);
  }
  int code = ROW_NONE;
  for (const Sym *p : parts) {
    int own = row_code_of(p);
    if (own == ROW_NONE) compile_error("Not suitable elements in matrix", "");
    bool mixed = own == ROW_STRING ? code != ROW_NONE && code != ROW_STRING : code == ROW_STRING;
    if (mixed) compile_error("String and values are used in matrix", "");
    code = std::max(code, own);
  }
  int cls = SymClass::Matrix;
  void *object;
  if (n == 0) {
    text_set(expr_buf, "MatDef(\"\",0,0)");
    object = MatDef("", 0, 0);
  } else if (code == ROW_STRING) {
    object = string_row_code(parts.data(), n);
    cls = SymClass::String;
  } else {
    object = row_code(parts.data(), n, code);
  }
  text_set(disp_buf, display_list("[", parts, ", ", "]"));
  push_expr_result(cls, object);
  release_all(parts);
}

void op_make_matrix_literal() {
  int n = next_int();
  std::vector<Sym *> parts = stack_pop_n(n);
  int kind = MAT_REAL;
  for (Sym *p : parts) {
    verify_defined(p);
    verify_set(p);
    if (p->cls == SymClass::String) compile_error("String and values are used in matrix", "");
    if (!is_matrix_class(p->cls)) compile_error("Not suitable elements in matrix", "");
    kind = std::max(kind, elem_kind(p));
  }
  Matrix *object;
  if (n == 1) {
    object = row_code(parts.data(), 1, ROW_MATRIX);
  } else {
    text_set(expr_buf, strfmt("%d", n));
    for (const Sym *p : parts) text_set(expr_buf, strfmt("%s,\n\t%s", expr_buf.c_str(), p->c_text));
    text_set(expr_buf, strfmt("MatCatColumns(%s)", expr_buf.c_str()));
    object = matrix_value(kind);
  }
  text_set(disp_buf, display_list("[", parts, "", "]"));
  push_expr_result(SymClass::Matrix, object);
  release_all(parts);
}

// ---- series ----

// The texts of a series [a:b] or [a:s:b]: an Integer start, end or step
// is cast where it stands, by whether it is one (the second column).
constexpr Template series_start[2] = {"%s", "(double)%s"};
// The step of [a:b] is the sign of end minus start, so a falling series
// counts down.
constexpr Template series_to[2] = {"MatSeries(%s, %s, real_sgn(%s-%s))",
                                   "MatSeries(%s, (double)%s, real_sgn(%s-(double)%s))"};
constexpr Template series_by[2][2] = {  // by the end, then the step
    {"MatSeries(%s, %s, %s)", "MatSeries(%s, %s, (double)%s)"},
    {"MatSeries(%s, (double)%s, %s)", "MatSeries(%s, (double)%s, (double)%s)"},
};
// What fills the holes of series_to and of series_by, in order: a the
// start (its series_start text), b the end, s the step.
constexpr const char *series_args[2] = {"abba", "abs"};
constexpr Template series_display[2] = {"[%s:%s]", "[%s:%s:%s]"};

void op_make_series_literal() {
  int k = next_int();
  std::vector<Sym *> parts = stack_pop_n(k);
  for (Sym *p : parts) {
    verify_defined(p);
    verify_set(p);
    if (p->cls != SymClass::Integer && p->cls != SymClass::Real) compile_error("Incorrect series", "");
  }
  if (k != 2 && k != 3) compile_error("Incorrect series", "");
  const Sym *a = parts[0];
  const Sym *b = parts[k - 1];
  bool b_int = b->cls == SymClass::Integer;
  const char *letters = series_args[k - 2];
  const Template &templ = k == 2 ? series_to[b_int] : series_by[b_int][parts[1]->cls == SymClass::Integer];
  // [a:b] names its start and its end twice: parts that run code are
  // computed once, in source order.
  TemplateCall call;
  call.in_place = true;
  call.add(parts[0], 'a');
  if (k == 3) call.add(parts[1], 's');
  call.add(parts[k - 1], 'b');
  call.name_letters(templ, letters);
  std::string text;
  fill_template_call(text, call, [&](std::string &out) {
    // The letter a stands for the start's text, which names the start once.
    std::string start(filled(series_start[a->cls == SymClass::Integer], {sym_c_view(a)}));
    Letters t;
    t.set('a', start);
    t.set('b', sym_c_view(b));
    if (k == 3) t.set('s', sym_c_view(parts[1]));
    fill_letters(out, templ, letters, t);
  });
  if (k == 2) {
    text_set(disp_buf, filled(series_display[0], {sym_disp_view(a), sym_disp_view(b)}));
  } else {
    const Sym *s = parts[1];
    text_set(disp_buf, filled(series_display[1], {sym_disp_view(a), sym_disp_view(s), sym_disp_view(b)}));
  }
  text_set(expr_buf, text);
  push_expr_result(SymClass::Array, MatDef("", 0, 0));
  release_all(parts);
}

// ---- lists ----

void op_make_list_literal() {
  int n = next_int();
  std::vector<Sym *> parts = stack_pop_n(n);
  for (Sym *p : parts) {
    verify_defined(p);
    verify_set(p);
  }
  text_set(expr_buf, strfmt("%d", n));
  for (Sym *p : parts) {
    if (sym_is_function(p)) symbol_error("Function can not be an element of list", p);
    if (!is_value_class(p->cls)) symbol_error("Not suitable class", p);
    text_set(expr_buf, strfmt("%s,\n\t%s%s, %s", expr_buf.c_str(), indent_text(gen.indent_level),
                              class_tag_names[p->cls], p->c_text));
  }
  text_set(expr_buf, strfmt("ListElementsDef(%s)", expr_buf.c_str()));
  text_set(disp_buf, display_list("{", parts, ", ", "}"));
  push_expr_result(SymClass::List, new_list_value());
  release_all(parts);
}
