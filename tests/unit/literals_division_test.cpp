// String literals, constants, Integer division and the runtime routines of
// the everyday operators, from the real translator: each source is either
// refused (status -1, its one message, no C file left) or built with the
// stand-in tool chain, whose C compiler takes the C strictly, and run: the
// program prints what the source says.
#include <gtest/gtest.h>

#include <string>

#include "support/driver_support.h"
#include "support/test_support.h"

namespace {

// The statements stand in main's body, after these declarations.
std::string program_with(const std::string &statements) {
  return "Func void main()\n{\n"
         "  String s;\n  Integer n;\n  Real x;\n  Polynomial p;\n  Rational r;\n  List L;\n  Matrix v;\n" +
         statements + "\n}\n";
}

struct RefusedCase {
  const char *statements;
  const char *message;  // after "\"e.vp\", "
};

const RefusedCase refused_cases[] = {
    // backslash sequences that no C literal holds
    {"s = \"a\\u12b\";", "line 10, in main(),  \"\\u12b\", Incomplete escape sequence"},
    {"s = \"\\U0000\";", "line 10, in main(),  \"\\U0000\", Incomplete escape sequence"},
    {"s = \"\\x\";", "line 10, in main(),  \"\\x\", Incomplete escape sequence"},
    {"s = \"\\uD800\";", "line 10, in main(),  \"\\uD800\", Not a valid universal character"},
    {"s = \"\\u0041\";", "line 10, in main(),  \"\\u0041\", Not a valid universal character"},
    {"s = \"\\777\";", "line 10, in main(),  \"\\777\", Escape sequence out of range"},
    {"s = \"\\x100\";", "line 10, in main(),  \"\\x100\", Escape sequence out of range"},
    {"s = \"\\U00110000\";", "line 10, in main(),  \"\\U00110000\", Escape sequence out of range"},
    {"s = \"a\\o\";", "line 10, in main(),  \"\\o\", Unknown escape sequence"},
    // an infinite exponent converts to no int
    {"p = $; p = p ^ Inf;",
     "in main(), \"p(DefinedVar,Polynomial)\", \"Inf(Constant,Real)\", Exponent must be a finite number"},
    {"p = $; p = p ^ -Inf;",
     "in main(), \"p(DefinedVar,Polynomial)\", \"(- Inf)(Constant,Real)\", Exponent must be a finite number"},
    {"p = $; r = p / p; r = r ^ NaN;",
     "in main(), \"r(DefinedVar,Rational)\", \"NaN(Constant,Real)\", Exponent must be a finite number"},
    {"p = $; p = pow(p, Inf);", "in main(),  \"pow()\", Not appropriate arguments"},
};

struct BuiltCase {
  const char *statements;
  const char *out;  // what the program prints
  const char *err;  // on its error stream
  int exit;         // its exit status
  bool rt = false;  // built by vekcrt
};

const BuiltCase built_cases[] = {
    // the characters of the literal, whatever C would make of them
    {"s = \"a\\\\\" \";\n  print s;\n"
     "  s = \"What?\?! Really?\?=\";\n  print s;\n"
     "  s = \"end?\?/\";\n  print s;\n"
     "  printf(\"%d %s\\n\", length(\"?\?!\"), \"?\?=\");",
     "s = \"a\\\" \"\ns = \"What?\?! Really?\?=\"\ns = \"end?\?/\"\n3 ?\?=\n", "", 0},
    {"x = TOPSYM;\n  print x;", "x = 0\n", "", 0},
    // the runtime routines of the everyday operators
    {"s = \"abc\";\n  n = s == \"abc\";\n  print n;\n  n = s != \"abd\";\n  print n;\n"
     "  s = \"-\" * 20;\n  print s;\n"
     "  L = {1, \"two\"};\n  L = L + {3};\n  print L;\n"
     "  v = [1, 2, 3];\n  n = length(v);\n  print n;",
     "n = 1\nn = 1\ns = \"--------------------\"\nL = {\n  1\n  \"two\"\n  3\n}\nn = 3\n", "", 0},
    // an Integer division by zero ends with the floating-point report
    // (vekcrt's prints nothing), whether the C compiler sees the zero or not
    {"n = 0;\n  print 7 / n;", "", "Floating point execption\n", 254},
    {"n = 0;\n  print 7 / n;", "", "", 254, true},
    {"print 7 / 0;", "", "Floating point execption\n", 254},
    {"n = 0;\n  print n \\ 7;", "", "Floating point execption\n", 254},
    {"n = 0;\n  print rem(7, n);", "", "Floating point execption\n", 254},
    {"n = 2;\n  print 7 / n, 7 / 2, n \\ 7, rem(7, n);", "ans = 3\nans = 3\nans = 3\nans = 1\n", "", 0},
};

}  // namespace

TEST(LiteralsDivision, RefusedWithTheirMessage) {
  for (const RefusedCase &c : refused_cases) {
    TempDir dir;
    write_file(dir.file("e.vp"), program_with(c.statements));
    RunResult r = run(VEKC_BIN, {"-vp", "e.vp"});
    EXPECT_EQ(r.status, 255) << c.statements;
    EXPECT_EQ(r.err, std::string("\"e.vp\", ") + c.message + "\n") << c.statements;
    EXPECT_FALSE(driver_test::exists(dir.file("e.c"))) << c.statements;
  }
}

TEST(LiteralsDivision, BuiltProgramsPrintWhatTheSourceSays) {
  for (const BuiltCase &c : built_cases) {
    TempDir dir;
    write_file(dir.file("e.vp"), program_with(c.statements));
    RunResult translation = run(c.rt ? VEKCRT_BIN : VEKC_BIN, {"e.vp"});
    ASSERT_EQ(translation.status, 0) << c.statements << "\n" << translation.out << translation.err;
    EXPECT_EQ(translation.err, "") << c.statements;
    ASSERT_TRUE(driver_test::exists(dir.file("e"))) << c.statements;
    RunResult ran = run({.program = dir.file("e"), .dir = dir.path});
    EXPECT_EQ(ran.out, c.out) << c.statements;
    EXPECT_EQ(ran.err, c.err) << c.statements;
    EXPECT_EQ(ran.status, c.exit) << c.statements;
  }
}
