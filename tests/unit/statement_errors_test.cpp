// The errors of statements, assignments and calls, from the real
// translator: one statement in a function body per case, which must end
// the run with -1, the one message, and no C file left.  The C
// preprocessor takes no part in these.
#include <gtest/gtest.h>

#include <string>

#include "support/driver_support.h"
#include "support/test_support.h"

namespace {

// The body's locals and arguments: Matrix A, String s, Integer n, Real x,
// List L, Polynomial P, an unset Integer u, and a Matrix function f.
std::string source_with(const std::string &statement) {
  // The statement is pasted in after the declaration of u, so nothing in the body has been set
  // before it runs except the parameters of t, which count as set. That is why the cases with u
  // report UnsetVar while those with n or A report DefinedVar. The name zz is declared nowhere
  // here and gives UndefType. The names and classes reappear in the expected messages, so a change
  // here must be carried through the table.
  return "Matrix f();\n"
         "Func Real t(A, s, n, x, L, P)\nMatrix A;\nString s;\nInteger n;\nReal x;\nList L;\nPolynomial P;\n"
         "{\n  Integer u;\n  " +
         statement + "\n}\n";
}

// The statement goes into the source as written, so it has to bring its own semicolon or braces.
struct ErrorCase {
  const char *statement;
  // The test adds the prefix and the final newline, so neither belongs here. A message that
  // describes an operand with its kind and class starts directly with the quote. One that quotes a
  // bare name or keyword starts with a space, which makes two spaces after the comma of the
  // prefix: for "break;" the line reads "e.vp", in t(),  "break", and so on.
  const char *message;  // after "\"e.vp\", in t(), "
};

// Texts are compared whole, so spelling, spacing and punctuation count. Operands appear in the
// translator's own notation rather than as typed: in "read n + 1;" the constant gains a cast and
// the sum gains parentheses, giving (n + (signed int)1), followed by (TempVar,Integer) because a
// computed sum is no variable.
const ErrorCase error_cases[] = {
    // control flow
    {"if (A) { }", "\"A(DefinedVar,Matrix)\", if-condition must be integer or real number"},
    {"while (s) { }", "\"s(DefinedVar,String)\", while-condition must be integer or real number"},
    {"do { } while (L);", "\"L(DefinedVar,List)\", do-condition must be integer or real number"},
    {"for (n = 0; A; n++) { }", "\"A(DefinedVar,Matrix)\", for-condition must be integer or real number"},
    {"for (n = 0; 1; n++) { }",
     "\"(n = (signed int)00)(DefinedVar,Integer)\", \"(signed int)1(Constant,Integer)\", "
     "Incorrect argument of for statement"},
    {"switch (x) { }", " \"x\", switch condition must be an integer"},
    {"switch (n) { case n: break; }", " \"n\", label must be constant"},
    {"return n;", "\"n(DefinedVar,Integer)\", Incompatible types in return"},
    {"break;", " \"break\", break statement not within loop or switch"},
    {"switch (n) { case 1: continue; }", " \"continue\", continue statement not within a loop"},
    {"switch (n) { case 1: break; case 1: break; }", " \"(signed int)1\", Duplicate case label"},
    {"switch (n) { case 7: case Matrix: break; }", " \"Matrix\", Duplicate case label"},
    {"switch (n) { default: break; default: break; }", " \"default\", Duplicate default label"},
    {"if (zz) { }", "\"zz(UndefType,UndefClass)\", Undefined variable"},
    {"while (u) { }", "\"u(UnsetVar,Integer)\", Variable may be used before set"},
    // input and output
    {"print f;", "\"f(UserFunc,Matrix)\", Function can not be printed"},
    {"read 3;", "\"(signed int)3(Constant,Integer)\", Arguments of 'read' must be variables"},
    {"read n + 1;", "\"(n + (signed int)1)(TempVar,Integer)\", Arguments of 'read' must be variables"},
    {"read L;", "\"L(DefinedVar,List)\", Not a variable"},
    {"edit 3;", "\"(signed int)3(Constant,Integer)\", Arguments of 'read' must be variables"},
    {"edit u;", "\"u(UnsetVar,Integer)\", Variable may be used before set"},
    {"save A;", " \"save\", Too few arguments"},
    {"save A, n;", "\"n(DefinedVar,Integer)\", Not appropriate arguments for \"save\""},
    {"print A -> n;", "\"n(DefinedVar,Integer)\", Not appropriate arguments for \"print ->\""},
    {"print -> \"f\";", " \"print ->\", Too few arguments"},
    {"print f -> \"f\";", "\"f(UserFunc,Matrix)\", Not suitable class"},
    {"read A <- n;", "\"n(DefinedVar,Integer)\", Argument of \"read <-\" must be a string"},
    {"read A + A <- \"f\";", "\"(A + A)(TempVar,Matrix)\", Arguments of 'read' must be variables"},
    {"print A >> n;",
     "\"A(DefinedVar,Matrix)\", \"n(DefinedVar,Integer)\", Argument of \"print >> \" must be a string"},
    {"print n >> \"f\";", "\"n(DefinedVar,Integer)\", Can't be written to a file"},
    {"read A << n;", "\"n(DefinedVar,Integer)\", Argument of \"read <<\" must be a string"},
    {"read n << \"f\";", "\"n(DefinedVar,Integer)\", Number cann't be read from a file"},
    {"pause \"a\", 1, 2;", " \"pause()\", Too many arguments"},
    {"pause x, \"a\";", "\"x(DefinedVar,Real)\", Not suitable argument class in pause()"},
    {"pause \"a\", s;", "\"s(DefinedVar,String)\", Not suitable argument class in pause()"},
    {"exit 1, 2;", " \"exit()\", Too many arguments"},
    {"exit x;", "\"x(DefinedVar,Real)\", Not suitable argument class in exit()"},
    // assignments
    {"zz = 1;", "\"zz(UndefType,UndefClass)\", Undefined variable"},
    {"PI = 3.0;", "\"PI(Constant,Real)\", Assignment to non-variable"},
    {"n = x;", "\"n(DefinedVar,Integer)\", \"x(DefinedVar,Real)\", Confliction of class in assignment"},
    {"A = P;", "\"A(DefinedVar,Matrix)\", \"P(DefinedVar,Polynomial)\", Confliction between left and right"},
    {"n = u;", "\"u(UnsetVar,Integer)\", Variable may be used before set"},
    {"{A, n} = A;", "\"A(DefinedVar,Matrix)\", Not a list"},
    {"{f(), n} = L;", "\"f()(TempVar,Matrix)\", Assignment to nonvariable in a list"},
    {"{A, zz} = L;", "\"zz(UndefType,UndefClass)\", Undefined variable"},
    // a split's value is the list, not a variable of the program
    {"{{n} = L} = L;", "\"({n} = L)(DefinedVar,List)\", Assignment to nonvariable in a list"},
    {"read {n} = L;", "\"({n} = L)(DefinedVar,List)\", Not a variable"},
    {"if (length({{n} = L} = L) > 0) { }", "\"({n} = L)(TempVar,List)\", Assignment to nonvariable in a list"},
    // calls
    {"zz(1);", " \"zz()\", Undeclared function"},
    {"f(zz);", "\"zz(UndefType,UndefClass)\", Undefined variable"},
};

}  // namespace

// Each case runs the translator on its own file in a new directory, so an e.c found afterwards can
// come from that run alone. The checks are EXPECT, so one failing case does not hide the ones
// after it, and each failure prints its statement.
TEST(StatementErrors, EachEndsTheSourceWithItsMessage) {
  for (const ErrorCase &c : error_cases) {
    TempDir dir;
    write_file(dir.file("e.vp"), source_with(c.statement));
    RunResult r = run(VEKC_BIN, {"-vp", "-nocpp", "e.vp"});
    // An exit status keeps the low eight bits, so -1 arrives as 255.
    EXPECT_EQ(r.status, 255) << c.statement;
    // Equality over the whole of the error output also fails on a second message or a stray
    // warning.
    EXPECT_EQ(r.err, std::string("\"e.vp\", in t(), ") + c.message + "\n") << c.statement;
    EXPECT_FALSE(driver_test::exists(dir.file("e.c"))) << c.statement;
  }
}

// This case needs a source of its own because t returns Real, where a bad return is a matter of
// types. In a void function any value is refused, even a plain 1, and the message describes the
// function v rather than the value returned.
TEST(StatementErrors, ProcedureReturnsNoValue) {
  TempDir dir;
  write_file(dir.file("v.vp"), "Func void v()\n{\n  return 1;\n}\n");
  RunResult r = run(VEKC_BIN, {"-vp", "-nocpp", "v.vp"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, "\"v.vp\", in v(), \"v(UserProc,VoidFunc)\", Void function returns value\n");
}
