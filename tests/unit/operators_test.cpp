// The operator instructions driven directly: what the result symbol holds
// (class, kind, element kind, compile-time value, display text), which
// temporaries are released, and the class codes of the class names.  The
// C text of every row family is checked through the real translator in
// tests/programs/operators.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "core/classes.h"
#include "core/diag.h"
#include "core/instructions.h"
#include "core/machine.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/template_call.h"
#include "expressions/expressions.h"
#include "expressions/optable.h"
#include "objects/objects.h"
#include "support/test_support.h"

namespace {

// Gives each test a reset program state with an open symbol scope, makers for operands, and run(),
// which drives one instruction through the value stack. The tests then read the result symbol, or
// the message in err.
struct OperatorTest : ::testing::Test {
  void SetUp() override {
    prog_reset();
    gen.indent_level = 0;
    line_no = 2;
    SymScopeBegin();
  }
  void TearDown() override {
    // The mark tells whether a scope is still open, so the end is not called without a beginning.
    if (sym_scope_mark) SymScopeEnd();
    prog_reset();
  }

  // A variable of the class; a matrix, polynomial or rational one has the
  // element kind.
  static Sym *var(const char *name, int cls, int kind = 0) { return SymSetKind(value(name, cls, kind), SymKind::DefinedVar); }
  // The same symbol as var() makes, without the change to DefinedVar, so an instruction may
  // consume and release it.
  static Sym *tmp(const char *name, int cls, int kind = 0) { return value(name, cls, kind); }
  // The decimal text becomes the symbol's C text, which is why negating 2 reads "(- 2)".
  static Sym *int_const(int v) { return SymDef(std::to_string(v).c_str(), SymCode::ConstInteger, &v); }
  // std::to_string() prints six decimals, so 4.0 is named "4.000000"; the tests check the value of
  // such a constant and not its text.
  static Sym *real_const(double v) { return SymDef(std::to_string(v).c_str(), SymCode::ConstReal, &v); }

  // The codes for kind are those in the case labels below: 0 real, 1 complex, 2 polynomial, 3
  // complex polynomial, 4 rational, 5 complex rational. A matrix, array or index takes the code
  // whole, a polynomial or rational its low bit alone, and the other classes ignore it.
  static Sym *value(const char *name, int cls, int kind) {
    switch (cls) {
      case SymClass::Integer:
      case SymClass::Real: return SymDef(name, cls, nullptr);
      // The low bit picks the complex maker: 3 & 1 is 1, 2 & 1 is 0. Degree -1 leaves the
      // polynomial undefined, which is enough for tests that look at kinds.
      case SymClass::Polynomial: return SymDef(name, cls, kind & 1 ? C_PolyDef("", -1, nullptr) : PolyDef("", -1, nullptr));
      case SymClass::Rational: return SymDef(name, cls, kind & 1 ? C_RatDef("", -1, -1) : RatDef("", -1, -1));
      case SymClass::Matrix:
      case SymClass::Array:
      case SymClass::Index: {
        Matrix *m = MatDef("", 0, 0);
        // The kind is set after the matrix is made, which is harmless at 0 x 0: there are no
        // elements that would have to match it.
        MatSetClass(m, kind);
        return SymDef(name, cls, m);
      }
      default: return SymDef(name, cls, SymValueDef(cls));
    }
  }

  // Runs the instruction over the operands (r null for a unary one) and
  // returns its result, or null with the message in err.
  Sym *run(Inst op, Sym *l, Sym *r = nullptr) {
    // The left operand goes first, so the right one lies on top of the stack.
    stack_push(l);
    if (r) stack_push(r);
    bool aborted = false;
    // The instruction itself is the captured call. err is overwritten in each run, so it must be
    // read before the next one.
    err = capture_stderr(op, &aborted);
    if (aborted) return nullptr;
    // Holds if the stack was empty at the start: the operands are gone and one result is left.
    EXPECT_EQ(value_sp, 1);
    return stack_pop();
  }

  std::string err;
};

// The element kind of a result follows the rule of its row: comb, the
// reciprocal's rational kind, an operand's own kind, or a fixed kind.
TEST_F(OperatorTest, ResultElementKinds) {
  const struct {
    const char *what;
    Inst op;
    int lcls, lkind, rcls, rkind;
    int cls, kind;
  } cases[] = {
      {"real Array .+ Complex", op_add, SymClass::Array, 0, SymClass::Complex, 1, SymClass::Array, 1},
      {"polynomial Array + Integer", op_add, SymClass::Array, 2, SymClass::Integer, 0, SymClass::Array, 2},
      {"rational Array + complex Polynomial", op_add, SymClass::Array, 4, SymClass::Polynomial, 3, SymClass::Array, 5},
      {"Complex .- rational Matrix", op_dot_sub, SymClass::Complex, 1, SymClass::Matrix, 4, SymClass::Matrix, 5},
      {"complex Matrix * polynomial Matrix", op_mul, SymClass::Matrix, 1, SymClass::Matrix, 2, SymClass::Matrix, 3},
      {"Polynomial * Rational Matrix", op_mul, SymClass::Polynomial, 2, SymClass::Matrix, 4, SymClass::Matrix, 4},
      {"Complex / polynomial Matrix", op_div, SymClass::Complex, 1, SymClass::Matrix, 2, SymClass::Matrix, 5},
      {"Integer / polynomial Matrix", op_div, SymClass::Integer, 0, SymClass::Matrix, 2, SymClass::Matrix, 2},
      {"real Matrix / Polynomial", op_div, SymClass::Matrix, 0, SymClass::Polynomial, 2, SymClass::Matrix, 4},
      {"Polynomial \\ real Matrix", op_left_div, SymClass::Polynomial, 3, SymClass::Matrix, 0, SymClass::Matrix, 5},
      {"real Matrix ./ polynomial Matrix", op_dot_div, SymClass::Matrix, 0, SymClass::Matrix, 2, SymClass::Matrix, 4},
      {"real Matrix .\\ polynomial Matrix", op_dot_left_div, SymClass::Matrix, 0, SymClass::Matrix, 2, SymClass::Matrix, 2},
      {"Real .^ complex Matrix", op_dot_pow, SymClass::Real, 0, SymClass::Matrix, 1, SymClass::Matrix, 0},
      {"complex Rational .^ Matrix", op_dot_pow, SymClass::Rational, 5, SymClass::Matrix, 0, SymClass::Matrix, 4},
      {"Matrix .^ complex Array", op_dot_pow, SymClass::Matrix, 2, SymClass::Array, 1, SymClass::Matrix, 1},
      {"polynomial Matrix .^ Array", op_dot_pow, SymClass::Matrix, 2, SymClass::Array, 0, SymClass::Matrix, 2},
      {"polynomial Array .^ complex Matrix", op_dot_pow, SymClass::Array, 2, SymClass::Matrix, 1, SymClass::Array, 2},
      {"Array .^ complex Array", op_dot_pow, SymClass::Array, 0, SymClass::Array, 1, SymClass::Array, 1},
      {"Integer ^ complex Array", op_pow, SymClass::Integer, 0, SymClass::Array, 1, SymClass::Array, 0},
      {"Real ^ complex Array", op_pow, SymClass::Real, 0, SymClass::Array, 1, SymClass::Array, 1},
      {"polynomial Array ^ Array", op_pow, SymClass::Array, 2, SymClass::Array, 0, SymClass::Array, 0},
      {"Complex + Polynomial", op_add, SymClass::Complex, 1, SymClass::Polynomial, 2, SymClass::Polynomial, 1},
      {"Real * Polynomial", op_mul, SymClass::Real, 0, SymClass::Polynomial, 2, SymClass::Polynomial, 0},
      {"complex Polynomial / Polynomial", op_div, SymClass::Polynomial, 3, SymClass::Polynomial, 2, SymClass::Rational, 1},
      {"Rational - Polynomial", op_sub, SymClass::Rational, 4, SymClass::Polynomial, 2, SymClass::Rational, 0},
  };
  for (const auto &c : cases) {
    Sym *res = run(c.op, var("L", c.lcls, c.lkind), var("R", c.rcls, c.rkind));
    // The checks below dereference res, so a null has to end the test here; the instruction's
    // message goes into the output.
    ASSERT_NE(res, nullptr) << c.what << ": " << err;
    EXPECT_EQ(res->cls, c.cls) << c.what;
    EXPECT_EQ(res->kind, SymKind::TempVar) << c.what;
    // The value must be read through the accessor of the result's own class, as the three kinds of
    // object are different structures.
    if (c.cls == SymClass::Polynomial) EXPECT_EQ(sym_poly(res)->coef_class, c.kind) << c.what;
    else if (c.cls == SymClass::Rational) EXPECT_EQ(sym_rat(res)->coef_class, c.kind) << c.what;
    else EXPECT_EQ(sym_mat(res)->elem_class, c.kind) << c.what;
  }
}

TEST_F(OperatorTest, UnaryElementKinds) {
  // .~ turns the polynomial kind 2 into the rational 4 and leaves 5 as it is. ~ follows another
  // rule: a polynomial matrix gives 1 and a real one 0. The .! of a List gives a real Array, so
  // here the class changes too.
  const struct {
    const char *what;
    Inst op;
    int xcls, xkind;
    int cls, kind;
  } cases[] = {
      {"polynomial Array .~", op_dot_inv, SymClass::Array, 2, SymClass::Array, 4},
      {"complex rational Matrix .~", op_dot_inv, SymClass::Matrix, 5, SymClass::Matrix, 5},
      {"polynomial Matrix ~", op_inv, SymClass::Matrix, 2, SymClass::Matrix, 1},
      {"real Matrix ~", op_inv, SymClass::Matrix, 0, SymClass::Matrix, 0},
      {"rational Array ~", op_inv, SymClass::Array, 4, SymClass::Array, 1},
      {"complex Polynomial ~", op_inv, SymClass::Polynomial, 3, SymClass::Rational, 1},
      {"polynomial Array -", op_negate, SymClass::Array, 3, SymClass::Array, 3},
      {"Index -", op_negate, SymClass::Index, 0, SymClass::Index, 0},
      {"rational Matrix #", op_conj_trans, SymClass::Matrix, 4, SymClass::Matrix, 4},
      {"complex Rational '", op_trans, SymClass::Rational, 5, SymClass::Rational, 1},
      {"complex Array !", op_not, SymClass::Array, 1, SymClass::Array, 0},
      {"List .!", op_dot_not, SymClass::List, 0, SymClass::Array, 0},
  };
  for (const auto &c : cases) {
    Sym *res = run(c.op, var("X", c.xcls, c.xkind));
    ASSERT_NE(res, nullptr) << c.what << ": " << err;
    EXPECT_EQ(res->cls, c.cls) << c.what;
    if (c.cls == SymClass::Polynomial) EXPECT_EQ(sym_poly(res)->coef_class, c.kind) << c.what;
    else if (c.cls == SymClass::Rational) EXPECT_EQ(sym_rat(res)->coef_class, c.kind) << c.what;
    else EXPECT_EQ(sym_mat(res)->elem_class, c.kind) << c.what;
  }
}

// A dup row takes a copy of the matrix operand's object, shape included;
// when the result's kind differs it takes a new empty object instead.
TEST_F(OperatorTest, DupRowsCopyTheMatrixObject) {
  Sym *a = var("A", SymClass::Matrix);
  // var() makes a 0 x 0 matrix. A 2 x 3 one takes its place, so that a copied shape can be told
  // from a new empty object. The old matrix is given back first, because the assignment drops the
  // pointer to it.
  MatUndef(sym_mat(a));
  a->value.p = MatDef("", 2, 3);
  Sym *res = run(op_mul, int_const(2), a);
  ASSERT_NE(res, nullptr) << err;
  // The shape must come from a copy: sharing the operand's object would tie the result to it.
  EXPECT_NE(sym_mat(res), sym_mat(a));
  EXPECT_EQ(sym_mat(res)->rows, 2);
  EXPECT_EQ(sym_mat(res)->cols, 3);

  // A is real and the result complex, so the kinds differ and the 2 x 3 shape is not taken over.
  res = run(op_dot_pow, a, var("C", SymClass::Array, MAT_COMPLEX));
  ASSERT_NE(res, nullptr) << err;
  EXPECT_EQ(sym_mat(res)->elem_class, MAT_COMPLEX);
  EXPECT_EQ(sym_mat(res)->rows, 0);

  // Here the kinds agree, but matrix plus matrix is not a dup row, so the result starts empty as
  // well.
  res = run(op_add, a, var("B", SymClass::Matrix));
  ASSERT_NE(res, nullptr) << err;
  EXPECT_EQ(sym_mat(res)->rows, 0);
}

// Only the negation folds a numeric constant: the result is a Constant
// with the negated value and the operand's text inside "(- %s)".
TEST_F(OperatorTest, NegationFoldsConstants) {
  Sym *two = int_const(2);
  Sym *neg = run(op_negate, two);
  ASSERT_NE(neg, nullptr) << err;
  EXPECT_EQ(neg->kind, SymKind::Constant);
  EXPECT_EQ(neg->cls, SymClass::Integer);
  EXPECT_EQ(neg->value.i, -2);
  EXPECT_STREQ(neg->c_text, "(- 2)");
  EXPECT_STREQ(neg->disp_text, "(- 2)");

  // The first result is itself a Constant and folds again: the value goes from -2 back to 2, while
  // the text nests and is not simplified.
  Sym *again = run(op_negate, neg);
  ASSERT_NE(again, nullptr) << err;
  EXPECT_EQ(again->kind, SymKind::Constant);
  EXPECT_EQ(again->value.i, 2);
  EXPECT_STREQ(again->c_text, "(- (- 2))");

  Sym *zero = run(op_negate, real_const(0.0));
  ASSERT_NE(zero, nullptr) << err;
  EXPECT_EQ(zero->kind, SymKind::Constant);
  EXPECT_EQ(zero->cls, SymClass::Real);
  // -0.0 == 0.0 is true, so an equality check could not see the sign.
  EXPECT_TRUE(std::signbit(zero->value.d));

  // The negated value does not fit an int, so the lowest one is expected to come back unchanged.
  Sym *lowest = run(op_negate, int_const(INT_MIN));
  ASSERT_NE(lowest, nullptr) << err;
  EXPECT_EQ(lowest->value.i, INT_MIN);

  // A variable's value is carried along and negated, yet the result is a TempVar: folding goes by
  // the operand's kind, not by whether a value is known.
  Sym *i = var("i", SymClass::Integer);
  i->value.i = 5;
  Sym *ni = run(op_negate, i);
  ASSERT_NE(ni, nullptr) << err;
  EXPECT_EQ(ni->kind, SymKind::TempVar);
  EXPECT_EQ(ni->value.i, -5);

  Sym *c = run(op_negate, var("c", SymClass::Complex));
  ASSERT_NE(c, nullptr) << err;
  EXPECT_EQ(c->kind, SymKind::TempVar);
}

// -0.0 still counts as the constant zero of a matrix comparison; a
// variable holding 0 does not.
TEST_F(OperatorTest, NegativeZeroIsTheConstantZero) {
  Sym *m = var("M", SymClass::Matrix);
  // The folded negation gives a symbol of kind Constant that holds -0.0.
  Sym *neg_zero = run(op_negate, real_const(0.0));
  ASSERT_NE(neg_zero, nullptr) << err;
  Sym *res = run(op_gt, m, neg_zero);
  ASSERT_NE(res, nullptr) << err;
  // Comparing with zero becomes a call with one argument, so the text of the zero does not appear
  // in it.
  EXPECT_STREQ(res->c_text, "(MatIsPositive(M))");
  EXPECT_EQ(run(op_gt, m, var("z", SymClass::Integer)), nullptr);
  EXPECT_NE(err.find("Number must be zero"), std::string::npos) << err;
}

TEST_F(OperatorTest, UnaryNumbers) {
  // Constants go in and a TempVar comes out, so none of these fold, but the value is still worked
  // out: 1 / 4.0 is 0.25, the inverse of 0.0 is infinity, and that of 7 is 0, as integer division
  // 1 / 7 gives.
  const struct {
    const char *what;
    Inst op;
    // A function rather than a symbol, so the operand is made just before its own run.
    Sym *(*operand)();
    int kind;
    double value;
  } cases[] = {
      {"~ of 4.0", op_inv, [] { return real_const(4.0); }, SymKind::TempVar, 0.25},
      {"~ of 0.0", op_inv, [] { return real_const(0.0); }, SymKind::TempVar, INFINITY},
      {"' of -2.5", op_trans, [] { return real_const(-2.5); }, SymKind::TempVar, -2.5},
      {"# of 7", op_conj_trans, [] { return int_const(7); }, SymKind::TempVar, 7},
      {"~ of 7", op_inv, [] { return int_const(7); }, SymKind::TempVar, 0},
      {"! of 7", op_not, [] { return int_const(7); }, SymKind::TempVar, 0},
  };
  for (const auto &c : cases) {
    Sym *res = run(c.op, c.operand());
    ASSERT_NE(res, nullptr) << c.what << ": " << err;
    EXPECT_EQ(res->kind, c.kind) << c.what;
    // An Integer result keeps its number in another member than a Real one. Both become double,
    // which holds an int exactly, so one comparison serves all rows.
    double v = res->cls == SymClass::Integer ? res->value.i : res->value.d;
    EXPECT_EQ(v, c.value) << c.what;
  }
}

// The operands that are temporaries are released, variables and constants
// are kept; the result is one new temporary.
TEST_F(OperatorTest, ReleasesConsumedTemporaries) {
  Sym *a = tmp("tmpA", SymClass::Matrix);
  Sym *b = tmp("tmpB", SymClass::Matrix);
  Sym *res = run(op_add, a, b);
  ASSERT_NE(res, nullptr) << err;
  // Looked up by name, because a and b must not be dereferenced once they are released.
  EXPECT_EQ(SymLookup("tmpA"), nullptr);
  EXPECT_EQ(SymLookup("tmpB"), nullptr);
  // The operands' texts live on inside the result's, although their symbols are gone.
  EXPECT_STREQ(res->c_text, "MatAdd(tmpA, tmpB)");
  EXPECT_STREQ(res->c_ref, "MatAdd(tmpA, tmpB)");

  // With one operand of each sort, the temporary goes and the variable stays, still found as the
  // same symbol.
  Sym *x = tmp("tmpX", SymClass::Array);
  Sym *v = var("v", SymClass::Real);
  ASSERT_NE(run(op_sub, v, x), nullptr) << err;
  EXPECT_EQ(SymLookup("tmpX"), nullptr);
  EXPECT_EQ(SymLookup("v"), v);

  Sym *y = tmp("tmpY", SymClass::Array);
  ASSERT_NE(run(op_dot_not, y), nullptr) << err;
  EXPECT_EQ(SymLookup("tmpY"), nullptr);
}

// Every pair without a row ends the source with its message, nothing
// pushed; the report shows the operands' display texts.
TEST_F(OperatorTest, ErrorsShowDisplayTexts) {
  Sym *m = var("M", SymClass::Matrix);
  // The C text is a call, while the display text set next has the form of the source; the report
  // must show the latter.
  Sym *s = tmp("vkStringAdd(s, t)", SymClass::String);
  // 7 is the number of characters in "(s + t)".
  SymSetDispN(s, "(s + t)", 7);
  EXPECT_EQ(run(op_mul, m, s), nullptr);
  EXPECT_EQ(err, "line 1: \"M(DefinedVar,Matrix)\", \"(s + t)(TempVar,String)\", Confliction between classes\n");
  // Both operands were popped before the error, and no result took their place.
  EXPECT_EQ(value_sp, 0);
}

TEST_F(OperatorTest, ClassNameOperands) {
  // Class names are already in the symbol table, so the tests look them up instead of making them.
  Sym *cpoly = SymLookup("CoPolynomial");
  Sym *i = var("i", SymClass::Integer);
  Sym *res = run(op_eq, i, cpoly);
  ASSERT_NE(res, nullptr) << err;
  // In the C text the class name turns into its class code, while the display text keeps the name.
  // The code is the 5 that Polynomial has too.
  EXPECT_STREQ(res->c_text, "(i == 5)");
  EXPECT_STREQ(res->disp_text, "(i == CoPolynomial)");
  // The class name may stand on the left as well, and the operands keep their order in the text.
  res = run(op_ne, SymLookup("void"), i);
  ASSERT_NE(res, nullptr) << err;
  EXPECT_STREQ(res->c_text, "(276 != i)");
  // A class name is no operand for +, and even == refuses it next to a Real variable.
  EXPECT_EQ(run(op_add, SymLookup("Matrix"), i), nullptr);
  EXPECT_NE(err.find("Confliction between classes"), std::string::npos) << err;
  EXPECT_EQ(run(op_eq, var("x", SymClass::Real), SymLookup("Real")), nullptr);
  EXPECT_NE(err.find("Can't compare these variables"), std::string::npos) << err;
}

TEST_F(OperatorTest, ClassOfClassname) {
  // The code ignores the element kind: Matrix, CoMatrix, PoMatrix and RaMatrix all give 7.
  const struct {
    const char *keyword;
    int cls;
  } cases[] = {
      {"String", 1},     {"Integer", 2},      {"Real", 3},      {"Complex", 4},  {"Polynomial", 5},
      {"CoPolynomial", 5}, {"Rational", 6},   {"CORational", 6}, {"Matrix", 7},  {"CoMatrix", 7},
      {"PoMatrix", 7},   {"RaMatrix", 7},     {"Array", 8},     {"CoArray", 8},  {"PoArray", 8},
      {"RaArray", 8},    {"Index", 9},        {"List", 10},     {"void", 276},
  };
  for (const auto &c : cases) {
    Sym *sym = SymLookup(c.keyword);
    ASSERT_NE(sym, nullptr) << c.keyword;
    EXPECT_EQ(class_of_classname(sym), c.cls) << c.keyword;
  }
  // A variable is refused although its own class, Integer, has a class name: the function wants
  // the name's symbol.
  Sym *other = var("i", SymClass::Integer);
  bool aborted = false;
  std::string text = capture_stderr([&] { class_of_classname(other); }, &aborted);
  EXPECT_TRUE(aborted);
  EXPECT_EQ(text, "line 1: \"i(DefinedVar,Integer)\", Not suitable class name\n");
}

// The engine fills a row by its letters compiled when the table is made;
// for every row of every table and an operand of each class the row
// matches, that fill equals the fill through Letters, with the operands'
// own texts and with the names of temporaries that they are bound to, and
// the compiled counts of each operand's uses are the letters' (and those
// that a template call counts from them).
TEST_F(OperatorTest, CompiledRowFillEqualsTheFillByLetters) {
  // The five calls collect their tables in one vector, so the loop below treats all operator
  // families alike.
  std::vector<NamedOpTable> tables;
  arith_tables(tables);
  compare_tables(tables);
  divpow_tables(tables);
  elementwise_tables(tables);
  unary_tables(tables);
  // An operand of a class bit: a value of the class, or a class name.
  auto operand = [](int bit, char side) -> Sym * {
    // The bit number is the class code, so 1u << bit is the mask a row tests. value() cannot make
    // a class name, so an existing symbol is borrowed, a different one for each side.
    if (1u << bit == ClassBits::CNAME) return SymLookup(side == 'L' ? "CoPolynomial" : "void");
    // Names such as "L7" and "R8" differ by side and class, so mixed-up operands would show in the
    // text.
    std::string name = std::string(1, side) + std::to_string(bit);
    return value(name.c_str(), bit, 1);
  };
  // A fill's text in the result's room, copied before the next fill
  // reuses that room.
  using Fill = char *(const OpRow &, int, const RowOperands &, size_t *);
  auto fill = [](Fill *route, const OpRow &row, int col, const RowOperands &ops) {
    size_t length;
    char *text = route(row, col, ops, &length);
    return std::string(text, length);
  };
  for (const NamedOpTable &named : tables) {
    const OpTable &table = *named.table;
    // Counts the comparisons, so that a table whose rows matched no operands cannot pass
    // unnoticed.
    int filled = 0;
    for (size_t i = 0; i < table.count; ++i) {
      const OpRow &row = table.rows[i];
      std::string what = std::string(named.name) + " row " + std::to_string(i);
      // Letters of the fill come first, then those of the row. L and X both stand for the left
      // operand, so "LXR" would count two uses on the left and one on the right.
      std::string letters = std::string(row.fill_args) + row.args;
      EXPECT_EQ(row.compiled.l_uses, std::count(letters.begin(), letters.end(), 'L') +
                                         std::count(letters.begin(), letters.end(), 'X'))
          << what;
      EXPECT_EQ(row.compiled.r_uses, std::count(letters.begin(), letters.end(), 'R')) << what;
      for (int lbit = 0; lbit < OPERAND_BITS; ++lbit) {
        if (!(row.left >> lbit & 1u)) continue;
        // In a unary row right is 0. The loop then starts at -1, which runs the body once without
        // a right operand, and the bits from 0 on are skipped below because the mask has none set.
        for (int rbit = row.right ? 0 : -1; rbit < OPERAND_BITS; ++rbit) {
          if (rbit >= 0 && !(row.right >> rbit & 1u)) continue;
          Sym *l = operand(lbit, 'L');
          Sym *r = rbit < 0 ? nullptr : operand(rbit, 'R');
          // own holds the operands' C texts and bound the names of temporaries in their place; a
          // unary row gets an empty right text in both.
          RowOperands own{l, r, sym_c_view(l), r ? sym_c_view(r) : std::string_view()};
          RowOperands bound{l, r, "Matrix_assign_tmp1", r ? "Real_assign_tmp2" : ""};
          for (int col = 0; col < OP_COLUMNS; ++col) {
            // A column without a template has nothing to fill and is left out of the count.
            if (!row.templ[col]) continue;
            TemplateCall call;
            // The left operand takes the first slot and X becomes a second letter for it, so
            // uses(0) covers L and X together. The right operand follows in slot 1.
            call.letter('X', call.add(l, 'L'));
            call.add(r, 'R');
            call.name_letters(row.fill, row.fill_args);
            call.name_letters(row.templ[col], row.args);
            EXPECT_EQ(call.uses(0), row.compiled.l_uses) << what << " column " << col;
            if (r) EXPECT_EQ(call.uses(1), row.compiled.r_uses) << what << " column " << col;
            for (const RowOperands &ops : {own, bound}) {
              std::string compiled = fill(row_text_compiled, row, col, ops);
              EXPECT_EQ(compiled, fill(row_text_by_letters, row, col, ops)) << what << " column " << col << " " << ops.l_text;
              ++filled;
            }
          }
          // The class names are borrowed and later pairs look them up again, so just the operands
          // made here are released. That also clears names such as "L7" before the next pair
          // defines them anew.
          if (r && r->kind != SymKind::ClassName) SymUndef(r);
          if (l->kind != SymKind::ClassName) SymUndef(l);
        }
      }
    }
    EXPECT_GT(filled, 0) << named.name;
  }
}

}  // namespace
