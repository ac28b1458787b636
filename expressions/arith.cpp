// The arithmetic operators +, - and *, and the sums and differences of a
// matrix with a scalar that .+ and .- share.
#include "core/instructions.h"
#include "core/machine.h"
#include "core/state.h"
#include "core/text.h"
#include "core/sym.h"
#include "core/operands.h"
#include "expressions/optable.h"
#include "objects/objects.h"

using namespace ClassBits;

namespace {

// Turns the operators +, - and * into C text. Each operator takes its two operands from the stack,
// finds the table row for their classes and fills that row's template in the order its argument
// letters give; a pair of classes without a row is refused. The plain and dotted sums hand work to
// each other: an Array with a scalar goes from the plain path to the dotted one, while two
// operands of one class, or two scalars, go back to the plain path through the stack. The tables
// are constant, so the operand stack is what the operators share.
constexpr const char *CONFLICT = "Confliction between classes";

// + and - (the columns); String - String and List - List have no row.
constexpr OpRow add_sub_rows[] = {
    {STR, STR, {"vkStringAdd(%s, %s)", nullptr}, "LR", SymClass::String},
    {INT, INT, {"(%s + %s)", "(%s - %s)"}, "LR", SymClass::Integer},
    {INT, REAL, {"((double)%s + %s)", "((double)%s - %s)"}, "LR", SymClass::Real},
    {REAL, INT, {"(%s + (double)%s)", "(%s - (double)%s)"}, "LR", SymClass::Real},
    {REAL, REAL, {"(%s + %s)", "(%s - %s)"}, "LR", SymClass::Real},
    {INT, COMP, {"CompAdd1((double)%s, %s)", "CompSub1((double)%s, %s)"}, "LR", SymClass::Complex},
    {REAL, COMP, {"CompAdd1(%s, %s)", "CompSub1(%s, %s)"}, "LR", SymClass::Complex},
    {COMP, INT, {"CompAdd2(%s, (double)%s)", "CompSub2(%s, (double)%s)"}, "LR", SymClass::Complex},
    {COMP, REAL, {"CompAdd2(%s, %s)", "CompSub2(%s, %s)"}, "LR", SymClass::Complex},
    {COMP, COMP, {"CompAdd(%s, %s)", "CompSub(%s, %s)"}, "LR", SymClass::Complex},
    {INT, POLY, {"PolyAdd(PolyConst((double)%s), %s)", "PolySub(PolyConst((double)%s), %s)"}, "LR",
     SymClass::Polynomial, K_COMB},
    {REAL, POLY, {"PolyAdd(PolyConst(%s), %s)", "PolySub(PolyConst(%s), %s)"}, "LR", SymClass::Polynomial, K_COMB},
    {COMP, POLY, {"PolyAdd(C_PolyConst(%s), %s)", "PolySub(C_PolyConst(%s), %s)"}, "LR", SymClass::Polynomial,
     MAT_COMPLEX},
    {POLY, INT, {"PolyAdd(%s, PolyConst((double)%s))", "PolySub(%s, PolyConst((double)%s))"}, "LR",
     SymClass::Polynomial, K_COMB},
    {POLY, REAL, {"PolyAdd(%s, PolyConst(%s))", "PolySub(%s, PolyConst(%s))"}, "LR", SymClass::Polynomial, K_COMB},
    {POLY, COMP, {"PolyAdd(%s, C_PolyConst(%s))", "PolySub(%s, C_PolyConst(%s))"}, "LR", SymClass::Polynomial,
     MAT_COMPLEX},
    {POLY, POLY, {"PolyAdd(%s, %s)", "PolySub(%s, %s)"}, "LR", SymClass::Polynomial, K_COMB},
    {INT, RAT, {"RatAdd(RatConst((double)%s), %s)", "RatSub(RatConst((double)%s), %s)"}, "LR", SymClass::Rational,
     K_COMB},
    {REAL, RAT, {"RatAdd(RatConst(%s), %s)", "RatSub(RatConst(%s), %s)"}, "LR", SymClass::Rational, K_COMB},
    {COMP, RAT, {"RatAdd(C_RatConst(%s), %s)", "RatSub(C_RatConst(%s), %s)"}, "LR", SymClass::Rational,
     MAT_COMPLEX},
    {POLY, RAT, {"RatAdd(RatNumeDef(%s), %s)", "RatSub(RatNumeDef(%s), %s)"}, "LR", SymClass::Rational, K_COMB},
    {RAT, INT, {"RatAdd(%s, RatConst((double)%s))", "RatSub(%s, RatConst((double)%s))"}, "LR", SymClass::Rational,
     K_COMB},
    {RAT, REAL, {"RatAdd(%s, RatConst(%s))", "RatSub(%s, RatConst(%s))"}, "LR", SymClass::Rational, K_COMB},
    {RAT, COMP, {"RatAdd(%s, C_RatConst(%s))", "RatSub(%s, C_RatConst(%s))"}, "LR", SymClass::Rational,
     MAT_COMPLEX},
    {RAT, POLY, {"RatAdd(%s, RatNumeDef(%s))", "RatSub(%s, RatNumeDef(%s))"}, "LR", SymClass::Rational, K_COMB},
    {RAT, RAT, {"RatAdd(%s, %s)", "RatSub(%s, %s)"}, "LR", SymClass::Rational, K_COMB},
    {MAI, MAI, {"MatAdd(%s, %s)", "MatSub(%s, %s)"}, "LR", RES_A, K_COMB, 0, Test::SameClass},
    {LIST, LIST, {"ListCat(%s, %s)", nullptr}, "LR", SymClass::List},
};
// Column 0 is the sum and column 1 the difference, in the row templates and in these display texts
// alike, so both orders must change together. Mixed operands are raised inside the template:
// Integer 2 plus a Polynomial p becomes PolyAdd(PolyConst((double)2), p). Where a Complex operand
// meets a Polynomial or Rational the element kind is fixed as MAT_COMPLEX, since the result is
// complex whatever the other side holds. The matrix-kind row needs the same class on both sides,
// so a Matrix plus an Array finds no row.
constexpr OpTable add_sub_table = op_table(add_sub_rows, CONFLICT, "(%s + %s)", "(%s - %s)");

// A matrix-kind operand with a scalar, by sign (the columns): the matrix's
// text comes first, and a difference says on which side the scalar stood.
constexpr OpRow dot_add_sub_rows[] = {
    {INT, MAI, {"MatAdd_double(%s, (double)%s)", "MatSub_double(%s, (double)%s, 1)"}, "RL", RES_B},
    {REAL, MA, {"MatAdd_double(%s, %s)", "MatSub_double(%s, %s, 1)"}, "RL", RES_B},
    {COMP, MA, {"MatAdd_Complex(%s, %s)", "MatSub_Complex(%s, %s, 1)"}, "RL", RES_B},
    {POLY, MA, {"MatAdd_Polynomial(%s, %s)", "MatSub_Polynomial(%s, %s, 1)"}, "RL", RES_B},
    {RAT, MA, {"MatAdd_Rational(%s, %s)", "MatSub_Rational(%s, %s, 1)"}, "RL", RES_B},
    {MAI, INT, {"MatAdd_double(%s, (double)%s)", "MatSub_double(%s, (double)%s, 0)"}, "LR", RES_A},
    {MA, REAL, {"MatAdd_double(%s, %s)", "MatSub_double(%s, %s, 0)"}, "LR", RES_A},
    {MA, COMP, {"MatAdd_Complex(%s, %s)", "MatSub_Complex(%s, %s, 0)"}, "LR", RES_A},
    {MA, POLY, {"MatAdd_Polynomial(%s, %s)", "MatSub_Polynomial(%s, %s, 0)"}, "LR", RES_A},
    {MA, RAT, {"MatAdd_Rational(%s, %s)", "MatSub_Rational(%s, %s, 0)"}, "LR", RES_A},
};
// For an Array a, 2 - a gives MatSub_double(a, (double)2, 1) and a - 2 gives MatSub_double(a,
// (double)2, 0): the arguments stand in the same order and only the last one tells the two apart.
// A sum needs no such flag because its order does not matter.
constexpr OpTable dot_add_sub_table = op_table(dot_add_sub_rows, CONFLICT, "(%s .+ %s)", "(%s .- %s)");

// The products, in a single column. A String repeats only with the number on its right, a Real
// count being cut to an int first, while a List takes an Integer on either side. A scalar before a
// matrix uses the letters RL, so 2 * a and a * 2 both become MatScale(a, (double)2). Two Matrix
// operands give the matrix product and two Arrays the element by element one; a Matrix with an
// Array has no row.
constexpr OpRow mul_rows[] = {
    {STR, INT, {"vkStringMul(%s, %s)"}, "LR", SymClass::String},
    {STR, REAL, {"vkStringMul(%s, (int)int_fix(%s))"}, "LR", SymClass::String},
    {INT, INT, {"(%s * %s)"}, "LR", SymClass::Integer},
    {INT, REAL, {"((double)%s * %s)"}, "LR", SymClass::Real},
    {REAL, INT, {"(%s * (double)%s)"}, "LR", SymClass::Real},
    {REAL, REAL, {"(%s * %s)"}, "LR", SymClass::Real},
    {INT, COMP, {"CompMul1((double)%s, %s)"}, "LR", SymClass::Complex},
    {REAL, COMP, {"CompMul1(%s, %s)"}, "LR", SymClass::Complex},
    {COMP, INT, {"CompMul2(%s, (double)%s)"}, "LR", SymClass::Complex},
    {COMP, REAL, {"CompMul2(%s, %s)"}, "LR", SymClass::Complex},
    {COMP, COMP, {"CompMul(%s, %s)"}, "LR", SymClass::Complex},
    {INT, POLY, {"PolyMul(PolyConst((double)%s), %s)"}, "LR", SymClass::Polynomial, K_COMB},
    {REAL, POLY, {"PolyMul(PolyConst(%s), %s)"}, "LR", SymClass::Polynomial, K_COMB},
    {COMP, POLY, {"PolyMul(C_PolyConst(%s), %s)"}, "LR", SymClass::Polynomial, MAT_COMPLEX},
    {POLY, INT, {"PolyMul(%s, PolyConst((double)%s))"}, "LR", SymClass::Polynomial, K_COMB},
    {POLY, REAL, {"PolyMul(%s, PolyConst(%s))"}, "LR", SymClass::Polynomial, K_COMB},
    {POLY, COMP, {"PolyMul(%s, C_PolyConst(%s))"}, "LR", SymClass::Polynomial, MAT_COMPLEX},
    {POLY, POLY, {"PolyMul(%s, %s)"}, "LR", SymClass::Polynomial, K_COMB},
    {INT, RAT, {"RatMul(RatConst((double)%s), %s)"}, "LR", SymClass::Rational, K_COMB},
    {REAL, RAT, {"RatMul(RatConst(%s), %s)"}, "LR", SymClass::Rational, K_COMB},
    {COMP, RAT, {"RatMul(C_RatConst(%s), %s)"}, "LR", SymClass::Rational, MAT_COMPLEX},
    {POLY, RAT, {"RatMul(RatNumeDef(%s), %s)"}, "LR", SymClass::Rational, K_COMB},
    {RAT, INT, {"RatMul(%s, RatConst((double)%s))"}, "LR", SymClass::Rational, K_COMB},
    {RAT, REAL, {"RatMul(%s, RatConst(%s))"}, "LR", SymClass::Rational, K_COMB},
    {RAT, COMP, {"RatMul(%s, C_RatConst(%s))"}, "LR", SymClass::Rational, MAT_COMPLEX},
    {RAT, POLY, {"RatMul(%s, RatNumeDef(%s))"}, "LR", SymClass::Rational, K_COMB},
    {RAT, RAT, {"RatMul(%s, %s)"}, "LR", SymClass::Rational, K_COMB},
    {INT, MAI, {"MatScale(%s, (double)%s)"}, "RL", RES_B, K_COMB, 'R'},
    {REAL, MA, {"MatScale(%s, %s)"}, "RL", RES_B, K_COMB, 'R'},
    {COMP, MA, {"MatScaleC(%s, %s)"}, "RL", RES_B, K_COMB},
    {POLY, MA, {"MatScaleP(%s, %s)"}, "RL", RES_B, K_COMB},
    {RAT, MA, {"MatScaleR(%s, %s)"}, "RL", RES_B, K_COMB},
    {MAI, INT, {"MatScale(%s, (double)%s)"}, "LR", RES_A, K_COMB, 'L'},
    {MA, REAL, {"MatScale(%s, %s)"}, "LR", RES_A, K_COMB, 'L'},
    {MA, COMP, {"MatScaleC(%s, %s)"}, "LR", RES_A, K_COMB},
    {MA, POLY, {"MatScaleP(%s, %s)"}, "LR", RES_A, K_COMB},
    {MA, RAT, {"MatScaleR(%s, %s)"}, "LR", RES_A, K_COMB},
    {MAT, MAT, {"MatMul(%s, %s)"}, "LR", SymClass::Matrix, K_COMB},
    {ARR, ARR, {"MatMulElem(%s, %s)"}, "LR", SymClass::Array, K_COMB},
    {INT, LIST, {"ListMul(%s, %s)"}, "RL", SymClass::List},
    {LIST, INT, {"ListMul(%s, %s)"}, "LR", SymClass::List},
};
constexpr OpTable mul_table = op_table(mul_rows, CONFLICT, "(%s * %s)");

// A range test on the class codes: it holds only while Integer is the lowest and Rational the
// highest scalar code, with no other class numbered between them.
bool is_scalar(const Sym *sym) { return sym->cls >= SymClass::Integer && sym->cls <= SymClass::Rational; }

// An Array with a scalar on either side is summed element by element.
bool array_with_scalar(const Sym *l, const Sym *r) {
  return (l->cls == SymClass::Array && is_scalar(r)) || (is_scalar(l) && r->cls == SymClass::Array);
}

// Serves + with column 0 and - with column 1. The Array test must come before the table, because
// add_sub_table has no row for an Array with a scalar and would refuse the pair. The operands are
// already off the stack when dot_add_sub gets them.
void add_sub(int col) {
  Sym *l, *r;
  pop_operands(&l, &r);
  if (array_with_scalar(l, r)) dot_add_sub(l, r, col == 0 ? 1 : -1);
  else apply_binary(add_sub_table, col, l, r);
}

// The new empty matrix of a matrix-kind operand combined with a scalar.
Matrix *scalar_matrix_value(Sym *a, Sym *b) { return matrix_value(comb(elem_kind(a), elem_kind(b))); }

}  // namespace

// Takes operands that the caller has already popped; a positive sign means a sum, any other a
// difference. It leaves a result on the plain path or builds one here from dot_add_sub_table.
void dot_add_sub(Sym *l, Sym *r, int sign) {
  // A class name's cls is its keyword's token, never a class code.
  bool equal_classes =
      l->cls == r->cls && (l->cls == SymClass::String || l->cls == SymClass::List || is_matrix_class(l->cls));
  // These pairs mean the same with or without the dot, so the plain operator does them. The two
  // functions cannot call each other without end: add_sub comes back here only for one Array and
  // one scalar, and such a pair is neither of equal class nor two scalars.
  if (equal_classes || (is_scalar(l) && is_scalar(r))) {
    // The left operand goes on first, so that pop_operands in add_sub finds the pair in its old
    // order; swapped, a difference would change its sign.
    stack_push(l);
    stack_push(r);
    if (sign > 0) op_add();
    else op_sub();
    return;
  }
  int col = sign > 0 ? 0 : 1;
  const OpRow *row = find_row(dot_add_sub_table, col, l, r);
  // Must not return, since row is dereferenced right after it. A Matrix with an Array ends here,
  // for example.
  if (!row) class_conflict(l, r);
  size_t length;
  char *text = row_text(*row, col, l, r, &length);
  // RES_A and RES_B name the operand whose class the result takes, which is the matrix-kind one:
  // for 2 .+ a with an Array a the row says RES_B and the result is an Array.
  int cls = row->cls == RES_A ? l->cls : r->cls;
  // The new matrix value gets the element kind combined from both operands, so a real matrix with
  // a Complex scalar is not left marked as real.
  Sym *result = SymDefInRoom(text, length, cls, scalar_matrix_value(l, r));
  // The dotted display is used even when a plain operator led here, so an Array a in a + 2 is
  // shown as (a .+ 2).
  finish_result(result, dot_add_sub_table.display[col], l, r);
}

void op_add() { add_sub(0); }
void op_sub() { add_sub(1); }
void op_mul() { binary_op(mul_table, 0); }

// Lists the tables by name for a caller that wants to go through them. The entries hold addresses
// of constants with static lifetime, so they stay valid.
void arith_tables(std::vector<NamedOpTable> &out) {
  out.push_back({"add_sub", &add_sub_table});
  out.push_back({"dot_add_sub", &dot_add_sub_table});
  out.push_back({"mul", &mul_table});
}
