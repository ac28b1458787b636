// Polynomial and rational built-ins: degrees, roots, poles and zeros,
// numerators and denominators, derivatives, shifts in powers, integrals,
// and evaluation.  eval chooses one of three tables by the class of the
// function it evaluates.
#include "builtins/family.h"
#include "core/diag.h"
#include "core/sym.h"
#include "core/text.h"
#include "core/operands.h"
#include "objects/objects.h"

namespace {

using namespace ClassBits;

// A Polynomial or Rational result of kind K_A is complex when a is.
constexpr BuiltinRow degree_rows[] = {row1(POLY, "PolyDegree(%s)", "a", SymClass::Integer)};
constexpr BuiltinRow roots_rows[] = {row1(POLY, "PolyRoots(%s)", "a", SymClass::Matrix, MAT_COMPLEX)};
constexpr BuiltinRow poles_rows[] = {row1(RAT, "RatPoles(%s)", "a", SymClass::Matrix, MAT_COMPLEX)};
constexpr BuiltinRow zeros_rows[] = {row1(RAT, "RatZeros(%s)", "a", SymClass::Matrix, MAT_COMPLEX)};
constexpr BuiltinRow De_rows[] = {
    row1(RAT, "RatDeno(%s)", "a", SymClass::Polynomial, K_A),
    row1(ARR, "MatDenoElem(%s)", "a", SymClass::Array, MAT_POLYNOMIAL).with_kinds(Kind::RAT),
    row1(ARR, "MatDenoElem(%s)", "a", SymClass::Array, MAT_C_POLYNOMIAL).with_kinds(Kind::C_RAT),
};
constexpr BuiltinRow Nu_rows[] = {
    row1(RAT, "RatNume(%s)", "a", SymClass::Polynomial, K_A),
    row1(ARR, "MatNumeElem(%s)", "a", SymClass::Array, MAT_POLYNOMIAL).with_kinds(Kind::RAT),
    row1(ARR, "MatNumeElem(%s)", "a", SymClass::Array, MAT_C_POLYNOMIAL).with_kinds(Kind::C_RAT),
};

// The second argument, when given, is the order or the number of steps;
// the one-argument templates pass 1.
constexpr BuiltinRow derivative_rows[] = {
    row1(INT, "0", "", SymClass::Integer),
    row2(INT, INT, "0", "", SymClass::Integer),
    row1(REAL, "0.0", "", SymClass::Real),
    row2(REAL, INT, "0.0", "", SymClass::Real),
    row1(COMP, "COMP_NULL", "", SymClass::Complex),
    row2(COMP, INT, "COMP_NULL", "", SymClass::Complex),
    row1(POLY, "PolyDerivative(%s, 1)", "*", SymClass::Polynomial, K_A),
    row2(POLY, INT, "PolyDerivative(%s)", "*", SymClass::Polynomial, K_A),
    row1(RAT, "RatDerivative(%s, 1)", "*", SymClass::Rational, K_A),
    row2(RAT, INT, "RatDerivative(%s)", "*", SymClass::Rational, K_A),
    row1(MA, "MatDerivative(%s, 1)", "*", RES_A, K_LIKE_A),
    row2(MA, INT, "MatDerivative(%s)", "*", RES_A, K_LIKE_A),
};
// Shifting numbers up in powers makes polynomials of them; rationals stay.
constexpr BuiltinRow higher_rows[] = {
    row1(POLY, "PolyHigherShift(%s, 1)", "*", SymClass::Polynomial, K_A),
    row2(POLY, INT, "PolyHigherShift(%s)", "*", SymClass::Polynomial, K_A),
    row1(RAT, "RatHigherShift(%s, 1)", "*", SymClass::Rational, K_A),
    row2(RAT, INT, "RatHigherShift(%s)", "*", SymClass::Rational, K_A),
    row1(MAI, "MatHigherShift(%s, 1)", "*", RES_A, MAT_POLYNOMIAL).with_kinds(Kind::REAL | Kind::POLY),
    row2(MAI, INT, "MatHigherShift(%s)", "*", RES_A, MAT_POLYNOMIAL).with_kinds(Kind::REAL | Kind::POLY),
    row1(MAI, "MatHigherShift(%s, 1)", "*", RES_A, MAT_C_POLYNOMIAL).with_kinds(Kind::COMPLEX | Kind::C_POLY),
    row2(MAI, INT, "MatHigherShift(%s)", "*", RES_A, MAT_C_POLYNOMIAL).with_kinds(Kind::COMPLEX | Kind::C_POLY),
    row1(MAI, "MatHigherShift(%s, 1)", "*", RES_A, K_A).with_kinds(Kind::ANY_RAT),
    row2(MAI, INT, "MatHigherShift(%s)", "*", RES_A, K_A).with_kinds(Kind::ANY_RAT),
};
constexpr BuiltinRow lower_rows[] = {
    row1(POLY, "PolyLowerShift(%s, 1)", "*", SymClass::Polynomial, K_A),
    row2(POLY, INT, "PolyLowerShift(%s)", "*", SymClass::Polynomial, K_A),
    row1(RAT, "RatLowerShift(%s, 1)", "*", SymClass::Rational, K_A),
    row2(RAT, INT, "RatLowerShift(%s)", "*", SymClass::Rational, K_A),
    row1(MAI, "MatLowerShift(%s, 1)", "*", RES_A, K_LIKE_A),
    row2(MAI, INT, "MatLowerShift(%s)", "*", RES_A, K_LIKE_A),
};
// The integral of a constant c is c times the variable: the coefficient and
// a null variable name, which stands for the default variable.
constexpr BuiltinRow integral_rows[] = {
    row1(INT, "PolyFirst((double)%s, (char *)0)", "a", SymClass::Polynomial, 0),
    row2(INT, INT, "PolyIntegral(PolyConst((double)%s), %s)", "ab", SymClass::Polynomial, 0),
    row1(REAL, "PolyFirst(%s, (char *)0)", "a", SymClass::Polynomial, 0),
    row2(REAL, INT, "PolyIntegral(PolyConst(%s), %s)", "ab", SymClass::Polynomial, 0),
    row1(COMP, "C_PolyFirst(%s, (char *)0)", "a", SymClass::Polynomial, 1),
    row2(COMP, INT, "PolyIntegral(C_PolyConst(%s), %s)", "ab", SymClass::Polynomial, 1),
    row1(POLY, "PolyIntegral(%s, 1)", "*", SymClass::Polynomial, K_A),
    row2(POLY, INT, "PolyIntegral(%s)", "*", SymClass::Polynomial, K_A),
    row1(MA, "MatIntegral(%s, 1)", "*", RES_A, MAT_POLYNOMIAL).with_kinds(Kind::REAL | Kind::POLY),
    row2(MA, INT, "MatIntegral(%s)", "*", RES_A, MAT_POLYNOMIAL).with_kinds(Kind::REAL | Kind::POLY),
    row1(MA, "MatIntegral(%s, 1)", "*", RES_A, MAT_C_POLYNOMIAL).with_kinds(Kind::COMPLEX | Kind::C_POLY),
    row2(MA, INT, "MatIntegral(%s)", "*", RES_A, MAT_C_POLYNOMIAL).with_kinds(Kind::COMPLEX | Kind::C_POLY),
};

// eval of a polynomial or a rational a at a point b, by the class of b.
// The result class depends on whether a is complex; an "either" result is
// complex when a or b is.
struct EvalRow {
  unsigned b;
  Template templ[2];  // a real, a complex
  const char *args;
  int cls[2];            // a real, a complex
  bool either;
};

constexpr EvalRow eval_polynomial_rows[] = {
    {INT, {"PolyEval(%s, (double)%s)", "C_PolyEval(%s, (double)%s)"}, "ab", {SymClass::Real, SymClass::Complex}, false},
    {REAL, {"PolyEval(%s)", "C_PolyEval(%s)"}, "*", {SymClass::Real, SymClass::Complex}, false},
    {COMP, {"PolyEvalC(%s)", "C_PolyEvalC(%s)"}, "*", {SymClass::Complex, SymClass::Complex}, false},
    {POLY, {"PolyEvalP(%s)", "PolyEvalP(%s)"}, "*", {SymClass::Polynomial, SymClass::Polynomial}, true},
    {RAT, {"PolyEvalR(%s)", "PolyEvalR(%s)"}, "*", {SymClass::Rational, SymClass::Rational}, true},
    {MAT, {"PolyEvalM(%s, %s)", "PolyEvalM(%s, %s)"}, "ab", {SymClass::Matrix, SymClass::Matrix}, true},
    {ARR, {"MatApplyPolyFunc(%s, %s)", "MatApplyPolyFunc(%s, %s)"}, "ba", {SymClass::Array, SymClass::Array}, true},
};
// A rational at a polynomial is a rational.
constexpr EvalRow eval_rational_rows[] = {
    {INT, {"RatEval(%s, (double)%s)", "C_RatEval(%s, (double)%s)"}, "ab", {SymClass::Real, SymClass::Complex}, false},
    {REAL, {"RatEval(%s)", "C_RatEval(%s)"}, "*", {SymClass::Real, SymClass::Complex}, false},
    {COMP, {"RatEvalC(%s)", "C_RatEvalC(%s)"}, "*", {SymClass::Complex, SymClass::Complex}, false},
    {POLY, {"RatEvalP(%s)", "RatEvalP(%s)"}, "*", {SymClass::Rational, SymClass::Rational}, true},
    {RAT, {"RatEvalR(%s)", "RatEvalR(%s)"}, "*", {SymClass::Rational, SymClass::Rational}, true},
    {MAT, {"RatEvalM(%s, %s)", "RatEvalM(%s, %s)"}, "ab", {SymClass::Matrix, SymClass::Matrix}, true},
    {ARR, {"MatApplyRatFunc(%s, %s)", "MatApplyRatFunc(%s, %s)"}, "ba", {SymClass::Array, SymClass::Array}, true},
};

// A matrix of polynomials or rationals a evaluated at b: the template by
// the class of b, and the result's class (RES_A: a's class).
struct EvalMatrixRow {
  unsigned b;
  Template templ;
  const char *args;
  int cls;
};

constexpr EvalMatrixRow eval_matrix_rows[] = {
    {INT, "MatEval(%s, (double)%s)", "ab", RES_A}, {REAL, "MatEval(%s)", "*", RES_A},
    {COMP, "MatEvalC(%s)", "*", RES_A},            {POLY, "MatEvalP(%s)", "*", RES_A},
    {RAT, "MatEvalR(%s)", "*", RES_A},             {MAT, "MatEvalM(%s)", "*", SymClass::Matrix},
    {ARR, "MatEvalMElem(%s)", "*", SymClass::Array},
};

// The element kind of eval_matrix_rows' result, by a's element kind (2 to
// 5) and the element kind of the point b (a number 0 or 1, a polynomial 2
// or 3, a rational 4 or 5, a matrix its elements' kind): a polynomial at a
// number, a polynomial or a rational gives the point's kind, a rational at
// a polynomial a rational; complex when a or b is.
constexpr int eval_kinds[4][6] = {
    // b: real, complex, polynomial, complex polynomial, rational, complex rational
    {MAT_REAL, MAT_COMPLEX, MAT_POLYNOMIAL, MAT_C_POLYNOMIAL, MAT_RATIONAL, MAT_C_RATIONAL},  // a polynomial
    {MAT_COMPLEX, MAT_COMPLEX, MAT_C_POLYNOMIAL, MAT_C_POLYNOMIAL, MAT_C_RATIONAL, MAT_C_RATIONAL},
    {MAT_REAL, MAT_COMPLEX, MAT_RATIONAL, MAT_C_RATIONAL, MAT_RATIONAL, MAT_C_RATIONAL},  // a rational
    {MAT_COMPLEX, MAT_COMPLEX, MAT_C_RATIONAL, MAT_C_RATIONAL, MAT_C_RATIONAL, MAT_C_RATIONAL},
};

Sym *eval_text_result(const Template &templ, const char *codes, Sym **args, const char *argtext, int cls, int kind) {
  std::string text;
  fill_call_text(text, templ, codes, args, 2, argtext);
  text_set(expr_buf, text);
  return new_result(expr_buf, cls, kind);
}

template <size_t N>
Sym *eval_function(const EvalRow (&rows)[N], Sym **args, const char *argtext) {
  const bool a_complex = elem_kind(args[0]) & 1;
  for (const EvalRow &row : rows) {
    if (!(arg_bit(args[1]) & row.b)) continue;
    // b is complex: a complex polynomial or rational, or a matrix of
    // complex numbers
    int kb = elem_kind(args[1]);
    bool b_complex = row.b & MA ? kb == MAT_COMPLEX : kb & 1;
    bool complex = a_complex || (row.either && b_complex);
    // a matrix result is of complex or real numbers, a polynomial or
    // rational one of complex coefficients for an odd kind
    return eval_text_result(row.templ[a_complex], row.args, args, argtext, row.cls[a_complex],
                            complex ? MAT_COMPLEX : MAT_REAL);
  }
  return nullptr;
}

Sym *eval_polynomial(Sym **args, const char *argtext) {
  return eval_function(eval_polynomial_rows, args, argtext);
}

Sym *eval_rational(Sym **args, const char *argtext) {
  return eval_function(eval_rational_rows, args, argtext);
}

// A matrix of numbers is an error of its own, before b is looked at.
Sym *eval_matrix(Sym **args, const char *argtext) {
  const int e = elem_kind(args[0]);
  if (e < MAT_POLYNOMIAL) symbol_error("Not a polynomial nor rational matrix", args[0]);
  for (const EvalMatrixRow &row : eval_matrix_rows) {
    if (!(arg_bit(args[1]) & row.b)) continue;
    const int cls = row.cls == RES_A ? args[0]->cls : row.cls;
    return eval_text_result(row.templ, row.args, args, argtext, cls, eval_kinds[e - MAT_POLYNOMIAL][elem_kind(args[1])]);
  }
  return nullptr;
}

}  // namespace

BUILTIN_ROWS(degree)
BUILTIN_ROWS(roots)
BUILTIN_ROWS(poles)
BUILTIN_ROWS(zeros)
BUILTIN_ROWS(De)
BUILTIN_ROWS(Nu)
BUILTIN_ROWS(derivative)
BUILTIN_ROWS(higher)
BUILTIN_ROWS(lower)
BUILTIN_ROWS(integral)

Sym *bi_eval(int nargs, Sym **args, const char *argtext, int) {
  if (nargs != 2) return nullptr;
  switch (arg_bit(args[0])) {
    case POLY: return eval_polynomial(args, argtext);
    case RAT: return eval_rational(args, argtext);
    case MAT:
    case ARR: return eval_matrix(args, argtext);
    default: return nullptr;
  }
}
