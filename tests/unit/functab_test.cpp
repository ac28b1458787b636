// The function table: records of user functions and procedures, their
// declaration and definition across the two passes, require prefixes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/functab.h"
#include "core/grammar.hpp"
#include "core/lexer.h"
#include "core/machine.h"
#include "core/state.h"
#include "core/sym.h"
#include "support/test_support.h"

namespace {

// Feeds short sources to the real parser and checks the function records that it hangs on symbols,
// across declarations, definitions and the two passes. parse() reads a source to its end and
// closes each definition's scope, while parse_keeping_scope() stops after one unit so that
// parameters can still be looked up. The symbol table, gen and translation_pass are shared by the
// whole process. TearDown() closes a scope left open and resets gen and the pass, but undefines no
// global symbol itself, so the tests declare functions under names that do not overlap.
struct FuncTableTest : ::testing::Test {
  void TearDown() override {
    // A failed ASSERT returns from a test before its own SymScopeEnd(), which would leave that
    // definition's parameters visible to the next test.
    if (sym_scope_mark) SymScopeEnd();
    gen_state_reset();
    translation_pass = 0;
  }

  // Parses every unit of a source, releasing a definition's locals as its
  // end would.  Returns what was reported; *aborted tells whether a unit
  // failed.
  static std::string parse(const std::string &source, bool *aborted = nullptr) {
    SourceInput input(source + "\n");
    return capture_stderr(
        [] {
          // yyparse() gives 0 at the end of the input and nonzero after a unit, so a source with a
          // declaration and a definition takes several rounds. No branch here handles a failed
          // unit: capture_stderr() tells of it through aborted.
          for (;;) {
            prog_reset();
            if (yyparse() == 0) return;
            // Only parsing happens here, so a definition's locals are still in scope when
            // yyparse() returns. Left there, they would hide global names from the units that
            // follow.
            if (sym_scope_mark) SymScopeEnd();
          }
        },
        aborted);
  }

  // Parses one unit and keeps a definition's locals, as they stand before
  // the definition's end is executed.
  static void parse_keeping_scope(const std::string &source) {
    SourceInput input(source + "\n");
    prog_reset();
    // 1 means that a unit was read, 0 would be the end of the input. A failed ASSERT leaves only
    // this helper, and the calling test goes on. The caller ends the scope, or TearDown() does.
    ASSERT_EQ(yyparse(), 1);
  }

  // Null stands both for an unknown name and for a symbol without a function record.
  static FuncNode *record(const char *name) {
    Sym *sym = SymLookup(name);
    return sym ? sym_func(sym) : nullptr;
  }
};

}  // namespace

TEST_F(FuncTableTest, DeclaredFunctionsGetARecord) {
  EXPECT_EQ(parse("Matrix ft_a(), ft_b(...); CoMatrix ft_c(); void ft_p();"), "");
  struct Expected {
    const char *name;
    int kind;
    int cls;
    // The record keeps the keyword as declared, where the symbol's class is coarser: ft_c has
    // ClassKeyword::CoMatrix here but SymClass::Matrix in cls.
    int ret_class;
    // The flag belongs to each declarator and not to the list: in "Matrix ft_a(), ft_b(...)" only
    // ft_b gets FUNC_VARARGS.
    int flags;
  } expected[] = {
      {"ft_a", SymKind::UserFunc, SymClass::Matrix, ClassKeyword::Matrix, 0},
      {"ft_b", SymKind::UserFunc, SymClass::Matrix, ClassKeyword::Matrix, FUNC_VARARGS},
      {"ft_c", SymKind::UserFunc, SymClass::Matrix, ClassKeyword::CoMatrix, 0},
      {"ft_p", SymKind::UserProc, SymClass::VoidFunc, ClassKeyword::Void, 0},
  };
  for (const Expected &e : expected) {
    Sym *sym = SymLookup(e.name);
    ASSERT_NE(sym, nullptr) << e.name;
    EXPECT_EQ(sym->kind, e.kind) << e.name;
    EXPECT_EQ(sym->cls, e.cls) << e.name;
    ASSERT_NE(sym_func(sym), nullptr) << e.name;
    EXPECT_STREQ(sym_func(sym)->name, e.name);
    EXPECT_EQ(sym_func(sym)->ret_class, e.ret_class) << e.name;
    EXPECT_EQ(sym_func(sym)->flags, e.flags) << e.name;
    EXPECT_EQ(sym_func(sym)->body, nullptr) << e.name;  // declared, not defined
  }
  // Declaring them again the same way is accepted.
  EXPECT_EQ(parse("Matrix ft_a(), ft_b(...); void ft_p();"), "");
}

TEST_F(FuncTableTest, DefinitionReplacesTheRecord) {
  EXPECT_EQ(parse("Func Matrix ft_d(ftd_x, ftd_y) Matrix ftd_x, ftd_y; { }"), "");
  FuncNode *node = record("ft_d");
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->nargs, 2);
  EXPECT_EQ(node->ret_class, ClassKeyword::Matrix);
  EXPECT_NE(node->body, nullptr);
  EXPECT_EQ(SymLookup("ft_d")->kind, SymKind::UserFunc);
  EXPECT_EQ(SymLookup("ft_d")->cls, SymClass::Matrix);
  EXPECT_EQ(SymLookup("ftd_x"), nullptr);  // the parameters went with the definition

  EXPECT_EQ(parse("Func void ft_e(x, ...) Real x; { }"), "");
  node = record("ft_e");
  ASSERT_NE(node, nullptr);
  // Only named parameters count: (x, ...) gives 1, and the dots show in the flags alone.
  EXPECT_EQ(node->nargs, 1);
  EXPECT_EQ(node->flags, FUNC_VARARGS);
  EXPECT_EQ(node->ret_class, ClassKeyword::Void);
  EXPECT_EQ(SymLookup("ft_e")->kind, SymKind::UserProc);
  EXPECT_EQ(SymLookup("ft_e")->cls, SymClass::VoidFunc);
}

// Each source declares a function and then contradicts itself. A definition that differs is
// reported with (Class) or (Argument), a mere declaration that differs with neither. The message
// describes the symbol as it was first declared, so fr_b, defined as Real, is still shown as
// Matrix.
TEST_F(FuncTableTest, RedeclarationsWithAnotherClassOrArgumentForm) {
  struct Case {
    const char *source;
    const char *message;
  } cases[] = {
      {"Matrix fr_a(); Func CoMatrix fr_a() { }", "line 1: \"fr_a(UserFunc,Matrix)\", Redeclaration of function (Class)\n"},
      {"Matrix fr_b(); Func Real fr_b() { }", "line 1: \"fr_b(UserFunc,Matrix)\", Redeclaration of function (Class)\n"},
      {"Matrix fr_c(); Func void fr_c() { }", "line 1: \"fr_c(UserFunc,Matrix)\", Redeclaration of function (Class)\n"},
      {"void fr_d(); Func Matrix fr_d() { }", "line 1: \"fr_d(UserProc,VoidFunc)\", Redeclaration of function (Class)\n"},
      {"Matrix fr_e(...); Func Matrix fr_e(x) Matrix x; { }",
       "line 1: \"fr_e(UserFunc,Matrix)\", Redeclaration of function (Argument)\n"},
      {"void fr_f(); Func void fr_f(x, ...) Matrix x; { }",
       "line 1: \"fr_f(UserProc,VoidFunc)\", Redeclaration of function (Argument)\n"},
      {"Matrix fr_g(); Matrix fr_g(...);", "line 1: \"fr_g(UserFunc,Matrix)\", Redeclaration of function\n"},
      {"Matrix fr_i(...); Func void fn_t() Matrix fr_i(); { }",
       "line 1: \"fr_i(UserFunc,Matrix)\", Redeclaration of function\n"},
  };
  for (const Case &c : cases) {
    bool aborted = false;
    EXPECT_EQ(parse(c.source, &aborted), c.message) << c.source;
    EXPECT_TRUE(aborted) << c.source;
  }
}

TEST_F(FuncTableTest, TheSecondPassTakesOverWhatTheFirstCollected) {
  // Both names start afresh, because a record that already holds collected declarations makes a
  // first-pass definition an error, as the end of this test shows.
  for (const char *name : {"fp_a", "fp_b"})
    if (Sym *old = SymLookup(name)) SymUndef(old);
  translation_pass = 1;
  EXPECT_EQ(parse("Matrix fp_a() require \"lib/ctrl/a.vp\"; Func Matrix fp_a() { }"), "");
  // What the end of the definition appends when it runs.
  FuncNodeAppendText(record("fp_a"), "\tMatrix Matrix_assign_tmp1;\n");

  // Pass 2 defines it again and keeps the prefix and the declarations.
  translation_pass = 2;
  EXPECT_EQ(parse("Func Matrix fp_a() { }"), "");
  // The record is looked up again by name, since a definition may put another in its place.
  FuncNode *node = record("fp_a");
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->prefix, "ctrl");
  EXPECT_STREQ(node->extra_decls, "\tMatrix Matrix_assign_tmp1;\n");
  EXPECT_NE(node->body, nullptr);

  // A second definition within a first pass is reported once the first
  // one has collected declarations; without them it passes.
  translation_pass = 1;
  bool aborted = false;
  EXPECT_EQ(parse("Func Matrix fp_a() { }", &aborted), "line 1: \"fp_a(UserFunc,Matrix)\", Redefinition of function\n");
  EXPECT_TRUE(aborted);
  // parse() never runs a definition's end, so nothing has been appended to fp_b and its second
  // definition is accepted.
  EXPECT_EQ(parse("Func void fp_b() { } Func void fp_b() { }"), "");
}

TEST_F(FuncTableTest, RequireGivesTheDirectoryAsPrefix) {
  struct Case {
    const char *source;
    const char *name;
    const char *prefix;  // null: none
  } cases[] = {
      {"Matrix fq_a() require \"lib/ctrl/f.vp\";", "fq_a", "ctrl"},
      {"void fq_b(...) require \"sys/p.vp\";", "fq_b", "sys"},
      {"Matrix fq_c() require \"f.vp\";", "fq_c", nullptr},
      {"String fq_dir; Matrix fq_d() require fq_dir;", "fq_d", nullptr},  // a variable's name: no '/'
  };
  // Only the last directory counts, so "lib/ctrl/f.vp" gives "ctrl". Without a directory the
  // prefix is null, although path_directory() itself gives an empty string for "f.vp".
  for (const Case &c : cases) {
    EXPECT_EQ(parse(c.source), "") << c.source;
    FuncNode *node = record(c.name);
    ASSERT_NE(node, nullptr) << c.source;
    if (c.prefix) EXPECT_STREQ(node->prefix, c.prefix) << c.source;
    else EXPECT_EQ(node->prefix, nullptr) << c.source;
  }
  // A definition keeps the prefix of the declaration.
  EXPECT_EQ(parse("Func Matrix fq_a() { }"), "");
  EXPECT_STREQ(record("fq_a")->prefix, "ctrl");
}

TEST_F(FuncTableTest, FunctionValuedParameters) {
  EXPECT_EQ(parse("Matrix fv_g(...); Matrix fv_k(...);"), "");
  // The scope has to stay open here, as parse() would release the parameters before they could be
  // examined.
  parse_keeping_scope("Func Matrix fv_f(fv_h, fv_g, fv_k) Matrix fv_h(), fv_g(...); Matrix fv_k(...); { }");
  // fv_h and fv_g are pointers to functions; fv_g hides the global function
  // of that name, and so does fv_k, declared in a parameter declaration of
  // its own.
  Sym *h = SymLookup("fv_h");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->kind, SymKind::UserFunc);
  EXPECT_EQ(h->cls, SymClass::Matrix);
  // The C text of a parameter goes through the pointer, while a global function is written by its
  // bare name, as the checks after SymScopeEnd() show.
  EXPECT_STREQ(h->c_ref, "(*fv_h)");
  ASSERT_NE(sym_func(h), nullptr);
  EXPECT_EQ(sym_func(h)->flags, 0);
  for (const char *name : {"fv_g", "fv_k"}) {
    Sym *param = SymLookup(name);
    EXPECT_EQ(param->c_ref, "(*" + std::string(name) + ")");
    ASSERT_NE(sym_func(param), nullptr) << name;
    EXPECT_EQ(sym_func(param)->flags, FUNC_VARARGS) << name;  // its calls pass the count
    EXPECT_EQ(sym_func(param)->ret_class, ClassKeyword::Matrix) << name;
  }
  SymScopeEnd();
  // fv_h hid no global function, so nothing is left under its name, whereas fv_g and fv_k become
  // the global ones again.
  EXPECT_EQ(SymLookup("fv_h"), nullptr);
  EXPECT_STREQ(SymLookup("fv_g")->c_ref, "fv_g");
  EXPECT_STREQ(SymLookup("fv_k")->c_ref, "fv_k");
}

TEST_F(FuncTableTest, AFunctionDeclaratorCannotNameAVariable) {
  line_no = 2;
  Sym *var = SymSetKind(SymDef("fw_v", SymClass::Matrix, nullptr), SymKind::DefinedVar);
  bool aborted = false;
  EXPECT_EQ(capture_stderr([var] { SymDeclareFunc(var, 0); }, &aborted),
            "line 1: \"fw_v(DefinedVar,Matrix)\", Variable was redefined as function\n");
  EXPECT_TRUE(aborted);
  SymUndef(var);
}

TEST_F(FuncTableTest, FunctionsNamedInsideADefinitionStayKnown) {
  EXPECT_EQ(parse("Func void fs_f() { Matrix fs_inner(), fs_local; Matrix fs_other(...); }"), "");
  // Ending the scope drops the local variable, but functions declared beside it in the same body
  // outlive the definition.
  EXPECT_EQ(SymLookup("fs_local"), nullptr);
  ASSERT_NE(SymLookup("fs_inner"), nullptr);
  EXPECT_EQ(SymLookup("fs_inner")->kind, SymKind::UserFunc);
  EXPECT_EQ(SymLookup("fs_other")->kind, SymKind::UserFunc);
  EXPECT_EQ(SymLookup("fs_f")->kind, SymKind::UserProc);
}

TEST_F(FuncTableTest, AHeaderClearsTheFunctionsGenerationState) {
  // Nonzero values are planted by hand, both inside gen.fresh and outside it, so that the zeros
  // checked below can only come from the header.
  gen.fresh.uses_matrix = 1;
  gen.assign_tmp_count[7] = 2;
  gen.fresh.assign_tmp_max[7] = 3;
  parse_keeping_scope("Func void fg_f() { }");
  EXPECT_EQ(gen.fresh.uses_matrix, 0);
  EXPECT_EQ(gen.assign_tmp_count[7], 0);
  EXPECT_EQ(gen.fresh.assign_tmp_max[7], 0);
  EXPECT_EQ(gen.fresh.cur_func, SymLookup("fg_f"));
  SymScopeEnd();
}

TEST_F(FuncTableTest, LocalSymbolHidesOnlyInsideADefinition) {
  Sym *global = SymSetKind(SymDef("fl_g", SymClass::Matrix, nullptr), SymKind::DefinedVar);
  EXPECT_EQ(local_symbol(global), global);
  // With this flag set, local_symbol() makes a new symbol of kind NewName that lookups find first.
  // Without it, the global symbol itself comes back.
  gen.in_func_def = 1;
  Sym *local = local_symbol(global);
  EXPECT_NE(local, global);
  EXPECT_EQ(local->kind, SymKind::NewName);
  EXPECT_EQ(SymLookup("fl_g"), local);
  SymUndef(local);
  SymUndef(global);
}

TEST_F(FuncTableTest, PathDirectory) {
  struct Case {
    const char *path;
    const char *dir;
  } cases[] = {{"lib/ctrl/f.vp", "ctrl"}, {"ctrl/f.vp", "ctrl"}, {"f.vp", ""}, {"/f.vp", ""}, {"a/b/c/", "c"}};
  for (const Case &c : cases) {
    char buf[64];
    // path_directory() cuts its argument in place, so the literal is copied into a writable
    // buffer. What remains is the component before the last slash: "a/b/c/" has an empty file name
    // and gives "c", while "/f.vp" has nothing before its slash and gives an empty string.
    strcpy(buf, c.path);
    path_directory(buf);
    EXPECT_STREQ(buf, c.dir) << c.path;
  }
}
