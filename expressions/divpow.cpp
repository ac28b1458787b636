// The division, left division and power operators.  Division by a matrix
// multiplies by its inverse, with the tolerance MatFrobNorm times EPS.
#include "core/instructions.h"
#include "core/sym.h"
#include "core/operands.h"
#include "expressions/optable.h"

using namespace ClassBits;

namespace {

constexpr const char *CONFLICT = "Confliction between classes";

// An Integer divisor that may fault, a variable or the constant 0 or -1,
// goes to the runtime, which ends the program with its floating-point
// report (integer_divisor_may_fault).
constexpr OpRow div_rows[] = {
    {INT, INT, {"int_divide(%s, %s)"}, "LR", SymClass::Integer, 0, 0, Test::RightMayFault},
    {INT, INT, {"((int)(%s / %s))"}, "LR", SymClass::Integer},
    {INT, REAL, {"((double)%s / %s)"}, "LR", SymClass::Real},
    {REAL, INT, {"(%s / (double)%s)"}, "LR", SymClass::Real},
    {REAL, REAL, {"(%s / %s)"}, "LR", SymClass::Real},
    {INT, COMP, {"CompDiv1((double)%s, %s)"}, "LR", SymClass::Complex},
    {REAL, COMP, {"CompDiv1(%s, %s)"}, "LR", SymClass::Complex},
    {COMP, INT, {"CompDiv2(%s, (double)%s)"}, "LR", SymClass::Complex},
    {COMP, REAL, {"CompDiv2(%s, %s)"}, "LR", SymClass::Complex},
    {COMP, COMP, {"CompDiv(%s, %s)"}, "LR", SymClass::Complex},
    {INT, POLY, {"RatNumeDenoDef(PolyConst((double)%s), %s)"}, "LR", SymClass::Rational, K_COMB},
    {REAL, POLY, {"RatNumeDenoDef(PolyConst(%s), %s)"}, "LR", SymClass::Rational, K_COMB},
    {COMP, POLY, {"RatNumeDenoDef(C_PolyConst(%s), %s)"}, "LR", SymClass::Rational, MAT_COMPLEX},
    {POLY, POLY, {"RatNumeDenoDef(%s, %s)"}, "LR", SymClass::Rational, K_COMB},
    {POLY, INT, {"PolyMul(%s, PolyConst(1.0/(double)%s))"}, "LR", SymClass::Polynomial, K_COMB},
    {POLY, REAL, {"PolyMul(%s, PolyConst(1.0/%s))"}, "LR", SymClass::Polynomial, K_COMB},
    {POLY, COMP, {"PolyMul(%s, C_PolyConst(CompInv(%s)))"}, "LR", SymClass::Polynomial, MAT_COMPLEX},
    {INT, RAT, {"RatDiv(RatConst((double)%s), %s)"}, "LR", SymClass::Rational, K_COMB},
    {REAL, RAT, {"RatDiv(RatConst(%s), %s)"}, "LR", SymClass::Rational, K_COMB},
    {COMP, RAT, {"RatDiv(C_RatConst(%s), %s)"}, "LR", SymClass::Rational, MAT_COMPLEX},
    {POLY, RAT, {"RatDiv(RatNumeDef(%s), %s)"}, "LR", SymClass::Rational, K_COMB},
    {RAT, INT, {"RatDiv(%s, RatConst((double)%s))"}, "LR", SymClass::Rational, K_COMB},
    {RAT, REAL, {"RatDiv(%s, RatConst(%s))"}, "LR", SymClass::Rational, K_COMB},
    {RAT, COMP, {"RatDiv(%s, C_RatConst(%s))"}, "LR", SymClass::Rational, MAT_COMPLEX},
    {RAT, POLY, {"RatDiv(%s, RatNumeDef(%s))"}, "LR", SymClass::Rational, K_COMB},
    {RAT, RAT, {"RatDiv(%s, %s)"}, "LR", SymClass::Rational, K_COMB},
    {INT, MAT, {"MatScale(MatInv(%s, MatFrobNorm(%s)*EPS), (double)%s)"}, "RRL", SymClass::Matrix, K_COMB, 'R'},
    {REAL, MAT, {"MatScale(MatInv(%s, MatFrobNorm(%s)*EPS), %s)"}, "RRL", SymClass::Matrix, K_COMB, 'R'},
    {COMP, MAT, {"MatScaleC(MatInv(%s, MatFrobNorm(%s)*EPS), %s)"}, "RRL", SymClass::Matrix, K_COMB_INV_B},
    {POLY, MAT, {"MatScaleP(MatInv(%s, MatFrobNorm(%s)*EPS), %s)"}, "RRL", SymClass::Matrix, K_COMB},
    {RAT, MAT, {"MatScaleR(MatInv(%s, MatFrobNorm(%s)*EPS), %s)"}, "RRL", SymClass::Matrix, K_COMB},
    {INT, ARR, {"MatScale(MatInvElem(%s), (double)%s)"}, "RL", SymClass::Array, K_COMB, 'R'},
    {REAL, ARR, {"MatScale(MatInvElem(%s), %s)"}, "RL", SymClass::Array, K_COMB, 'R'},
    {COMP, ARR, {"MatScaleC(MatInvElem(%s), %s)"}, "RL", SymClass::Array, K_COMB_INV_B},
    {POLY, ARR, {"MatScaleP(MatInvElem(%s), %s)"}, "RL", SymClass::Array, K_COMB},
    {RAT, ARR, {"MatScaleR(MatInvElem(%s), %s)"}, "RL", SymClass::Array, K_COMB},
    {MAI, INT, {"MatScale(%s, (1.0/(double)%s))"}, "LR", RES_A, K_COMB, 'L'},
    {MA, REAL, {"MatScale(%s, (1.0/%s))"}, "LR", RES_A, K_COMB, 'L'},
    {MA, COMP, {"MatScaleC(%s, CompInv(%s))"}, "LR", RES_A, K_COMB},
    {MA, POLY, {"MatScaleR(%s, RatDenoDef(%s))"}, "LR", RES_A, K_COMB_INV_B},
    {MA, RAT, {"MatScaleR(%s, RatInv(%s))"}, "LR", RES_A, K_COMB},
    {MAT, MAT, {"MatLinearEQ2(%s, %s, MatFrobNorm(%s)*EPS)"}, "LRR", SymClass::Matrix, K_COMB, 0, Test::Solvable},
    {ARR, ARR, {"MatMulElem(%s, MatInvElem(%s))"}, "LR", SymClass::Array, K_COMB},
};

// L \ R is L's inverse times R.
constexpr OpRow left_div_rows[] = {
    {INT, INT, {"int_divide(%s, %s)"}, "RL", SymClass::Integer, 0, 0, Test::LeftMayFault},
    {INT, INT, {"(%s / %s)"}, "RL", SymClass::Integer},
    {INT, REAL, {"((double)%s / %s)"}, "RL", SymClass::Real},
    {REAL, INT, {"(%s / (double)%s)"}, "RL", SymClass::Real},
    {REAL, REAL, {"(%s / %s)"}, "RL", SymClass::Real},
    {INT, COMP, {"CompMul2(%s, (1.0/(double)%s))"}, "RL", SymClass::Complex},
    {REAL, COMP, {"CompMul2(%s, (1.0/%s))"}, "RL", SymClass::Complex},
    {COMP, INT, {"CompMul2(CompInv(%s), (double)%s)"}, "LR", SymClass::Complex},
    {COMP, REAL, {"CompMul2(CompInv(%s), %s)"}, "LR", SymClass::Complex},
    {COMP, COMP, {"CompMul(CompInv(%s), %s)"}, "LR", SymClass::Complex},
    {INT, POLY, {"PolyScale(%s, (1.0/(double)%s))"}, "RL", SymClass::Polynomial, K_COMB},
    {REAL, POLY, {"PolyScale(%s, 1.0/(%s))"}, "RL", SymClass::Polynomial, K_COMB},
    {COMP, POLY, {"PolyScaleC(%s, CompInv(%s))"}, "RL", SymClass::Polynomial, MAT_COMPLEX},
    {INT, RAT, {"RatScale(%s, (1.0/(double)%s))"}, "RL", SymClass::Rational, K_COMB},
    {REAL, RAT, {"RatScale(%s, 1.0/(%s))"}, "RL", SymClass::Rational, K_COMB},
    {COMP, RAT, {"RatScaleC(%s, CompInv(%s))"}, "RL", SymClass::Rational, MAT_COMPLEX},
    {POLY, INT, {"RatNumeDenoDef(PolyConst((double)%s), %s)"}, "RL", SymClass::Rational, K_COMB},
    {POLY, REAL, {"RatNumeDenoDef(PolyConst(%s), %s)"}, "RL", SymClass::Rational, K_COMB},
    {POLY, COMP, {"RatNumeDenoDef(C_PolyConst(%s), %s)"}, "RL", SymClass::Rational, MAT_COMPLEX},
    {POLY, POLY, {"RatNumeDenoDef(%s, %s)"}, "RL", SymClass::Rational, K_COMB},
    {POLY, RAT, {"RatDiv(%s, RatNumeDef(%s))"}, "RL", SymClass::Rational, K_COMB},
    {RAT, INT, {"RatDiv(RatConst((double)%s), %s)"}, "RL", SymClass::Rational, K_COMB},
    {RAT, REAL, {"RatDiv(RatConst(%s), %s)"}, "RL", SymClass::Rational, K_COMB},
    {RAT, COMP, {"RatDiv(C_RatConst(%s), %s)"}, "RL", SymClass::Rational, MAT_COMPLEX},
    {RAT, POLY, {"RatDiv(RatNumeDef(%s), %s)"}, "RL", SymClass::Rational, K_COMB},
    {RAT, RAT, {"RatDiv(%s, %s)"}, "RL", SymClass::Rational, K_COMB},
    {INT, MA, {"MatScale(%s, (1.0/(double)%s))"}, "RL", RES_B, K_COMB, 'R'},
    {REAL, MA, {"MatScale(%s, (1.0/%s))"}, "RL", RES_B, K_COMB, 'R'},
    {COMP, MA, {"MatScaleC(%s, CompInv(%s))"}, "RL", RES_B, K_COMB},
    {POLY, MAT, {"MatScaleR(%s, RatDenoDef(%s))"}, "RL", SymClass::Matrix, K_COMB_INV_A},
    {RAT, MAT, {"MatScaleR(%s, RatInv(%s))"}, "RL", SymClass::Matrix, K_COMB},
    {MAT, INT, {"MatScale(MatInv(%s, MatFrobNorm(%s)*EPS), (double)%s)"}, "LLR", SymClass::Matrix, K_COMB, 'L'},
    {MAT, REAL, {"MatScale(MatInv(%s, MatFrobNorm(%s)*EPS), %s)"}, "LLR", SymClass::Matrix, K_COMB, 'L'},
    {MAT, COMP, {"MatScaleC(MatInv(%s, MatFrobNorm(%s)*EPS), %s)"}, "LLR", SymClass::Matrix, K_COMB},
    {MAT, POLY, {"MatScaleP(MatInv(%s, MatFrobNorm(%s)*EPS), %s)"}, "LLR", SymClass::Matrix, K_COMB},
    {MAT, RAT, {"MatScaleR(MatInv(%s, MatFrobNorm(%s)*EPS), %s)"}, "LLR", SymClass::Matrix, K_COMB},
    {MAT, MAT, {"MatLinearEQ(%s, %s, MatFrobNorm(%s)*EPS)"}, "LRL", SymClass::Matrix, K_COMB, 0, Test::Solvable},
    {ARR, INT, {"MatScale(MatInvElem(%s), (double)%s)"}, "LR", SymClass::Array, K_COMB, 'L'},
    {ARR, REAL, {"MatScale(MatInvElem(%s), %s)"}, "LR", SymClass::Array, K_COMB, 'L'},
    {ARR, COMP, {"MatScaleC(MatInvElem(%s), %s)"}, "LR", SymClass::Array, K_COMB},
    {ARR, POLY, {"MatScaleP(MatInvElem(%s), %s)"}, "LR", SymClass::Array, K_COMB},
    {ARR, RAT, {"MatScaleR(MatInvElem(%s), %s)"}, "LR", SymClass::Array, K_COMB},
    {ARR, ARR, {"MatMulElem(MatInvElem(%s), %s)"}, "LR", SymClass::Array, K_COMB},
};

// An Integer to an Integer power that no Integer holds is the nearer end of
// the range (int_power), as Integer() of the real power would be.
// A polynomial raised to a negative constant is the reciprocal's power.
// Complex to a Real power keeps the exponent's fraction: z^0.5 is not z^0.
// The powers of polynomials and rationals take an int exponent, which no
// infinity or NaN converts to; a Real exponent's fraction is dropped, and
// one beyond the int range is its nearer end (int_fix), where C's own
// conversion is undefined.
constexpr const char *NOT_FINITE = "Exponent must be a finite number";
// Row order matters for a polynomial base. The finite test comes first, so an infinity or NaN
// meets NOT_FINITE before any row that converts it to int. The negative rows come next, because
// they change the result's class: p^2 becomes PolyPow(p, 2), a Polynomial, but p^-2 becomes
// RatPow(RatDenoDef(p), abs(-2)), a Rational. With p^-2.7, fabs gives 2.7 and int_fix leaves 2, so
// the power is again that of the reciprocal squared. A rational base needs no such split, since
// its result is Rational for either sign, and RatPow receives the exponent with its sign.
constexpr OpRow pow_rows[] = {
    {INT, INT, {"int_power(%s, %s)"}, "LR", SymClass::Integer},
    {INT, REAL, {"vektPower((double)%s, %s)"}, "LR", SymClass::Real},
    {REAL, INT, {"vektPower(%s, (double)%s)"}, "LR", SymClass::Real},
    {REAL, REAL, {"vektPower(%s, %s)"}, "LR", SymClass::Real},
    {INT, COMP, {"CompPow2(CompDef(\"\", (double)%s,0.0), %s)"}, "LR", SymClass::Complex},
    {REAL, COMP, {"CompPow2(CompDef(\"\", %s, 0.0), %s)"}, "LR", SymClass::Complex},
    {COMP, INT, {"CompPow(%s, %s)"}, "LR", SymClass::Complex},
    {COMP, REAL, {"CompPow2(%s, CompDef(\"\", %s, 0.0))"}, "LR", SymClass::Complex},
    {COMP, COMP, {"CompPow2(%s, %s)"}, "LR", SymClass::Complex},
    {.left = POLY | RAT, .right = REAL, .test = Test::ExpNotFinite, .error = NOT_FINITE},
    {.left = POLY, .right = INT, .templ = {"RatPow(RatDenoDef(%s), abs(%s))"}, .args = "LR",
     .cls = SymClass::Rational, .elem = K_A, .test = Test::ExpNegative},
    {POLY, INT, {"PolyPow(%s, %s)"}, "LR", SymClass::Polynomial, K_A},
    {.left = POLY, .right = REAL, .templ = {"RatPow(RatDenoDef(%s), (int)int_fix(fabs(%s)))"}, .args = "LR",
     .cls = SymClass::Rational, .elem = K_A, .test = Test::ExpNegative},
    {POLY, REAL, {"PolyPow(%s, (int)int_fix(%s))"}, "LR", SymClass::Polynomial, K_A},
    {RAT, INT, {"RatPow(%s, %s)"}, "LR", SymClass::Rational, K_A},
    {RAT, REAL, {"RatPow(%s, (int)int_fix(%s))"}, "LR", SymClass::Rational, K_A},
    {MAT, INT, {"MatPow(%s, %s)"}, "LR", SymClass::Matrix, K_A},
    {ARR, INT, {"MatPowElem(%s, %s)"}, "LR", SymClass::Array, K_A},
    {ARR, REAL, {"MatPowElemToReal(%s, %s)"}, "LR", SymClass::Array, K_A},
    {ARR, COMP, {"MatPowElemToComp(%s, %s)"}, "LR", SymClass::Array, MAT_COMPLEX},
    {ARR, ARR, {"MatPowElemEach(%s, %s)"}, "LR", SymClass::Array, K_AB_ONE},
    {.left = INT, .right = ARR, .templ = {"MatPowElemEach(%s, %s)"}, .args = "FR", .cls = SymClass::Array,
     .elem = MAT_REAL, .fill = "MatFillDef(Rows(%s), Cols(%s), (double)%s)", .fill_args = "RRL"},
    {.left = REAL, .right = ARR, .templ = {"MatPowElemEach(%s, %s)"}, .args = "FR", .cls = SymClass::Array,
     .elem = K_B_ONE, .fill = "MatFillDef(Rows(%s), Cols(%s), %s)", .fill_args = "RRL"},
    {.left = COMP, .right = ARR, .templ = {"MatPowElemEach(%s, %s)"}, .args = "FR", .cls = SymClass::Array,
     .elem = MAT_COMPLEX, .fill = "C_MatFillDef(Rows(%s), Cols(%s), %s)", .fill_args = "RRL"},
    {.left = POLY, .right = ARR, .templ = {"MatPowElemEach(%s, %s)"}, .args = "FR", .cls = SymClass::Array,
     .elem = MAT_POLYNOMIAL, .fill = "P_MatFillDef(Rows(%s), Cols(%s), %s)", .fill_args = "RRL"},
    {.left = RAT, .right = ARR, .templ = {"MatPowElemEach(%s, %s)"}, .args = "FR", .cls = SymClass::Array,
     .elem = MAT_RATIONAL, .fill = "R_MatFillDef(Rows(%s), Cols(%s), %s)", .fill_args = "RRL"},
};

// The letters in a row say which operand fills each %s: with "RRL", 2 / M becomes
// MatScale(MatInv(M, MatFrobNorm(M)*EPS), (double)2), so the tolerance is that of the divisor.
// Matrix over Matrix forms no inverse in the text but hands both operands to MatLinearEQ2. The
// tested Integer row must stay above the plain one, or a divisor of 0 or -1 would reach C's own
// division; -1 matters because the lowest int divided by it overflows. A polynomial over a number
// stays a Polynomial, while a polynomial as divisor makes the result Rational.
constexpr OpTable div_table = op_table(div_rows, CONFLICT, "(%s / %s)");
constexpr OpTable left_div_table = op_table(left_div_rows, CONFLICT, "(%s \\ %s)");
// A scalar to an Array power takes two steps. For 2^A, the fill form with "RRL" gives
// MatFillDef(Rows(A), Cols(A), (double)2), a matrix of A's size, and this takes the F place in
// MatPowElemEach(F, A). The fill function must suit the class of the base, as C_, P_ and R_ do for
// complex, polynomial and rational ones. A Matrix base has a row for an Integer exponent alone, so
// a Matrix to a Real power is refused.
constexpr OpTable pow_table = op_table(pow_rows, CONFLICT, "(%s^%s)");

}  // namespace

// No operands are passed: binary_op fetches both itself, so they must already be in place when
// this runs.
void op_div() { binary_op(div_table, 0); }
void op_left_div() { binary_op(left_div_table, 0); }
// The classes alone choose between exact and floating-point results for numbers: 2^3 becomes
// int_power(2, 3), an Integer, and 2^0.5 becomes vektPower((double)2, 0.5), a Real.
void op_pow() { binary_op(pow_table, 0); }

// The tables have internal linkage, so other source files reach them through this list. It appends
// and never clears, which lets several such functions fill one vector. The pointers stay valid
// after the return because the tables have static storage. A table added above needs its own entry
// here to be listed.
void divpow_tables(std::vector<NamedOpTable> &out) {
  out.push_back({"div", &div_table});
  out.push_back({"left_div", &left_div_table});
  out.push_back({"pow", &pow_table});
}
