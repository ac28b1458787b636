// The errors of the operators through the real translator: each case is a
// statement in a procedure whose arguments are of every class and element
// kind, and must end the source with exactly its message and no C file.
// The C text of the accepted pairs is in tests/programs/operators.
#include <gtest/gtest.h>

#include "support/driver_support.h"

using namespace driver_test;

namespace {

// Opens a procedure and leaves its body unfinished, ready for one statement. The parameters count
// as DefinedVar, while the locals M and k are declared but not set, which the "used before set"
// cases need. Messages give the class without its element kind, so cp reads as Polynomial and PA
// as Matrix.
const char *const FIXTURE =
    "Func void t(s, u, i, j, x, y, c, d, p, cp, r, cr, A, B, CA, PA, RA, X, Y, CX, PX, RX, I, J, L, K)\n"
    "  String s, u;\n  Integer i, j;\n  Real x, y;\n  Complex c, d;\n  Polynomial p;\n  CoPolynomial cp;\n"
    "  Rational r;\n  CORational cr;\n  Matrix A, B;\n  CoMatrix CA;\n  PoMatrix PA;\n  RaMatrix RA;\n"
    "  Array X, Y;\n  CoArray CX;\n  PoArray PX;\n  RaArray RX;\n  Index I, J;\n  List L, K;\n"
    "{\n  Matrix M;\n  Integer k;\n\n";

struct ErrorCase {
  // Written without its semicolon, which expect_errors() adds together with the closing brace.
  const char *statement;
  const char *message;  // after "\"err.vp\", in t(), "
};

// Translates each statement in a source of its own: an error ends the source, so several
// statements in one file would show just the first message.
void expect_errors(const ErrorCase *cases, size_t n) {
  for (size_t k = 0; k < n; ++k) {
    const ErrorCase &c = cases[k];
    // A new directory in each round, so that an err.c found below cannot stem from an earlier
    // case.
    TempDir dir;
    // For "A + i" the source is the fixture, then the line "  A + i;", then the brace that closes
    // the body.
    write_file("err.vp", std::string(FIXTURE) + "  " + c.statement + ";\n}\n");
    RunResult res = run(VEKC_BIN, {"-nocpp", "-vp", "err.vp"});
    // The checks are EXPECTs that print the statement, so a wrong case is named and the remaining
    // ones still run.
    EXPECT_EQ(res.status, 255) << c.statement;
    // The whole error output is compared, so a second diagnostic after the right one would fail
    // the case too.
    EXPECT_EQ(res.err, std::string("\"err.vp\", in t(), ") + c.message + "\n") << c.statement;
    // The refusal must not leave a partly written C file behind.
    EXPECT_FALSE(exists("err.c")) << c.statement;
  }
}

// A macro rather than a constant, because the compiler joins adjacent string literals, and a
// variable could not be appended to the text in front of it this way.
#define CONFLICT ", Confliction between classes"
#define CANT ", Can't compare these variables"

TEST(OperatorErrors, Arithmetic) {
  // Operands are reported in source order, so "c - A" names c first. In the nested rows the inner
  // operation is accepted and the outer one refuses its result: (s + u) is a valid string, and
  // taking s away from it is the error. The result then shows as a TempVar under its display text.
  // In "A * M" both classes would fit, so the unset M is the one thing wrong.
  const ErrorCase cases[] = {
      {"A + i", "\"A(DefinedVar,Matrix)\", \"i(DefinedVar,Integer)\"" CONFLICT},
      {"c - A", "\"c(DefinedVar,Complex)\", \"A(DefinedVar,Matrix)\"" CONFLICT},
      {"A + X", "\"A(DefinedVar,Matrix)\", \"X(DefinedVar,Array)\"" CONFLICT},
      {"I + i", "\"I(DefinedVar,Index)\", \"i(DefinedVar,Integer)\"" CONFLICT},
      {"I - A", "\"I(DefinedVar,Index)\", \"A(DefinedVar,Matrix)\"" CONFLICT},
      {"s - u", "\"s(DefinedVar,String)\", \"u(DefinedVar,String)\"" CONFLICT},
      {"L - K", "\"L(DefinedVar,List)\", \"K(DefinedVar,List)\"" CONFLICT},
      {"s + i", "\"s(DefinedVar,String)\", \"i(DefinedVar,Integer)\"" CONFLICT},
      {"L + i", "\"L(DefinedVar,List)\", \"i(DefinedVar,Integer)\"" CONFLICT},
      {"i * s", "\"i(DefinedVar,Integer)\", \"s(DefinedVar,String)\"" CONFLICT},
      {"s * c", "\"s(DefinedVar,String)\", \"c(DefinedVar,Complex)\"" CONFLICT},
      {"I * J", "\"I(DefinedVar,Index)\", \"J(DefinedVar,Index)\"" CONFLICT},
      {"I * x", "\"I(DefinedVar,Index)\", \"x(DefinedVar,Real)\"" CONFLICT},
      {"A * X", "\"A(DefinedVar,Matrix)\", \"X(DefinedVar,Array)\"" CONFLICT},
      {"L * x", "\"L(DefinedVar,List)\", \"x(DefinedVar,Real)\"" CONFLICT},
      {"L * K", "\"L(DefinedVar,List)\", \"K(DefinedVar,List)\"" CONFLICT},
      // An Array plus a scalar shows as .+
      {"(X + i) * A", "\"(X .+ i)(TempVar,Array)\", \"A(DefinedVar,Matrix)\"" CONFLICT},
      {"(s + u) - s", "\"(s + u)(TempVar,String)\", \"s(DefinedVar,String)\"" CONFLICT},
      // The operand checks come first.
      {"zz + i", "\"zz(UndefType,UndefClass)\", Undefined variable"},
      {"A * M", "\"M(UnsetVar,Matrix)\", Variable may be used before set"},
  };
  // std::size() needs the array itself, not a pointer to it; rows can be added without a count to
  // keep in step.
  expect_errors(cases, std::size(cases));
}

TEST(OperatorErrors, ElementWise) {
  // The dotted operators do not accept the same pairs. "i .+ j" passes, since its nested row gets
  // as far as the .* behind it, while "i .* j" and "i .^ j" are refused. A matrix and an integer
  // go together under .- but not under the plain + of the arithmetic table. The doubled backslash
  // is C++ escaping; the translator sees a single one.
  const ErrorCase cases[] = {
      {"A .+ X", "\"A(DefinedVar,Matrix)\", \"X(DefinedVar,Array)\"" CONFLICT},
      {"I .+ x", "\"I(DefinedVar,Index)\", \"x(DefinedVar,Real)\"" CONFLICT},
      {"c .- I", "\"c(DefinedVar,Complex)\", \"I(DefinedVar,Index)\"" CONFLICT},
      {"s .- u", "\"s(DefinedVar,String)\", \"u(DefinedVar,String)\"" CONFLICT},
      {"L .- K", "\"L(DefinedVar,List)\", \"K(DefinedVar,List)\"" CONFLICT},
      {"A .* X", "\"A(DefinedVar,Matrix)\", \"X(DefinedVar,Array)\"" CONFLICT},
      {"i .* j", "\"i(DefinedVar,Integer)\", \"j(DefinedVar,Integer)\"" CONFLICT},
      {"A ./ i", "\"A(DefinedVar,Matrix)\", \"i(DefinedVar,Integer)\"" CONFLICT},
      {"I .\\ A", "\"I(DefinedVar,Index)\", \"A(DefinedVar,Matrix)\"" CONFLICT},
      {"x .^ X", "\"x(DefinedVar,Real)\", \"X(DefinedVar,Array)\"" CONFLICT},
      {"i .^ j", "\"i(DefinedVar,Integer)\", \"j(DefinedVar,Integer)\"" CONFLICT},
      {"A .^ p", "\"A(DefinedVar,Matrix)\", \"p(DefinedVar,Polynomial)\"" CONFLICT},
      {"A .^ I", "\"A(DefinedVar,Matrix)\", \"I(DefinedVar,Index)\"" CONFLICT},
      {"I .^ x", "\"I(DefinedVar,Index)\", \"x(DefinedVar,Real)\"" CONFLICT},
      {"I.~", "\"I(DefinedVar,Index)\", Not an appropriate class"},
      {"i.~", "\"i(DefinedVar,Integer)\", Not an appropriate class"},
      // .+ of two scalars is + with its display text.
      {"(i .+ j) .* A", "\"(i + j)(TempVar,Integer)\", \"A(DefinedVar,Matrix)\"" CONFLICT},
      {"(A .- i) .* X", "\"(A .- i)(TempVar,Matrix)\", \"X(DefinedVar,Array)\"" CONFLICT},
  };
  expect_errors(cases, std::size(cases));
}

TEST(OperatorErrors, Comparison) {
  // A matrix compares with a number only if that is a constant zero. "1 - 1" amounts to zero but
  // is a TempVar, so it is refused with the same message as the variable i. Integer constants are
  // shown with "(signed int)" in front, the real 0.5 as written. "x == Real" pairs a class name
  // with a Real variable, which does not help: the report shows the name as an operand without
  // type or class.
  const ErrorCase cases[] = {
      {"A > 1", "\"A(DefinedVar,Matrix)\", \"(signed int)1(Constant,Integer)\", Number must be zero"},
      {"A > i", "\"A(DefinedVar,Matrix)\", \"i(DefinedVar,Integer)\", Number must be zero"},
      {"0.5 <= A", "\"0.5(Constant,Real)\", \"A(DefinedVar,Matrix)\", Number must be zero"},
      {"A == (1 - 1)", "\"A(DefinedVar,Matrix)\", \"((signed int)1 - (signed int)1)(TempVar,Integer)\", Number must be zero"},
      {"c > d", "\"c(DefinedVar,Complex)\", \"d(DefinedVar,Complex)\"" CANT},
      {"p < cp", "\"p(DefinedVar,Polynomial)\", \"cp(DefinedVar,Polynomial)\"" CANT},
      {"s > u", "\"s(DefinedVar,String)\", \"u(DefinedVar,String)\"" CANT},
      {"A > X", "\"A(DefinedVar,Matrix)\", \"X(DefinedVar,Array)\"" CANT},
      {"I > J", "\"I(DefinedVar,Index)\", \"J(DefinedVar,Index)\"" CANT},
      {"L <= K", "\"L(DefinedVar,List)\", \"K(DefinedVar,List)\"" CANT},
      {"c > X", "\"c(DefinedVar,Complex)\", \"X(DefinedVar,Array)\"" CANT},
      {"x == Real", "\"x(DefinedVar,Real)\", \"Real(UndefType,UndefClass)\"" CANT},
      {"A == X", "\"A(DefinedVar,Matrix)\", \"X(DefinedVar,Array)\"" CANT},
      {"I != A", "\"I(DefinedVar,Index)\", \"A(DefinedVar,Matrix)\"" CANT},
      {"c == x", "\"c(DefinedVar,Complex)\", \"x(DefinedVar,Real)\"" CANT},
      {"i .> j", "\"i(DefinedVar,Integer)\", \"j(DefinedVar,Integer)\"" CANT},
      {"I .> J", "\"I(DefinedVar,Index)\", \"J(DefinedVar,Index)\"" CANT},
      {"I .>= x", "\"I(DefinedVar,Index)\", \"x(DefinedVar,Real)\"" CANT},
      {"p .< A", "\"p(DefinedVar,Polynomial)\", \"A(DefinedVar,Matrix)\"" CANT},
      {"L .> s", "\"L(DefinedVar,List)\", \"s(DefinedVar,String)\"" CANT},
      {"L .== A", "\"L(DefinedVar,List)\", \"A(DefinedVar,Matrix)\"" CANT},
      {"i .== j", "\"i(DefinedVar,Integer)\", \"j(DefinedVar,Integer)\"" CANT},
      {"s && u", "\"s(DefinedVar,String)\", \"u(DefinedVar,String)\"" CANT},
      {"A || B", "\"A(DefinedVar,Matrix)\", \"B(DefinedVar,Matrix)\"" CANT},
      {"A .&& L", "\"A(DefinedVar,Matrix)\", \"L(DefinedVar,List)\"" CANT},
      {"!A", "\"A(DefinedVar,Matrix)\", Only number can be used"},
      {"!c", "\"c(DefinedVar,Complex)\", Only number can be used"},
      {".!i", "\"i(DefinedVar,Integer)\", Only number can be used"},
      {".!I", "\"I(DefinedVar,Index)\", Only number can be used"},
  };
  expect_errors(cases, std::size(cases));
}

TEST(OperatorErrors, Unary) {
  // ++ and -- can fail in three ways: on a constant or a computed result (Not a variable), on a
  // variable of the wrong class (Not a number), and on k, which fits in both respects but has not
  // been set. "--7" is therefore a decrement and not two minus signs. In "-(-L)" the inner minus
  // fails first, so the report names L itself. The string constant keeps its own quotes inside the
  // quoted operand.
  const ErrorCase cases[] = {
      {"-L", "\"L(DefinedVar,List)\", Not an appropriate class"},
      {"s~", "\"s(DefinedVar,String)\", Not an appropriate class"},
      {"I~", "\"I(DefinedVar,Index)\", Not an appropriate class"},
      {"L~", "\"L(DefinedVar,List)\", Not an appropriate class"},
      {"s#", "\"s(DefinedVar,String)\", Not appropriate class"},
      {"L'", "\"L(DefinedVar,List)\", Not appropriate class"},
      {"++A", "\"A(DefinedVar,Matrix)\", Not a number"},
      {"s++", "\"s(DefinedVar,String)\", Not a number"},
      {"\"abc\"++", "\"\"abc\"(Constant,String)\", Not a variable"},
      {"--7", "\"(signed int)7(Constant,Integer)\", Not a variable"},
      {"++(i + j)", "\"(i + j)(TempVar,Integer)\", Not a variable"},
      {"k--", "\"k(UnsetVar,Integer)\", Variable may be used before set"},
      {"-(-L)", "\"L(DefinedVar,List)\", Not an appropriate class"},
  };
  expect_errors(cases, std::size(cases));
}

TEST(OperatorErrors, DivisionAndPower) {
  const ErrorCase cases[] = {
      {"A / PA", "\"A(DefinedVar,Matrix)\", \"PA(DefinedVar,Matrix)\"" CONFLICT},
      {"RA \\ A", "\"RA(DefinedVar,Matrix)\", \"A(DefinedVar,Matrix)\"" CONFLICT},
      // The element kind of a product steers the division.
      {"(A * PA) / B", "\"(A * PA)(TempVar,Matrix)\", \"B(DefinedVar,Matrix)\"" CONFLICT},
      {"s / u", "\"s(DefinedVar,String)\", \"u(DefinedVar,String)\"" CONFLICT},
      {"L / i", "\"L(DefinedVar,List)\", \"i(DefinedVar,Integer)\"" CONFLICT},
      {"I / x", "\"I(DefinedVar,Index)\", \"x(DefinedVar,Real)\"" CONFLICT},
      {"i / I", "\"i(DefinedVar,Integer)\", \"I(DefinedVar,Index)\"" CONFLICT},
      {"A / X", "\"A(DefinedVar,Matrix)\", \"X(DefinedVar,Array)\"" CONFLICT},
      {"p \\ X", "\"p(DefinedVar,Polynomial)\", \"X(DefinedVar,Array)\"" CONFLICT},
      {"I \\ i", "\"I(DefinedVar,Index)\", \"i(DefinedVar,Integer)\"" CONFLICT},
      {"A \\ X", "\"A(DefinedVar,Matrix)\", \"X(DefinedVar,Array)\"" CONFLICT},
      {"A ^ x", "\"A(DefinedVar,Matrix)\", \"x(DefinedVar,Real)\"" CONFLICT},
      {"A ^ B", "\"A(DefinedVar,Matrix)\", \"B(DefinedVar,Matrix)\"" CONFLICT},
      {"p ^ c", "\"p(DefinedVar,Polynomial)\", \"c(DefinedVar,Complex)\"" CONFLICT},
      {"r ^ c", "\"r(DefinedVar,Rational)\", \"c(DefinedVar,Complex)\"" CONFLICT},
      {"X ^ p", "\"X(DefinedVar,Array)\", \"p(DefinedVar,Polynomial)\"" CONFLICT},
      {"X ^ A", "\"X(DefinedVar,Array)\", \"A(DefinedVar,Matrix)\"" CONFLICT},
      {"I ^ i", "\"I(DefinedVar,Index)\", \"i(DefinedVar,Integer)\"" CONFLICT},
      {"i ^ I", "\"i(DefinedVar,Integer)\", \"I(DefinedVar,Index)\"" CONFLICT},
      {"(i ^ j) / s", "\"(i^j)(TempVar,Integer)\", \"s(DefinedVar,String)\"" CONFLICT},
      {"(A \\ B) ^ x", "\"(A \\ B)(TempVar,Matrix)\", \"x(DefinedVar,Real)\"" CONFLICT},
  };
  expect_errors(cases, std::size(cases));
}

}  // namespace
