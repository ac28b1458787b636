// Assignment temporaries: their names and counts, and the statements that
// must end the comma expression an indexed assignment leaves open.  A
// stand-in instruction plays the indexed assignment, so these cases do not
// depend on the matrix stores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assign_tmp.h"
#include "core/instructions.h"
#include "core/machine.h"
#include "core/state.h"
#include "core/sym.h"
#include "objects/objects.h"
#include "statements/statements.h"
#include "support/test_support.h"

namespace {

// Pops x, binds it and writes a store line ending in a comma, then pushes
// x back, as every indexed assignment does.
void op_store() {
  Sym *x = stack_pop();
  bind_assign_tmp(x);
  emit_indent(gen.indent_level);
  fprintf(out_file, "Store(%s),\n", x->c_text);
  stack_push(x);
}

Sym *temp(const char *text, int cls, void *object = nullptr) { return SymDef(text, cls, object); }

struct AssignTmpTest : ::testing::Test {
  FILE *out = tmpfile();
  void SetUp() override {
    SymScopeBegin();
    prog_reset();
    out_file = out;
    gen.indent_level = 1;
    gen.fresh.cur_func = SymSetClass(SymDef("fn", SymKind::UserFunc, nullptr), SymClass::Integer);
    assign_tmp_reset_counts();
    assign_tmp_reset_max();
    class_use_flags_clear();
  }
  void TearDown() override {
    SymScopeEnd();
    prog_reset();
    out_file = nullptr;
    fclose(out);
    gen.indent_level = 0;
    gen.fresh.cur_func = nullptr;
  }
  std::string written() { return stream_text(out); }
};

}  // namespace

TEST_F(AssignTmpTest, TemporariesAreNumberedPerClassAndStatement) {
  Sym *m1 = temp("MatMul(a, b)", SymClass::Matrix);
  Sym *m2 = temp("MatAdd(a, b)", SymClass::Array);
  Sym *s1 = temp("vkStringCat(s, t)", SymClass::String);
  Sym *named = SymSetKind(temp("A", SymClass::Matrix), SymKind::DefinedVar);
  bind_assign_tmp(m1);
  bind_assign_tmp(m2);
  bind_assign_tmp(s1);
  bind_assign_tmp(named);
  EXPECT_EQ(written(),
            "\tMatrix_assign_tmp1 = MatMul(a, b),\n"
            "\tMatrix_assign_tmp2 = MatAdd(a, b),\n"
            "\tvkString_assign_tmp1 = vkStringCat(s, t),\n");
  EXPECT_STREQ(m2->c_text, "Matrix_assign_tmp2");
  EXPECT_STREQ(m2->c_ref, "Matrix_assign_tmp2");
  EXPECT_EQ(m2->kind, SymKind::DefinedVar);
  EXPECT_STREQ(named->c_text, "A");
  EXPECT_TRUE(is_assign_tmp_text(m1->c_text));
  EXPECT_FALSE(is_assign_tmp_text("Matrix_assign"));

  assign_tmp_fold();
  bind_assign_tmp(temp("MatSub(a, b)", SymClass::Matrix));
  assign_tmp_fold();
  EXPECT_EQ(gen.fresh.assign_tmp_max[SymClass::Matrix], 2);
  EXPECT_EQ(gen.fresh.assign_tmp_max[SymClass::String], 1);
  EXPECT_EQ(gen.assign_tmp_count[SymClass::Matrix], 0);
  EXPECT_EQ(gen.fresh.assign_tmp_max[SymClass::Array], 0);
}

TEST_F(AssignTmpTest, TemporaryOfNoValueClassIsRefused) {
  Sym *odd = SymSetKind(temp("odd()", SymClass::VoidFunc), SymKind::TempVar);
  bool aborted = false;
  std::string err = capture_stderr([&] { bind_assign_tmp(odd); }, &aborted);
  EXPECT_TRUE(aborted);
  EXPECT_EQ(err, "in fn(), \"odd()(TempVar,VoidFunc)\", Incorrect class for assignment expression\n");
}

// An if writes "if " before its condition runs, so the lines of an indexed
// assignment in the condition are put inside its parentheses.
TEST_F(AssignTmpTest, IfConditionKeepsStoreLinesInsideItsParentheses) {
  Sym *value = temp("f(k)", SymClass::Integer);
  std::vector<ProgWord> w(10, ProgWord{.num = 0});
  w[0].inst = op_if;
  w[1].addr = &w[8];  // then: empty
  w[3].addr = &w[9];  // next
  w[4].inst = op_push;
  w[5].sym = value;
  w[6].inst = op_store;
  prog_execute(w.data());
  EXPECT_EQ(written(),
            "\tif (\tInteger_assign_tmp1 = f(k),\n"
            "\tStore(Integer_assign_tmp1),\n"
            "( Integer_assign_tmp1 )) {\n"
            "\t}\n");
  EXPECT_EQ(gen.assign_line_open, 0);
}

// A return block and a data-file statement cannot continue the open comma
// expression, whatever the stored value is.
TEST_F(AssignTmpTest, StatementsThatCannotContinueAStoreEndIt) {
  const int three = 3;
  Sym *constant = SymDef("3", SymCode::ConstInteger, &three);
  std::vector<ProgWord> w = {{.inst = op_push}, {.sym = constant}, {.inst = op_store}, {.inst = op_return_value},
                             {.num = 0}};
  prog_execute(w.data());
  EXPECT_EQ(written(),
            "\tStore(3),\n"
            "\t0; /* for assignment variable */\n"
            "\t{\n"
            "\t\treturn (3);\n"
            "\t}\n");

  // The return ended the statement: the next one has nothing to end.
  size_t before = written().size();
  std::vector<ProgWord> again = {{.inst = op_push}, {.sym = constant}, {.inst = op_return_value}, {.num = 0}};
  prog_execute(again.data());
  EXPECT_EQ(written().substr(before), "\t{\n\t\treturn (3);\n\t}\n");
}

TEST_F(AssignTmpTest, DataFileStatementEndsAnOpenStore) {
  Sym *value = SymSetKind(temp("x", SymClass::Real), SymKind::DefinedVar);
  Sym *file = SymSetKind(temp("f", SymClass::String, vkStringDef("", -1)), SymKind::DefinedVar);
  std::vector<ProgWord> w = {{.inst = op_push}, {.sym = value}, {.inst = op_store},  {.inst = op_push},
                             {.sym = file},     {.inst = op_print_datafile},       {.num = 1}, {.num = 0}};
  prog_execute(w.data());
  EXPECT_EQ(written(),
            "\tStore(x),\n"
            "\t0; /* for assignment variable */\n"
            "\tif ((vekt_fp = datafile_write_open(vkStringString(f)))) {\n"
            "\t\tRealWrite(x, vekt_fp, \"x\");\n"
            "\t\tfclose(vekt_fp);\n"
            "\t}\n\n");
  EXPECT_EQ(gen.fresh.uses_datafile, 1);
}

namespace {

Sym *variable(const char *name, int cls, const void *value, int kind = SymKind::DefinedVar) {
  return SymSetKind(SymDef(name, cls, value), kind);
}

// Runs value, variable, op_assign and returns the result it pushed.
Sym *assign(Sym *var, Sym *value) {
  std::vector<ProgWord> w = {{.inst = op_push}, {.sym = value}, {.inst = op_push}, {.sym = var}, {.inst = op_assign},
                             {.num = 0}};
  prog_execute(w.data());
  EXPECT_EQ(value_sp, 1);
  return stack_pop();
}

}  // namespace

// The variable's value object follows the stored value, so that later
// operations on it choose the routines of the value's kind.
TEST_F(AssignTmpTest, AssignmentGivesTheVariableTheValuesObject) {
  Sym *m = variable("M", SymClass::Matrix, MatSetType(MatDef("", 0, 0), OBJ_VAR));
  Sym *product = temp("C_MatMul(a, b)", SymClass::Matrix, C_MatDef("", 0, 0));
  Sym *r = assign(m, product);
  EXPECT_STREQ(r->c_text, "MatSetName(MatAssign(M, C_MatMul(a, b)), \"M\")");
  EXPECT_STREQ(r->c_ref, "M");
  EXPECT_EQ(r->kind, SymKind::TempVar);
  EXPECT_EQ(sym_mat(r)->elem_class, MAT_COMPLEX);
  EXPECT_EQ(sym_mat(m)->elem_class, MAT_COMPLEX);
  EXPECT_EQ(sym_mat(m)->type, OBJ_VAR);
  EXPECT_NE(sym_mat(m), sym_mat(r));

  Sym *b = variable("B", SymClass::Array, MatDef("", 0, 0), SymKind::UnsetVar);
  r = assign(b, m);
  EXPECT_EQ(r->cls, SymClass::Array);
  EXPECT_STREQ(r->c_text, "MatSetName(MatAssign(B, (MatIsVar(M) ? M : MatDup(M))), \"B\")");
  EXPECT_EQ(b->kind, SymKind::DefinedVar);
  EXPECT_EQ(sym_mat(b)->type, OBJ_TEMP);

  Matrix *own = sym_mat(b);
  assign(b, b);
  EXPECT_EQ(sym_mat(b), own);
}

TEST_F(AssignTmpTest, NumbersAndConstantObjects) {
  const int five = 5, seven_value = 7;
  const double half = 0.5;
  Sym *n = variable("n", SymClass::Integer, &five, SymKind::UnsetVar);
  Sym *seven = SymDef("7", SymCode::ConstInteger, &seven_value);
  Sym *r = assign(n, seven);
  EXPECT_EQ(n->value.i, 7);
  EXPECT_EQ(r->value.i, 7);
  EXPECT_EQ(r->kind, SymKind::DefinedVar);

  Sym *x = variable("x", SymClass::Real, &half);
  r = assign(x, n);
  EXPECT_STREQ(r->c_text, "(x = (double)n)");
  EXPECT_EQ(x->value.d, 7.0);
  EXPECT_EQ(r->value.d, 7.0);

  Sym *c = variable("c", SymClass::Complex, CompDef("", 0, 0));
  assign(c, x);
  EXPECT_EQ(sym_comp(c)->re, 7.0);
  EXPECT_EQ(sym_comp(c)->type, OBJ_VAR);

  Sym *rat = variable("r", SymClass::Rational, RatDef("", -1, -1));
  Sym *poly = temp("C_PolyMul(p, q)", SymClass::Polynomial, C_PolyDef("", 2, nullptr));
  r = assign(rat, poly);
  EXPECT_STREQ(r->c_text, "RatSetName(RatAssign(r, RatNumeDef(C_PolyMul(p, q))), \"r\")");
  EXPECT_EQ(sym_rat(rat)->coef_class, 1);
  EXPECT_EQ(sym_rat(rat)->type, OBJ_VAR);
  EXPECT_EQ(sym_rat(r)->coef_class, 1);
}

// Only the first ';' outside a string literal ends an expression statement.
TEST_F(AssignTmpTest, ExpressionStatementEndsAtItsFirstSemicolon) {
  struct Case {
    const char *text;
    const char *written;
  } cases[] = {
      {"f(x)", "\tf(x);\n\n"},
      {"f(x);", "\tf(x);\n\n"},
      {"f(x); g(y)", "\tf(x);\n;\n\n"},
      {"f(\"a;b\", \"\\\";\")", "\tf(\"a;b\", \"\\\";\");\n\n"},
      {"vekt_list", ""},
  };
  for (const Case &c : cases) {
    size_t before = written().size();
    std::vector<ProgWord> w = {{.inst = op_push}, {.sym = temp(c.text, SymClass::Integer)}, {.inst = op_expr_stmt},
                               {.num = 0}};
    prog_execute(w.data());
    EXPECT_EQ(written().substr(before), c.written) << c.text;
  }
}

// An error anywhere leaves the output file and the statement state as a
// new source needs them.
TEST_F(AssignTmpTest, ErrorInsideAConditionRestoresTheOutput) {
  Sym *undefined = SymDef("zz", SymKind::NewName, nullptr);
  std::vector<ProgWord> w(8, ProgWord{.num = 0});
  w[0].inst = op_if;
  w[1].addr = &w[6];
  w[3].addr = &w[7];
  w[4].inst = op_push;
  w[5].sym = undefined;
  gen.assign_line_open = 1;
  bool aborted = false;
  capture_stderr([&] { prog_execute(w.data()); }, &aborted);
  EXPECT_TRUE(aborted);
  EXPECT_EQ(out_file, out);
  EXPECT_EQ(gen.assign_line_open, 0);
  EXPECT_EQ(written(), "\tif ");
}
