// The call frame of the templates: an operand whose C text runs code runs
// once wherever the templates of its frame name it several times or not
// at all.
#include <gtest/gtest.h>

#include <string>

#include "core/assign_tmp.h"
#include "core/machine.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/template_call.h"
#include "objects/objects.h"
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

}  // namespace
