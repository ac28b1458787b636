// The unary operators: negation, reciprocal or inverse, the transposes and
// the increments.
#include <cstring>

#include "core/diag.h"
#include "core/instructions.h"
#include "core/machine.h"
#include "core/sym.h"
#include "core/operands.h"
#include "expressions/optable.h"

using namespace ClassBits;

namespace {

constexpr const char *NOT_AN_APPROPRIATE = "Not an appropriate class";

// The space after the minus keeps it apart from an operand text that itself starts with a minus,
// since "--" would be read by C as a decrement.
constexpr OpRow negate_rows[] = {
    {STR, 0, {"vkStringReverse(%s)"}, "X", SymClass::String},
    {INT, 0, {"(- %s)"}, "X", SymClass::Integer},
    {REAL, 0, {"(- %s)"}, "X", SymClass::Real},
    {COMP, 0, {"CompNegate(%s)"}, "X", SymClass::Complex},
    {POLY, 0, {"PolyNegate(%s)"}, "X", SymClass::Polynomial, K_A},
    {RAT, 0, {"RatNegate(%s)"}, "X", SymClass::Rational, K_A},
    {MA, 0, {"MatNegate(%s)"}, "X", RES_A, K_A},
    {IDX, 0, {"MatNegate(%s)"}, "X", SymClass::Index, MAT_REAL},
};

// The Matrix row names X twice, so its compiled l_uses is 2 and row_text can bind a costly operand
// to a temporary, which is then computed once. The Integer row names no operand at all: its text
// is "(0)" whatever X is.
constexpr OpRow inv_rows[] = {
    {INT, 0, {"(0)"}, "", SymClass::Integer},
    {REAL, 0, {"(1.0 / %s)"}, "X", SymClass::Real},
    {COMP, 0, {"CompInv(%s)"}, "X", SymClass::Complex},
    {POLY, 0, {"RatDenoDef(%s)"}, "X", SymClass::Rational, K_A},
    {RAT, 0, {"RatInv(%s)"}, "X", SymClass::Rational, K_A},
    {MAT, 0, {"MatInv(%s, MatFrobNorm(%s)*EPS)"}, "XX", SymClass::Matrix, K_REAL_OR_COMPLEX},
    {ARR, 0, {"MatInvElem(%s)"}, "X", SymClass::Array, K_REAL_OR_COMPLEX},
};

// # and ' (the columns); a scalar keeps its text in a new temporary.
constexpr OpRow trans_rows[] = {
    {INT, 0, {"%s", "%s"}, "X", SymClass::Integer},
    {REAL, 0, {"%s", "%s"}, "X", SymClass::Real},
    {COMP, 0, {"CompConj(%s)", "%s"}, "X", SymClass::Complex},
    {POLY, 0, {"PolyConj(%s)", "%s"}, "X", SymClass::Polynomial, K_A},
    {RAT, 0, {"RatConj(%s)", "%s"}, "X", SymClass::Rational, K_A},
    {MA, 0, {"MatConjTrans(%s)", "MatTrans(%s)"}, "X", RES_A, K_A},
    {IDX, 0, {"MatConjTrans(%s)", "MatTrans(%s)"}, "X", SymClass::Index, MAT_REAL},
};

// ++x, x++, --x and x-- (the columns).
constexpr OpRow increment_rows[] = {
    {NUM, 0, {"++%s", "%s++", "--%s", "%s--"}, "X", RES_A},
};

// The tables are built at compile time, so a wrong letter or too many placeholders in a row stops
// the build.
constexpr OpTable negate_table = op_table(negate_rows, NOT_AN_APPROPRIATE, "(- %s)");
constexpr OpTable inv_table = op_table(inv_rows, NOT_AN_APPROPRIATE, "(%s~)");
// The display templates follow the column order of the rows. For a Complex z, column 1 gives the C
// text "z" but the display text "(z')".
constexpr OpTable trans_table = op_table(trans_rows, "Not appropriate class", "(%s#)", "(%s')");
constexpr OpTable increment_table =
    op_table(increment_rows, "Not a number", "(++%s)", "(%s++)", "(--%s)", "(%s--)");

// Only a variable named by itself can be incremented: a C expression such
// as the "(*%s)" of a function-valued parameter cannot.
void increment(int col) {
  Sym *x = stack_pop_value();
  // This comes before the table lookup: a constant is refused here, while a variable of a class
  // outside NUM passes and gets the table's "Not a number".
  if (x->kind != SymKind::DefinedVar || strchr(x->c_text, '(')) symbol_error("Not a variable", x);
  // Zero makes set_number return at once, so the result carries no number worked out from x.
  apply_unary(increment_table, col, x, UnaryValue::Zero);
}

}  // namespace

// Negated also lets apply_unary fold: the constant 5 becomes a constant with the value -5, not a
// plain temporary.
void op_negate() { unary_op(negate_table, 0, UnaryValue::Negated); }
// The number carried is 1.0 / v for a Real and 0 for an Integer, which agrees with the "(0)" of
// its row.
void op_inv() { unary_op(inv_table, 0, UnaryValue::Reciprocal); }
void op_conj_trans() { unary_op(trans_table, 0, UnaryValue::Same); }
void op_trans() { unary_op(trans_table, 1, UnaryValue::Same); }
void op_pre_inc() { increment(0); }
void op_post_inc() { increment(1); }
void op_pre_dec() { increment(2); }
void op_post_dec() { increment(3); }

// Appends to out without clearing it. The pointers stay valid because the tables have static
// storage.
void unary_tables(std::vector<NamedOpTable> &out) {
  out.push_back({"negate", &negate_table});
  out.push_back({"inv", &inv_table});
  out.push_back({"trans", &trans_table});
  out.push_back({"increment", &increment_table});
}
