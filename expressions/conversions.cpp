// Class conversions: Class(e) gives e as a value of the class, and
// Class(e, name) a duplicate of a polynomial, rational, matrix or array
// whose variable is the string name.  The conversions to the base classes
// are one table read by one frame; the complex, polynomial-matrix and
// rational-matrix targets convert to their base class first and then
// convert that result.
#include "base/template.h"
#include "core/assign_tmp.h"
#include "core/classes.h"
#include "core/operands.h"
#include "core/diag.h"
#include "core/instructions.h"
#include "core/machine.h"
#include "core/reserved.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/template_call.h"
#include "core/text.h"
#include "expressions/expressions.h"
#include "expressions/optable.h"
#include "objects/memory.h"
#include "objects/objects.h"

using namespace ClassBits;

namespace {

constexpr unsigned MATRIX_CLASSES = MAT | ARR | IDX;
constexpr unsigned CLASSES_BUT_LIST = STR | SCALAR | MATRIX_CLASSES;

// The value object of a conversion's result.
enum class ConvObject {
  String,
  Number,  // an Integer or a Real: 0, no object
  Complex,
  RealMatrix,
  ComplexMatrix,
  MatrixByCoef,  // real or complex by the polynomial's coefficients
  Model,         // an empty matrix of e's element kind
  Poly,
  ComplexPoly,
  PolyByKind,    // by the matrix's element kind: real or complex only
  Rat,
  ComplexRat,
  RatByCoef,
  RatByKind,
  List,
};

// One conversion: the target classes and e's classes it serves (bits of
// class codes), the C text, and the version 4 text where that keeps the
// coefficient vector unreversed.
struct ConvRow {
  unsigned targets;
  unsigned from;
  Template templ;
  ConvObject object;
  const char *warning = nullptr;  // printed under -checkpoly
  Template templ_v4 = nullptr;
  bool real_coefs_only = false;
  bool list_element = false;  // the template takes (list, class code, e)
};

const ConvRow conv_table[] = {
    {STR, INT, "vkStringStringDef(vekt_itoa(%s))", ConvObject::String},
    {STR, REAL, "vkStringStringDef(ftoa(%s))", ConvObject::String},
    {STR, COMP, "vkStringStringDef(CompToString(%s, (char *)0, (char *)0))", ConvObject::String},
    {STR, POLY, "vkStringStringDef(PolyToString(%s, (char **)0, 0, (%s)->var))", ConvObject::String},
    {STR, MATRIX_CLASSES, "vkStringStringDef(MatMat2String(%s))", ConvObject::String},

    // A number that no Integer holds becomes the nearer end of the Integer
    // range, NaN 0 (int_rint, int_fix of the runtime), here and in an Index:
    // C's own conversion of it is undefined, and so is atoi's of digits
    // beyond the range (vekt_atoi reads them so).
    {INT, STR, "vekt_atoi(vkStringString(%s))", ConvObject::Number},
    {INT, INT, "(%s)", ConvObject::Number},
    {INT, REAL, "(int)int_rint(%s)", ConvObject::Number},
    {INT, COMP, "(int)int_fix(CompRealPart(%s))", ConvObject::Number},

    {REAL, STR, "stringToDouble(vkStringString(%s))", ConvObject::Number},
    {REAL, INT, "(double)%s", ConvObject::Number},
    {REAL, COMP, "CompRealPart(%s)", ConvObject::Number},

    {COMP, INT, "CompDef(\"\", (double)%s, 0.0)", ConvObject::Complex},
    {COMP, REAL, "CompDef(\"\", %s, 0.0)", ConvObject::Complex},

    {IDX | MAT | ARR, STR, "MatString2Mat(vkStringString(%s))", ConvObject::RealMatrix},
    {IDX | MAT | ARR, INT, "MatConst((double)%s)", ConvObject::RealMatrix},
    {IDX, REAL, "MatConst(int_rint(%s))", ConvObject::RealMatrix},
    {IDX, POLY, "MatFlipLR(MatApply(PolyCoef(%s), int_rint))", ConvObject::RealMatrix,
     "Polynomial is changed to index", "MatApply(PolyCoef(%s), int_rint)", true},
    {IDX, MAT | ARR, "MatApply(%s, int_rint)", ConvObject::RealMatrix},

    {LIST, CLASSES_BUT_LIST, "ListSetElement(%s, 1, %d, %s)", ConvObject::List, nullptr, nullptr, false, true},

    {POLY, STR, "PolyFirst(1.0, vkStringString(%s))", ConvObject::Poly},
    {POLY, INT, "PolyConst((double)%s)", ConvObject::Poly},
    {POLY, REAL, "PolyConst(%s)", ConvObject::Poly},
    {POLY, COMP, "C_PolyConst(%s)", ConvObject::ComplexPoly},
    {POLY, MATRIX_CLASSES, "PolySimplify(PolyCoefDef(MatFlipLR(%s), (char *)0), EPS)", ConvObject::PolyByKind,
     "Matrix is changed to polynomial", "PolySimplify(PolyCoefDef(%s, (char *)0), EPS)"},

    {RAT, INT, "RatConst((double)%s)", ConvObject::Rat},
    {RAT, REAL, "RatConst(%s)", ConvObject::Rat},
    {RAT, COMP, "C_RatConst(%s)", ConvObject::ComplexRat},
    {RAT, POLY, "RatNumeDef(%s)", ConvObject::RatByCoef},
    {RAT, MATRIX_CLASSES, "RatNumeDef(PolyCoefDef(MatFlipLR(%s), (char *)0))", ConvObject::RatByKind,
     "Matrix is changed to rational", "RatNumeDef(PolyCoefDef(%s, (char *)0))"},

    {MAT | ARR, REAL, "MatConst(%s)", ConvObject::RealMatrix},
    {MAT | ARR, COMP, "C_MatSetValue(C_MatDef(\"\", 1, 1), 1, 1, %s)", ConvObject::ComplexMatrix},
    {MAT, POLY, "MatFlipLR(PolyCoef(%s))", ConvObject::MatrixByCoef, "Polynomial is changed to matrix",
     "PolyCoef(%s)"},
    {ARR, POLY, "MatFlipLR(PolyCoef(%s))", ConvObject::MatrixByCoef, "Polynomial is changed to array",
     "PolyCoef(%s)"},
    {MAT, ARR | IDX, "(%s)", ConvObject::Model},
    {ARR, MAT | IDX, "(%s)", ConvObject::Model},
};

// The refusal of a base target, by class code; the display shows the
// class word.
const char *const refusal_table[SymClass::List + 1] = {
    nullptr,
    "Can't be transformed to a string",
    "Can't be transformed to integer",
    "Can't be transformed to real number",
    "Can't be transformed to complex number",
    "Can't be transformed to a polynomial",
    "Can't be transformed to Rational",
    "Can't be transformed to a Matrix",
    "Can't be transformed to array",
    "Can't be transformed to index",
    "Can't be transformed to a list",
};

// The new object of a result: none for a number, and none when e's
// element kind has no polynomial or rational of that kind.
void *conv_object(ConvObject object, const Sym *e) {
  switch (object) {
    case ConvObject::String: return new_string_value();
    case ConvObject::Number: return nullptr;
    case ConvObject::Complex: return new_complex_value();
    case ConvObject::RealMatrix: return matrix_value(MAT_REAL);
    case ConvObject::ComplexMatrix: return matrix_value(MAT_COMPLEX);
    case ConvObject::MatrixByCoef: return matrix_value((elem_kind(e) & MAT_COMPLEX) ? MAT_COMPLEX : MAT_REAL);
    case ConvObject::Model: return matrix_value(elem_kind(e));
    case ConvObject::Poly: return poly_value(false);
    case ConvObject::ComplexPoly: return poly_value(true);
    case ConvObject::PolyByKind:
      if (elem_kind(e) == MAT_REAL) return poly_value(false);
      return elem_kind(e) == MAT_COMPLEX ? poly_value(true) : nullptr;
    case ConvObject::Rat: return rat_value(false);
    case ConvObject::ComplexRat: return rat_value(true);
    case ConvObject::RatByCoef: return rat_value(elem_kind(e) & MAT_COMPLEX);
    case ConvObject::RatByKind:
      if (elem_kind(e) == MAT_REAL) return rat_value(false);
      return elem_kind(e) == MAT_COMPLEX ? rat_value(true) : nullptr;
    case ConvObject::List: return new_list_value();
  }
  return nullptr;
}

// The frame of a conversion to a base class.
void convert_plain(int cls) {
  const char *refusal = refusal_table[cls];
  Sym *e = stack_pop_value();
  // A value of the class stays itself; an Integer is still parenthesised.
  if (e->cls == cls && cls != SymClass::Integer) {
    stack_push(e);
    return;
  }
  const ConvRow *row = nullptr;
  for (const ConvRow &r : conv_table)
    if ((r.targets & of(cls)) && (r.from & value_class_bit(e->cls)) &&
        !(r.real_coefs_only && (elem_kind(e) & MAT_COMPLEX))) {
      row = &r;
      break;
    }
  if (!row) symbol_error(refusal, e);
  if (row->warning && opt_checkpoly) print_error(row->warning, e->disp_text);
  void *object = conv_object(row->object, e);
  if (!object && !is_number_class(cls)) symbol_error(refusal, e);
  const Template &form = row->templ_v4 && vekt_version(0.0) == 4.0 ? row->templ_v4 : row->templ;
  // A template that names e twice (the text of a polynomial) computes it
  // once.  A list element's template takes the list, e's class code and e.
  const char *args = row->list_element ? "lce" : "ee";
  TemplateCall call;
  call.in_place = true;
  call.add(e, 'e');
  std::string code = std::to_string(e->cls);
  call.letters.set('l', "ListDef(\"\", 1)");
  call.letters.set('c', code);
  call.name_letters(form, args);
  std::string text;
  fill_template_call(text, call, form, args);
  text_set(expr_buf, text);
  text_set(disp_buf, strfmt("%s(%s)", class_facts[cls].word, e->disp_text));
  push_expr_result(cls, object);
  SymTmpUndef(e);
}

// The complex targets make the base result complex, whatever its kind.
struct ComplexTarget {
  int keyword;
  int base;
  Template templ;
  ConvObject object;
  const char *word;
};

const ComplexTarget complex_table[] = {
    {ClassKeyword::CoMatrix, SymClass::Matrix, "MatRealToComp(%s)", ConvObject::ComplexMatrix, "CoMatrix"},
    {ClassKeyword::CoArray, SymClass::Array, "MatRealToComp(%s)", ConvObject::ComplexMatrix, "CoArray"},
    {ClassKeyword::CoPolynomial, SymClass::Polynomial, "PolyRealToComp(%s)", ConvObject::ComplexPoly,
     "CoPolynomial"},
    {ClassKeyword::CORational, SymClass::Rational, "RatRealToComp(%s)", ConvObject::ComplexRat, "CoRational"},
};

void convert_complex(int keyword) {
  const ComplexTarget *target = nullptr;
  for (const ComplexTarget &t : complex_table)
    if (t.keyword == keyword) target = &t;
  convert_plain(target->base);
  Sym *y = stack_pop_value();
  text_set(expr_buf, fill_operands(target->templ, "a", {y}));
  text_set(disp_buf, strfmt("%s(%s)", target->word, y->disp_text));
  push_expr_result(target->base, conv_object(target->object, y));
  SymTmpUndef(y);
}

// The polynomial and rational matrix targets choose by the element kind
// of the base result.
constexpr int SAME_KIND = -1;  // a duplicate of the base result's object

struct KindRow {
  Template templ;  // none: refused
  int kind;
};

const KindRow to_poly_matrix[6] = {
    {"MatRealToPoly(%s)", MAT_POLYNOMIAL}, {"MatCompToPoly(%s)", MAT_C_POLYNOMIAL}, {"MatDup(%s)", SAME_KIND}};
const KindRow to_rat_matrix[6] = {{"MatRealToRat(%s)", MAT_RATIONAL}, {"MatCompToRat(%s)", MAT_C_RATIONAL},
                                  {"MatPolyToRat(%s)", MAT_RATIONAL}, {nullptr, 0},
                                  {"MatDup(%s)", SAME_KIND},          {"MatDup(%s)", SAME_KIND}};

struct KindTarget {
  int keyword;
  int base;
  const char *word;
  const char *refusal;
  const KindRow *by_kind;
};

const KindTarget kind_table[] = {
    {ClassKeyword::PoMatrix, SymClass::Matrix, "PoMatrix", "Can't be transformed to a Polynomial Matrix",
     to_poly_matrix},
    {ClassKeyword::PoArray, SymClass::Array, "PoArray", "Can't be transformed to a Polynomial Array",
     to_poly_matrix},
    {ClassKeyword::RaMatrix, SymClass::Matrix, "RaMatrix", "Can't be transformed to a Rational Matrix",
     to_rat_matrix},
    {ClassKeyword::RaArray, SymClass::Array, "RaArray", "Can't be transformed to a Rational Array", to_rat_matrix},
};

void convert_by_kind(int keyword) {
  const KindTarget *target = nullptr;
  for (const KindTarget &t : kind_table)
    if (t.keyword == keyword) target = &t;
  convert_plain(target->base);
  Sym *y = stack_pop_value();
  int kind = elem_kind(y);
  const KindRow *row = kind >= MAT_REAL && kind <= MAT_C_RATIONAL ? &target->by_kind[kind] : nullptr;
  if (!row || !row->templ) symbol_error(target->refusal, y);
  text_set(expr_buf, fill_operands(row->templ, "a", {y}));
  text_set(disp_buf, strfmt("%s(%s)", target->word, y->disp_text));
  push_expr_result(target->base, row->kind == SAME_KIND ? matrix_dup_of(y) : matrix_value(row->kind));
  SymTmpUndef(y);
}

void convert_to_string() { convert_plain(SymClass::String); }
void convert_to_integer() { convert_plain(SymClass::Integer); }
void convert_to_real() { convert_plain(SymClass::Real); }
void convert_to_complex() { convert_plain(SymClass::Complex); }
void convert_to_index() { convert_plain(SymClass::Index); }
void convert_to_list() { convert_plain(SymClass::List); }
void convert_to_poly() { convert_plain(SymClass::Polynomial); }
void convert_to_rational() { convert_plain(SymClass::Rational); }
void convert_to_matrix() { convert_plain(SymClass::Matrix); }
void convert_to_array() { convert_plain(SymClass::Array); }
void convert_to_copoly() { convert_complex(ClassKeyword::CoPolynomial); }
void convert_to_corational() { convert_complex(ClassKeyword::CORational); }
void convert_to_comatrix() { convert_complex(ClassKeyword::CoMatrix); }
void convert_to_coarray() { convert_complex(ClassKeyword::CoArray); }
void convert_to_pomatrix() { convert_by_kind(ClassKeyword::PoMatrix); }
void convert_to_poarray() { convert_by_kind(ClassKeyword::PoArray); }
void convert_to_ramatrix() { convert_by_kind(ClassKeyword::RaMatrix); }
void convert_to_raarray() { convert_by_kind(ClassKeyword::RaArray); }

struct ConvertEntry {
  int keyword;
  void (*routine)();
};

const ConvertEntry convert_table[] = {
    {ClassKeyword::String, convert_to_string},         {ClassKeyword::Integer, convert_to_integer},
    {ClassKeyword::Real, convert_to_real},             {ClassKeyword::Complex, convert_to_complex},
    {ClassKeyword::Index, convert_to_index},           {ClassKeyword::List, convert_to_list},
    {ClassKeyword::Polynomial, convert_to_poly},       {ClassKeyword::CoPolynomial, convert_to_copoly},
    {ClassKeyword::Rational, convert_to_rational},     {ClassKeyword::CORational, convert_to_corational},
    {ClassKeyword::Matrix, convert_to_matrix},         {ClassKeyword::CoMatrix, convert_to_comatrix},
    {ClassKeyword::PoMatrix, convert_to_pomatrix},     {ClassKeyword::RaMatrix, convert_to_ramatrix},
    {ClassKeyword::Array, convert_to_array},           {ClassKeyword::CoArray, convert_to_coarray},
    {ClassKeyword::PoArray, convert_to_poarray},       {ClassKeyword::RaArray, convert_to_raarray},
};

// Class(e, name): the duplicate named after e's C text, with the variable
// set to the string.
struct NamedRow {
  int keyword;
  int cls;
  Template templ;  // (e, e inside a C string, name)
  const char *refusal;
  const char *display;
};

const NamedRow named_table[] = {
    {ClassKeyword::Polynomial, SymClass::Polynomial,
     "PolySetVar(PolySetName(PolyDup(%s), \"%s\"), vkStringString(%s))", "Can't be transformed to a polynomial",
     "Polynomial(%s,%s)"},
    {ClassKeyword::Rational, SymClass::Rational, "RatSetVar(RatSetName(RatDup(%s), \"%s\"), vkStringString(%s))",
     "Can't be transformed to a rational polynomial", "Rational(%s,%s)"},
    {ClassKeyword::Matrix, SymClass::Matrix, "MatSetVar(MatSetName(MatDup(%s), \"%s\"), vkStringString(%s))",
     "Can't be transformed to a matrix", "Matrix(%s,%s)"},
    {ClassKeyword::Array, SymClass::Array, "MatSetVar(MatSetName(MatDup(%s), \"%s\"), vkStringString(%s))",
     "Can't be transformed to an array", "Array(%s,%s)"},
};

void *dup_object(const Sym *e) {
  switch (e->cls) {
    case SymClass::Polynomial: return PolyDup(sym_poly(e));
    case SymClass::Rational: return RatDup(sym_rat(e));
    default: return matrix_dup_of(e);
  }
}

}  // namespace

void op_convert_class() {
  Sym *keyword = next_sym();
  for (const ConvertEntry &entry : convert_table)
    if (entry.keyword == keyword->cls) return entry.routine();
  // void, the one class keyword that names no class of values
  symbol_error("Incorrect Class Translation", stack_pop());
}

void op_convert_class_named() {
  Sym *keyword = next_sym();
  const NamedRow *row = nullptr;
  for (const NamedRow &r : named_table)
    if (r.keyword == keyword->cls) row = &r;
  Sym *name = stack_pop();
  Sym *e = stack_pop();
  if (!row) symbols_error("Incorrect Class Translation", e, name);
  verify_defined2(e, name);
  verify_set2(e, name);
  if (e->cls != row->cls || name->cls != SymClass::String) symbols_error(row->refusal, e, name);
  // The text of e is also its name, as a C string.
  std::string e_name = c_escape(shown_text(e->c_text));
  text_set(expr_buf, fill_operands(row->templ, "anb", {e, name}, {{'n', e_name}}));
  text_set(disp_buf, strfmt(row->display, e->disp_text, name->disp_text));
  push_expr_result(row->cls, dup_object(e));
  SymTmpUndef(name);
  SymTmpUndef(e);
}
