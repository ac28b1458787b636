// Literals and class conversions, driven through the translation machine:
// each case pushes its operands, runs the instructions and checks the C
// text, display text, class and object of the result, or the message.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/classes.h"
#include "core/diag.h"
#include "core/instructions.h"
#include "core/machine.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/text.h"
#include "expressions/expressions.h"
#include "expressions/optable.h"
#include "objects/memory.h"
#include "objects/objects.h"
#include "support/test_support.h"

namespace {

// The variables a case can name, by a declaration word: the class and the
// element kind of a matrix or the coefficient class of a polynomial.
struct VarClass {
  const char *word;
  int cls;
  // The meaning follows cls. For Polynomial and Rational, 1 selects the complex constructor and 0
  // the real one. For Matrix, Array and Index it is the MAT_ code handed to matrix_value. For
  // Integer, Real, Complex, String and List nothing reads it, so their rows hold 0.
  int kind;
};

// var() compares the whole word with these entries and takes the first that matches, so "CoMatrix"
// can't be mistaken for "Matrix". The spelling has to be exact: the complex rational is
// "CORational" here, although its conversion displays as "CoRational".
const VarClass var_classes[] = {
    {"Integer", SymClass::Integer, 0},    {"Real", SymClass::Real, 0},
    {"Complex", SymClass::Complex, 0},    {"String", SymClass::String, 0},
    {"Polynomial", SymClass::Polynomial, 0}, {"CoPolynomial", SymClass::Polynomial, 1},
    {"Rational", SymClass::Rational, 0},  {"CORational", SymClass::Rational, 1},
    {"Matrix", SymClass::Matrix, MAT_REAL}, {"CoMatrix", SymClass::Matrix, MAT_COMPLEX},
    {"PoMatrix", SymClass::Matrix, MAT_POLYNOMIAL}, {"CoPoMatrix", SymClass::Matrix, MAT_C_POLYNOMIAL},
    {"RaMatrix", SymClass::Matrix, MAT_RATIONAL}, {"CoRaMatrix", SymClass::Matrix, MAT_C_RATIONAL},
    {"Array", SymClass::Array, MAT_REAL}, {"CoArray", SymClass::Array, MAT_COMPLEX},
    {"PoArray", SymClass::Array, MAT_POLYNOMIAL}, {"RaArray", SymClass::Array, MAT_RATIONAL},
    {"Index", SymClass::Index, MAT_REAL},  {"List", SymClass::List, 0},
};

// A variable's object, marked as a named variable's; a temporary's not.
// An Integer or Real has none: its value is 0.
void *var_object(const VarClass &v, bool named) {
  // The mark tells a named variable's object from one that belongs to a temporary.
  // RowOfOneMatrixIsThatMatrix reads it back from its result, so a wrong mark here would show up
  // as a failure there.
  int type = named ? OBJ_VAR : OBJ_TEMP;
  switch (v.cls) {
    case SymClass::Integer:
    case SymClass::Real: return nullptr;
    case SymClass::Complex: return CompDef("", 0, 0);
    case SymClass::String: return MatSetType(vkStringDef("", -1), type);
    case SymClass::Polynomial: return MatSetClass(v.kind ? C_PolyDef("", -1, nullptr) : PolyDef("", -1, nullptr), type);
    case SymClass::Rational: return MatSetType(v.kind ? C_RatDef("", -1, -1) : RatDef("", -1, -1), type);
    case SymClass::List: return ListSetType(ListDef("", 0), type);
    // Matrix, Array and Index arrive here together: all three are built by matrix_value from the
    // element kind alone. What separates them is the class stored in the symbol, not the object.
    default: return MatSetType(matrix_value(v.kind), type);
  }
}

// "Word name" declares a variable; a leading "unset " leaves it unset and
// "temp " makes a temporary whose C text is the name.  "func f" is a user
// function of class Matrix, "new n" an undeclared name.
Sym *var(std::string decl) {
  // rfind with start position 0 can only match at the very beginning, so this is a prefix test.
  // "func " and "new " return at once because no class word follows them, and the lookup in
  // var_classes below would fail.
  if (decl.rfind("func ", 0) == 0) return SymSetClass(SymDef(decl.substr(5).c_str(), SymKind::UserFunc, nullptr), SymClass::Matrix);
  if (decl.rfind("new ", 0) == 0) return SymDef(decl.substr(4).c_str(), SymKind::NewName, nullptr);
  // "unset " and "temp " only change the kind and are cut off, so the rest parses like a plain
  // declaration. Since they are tested with else if, one declaration can carry only one of them.
  int kind = SymKind::DefinedVar;
  if (decl.rfind("unset ", 0) == 0) {
    kind = SymKind::UnsetVar;
    decl = decl.substr(6);
  } else if (decl.rfind("temp ", 0) == 0) {
    kind = SymKind::TempVar;
    decl = decl.substr(5);
  }
  // Only the first blank separates word from name, so the name may hold any further characters.
  // "temp Matrix f(x)" has become "Matrix f(x)" by now and splits into the word "Matrix" and the
  // name "f(x)".
  size_t space = decl.find(' ');
  std::string word = decl.substr(0, space), name = decl.substr(space + 1);
  // An unset variable counts as named, so its object is marked OBJ_VAR too; only a temporary gets
  // OBJ_TEMP. The object is made even for an unset variable, which lets its element kind be read
  // although it has no value yet.
  for (const VarClass &v : var_classes)
    if (word == v.word) return SymSetKind(SymDef(name.c_str(), v.cls, var_object(v, kind != SymKind::TempVar)), kind);
  // ADD_FAILURE records the failure but does not leave the function, so a misspelt class word also
  // puts a null symbol into the program that is being built. Look for this message first when such
  // a test crashes.
  ADD_FAILURE() << "no class " << word;
  return nullptr;
}

// Builds a program for prog_execute as a flat array: an instruction word, then its operand word if
// it takes one. Each method returns the object itself, so calls can be chained in the order in
// which the machine is to run them.
struct Words {
  std::vector<ProgWord> words;
  // The symbol must directly follow op_push, because the machine tells an instruction from an
  // operand by position only. A word missing or added here would make it take the next operand for
  // an instruction.
  Words &push(Sym *s) {
    words.push_back(ProgWord{.inst = op_push});
    words.push_back(ProgWord{.sym = s});
    return *this;
  }
  // The variable is declared while the program is being built, not when it runs. By the time the
  // first instruction executes, all operands of the case already exist, in the order of the push
  // calls.
  Words &push(const char *decl) { return push(var(decl)); }
  Words &inst(Inst i) {
    words.push_back(ProgWord{.inst = i});
    return *this;
  }
  // The number goes into the word after the instruction. For rows, lists, series and matrix
  // literals it is the count of operands to take from the stack, so it has to agree with the
  // pushes before it.
  Words &inst(Inst i, intptr_t n) {
    inst(i);
    words.push_back(ProgWord{.num = n});
    return *this;
  }
  // An instruction whose operand word is the class keyword's symbol.
  Words &convert(Inst i, const char *keyword) {
    inst(i);
    // The keyword's symbol is looked up and not declared, so the class keywords must be in the
    // symbol table before a test starts. A misspelt keyword puts a null symbol into the program if
    // the lookup finds nothing.
    words.push_back(ProgWord{.sym = SymLookup(keyword)});
    return *this;
  }
};

// Cases run inside the body of a function fn, one tab in; each test makes
// its own.
Sym *function_fn = nullptr;

// Both settings show in the expected texts. With cur_func set, messages begin with "in fn(), ",
// and with level 1 the continuation lines of a literal get two tabs, as in
// "MatRowVec(2,\n\t\t(double)i,\n\t\tx)".
void enter_function_body() {
  gen.indent_level = 1;
  gen.fresh.cur_func = function_fn;
}

// Gives each test an empty machine inside the body of fn and puts back the globals the tests
// change: indentation, current function, opt_checkpoly and the language version. A test that
// changes another global has to have it restored in TearDown as well, or later tests will depend
// on the order of running.
struct ExprTest : ::testing::Test {
  // Taken when the fixture is constructed, before SetUp and before a test can select version 4 or
  // 5. TearDown passes it back to vekt_version.
  double saved_version = vekt_version(0.0);
  void SetUp() override {
    prog_reset();
    function_fn = SymDef("fn", SymKind::UserFunc, nullptr);
    enter_function_body();
    // ComplexPairsByClass expects this flag to be 1 afterwards. Without the reset, a value left by
    // an earlier test would let that check pass even if no instruction set the flag.
    gen.fresh.uses_complex = 0;
  }
  void TearDown() override {
    prog_reset();
    SymScopeEnd();
    gen.indent_level = 0;
    gen.fresh.cur_func = nullptr;
    opt_checkpoly = 0;
    vekt_version(saved_version);
    class_use_flags_clear();
  }
  // Runs the words and pops the one result they leave.
  static Sym *run(Words w) {
    // A zero word where an instruction is expected ends the program. It is added to w, which was
    // passed by value, so the caller's Words stays without a terminator.
    w.words.push_back(ProgWord{.num = 0});
    prog_execute(w.words.data());
    // One result means that the instruction took all its operands and pushed once. A wrong operand
    // count would leave extra symbols below the result. The check does not stop the test, so the
    // pop below happens even when it fails.
    EXPECT_EQ(value_sp, 1);
    return stack_pop();
  }
  // Runs the words, which must end in a translation error, and returns
  // the messages.  The recovery released the symbols of the scope and
  // left the function; the next case starts in a fresh body.
  static std::string fails(Words w) {
    w.words.push_back(ProgWord{.num = 0});
    // Set by capture_stderr when the program was left through the error recovery. A run that
    // prints the expected message but then goes on to its end therefore still fails, which
    // separates refusals from mere warnings.
    bool aborted = false;
    std::string err = capture_stderr([&] { prog_execute(w.words.data()); }, &aborted);
    EXPECT_TRUE(aborted);
    prog_reset();
    // This also puts the indentation back to 1. A test that works at another level must set it
    // again after each call of fails(), as ContinuationLinesFollowTheIndentation does with 71.
    enter_function_body();
    return err;
  }
};

// Element kind of a result, or -1 for a result that is no matrix.
int kind_of(const Sym *s) {
  // The three matrix classes keep their kind in elem_class. For a polynomial or rational the
  // number is coef_class instead, 0 for real and 1 for complex. A Complex result has neither and
  // gives -1, like Integer, Real, String and List.
  if (s->cls == SymClass::Matrix || s->cls == SymClass::Array || s->cls == SymClass::Index)
    return sym_mat(s)->elem_class;
  if (s->cls == SymClass::Polynomial) return sym_poly(s)->coef_class;
  if (s->cls == SymClass::Rational) return sym_rat(s)->coef_class;
  return -1;
}

struct ResultCase {
  std::vector<const char *> operands;
  Inst inst;
  // The word placed after the instruction. Where the instruction takes a count it is that count.
  // The complex pair and half instructions take none, so for them it must be 0: the machine then
  // reads it as the end of the program, ahead of the terminator that run() adds.
  intptr_t word;
  const char *c_text;
  const char *disp;
  int cls;
  int kind;  // element kind, coefficient class, or -1
};

void expect_result(const ResultCase &c, Sym *r) {
  EXPECT_STREQ(r->c_text, c.c_text) << c.disp;
  EXPECT_STREQ(r->disp_text, c.disp);
  EXPECT_EQ(r->cls, c.cls) << c.disp;
  // An instruction's result is expected to be a temporary whatever the kinds of its operands. That
  // is why ValueOfTheClassStaysItself, where the operand itself comes back, doesn't go through
  // this function.
  EXPECT_EQ(r->kind, SymKind::TempVar) << c.disp;
  EXPECT_EQ(kind_of(r), c.kind) << c.disp;
}

void run_cases(const std::vector<ResultCase> &cases) {
  // All cases of a table share one machine and one symbol scope, with no reset between them. Only
  // the instruction's own clean handling of the stack keeps one case from reaching the next, and
  // the stack check in run() watches for that.
  for (const ResultCase &c : cases) {
    Words w;
    for (const char *decl : c.operands) w.push(decl);
    w.inst(c.inst, c.word);
    expect_result(c, ExprTest::run(w));
  }
}

using LiteralTest = ExprTest;
using ConversionTest = ExprTest;

}  // namespace

// ---- complex literals ----

TEST_F(LiteralTest, ComplexPairsByClass) {
  using M = Inst;
  // Integer parts get a (double) cast in the C text, while the display text keeps the bare names.
  // For larger objects the class of the operands is kept and the kind moves to its complex
  // partner: two PoMatrix operands give a Matrix of kind MAT_C_POLYNOMIAL.
  M pair = op_make_complex_pair;
  run_cases({
      {{"Real x", "Real y"}, pair, 0, "CompDef(\"\", x, y)", "(x, y)", SymClass::Complex, -1},
      {{"Real x", "Integer i"}, pair, 0, "CompDef(\"\", x, (double)i)", "(x, i)", SymClass::Complex, -1},
      {{"Integer i", "Real x"}, pair, 0, "CompDef(\"\", (double)i, x)", "(i, x)", SymClass::Complex, -1},
      {{"Integer i", "Integer j"}, pair, 0, "CompDef(\"\", (double)i, (double)j)", "(i, j)", SymClass::Complex, -1},
      {{"Matrix A", "Matrix B"}, pair, 0, "MatRealAndImag(A, B)", "(A, B)", SymClass::Matrix, MAT_COMPLEX},
      {{"Array A", "Array B"}, pair, 0, "MatRealAndImag(A, B)", "(A, B)", SymClass::Array, MAT_COMPLEX},
      {{"PoMatrix P", "PoMatrix Q"}, pair, 0, "MatRealAndImag(P, Q)", "(P, Q)", SymClass::Matrix, MAT_C_POLYNOMIAL},
      {{"RaMatrix R", "RaMatrix S"}, pair, 0, "MatRealAndImag(R, S)", "(R, S)", SymClass::Matrix, MAT_C_RATIONAL},
      {{"Polynomial p", "Polynomial q"}, pair, 0, "PolyRealAndImag(p, q)", "(p, q)", SymClass::Polynomial, 1},
      {{"Rational r", "Rational t"}, pair, 0, "RatRealAndImag(r, t)", "(r, t)", SymClass::Rational, 1},
  });
  // Looked at once, after all the cases, so it shows that at least one of them set the flag but
  // not which one.
  EXPECT_EQ(gen.fresh.uses_complex, 1);
}

TEST_F(LiteralTest, HalfComplexLiteralsByClass) {
  // The absent half is displayed as a colon. When the real part is absent, a zero of the same sort
  // has to be built first, such as PolyConst(0.0) or MatSameZDef(A). When the imaginary part is
  // absent, polynomials, rationals and matrices need only a conversion from real to complex.
  Inst im = op_make_complex_imag, re = op_make_complex_real;
  run_cases({
      {{"Integer i"}, im, 0, "CompDef(\"\", 0.0, (double)i)", "(:, i)", SymClass::Complex, -1},
      {{"Integer i"}, re, 0, "CompDef(\"\", (double)i, 0.0)", "(i, :)", SymClass::Complex, -1},
      {{"Real x"}, im, 0, "CompDef(\"\", 0.0, x)", "(:, x)", SymClass::Complex, -1},
      {{"Real x"}, re, 0, "CompDef(\"\", x, 0.0)", "(x, :)", SymClass::Complex, -1},
      {{"Polynomial p"}, im, 0, "PolyRealAndImag(PolyConst(0.0), p)", "(:, p)", SymClass::Polynomial, 1},
      {{"Polynomial p"}, re, 0, "PolyRealToComp(p)", "(p, :)", SymClass::Polynomial, 1},
      {{"Rational r"}, im, 0, "RatRealAndImag(RatConst(0.0), r)", "(:, r)", SymClass::Rational, 1},
      {{"Rational r"}, re, 0, "RatRealToComp(r)", "(r, :)", SymClass::Rational, 1},
      {{"Matrix A"}, im, 0, "MatRealAndImag(MatSameZDef(A), A)", "(:, A)", SymClass::Matrix, MAT_COMPLEX},
      {{"Array B"}, re, 0, "MatRealToComp(B)", "(B, :)", SymClass::Array, MAT_COMPLEX},
      {{"PoMatrix P"}, re, 0, "MatRealToComp(P)", "(P, :)", SymClass::Matrix, MAT_C_POLYNOMIAL},
      {{"RaArray R"}, im, 0, "MatRealAndImag(MatSameZDef(R), R)", "(:, R)", SymClass::Array, MAT_C_RATIONAL},
  });
}

TEST_F(LiteralTest, ComplexLiteralRefusals) {
  // The wording depends on which check fails. Two operands of class Matrix with unsuitable kinds
  // give "Not appropriate elements", whereas classes that don't pair, such as Matrix with Array,
  // add "of complex value". The check for an unset variable comes before either, so its message
  // names u alone and not the pair.
  struct Case {
    std::vector<const char *> operands;
    Inst inst;
    const char *err;
  } cases[] = {
      {{"Matrix A", "CoMatrix C"}, op_make_complex_pair,
       "in fn(), \"A(DefinedVar,Matrix)\", \"C(DefinedVar,Matrix)\", Not appropriate elements\n"},
      {{"Matrix A", "PoMatrix P"}, op_make_complex_pair,
       "in fn(), \"A(DefinedVar,Matrix)\", \"P(DefinedVar,Matrix)\", Not appropriate elements\n"},
      {{"Matrix A", "Array B"}, op_make_complex_pair,
       "in fn(), \"A(DefinedVar,Matrix)\", \"B(DefinedVar,Array)\", Not appropriate elements of complex value\n"},
      {{"Index I", "Index J"}, op_make_complex_pair,
       "in fn(), \"I(DefinedVar,Index)\", \"J(DefinedVar,Index)\", Not appropriate elements of complex value\n"},
      {{"Polynomial p", "CoPolynomial q"}, op_make_complex_pair,
       "in fn(), \"p(DefinedVar,Polynomial)\", \"q(DefinedVar,Polynomial)\", Elements must be real polynomials\n"},
      {{"CORational r", "Rational t"}, op_make_complex_pair,
       "in fn(), \"r(DefinedVar,Rational)\", \"t(DefinedVar,Rational)\", Elements must be real rationals\n"},
      {{"String s", "Real x"}, op_make_complex_pair,
       "in fn(), \"s(DefinedVar,String)\", \"x(DefinedVar,Real)\", Not appropriate elements of complex value\n"},
      {{"unset Real u", "Real x"}, op_make_complex_pair,
       "in fn(), \"u(UnsetVar,Real)\", Variable may be used before set\n"},
      {{"CoMatrix C"}, op_make_complex_real, "in fn(), \"C(DefinedVar,Matrix)\", Not appropriate element\n"},
      {{"CoRaMatrix C"}, op_make_complex_imag, "in fn(), \"C(DefinedVar,Matrix)\", Not appropriate element\n"},
      {{"CoPolynomial p"}, op_make_complex_real, "in fn(), \"p(DefinedVar,Polynomial)\", Element must be real polynomial\n"},
      {{"CORational r"}, op_make_complex_imag, "in fn(), \"r(DefinedVar,Rational)\", Element must be real rational\n"},
      {{"Complex c"}, op_make_complex_real,
       "in fn(), \"c(DefinedVar,Complex)\", Not appropriate elements of complex value\n"},
      {{"Index I"}, op_make_complex_imag, "in fn(), \"I(DefinedVar,Index)\", Not appropriate elements of complex value\n"},
  };
  for (const Case &c : cases) {
    Words w;
    for (const char *decl : c.operands) w.push(decl);
    // No operand word is added here, so the terminator from fails() directly follows the
    // instruction. Each case ends in the error recovery, and fails() prepares a fresh body for the
    // next one.
    EXPECT_EQ(fails(w.inst(c.inst)), c.err);
  }
}

TEST_F(LiteralTest, PolynomialVariable) {
  Sym *r = run(Words().inst(op_push_poly_variable));
  EXPECT_STREQ(r->c_text, "PolyFirst(1.0, \"s\")");
  EXPECT_STREQ(r->disp_text, "$");
  EXPECT_EQ(r->cls, SymClass::Polynomial);
  EXPECT_EQ(sym_poly(r)->coef_class, 0);
  // The name "s" appears only in the generated C text. The object that stands for the result
  // during translation has no variable name, just the coefficient class checked above.
  EXPECT_EQ(sym_poly(r)->var, nullptr);
}

// ---- matrix rows ----

TEST_F(LiteralTest, RowsOfEveryElementCode) {
  // The widest element decides the constructor, and narrower ones are lifted to it: in [i, x, p]
  // both numbers become PolyConst, and with r also present they become RatConst. Any matrix among
  // the parts switches to MatCatRows on a single line. In the other rows a lifted Integer or Real
  // stands one tab in and the remaining elements two; the expected texts rely on this difference.
  Inst row = op_make_matrix_row;
  run_cases({
      {{}, row, 0, "MatDef(\"\",0,0)", "[]", SymClass::Matrix, MAT_REAL},
      {{"Integer i", "Real x"}, row, 2, "MatRowVec(2,\n\t\t(double)i,\n\t\tx)", "[i, x]", SymClass::Matrix, MAT_REAL},
      {{"Integer i", "Real x", "Complex c"}, row, 3,
       "C_MatRowVec(3,\n\tCompDef(\"\", (double)i, 0.0),\n\tCompDef(\"\", x, 0.0),\n\t\tc)", "[i, x, c]",
       SymClass::Matrix, MAT_COMPLEX},
      {{"Integer i", "Real x", "Polynomial p"}, row, 3,
       "P_MatRowVec(3,\n\tPolyConst((double)i),\n\tPolyConst(x),\n\t\tp)", "[i, x, p]", SymClass::Matrix,
       MAT_POLYNOMIAL},
      {{"Complex c", "Polynomial p"}, row, 2, "P_MatRowVec(2,\n\t\tC_PolyConst(c),\n\t\tp)", "[c, p]",
       SymClass::Matrix, MAT_C_POLYNOMIAL},
      {{"Real x", "CoPolynomial p"}, row, 2, "P_MatRowVec(2,\n\tPolyConst(x),\n\t\tp)", "[x, p]", SymClass::Matrix,
       MAT_C_POLYNOMIAL},
      {{"Integer i", "Real x", "Polynomial p", "Rational r"}, row, 4,
       "R_MatRowVec(4,\n\tRatConst((double)i),\n\tRatConst(x),\n\t\tRatNumeDef(p),\n\t\tr)", "[i, x, p, r]",
       SymClass::Matrix, MAT_RATIONAL},
      {{"Complex c", "Rational r"}, row, 2, "R_MatRowVec(2,\n\t\tC_RatConst(c),\n\t\tr)", "[c, r]", SymClass::Matrix,
       MAT_C_RATIONAL},
      {{"CoPolynomial p", "Rational r"}, row, 2, "R_MatRowVec(2,\n\t\tRatNumeDef(p),\n\t\tr)", "[p, r]",
       SymClass::Matrix, MAT_C_RATIONAL},
      {{"Rational r", "CORational t"}, row, 2, "R_MatRowVec(2,\n\t\tr,\n\t\tt)", "[r, t]", SymClass::Matrix,
       MAT_C_RATIONAL},
      {{"Matrix A", "Integer i", "Real x", "Complex c", "Polynomial p", "Rational r"}, row, 6,
       "MatCatRows(6, A, MatConst((double)i), MatConst(x), C_MatConst(c), P_MatConst(p), R_MatConst(r))",
       "[A, i, x, c, p, r]", SymClass::Matrix, MAT_RATIONAL},
      {{"Matrix A", "CoArray C"}, row, 2, "MatCatRows(2, A, C)", "[A, C]", SymClass::Matrix, MAT_COMPLEX},
      {{"PoMatrix P", "CoMatrix C", "Index I"}, row, 3, "MatCatRows(3, P, C, I)", "[P, C, I]", SymClass::Matrix,
       MAT_POLYNOMIAL},
      // The first polynomial fixes the kind: a complex one after it does not make it complex.
      {{"Polynomial p", "CoPolynomial q", "Matrix A"}, row, 3, "MatCatRows(3, P_MatConst(p), P_MatConst(q), A)",
       "[p, q, A]", SymClass::Matrix, MAT_POLYNOMIAL},
      {{"Complex c", "CORational r", "RaMatrix R"}, row, 3, "MatCatRows(3, C_MatConst(c), R_MatConst(r), R)",
       "[c, r, R]", SymClass::Matrix, MAT_C_RATIONAL},
      {{"String s", "String t"}, row, 2, "vkStringAdd(vkStringAdd(vkStringNull(), s), t)", "[s, t]",
       SymClass::String, -1},
      {{"String s"}, row, 1, "vkStringAdd(vkStringNull(), s)", "[s]", SymClass::String, -1},
  });
}

TEST_F(LiteralTest, RowOfOneMatrixIsThatMatrix) {
  for (const char *decl : {"Matrix A", "Array A", "Index A", "PoMatrix A"}) {
    // The pointer stays usable after the run because a named variable is not released when it is
    // consumed. A temporary would be, which is why the last part of this test looks only at the
    // result.
    Sym *a = var(decl);
    Sym *r = run(Words().push(a).inst(op_make_matrix_row, 1));
    EXPECT_STREQ(r->c_text, "A") << decl;
    EXPECT_STREQ(r->disp_text, "[A]");
    EXPECT_EQ(r->cls, SymClass::Matrix) << decl;
    // The C text is unchanged, but the result has an object of its own with the same element kind
    // and the same variable mark. The symbol is new as well, since its class becomes Matrix even
    // when A was an Array or an Index.
    EXPECT_NE(sym_mat(r), sym_mat(a));
    EXPECT_EQ(sym_mat(r)->elem_class, sym_mat(a)->elem_class);
    EXPECT_EQ(sym_mat(r)->type, OBJ_VAR) << decl;
  }
  // A temporary's object is no variable's.
  Sym *r = run(Words().push("temp Matrix f(x)").inst(op_make_matrix_row, 1));
  EXPECT_STREQ(r->c_text, "f(x)");
  EXPECT_EQ(sym_mat(r)->type, OBJ_TEMP);
}

TEST_F(LiteralTest, RowChecksAndRefusals) {
  // An unset matrix may stand in a row; an unset number may not.
  Sym *r = run(Words().push("unset Matrix A").push("Real x").inst(op_make_matrix_row, 2));
  EXPECT_STREQ(r->c_text, "MatCatRows(2, A, MatConst(x))");

  // Messages about the row as a whole carry an empty name, whatever the position of the wrong
  // part. Messages about one unusable operand show its name, kind and class. An undeclared name
  // appears there as UndefType and UndefClass.
  struct Case {
    std::vector<const char *> parts;
    const char *err;
  } cases[] = {
      {{"String s", "Real x"}, "in fn(),  \"\", String and values are used in matrix\n"},
      {{"Real x", "String s"}, "in fn(),  \"\", String and values are used in matrix\n"},
      {{"Matrix A", "String s"}, "in fn(),  \"\", String and values are used in matrix\n"},
      {{"Real x", "List L"}, "in fn(),  \"\", Not suitable elements in matrix\n"},
      {{"func f"}, "in fn(),  \"\", Not suitable elements in matrix\n"},
      {{"Matrix A", "func f"}, "in fn(),  \"\", Not suitable elements in matrix\n"},
      {{"unset Real u"}, "in fn(), \"u(UnsetVar,Real)\", Variable may be used before set\n"},
      {{"new nn"}, "in fn(), \"nn(UndefType,UndefClass)\", Undefined variable\n"},
  };
  for (const Case &c : cases) {
    Words w;
    for (const char *decl : c.parts) w.push(decl);
    // The count comes from the same list as the pushes, so the two can't drift apart when a case
    // is added.
    w.inst(op_make_matrix_row, static_cast<intptr_t>(c.parts.size()));
    EXPECT_EQ(fails(w), c.err);
  }
}

TEST_F(LiteralTest, MatrixOfRows) {
  // [[i, x][c, y]]: rows keep their own lines; the rows follow one tab in.
  Sym *r = run(Words()
                   .push("Integer i").push("Real x").inst(op_make_matrix_row, 2)
                   .push("Complex c").push("Real y").inst(op_make_matrix_row, 2)
                   .inst(op_make_matrix_literal, 2));
  // The literal's kind is the greatest among its rows: the first row is real, the second complex,
  // so the whole is MAT_COMPLEX. The rows are not converted to a common kind in the C text; each
  // keeps its own constructor, MatRowVec and C_MatRowVec.
  EXPECT_STREQ(r->c_text,
               "MatCatColumns(2,\n\tMatRowVec(2,\n\t\t(double)i,\n\t\tx),\n\tC_MatRowVec(2,\n\t\tc,\n\tCompDef(\"\", y, 0.0)))");
  EXPECT_STREQ(r->disp_text, "[[i, x][c, y]]");
  EXPECT_EQ(r->cls, SymClass::Matrix);
  EXPECT_EQ(sym_mat(r)->elem_class, MAT_COMPLEX);

  // A series and a row of polynomial matrices: the greatest kind.
  r = run(Words()
              .push("Integer a").push("Integer b").inst(op_make_series_literal, 2)
              .push("PoMatrix P").inst(op_make_matrix_row, 1)
              .push("CoMatrix C").inst(op_make_matrix_row, 1)
              .inst(op_make_matrix_literal, 3));
  // Rows made of one matrix contribute just their names, P and C. The kind is MAT_POLYNOMIAL and
  // not MAT_C_POLYNOMIAL, although C is complex: the greatest kind is taken and the two are not
  // combined.
  EXPECT_STREQ(r->c_text,
               "MatCatColumns(3,\n\tMatSeries((double)a, (double)b, real_sgn(b-(double)(double)a)),\n\tP,\n\tC)");
  EXPECT_STREQ(r->disp_text, "[[a:b][P][C]]");
  EXPECT_EQ(sym_mat(r)->elem_class, MAT_POLYNOMIAL);

  // One row alone is that row.
  r = run(Words().push("temp Matrix g(x)").inst(op_make_matrix_literal, 1));
  EXPECT_STREQ(r->c_text, "g(x)");

  std::string err = fails(Words()
                              .push("String s").inst(op_make_matrix_row, 1)
                              .push("Real x").inst(op_make_matrix_row, 1)
                              .inst(op_make_matrix_literal, 2));
  EXPECT_EQ(err, "in fn(),  \"\", String and values are used in matrix\n");
}

TEST_F(LiteralTest, ContinuationLinesFollowTheIndentation) {
  // The deepest level that is accepted. A continuation line gets one tab more than the level, so
  // the expected text holds 71 tabs before the element, just as level 1 gives two tabs in the
  // other tests.
  gen.indent_level = 70;
  Sym *r = run(Words().push("Integer i").inst(op_make_matrix_row, 1));
  EXPECT_EQ(std::string(r->c_text), "MatRowVec(1,\n\t" + std::string(70, '\t') + "(double)i)");
  r = run(Words().push("Integer i").inst(op_make_list_literal, 1));
  EXPECT_EQ(std::string(r->c_text), "ListElementsDef(1,\n\t" + std::string(70, '\t') + "VKS_INTEGER, i)");
  EXPECT_EQ(strlen(indent_text(70)), 70u);
  EXPECT_STREQ(indent_text(0), "");

  // Beyond 70 levels the rows of codes 1 to 4 and lists with elements fail.
  gen.indent_level = 71;
  for (Inst inst : {op_make_matrix_row, op_make_list_literal}) {
    EXPECT_EQ(fails(Words().push("Real x").inst(inst, 1)), "in fn(),  \"\", Indent is too deep\n");
    // fails() has put the level back to 1. Without this line the list case would run at level 1
    // and succeed, and so would the row of c and r after the loop.
    gen.indent_level = 71;
  }
  EXPECT_EQ(fails(Words().push("Complex c").push("Rational r").inst(op_make_matrix_row, 2)),
            "in fn(),  \"\", Indent is too deep\n");
  // Rows of matrices stay on one line, and empty literals have no continuation.
  gen.indent_level = 71;
  // This text has no line break and needs no indentation, so the depth limit doesn't apply. The
  // same holds for the two empty literals below.
  EXPECT_STREQ(run(Words().push("Matrix A").push("Real x").inst(op_make_matrix_row, 2))->c_text,
               "MatCatRows(2, A, MatConst(x))");
  EXPECT_STREQ(run(Words().inst(op_make_matrix_row, 0))->c_text, "MatDef(\"\",0,0)");
  EXPECT_STREQ(run(Words().inst(op_make_list_literal, 0))->c_text, "ListElementsDef(0)");
}

TEST_F(LiteralTest, RowCodeServesOtherCallers) {
  Sym *x = var("Real x");
  Sym *els[] = {x};
  // row_code leaves the C text in expr_buf and returns the matrix that stands for it, or null for
  // the codes 6 and 0. The text must be read before the next call, which overwrites the buffer.
  EXPECT_EQ(row_code(els, 1, 6), nullptr);
  EXPECT_EQ(expr_buf, "1");
  EXPECT_EQ(row_code(els, 1, 0), nullptr);
  // With a count of 0 the element array is not needed, so null is accepted.
  Matrix *m = row_code(nullptr, 0, 1);
  EXPECT_EQ(expr_buf, "MatDef(\"\",0,0)");
  EXPECT_EQ(m->elem_class, MAT_REAL);
  // No symbol takes this matrix over when row_code is called directly, so the caller has to
  // release it. Results that come through run() belong to their symbols.
  MatUndef(m);
  m = row_code(els, 1, 2);
  EXPECT_EQ(expr_buf, "C_MatRowVec(1,\n\tCompDef(\"\", x, 0.0))");
  EXPECT_EQ(m->elem_class, MAT_COMPLEX);
  MatUndef(m);
}

TEST_F(LiteralTest, ConsumedTemporariesAreReleased) {
  // Every temporary has a different name, so the lookups at the end can tell exactly which one was
  // left behind. A reused name could be released by one instruction and hide that another had kept
  // it.
  run(Words().push("temp Real t1").push("temp Matrix t2").inst(op_make_matrix_row, 2));
  run(Words().push("temp Real t3").push("temp Real t4").inst(op_make_complex_pair));
  run(Words().push("temp List t5").inst(op_make_list_literal, 1));
  run(Words().push("temp Integer t6").push("temp Integer t7").inst(op_make_series_literal, 2));
  for (const char *name : {"t1", "t2", "t3", "t4", "t5", "t6", "t7"}) EXPECT_EQ(SymLookup(name), nullptr) << name;
}

// ---- series ----

TEST_F(LiteralTest, Series) {
  // The source order is start, step, end, but MatSeries takes start, end, step: [a:s:b] becomes
  // MatSeries(a, b, s). Without a step, real_sgn of end minus start is passed in its place. If the
  // end is an Integer, the start gets one more cast there, which gives (double)(double)i when both
  // are Integers. The result is an Array, unlike a matrix row.
  Inst series = op_make_series_literal;
  run_cases({
      {{"Integer i", "Integer n"}, series, 2, "MatSeries((double)i, (double)n, real_sgn(n-(double)(double)i))",
       "[i:n]", SymClass::Array, MAT_REAL},
      {{"Real x", "Real y"}, series, 2, "MatSeries(x, y, real_sgn(y-x))", "[x:y]", SymClass::Array, MAT_REAL},
      {{"Integer i", "Real y"}, series, 2, "MatSeries((double)i, y, real_sgn(y-(double)i))", "[i:y]",
       SymClass::Array, MAT_REAL},
      {{"Real x", "Integer n"}, series, 2, "MatSeries(x, (double)n, real_sgn(n-(double)x))", "[x:n]",
       SymClass::Array, MAT_REAL},
      {{"Integer a", "Integer s", "Integer b"}, series, 3, "MatSeries((double)a, (double)b, (double)s)", "[a:s:b]",
       SymClass::Array, MAT_REAL},
      {{"Real a", "Real s", "Real b"}, series, 3, "MatSeries(a, b, s)", "[a:s:b]", SymClass::Array, MAT_REAL},
      {{"Integer a", "Real s", "Integer b"}, series, 3, "MatSeries((double)a, (double)b, s)", "[a:s:b]",
       SymClass::Array, MAT_REAL},
  });
  // Two things are refused with the same message: a series with a single bound, and a bound that
  // is neither Integer nor Real.
  const std::vector<const char *> refused[] = {{"Integer a"}, {"Real a"}, {"Real a", "Complex c"}, {"Matrix A", "Integer b"}};
  for (const auto &parts : refused) {
    Words w;
    for (const char *decl : parts) w.push(decl);
    EXPECT_EQ(fails(w.inst(series, static_cast<intptr_t>(parts.size()))), "in fn(),  \"\", Incorrect series\n");
  }
}

// ---- lists ----

TEST_F(LiteralTest, ListsOfEveryClass) {
  // Each element gives two arguments, its class tag and its value, while the leading number counts
  // elements: {i, t} has 2 with four arguments after it. An Integer is passed without a cast here,
  // unlike in a matrix row, because its tag already says what it is.
  run_cases({
      {{"Integer i", "String t"}, op_make_list_literal, 2, "ListElementsDef(2,\n\t\tVKS_INTEGER, i,\n\t\tVKS_STRING, t)",
       "{i, t}", SymClass::List, -1},
      {{}, op_make_list_literal, 0, "ListElementsDef(0)", "{}", SymClass::List, -1},
      {{"Real x", "Complex c", "Polynomial p", "Rational r", "Matrix A", "Array B", "Index I", "List L"},
       op_make_list_literal, 8,
       "ListElementsDef(8,\n\t\tVKS_REAL, x,\n\t\tVKS_COMPLEX, c,\n\t\tVKS_POLYNOMIAL, p,\n\t\tVKS_RATIONAL, r,"
       "\n\t\tVKS_MATRIX, A,\n\t\tVKS_ARRAY, B,\n\t\tVKS_INDEX, I,\n\t\tVKS_LIST, L)",
       "{x, c, p, r, A, B, I, L}", SymClass::List, -1},
  });
  EXPECT_STREQ(class_tag_names[0], "VKS_VOID");
  // A list is stricter than a matrix row about unset operands: RowChecksAndRefusals accepts an
  // unset matrix in a row, while here the same operand is an error.
  EXPECT_EQ(fails(Words().push("Real x").push("func f").inst(op_make_list_literal, 2)),
            "in fn(), \"f(UserFunc,Matrix)\", Function can not be an element of list\n");
  EXPECT_EQ(fails(Words().push("unset Matrix A").inst(op_make_list_literal, 1)),
            "in fn(), \"A(UnsetVar,Matrix)\", Variable may be used before set\n");
}

// ---- class conversions ----

namespace {

struct ConvCase {
  const char *target;
  const char *operand;
  const char *c_text;  // version 5
  const char *disp;
  int cls;
  int kind;
  // A null here means that both versions produce c_text. It needs to be filled only for
  // conversions between a polynomial and its coefficients, where version 5 adds MatFlipLR and
  // version 4 does not.
  const char *c_text_v4 = nullptr;  // where version 4 differs
};

}  // namespace

TEST_F(ConversionTest, EveryConversionInBothVersions) {
  // A target such as CoMatrix, PoArray or CORational first brings the operand to its base class if
  // needed, and both steps show in the texts: a Real x gives "CoMatrix(Matrix(x))" and
  // MatRealToComp(MatConst(x)). A polynomial converted this way therefore also differs between the
  // versions. Integer uses int_rint for a Real but int_fix for a Complex, so the two must not be
  // merged.
  const ConvCase cases[] = {
      {"String", "Integer i", "vkStringStringDef(vekt_itoa(i))", "String(i)", SymClass::String, -1},
      {"String", "Real x", "vkStringStringDef(ftoa(x))", "String(x)", SymClass::String, -1},
      {"String", "Complex c", "vkStringStringDef(CompToString(c, (char *)0, (char *)0))", "String(c)",
       SymClass::String, -1},
      {"String", "Polynomial p", "vkStringStringDef(PolyToString(p, (char **)0, 0, (p)->var))", "String(p)",
       SymClass::String, -1},
      {"String", "Matrix A", "vkStringStringDef(MatMat2String(A))", "String(A)", SymClass::String, -1},
      {"String", "Index I", "vkStringStringDef(MatMat2String(I))", "String(I)", SymClass::String, -1},
      {"Integer", "String s", "vekt_atoi(vkStringString(s))", "Integer(s)", SymClass::Integer, -1},
      {"Integer", "Integer i", "(i)", "Integer(i)", SymClass::Integer, -1},
      {"Integer", "Real x", "(int)int_rint(x)", "Integer(x)", SymClass::Integer, -1},
      {"Integer", "Complex c", "(int)int_fix(CompRealPart(c))", "Integer(c)", SymClass::Integer, -1},
      {"Real", "String s", "stringToDouble(vkStringString(s))", "Real(s)", SymClass::Real, -1},
      {"Real", "Integer i", "(double)i", "Real(i)", SymClass::Real, -1},
      {"Real", "Complex c", "CompRealPart(c)", "Real(c)", SymClass::Real, -1},
      {"Complex", "Integer i", "CompDef(\"\", (double)i, 0.0)", "Complex(i)", SymClass::Complex, -1},
      {"Complex", "Real x", "CompDef(\"\", x, 0.0)", "Complex(x)", SymClass::Complex, -1},
      {"Index", "String s", "MatString2Mat(vkStringString(s))", "Index(s)", SymClass::Index, MAT_REAL},
      {"Index", "Integer i", "MatConst((double)i)", "Index(i)", SymClass::Index, MAT_REAL},
      {"Index", "Real x", "MatConst(int_rint(x))", "Index(x)", SymClass::Index, MAT_REAL},
      {"Index", "Polynomial p", "MatFlipLR(MatApply(PolyCoef(p), int_rint))", "Index(p)", SymClass::Index, MAT_REAL,
       "MatApply(PolyCoef(p), int_rint)"},
      {"Index", "CoMatrix A", "MatApply(A, int_rint)", "Index(A)", SymClass::Index, MAT_REAL},
      {"Index", "Array B", "MatApply(B, int_rint)", "Index(B)", SymClass::Index, MAT_REAL},
      {"List", "Matrix x", "ListSetElement(ListDef(\"\", 1), 1, 7, x)", "List(x)", SymClass::List, -1},
      {"List", "String s", "ListSetElement(ListDef(\"\", 1), 1, 1, s)", "List(s)", SymClass::List, -1},
      {"List", "Index I", "ListSetElement(ListDef(\"\", 1), 1, 9, I)", "List(I)", SymClass::List, -1},
      {"Polynomial", "String s", "PolyFirst(1.0, vkStringString(s))", "Polynomial(s)", SymClass::Polynomial, 0},
      {"Polynomial", "Integer i", "PolyConst((double)i)", "Polynomial(i)", SymClass::Polynomial, 0},
      {"Polynomial", "Real x", "PolyConst(x)", "Polynomial(x)", SymClass::Polynomial, 0},
      {"Polynomial", "Complex c", "C_PolyConst(c)", "Polynomial(c)", SymClass::Polynomial, 1},
      {"Polynomial", "Matrix A", "PolySimplify(PolyCoefDef(MatFlipLR(A), (char *)0), EPS)", "Polynomial(A)",
       SymClass::Polynomial, 0, "PolySimplify(PolyCoefDef(A, (char *)0), EPS)"},
      {"Polynomial", "CoArray C", "PolySimplify(PolyCoefDef(MatFlipLR(C), (char *)0), EPS)", "Polynomial(C)",
       SymClass::Polynomial, 1, "PolySimplify(PolyCoefDef(C, (char *)0), EPS)"},
      {"Rational", "Integer i", "RatConst((double)i)", "Rational(i)", SymClass::Rational, 0},
      {"Rational", "Real x", "RatConst(x)", "Rational(x)", SymClass::Rational, 0},
      {"Rational", "Complex c", "C_RatConst(c)", "Rational(c)", SymClass::Rational, 1},
      {"Rational", "Polynomial p", "RatNumeDef(p)", "Rational(p)", SymClass::Rational, 0},
      {"Rational", "CoPolynomial p", "RatNumeDef(p)", "Rational(p)", SymClass::Rational, 1},
      {"Rational", "Index I", "RatNumeDef(PolyCoefDef(MatFlipLR(I), (char *)0))", "Rational(I)", SymClass::Rational,
       0, "RatNumeDef(PolyCoefDef(I, (char *)0))"},
      {"Rational", "CoMatrix C", "RatNumeDef(PolyCoefDef(MatFlipLR(C), (char *)0))", "Rational(C)",
       SymClass::Rational, 1, "RatNumeDef(PolyCoefDef(C, (char *)0))"},
      {"Matrix", "String s", "MatString2Mat(vkStringString(s))", "Matrix(s)", SymClass::Matrix, MAT_REAL},
      {"Matrix", "Integer i", "MatConst((double)i)", "Matrix(i)", SymClass::Matrix, MAT_REAL},
      {"Matrix", "Real x", "MatConst(x)", "Matrix(x)", SymClass::Matrix, MAT_REAL},
      {"Matrix", "Complex c", "C_MatSetValue(C_MatDef(\"\", 1, 1), 1, 1, c)", "Matrix(c)", SymClass::Matrix,
       MAT_COMPLEX},
      {"Matrix", "Polynomial p", "MatFlipLR(PolyCoef(p))", "Matrix(p)", SymClass::Matrix, MAT_REAL, "PolyCoef(p)"},
      {"Matrix", "CoPolynomial p", "MatFlipLR(PolyCoef(p))", "Matrix(p)", SymClass::Matrix, MAT_COMPLEX,
       "PolyCoef(p)"},
      {"Matrix", "PoArray B", "(B)", "Matrix(B)", SymClass::Matrix, MAT_POLYNOMIAL},
      {"Matrix", "Index I", "(I)", "Matrix(I)", SymClass::Matrix, MAT_REAL},
      {"Array", "String s", "MatString2Mat(vkStringString(s))", "Array(s)", SymClass::Array, MAT_REAL},
      {"Array", "Integer i", "MatConst((double)i)", "Array(i)", SymClass::Array, MAT_REAL},
      {"Array", "Real x", "MatConst(x)", "Array(x)", SymClass::Array, MAT_REAL},
      {"Array", "Complex c", "C_MatSetValue(C_MatDef(\"\", 1, 1), 1, 1, c)", "Array(c)", SymClass::Array,
       MAT_COMPLEX},
      {"Array", "Polynomial p", "MatFlipLR(PolyCoef(p))", "Array(p)", SymClass::Array, MAT_REAL, "PolyCoef(p)"},
      {"Array", "RaMatrix A", "(A)", "Array(A)", SymClass::Array, MAT_RATIONAL},
      {"Array", "Index I", "(I)", "Array(I)", SymClass::Array, MAT_REAL},
      {"CoMatrix", "Matrix A", "MatRealToComp(A)", "CoMatrix(A)", SymClass::Matrix, MAT_COMPLEX},
      {"CoMatrix", "Real x", "MatRealToComp(MatConst(x))", "CoMatrix(Matrix(x))", SymClass::Matrix, MAT_COMPLEX},
      {"CoMatrix", "Polynomial p", "MatRealToComp(MatFlipLR(PolyCoef(p)))", "CoMatrix(Matrix(p))", SymClass::Matrix,
       MAT_COMPLEX, "MatRealToComp(PolyCoef(p))"},
      {"CoArray", "Array B", "MatRealToComp(B)", "CoArray(B)", SymClass::Array, MAT_COMPLEX},
      {"CoArray", "Integer i", "MatRealToComp(MatConst((double)i))", "CoArray(Array(i))", SymClass::Array,
       MAT_COMPLEX},
      {"CoPolynomial", "Polynomial p", "PolyRealToComp(p)", "CoPolynomial(p)", SymClass::Polynomial, 1},
      {"CoPolynomial", "Real x", "PolyRealToComp(PolyConst(x))", "CoPolynomial(Polynomial(x))",
       SymClass::Polynomial, 1},
      {"CORational", "Rational r", "RatRealToComp(r)", "CoRational(r)", SymClass::Rational, 1},
      {"CORational", "Polynomial p", "RatRealToComp(RatNumeDef(p))", "CoRational(Rational(p))", SymClass::Rational,
       1},
      {"PoMatrix", "Matrix A", "MatRealToPoly(A)", "PoMatrix(A)", SymClass::Matrix, MAT_POLYNOMIAL},
      {"PoMatrix", "CoMatrix C", "MatCompToPoly(C)", "PoMatrix(C)", SymClass::Matrix, MAT_C_POLYNOMIAL},
      {"PoMatrix", "PoMatrix P", "MatDup(P)", "PoMatrix(P)", SymClass::Matrix, MAT_POLYNOMIAL},
      {"PoMatrix", "Real x", "MatRealToPoly(MatConst(x))", "PoMatrix(Matrix(x))", SymClass::Matrix,
       MAT_POLYNOMIAL},
      {"PoArray", "Array B", "MatRealToPoly(B)", "PoArray(B)", SymClass::Array, MAT_POLYNOMIAL},
      {"PoArray", "Complex c", "MatCompToPoly(C_MatSetValue(C_MatDef(\"\", 1, 1), 1, 1, c))",
       "PoArray(Array(c))", SymClass::Array, MAT_C_POLYNOMIAL},
      {"RaMatrix", "Matrix A", "MatRealToRat(A)", "RaMatrix(A)", SymClass::Matrix, MAT_RATIONAL},
      {"RaMatrix", "CoMatrix C", "MatCompToRat(C)", "RaMatrix(C)", SymClass::Matrix, MAT_C_RATIONAL},
      {"RaMatrix", "PoMatrix P", "MatPolyToRat(P)", "RaMatrix(P)", SymClass::Matrix, MAT_RATIONAL},
      {"RaMatrix", "RaMatrix R", "MatDup(R)", "RaMatrix(R)", SymClass::Matrix, MAT_RATIONAL},
      {"RaMatrix", "CoRaMatrix R", "MatDup(R)", "RaMatrix(R)", SymClass::Matrix, MAT_C_RATIONAL},
      {"RaArray", "RaArray R", "MatDup(R)", "RaArray(R)", SymClass::Array, MAT_RATIONAL},
      {"RaArray", "Index I", "MatRealToRat((I))", "RaArray(Array(I))", SymClass::Array, MAT_RATIONAL},
  };
  // The version is a global that the conversion reads while it runs, so it has to be set before
  // the programs of the inner loop are executed. TearDown restores the earlier one.
  for (double version : {5.0, 4.0}) {
    vekt_version(version);
    for (const ConvCase &c : cases) {
      Sym *r = run(Words().push(c.operand).convert(op_convert_class, c.target));
      const char *text = version == 4.0 && c.c_text_v4 ? c.c_text_v4 : c.c_text;
      // expect_result looks only at the texts, class and kind, so the operands, instruction and
      // word of this case can stay empty.
      expect_result({{}, nullptr, 0, text, c.disp, c.cls, c.kind}, r);
    }
  }
}

TEST_F(ConversionTest, ValueOfTheClassStaysItself) {
  const char *cases[][2] = {{"String", "String s"},   {"Real", "Real x"},       {"Complex", "Complex c"},
                            {"Polynomial", "Polynomial p"}, {"Rational", "Rational r"}, {"Matrix", "Matrix A"},
                            {"Array", "Array B"},     {"Index", "Index I"},     {"List", "List L"}};
  for (auto &c : cases) {
    Sym *e = var(c[1]);
    // The very same symbol is expected, not an equal one: no copy is made, no text changes and no
    // new temporary appears.
    EXPECT_EQ(run(Words().push(e).convert(op_convert_class, c[0])), e) << c[0];
  }
  // Even a temporary is handed on, not released.
  Sym *t = var("temp Matrix f(x)");
  EXPECT_EQ(run(Words().push(t).convert(op_convert_class, "Matrix")), t);
  // Other conversions release a temporary operand once they have used it. Doing that here would
  // leave the result pointing to a released symbol, so the name must still be found.
  EXPECT_EQ(SymLookup("f(x)"), t);
}

TEST_F(ConversionTest, Refusals) {
  // For targets reached in two steps the message tells which step refused. A List to CoMatrix
  // fails in the first, hence "to a Matrix". A CoPoMatrix to RaArray passes the first and fails in
  // the second, so the message names the intermediate temporary "Array(P)" and not P.
  const char *cases[][3] = {
      {"String", "Rational r", "\"r(DefinedVar,Rational)\", Can't be transformed to a string"},
      {"String", "List L", "\"L(DefinedVar,List)\", Can't be transformed to a string"},
      {"Integer", "Matrix A", "\"A(DefinedVar,Matrix)\", Can't be transformed to integer"},
      {"Real", "Polynomial p", "\"p(DefinedVar,Polynomial)\", Can't be transformed to real number"},
      {"Complex", "String s", "\"s(DefinedVar,String)\", Can't be transformed to complex number"},
      {"Index", "CoPolynomial p", "\"p(DefinedVar,Polynomial)\", Can't be transformed to index"},
      {"Index", "Complex c", "\"c(DefinedVar,Complex)\", Can't be transformed to index"},
      {"Index", "Rational r", "\"r(DefinedVar,Rational)\", Can't be transformed to index"},
      {"Polynomial", "PoMatrix P", "\"P(DefinedVar,Matrix)\", Can't be transformed to a polynomial"},
      {"Polynomial", "Rational r", "\"r(DefinedVar,Rational)\", Can't be transformed to a polynomial"},
      {"Rational", "String s", "\"s(DefinedVar,String)\", Can't be transformed to Rational"},
      {"Rational", "RaMatrix R", "\"R(DefinedVar,Matrix)\", Can't be transformed to Rational"},
      {"Matrix", "Rational r", "\"r(DefinedVar,Rational)\", Can't be transformed to a Matrix"},
      {"Matrix", "List L", "\"L(DefinedVar,List)\", Can't be transformed to a Matrix"},
      {"Array", "Rational r", "\"r(DefinedVar,Rational)\", Can't be transformed to array"},
      {"CoMatrix", "List L", "\"L(DefinedVar,List)\", Can't be transformed to a Matrix"},
      {"PoMatrix", "RaMatrix R", "\"R(DefinedVar,Matrix)\", Can't be transformed to a Polynomial Matrix"},
      {"PoMatrix", "CoPoMatrix P", "\"P(DefinedVar,Matrix)\", Can't be transformed to a Polynomial Matrix"},
      {"PoArray", "RaArray R", "\"R(DefinedVar,Array)\", Can't be transformed to a Polynomial Array"},
      {"RaMatrix", "CoPoMatrix P", "\"P(DefinedVar,Matrix)\", Can't be transformed to a Rational Matrix"},
      {"RaArray", "CoPoMatrix P", "\"Array(P)(TempVar,Array)\", Can't be transformed to a Rational Array"},
      {"void", "Real x", "\"x(DefinedVar,Real)\", Incorrect Class Translation"},
      {"Real", "unset Real u", "\"u(UnsetVar,Real)\", Variable may be used before set"},
  };
  for (auto &c : cases) {
    EXPECT_EQ(fails(Words().push(c[1]).convert(op_convert_class, c[0])), std::string("in fn(), ") + c[2] + "\n")
        << c[0] << " " << c[1];
  }
}

TEST_F(ConversionTest, CheckpolyWarnsAndGoesOn) {
  vekt_version(5.0);
  struct Case {
    const char *target;
    const char *operand;
    const char *err;
  } cases[] = {
      {"Index", "Polynomial p", "in fn(),  \"p\", Polynomial is changed to index\n"},
      {"Polynomial", "Matrix A", "in fn(),  \"A\", Matrix is changed to polynomial\n"},
      {"Rational", "Array A", "in fn(),  \"A\", Matrix is changed to rational\n"},
      {"Matrix", "Polynomial p", "in fn(),  \"p\", Polynomial is changed to matrix\n"},
      {"Array", "Polynomial p", "in fn(),  \"p\", Polynomial is changed to array\n"},
      {"CoMatrix", "Polynomial p", "in fn(),  \"p\", Polynomial is changed to matrix\n"},
      {"Matrix", "Real x", ""},
  };
  for (int checkpoly : {0, 1}) {
    // The warnings belong to this option. With 0 the same conversions must succeed in silence, so
    // the expected text becomes empty for every case.
    opt_checkpoly = checkpoly;
    for (const Case &c : cases) {
      Sym *r = nullptr;
      // No abort flag is passed, because these conversions are meant to finish. The result is
      // carried out of the lambda by reference, and the check below shows that the conversion went
      // on after its warning.
      std::string err = capture_stderr([&] { r = run(Words().push(c.operand).convert(op_convert_class, c.target)); });
      EXPECT_EQ(err, checkpoly ? c.err : "") << c.target;
      EXPECT_NE(r, nullptr);
    }
  }
  // The warning comes before the refusal of a kind with no polynomial.
  opt_checkpoly = 1;
  EXPECT_EQ(fails(Words().push("PoMatrix P").convert(op_convert_class, "Polynomial")),
            "in fn(),  \"P\", Matrix is changed to polynomial\n"
            "in fn(), \"P(DefinedVar,Matrix)\", Can't be transformed to a polynomial\n");
  // A complex polynomial is refused as an index without a warning.
  EXPECT_EQ(fails(Words().push("CoPolynomial p").convert(op_convert_class, "Index")),
            "in fn(), \"p(DefinedVar,Polynomial)\", Can't be transformed to index\n");
}

TEST_F(ConversionTest, ConsumedOperandIsReleased) {
  // The three calls take different paths: a direct conversion, one with an intermediate matrix
  // between t2 and the result, and the form with a name. In each the original operand has to be
  // gone afterwards.
  run(Words().push("temp Real t1").convert(op_convert_class, "Matrix"));
  run(Words().push("temp Polynomial t2").convert(op_convert_class, "PoMatrix"));
  run(Words().push("temp Matrix t3").push("String s").convert(op_convert_class_named, "Matrix"));
  for (const char *name : {"t1", "t2", "t3"}) EXPECT_EQ(SymLookup(name), nullptr) << name;
}

TEST_F(ConversionTest, NamedConversions) {
  // The C text works on a duplicate, which is given the operand's C text as its name and the
  // string s as its variable. The operand itself is therefore not renamed. Class and element kind
  // are carried over unchanged, as the complex polynomial and the PoMatrix show.
  struct Case {
    const char *target;
    const char *operand;
    const char *c_text;
    const char *disp;
    int cls;
  } cases[] = {
      {"Polynomial", "CoPolynomial p", "PolySetVar(PolySetName(PolyDup(p), \"p\"), vkStringString(s))",
       "Polynomial(p,s)", SymClass::Polynomial},
      {"Rational", "Rational r", "RatSetVar(RatSetName(RatDup(r), \"r\"), vkStringString(s))", "Rational(r,s)",
       SymClass::Rational},
      {"Matrix", "PoMatrix A", "MatSetVar(MatSetName(MatDup(A), \"A\"), vkStringString(s))", "Matrix(A,s)",
       SymClass::Matrix},
      {"Array", "Array B", "MatSetVar(MatSetName(MatDup(B), \"B\"), vkStringString(s))", "Array(B,s)",
       SymClass::Array},
      // A C text with quotes is escaped inside the name's string.
      {"Matrix", "temp Matrix f(\"a\\b\")", "MatSetVar(MatSetName(MatDup(f(\"a\\b\")), \"f(\\\"a\\\\b\\\")\"), vkStringString(s))",
       "Matrix(f(\"a\\b\"),s)", SymClass::Matrix},
  };
  for (const Case &c : cases) {
    Sym *e = var(c.operand);
    // Read before the run, since this follows the operand's object, which may no longer exist once
    // the conversion has consumed it.
    int kind = kind_of(e);
    void *object = e->value.p;  // e may be a temporary, released by the conversion
    Sym *r = run(Words().push(e).push("String s").convert(op_convert_class_named, c.target));
    EXPECT_STREQ(r->c_text, c.c_text);
    EXPECT_STREQ(r->disp_text, c.disp);
    EXPECT_EQ(r->cls, c.cls);
    EXPECT_EQ(kind_of(r), kind);
    // The old address is only compared and never followed, so this is allowed even when the
    // operand was a temporary.
    EXPECT_NE(r->value.p, object);
  }
}

TEST_F(ConversionTest, NamedConversionRefusals) {
  // The named form doesn't change classes: Matrix refuses an Array and Array refuses a Matrix,
  // although the plain conversion accepts both. The second operand must be a String. A wrong class
  // of either one gives a message naming both, an unset one is named alone, and targets without a
  // named form, such as CoMatrix, give "Incorrect Class Translation".
  const char *cases[][4] = {
      {"Matrix", "Array B", "String s", "\"B(DefinedVar,Array)\", \"s(DefinedVar,String)\", Can't be transformed to a matrix"},
      {"Array", "Matrix A", "String s", "\"A(DefinedVar,Matrix)\", \"s(DefinedVar,String)\", Can't be transformed to an array"},
      {"Polynomial", "Real x", "String s",
       "\"x(DefinedVar,Real)\", \"s(DefinedVar,String)\", Can't be transformed to a polynomial"},
      {"Rational", "Rational r", "Real x",
       "\"r(DefinedVar,Rational)\", \"x(DefinedVar,Real)\", Can't be transformed to a rational polynomial"},
      {"String", "Real x", "String s", "\"x(DefinedVar,Real)\", \"s(DefinedVar,String)\", Incorrect Class Translation"},
      {"CoMatrix", "Matrix A", "String s",
       "\"A(DefinedVar,Matrix)\", \"s(DefinedVar,String)\", Incorrect Class Translation"},
      {"Matrix", "Matrix A", "unset String s", "\"s(UnsetVar,String)\", Variable may be used before set"},
  };
  for (auto &c : cases) {
    // The value is pushed first and the name second, so the name lies on top of the stack when the
    // instruction runs. The expected messages list the two in this same order.
    EXPECT_EQ(fails(Words().push(c[1]).push(c[2]).convert(op_convert_class_named, c[0])),
              std::string("in fn(), ") + c[3] + "\n")
        << c[0];
  }
}
