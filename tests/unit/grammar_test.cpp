// The grammar: the words each form appends, the precedence of the
// operators, one unit per parse, the parse-time declarations and the
// syntax errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/diag.h"
#include "core/functab.h"
#include "core/grammar.hpp"
#include "core/instructions.h"
#include "core/lexer.h"
#include "core/machine.h"
#include "core/progdump.h"
#include "core/state.h"
#include "core/sym.h"
#include "driver/driver.h"
#include "objects/objects.h"
#include "statements/statements.h"
#include "support/test_support.h"

namespace {

// Runs source text through yyparse and compares the program words it leaves, without executing
// them. The parser, lexer and symbol table are globals shared by the tests: locals go with their
// scope, but a name declared at file level stays for the rest of the run. That is why the tests
// use prefixed names of their own (gd_, gf_, pd_, de_), and a new test should do the same.
struct GrammarTest : ::testing::Test {
  // Names every test may use: a procedure, a fixed and a variable-argument
  // function, and a built-in function and procedure.
  static void SetUpTestSuite() {
    // The symbol table outlives the suite, and gtest calls this function again under
    // --gtest_repeat. The guard keeps the names from being defined a second time.
    if (SymLookup("bltf")) return;
    // Built-ins are entered directly with SymDef, because a source text that declares a built-in
    // name is an error. The user functions below go through the parser instead.
    SymDef("bltf", SymKind::BuiltinFunc, nullptr);
    SymDef("bltp", SymKind::BuiltinProc, nullptr);
    SourceInput input("void pr(); Matrix mf(); Matrix mv(...);\n");
    // One yyparse call reads one unit, so the count must equal the number of declarations in the
    // source above. A fourth declaration would stay unread with the limit at 3.
    for (int i = 0; i < 3; ++i) {
      prog_reset();
      ASSERT_EQ(yyparse(), 1);
    }
  }

  void SetUp() override { reset(); }
  // gtest calls TearDown even when an ASSERT left the test early, so a definition whose scope is
  // still open is closed here and does not leak into the next test. The two settings below are put
  // back here only, since reset() does not touch them.
  void TearDown() override {
    reset();
    opt_checkblock = 0;
    translation_pass = 0;
  }
  // Puts the parser and lexer globals back to the state between two units at file level. A parse
  // that stopped inside a definition, a bracket or a switch would otherwise leave its depths
  // behind, and the next source would be read as if it continued there.
  static void reset() {
    // SymScopeEnd is called only while a scope is open; sym_scope_mark is null outside a
    // definition.
    if (sym_scope_mark) SymScopeEnd();
    gen.in_func_def = gen.in_arg_decls = gen.indent_level = 0;
    lexer.bracket_depth = lexer.paren_depth = 0;
    lexer.expect_operand = 1;
    gen.switch_depth = 0;
    gen.fresh.cur_func = nullptr;
    src_path = nullptr;
  }

  // Parses the next unit of the current source and returns its words, or
  // "<end>" at the end of the input.  A definition's locals are released
  // as its end would release them when executed.
  static std::string parse_unit() {
    prog_reset();
    if (yyparse() == 0) return "<end>";
    // The dump comes before SymScopeEnd because the words refer to the definition's locals by
    // symbol, and the scope's end releases those symbols.
    std::string words = prog_dump(prog_base, prog_next);
    if (sym_scope_mark) SymScopeEnd();
    return words;
  }

  static std::string unit_words(const std::string &source) {
    SourceInput input(source + "\n");
    return parse_unit();
  }

  // The words of statements inside a procedure body whose locals are
  // Matrix a, b, c, M; Integer i, j, k; List L; String s; Polynomial p.
  static std::string body_words(const std::string &statements) {
    SourceInput input("Func void gr_t() { Matrix a, b, c, M; Integer i, j, k; List L; String s; Polynomial p;\n" +
                      statements + "\n}\n");
    prog_reset();
    // EXPECT is used because gtest's ASSERT macros work only in functions returning void. A failed
    // parse is recorded and the function still returns a string.
    EXPECT_EQ(yyparse(), 1);
    const ProgWord *from = nullptr, *to = nullptr;
    // Keeps the words between op_func_args_init and op_func_end, both excluded. Local declarations
    // are appended before op_func_args_init, so they do not show up in the result. The jump
    // targets written as @n in the expected texts count words from this start, not from the start
    // of the program.
    for (const ProgWord *w = prog_base; w < prog_next; ++w) {
      if (!from && w->inst == op_func_args_init) from = w + 1;
      if (w->inst == op_func_end) to = w;
    }
    // If either marker is absent the result is "?", which matches no expected text, so the case
    // fails with a readable value and no null pointer reaches prog_dump.
    std::string words = from && to ? prog_dump(from, to) : "?";
    SymScopeEnd();
    return words;
  }

  // The words of an expression statement, without its op_expr_stmt.
  static std::string expr_words(const std::string &expression) {
    std::string words = body_words(expression + ";");
    // The suffix is cut only when the text ends with it and something stands before it. An
    // expression that yields other words is returned whole, so the mismatch is visible in the
    // failure.
    const std::string tail = " op_expr_stmt";
    if (words.size() > tail.size() && words.compare(words.size() - tail.size(), tail.size(), tail) == 0)
      words.erase(words.size() - tail.size());
    return words;
  }

  // What parsing a source up to its first error reports.
  static std::string parse_error(const std::string &source) {
    // The input is set up outside the captured function, so it stays in place for as long as units
    // are parsed and is released here after an abort.
    SourceInput input(source + "\n");
    bool aborted = false;
    // Units are parsed until one aborts, since the error may be in a later unit: "Matrix de_a;
    // Real de_a;" fails only in its second. The limit of 10 stops the loop on a source that
    // neither fails nor ends, and the check on aborted then reports that no error came.
    std::string text = capture_stderr(
        [] {
          for (int i = 0; i < 10 && parse_unit() != "<end>"; ++i) {
          }
        },
        &aborted);
    EXPECT_TRUE(aborted) << source;
    return text;
  }
};

// One row of a test table: a source text and the text expected for it. That is a word dump in most
// tables, and the error message in the tests built on parse_error.
struct WordCase {
  const char *source;
  const char *words;
};

}  // namespace

// The operands of op_declare are the class, the number of names pushed before it and the storage:
// 0 for none, 1 for extern, 2 for static. The last 0 is the word that closes the unit, as after
// op_func_end. Parentheses, "..." and a require path leave no words; whether a name is a function
// shows only in its symbol.
TEST_F(GrammarTest, DeclarationsAppendTheirDeclaratorsThenOpDeclare) {
  const WordCase cases[] = {
      {"Matrix gd_a, gd_b;", "op_push gd_a op_push gd_b op_declare Matrix 2 0 0"},
      {"CoArray gd_c;", "op_push gd_c op_declare CoArray 1 0 0"},
      {"void gd_f();", "op_push gd_f op_declare void 1 0 0"},
      {"void;", "op_declare void 0 0 0"},
      {"extern Matrix gd_e;", "op_push gd_e op_declare Matrix 1 1 0"},
      {"extern void gd_g(...);", "op_push gd_g op_declare void 1 1 0"},
      {"static Real gd_s;", "op_push gd_s op_declare Real 1 2 0"},
      {"Matrix gd_r() require \"lib/ctrl/r.vp\";", "op_push gd_r op_declare Matrix 1 0 0"},
      {"void gd_p(), gd_q(...) require \"ctrl/p.vp\";", "op_push gd_p op_push gd_q op_declare void 2 0 0"},
  };
  for (const WordCase &c : cases) EXPECT_EQ(unit_words(c.source), c.words) << c.source;
  // Nothing has been executed here, so these kinds were set by the parse itself.
  EXPECT_EQ(SymLookup("gd_a")->kind, SymKind::DefinedVar);
  EXPECT_EQ(SymLookup("gd_f")->kind, SymKind::UserProc);
  EXPECT_EQ(value_sp, 0);  // declare_names popped what the declarators pushed
}

// The second operand of op_func_header is the number of parameters, or -1 when the list ends in
// "...", however many names come before it: gf_v(x, ...) gives -1, gf_m(x, y) gives 2. Parameter
// declarations stand between the header and op_func_body_begin, local ones between that and
// op_func_args_init. A parameter that is itself a function, such as h(...), gives the same words
// as a variable.
TEST_F(GrammarTest, FunctionDefinitionsInTheirOrder) {
  const WordCase cases[] = {
      {"Func Matrix gf_m(x, y) Matrix x; Integer y; { Real r; return x; }",
       "op_push x op_push y op_func_header gf_m 2 op_push x op_declare Matrix 1 0 op_push y op_declare Integer 1 0 "
       "op_func_body_begin op_push r op_declare Real 1 0 op_func_args_init op_push x op_return_value op_func_end 0"},
      {"Func void gf_v(x, ...) Matrix x; { }",
       "op_push x op_func_header gf_v -1 op_push x op_declare Matrix 1 0 op_func_body_begin op_func_args_init "
       "op_func_end 0"},
      {"Func Integer gf_n() { }", "op_func_header gf_n 0 op_func_body_begin op_func_args_init op_func_end 0"},
      {"Func Real gf_g(h) Real h(...); { }",
       "op_push h op_func_header gf_g 1 op_push h op_declare Real 1 0 op_func_body_begin op_func_args_init "
       "op_func_end 0"},
  };
  for (const WordCase &c : cases) EXPECT_EQ(unit_words(c.source), c.words) << c.source;
  // unit_words does not call reset(), so these values show that the parser itself left the
  // definition at its closing brace.
  EXPECT_EQ(gen.in_func_def, 0);
  EXPECT_EQ(gen.indent_level, 0);
  EXPECT_EQ(value_sp, 0);  // the parameters pushed at parse time are gone before execution
}

// The number after a statement's instruction counts its operands without the file name: "print a,
// b -> s" pushes three values but ends in op_print_datafile 2. The forms with >> and << take one
// value and carry no count. A procedure call such as pr(a, b) is a statement of its own and gets
// no op_expr_stmt.
TEST_F(GrammarTest, SimpleStatements) {
  const WordCase cases[] = {
      {"a;", "op_push a op_expr_stmt"},
      {"exit;", "op_exit 0"},
      {"exit a, b;", "op_push a op_push b op_exit 2"},
      {"pause a;", "op_push a op_pause 1"},
      {"clear;", "op_clear"},
      {"break;", "op_break"},
      {"continue;", "op_continue"},
      {"return;", "op_return"},
      {"return a;", "op_push a op_return_value"},
      {"pr(a, b);", "op_push a op_push b op_call pr 2"},
      {"bltp();", "op_call bltp 0"},
      {"edit a;", "op_push a op_edit 1"},
      {"print a, b;", "op_push a op_push b op_print 2"},
      {"read a;", "op_push a op_read 1"},
      {"print a, b -> s;", "op_push a op_push b op_push s op_print_datafile 2"},
      {"read a <- s;", "op_push a op_push s op_read_datafile 1"},
      {"print a >> s;", "op_push a op_push s op_file_write"},
      {"read a << s;", "op_push a op_push s op_file_read"},
      {"save a, b;", "op_push a op_push b op_save 2"},
      {"a; b;", "op_push a op_expr_stmt op_push b op_expr_stmt"},
  };
  for (const WordCase &c : cases) EXPECT_EQ(body_words(c.source), c.words) << c.source;
}

// A head instruction is followed by slots filled in once the parts have been parsed, and a 0 word
// closes each part. In "while (a) { b; }" op_while is word 0, its slots are words 1 and 2, and the
// condition is words 3 to 5. The body starts at word 6 and its closing 0 is word 9, so the slots
// hold @6 for the body and @10 for the word after the loop.
TEST_F(GrammarTest, ControlStatementsFillTheirHeadsSlots) {
  const WordCase cases[] = {
      {"while (a) { b; }", "op_while @6 @10 op_push a 0 op_push b op_expr_stmt 0"},
      {"do { b; } while (a);", "op_do_while @4 @15 @8 op_push b op_expr_stmt 0 op_while 0 0 op_push a 0 0"},
      {"for (a; b; c) { }", "op_for @12 @13 op_push a 0 op_push b 0 op_push c 0 0"},
      {"for (;;) { a; }", "op_for @6 @10 0 0 0 op_push a op_expr_stmt 0"},
      {"if (a) { b; }", "op_if @7 0 @11 op_push a 0 op_push b op_expr_stmt 0"},
      {"if (a) { b; } else { c; }",
       "op_if @7 @11 @17 op_push a 0 op_push b op_expr_stmt 0 op_block_open op_push c op_expr_stmt op_block_close 0"},
      // The inner if is the else part; each if has its own end word.
      {"if (a) { } else if (b) { c; }",
       "op_if @7 @8 @20 op_push a 0 0 op_if @15 0 @19 op_push b 0 op_push c op_expr_stmt 0 0"},
      {"if (a) { } else if (b) { } else { c; }",
       "op_if @7 @8 @23 op_push a 0 0 op_if @15 @16 @22 op_push b 0 0 op_block_open op_push c op_expr_stmt "
       "op_block_close 0 0"},
      {"switch (i) { case 1: a; break; case -2: default: b; case Matrix: }",
       "op_switch @6 @26 op_push i 0 op_case_label (signed int)1 0 op_push a op_expr_stmt op_break "
       "op_case_label (signed int)2 1 op_case_label 0 0 op_push b op_expr_stmt op_case_label Matrix 0 0"},
      {"switch (i) { }", "op_switch @6 @7 op_push i 0 0"},
  };
  for (const WordCase &c : cases) EXPECT_EQ(body_words(c.source), c.words) << c.source;
  EXPECT_EQ(gen.switch_depth, 0);
}

// The order of the instructions shows the grouping. Powers group from the right: a ^ b ^ c with 2,
// 3, 2 is 2 ^ 9 = 512, where grouping from the left would give 64. Minus binds looser than ^ but
// tighter than *. The relations < <= > >= bind tighter than == and !=. For && and ||,
// op_cond_operand follows the left operand only, so in a && b || c it stands after a and again
// after the whole a && b.
TEST_F(GrammarTest, OperatorsBindByPrecedenceAndAssociativity) {
  const WordCase cases[] = {
      {"a + b * c", "op_push a op_push b op_push c op_mul op_add"},
      {"a * b + c", "op_push a op_push b op_mul op_push c op_add"},
      {"a - b - c", "op_push a op_push b op_sub op_push c op_sub"},
      {"a / b \\ c", "op_push a op_push b op_div op_push c op_left_div"},
      {"a ^ b ^ c", "op_push a op_push b op_push c op_pow op_pow"},
      {"-a ^ b", "op_push a op_push b op_pow op_negate"},
      {"-a * b", "op_push a op_negate op_push b op_mul"},
      {"-a'", "op_push a op_trans op_negate"},
      {"!a == b", "op_push a op_not op_push b op_eq"},
      {".!a .&& b", "op_push a op_dot_not op_push b op_dot_and"},
      {"a || b && c", "op_push a op_cond_operand op_push b op_cond_operand op_push c op_and op_or"},
      {"a && b || c", "op_push a op_cond_operand op_push b op_and op_cond_operand op_push c op_or"},
      {"a .|| b .&& c", "op_push a op_push b op_push c op_dot_and op_dot_or"},
      {"a == b < c", "op_push a op_push b op_push c op_lt op_eq"},
      {"a != b >= c", "op_push a op_push b op_push c op_ge op_ne"},
      {"a > b <= c", "op_push a op_push b op_gt op_push c op_le"},
      {"a < b + c", "op_push a op_push b op_push c op_add op_lt"},
      {"a .== b .< c .> a", "op_push a op_push b op_push c op_dot_lt op_push a op_dot_gt op_dot_eq"},
      {"a .!= b .<= c .>= a", "op_push a op_push b op_push c op_dot_le op_push a op_dot_ge op_dot_ne"},
      {"a .+ b .* c", "op_push a op_push b op_push c op_dot_mul op_dot_add"},
      {"a .- b ./ c .\\ a", "op_push a op_push b op_push c op_dot_div op_push a op_dot_left_div op_dot_sub"},
      {"a .^ b .^ c", "op_push a op_push b op_push c op_dot_pow op_dot_pow"},
      {"a ^ b'", "op_push a op_push b op_trans op_pow"},
      {"a'~#", "op_push a op_trans op_inv op_conj_trans"},
      {"a.~ + b", "op_push a op_dot_inv op_push b op_add"},
      {"++a", "op_push a op_pre_inc"},
      {"--a + b", "op_push a op_pre_dec op_push b op_add"},
      {"a++", "op_push a op_post_inc"},
      {"-a--", "op_push a op_post_dec op_negate"},
      {"a = b + c", "op_push b op_push c op_add op_push a op_assign"},
      {"a = b = c", "op_push c op_push b op_assign op_push a op_assign"},
      {"(a + b) * c", "op_push a op_push b op_add op_push c op_mul"},
  };
  for (const WordCase &c : cases) EXPECT_EQ(expr_words(c.source), c.words) << c.source;
}

// The side on which the class was written is lost on purpose: "String == a" and "a == String" give
// the same words, so the comparison instructions find the class on top of the stack in both forms.
TEST_F(GrammarTest, ClassKeywordsInComparisonsArePushedLast) {
  const WordCase cases[] = {
      {"String == a", "op_push a op_push String op_eq"},
      {"a == String", "op_push a op_push String op_eq"},
      {"Matrix != a", "op_push a op_push Matrix op_ne"},
      {"a != CoMatrix", "op_push a op_push CoMatrix op_ne"},
      {"Real .== a", "op_push a op_push Real op_dot_eq"},
      {"a .!= List", "op_push a op_push List op_dot_ne"},
      {"a == Real && b", "op_push a op_push Real op_eq op_cond_operand op_push b op_and"},
  };
  for (const WordCase &c : cases) EXPECT_EQ(expr_words(c.source), c.words) << c.source;
}

// A single bracketed row yields op_make_matrix_row alone; op_make_matrix_literal appears only for
// nested rows and counts them, so [[1 2][3 4]] ends in 2. Series literals count their bounds. A
// conversion with one argument uses op_convert_class, one with two uses op_convert_class_named. An
// undeclared name followed by parentheses is taken as a call.
TEST_F(GrammarTest, NamesLiteralsCallsAndConversions) {
  const WordCase cases[] = {
      {"i", "op_push i"},
      {"nn_x", "op_push nn_x"},  // undeclared: the instruction that uses it reports it
      {"2.5", "op_push 2.5"},
      {"\"x\"", "op_push vkStringStringDef(\"x\")"},
      {"$", "op_push_poly_variable"},
      {"(a, b)", "op_push a op_push b op_make_complex_pair"},
      {"(a, *)", "op_push a op_make_complex_real"},
      {"(a, :)", "op_push a op_make_complex_real"},
      {"(*, b)", "op_push b op_make_complex_imag"},
      {"(:, b)", "op_push b op_make_complex_imag"},
      {"[1 2 3]", "op_push (signed int)1 op_push (signed int)2 op_push (signed int)3 op_make_matrix_row 3"},
      {"[]", "op_make_matrix_row 0"},
      {"[[1 2][3 4]]",
       "op_push (signed int)1 op_push (signed int)2 op_make_matrix_row 2 op_push (signed int)3 "
       "op_push (signed int)4 op_make_matrix_row 2 op_make_matrix_literal 2"},
      {"[[a][b][c]]",
       "op_push a op_make_matrix_row 1 op_push b op_make_matrix_row 1 op_push c op_make_matrix_row 1 "
       "op_make_matrix_literal 3"},
      {"[1:10]", "op_push (signed int)1 op_push (signed int)10 op_make_series_literal 2"},
      {"[a:b:c]", "op_push a op_push b op_push c op_make_series_literal 3"},
      {"{a, b}", "op_push a op_push b op_make_list_literal 2"},
      {"{}", "op_make_list_literal 0"},
      {"mf(a, b)", "op_push a op_push b op_call mf 2"},
      {"mv()", "op_call mv 0"},
      {"nn_f(a)", "op_push a op_call nn_f 1"},
      {"bltf(a)", "op_push a op_call bltf 1"},
      {"mf(mf, pr, a)", "op_push mf op_push pr op_push a op_call mf 3"},  // functions passed by name
      {"Matrix(a)", "op_push a op_convert_class Matrix"},
      {"Real(a, b)", "op_push a op_push b op_convert_class_named Real"},
  };
  for (const WordCase &c : cases) EXPECT_EQ(expr_words(c.source), c.words) << c.source;
}

// The choice of instruction depends on M being a declared Matrix; an undeclared name with the same
// subscripts would be parsed as a call. Each range adds a count of the bounds that were written:
// i:j:k gives 3, i:j gives 2, and i: or i:* gives 1 for the open end. Two ranges give two counts,
// row first, so M(i:j, k:) ends in 2 1. A lone * or : pushes nothing and is expressed by "all" in
// the instruction.
TEST_F(GrammarTest, MatrixExtractionForms) {
  const WordCase cases[] = {
      {"M(i)", "op_push M op_push i op_extract_vec_elem"},
      {"M(i:j)", "op_push M op_push i op_push j op_extract_vec_range 2"},
      {"M(i:j:k)", "op_push M op_push i op_push j op_push k op_extract_vec_range 3"},
      {"M(i:)", "op_push M op_push i op_extract_vec_range 1"},
      {"M(i:*)", "op_push M op_push i op_extract_vec_range 1"},
      {"M(i, j)", "op_push M op_push i op_push j op_extract_elem_elem"},
      {"M(i:j, k)", "op_push M op_push i op_push j op_push k op_extract_range_elem 2"},
      {"M(i, j:k)", "op_push M op_push i op_push j op_push k op_extract_elem_range 2"},
      {"M(i:j, k:)", "op_push M op_push i op_push j op_push k op_extract_range_range 2 1"},
      {"M(i, :)", "op_push M op_push i op_extract_elem_all"},
      {"M(i, *)", "op_push M op_push i op_extract_elem_all"},
      {"M(i:j, *)", "op_push M op_push i op_push j op_extract_range_all 2"},
      {"M(*, j)", "op_push M op_push j op_extract_all_elem"},
      {"M(:, j:k:i)", "op_push M op_push j op_push k op_push i op_extract_all_range 3"},
      {"M(i, *, a)", "op_push M op_push i op_push a op_extract_block_elem_all"},
      {"M(i:j, :, a)", "op_push M op_push i op_push j op_push a op_extract_block_range_all 2"},
      {"M(*, j, a)", "op_push M op_push j op_push a op_extract_block_all_elem"},
      {"M(:, j:k, a)", "op_push M op_push j op_push k op_push a op_extract_block_all_range 2"},
      {"M(i, j, a)", "op_push M op_push i op_push j op_push a op_extract_block_elem_elem"},
      {"M(i:, j, a)", "op_push M op_push i op_push j op_push a op_extract_block_range_elem 1"},
      {"M(i, j:k, a)", "op_push M op_push i op_push j op_push k op_push a op_extract_block_elem_range 2"},
      {"M(i:j, k:, a)", "op_push M op_push i op_push j op_push k op_push a op_extract_block_range_range 2 1"},
      {"[a b](i)", "op_push a op_push b op_make_matrix_row 2 op_push i op_extract_vec_elem"},
      // An assignment binds tighter than a range: (a = b) : c.
      {"M(a = b : c)", "op_push M op_push b op_push a op_assign op_push c op_extract_vec_range 2"},
  };
  for (const WordCase &c : cases) EXPECT_EQ(expr_words(c.source), c.words) << c.source;
}

// The place of the object on the stack depends on its class. A polynomial or string is pushed
// after its subscripts, a list before them, as a matrix is. The count of a typed list extraction
// leaves out the class: L(i, Matrix) gives 1. A count of 0 stands for the whole range.
TEST_F(GrammarTest, PolynomialStringAndListExtraction) {
  const WordCase cases[] = {
      {"p(i)", "op_push i op_push p op_extract_poly_coef"},
      {"s(i)", "op_push i op_push s op_extract_string_elem"},
      {"s(i:j)", "op_push i op_push j op_push s op_extract_string_slice 2"},
      {"s(:)", "op_push s op_extract_string_slice 0"},
      {"L(i, j)", "op_push L op_push i op_push j op_extract_list_sub 2"},
      {"L(i, Matrix)", "op_push L op_push i op_push Matrix op_extract_list_typed 1"},
      {"L(i:j)", "op_push L op_push i op_push j op_extract_list_slice 2"},
      {"L(:)", "op_push L op_extract_list_slice 0"},
      {"{a}(i)", "op_push a op_make_list_literal 1 op_push i op_extract_list_sub 1"},
      {"{a}(i, Real)", "op_push a op_make_list_literal 1 op_push i op_push Real op_extract_list_typed 1"},
      {"{a}(;)", "op_push a op_make_list_literal 1 op_extract_list_slice 0"},
  };
  for (const WordCase &c : cases) EXPECT_EQ(expr_words(c.source), c.words) << c.source;
}

// A plain assignment pushes the value first and the target last. Elements of a matrix or list push
// the object, the subscripts and then the value, while for a polynomial or string the object comes
// last, after the value. In "b = M(i) = a" the element assignment leaves its value on the stack,
// and it becomes the value assigned to b.
TEST_F(GrammarTest, AssignmentForms) {
  const WordCase cases[] = {
      {"i = j", "op_push j op_push i op_assign"},
      {"nn_new = a", "op_push a op_push nn_new op_assign"},
      {"M(i) = a", "op_push M op_push i op_push a op_assign_vec_elem"},
      {"M(i:j) = a", "op_push M op_push i op_push j op_push a op_assign_vec_range 2"},
      {"M(i, j) = a", "op_push M op_push i op_push j op_push a op_assign_elem_elem"},
      {"M(i:j, k) = a", "op_push M op_push i op_push j op_push k op_push a op_assign_range_elem 2"},
      {"M(i, j:) = a", "op_push M op_push i op_push j op_push a op_assign_elem_range 1"},
      {"M(i:j, k:i) = a", "op_push M op_push i op_push j op_push k op_push i op_push a op_assign_range_range 2 2"},
      {"M(i, *) = a", "op_push M op_push i op_push a op_assign_elem_all"},
      {"M(i:j, :) = a", "op_push M op_push i op_push j op_push a op_assign_range_all 2"},
      {"M(:, j) = a", "op_push M op_push j op_push a op_assign_all_elem"},
      {"M(*, j:k) = a", "op_push M op_push j op_push k op_push a op_assign_all_range 2"},
      {"M(i, :, b) = a", "op_push M op_push i op_push b op_push a op_assign_block_elem_all"},
      {"M(i:j, *, b) = a", "op_push M op_push i op_push j op_push b op_push a op_assign_block_range_all 2"},
      {"M(:, j, b) = a", "op_push M op_push j op_push b op_push a op_assign_block_all_elem"},
      {"M(*, j:, b) = a", "op_push M op_push j op_push b op_push a op_assign_block_all_range 1"},
      {"M(i, j, b) = a", "op_push M op_push i op_push j op_push b op_push a op_assign_block_elem_elem"},
      {"M(i:j, k, b) = a", "op_push M op_push i op_push j op_push k op_push b op_push a op_assign_block_range_elem 2"},
      {"M(i, j:k, b) = a", "op_push M op_push i op_push j op_push k op_push b op_push a op_assign_block_elem_range 2"},
      {"M(i:j, k:, b) = a",
       "op_push M op_push i op_push j op_push k op_push b op_push a op_assign_block_range_range 2 1"},
      {"p(i) = a", "op_push i op_push a op_push p op_assign_poly_coef"},
      {"s(i) = a", "op_push i op_push a op_push s op_assign_string_elem"},
      {"s(i:j) = a", "op_push i op_push j op_push a op_push s op_assign_string_slice 2"},
      {"s(:) = a", "op_push a op_push s op_assign_string_slice 0"},
      {"L(i, j) = a", "op_push L op_push i op_push j op_push a op_assign_list_elem 2"},
      {"L(i:j) = a", "op_push L op_push i op_push j op_push a op_assign_list_slice 2"},
      {"L(:) = a", "op_push L op_push a op_assign_list_slice 0"},
      {"{a, b} = L", "op_push a op_push b op_push L op_assign_list_split 2"},
      {"b = M(i) = a", "op_push M op_push i op_push a op_assign_vec_elem op_push b op_assign"},
  };
  for (const WordCase &c : cases) EXPECT_EQ(expr_words(c.source), c.words) << c.source;
}

// Each row points straight at a flag in gen.fresh, which the parse sets while the literal is read.
// A statement that sets two flags has two rows, as "{i} = j;" does for uses_list_split and
// uses_list.
TEST_F(GrammarTest, LiteralsMarkTheClassesTheFunctionUses) {
  struct FlagCase {
    const char *statement;
    int *flag;
  } cases[] = {
      {"[i];", &gen.fresh.uses_matrix},
      {"[i:j];", &gen.fresh.uses_matrix},
      {"{i};", &gen.fresh.uses_list},
      {"{i} = j;", &gen.fresh.uses_list_split},
      {"{i} = j;", &gen.fresh.uses_list},
      {"(i, j);", &gen.fresh.uses_complex},
      {"(i, *);", &gen.fresh.uses_complex},
      {"$;", &gen.fresh.uses_poly},
      {"\"x\";", &gen.fresh.uses_string},
  };
  for (const FlagCase &c : cases) {
    SourceInput input(std::string("Func void gr_t() { Integer i, j;\n") + c.statement + "\n}\n");
    prog_reset();
    ASSERT_EQ(yyparse(), 1);
    EXPECT_EQ(*c.flag, 1) << c.statement;
    SymScopeEnd();
  }
  // A declaration of a function clears them: they describe that function.
  unit_words("Func void gr_t() { }");
  // The last table case left uses_string set, so an empty definition that ends with no flag set
  // shows the clearing at work.
  EXPECT_FALSE(any_class_flag());
}

// With the option off the block forms pass silently. With it on, the three statements give two
// warnings: the extraction and the assignment with a third subscript warn, and M(i, j) = a does
// not.
TEST_F(GrammarTest, BlockFormsWarnUnderCheckblock) {
  EXPECT_EQ(capture_stderr([] { body_words("M(i, j, a); M(i, j, b) = a;"); }), "");
  opt_checkblock = 1;
  EXPECT_EQ(capture_stderr([] { body_words("M(i, j, a); M(i, j) = a; M(i, j, b) = a;"); }),
            "line 2, in gr_t(), , Block-matrix is used\nline 2, in gr_t(), , Block-matrix is used\n");
}

// The units share a line, so a parser that read one token past the closing ';' or '}' would
// swallow the start of the next unit. The last declaration ends the input without a newline, and
// asking again at the end still gives "<end>".
TEST_F(GrammarTest, EachParseReadsOneUnitAndNoTokenMore) {
  SourceInput input("Matrix u_1; Matrix u_2; Func void gr_t() { } Matrix u_3;\nMatrix u_4;");
  EXPECT_EQ(parse_unit(), "op_push u_1 op_declare Matrix 1 0 0");
  EXPECT_EQ(parse_unit(), "op_push u_2 op_declare Matrix 1 0 0");
  EXPECT_EQ(parse_unit(), "op_func_header gr_t 0 op_func_body_begin op_func_args_init op_func_end 0");
  EXPECT_EQ(parse_unit(), "op_push u_3 op_declare Matrix 1 0 0");
  EXPECT_EQ(parse_unit(), "op_push u_4 op_declare Matrix 1 0 0");
  EXPECT_EQ(parse_unit(), "<end>");
  EXPECT_EQ(parse_unit(), "<end>");
}

// Comments and line ends alone make yyparse return 0, the value that parse_unit turns into
// "<end>".
TEST_F(GrammarTest, EmptySourceHasNoUnit) {
  EXPECT_EQ(unit_words("  // nothing\n/* at all */"), "<end>");
}

// Without the declaration in force, q(1) would become op_call q 1, as nn_f(a) does for an
// undeclared name.
TEST_F(GrammarTest, DeclarationsTakeEffectBeforeTheNextTokenIsRead) {
  // The local is declared when its ';' is read, so the next line sees a
  // matrix and indexes it rather than calling it.
  EXPECT_EQ(body_words("Matrix q; q(1);"), "op_push q op_push (signed int)1 op_extract_vec_elem op_expr_stmt");
}

TEST_F(GrammarTest, ALocalMayHideABuiltinInsideADefinitionOnly) {
  SourceInput input("Func void gr_t() { Matrix bltf; bltf(1); }\n");
  prog_reset();
  ASSERT_EQ(yyparse(), 1);
  std::string words = prog_dump(prog_base, prog_next);
  EXPECT_NE(words.find("op_push bltf op_push (signed int)1 op_extract_vec_elem"), std::string::npos) << words;
  // The local has to be released before the lookup below, which would otherwise find the Matrix
  // and not the built-in it hides.
  SymScopeEnd();
  EXPECT_EQ(SymLookup("bltf")->kind, SymKind::BuiltinFunc);  // visible again after the definition
  EXPECT_EQ(parse_error("Matrix bltf;"), "line 1: \"bltf(BuiltinFunc,BuitinFunc)\", Builtin function is redefined\n");
}

// The message is the same whether a built-in name is defined, declared, passed as an argument or
// printed; only its prefix differs. At file level it gives the line, inside a body the name of the
// function.
TEST_F(GrammarTest, BuiltinNamesCannotBeDefinedOrPassed) {
  const char *const builtin = "\"bltf(BuiltinFunc,BuitinFunc)\", Builtin function is redefined\n";
  EXPECT_EQ(parse_error("Func Matrix bltf() { }"), std::string("line 1: ") + builtin);
  EXPECT_EQ(parse_error("Matrix bltf();"), std::string("line 1: ") + builtin);
  EXPECT_EQ(parse_error("Func void gr_t() {\nmf(a, bltf); }"), std::string("in gr_t(), ") + builtin);
  EXPECT_EQ(parse_error("Func void gr_t() {\nprint bltf; }"), std::string("in gr_t(), ") + builtin);
}

// "..." in the parameter list brings the name nargs into the body without a declaration in the
// source. It is looked up after parse_unit has closed the scope, so only the function's own name
// is left.
TEST_F(GrammarTest, VariableArgumentCountIsALocalInteger) {
  SourceInput input("Func Integer gv_f(a, ...) Integer a; { return nargs; }\n");
  EXPECT_EQ(parse_unit(),
            "op_push a op_func_header gv_f -1 op_push a op_declare Integer 1 0 op_func_body_begin op_func_args_init "
            "op_push nargs op_return_value op_func_end 0");
  EXPECT_EQ(SymLookup("nargs"), nullptr);  // gone with the definition
  EXPECT_EQ(SymLookup("gv_f")->kind, SymKind::UserFunc);
}

// The second column holds messages here, not words. A message shows whole input lines joined by
// blanks, so the text after the offending token, such as the closing brace, is included. The cases
// mark limits of the grammar: a lone * cannot be the only subscript, an if body needs braces, a
// range stands only in subscripts or series, and a typed list element can be read but not
// assigned.
TEST_F(GrammarTest, SyntaxErrorsShowTheInputLines) {
  const WordCase cases[] = {
      {"Matrix ;", " \"Matrix ;\", syntax error\n"},
      {"a = 1;", " \"a = 1;\", syntax error\n"},  // statements do not stand at the top level
      {"Func void gr_t() {\nwrite a; }", "line 2, in gr_t(),  \"Func void gr_t() { write a; }\", syntax error\n"},
      {"Func void gr_t() {\n++i++; }", "line 2, in gr_t(),  \"Func void gr_t() { ++i++; }\", syntax error\n"},
      {"Func void gr_t() { Matrix M;\nM(*); }", "line 2, in gr_t(),  \"Func void gr_t() { Matrix M; M(*); }\", syntax error\n"},
      {"Func void gr_t() { Matrix M;\nM(*, :); }",
       "line 2, in gr_t(),  \"Func void gr_t() { Matrix M; M(*, :); }\", syntax error\n"},
      {"Func void gr_t() {\nif (i) i; }", "line 2, in gr_t(),  \"Func void gr_t() { if (i) i; }\", syntax error\n"},
      {"Func void gr_t() {\ni = j : k; }", "line 2, in gr_t(),  \"Func void gr_t() { i = j : k; }\", syntax error\n"},
      {"Func void gr_t() {\nmf(1:2); }", "line 2, in gr_t(),  \"Func void gr_t() { mf(1:2); }\", syntax error\n"},
      {"Func void gr_t() { List L;\nL(1, Matrix) = i; }",
       "line 2, in gr_t(),  \"Func void gr_t() { List L; L(1, Matrix) = i; }\", syntax error\n"},
  };
  for (const WordCase &c : cases) EXPECT_EQ(parse_error(c.source), c.words) << c.source;
  EXPECT_EQ(gen.in_func_def, 0);  // recovery cleared the definition's state
  // The parse aborted before parse_unit could reach its own SymScopeEnd, so a null mark shows that
  // the error recovery closed the scope.
  EXPECT_EQ(sym_scope_mark, nullptr);
}

// Parentheses only group and append no words, so 300 levels around 1 leave a single push. This
// depth must succeed, while 20 lines of 500 must end in an orderly error.
TEST_F(GrammarTest, DeepNestingGrowsTheParseStackUpToItsLimit) {
  std::string nested = std::string(300, '(') + "1" + std::string(300, ')');
  EXPECT_EQ(expr_words(nested), "op_push (signed int)1");

  // Lines of 500 parentheses, 10000 in all: more states than the parser keeps.
  std::string source = "Func void gr_t() {\n";
  for (int i = 0; i < 20; ++i) source += std::string(500, '(') + "\n";
  std::string text = parse_error(source);
  const std::string tail = ", memory exhausted\n";
  // This must be an ASSERT: with a shorter text the unsigned subtraction below would wrap around
  // and substr would throw. Only the tail is compared, because the message may begin with the
  // input lines.
  ASSERT_GE(text.size(), tail.size());
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

// The block runs in a child process, as quit would end the test program. Exit code 3 is reached
// only if yyparse returns, so code 0 proves that quit took effect during the parse, with nothing
// executed.
TEST_F(GrammarTest, QuitEndsTheTranslatorAtOnce) {
  EXPECT_EXIT(
      {
        SourceInput input("Func void gr_t() { quit; }\n");
        yyparse();
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(GrammarTest, ParseTimeDeclarationsOfVariables) {
  SourceInput input(
      "Matrix pd_g; CoMatrix pd_g;\n"
      "Func void pd_f(x) Matrix x; { Matrix l; static Matrix st; extern Matrix pd_e; Real pd_g; }\n");
  parse_unit();
  EXPECT_EQ(SymLookup("pd_g")->kind, SymKind::DefinedVar);
  parse_unit();  // the same class again is accepted
  // parse_unit would close the scope and release the locals, so this unit is parsed by hand and
  // the scope kept open while they are examined.
  prog_reset();
  ASSERT_EQ(yyparse(), 1);
  // x, l, st and the inner pd_g belong to the open scope, so these pointers are used only before
  // the SymScopeEnd below.
  Sym *x = SymLookup("x");
  Sym *l = SymLookup("l");
  Sym *st = SymLookup("st");
  Sym *g = SymLookup("pd_g");
  EXPECT_EQ(x->kind, SymKind::DefinedVar);  // arguments count as set
  EXPECT_EQ(l->kind, SymKind::UnsetVar);
  EXPECT_EQ(l->cls, SymClass::Matrix);
  EXPECT_EQ(st->kind, SymKind::DefinedVar);
  EXPECT_EQ(st->static_flag, 1);
  EXPECT_EQ(g->cls, SymClass::Real);  // the local hides the global
  // An ordinary local starts unset with a temporary object, while a static one counts as set from
  // the start and has a variable's object.
  EXPECT_EQ(sym_mat(l)->type, OBJ_TEMP);
  EXPECT_EQ(sym_mat(st)->type, OBJ_VAR);
  SymScopeEnd();
  EXPECT_EQ(SymLookup("pd_g")->cls, SymClass::Matrix);
  EXPECT_EQ(SymLookup("pd_e")->kind, SymKind::DefinedVar);  // extern outlives the function
  EXPECT_EQ(SymLookup("l"), nullptr);
}

// These sources are well formed; the declaration code rejects them. The message shows the symbol
// as it was when the check ran: de_a already carries Matrix from the first unit, while de_b is
// still undefined because a name repeated in one list is caught before either is declared. For a
// storage word on an argument the message names the class, not x.
TEST_F(GrammarTest, ParseTimeDeclarationErrors) {
  const WordCase cases[] = {
      {"Matrix de_a; Real de_a;", "line 1: \"de_a(DefinedVar,Matrix)\", Redeclaration of variable\n"},
      {"Matrix de_b, de_b;", "line 1: \"de_b(UndefType,UndefClass)\", Redeclaration variables\n"},
      {"void de_c;", "line 1: \"de_c(UndefType,UndefClass)\", Void is the class only for functions\n"},
      {"Matrix de_d(); void de_d();", "line 1: \"de_d(UserFunc,Matrix)\", Redeclaration of function\n"},
      {"void de_e(); Real de_e();", "line 1: \"de_e(UserProc,VoidFunc)\", Redeclaration of variable\n"},
      {"Func void gr_t(x) static Matrix x; { }", "line 1: \"Matrix(UndefType,UndefClass)\", 'static' is used in argument definition\n"},
      {"Func void gr_t(x) extern Matrix x; { }", "line 1: \"Matrix(UndefType,UndefClass)\", 'extern' is used in argument definition\n"},
  };
  for (const WordCase &c : cases) EXPECT_EQ(parse_error(c.source), c.words) << c.source;
}
