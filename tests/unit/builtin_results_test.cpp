// What the results of the polynomial, ODE and other family built-ins hold:
// their class and, for polynomials and rationals, whether the coefficients
// are complex, for matrices the element kind.  The handlers are called
// directly; their C texts are checked through the translators in the
// builtin_*_test files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtins/builtins.h"
#include "builtins/family.h"
#include "core/machine.h"
#include "core/state.h"
#include "core/sym.h"
#include "objects/objects.h"
#include "support/test_support.h"

namespace {

using Handler = Sym *(*)(int, Sym **, const char *, int);

struct ResultTest : ::testing::Test {
  void SetUp() override { SymScopeBegin(); }
  void TearDown() override { SymScopeEnd(); }

  // A variable of the class; sub: a matrix's element kind, 1 for complex
  // coefficients.
  static Sym *var(int cls, int sub = 0) {
    Sym *s;
    switch (cls) {
      case SymClass::Polynomial:
        s = SymDef("v", cls, sub ? C_PolyDef("", -1, nullptr) : PolyDef("", -1, nullptr));
        break;
      case SymClass::Rational: s = SymDef("v", cls, sub ? C_RatDef("", -1, -1) : RatDef("", -1, -1)); break;
      case SymClass::Matrix:
      case SymClass::Array:
      case SymClass::Index: s = SymDef("v", cls, MatSetClass(MatDef("", 0, 0), sub)); break;
      case SymClass::Integer:
      case SymClass::Real: s = SymDef("v", cls, nullptr); break;
      default: s = SymDef("v", cls, SymValueDef(cls));
    }
    return SymSetKind(s, SymKind::DefinedVar);
  }
  static Sym *function(int cls) { return SymSetClass(SymDef("fn", SymKind::UserFunc, nullptr), cls); }

  static Sym *call(Handler h, std::vector<Sym *> args) {
    return h(static_cast<int>(args.size()), args.data(), "v, v", 0);
  }
  // The element kind, or the coefficient kind, of a result.
  static int sub_of(const Sym *s) {
    if (s->cls == SymClass::Polynomial) return sym_poly(s)->coef_class;
    if (s->cls == SymClass::Rational) return sym_rat(s)->coef_class;
    if (s->cls >= SymClass::Matrix && s->cls <= SymClass::Index) return sym_mat(s)->elem_class;
    return 0;
  }
};

constexpr int Int = SymClass::Integer, Real = SymClass::Real, Comp = SymClass::Complex, Poly = SymClass::Polynomial,
              Rat = SymClass::Rational, Mat = SymClass::Matrix, Arr = SymClass::Array, Idx = SymClass::Index,
              Str = SymClass::String, Lst = SymClass::List;

struct Case {
  const char *what;
  Handler handler;
  int a, a_sub, b, b_sub;  // b 0: one argument
  int cls, sub;
};

TEST_F(ResultTest, ClassesAndKinds) {
  const Case cases[] = {
      {"roots of a real Polynomial", bi_roots, Poly, 0, 0, 0, Mat, MAT_COMPLEX},
      {"poles", bi_poles, Rat, 0, 0, 0, Mat, MAT_COMPLEX},
      {"zeros", bi_zeros, Rat, 1, 0, 0, Mat, MAT_COMPLEX},
      {"De of a complex Rational", bi_De, Rat, 1, 0, 0, Poly, 1},
      {"Nu of a real Rational", bi_Nu, Rat, 0, 0, 0, Poly, 0},
      {"De of a rational Array", bi_De, Arr, MAT_RATIONAL, 0, 0, Arr, MAT_POLYNOMIAL},
      {"Nu of a complex rational Array", bi_Nu, Arr, MAT_C_RATIONAL, 0, 0, Arr, MAT_C_POLYNOMIAL},
      {"derivative of a complex Rational", bi_derivative, Rat, 1, 0, 0, Rat, 1},
      {"derivative of an Array", bi_derivative, Arr, MAT_COMPLEX, Int, 0, Arr, MAT_COMPLEX},
      {"lower of a complex Rational", bi_lower, Rat, 1, Int, 0, Rat, 1},
      {"lower of a real Matrix", bi_lower, Mat, MAT_REAL, 0, 0, Mat, MAT_REAL},
      {"lower of an Index", bi_lower, Idx, MAT_REAL, 0, 0, Idx, MAT_REAL},
      {"higher of a real Matrix", bi_higher, Mat, MAT_REAL, 0, 0, Mat, MAT_POLYNOMIAL},
      {"higher of a complex Array", bi_higher, Arr, MAT_COMPLEX, Int, 0, Arr, MAT_C_POLYNOMIAL},
      {"higher of a polynomial Matrix", bi_higher, Mat, MAT_POLYNOMIAL, 0, 0, Mat, MAT_POLYNOMIAL},
      {"higher of a complex polynomial Matrix", bi_higher, Mat, MAT_C_POLYNOMIAL, 0, 0, Mat, MAT_C_POLYNOMIAL},
      {"higher of a rational Matrix", bi_higher, Mat, MAT_RATIONAL, 0, 0, Mat, MAT_RATIONAL},
      {"higher of a complex rational Array", bi_higher, Arr, MAT_C_RATIONAL, 0, 0, Arr, MAT_C_RATIONAL},
      {"higher of an Index", bi_higher, Idx, MAT_REAL, 0, 0, Idx, MAT_POLYNOMIAL},
      {"higher of a complex Polynomial", bi_higher, Poly, 1, 0, 0, Poly, 1},
      {"integral of an Integer", bi_integral, Int, 0, 0, 0, Poly, 0},
      {"integral of a Real, two steps", bi_integral, Real, 0, Int, 0, Poly, 0},
      {"integral of a Complex", bi_integral, Comp, 0, Int, 0, Poly, 1},
      {"integral of a complex Polynomial", bi_integral, Poly, 1, 0, 0, Poly, 1},
      {"integral of a real Matrix", bi_integral, Mat, MAT_REAL, 0, 0, Mat, MAT_POLYNOMIAL},
      {"integral of a complex Array", bi_integral, Arr, MAT_COMPLEX, 0, 0, Arr, MAT_C_POLYNOMIAL},
      {"integral of a complex polynomial Matrix", bi_integral, Mat, MAT_C_POLYNOMIAL, Int, 0, Mat, MAT_C_POLYNOMIAL},
      // eval of a polynomial or rational
      {"real Polynomial at an Integer", bi_eval, Poly, 0, Int, 0, Real, 0},
      {"complex Polynomial at a Real", bi_eval, Poly, 1, Real, 0, Comp, 0},
      {"real Rational at a Complex", bi_eval, Rat, 0, Comp, 0, Comp, 0},
      {"real Polynomial at a complex Polynomial", bi_eval, Poly, 0, Poly, 1, Poly, 1},
      {"complex Polynomial at a real Polynomial", bi_eval, Poly, 1, Poly, 0, Poly, 1},
      {"real Polynomial at a real Polynomial", bi_eval, Poly, 0, Poly, 0, Poly, 0},
      {"Polynomial at a complex Rational", bi_eval, Poly, 0, Rat, 1, Rat, 1},
      {"Rational at a Polynomial", bi_eval, Rat, 0, Poly, 0, Rat, 0},
      {"complex Rational at a Rational", bi_eval, Rat, 1, Rat, 0, Rat, 1},
      {"complex Polynomial at a real Matrix", bi_eval, Poly, 1, Mat, MAT_REAL, Mat, MAT_COMPLEX},
      {"real Polynomial at a complex Matrix", bi_eval, Poly, 0, Mat, MAT_COMPLEX, Mat, MAT_COMPLEX},
      {"real Polynomial at a polynomial Matrix", bi_eval, Poly, 0, Mat, MAT_POLYNOMIAL, Mat, MAT_REAL},
      {"real Rational at a real Array", bi_eval, Rat, 0, Arr, MAT_REAL, Arr, MAT_REAL},
      {"complex Rational at a real Array", bi_eval, Rat, 1, Arr, MAT_REAL, Arr, MAT_COMPLEX},
      // eval of a matrix of polynomials or rationals at a scalar
      {"polynomial Array at an Integer", bi_eval, Arr, MAT_POLYNOMIAL, Int, 0, Arr, MAT_REAL},
      {"complex rational Matrix at a Real", bi_eval, Mat, MAT_C_RATIONAL, Real, 0, Mat, MAT_COMPLEX},
      {"rational Matrix at a Complex", bi_eval, Mat, MAT_RATIONAL, Comp, 0, Mat, MAT_COMPLEX},
      {"polynomial Matrix at a complex Polynomial", bi_eval, Mat, MAT_POLYNOMIAL, Poly, 1, Mat, MAT_C_POLYNOMIAL},
      {"rational Array at a complex Polynomial", bi_eval, Arr, MAT_RATIONAL, Poly, 1, Arr, MAT_C_RATIONAL},
      {"complex polynomial Matrix at a Polynomial", bi_eval, Mat, MAT_C_POLYNOMIAL, Poly, 0, Mat, MAT_C_POLYNOMIAL},
      {"polynomial Matrix at a Rational", bi_eval, Mat, MAT_POLYNOMIAL, Rat, 0, Mat, MAT_RATIONAL},
      {"rational Matrix at a complex Rational", bi_eval, Mat, MAT_RATIONAL, Rat, 1, Mat, MAT_C_RATIONAL},
      {"complex polynomial Matrix at a Rational", bi_eval, Mat, MAT_C_POLYNOMIAL, Rat, 0, Mat, MAT_C_RATIONAL},
      // an Array point gives an Array, a Matrix point a Matrix, whatever a is
      {"polynomial Array at a rational Matrix", bi_eval, Arr, MAT_POLYNOMIAL, Mat, MAT_RATIONAL, Mat, MAT_RATIONAL},
      {"polynomial Matrix at a complex Array", bi_eval, Mat, MAT_POLYNOMIAL, Arr, MAT_COMPLEX, Arr, MAT_COMPLEX},
      // the single-step integrators keep the state's kind
      {"rkf45 of a complex state", bi_rkf45, Real, 0, Mat, MAT_COMPLEX, Mat, MAT_COMPLEX},
      {"rngkut4 of a real state", bi_rngkut4, Real, 0, Mat, MAT_REAL, Mat, MAT_REAL},
      // results of other families
      {"clock", bi_clock, 0, 0, 0, 0, Mat, MAT_REAL},
      {"socket_read", bi_socket_read, Int, 0, Int, 0, Mat, MAT_REAL},
      {"sprintf", bi_sprintf, Str, 0, 0, 0, Str, 0},
      {"typeof of a List", bi_typeof, Lst, 0, 0, 0, Lst, 0},
      {"typeof of a nested element", bi_typeof, Lst, 0, Int, 0, Int, 0},
      {"version", bi_version, 0, 0, 0, 0, Real, 0},
      {"rtSetClock", bi_rtSetClock, Real, 0, 0, 0, Real, 0},
  };
  for (const Case &c : cases) {
    std::vector<Sym *> args;
    if (c.a) args.push_back(var(c.a, c.a_sub));
    if (c.b) args.push_back(var(c.b, c.b_sub));
    // the integrators take a right-hand side, and socket_read a type
    if (c.handler == bi_rkf45 || c.handler == bi_rngkut4) args.push_back(function(Mat));
    if (c.handler == bi_socket_read) args.push_back(var(Str));
    Sym *res = call(c.handler, args);
    ASSERT_NE(res, nullptr) << c.what;
    EXPECT_EQ(res->kind, SymKind::TempVar) << c.what;
    EXPECT_EQ(res->cls, c.cls) << c.what;
    EXPECT_EQ(sub_of(res), c.sub) << c.what;
  }
}

// eval of a matrix of polynomials (kinds 2, 3) or rationals (4, 5) at a
// Matrix of each element kind: polynomials at numbers, polynomials or
// rationals give the point's kind, rationals at polynomials give
// rationals, complex when either is.
TEST_F(ResultTest, EvalOfMatrixAtEveryMatrixKind) {
  const int expected[4][6] = {
      {0, 1, 2, 3, 4, 5},
      {1, 1, 3, 3, 5, 5},
      {0, 1, 4, 5, 4, 5},
      {1, 1, 5, 5, 5, 5},
  };
  for (int e = MAT_POLYNOMIAL; e <= MAT_C_RATIONAL; ++e)
    for (int k = MAT_REAL; k <= MAT_C_RATIONAL; ++k) {
      Sym *res = call(bi_eval, {var(Arr, e), var(Mat, k)});
      ASSERT_NE(res, nullptr) << e << " at " << k;
      EXPECT_EQ(res->cls, Mat) << e << " at " << k;
      EXPECT_EQ(sym_mat(res)->elem_class, expected[e - MAT_POLYNOMIAL][k]) << e << " at " << k;
    }
}

// OdeStop writes its statement at the indentation of the current level
// and gives a String whose text is the call.
TEST_F(ResultTest, OdeStopWritesAtTheIndentation) {
  FILE *out = tmpfile();
  out_file = out;
  gen.indent_level = 2;
  Sym *stop = bi_OdeStop(0, nullptr, "", 0);
  EXPECT_EQ(stream_text(out), "\t\tMatOdeStop();\n");
  out_file = nullptr;
  gen.indent_level = 0;
  fclose(out);
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->cls, Str);
  EXPECT_STREQ(stop->c_text, "MatOdeStop()");
}

}  // namespace
