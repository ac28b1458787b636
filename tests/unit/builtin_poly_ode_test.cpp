// The polynomial and rational built-ins, and the ODE built-ins with their
// call builders for every argument count in both step modes: each accepted
// call to its exact C, and the refused ones.
#include "support/builtin_calls.h"

namespace {

using builtin_calls::Call;
using builtin_calls::Refusal;

// The derivative of a number is a constant of the same class, and the operand is not evaluated: 0
// for an Integer, 0.0 for a Real, COMP_NULL for z. An order or shift left out is written as a bare
// 1, while a constant in the source keeps its cast, as in (signed int)2. The integral of a number
// has two forms. Without a count, integral(x) is PolyFirst(x, (char *)0); with one, the number is
// first made a constant polynomial, so integral(n, m) is PolyIntegral(PolyConst((double)n), m).
// The integral of z takes the C_ forms of the inner functions.
const Call poly_calls[] = {
    {"n = degree(p);", "\t(n = PolyDegree(p));\n\n"},
    {"C = roots(p);", "\tMatSetName(MatAssign(C, PolyRoots(p)), \"C\");\n\n"},
    {"poles(r);", "\tRatPoles(r);\n\n"},
    {"zeros(cr);", "\tRatZeros(cr);\n\n"},
    {"p = De(r);", "\tPolySetName(PolyAssign(p, RatDeno(r)), \"p\");\n\n"},
    {"De(RX);", "\tMatDenoElem(RX);\n\n"},
    {"Nu(cr);", "\tRatNume(cr);\n\n"},
    {"Nu(RX);", "\tMatNumeElem(RX);\n\n"},
    {"n = derivative(3);", "\t(n = 0);\n\n"},
    {"x = derivative(x, 2);", "\t(x = 0.0);\n\n"},
    {"derivative(z);", "\tCOMP_NULL;\n\n"},
    {"derivative(p);", "\tPolyDerivative(p, 1);\n\n"},
    {"derivative(cp, n);", "\tPolyDerivative(cp, n);\n\n"},
    {"derivative(r);", "\tRatDerivative(r, 1);\n\n"},
    {"derivative(A);", "\tMatDerivative(A, 1);\n\n"},
    {"derivative(X, 2);", "\tMatDerivative(X, (signed int)2);\n\n"},
    {"higher(p);", "\tPolyHigherShift(p, 1);\n\n"},
    {"higher(cr, n);", "\tRatHigherShift(cr, n);\n\n"},
    {"PM = higher(A);", "\tMatSetName(MatAssign(PM, MatHigherShift(A, 1)), \"PM\");\n\n"},
    {"higher(I, n);", "\tMatHigherShift(I, n);\n\n"},
    {"lower(p, n);", "\tPolyLowerShift(p, n);\n\n"},
    {"lower(r);", "\tRatLowerShift(r, 1);\n\n"},
    {"A = lower(A);", "\tMatSetName(MatAssign(A, MatLowerShift(A, 1)), \"A\");\n\n"},
    {"p = integral(n);", "\tPolySetName(PolyAssign(p, PolyFirst((double)n, (char *)0)), \"p\");\n\n"},
    {"integral(n, m);", "\tPolyIntegral(PolyConst((double)n), m);\n\n"},
    {"integral(x);", "\tPolyFirst(x, (char *)0);\n\n"},
    {"integral(x, n);", "\tPolyIntegral(PolyConst(x), n);\n\n"},
    {"integral(z);", "\tC_PolyFirst(z, (char *)0);\n\n"},
    {"integral(z, n);", "\tPolyIntegral(C_PolyConst(z), n);\n\n"},
    {"integral(p);", "\tPolyIntegral(p, 1);\n\n"},
    {"integral(p, n);", "\tPolyIntegral(p, n);\n\n"},
    {"PM = integral(A);", "\tMatSetName(MatAssign(PM, MatIntegral(A, 1)), \"PM\");\n\n"},
    {"integral(CX, n);", "\tMatIntegral(CX, n);\n\n"},
    // eval by the class of the function and of the point
    {"x = eval(p, n);", "\t(x = PolyEval(p, (double)n));\n\n"},
    {"z = eval(cp, n);", "\tCompSetName(CompAssign(z, CompDup(C_PolyEval(cp, (double)n))), \"z\");\n\n"},
    {"eval(p, x);", "\tPolyEval(p, x);\n\n"},
    {"eval(cp, x);", "\tC_PolyEval(cp, x);\n\n"},
    {"eval(p, z);", "\tPolyEvalC(p, z);\n\n"},
    {"eval(cp, z);", "\tC_PolyEvalC(cp, z);\n\n"},
    {"eval(p, cp);", "\tPolyEvalP(p, cp);\n\n"},
    {"eval(cp, r);", "\tPolyEvalR(cp, r);\n\n"},
    {"eval(p, A);", "\tPolyEvalM(p, A);\n\n"},
    {"eval(p, X);", "\tMatApplyPolyFunc(X, p);\n\n"},
    {"eval(r, n);", "\tRatEval(r, (double)n);\n\n"},
    {"eval(cr, x);", "\tC_RatEval(cr, x);\n\n"},
    {"eval(r, z);", "\tRatEvalC(r, z);\n\n"},
    {"eval(cr, z);", "\tC_RatEvalC(cr, z);\n\n"},
    {"r = eval(r, p);", "\tRatSetName(RatAssign(r, RatEvalP(r, p)), \"r\");\n\n"},
    {"eval(r, cr);", "\tRatEvalR(r, cr);\n\n"},
    {"eval(cr, C);", "\tRatEvalM(cr, C);\n\n"},
    {"eval(r, CX);", "\tMatApplyRatFunc(CX, r);\n\n"},
    {"eval(PM, n);", "\tMatEval(PM, (double)n);\n\n"},
    {"eval(PX, x);", "\tMatEval(PX, x);\n\n"},
    {"eval(RM, z);", "\tMatEvalC(RM, z);\n\n"},
    {"eval(PX, p);", "\tMatEvalP(PX, p);\n\n"},
    {"eval(PM, r);", "\tMatEvalR(PM, r);\n\n"},
    {"eval(RX, A);", "\tMatEvalM(RX, A);\n\n"},
    {"eval(PX, X);", "\tMatEvalMElem(PX, X);\n\n"},
};

// Fixed-step (0) and automatic (1) modes, every count; the right-hand side
// is f (a function: flag 0) or g (a procedure: flag 1).
const Call ode_calls[] = {
    {"L = Ode(x, y, A, g);",
     "\tListSetName(ListAssign(L, ListMatOde(x, y, A, g, (Matrix (*)())0, 0.04, 4.0E-2, max(1.0E-3,4.0E-2), "
     "1.0E-3, 0, 1)), \"L\");\n\n"},
    {"OdeAuto(x, y, A, g);",
     "\tListMatOde(x, y, A, g, (Matrix (*)())0, 1e-06, EPS, max(1.0E-3,fabs(y - x)/5), 1.0E-3, 1, 1);\n\n"},
    {"Ode(x, y, A, f, f2);", "\tListMatOde(x, y, A, f, f2, 0.04, 4.0E-2, max(1.0E-3,4.0E-2), 1.0E-3, 0, 0);\n\n"},
    {"Ode45(x, y, C, f, \"none\");",
     "\tListMatOde45(x, y, C, f, (Matrix (*)())0, 0.04, 4.0E-2, max(1.0E-3,4.0E-2), 1.0E-3, 0, 0);\n\n"},
    {"Ode45Auto(x, y, A, f, s);",
     "\tListMatOde45(x, y, A, f, (Matrix (*)())0, 1e-06, EPS, max(1.0E-3,fabs(y - x)/5), 1.0E-3, 1, 0);\n\n"},
    {"Ode(x, y, A, f, f2, e1);", "\tListMatOde(x, y, A, f, f2, e1, 4.0E-2, max(1.0E-3,4.0E-2), 1.0E-3, 0, 0);\n\n"},
    {"OdeAuto(x, y, A, f, f2, e1);",
     "\tListMatOde(x, y, A, f, f2, e1, EPS, max(1.0E-3,fabs(y - x)/5), 1.0E-3, 1, 0);\n\n"},
    {"Ode(x, y, A, g, g2, e1, e2);", "\tListMatOde(x, y, A, g, g2, e1, 4.0E-2, max(4.0E-2,e2), e2, 0, 1);\n\n"},
    {"OdeAuto(x, y, A, g, g2, e1, e2);",
     "\tListMatOde(x, y, A, g, g2, e1, EPS, max(fabs(y - x)/5,e2), e2, 1, 1);\n\n"},
    {"Ode45Auto(x, y, A, f, f2, e1, e2, e3);",
     "\tListMatOde45(x, y, A, f, f2, e1, e3, max(fabs(y - x)/5,e2), e2, 1, 0);\n\n"},
    {"OdeAuto(x, y, A, f, f2, e1, e2, e3, e4);", "\tListMatOde(x, y, A, f, f2, e1, e3, e4, e2, 1, 0);\n\n"},
    // a right-hand side and a link by their C names
    {"Ode(x, y, A, cf, cf);",
     "\tListMatOde(x, y, A, ctrl_cf, ctrl_cf, 0.04, 4.0E-2, max(1.0E-3,4.0E-2), 1.0E-3, 0, 0);\n\n"},
    {"Ode(x, y, A, fp, f);", "\tListMatOde(x, y, A, (*fp), f, 0.04, 4.0E-2, max(1.0E-3,4.0E-2), 1.0E-3, 0, 0);\n\n"},
    {"OdeHybrid(x, y, e1, A, g);",
     "\tListMatOdeHybrid(x, y, e1, A, g, (Matrix (*)())0,\n (e1 < 4.0E-2 ? e1 : e1/floor(e1/4.0E-2 + 0.5) + "
     "EPS*1.0E6), 4.0E-2, max(1.0E-3,4.0E-2), 1.0E-3, 0, 1);\n\n"},
    {"OdeHybridAuto(x, y, e1, A, g, g2);",
     "\tListMatOdeHybrid(x, y, e1, A, g, g2,\n (e1 < 1.0E-6 ? e1 : e1/floor(e1/1.0E-6 + 0.5) + EPS*1.0E6), EPS, "
     "max(1.0E-3,min(e1, fabs(y - x)/5)), 1.0E-3, 1, 1);\n\n"},
    {"Ode45Hybrid(x, y, e1, A, f, \"\", e2);",
     "\tListMatOde45Hybrid(x, y, e1, A, f, (Matrix (*)())0, e2, 4.0E-2, max(1.0E-3,4.0E-2), 1.0E-3, 0, 0);\n\n"},
    {"Ode45HybridAuto(x, y, e1, A, f, f2, e2);",
     "\tListMatOde45Hybrid(x, y, e1, A, f, f2, e2, EPS, max(1.0E-3,min(e1, fabs(y - x)/5)), 1.0E-3, 1, 0);\n\n"},
    {"OdeHybrid(x, y, e1, C, f, f2, e2, e3);",
     "\tListMatOdeHybrid(x, y, e1, C, f, f2, e2, 4.0E-2, max(4.0E-2,e3), e3, 0, 0);\n\n"},
    {"OdeHybridAuto(x, y, e1, A, f, f2, e2, e3);",
     "\tListMatOdeHybrid(x, y, e1, A, f, f2, e2, EPS, max(min(e1, fabs(y - x)/5),e3), e3, 1, 0);\n\n"},
    {"Ode45HybridAuto(x, y, e1, A, f, f2, e2, e3, e4);",
     "\tListMatOde45Hybrid(x, y, e1, A, f, f2, e2, e4, max(min(e1, fabs(y - x)/5),e3), e3, 1, 0);\n\n"},
    {"OdeHybridAuto(x, y, e1, A, g, g2, e2, e3, e4, x);",
     "\tListMatOdeHybrid(x, y, e1, A, g, g2, e2, e4, x, e3, 1, 1);\n\n"},
    {"OdeStop();", "\tMatOdeStop();\n"},
    {"L = OdeXY();", "\tListSetName(ListAssign(L, ListMatOdeGetXY()), \"L\");\n\n"},
    {"OdeXY(x);", "\tListMatOdeGetXY1(x);\n\n"},
    {"OdeXY(x, y);", "\tListMatOdeGetXY2(x, y);\n\n"},
    // the single-step integrators: the form by the fourth and fifth argument
    {"A = rngkut4(x, A, f);", "\tMatSetName(MatAssign(A, MatRungeKutta4(x, A, f, MAT_NULL, 1.0E-7, 0)), \"A\");\n\n"},
    {"rkf45(x, A, g);", "\tMatRKF45(x, A, g, MAT_NULL, 1.0E-7, 1);\n\n"},
    {"rkf45(x, A, f, f2);", "\tMatRKF45Link(x, A, f, f2, 1.0E-7, 0);\n\n"},
    {"rkf45(x, A, f, A);", "\tMatRKF45(x, A, f, A, 1.0E-7, 0);\n\n"},
    {"rkf45(x, A, f, y);", "\tMatRKF45(x, A, f, MAT_NULL, y, 0);\n\n"},
    {"rngkut4(x, C, cg, cg, y);", "\tMatRungeKutta4Link(x, C, ctrl_cg, ctrl_cg, y, 1);\n\n"},
    {"rngkut4(x, A, f, f2, s);", "\tMatRungeKutta4Link(x, A, f, f2, s, 0);\n\n"},
    {"rngkut4(x, A, f, A, y);", "\tMatRungeKutta4(x, A, f, A, y, 0);\n\n"},
    {"rngkut4(x, A, gp, y, A);", "\tMatRungeKutta4(x, A, (*gp), A, y, 1);\n\n"},
};

// Several rows go one argument past the longest accepted call. Ode takes up to seven arguments and
// OdeAuto nine, since the automatic mode has two more settings; the hybrid forms take one more,
// for the e1 after y, which makes eight and ten. So Ode with e3 is refused, although Ode45Auto
// with the same list is accepted. Other rows keep a valid count and change one class, such as the
// Integer n in place of a Real, or the procedure g as the link of the function f. derivative(I) is
// refused even though higher(I, n) is accepted.
const Refusal refusals[] = {
    {"degree(r);", "degree"},
    {"degree(p, 1);", "degree"},
    {"roots(A);", "roots"},
    {"De(p);", "De"},
    {"De(X);", "De"},
    {"Nu(RM);", "Nu"},
    {"derivative(p, x);", "derivative"},
    {"derivative(I);", "derivative"},
    {"derivative(s);", "derivative"},
    {"derivative(p, n, n);", "derivative"},
    {"higher(n);", "higher"},
    {"higher(p, x);", "higher"},
    {"lower(z);", "lower"},
    {"integral(r);", "integral"},
    {"integral(RM);", "integral"},
    {"integral(I);", "integral"},
    {"eval(p);", "eval"},
    {"eval(p, s);", "eval"},
    {"eval(r, I);", "eval"},
    {"eval(n, 1);", "eval"},
    {"eval(PM, I);", "eval"},
    {"eval(PX, L);", "eval"},
    {"Ode(x, y, A, f, f2, e1, e2, e3);", "Ode"},
    {"OdeAuto(x, y, A, f, f2, e1, e2, e3, e4, x);", "OdeAuto"},
    {"Ode(x, y, A);", "Ode"},
    {"Ode(n, y, A, f);", "Ode"},
    {"Ode(x, y, X, f);", "Ode"},
    {"Ode45(x, y, PM, f);", "Ode45"},
    {"Ode(x, y, A, h);", "Ode"},
    {"Ode(x, y, A, A);", "Ode"},
    {"Ode(x, y, A, f, g);", "Ode"},
    // a link is a function of the right-hand side's class or a String
    {"Ode(x, y, A, f, A);", "Ode"},
    {"Ode(x, y, A, f, n);", "Ode"},
    {"OdeAuto(x, y, A, f, f2, n);", "OdeAuto"},
    {"OdeHybrid(x, y, e1, A, f, f2, e2, e3, e4);", "OdeHybrid"},
    {"OdeHybridAuto(x, y, e1, A, f, f2, e2, n, e3);", "OdeHybridAuto"},
    {"Ode45HybridAuto(x, y, e1, A, f, f2, e2, e3, e4, n);", "Ode45HybridAuto"},
    {"Ode45Hybrid(x, y, n, A, f);", "Ode45Hybrid"},
    {"OdeHybridAuto(x, y, e1, A, f, f2, e2, e3, e4, x, y);", "OdeHybridAuto"},
    {"OdeStop(1);", "OdeStop"},
    {"OdeXY(n);", "OdeXY"},
    {"OdeXY(x, y, x);", "OdeXY"},
    {"rkf45(x, A);", "rkf45"},
    {"rkf45(x, X, f);", "rkf45"},
    {"rkf45(x, A, h);", "rkf45"},
    {"rkf45(x, A, f, g);", "rkf45"},
    {"rkf45(x, A, f, C);", "rkf45"},
    {"rkf45(x, A, f, n);", "rkf45"},
    {"rngkut4(x, A, f, A, A);", "rngkut4"},
    {"rngkut4(x, A, f, f2, y, y);", "rngkut4"},
    // a function's name is no value of the "any class" position
    {"rngkut4(x, A, f, f2, f2);", "rngkut4"},
};

}  // namespace

// For eval the classes of both operands choose the function. An Integer point is cast to double
// and shares the function of a Real one, so eval(p, n) and eval(p, x) both reach PolyEval. A
// Matrix point goes to PolyEvalM(p, A), but an Array point goes to MatApplyPolyFunc(X, p), with
// the operands in the other order.
TEST(BuiltinPoly, CallsToC) { builtin_calls::expect_calls(poly_calls); }
// The settings are not passed in source order: OdeAuto with e1, e2, e3, e4 passes e1, e3, e4, e2,
// then the step mode and the procedure flag. When e4 is missing, a max() with e2 stands in its
// place, so that value is never below e2. A hybrid call without e2 derives it from e1 so that
// whole steps fill the interval: for e1 = 0.09 in fixed mode, floor(0.09/0.04 + 0.5) is 2 and the
// step is 0.045 plus a small margin. The test e1 < 4.0E-2 comes first because for a small e1 the
// floor would be 0 and divide by zero.
TEST(BuiltinOde, CallsToCForEveryCountAndStepMode) { builtin_calls::expect_calls(ode_calls); }
// The refused rkf45 and rngkut4 rows bound the forms in ode_calls. There a Matrix as fourth
// argument is passed on, a function selects the Link variant, and a Real replaces the default
// 1.0E-7. rngkut4 takes a Matrix and a Real in either order, so (f, A, y) and (gp, y, A) both pass
// A before y, but two matrices are refused.
TEST(BuiltinPolyOde, RefusedCalls) { builtin_calls::expect_refused(refusals); }

// eval of a matrix of numbers is its own error, raised before the point is
// looked at.
TEST(BuiltinPoly, EvalOfNumberMatrixIsItsOwnError) {
  // A is a Matrix and X an Array, so both kinds of number matrix are covered. The String s is no
  // valid point, as eval(p, s) in the refusals shows, so the second call would report something
  // else if the point were checked first.
  for (const char *call : {"eval(A, 2);", "eval(X, s);"}) {
    // A new string for each call, so that text from the first cannot reach the check of the
    // second.
    std::string c_text;
    // Unlike the format test, this one translates with realtime false alone.
    RunResult r = builtin_calls::translate(false, std::string("  ") + call + "\n", &c_text);
    EXPECT_EQ(r.status, 255) << call;
    // Index 5 is the character just after "eval(", the operand's one-letter name. Any letter other
    // than A is expected to be reported as the Array X, so a call added with another operand needs
    // its own case here.
    std::string operand = call[5] == 'A' ? "A(DefinedVar,Matrix)" : "X(DefinedVar,Array)";
    // The message names the matrix and neither the built-in nor the point, which tells it apart
    // from the format messages that end in the built-in's name.
    EXPECT_EQ(r.err, "\"e.vp\", in t(), \"" + operand + "\", Not a polynomial nor rational matrix\n") << call;
    // As with the other refusals, no C text may remain.
    EXPECT_TRUE(c_text.empty()) << call;
  }
}
