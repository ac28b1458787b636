// The names of a program as the generated C has them, from the real
// translator: names that the C already uses are refused, a parameter is
// declared once, the functions and externs declared in one body reach the
// C of the bodies after it, and a second program of a run may define what
// the first defined.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/driver_support.h"
#include "support/test_support.h"

using driver_test::exists;

namespace {

// Where a name stands in a source (%s is the name), and the place that
// the report names.
struct NameForm {
  const char *source;
  const char *place;
};

const NameForm local_var = {"Func void f()\n{\n  Real %s;\n}\n", "in f(), "};
const NameForm global_var = {"Integer %s;\n", "line 1: "};
const NameForm parameter = {"Func Real f(x, %s)\n  Real x, %s;\n{\n  return x;\n}\n", "line 1: "};
const NameForm definition = {"Func Integer %s(n)\n  Integer n;\n{\n  return n;\n}\n", "line 1: "};
const NameForm prototype = {"Matrix %s();\n", "line 1: "};
const NameForm procedure = {"void %s();\n", "line 1: "};
const NameForm body_extern = {"Func void f()\n{\n  extern Matrix %s;\n}\n", "in f(), "};
const NameForm body_function = {"Func void f()\n{\n  List %s();\n}\n", "in f(), "};
const NameForm static_local = {"Func void f()\n{\n  static Complex %s;\n}\n", "in f(), "};

std::string fill(const char *templ, const std::string &name) {
  std::string text = templ;
  for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + name.size()))
    text.replace(at, 2, name);
  return text;
}

struct ReservedCase {
  const NameForm *form;
  const char *name;
};

// Every name of the reports, each in one of the places where a program
// chooses a C name.
const ReservedCase reserved_cases[] = {
    // C keywords that the language does not reserve
    {&local_var, "double"}, {&local_var, "char"}, {&global_var, "goto"}, {&parameter, "sizeof"},
    {&local_var, "auto"}, {&static_local, "register"}, {&global_var, "short"}, {&definition, "long"},
    {&prototype, "union"}, {&procedure, "struct"}, {&body_extern, "typedef"}, {&body_function, "signed"},
    {&parameter, "unsigned"}, {&local_var, "volatile"}, {&definition, "inline"}, {&global_var, "restrict"},
    {&local_var, "_Bool"}, {&local_var, "_Generic"}, {&global_var, "__x"},
    // the generator's own names: pool markers, its locals and functions,
    // the assignment temporaries of every class
    {&local_var, "mat_last"}, {&local_var, "str_last"}, {&static_local, "comp_last"}, {&parameter, "poly_last"},
    {&global_var, "rat_last"}, {&body_extern, "list_last"}, {&local_var, "vekt_fp"}, {&local_var, "vekt_list"},
    {&parameter, "vekt_ap"}, {&local_var, "static_var_init"}, {&local_var, "Real_assign_tmp1"},
    {&global_var, "Matrix_assign_tmp12"}, {&local_var, "vkString_assign_tmp3"}, {&parameter, "Integer_assign_tmp2"},
    {&local_var, "List_assign_tmp1"}, {&definition, "VektMain"}, {&procedure, "VektExit"},
    {&procedure, "VektSetSignal"}, {&definition, "vekt_die"}, {&procedure, "execerror_recovery"},
    {&global_var, "signal_type"},
    // names that the runtime's headers and the C library declare
    {&definition, "factorial"}, {&procedure, "signal"}, {&prototype, "hypot"}, {&definition, "div"},
    {&procedure, "abort"}, {&local_var, "strlen"}, {&parameter, "fmax"}, {&global_var, "remainder"},
    {&local_var, "stdout"}, {&local_var, "FILE"}, {&body_extern, "NULL"}, {&global_var, "EOF"},
    {&local_var, "MAT_DEF"}, {&prototype, "malloc"}, {&procedure, "free"}, {&local_var, "sinf"},
    {&global_var, "SIGINT"}, {&local_var, "DBL_MAX"}, {&local_var, "va_list"}, {&body_function, "MatPrint"},
    {&global_var, "vekt_withlog_flag"}, {&local_var, "MATRIX_H"}, {&local_var, "max"}, {&parameter, "VKS_LIST"},
    {&global_var, "randu"},
};

TEST(CNames, NamesTheGeneratedCUsesAreRefused) {
  for (const ReservedCase &c : reserved_cases) {
    TempDir dir;
    write_file("e.vp", fill(c.form->source, c.name));
    RunResult r = run(VEKC_BIN, {"-vp", "-nocpp", "e.vp"});
    EXPECT_EQ(r.status, 255) << c.name;
    EXPECT_EQ(r.err, std::string("\"e.vp\", ") + c.form->place + "\"" + c.name +
                         "(UndefType,UndefClass)\", Name is reserved in the generated C\n")
        << c.name;
    EXPECT_FALSE(exists("e.c")) << c.name;
  }
}

// Whole sources that are refused, each with its message.
TEST(CNames, DeclarationsTheCCannotTakeAreRefused) {
  const struct {
    const char *source;
    const char *err;
  } cases[] = {
      // A prefix of a require clause makes the C name.
      {"Matrix last() require \"lib/mat/last.vp\";\n",
       "\"e.vp\", line 1: \"last(UserFunc,Matrix)\", Name is reserved in the generated C\n"},
      // A function-valued parameter declared twice, in either form.
      {"Func Real apply(x, f)\n  Real x;\n  Real f();\n  Real f();\n{\n  return f(x);\n}\n",
       "\"e.vp\", line 4: \"f(UserFunc,Real)\", Redeclaration of variable\n"},
      {"Func Real apply(x, f)\n  Real x;\n  Real f();\n  Real f(...);\n{\n  return f(x);\n}\n",
       "\"e.vp\", line 4: \"f(UserFunc,Real)\", Redeclaration of variable\n"},
      // One file still defines a function once.
      {"Func void f()\n{\n}\nFunc void f()\n{\n}\n", "\"e.vp\", line 4: \"f(UserProc,VoidFunc)\", Redefinition of function\n"},
      // A constant keeps its own refusal.
      {"Func void f()\n{\n  Real EPS;\n}\n",
       "\"e.vp\", in f(), \"EPS(Constant,Real)\", Name of constant is used for variable or function\n"},
  };
  for (const auto &c : cases) {
    TempDir dir;
    write_file("e.vp", c.source);
    RunResult r = run(VEKC_BIN, {"-vp", "-nocpp", "e.vp"});
    EXPECT_EQ(r.status, 255) << c.source;
    EXPECT_EQ(r.err, c.err) << c.source;
    EXPECT_FALSE(exists("e.c")) << c.source;
  }
}

// Names beside the patterns stay the program's: they translate and
// compile.
TEST(CNames, NamesBesideThePatternsStayFree) {
  TempDir dir;
  write_file("free.vp",
             "Real Vektor, vekt, SIGMA;\n"
             "Func Real Real_assign_tmp(Real_assign_tmpx, mat_lastx)\n  Real Real_assign_tmpx, mat_lastx;\n{\n"
             "  Matrix strength, index, FLT, x0, y1, ctrl_f, Vekt_a;\n  strength = [1];\n"
             "  return Real_assign_tmpx + mat_lastx;\n}\n");
  RunResult r = run(VEKC_BIN, {"-nocpp", "-c", "free.vp"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(exists("free.obj"));
}

// The body of a C function in a generated file: from its header to the
// first closing brace at the start of a line.
std::string body_of(const std::string &c, const std::string &header) {
  size_t start = c.find("\n" + header + "\n");
  if (start == std::string::npos) return "";
  return c.substr(start, c.find("\n}\n", start) - start);
}

size_t count_of(const std::string &text, const std::string &part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The C of the program tests of declarations in bodies (which build and
// run them): a function that uses a function or an extern variable
// declared only in another body declares it once; a function that
// declares it itself, or sees its declaration at file scope, gets none;
// and the single pass without the preprocessor writes what two passes
// write.
TEST(CNames, BodyDeclarationsReachTheBodiesAfterThem) {
  const struct {
    const char *source;
    const char *declaration;
    struct {
      const char *header;
      size_t count;
    } bodies[4];
  } cases[] = {
      {"body_function", "\tMatrix g();\n",
       {{"void q()", 1}, {"Matrix twice(f)", 0}, {"static void VektMain(void)", 1}, {"void r()", 0}}},
      {"body_extern", "\textern Matrix EA;\n",
       {{"void f()", 1}, {"void g()", 1}, {"void h()", 0}, {"static void VektMain(void)", 0}}},
  };
  static const std::regex time_line("Generated by vekc [^\n]*");
  for (const auto &c : cases) {
    TempDir dir;
    std::string file = std::string(c.source) + ".vp";
    write_file(file, read_file(std::string(VEKT_SOURCE_DIR) + "/tests/programs/declarations/" + file));
    RunResult twice = run(VEKC_BIN, {"-vp", file});
    ASSERT_EQ(twice.status, 0) << twice.err;
    std::string two_passes = read_file(std::string(c.source) + ".c");
    RunResult once = run(VEKC_BIN, {"-vp", "-nocpp", file});
    ASSERT_EQ(once.status, 0) << once.err;
    std::string one_pass = read_file(std::string(c.source) + ".c");
    EXPECT_EQ(std::regex_replace(one_pass, time_line, ""), std::regex_replace(two_passes, time_line, ""))
        << c.source;
    for (const auto &b : c.bodies) {
      std::string body = body_of(two_passes, b.header);
      ASSERT_FALSE(body.empty()) << b.header;
      EXPECT_EQ(count_of(body, c.declaration), b.count) << b.header << body;
    }
  }
}

// Two programs in one run, each with its main and a function of the same
// name, and a program that defines a function the user start-up file
// defines: each builds and runs, its definitions with the declarations of
// its own.
TEST(CNames, AFileMayDefineWhatAnotherDefined) {
  TempDir dir;
  // Each half declares the file pointer of its data-file statement once.
  write_file("prog1.vp", "Func Real half(x)\n  Real x;\n{\n  if (x < 0.0) {\n    print x -> \"neg.dat\";\n  }\n"
                         "  return x / 2.0;\n}\nFunc void main()\n{\n  print half(3.0);\n}\n");
  write_file("prog2.vp", "Func Real half(x)\n  Real x;\n{\n  Real y;\n  if (x < 0.0) {\n    print x -> \"neg.dat\";\n  }\n"
                         "  y = x * 0.5;\n  return y;\n}\nFunc void main()\n{\n  print half(5.0) + 1.0;\n}\n");
  RunResult r = run(VEKC_BIN, {"-nocpp", "-c", "prog1.vp", "prog2.vp"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char *prog : {"prog1", "prog2"}) {
    RunResult link = run(VEKC_BIN, {std::string(prog) + ".obj"});
    ASSERT_EQ(link.status, 0) << link.err;
  }
  EXPECT_EQ(run(dir.file("prog1"), {}).out, "ans = 1.5\n");
  EXPECT_EQ(run(dir.file("prog2"), {}).out, "ans = 3.5\n");

  write_file("_vektrc", "Func Real half(x)\n  Real x;\n{\n  return 0.0;\n}\n");
  r = run(VEKC_BIN, {"-nocpp", "prog1.vp"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(run(dir.file("prog1"), {}).out, "ans = 1.5\n");
}

}  // namespace
