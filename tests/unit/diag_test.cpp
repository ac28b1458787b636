// Diagnostics: operand checks, reports, the log file and recovery.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>

#include "core/diag.h"
#include "core/lexer.h"
#include "core/machine.h"
#include "core/parse.h"
#include "core/state.h"
#include "core/sym.h"
#include "objects/objects.h"
#include "support/test_support.h"

namespace {

// Saves and restores the state the reports read.
struct DiagTest : ::testing::Test {
  // The initializers run when the fixture object is built, before the test body, and gtest builds
  // a new fixture for each test. They therefore hold the values from before the test changed
  // anything.
  char *saved_path = src_path;
  int saved_indent = gen.indent_level;
  int saved_in_func = gen.in_func_def;
  Sym *saved_func = gen.fresh.cur_func;
  int saved_line = line_no;
  int saved_log = vekt_withlog_flag;
  // gtest calls this even after a failed ASSERT, so the globals go back however the body ends.
  void TearDown() override {
    src_path = saved_path;
    gen.indent_level = saved_indent;
    gen.in_func_def = saved_in_func;
    gen.fresh.cur_func = saved_func;
    line_no = saved_line;
    vekt_withlog_flag = saved_log;
  }
};

// A writable array, because src_path is a plain char pointer and a string literal does not convert
// to one.
char prog_vp[] = "prog.vp";

}  // namespace

// Runs print_symbol_error over a table. At indent level 0 the location is the line, at a deeper
// level the function being written, and the path comes first when there is one.
TEST_F(DiagTest, SymbolReportsNameTheLocationAndEachOperand) {
  int three = 3;
  double half = 0.5;
  Sym *func = SymDef("fun", SymKind::UserFunc, nullptr);
  Sym *m = SymSetKind(SymDef("A", SymClass::Matrix, nullptr), SymKind::DefinedVar);
  // An empty display name makes the report fall back on the constant's value: 3 and not "(signed
  // int)3", and further down abc and not s.
  Sym *i3 = SymSetDispN(SymDef("(signed int)3", SymCode::ConstInteger, &three), "", 0);
  Sym *r05 = SymSetDispN(SymDef("0.5", SymCode::ConstReal, &half), "", 0);
  Sym *str = SymSetDispN(SymDef("s", SymCode::ConstString, vkStringStringDef("abc")), "", 0);
  // No value to fall back on here, so the report has nothing before the parenthesis. No kind is
  // set either, and it shows as TempVar.
  Sym *blank = SymSetDispN(SymDef("t", SymClass::Matrix, nullptr), "", 0);
  Sym *builtin = SymDef("sin", SymKind::BuiltinFunc, nullptr);

  struct Case {
    char *path;
    int indent;
    Sym *a;
    Sym *b;
    const char *expected;
  } cases[] = {
      {prog_vp, 0, m, nullptr, "\"prog.vp\", line 6: \"A(DefinedVar,Matrix)\", msg\n"},
      {nullptr, 1, m, i3, "in fun(), \"A(DefinedVar,Matrix)\", \"3(Constant,Integer)\", msg\n"},
      {nullptr, 0, r05, str, "line 6: \"0.5(Constant,Real)\", \"abc(Constant,String)\", msg\n"},
      {prog_vp, 2, blank, nullptr, "\"prog.vp\", in fun(), \"(TempVar,Matrix)\", msg\n"},
      {nullptr, 0, builtin, nullptr, "line 6: \"sin(BuiltinFunc,BuitinFunc)\", msg\n"},
      {nullptr, 0, nullptr, nullptr, "line 6: msg\n"},
  };
  gen.fresh.cur_func = func;
  line_no = 7;
  for (const Case &c : cases) {
    src_path = c.path;
    gen.indent_level = c.indent;
    EXPECT_EQ(capture_stderr([&c] { print_symbol_error("msg", c.a, c.b); }), c.expected);
  }
  for (Sym *s : {builtin, blank, str, r05, i3, m, func}) SymUndef(s);
}

TEST_F(DiagTest, TextReportsNameLineInsideADefinitionAndFunctionInsideABody) {
  Sym *func = SymDef("fun", SymKind::UserFunc, nullptr);
  struct Case {
    char *path;
    int in_func;
    int indent;
    const char *text;
    const char *expected;
  } cases[] = {
      {prog_vp, 0, 0, "x = ;", "\"prog.vp\",  \"x = ;\", syntax error\n"},
      {prog_vp, 1, 1, "", "\"prog.vp\", line 4, in fun(),  \"\", syntax error\n"},
      {nullptr, 0, 1, nullptr, "in fun(), , syntax error\n"},
      {nullptr, 1, 0, nullptr, "line 4, , syntax error\n"},
      {nullptr, 0, 0, nullptr, ", syntax error\n"},
  };
  gen.fresh.cur_func = func;
  line_no = 5;
  for (const Case &c : cases) {
    src_path = c.path;
    gen.in_func_def = c.in_func;
    gen.indent_level = c.indent;
    // An empty text is still shown, as a pair of quotes, while a null one leaves nothing between
    // the commas.
    EXPECT_EQ(capture_stderr([&c] { print_error("syntax error", c.text); }), c.expected);
  }
  SymUndef(func);
}

TEST_F(DiagTest, OperandChecks) {
  double zero = 0;
  Sym *fresh = SymDef("nobody", SymKind::NewName, nullptr);
  Sym *unset = SymDef("u", SymCode::UnsetReal, &zero);
  Sym *set = SymSetKind(SymDef("v", SymClass::Real, &zero), SymKind::DefinedVar);
  line_no = 3;
  src_path = nullptr;
  gen.indent_level = 0;
  bool aborted = false;
  EXPECT_EQ(capture_stderr([fresh] { verify_defined(fresh); }, &aborted),
            "line 2: \"nobody(UndefType,UndefClass)\", Undefined variable\n");
  EXPECT_TRUE(aborted);
  // The first operand passes, so the report names the second, the one that fails.
  EXPECT_EQ(capture_stderr([set, unset] { verify_set2(set, unset); }, &aborted),
            "line 2: \"u(UnsetVar,Real)\", Variable may be used before set\n");
  EXPECT_TRUE(aborted);
  // Being defined is enough here, so the unset variable passes. The flag is still true from the
  // call before, which means capture_stderr has to clear it for the next check to hold.
  EXPECT_EQ(capture_stderr([set, unset] { verify_defined3(set, unset, set); }, &aborted), "");
  EXPECT_FALSE(aborted);
  EXPECT_EQ(verify_set(set), set);
  for (Sym *s : {set, unset, fresh}) SymUndef(s);
}

TEST_F(DiagTest, LogFileGetsTheTimeLineAndTheReport) {
  TempDir dir;
  vekt_withlog_flag = 1;
  src_path = prog_vp;
  gen.in_func_def = 0;
  gen.indent_level = 0;
  std::string err = capture_stderr([] { print_error("Global variables are defined in the file without main()", nullptr); });
  EXPECT_EQ(err, "\"prog.vp\", , Global variables are defined in the file without main()\n");
  capture_stderr([] { print_error("second", "t"); });
  std::string log = read_file(LOG_FILE_NAME);
  // The pattern must match the whole log, so it proves that the second report was appended after
  // the first and that nothing else was written. The day may be padded with a blank, hence [ 0-9].
  std::regex entry(
      "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n"
      "\"prog\\.vp\", , Global variables are defined in the file without main\\(\\)\n"
      "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n"
      "\"prog\\.vp\",  \"t\", second\n");
  EXPECT_TRUE(std::regex_match(log, entry)) << log;

  // Reports with symbols never go to the log.
  capture_stderr([] { print_symbol_error("not logged", nullptr, nullptr); });
  EXPECT_EQ(read_file(LOG_FILE_NAME), log);
}

TEST_F(DiagTest, UnopenableLogCostsOnlyTheLogEntry) {
  TempDir dir;
  // Unlike a file without write permission, this also fails for the superuser.
  mkdir(LOG_FILE_NAME, 0755);  // a directory of that name cannot be opened for appending
  vekt_withlog_flag = 1;
  src_path = nullptr;
  gen.in_func_def = 0;
  gen.indent_level = 0;
  // The complaint about the log comes first, then the report itself, and the flag stays on
  // throughout.
  EXPECT_EQ(capture_stderr([] { print_error("msg", nullptr); }), "Can't open VeKT_log.txt for appending.\n, msg\n");
}

TEST_F(DiagTest, SyntaxErrorShowsTheInputLines) {
  src_path = nullptr;
  gen.in_func_def = 0;
  gen.indent_level = 0;
  SourceInput src("");
  set_string("Matrix A;\n");
  set_string("  x = \t;\n");
  lexer.last_char = '\n';
  bool aborted = false;
  // The two stored lines are joined: the first newline and the tab each become a blank, and the
  // last newline is dropped. "A;" is thus followed by three blanks, one from the newline and two
  // from the indentation.
  EXPECT_EQ(capture_stderr([] { yyerror("syntax error"); }, &aborted),
            " \"Matrix A;   x =  ;\", syntax error\n");
  EXPECT_TRUE(aborted);
  // Two calls, since the report joins two lines. Once both are empty, the text is left out
  // altogether.
  set_string("");
  set_string("");
  EXPECT_EQ(capture_stderr([] { yyerror("syntax error"); }), ", syntax error\n");
}

TEST_F(DiagTest, ErrorDiscardsTheRestOfTheLine) {
  SourceInput src("rest of line\nnext line\n");
  EXPECT_EQ(input_getc(src_file), 'r');
  // Cleared first, so that the ones expected below can only come from the error.
  lexer.at_line_start = lexer.prompt_needed = 0;
  ::testing::internal::CaptureStderr();
  // The capture is done by hand here because capture_stderr would catch the abort before
  // EXPECT_THROW saw it.
  EXPECT_THROW(compile_error("msg", nullptr), TranslationAbort);
  ::testing::internal::GetCapturedStderr();
  // The report read up to the line end; the next token begins a line.
  EXPECT_EQ(lexer.last_char, '\n');
  EXPECT_EQ(lexer.at_line_start, 1);
  EXPECT_EQ(lexer.prompt_needed, 1);
  // The recovery moves the input to its end, so nothing more is read.
  recover_from_abort();
  EXPECT_EQ(input_getc(src_file), -1);
}

// The recovery only throws; whoever catches the abort (the parse loop)
// resets the lexer, the function being written and its scope.
TEST_F(DiagTest, RecoveryAfterAnAbortClearsTheStateOfTheFunctionBeingWritten) {
  SourceInput src("rest\n");
  // Each field gets a value other than the one it is reset to, so a reset that is left out shows.
  // For expect_operand that means 0, as it goes back to 1.
  gen.indent_level = 2;
  gen.in_func_def = 1;
  gen.in_arg_decls = 1;
  lexer.bracket_depth = 1;
  lexer.paren_depth = 1;
  lexer.expect_operand = 0;
  gen.fresh.uses_matrix = gen.fresh.uses_datafile = gen.fresh.uses_list_split = 1;
  gen.switch_depth = 2;
  gen.else_pending = 1;
  gen.assign_tmp_count[7] = 3;
  gen.fresh.assign_tmp_max[7] = 4;
  Sym *global = SymSetKind(SymDef("g", SymClass::Real, nullptr), SymKind::DefinedVar);
  SymScopeBegin();
  // Same name as the global but in the inner scope, so it hides the global until the scope is
  // dropped.
  SymSetKind(SymObjDef("g", SymClass::Matrix, MatDef("", 0, 0)), SymKind::DefinedVar);
  EXPECT_THROW(execerror_recovery(), TranslationAbort);
  EXPECT_EQ(gen.indent_level, 2);
  EXPECT_EQ(lexer.bracket_depth, 1);
  EXPECT_NE(sym_scope_mark, nullptr);

  recover_from_abort();
  EXPECT_EQ(gen.indent_level + gen.in_func_def + gen.in_arg_decls + lexer.bracket_depth + lexer.paren_depth, 0);
  EXPECT_EQ(lexer.expect_operand, 1);
  EXPECT_FALSE(any_class_flag());
  EXPECT_EQ(gen.switch_depth, 0);
  EXPECT_EQ(gen.else_pending, 0);
  EXPECT_EQ(gen.assign_tmp_count[7] + gen.fresh.assign_tmp_max[7], 0);
  // Nothing more of the source is read.
  EXPECT_EQ(input_getc(src_file), -1);
  // The failed definition's locals are gone; the global is visible again.
  EXPECT_EQ(sym_scope_mark, nullptr);
  // Compares pointers, so a new symbol that merely has the same name would not pass.
  EXPECT_EQ(SymLookup("g"), global);
  SymUndef(global);
}
