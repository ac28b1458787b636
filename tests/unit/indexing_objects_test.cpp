// The value objects of extraction and indexed assignment, from the
// instructions driven directly: the element kind a scalar store leaves in
// the matrix, the objects of extracted values, and the temporaries that an
// instruction consumes.  The C text is checked through the real translator
// in indexing_test.cpp and tests/programs/indexing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/assign_tmp.h"
#include "core/classes.h"
#include "core/operands.h"
#include "core/instructions.h"
#include "core/machine.h"
#include "core/state.h"
#include "core/sym.h"
#include "expressions/optable.h"
#include "objects/memory.h"
#include "objects/objects.h"
#include "support/test_support.h"

namespace {

struct IndexingObjectsTest : ::testing::Test {
  FILE *out = tmpfile();
  double saved_version = vekt_version(0.0);
  void SetUp() override {
    vekt_version(5.0);
    prog_reset();
    SymScopeBegin();
    out_file = out;
    gen.indent_level = 1;
    gen.fresh.cur_func = SymSetClass(SymDef("fn", SymKind::UserFunc, nullptr), SymClass::Integer);
  }
  void TearDown() override {
    assign_tmp_fold();
    SymScopeEnd();
    prog_reset();
    out_file = nullptr;
    fclose(out);
    gen.indent_level = 0;
    gen.fresh.cur_func = nullptr;
    vekt_version(saved_version);
  }

  // A named variable of the class; a matrix, polynomial or rational one of
  // the element kind, its object marked as a variable's.
  static Sym *var(const char *name, int cls, int kind = 0) { return SymSetKind(value(name, cls, kind), SymKind::DefinedVar); }
  static Sym *tmp(const char *name, int cls, int kind = 0) { return value(name, cls, kind); }
  static Sym *value(const char *name, int cls, int kind) {
    switch (cls) {
      case SymClass::Integer:
      case SymClass::Real: return SymDef(name, cls, nullptr);
      case SymClass::Polynomial: return SymDef(name, cls, kind & 1 ? C_PolyDef("", -1, nullptr) : PolyDef("", -1, nullptr));
      case SymClass::Rational: return SymDef(name, cls, kind & 1 ? C_RatDef("", -1, -1) : RatDef("", -1, -1));
      case SymClass::Matrix:
      case SymClass::Array:
      case SymClass::Index: return SymDef(name, cls, MatSetType(matrix_value(kind), OBJ_VAR));
      default: return SymDef(name, cls, SymValueDef(cls));
    }
  }

  // Runs the words (one instruction and its operand words after the pushes)
  // and returns what it left on the stack.
  Sym *run(std::initializer_list<Sym *> operands, Inst inst, std::initializer_list<intptr_t> words = {}) {
    std::vector<ProgWord> w;
    for (Sym *s : operands) {
      w.push_back({.inst = op_push});
      w.push_back({.sym = s});
    }
    w.push_back({.inst = inst});
    for (intptr_t n : words) w.push_back({.num = n});
    w.push_back({.num = 0});
    bool aborted = false;
    err = capture_stderr([&] { prog_execute(w.data()); }, &aborted);
    EXPECT_FALSE(aborted) << err;
    EXPECT_EQ(value_sp, aborted ? 0 : 1);
    return aborted || value_sp != 1 ? nullptr : stack_pop();
  }

  std::string err;
};

}  // namespace

// After M(i) = x and M(i, j) = x the matrix has the combined kind of its
// own and x's: the greater kind, complex when either is.  Its new object
// keeps the old one's type word.
TEST_F(IndexingObjectsTest, ScalarStoresCombineTheElementKinds) {
  const struct {
    int cls, kind;
  } values[] = {{SymClass::Integer, 0},    {SymClass::Real, 0},       {SymClass::Complex, 1},
                {SymClass::Polynomial, 2}, {SymClass::Polynomial, 3}, {SymClass::Rational, 4},
                {SymClass::Rational, 5}};
  for (int before = MAT_REAL; before <= MAT_C_RATIONAL; ++before) {
    for (const auto &v : values) {
      for (Inst inst : {op_assign_vec_elem, op_assign_elem_elem}) {
        Sym *m = var("M", SymClass::Matrix, before);
        Sym *x = var("x", v.cls, v.kind);
        Sym *i = var("i", SymClass::Integer);
        Sym *res = inst == op_assign_vec_elem ? run({m, i, x}, inst) : run({m, i, i, x}, inst);
        EXPECT_EQ(res, x);
        EXPECT_EQ(sym_mat(m)->elem_class, comb(before, v.kind)) << "before " << before << ", x of kind " << v.kind;
        EXPECT_EQ(sym_mat(m)->type, OBJ_VAR);
        assign_tmp_fold();
      }
    }
  }
}

// An element is a value of the element's class with an object of its own;
// a sub-matrix has the kind of A (real for an Index), whatever the block.
TEST_F(IndexingObjectsTest, ExtractedValuesHaveObjectsOfTheirKind) {
  Sym *i = var("i", SymClass::Integer);
  Sym *res = run({var("CA", SymClass::Matrix, MAT_COMPLEX), i}, op_extract_vec_elem);
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res->cls, SymClass::Complex);
  EXPECT_NE(res->value.p, nullptr);
  EXPECT_EQ(res->kind, SymKind::TempVar);

  res = run({var("PA", SymClass::Array, MAT_C_POLYNOMIAL), i, i}, op_extract_elem_elem);
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res->cls, SymClass::Polynomial);
  EXPECT_EQ(sym_poly(res)->coef_class, 1);

  res = run({var("I", SymClass::Index), i}, op_extract_vec_elem);
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res->cls, SymClass::Integer);
  EXPECT_EQ(res->value.i, 0);

  res = run({var("CA", SymClass::Matrix, MAT_COMPLEX), i, var("B", SymClass::Matrix, MAT_RATIONAL)},
            op_extract_block_elem_all);
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res->cls, SymClass::Matrix);
  EXPECT_EQ(sym_mat(res)->elem_class, MAT_COMPLEX);

  res = run({var("RX", SymClass::Array, MAT_RATIONAL), var("J", SymClass::Index)}, op_extract_vec_elem);
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res->cls, SymClass::Array);
  EXPECT_EQ(sym_mat(res)->elem_class, MAT_RATIONAL);

  res = run({var("L", SymClass::List), i, SymLookup("CoArray")}, op_extract_list_typed, {1});
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res->cls, SymClass::Array);
  EXPECT_EQ(sym_mat(res)->elem_class, MAT_COMPLEX);

  res = run({i, var("cp", SymClass::Polynomial, 1)}, op_extract_poly_coef);
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res->cls, SymClass::Complex);
  EXPECT_NE(res->value.p, nullptr);
}

// An instruction releases the temporaries it consumed: range parts,
// single subscripts, a block matrix and a literal it indexed.  The value
// of an assignment is the right-hand side itself.
TEST_F(IndexingObjectsTest, ConsumedTemporariesAreReleased) {
  // Each temporary that the text names twice (and the target before them)
  // is computed once into an assignment temporary, which it then is.
  Sym *res = run({tmp("MatRowVec(1, 2.0)", SymClass::Matrix), tmp("(a + 1)", SymClass::Integer),
                  tmp("(b + 1)", SymClass::Integer), tmp("(k + 1)", SymClass::Integer)},
                 op_extract_range_elem, {2});
  ASSERT_NE(res, nullptr);
  EXPECT_STREQ(res->c_text, "(Matrix_assign_tmp1 = MatRowVec(1, 2.0), Integer_assign_tmp1 = (a + 1), "
                            "Integer_assign_tmp2 = (b + 1), Integer_assign_tmp3 = (k + 1), "
                            "MatGetSubMatrix2(Matrix_assign_tmp1, Integer_assign_tmp1, Integer_assign_tmp2, "
                            "int_sgn(Integer_assign_tmp2-Integer_assign_tmp1), Integer_assign_tmp3, Integer_assign_tmp3, 0))");
  for (const char *text : {"MatRowVec(1, 2.0)", "(a + 1)", "(b + 1)", "(k + 1)", "Matrix_assign_tmp1",
                           "Integer_assign_tmp1", "Integer_assign_tmp2", "Integer_assign_tmp3"})
    EXPECT_EQ(SymLookup(text), nullptr) << text;
  assign_tmp_fold();  // the next statement numbers its temporaries from 1

  Sym *m = var("M", SymClass::Matrix);
  Sym *x = tmp("MatMul(A, A)", SymClass::Matrix);
  res = run({m, tmp("(c + 1)", SymClass::Integer), tmp("(d + 1)", SymClass::Integer), tmp("Z()", SymClass::Matrix), x},
            op_assign_block_range_all, {2});
  EXPECT_EQ(res, x);
  EXPECT_STREQ(x->c_text, "Matrix_assign_tmp1");
  EXPECT_EQ(x->kind, SymKind::DefinedVar);
  for (const char *text : {"(c + 1)", "(d + 1)", "Z()", "Integer_assign_tmp1", "Integer_assign_tmp2", "Matrix_assign_tmp2"})
    EXPECT_EQ(SymLookup(text), nullptr) << text;
  EXPECT_EQ(stream_text(out),
            "\tMatrix_assign_tmp1 = MatMul(A, A),\n"
            "\t(Integer_assign_tmp1 = (c + 1), Integer_assign_tmp2 = (d + 1), Matrix_assign_tmp2 = Z(), "
            "MatSetBlockRowVecs(M, MatSeries((double)Integer_assign_tmp1, (double)Integer_assign_tmp2, "
            "(double)int_sgn(Integer_assign_tmp2-Integer_assign_tmp1)), 1, Rows(Matrix_assign_tmp2), "
            "Cols(Matrix_assign_tmp2), Matrix_assign_tmp1)),\n");
}
