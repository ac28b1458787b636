// The element-wise operators .+, .-, .*, ./, .\, .^ and .~.
#include "core/instructions.h"
#include "core/sym.h"
#include "core/operands.h"
#include "expressions/optable.h"

using namespace ClassBits;

namespace {

// Translates the dotted operators, which work element by element, into C text. Products,
// quotients, powers and the element-wise inverse are looked up by operand class in constexpr
// tables and go through binary_op or unary_op. Addition and subtraction have no table: they pop
// their operands here and share one routine that takes a sign.
constexpr const char *CONFLICT = "Confliction between classes";

// One row serves all three classes, so the SameClass test is what keeps a Matrix from being
// multiplied by an Array; the result takes the class of the left operand.
constexpr OpRow dot_mul_rows[] = {
    {MAI, MAI, {"MatMulElem(%s, %s)"}, "LR", RES_A, K_COMB, 0, Test::SameClass},
};
// The right elements are inverted first, then multiplied: 6 over 2 is computed as 6 times 0.5.
constexpr OpRow dot_div_rows[] = {
    {MAI, MAI, {"MatMulElem(%s, MatInvElem(%s))"}, "LR", RES_A, K_COMB_INV_B, 0, Test::SameClass},
};
// Here the left operand is the inverted one, so the kind is K_COMB_INV_A where ./ has
// K_COMB_INV_B. The two must change together with the template.
constexpr OpRow dot_left_div_rows[] = {
    {MAI, MAI, {"MatMulElem(MatInvElem(%s), %s)"}, "LR", RES_A, K_COMB_INV_A, 0, Test::SameClass},
};

// A scalar base is first filled into a matrix of the exponent's size; the
// filled matrix's kind follows the scalar's class alone.
constexpr OpRow dot_pow_rows[] = {
    {.left = INT, .right = MAT, .templ = {"MatPowElemEach(%s, %s)"}, .args = "FR", .cls = SymClass::Matrix,
     .elem = MAT_REAL, .fill = "MatFillDef(Rows(%s), Cols(%s), (double)%s)", .fill_args = "RRL"},
    {.left = REAL, .right = MAT, .templ = {"MatPowElemEach(%s, %s)"}, .args = "FR", .cls = SymClass::Matrix,
     .elem = MAT_REAL, .fill = "MatFillDef(Rows(%s), Cols(%s), %s)", .fill_args = "RRL"},
    {.left = COMP, .right = MAT, .templ = {"MatPowElemEach(%s, %s)"}, .args = "FR", .cls = SymClass::Matrix,
     .elem = MAT_COMPLEX, .fill = "C_MatFillDef(Rows(%s), Cols(%s), %s)", .fill_args = "RRL"},
    {.left = POLY, .right = MAT, .templ = {"MatPowElemEach(%s, %s)"}, .args = "FR", .cls = SymClass::Matrix,
     .elem = MAT_POLYNOMIAL, .fill = "P_MatFillDef(Rows(%s), Cols(%s), %s)", .fill_args = "RRL"},
    {.left = RAT, .right = MAT, .templ = {"MatPowElemEach(%s, %s)"}, .args = "FR", .cls = SymClass::Matrix,
     .elem = MAT_RATIONAL, .fill = "R_MatFillDef(Rows(%s), Cols(%s), %s)", .fill_args = "RRL"},
    {MAT, INT, {"MatPowElem(%s, %s)"}, "LR", SymClass::Matrix, K_A, 'L'},
    {MAT, REAL, {"MatPowElemToReal(%s, %s)"}, "LR", SymClass::Matrix, K_A, 'L'},
    {MAT, COMP, {"MatPowElemToComp(%s, %s)"}, "LR", SymClass::Matrix, MAT_COMPLEX},
    {MAT, MA, {"MatPowElemEach(%s, %s)"}, "LR", SymClass::Matrix, K_ONE_OR_A, 'L'},
    {ARR, INT, {"MatPowElem(%s, %s)"}, "LR", SymClass::Array, K_A},
    {ARR, REAL, {"MatPowElemToReal(%s, %s)"}, "LR", SymClass::Array, K_A},
    {ARR, COMP, {"MatPowElemToComp(%s, %s)"}, "LR", SymClass::Array, MAT_COMPLEX},
    {ARR, MAT, {"MatPowElemEach(%s, %s)"}, "LR", SymClass::Array, K_A},
    {ARR, ARR, {"MatPowElemEach(%s, %s)"}, "LR", SymClass::Array, K_ONE_OR_A},
    {IDX, INT, {"MatPowElem(%s, %s)"}, "LR", SymClass::Index, MAT_REAL},
};

// A right class of 0 marks a unary row, and X is its single operand.
constexpr OpRow dot_inv_rows[] = {
    {MAT, 0, {"MatInvElem(%s)"}, "X", SymClass::Matrix, K_INV_A},
    {ARR, 0, {"MatInvElem(%s)"}, "X", SymClass::Array, K_INV_A},
};

constexpr OpTable dot_mul_table = op_table(dot_mul_rows, CONFLICT, "(%s .* %s)");
constexpr OpTable dot_div_table = op_table(dot_div_rows, CONFLICT, "(%s ./ %s)");
constexpr OpTable dot_left_div_table = op_table(dot_left_div_rows, CONFLICT, "(%s .\\ %s)");
// The base decides the class: Matrix .^ Array is a Matrix, Array .^ Matrix an Array.
constexpr OpTable dot_pow_table = op_table(dot_pow_rows, CONFLICT, "(%s .^ %s)");
constexpr OpTable dot_inv_table = op_table(dot_inv_rows, "Not an appropriate class", "(%s.~)");

// The sign is 1 for .+ and -1 for .-, and it is the one difference between the two operators.
void dot_add_sub_op(int sign) {
  Sym *l, *r;
  pop_operands(&l, &r);
  dot_add_sub(l, r, sign);
}

}  // namespace

void op_dot_add() { dot_add_sub_op(1); }
void op_dot_sub() { dot_add_sub_op(-1); }
void op_dot_mul() { binary_op(dot_mul_table, 0); }
void op_dot_div() { binary_op(dot_div_table, 0); }
void op_dot_left_div() { binary_op(dot_left_div_table, 0); }
void op_dot_pow() { binary_op(dot_pow_table, 0); }
void op_dot_inv() { unary_op(dot_inv_table, 0, UnaryValue::Zero); }

// Lists the five tables; .+ and .- are absent because they have none.
void elementwise_tables(std::vector<NamedOpTable> &out) {
  out.push_back({"dot_mul", &dot_mul_table});
  out.push_back({"dot_div", &dot_div_table});
  out.push_back({"dot_left_div", &dot_left_div_table});
  out.push_back({"dot_pow", &dot_pow_table});
  out.push_back({"dot_inv", &dot_inv_table});
}
