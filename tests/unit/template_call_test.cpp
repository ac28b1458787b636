// The call frame of the templates: an operand whose C text runs code runs
// once wherever the templates of its frame name it several times or not
// at all.  The frame itself, driven directly, and the save statement,
// whose lines share the file name, as a user runs it: translated, its C
// compared, built (compiled under the strict flags, linked with the
// runtime), run, its output compared.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/assign_tmp.h"
#include "core/machine.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/template_call.h"
#include "objects/objects.h"
#include "support/process.h"
#include "support/test_support.h"

namespace {

// ---- the frame ----

// Operands a, b, c in source order: a C text of a name runs no code, any
// other does.  Each fill is a template by the letters of its operands, a
// statement's line when it ends in ";\n".
struct FrameCase {
  const char *what;
  const char *texts[3];    // of a, b, c; null: no such operand
  const char *fills[2];    // templates, by the letters a, b, c; null: none
  const char *args[2];     // their letters
  const char *written[2];  // what each fill writes
};

const FrameCase frame_cases[] = {
    {"each named once: no binding", {"f(1)", "g(2)", nullptr}, {"F(%s, %s)"}, {"ab"}, {"F(f(1), g(2))"}},
    {"named twice: bound", {"f(1)", nullptr, nullptr}, {"F(%s, %s)"}, {"aa"},
     {"(Real_assign_tmp1 = f(1), F(Real_assign_tmp1, Real_assign_tmp1))"}},
    {"an earlier operand that runs code is bound too, a name is not",
     {"g(2)", "x", "f(1)"}, {"F(%s, %s, %s, %s)"}, {"abcc"},
     {"(Real_assign_tmp1 = g(2), Real_assign_tmp2 = f(1), F(Real_assign_tmp1, x, Real_assign_tmp2, "
      "Real_assign_tmp2))"}},
    {"named by no template: run for its effects, cast to void", {"f(1)", "g(2)", nullptr}, {"F(%s)"}, {"b"},
     {"((void)(f(1)), F(g(2)))"}},
    {"a later fill takes the temporary's name, the first holds the binding", {"f(1)", "y", nullptr},
     {"F(%s, %s)", "G(%s, %s)"}, {"ab", "ab"},
     {"(Real_assign_tmp1 = f(1), F(Real_assign_tmp1, y))", "G(Real_assign_tmp1, y)"}},
    {"a statement's end stays outside the binding", {"f(1)", nullptr, nullptr}, {"P(%s, %s);\n", "Q(%s);"},
     {"aa", "a"}, {"(Real_assign_tmp1 = f(1), P(Real_assign_tmp1, Real_assign_tmp1));\n", "Q(Real_assign_tmp1);"}},
};

struct TemplateCallTest : ::testing::Test {
  void SetUp() override {
    prog_reset();
    SymScopeBegin();
    assign_tmp_reset_counts();
  }
  void TearDown() override {
    if (sym_scope_mark) SymScopeEnd();
    prog_reset();
  }
  // A Real operand with the C text; a name is a variable's.
  static Sym *operand(const char *text) {
    Sym *s = SymDef(text, SymClass::Real, nullptr);
    return text[0] >= 'a' && text[1] == '\0' ? SymSetKind(s, SymKind::DefinedVar) : s;
  }
};

TEST_F(TemplateCallTest, BindsWhatItsTemplatesNameOtherThanOnce) {
  for (const FrameCase &c : frame_cases) {
    SCOPED_TRACE(c.what);
    assign_tmp_reset_counts();
    TemplateCall call;
    for (int k = 0; k < 3 && c.texts[k]; ++k) call.add(operand(c.texts[k]), static_cast<char>('a' + k));
    for (int f = 0; f < 2 && c.fills[f]; ++f) call.name_letters(c.fills[f], c.args[f]);
    for (int f = 0; f < 2 && c.fills[f]; ++f) {
      std::string text = "<";
      fill_template_call(text, call, c.fills[f], c.args[f]);
      EXPECT_EQ(text, std::string("<") + c.written[f]);
    }
  }
}

// A frame that binds in place gives the symbols their temporaries' names,
// for whoever reads them after the fill; one that does not leaves them.
TEST_F(TemplateCallTest, InPlaceBindingRenamesTheSymbol) {
  for (bool in_place : {false, true}) {
    assign_tmp_reset_counts();
    Sym *f = operand("f(1)");
    TemplateCall call;
    call.in_place = in_place;
    call.name(call.add(f, 'a'), 2);
    std::string text;
    fill_template_call(text, call, "F(%s, %s)", "aa");
    EXPECT_EQ(text, "(Real_assign_tmp1 = f(1), F(Real_assign_tmp1, Real_assign_tmp1))");
    EXPECT_STREQ(f->c_text, in_place ? "Real_assign_tmp1" : "f(1)");
  }
}

// fill_operands fills a row of operands that need no binding without a
// frame: for rows with and without a binding, a null operand, a letter of
// a text of its own and a doubled percent sign, it writes what a frame
// writes.
TEST_F(TemplateCallTest, FillOperandsEqualsTheFrame) {
  struct Row {
    const char *templ, *args;
    const char *texts[3];  // of a, b, c; null: no operand
  } rows[] = {
      {"F(%s, %s)", "ab", {"f(1)", "g(2)"}},
      {"F(%s, %s, %s)", "aba", {"x", "g(2)"}},
      {"F(%s, %s, %s)", "aba", {"f(1)", "g(2)"}},
      {"F(%s)", "b", {"f(1)", "g(2)"}},
      {"F(%s, %s, %d)", "acn", {"f(1)", nullptr, "y"}},
      {"F(%s %% %s)", "bn", {"f(1)", "g(2)"}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.templ);
    Sym *ops[3] = {};
    for (int k = 0; k < 3; ++k) ops[k] = row.texts[k] ? operand(row.texts[k]) : nullptr;
    assign_tmp_reset_counts();
    std::string shortcut(fill_operands(row.templ, row.args, {ops[0], ops[1], ops[2]}, {{'n', "7"}}));
    assign_tmp_reset_counts();
    TemplateCall call;
    for (int k = 0; k < 3; ++k) call.add(ops[k], static_cast<char>('a' + k));
    call.letters.set('n', "7");
    call.name_letters(row.templ, row.args);
    std::string framed;
    fill_template_call(framed, call, row.templ, row.args);
    EXPECT_EQ(shortcut, framed);
  }
}

// ---- the save statement, built and run ----

// Each function says when it runs.  Every FileSave of this runtime is a
// stand-in that stops the program, so a run ends in the first line of the
// save, after its operands have run.
const char *const save_prelude = R"(Func Matrix F()
{
  print "F\n";
  return [1, 2];
}

Func String fname()
{
  print "fname\n";
  return "saved.txt";
}

Func void main()
{
  Matrix A;
  Real x;
  String s;
  A = [1, 2];
  x = 2.5;
  s = "saved.txt";
)";

struct SaveCase {
  const char *what;
  const char *statement;
  const char *lines;  // the lines of the save in the C
  const char *out;    // what the program prints before the first FileSave stops it
  const char *err;
};

const SaveCase save_cases[] = {
    {"a file name that runs code, for two values, runs once", "save A, x, fname();",
     "\t(vkString_assign_tmp1 = fname(), MatFileSave(A, vkStringString(vkString_assign_tmp1), 0, 1, \"\"));\n"
     "\tRealFileSave(x, vkStringString(vkString_assign_tmp1), \"x\", 1, 1);\n",
     "fname\n", "MatFileSave() is not available in this runtime.\n"},
    {"values that run code run before it, in source order, and keep their names", "save F(), x + 1.0, fname();",
     "\t(Matrix_assign_tmp1 = F(), Real_assign_tmp1 = (x + 1.0), vkString_assign_tmp1 = fname(), "
     "MatFileSave(Matrix_assign_tmp1, vkStringString(vkString_assign_tmp1), 0, 1, \"\"));\n"
     "\tRealFileSave(Real_assign_tmp1, vkStringString(vkString_assign_tmp1), \"(x + 1.0)\", 1, 1);\n",
     "F\nfname\n", "MatFileSave() is not available in this runtime.\n"},
    {"one value names the file name once", "save x, fname();",
     "\tRealFileSave(x, vkStringString(fname()), \"x\", 0, 1);\n", "fname\n",
     "RealFileSave() is not available in this runtime.\n"},
    {"a variable stands as often as the lines name it", "save A, F(), s;",
     "\tMatFileSave(A, vkStringString(s), 0, 1, \"\");\n\tMatFileSave(F(), vkStringString(s), 1, 1, \"\");\n", "",
     "MatFileSave() is not available in this runtime.\n"},
};

// The lines of the C that save writes: those with a FileSave.
std::string save_lines(const std::string &c) {
  std::istringstream in(c);
  std::string lines;
  for (std::string line; std::getline(in, line);)
    if (line.find("FileSave(") != std::string::npos) lines += line + "\n";
  return lines;
}

// As a user runs it: translated, then built by the translator, which
// compiles the C under the strict flags with the compiler of this build
// (gcc, or clang in the clang build) and links it with the runtime; run.
TEST(TemplateCallSave, FileNameRunsOnceInTheBuiltProgram) {
  for (const SaveCase &c : save_cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file("save.vp", std::string(save_prelude) + "  " + c.statement + "\n}\n");
    RunResult translated = run(VEKC_BIN, {"-vp", "save.vp"});
    ASSERT_EQ(translated.status, 0) << translated.err;
    EXPECT_EQ(save_lines(read_file("save.c")), c.lines);
    RunResult built = run(VEKC_BIN, {"save.vp"});
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    RunResult program = run(dir.file("save"), {});
    EXPECT_EQ(program.out, c.out);
    EXPECT_EQ(program.err, c.err);
    EXPECT_EQ(program.status, 255);
  }
}

}  // namespace
