// The elementary mathematics: functions of numbers, of complex numbers and,
// element by element, of arrays; their parts, roundings, bit operations,
// remainders and powers.
#include "builtins/frame.h"
#include "core/operands.h"

namespace {

using namespace ClassBits;

// The functions that take the C library's function of their own name for
// an Integer or a Real, and a runtime routine for a Complex and an Array.
#define ELEMENTARY(name, comp, elem)                                 \
  constexpr BuiltinRow name##_rows[] = {                             \
      row1(INT, #name "((double)%s)", "a", SymClass::Real),               \
      row1(REAL, #name "(%s)", "a", SymClass::Real),                      \
      row1(COMP, comp "(%s)", "a", SymClass::Complex),                       \
      row1(ARR, elem "(%s)", "a", SymClass::Array, K_A),                    \
  };
ELEMENTARY(sin, "CompSin", "MatSinElem")
ELEMENTARY(cos, "CompCos", "MatCosElem")
ELEMENTARY(tan, "CompTan", "MatTanElem")
ELEMENTARY(asin, "CompAsin", "MatAsinElem")
ELEMENTARY(acos, "CompAcos", "MatAcosElem")
ELEMENTARY(atan, "CompAtan", "MatAtanElem")
ELEMENTARY(sinh, "CompSinh", "MatSinhElem")
ELEMENTARY(cosh, "CompCosh", "MatCoshElem")
ELEMENTARY(tanh, "CompTanh", "MatTanhElem")
ELEMENTARY(asinh, "CompAsinh", "MatAsinhElem")
ELEMENTARY(acosh, "CompAcosh", "MatAcoshElem")
ELEMENTARY(atanh, "CompAtanh", "MatAtanhElem")
ELEMENTARY(log10, "CompLog10", "MatLog10Elem")
#undef ELEMENTARY

constexpr BuiltinRow log_rows[] = {
    row1(INT, "log((double)%s)", "a", SymClass::Real),
    row1(REAL, "log(%s)", "a", SymClass::Real),
    row1(COMP, "CompLog(%s)", "a", SymClass::Complex),
    row1(MAT, "MatLog(%s)", "a", SymClass::Matrix, MAT_COMPLEX),
    row1(ARR, "MatLogElem(%s)", "a", SymClass::Array, K_A),
};

constexpr BuiltinRow exp_rows[] = {
    row1(INT, "exp((double)%s)", "a", SymClass::Real),
    row1(REAL, "exp(%s)", "a", SymClass::Real),
    row1(COMP, "CompExp(%s)", "a", SymClass::Complex),
    row1(MAT, "MatExp(%s)", "a", SymClass::Matrix, K_CARG),
    row1(ARR, "MatExpElem(%s)", "a", SymClass::Array, K_CARG),
};

// The square root of the constant -1 is the imaginary unit.
constexpr BuiltinRow sqrt_rows[] = {
    row1(NUM, "CompDef(\"\", 0.0, 1.0)", "", SymClass::Complex).when(Cond::MinusOne, 0),
    row1(INT, "sqrt((double)%s)", "a", SymClass::Real),
    row1(REAL, "sqrt(%s)", "a", SymClass::Real),
    row1(COMP, "CompSqrt(%s)", "a", SymClass::Complex),
    row1(MAT, "MatSqrt(%s)", "a", SymClass::Matrix, MAT_COMPLEX),
    row1(ARR, "MatSqrtElem(%s)", "a", SymClass::Array, K_CARG),
};

constexpr BuiltinRow abs_rows[] = {
    row1(STR, "MatString2Mat(vkStringString(%s))", "a", SymClass::Matrix),
    row1(INT, "abs(%s)", "a", SymClass::Integer),
    row1(REAL, "fabs(%s)", "a", SymClass::Real),
    row1(COMP, "CompAbs(%s)", "a", SymClass::Real),
    row1(MAI, "MatAbsElem(%s)", "a", RES_A, MAT_REAL),
};

constexpr BuiltinRow arg_rows[] = {
    row1(COMP, "CompArg(%s)", "a", SymClass::Real),
    row1(ARR, "MatArgElem(%s)", "a", SymClass::Array),
};

// A "(double)" before each Integer.
constexpr BuiltinRow atan2_rows[] = {
    row2(INT, INT, "atan2((double)%s, (double)%s)", "ab", SymClass::Real),
    row2(INT, REAL, "atan2((double)%s, %s)", "ab", SymClass::Real),
    row2(REAL, INT, "atan2(%s, (double)%s)", "ab", SymClass::Real),
    row2(REAL, REAL, "atan2(%s, %s)", "ab", SymClass::Real),
    row2(ARR, ARR, "MatAtan2Elem(%s, %s)", "ab", SymClass::Array),
};

constexpr BuiltinRow sgn_rows[] = {
    row1(INT, "int_sgn((double)%s)", "a", SymClass::Integer),
    row1(REAL, "real_sgn(%s)", "a", SymClass::Real),
    row1(COMP, "CompSgn(%s)", "a", SymClass::Complex),
    row1(MAI, "MatSgnElem(%s)", "a", RES_A, K_LIKE_A),
};

// The roundings, of every class but Integer.
#define ROUNDING(name, real, comp, poly, rat, elem)                 \
  constexpr BuiltinRow name##_rows[] = {                            \
      row1(REAL, real "(%s)", "a", SymClass::Real),                      \
      row1(COMP, comp "(%s)", "a", SymClass::Complex),                      \
      row1(POLY, poly "(%s)", "a", SymClass::Polynomial, K_A),                 \
      row1(RAT, rat "(%s)", "a", SymClass::Rational, K_A),                    \
      row1(MAI, elem "(%s)", "a", RES_A, K_LIKE_A),                 \
  };
ROUNDING(ceil, "ceil", "CompCeil", "PolyCeil", "RatCeil", "MatCeilElem")
ROUNDING(floor, "floor", "CompFloor", "PolyFloor", "RatFloor", "MatFloorElem")
ROUNDING(fix, "fix_to_zero", "CompFixToZero", "PolyFixToZero", "RatFixToZero", "MatFixToZeroElem")
ROUNDING(round, "rint", "CompRint", "PolyRint", "RatRint", "MatRintElem")
#undef ROUNDING

// Values near zero become zero: within EPS, within a Real tolerance given
// with the value (the whole argtext), or within an Integer one.
constexpr BuiltinRow round2z_rows[] = {
    row1(INT, "(int)round_to_zero((double)%s, EPS)", "a", SymClass::Integer),
    row1(REAL, "round_to_zero(%s, EPS)", "a", SymClass::Real),
    row1(COMP, "CompRoundToZero(%s, EPS)", "a", SymClass::Complex),
    row1(POLY, "PolyRoundToZero(%s, EPS)", "a", SymClass::Polynomial, K_A),
    row1(RAT, "RatRoundToZero(%s, EPS)", "a", SymClass::Rational, K_A),
    row1(MAI, "MatRoundToZero(%s, MatFrobNorm(%s)*EPS)", "aa", RES_A, K_LIKE_A).with_kinds(Kind::RC),
    row1(MAI, "MatRoundToZero(%s, -1.0)", "a", RES_A, K_LIKE_A).with_kinds(Kind::PR),
    row2(INT, REAL, "(int)round_to_zero((double)%s, %s)", "ab", SymClass::Integer),
    row2(REAL, REAL, "round_to_zero(%s)", "*", SymClass::Real),
    row2(COMP, REAL, "CompRoundToZero(%s)", "*", SymClass::Complex),
    row2(POLY, REAL, "PolyRoundToZero(%s)", "*", SymClass::Polynomial, K_A),
    row2(RAT, REAL, "RatRoundToZero(%s)", "*", SymClass::Rational, K_A),
    row2(MAI, REAL, "MatRoundToZero(%s)", "*", RES_A, K_LIKE_A),
    row2(INT, INT, "(int)round_to_zero((double)%s, (double)%s)", "ab", SymClass::Integer),
    row2(REAL, INT, "round_to_zero(%s, (double)%s)", "ab", SymClass::Real),
    row2(COMP, INT, "CompRoundToZero(%s, (double)%s)", "ab", SymClass::Complex),
    row2(POLY, INT, "PolyRoundToZero(%s, (double)%s)", "ab", SymClass::Polynomial, K_A),
    row2(RAT, INT, "RatRoundToZero(%s, (double)%s)", "ab", SymClass::Rational, K_A),
    row2(MAI, INT, "MatRoundToZero(%s, (double)%s)", "ab", RES_A, K_LIKE_A),
};

// The real and imaginary parts: real objects of a's family.
#define PART(name, comp, poly, rat, mat)                            \
  constexpr BuiltinRow name##_rows[] = {                            \
      row1(COMP, comp "(%s)", "a", SymClass::Real),                      \
      row1(POLY, poly "(%s)", "a", SymClass::Polynomial, MAT_REAL),            \
      row1(RAT, rat "(%s)", "a", SymClass::Rational, MAT_REAL),               \
      row1(MA, mat "(%s)", "a", RES_A, K_FAMILY_A),                 \
  };
PART(Re, "CompRealPart", "PolyRealPart", "RatRealPart", "MatRealPart")
PART(Im, "CompImagPart", "PolyImagPart", "RatImagPart", "MatImagPart")
#undef PART

// A number is its own conjugate.
#define CONJUGATE(name, mat)                                        \
  constexpr BuiltinRow name##_rows[] = {                            \
      row1(INT, "%s", "a", SymClass::Integer),                               \
      row1(REAL, "%s", "a", SymClass::Real),                             \
      row1(COMP, "CompConj(%s)", "a", SymClass::Complex),                   \
      row1(POLY, "PolyConj(%s)", "a", SymClass::Polynomial, K_A),              \
      row1(RAT, "RatConj(%s)", "a", SymClass::Rational, K_A),                 \
      row1(MA, mat "(%s)", "a", RES_A, K_LIKE_A),                   \
  };
CONJUGATE(conj, "MatConj")
CONJUGATE(conjtrans, "MatConjTrans")
#undef CONJUGATE

// A scalar is its own transpose.  The text of a polynomial or rational is
// the argument's own, so its result stands for the argument (a variable's
// object stays a variable's) and an assignment of it copies.
constexpr BuiltinRow trans_rows[] = {
    row1(INT, "%s", "a", SymClass::Integer),
    row1(REAL, "%s", "a", SymClass::Real),
    row1(COMP, "%s", "a", SymClass::Complex),
    row1(POLY, "%s", "a", SymClass::Polynomial, K_DUP_A),
    row1(RAT, "%s", "a", SymClass::Rational, K_DUP_A),
    row1(MAI, "MatTrans(%s)", "a", RES_A, K_LIKE_A),
};

#define BITWISE(name, op, elem)                                     \
  constexpr BuiltinRow name##_rows[] = {                            \
      row2(INT, INT, op, "ab", SymClass::Integer),                           \
      row2(ARR, ARR, elem "(%s, %s)", "ab", RES_A),                 \
      row2(IDX, IDX, elem "(%s, %s)", "ab", RES_A),                 \
  };
BITWISE(bit_and, "(%s & %s)", "MatBitAndElem")
BITWISE(bit_or, "(%s | %s)", "MatBitOrElem")
BITWISE(bit_xor, "(%s ^ %s)", "MatBitXorElem")
#undef BITWISE

// C's shift by a count outside 0..31, and a left shift into or past the
// sign bit, are undefined: the runtime shifts (a count outside gives 0),
// and so do its element-wise forms.
#define SHIFT(name, op, elem)                                       \
  constexpr BuiltinRow name##_rows[] = {                            \
      row2(INT, INT, op, "ab", SymClass::Integer),                           \
      row2(ARR | IDX, INT, elem "(%s, %s)", "ab", RES_A),           \
  };
SHIFT(bit_lshift, "int_lshift(%s, %s)", "MatBitLShiftElem")
SHIFT(bit_rshift, "int_rshift(%s, %s)", "MatBitRShiftElem")
#undef SHIFT

constexpr BuiltinRow bit_comp_rows[] = {
    row1(INT, "(~ %s)", "a", SymClass::Integer),
    row1(ARR | IDX, "MatBitComplementElem(%s)", "a", RES_A),
};

constexpr BuiltinRow fact_rows[] = {
    row1(INT, "int_factorial(%s)", "a", SymClass::Integer),
    row1(REAL, "factorial(%s)", "a", SymClass::Real),
};

// The remainder of a divided by b.  A number with a matrix is first spread
// to the matrix's size; two matrices must be of one class.  An Integer
// divisor that may fault goes to the runtime, as with the operator /.
constexpr BuiltinRow rem_rows[] = {
    row2(INT, INT, "int_remainder(%s, %s)", "ab", SymClass::Integer).when(Cond::DivisorMayFault, 1),
    row2(INT, INT, "((%s) %% (%s))", "ab", SymClass::Integer),
    row2(INT, REAL, "((%s) - (%s)*fix_to_zero((%s)/(%s)))", "abab", SymClass::Real),
    row2(INT, MAI, "MatRemElemEach(MatSameSizeFillDef(%s, (double)%s), %s)", "bab", RES_B),
    row2(REAL, NUM, "((%s) - (%s)*fix_to_zero((%s)/(%s)))", "abab", SymClass::Real),
    row2(REAL, MAI, "MatRemElemEach(MatSameSizeFillDef(%s, %s), %s)", "bab", RES_B),
    row2(MAI, INT, "MatRemElem(%s, (double)%s)", "ab", RES_A),
    row2(MAI, REAL, "MatRemElem(%s, %s)", "ab", RES_A),
    row2(MAT, MAT, "MatRemElemEach(%s, %s)", "ab", RES_A),
    row2(ARR, ARR, "MatRemElemEach(%s, %s)", "ab", RES_A),
    row2(IDX, IDX, "MatRemElemEach(%s, %s)", "ab", RES_A),
};

// a to the power b, by the class of b and then of a.  A polynomial raised
// to a negative number is the power of its reciprocal.  A number raised
// to an array is first spread to the array's size.  A Real exponent that
// the C converts to an int must not be an infinity or NaN; one beyond the
// int range is its nearer end (int_fix).  Two Integers give what the
// operator ^ gives.
constexpr BuiltinRow pow_rows[] = {
    row2(INT, INT, "int_power(%s, %s)", "ab", SymClass::Integer),
    row2(REAL, INT, "vektPower(%s, (double)%s)", "ab", SymClass::Real),
    row2(COMP, INT, "CompPow(%s, %s)", "ab", SymClass::Complex),
    row2(POLY, INT, "RatPow(RatDenoDef(%s), abs(%s))", "ab", SymClass::Rational, K_A).when(Cond::Negative, 1),
    row2(POLY, INT, "PolyPow(%s, %s)", "ab", SymClass::Polynomial, K_A),
    row2(RAT, INT, "RatPow(%s, %s)", "ab", SymClass::Rational, K_A),
    row2(MAT, INT, "MatPow(%s, %s)", "ab", SymClass::Matrix, K_A),
    row2(ARR, INT, "MatPowElem(%s, %s)", "ab", SymClass::Array, K_A),

    row2(INT, REAL, "vektPower((double)%s, %s)", "ab", SymClass::Real),
    row2(REAL, REAL, "vektPower(%s, %s)", "ab", SymClass::Real),
    row2(COMP, REAL, "CompPow(%s, (int)int_fix(%s))", "ab", SymClass::Complex).when(Cond::Finite, 1),
    row2(POLY, REAL, "RatPow(RatDenoDef(%s), (int)int_fix(fabs(%s)))", "ab", SymClass::Rational, K_A).when(Cond::Negative, 1),
    row2(POLY, REAL, "PolyPow(%s, (int)int_fix(%s))", "ab", SymClass::Polynomial, K_A).when(Cond::Finite, 1),
    row2(RAT, REAL, "RatPow(%s, (int)int_fix(%s))", "ab", SymClass::Rational, K_A).when(Cond::Finite, 1),
    row2(ARR, REAL, "MatPowElemToReal(%s, %s)", "ab", SymClass::Array, K_A),

    row2(INT, COMP, "CompPow2(CompDef(\"\",(double)%s,0.0), %s)", "ab", SymClass::Complex),
    row2(REAL, COMP, "CompPow2(CompDef(\"\",%s,0.0), %s)", "ab", SymClass::Complex),
    row2(COMP, COMP, "CompPow2(%s, %s)", "ab", SymClass::Complex),
    row2(ARR, COMP, "MatPowElemToComp(%s, %s)", "ab", SymClass::Array, MAT_COMPLEX),

    row2(INT, ARR, "MatPowElemEach(MatFillDef(Rows(%s), Cols(%s), (double)%s), %s)", "bbab", SymClass::Array),
    row2(REAL, ARR, "MatPowElemEach(MatFillDef(Rows(%s), Cols(%s), %s), %s)", "bbab", SymClass::Array, K_B_ONE),
    row2(COMP, ARR, "MatPowElemEach(C_MatFillDef(Rows(%s), Cols(%s), %s), %s)", "bbab", SymClass::Array, MAT_COMPLEX),
    row2(POLY, ARR, "MatPowElemEach(P_MatFillDef(Rows(%s), Cols(%s), %s), %s)", "bbab", SymClass::Array, MAT_POLYNOMIAL),
    row2(RAT, ARR, "MatPowElemEach(R_MatFillDef(Rows(%s), Cols(%s), %s), %s)", "bbab", SymClass::Array, MAT_RATIONAL),
    row2(ARR, ARR, "MatPowElemEach(%s, %s)", "ab", SymClass::Array, K_AB_ONE),
};

#define CLASS_TEST(name, real, comp, elem)                          \
  constexpr BuiltinRow name##_rows[] = {                            \
      row1(REAL, real "(%s)", "a", SymClass::Integer),                       \
      row1(COMP, comp "(%s)", "a", SymClass::Integer),                       \
      row1(MA, elem "(%s)", "a", SymClass::Array),                         \
  };
CLASS_TEST(isfinite, "isFinite", "CompIsFinite", "MatFiniteElem")
CLASS_TEST(isinf, "isInf", "CompIsInf", "MatInfElem")
CLASS_TEST(isnan, "isNaN", "CompIsNaN", "MatNaNElem")
#undef CLASS_TEST

constexpr BuiltinRow iscomplex_rows[] = {
    row1(NUM, "(0)", "", SymClass::Integer),
    row1(COMP, "(1)", "", SymClass::Integer),
    row1(POLY, "PolyIsComplex(%s)", "a", SymClass::Integer),
    row1(RAT, "RatIsComplex(%s)", "a", SymClass::Integer),
    row1(MA, "MatIsComplex(%s)", "a", SymClass::Integer),
};

constexpr BuiltinRow isreal_rows[] = {
    row1(NUM, "(1)", "", SymClass::Integer),
    row1(COMP, "(0)", "", SymClass::Integer),
    row1(POLY, "PolyIsReal(%s)", "a", SymClass::Integer),
    row1(RAT, "RatIsReal(%s)", "a", SymClass::Integer),
    row1(MA, "MatIsReal(%s)", "a", SymClass::Integer),
};

}  // namespace

BUILTIN_ROWS(sin)
BUILTIN_ROWS(cos)
BUILTIN_ROWS(tan)
BUILTIN_ROWS(asin)
BUILTIN_ROWS(acos)
BUILTIN_ROWS(atan)
BUILTIN_ROWS(sinh)
BUILTIN_ROWS(cosh)
BUILTIN_ROWS(tanh)
BUILTIN_ROWS(asinh)
BUILTIN_ROWS(acosh)
BUILTIN_ROWS(atanh)
BUILTIN_ROWS(log10)
BUILTIN_ROWS(log)
BUILTIN_ROWS(exp)
BUILTIN_ROWS(sqrt)
BUILTIN_ROWS(abs)
BUILTIN_ROWS(arg)
BUILTIN_ROWS(atan2)
BUILTIN_ROWS(sgn)
BUILTIN_ROWS(ceil)
BUILTIN_ROWS(floor)
BUILTIN_ROWS(fix)
BUILTIN_ROWS(round)
BUILTIN_ROWS(round2z)
BUILTIN_ROWS(Re)
BUILTIN_ROWS(Im)
BUILTIN_ROWS(conj)
BUILTIN_ROWS(conjtrans)
BUILTIN_ROWS(trans)
BUILTIN_ROWS(bit_and)
BUILTIN_ROWS(bit_or)
BUILTIN_ROWS(bit_xor)
BUILTIN_ROWS(bit_lshift)
BUILTIN_ROWS(bit_rshift)
BUILTIN_ROWS(bit_comp)
BUILTIN_ROWS(fact)
BUILTIN_ROWS(rem)
BUILTIN_ROWS(pow)
BUILTIN_ROWS(isfinite)
BUILTIN_ROWS(isinf)
BUILTIN_ROWS(isnan)
BUILTIN_ROWS(iscomplex)
BUILTIN_ROWS(isreal)
