// The built-in table and the generators of the elementary, reduction,
// construction and linear-algebra families, driven through the call
// instruction: each case names the built-in and its arguments and gives
// the C text, the class and the element kind of the result, or none for a
// call that is refused.  Arguments are named by what they are (see arg()).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "builtins/builtins.h"
#include "builtins/frame.h"
#include "core/assign_tmp.h"
#include "core/call.h"
#include "core/instructions.h"
#include "core/machine.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/text.h"
#include "core/operands.h"
#include "objects/objects.h"
#include "support/test_support.h"

namespace {

// Lies outside the element kinds 0 to 5. Kind 0 is itself a kind, that of reals, so it could not
// stand for a missing one.
constexpr int NONE = -1;  // no element kind to compare

// One call with what it must give. The arguments are names that arg() turns into fresh symbols
// when the case runs, so cases share no operand. A refused call needs just the name, the arguments
// and a null text, and the defaults fill the rest.
struct Case {
  const char *name;
  std::vector<const char *> args;
  const char *text;  // null: refused
  int cls = 0;
  // Left at NONE for results without an element or coefficient kind, such as Integer, Real,
  // Complex or List, and check() then skips the comparison.
  int kind = NONE;
};

// Runs a built-in the way translated code does. call() assembles a small program that pushes the
// arguments and executes the call instruction, then takes the result off the value stack; check()
// does this for a table of cases and compares text, class and kind. Output goes to a temporary
// file through the global out_file and messages are captured from stderr, so the fixture has to
// set and clear the translator's global state around each test.
struct BuiltinTest : ::testing::Test {
  // Receives what the translator writes as statements. The built-in functions return their C text
  // in the result instead, so after a check() it must still be empty.
  FILE *out = nullptr;
  // What the last call() wrote to stderr. The next call overwrites it, so it has to be compared
  // before another built-in is run.
  std::string err;

  void SetUp() override {
    out = tmpfile();
    // The scope must be open before the first SymDef, since the function symbol and the arguments
    // defined later belong to it and are released with it.
    SymScopeBegin();
    prog_reset();
    out_file = out;
    gen.indent_level = 1;
    // Error messages start with the name of the current function, which is why the expected
    // refusals in check() begin with "in f(), ".
    gen.fresh.cur_func = SymDef("f", SymKind::UserProc, nullptr);
    assign_tmp_reset_counts();
  }
  void TearDown() override {
    // Ends the scope only while one is marked as open, because the recovery from an aborted call
    // releases symbols as well.
    if (sym_scope_mark) SymScopeEnd();
    prog_reset();
    // The global is cleared before the file is closed, so that it does not go on pointing at a
    // closed stream when the next test starts.
    out_file = nullptr;
    fclose(out);
    gen.indent_level = 0;
    gen.fresh.cur_func = nullptr;
  }

  // SymDef takes a class here and SymSetKind then marks the symbol as a defined variable, which
  // sets it apart from the constants and the temporaries that arg() and the built-ins make.
  static Sym *object_var(const char *name, int cls, void *object) {
    return SymSetKind(SymDef(name, cls, object), SymKind::DefinedVar);
  }
  // The matrix is 0 by 0 because the built-ins tested here write text such as Rows(A) and leave
  // sizes to the generated program; class and element kind are what choose the call. OBJ_VAR marks
  // the object as belonging to a variable, which DiagonalMatrices relies on.
  static Sym *matrix_var(const char *name, int cls, int kind) {
    Matrix *m = MatDef("", 0, 0);
    MatSetClass(m, kind);
    MatSetType(m, OBJ_VAR);
    return object_var(name, cls, m);
  }

  // An argument by its name: i, j Integer and x, y Real variables; z
  // Complex; s String; p, cp real and complex Polynomials; r, cr
  // Rationals; A, B Matrices of reals, CA, PA, CPA, RA, CRA of the other
  // kinds; X, Y, CX, PX, CPX, RX, CRX Arrays; N, M Indexes; L a List; f a
  // user function; a number is a constant (with a point, a Real); "text"
  // a String constant; Inf the constant.
  static Sym *arg(const std::string &name) {
    // Inf is looked up rather than defined, so the case gets the constant that the translator
    // itself installed.
    if (name == "Inf") return SymLookup("Inf");
    if (name[0] == '"') {
      // The symbol keeps the quotes in its name and its value is the text between them: "fro" with
      // quotes has 5 characters, and substr(1, 3) leaves fro, which norm compares.
      Sym *s = SymDef(name.c_str(), SymCode::ConstString, vkStringStringDef(name.substr(1, name.size() - 2).c_str()));
      return s;
    }
    // No variable name in the tables starts with a digit or a minus sign, so the first character
    // is enough to tell a number. A negative number becomes one constant and not a negation
    // applied to a constant.
    if (isdigit(static_cast<unsigned char>(name[0])) || name[0] == '-') {
      // A point or an exponent makes the constant Real: 1e-10 and -2.0 are Real, while -2 and 8
      // are Integer. The difference matters to cases such as norm(A, 1), accepted, and norm(A,
      // 1.0), refused.
      if (name.find_first_of(".e") != std::string::npos) {
        double v = std::stod(name);
        // The spelling given in the case is the symbol's name, so it comes back unchanged in the C
        // text: -2.0 appears as fabs(-2.0).
        return SymDef(name.c_str(), SymCode::ConstReal, &v);
      }
      int v = std::stoi(name);
      return SymDef(name.c_str(), SymCode::ConstInteger, &v);
    }
    // Names that differ just in class and element kind share one table. The kind is unused for
    // Integer and Real, whose rows hold 0.
    struct Named {
      const char *name;
      int cls, kind;
    };
    static const Named named[] = {
        {"i", SymClass::Integer, 0},        {"j", SymClass::Integer, 0},         {"x", SymClass::Real, 0},
        {"y", SymClass::Real, 0},           {"A", SymClass::Matrix, 0},          {"B", SymClass::Matrix, 0},
        {"CA", SymClass::Matrix, 1},        {"PA", SymClass::Matrix, 2},         {"CPA", SymClass::Matrix, 3},
        {"RA", SymClass::Matrix, 4},        {"CRA", SymClass::Matrix, 5},        {"X", SymClass::Array, 0},
        {"Y", SymClass::Array, 0},          {"CX", SymClass::Array, 1},          {"PX", SymClass::Array, 2},
        {"CPX", SymClass::Array, 3},        {"RX", SymClass::Array, 4},          {"CRX", SymClass::Array, 5},
        {"N", SymClass::Index, 0},          {"M", SymClass::Index, 0},
    };
    for (const Named &n : named) {
      // The whole name has to match, so CA, CPA and CRA are not taken for A.
      if (name != n.name) continue;
      // Scalars carry no object, unlike the matrices below. A test that needs a particular value
      // stores it in the symbol afterwards, as OnlyKnownValuesChooseTheCall does.
      if (n.cls == SymClass::Integer || n.cls == SymClass::Real)
        return SymSetKind(SymDef(n.name, n.cls, nullptr), SymKind::DefinedVar);
      return matrix_var(n.name, n.cls, n.kind);
    }
    if (name == "z") return object_var("z", SymClass::Complex, CompDef("", 0, 0));
    if (name == "s") return object_var("s", SymClass::String, vkStringDef("", -1));
    if (name == "p") return object_var("p", SymClass::Polynomial, MatSetClass(PolyDef("", -1, nullptr), OBJ_VAR));
    if (name == "cp") return object_var("cp", SymClass::Polynomial, MatSetClass(C_PolyDef("", -1, nullptr), OBJ_VAR));
    if (name == "r") return object_var("r", SymClass::Rational, MatSetType(RatDef("", -1, -1), OBJ_VAR));
    if (name == "cr") return object_var("cr", SymClass::Rational, MatSetType(C_RatDef("", -1, -1), OBJ_VAR));
    if (name == "L") return object_var("L", SymClass::List, ListDef("", 0));
    // A function symbol is a possible operand that has no value class. sin, rotateDown and diag
    // must refuse it rather than write its name into the C text.
    if (name == "f") return SymDef("f", SymKind::UserFunc, nullptr);
    ADD_FAILURE() << "no argument named " << name;
    return nullptr;
  }

  // Calls the built-in on the symbols; returns its result, or null with
  // the message in err.
  Sym *call(const char *name, const std::vector<Sym *> &args) {
    // The arguments are already defined when the name is looked up, and a newer symbol hides an
    // older one. An argument name equal to a built-in's name would therefore be found instead, and
    // the kind check below would fail.
    Sym *fn = SymLookup(name);
    EXPECT_TRUE(fn && (fn->kind == SymKind::BuiltinFunc || fn->kind == SymKind::BuiltinProc)) << name;
    if (!fn) return nullptr;
    // The program is a flat run of words. For pow(p, 2) it is op_push, p, op_push, 2, op_call,
    // pow, the count 2 and a closing 0: eight words. Operands follow their instruction directly,
    // so a push and its symbol must stay adjacent.
    std::vector<ProgWord> words;
    // Arguments are pushed left to right, so the first one lies deepest on the stack. The count
    // that follows the function symbol has to equal the number of pushes.
    for (Sym *a : args) {
      words.push_back(ProgWord{.inst = op_push});
      words.push_back(ProgWord{.sym = a});
    }
    words.push_back(ProgWord{.inst = op_call});
    words.push_back(ProgWord{.sym = fn});
    words.push_back(ProgWord{.num = static_cast<intptr_t>(args.size())});
    words.push_back(ProgWord{.num = 0});
    bool aborted = false;
    // A refused call does not return a null result through the stack; it prints its message and
    // aborts the translation. The capture catches both, leaving the message in err and the fact in
    // aborted.
    err = capture_stderr([&] { prog_execute(words.data()); }, &aborted);
    if (aborted) {
      SetUp();  // the recovery left the function and released its symbols
      return nullptr;
    }
    // A procedure leaves no value to pop. Null from this method thus means a refusal or a
    // procedure, and check() is meant for functions alone.
    if (fn->kind == SymKind::BuiltinProc) return nullptr;
    // One value must be left: the call has consumed its arguments and pushed its result. With
    // another depth the stack is not popped, so a wrong symbol is not mistaken for the result.
    EXPECT_EQ(value_sp, 1);
    return value_sp == 1 ? stack_pop() : nullptr;
  }

  // Each name is turned into a symbol of its own, even when it occurs twice: max(z, z) gets two
  // symbols named z. A test that must inspect or prepare an operand passes symbols to the other
  // overload instead.
  Sym *call(const char *name, const std::vector<const char *> &names) {
    std::vector<Sym *> args;
    for (const char *n : names) args.push_back(arg(n));
    return call(name, args);
  }

  // The coefficient kind of a Polynomial or Rational is 0 for real and 1 for complex, while a
  // matrix kind runs from 0 to 5. The class therefore has to be compared too before a kind of 1
  // means anything.
  static int result_kind(const Sym *s) {
    switch (s->cls) {
      case SymClass::Polynomial: return sym_poly(s)->coef_class;
      case SymClass::Rational: return sym_rat(s)->coef_class;
      case SymClass::Matrix:
      case SymClass::Array:
      case SymClass::Index: return sym_mat(s)->elem_class;
      default: return NONE;
    }
  }

  // Labels a failure with the call as it would be written, for example pow(p, 2), since the many
  // cases of a table share one line of checking code.
  static std::string describe(const Case &c) {
    std::string d = std::string(c.name) + "(";
    for (size_t k = 0; k < c.args.size(); ++k) d += (k ? ", " : "") + std::string(c.args[k]);
    return d + ")";
  }

  // Runs the cases in order. A refused case must give null and the exact message; an accepted one
  // must give a temporary with the stated text, class and, where the case names one, kind.
  void check(const std::vector<Case> &cases) {
    for (const Case &c : cases) {
      std::string what = describe(c);
      Sym *res = call(c.name, c.args);
      if (!c.text) {
        EXPECT_EQ(res, nullptr) << what << " gave " << (res ? res->c_text : "");
        // Comparing the whole message tells a refusal of the arguments from other errors, such as
        // a text that is too long. For sin(A) it is: in f(),  "sin()", Not appropriate arguments.
        EXPECT_EQ(err, std::string("in f(),  \"") + c.name + "()\", Not appropriate arguments\n") << what;
        continue;
      }
      // A missing result ends the table here, since the checks below read through the pointer. A
      // mismatch in text or class is reported and the next case still runs.
      ASSERT_NE(res, nullptr) << what << ": " << err;
      EXPECT_STREQ(res->c_text, c.text) << what;
      EXPECT_EQ(res->kind, SymKind::TempVar) << what;
      EXPECT_EQ(res->cls, c.cls) << what;
      if (c.kind != NONE) EXPECT_EQ(result_kind(res), c.kind) << what;
    }
    // A function hands its C text back for the enclosing expression. Had it also written a
    // statement, the generated program would carry the call twice.
    EXPECT_EQ(stream_text(out), "") << "a built-in function wrote a statement";
  }
};

constexpr int STR = SymClass::String, INT = SymClass::Integer, REAL = SymClass::Real, COMP = SymClass::Complex,
              POLY = SymClass::Polynomial, RAT = SymClass::Rational, MAT = SymClass::Matrix, ARR = SymClass::Array,
              IDX = SymClass::Index, LIST = SymClass::List;

}  // namespace

// Walks the table up to its row with a null name and compares each row with the symbol installed
// for it. Names must be unique, because two rows with one name would leave the earlier symbol
// hidden.
TEST_F(BuiltinTest, TableIsCompleteAndInstalledInRowOrder) {
  std::set<std::string> names;
  int rows = 0, procedures = 0;
  const Sym *previous = nullptr;
  for (const BuiltinEntry *row = builtin_table; row->name; ++row, ++rows) {
    EXPECT_TRUE(names.insert(row->name).second) << row->name << " twice";
    EXPECT_TRUE(row->kind == SymKind::BuiltinFunc || row->kind == SymKind::BuiltinProc) << row->name;
    // The comparison counts as 0 or 1, so the sum is the number of procedure rows.
    procedures += row->kind == SymKind::BuiltinProc;
    ASSERT_NE(row->handler, nullptr) << row->name;
    Sym *s = SymLookup(row->name);
    ASSERT_NE(s, nullptr) << row->name;
    EXPECT_EQ(s->kind, row->kind) << row->name;
    // A built-in has no value class of its own, so its class field repeats the kind from the
    // table.
    EXPECT_EQ(s->cls, row->kind) << row->name;
    EXPECT_EQ(s->value.p, reinterpret_cast<void *>(row->handler)) << row->name;
    // Each row's symbol is newer than the one before it.
    bool after = false;
    // Follows the chain of older symbols from this one until the previous row's symbol turns up.
    // Other symbols may lie between the two. The first row has no previous symbol and passes
    // without a walk.
    for (const Sym *o = s->older; o && previous; o = o->older) after = after || o == previous;
    EXPECT_TRUE(!previous || after) << row->name << " installed out of order";
    previous = s;
  }
  // Adding or removing a row means changing these totals. With 243 rows, 20 of them procedures,
  // 223 are functions.
  EXPECT_EQ(rows, 243);
  EXPECT_EQ(procedures, 20);
  // The loop stopped at the null name, so rows is now the index of the end row, which must be zero
  // in its other fields too.
  const BuiltinEntry &end = builtin_table[rows];
  EXPECT_TRUE(end.name == nullptr && end.kind == 0 && end.handler == nullptr);
  // A built-in's name hides the statement keyword it shares.
  EXPECT_EQ(SymLookup("chdir")->kind, SymKind::BuiltinFunc);
}

// Shows how the operand's class picks the routine. An Integer is cast for the C math library, a
// Complex goes to a Comp routine and an Array to an elementwise one. A Matrix is refused by sin
// but has matrix versions of exp, log and sqrt, and log and sqrt of a real Matrix give complex
// elements. A constant can matter as well: sqrt(-1) becomes the complex value with parts 0 and 1,
// while sqrt(-2) stays a Real call.
TEST_F(BuiltinTest, ElementaryMath) {
  check({
      {"sin", {"i"}, "sin((double)i)", REAL},
      {"sin", {"x"}, "sin(x)", REAL},
      {"sin", {"z"}, "CompSin(z)", COMP},
      {"sin", {"CX"}, "MatSinElem(CX)", ARR, 1},
      {"sin", {"PX"}, "MatSinElem(PX)", ARR, 2},
      {"sin", {"A"}, nullptr},
      {"sin", {"N"}, nullptr},
      {"sin", {}, nullptr},
      {"sin", {"x", "y"}, nullptr},
      {"sin", {"f"}, nullptr},
      {"sin", {"s"}, nullptr},
      {"cos", {"X"}, "MatCosElem(X)", ARR, 0},
      {"tan", {"z"}, "CompTan(z)", COMP},
      {"asin", {"i"}, "asin((double)i)", REAL},
      {"acos", {"X"}, "MatAcosElem(X)", ARR, 0},
      {"atan", {"z"}, "CompAtan(z)", COMP},
      {"sinh", {"X"}, "MatSinhElem(X)", ARR, 0},
      {"cosh", {"x"}, "cosh(x)", REAL},
      {"tanh", {"X"}, "MatTanhElem(X)", ARR, 0},
      {"asinh", {"z"}, "CompAsinh(z)", COMP},
      {"acosh", {"X"}, "MatAcoshElem(X)", ARR, 0},
      {"atanh", {"i"}, "atanh((double)i)", REAL},
      {"log10", {"X"}, "MatLog10Elem(X)", ARR, 0},
      {"log10", {"z"}, "CompLog10(z)", COMP},
      {"log", {"i"}, "log((double)i)", REAL},
      {"log", {"z"}, "CompLog(z)", COMP},
      {"log", {"A"}, "MatLog(A)", MAT, 1},
      {"log", {"CX"}, "MatLogElem(CX)", ARR, 1},
      {"exp", {"x"}, "exp(x)", REAL},
      {"exp", {"A"}, "MatExp(A)", MAT, 0},
      {"exp", {"CA"}, "MatExp(CA)", MAT, 1},
      {"exp", {"X"}, "MatExpElem(X)", ARR, 0},
      {"exp", {"N"}, nullptr},
      {"sqrt", {"-1"}, "CompDef(\"\", 0.0, 1.0)", COMP},
      {"sqrt", {"-1.0"}, "CompDef(\"\", 0.0, 1.0)", COMP},
      {"sqrt", {"-2"}, "sqrt((double)-2)", REAL},
      {"sqrt", {"i"}, "sqrt((double)i)", REAL},
      {"sqrt", {"x"}, "sqrt(x)", REAL},
      {"sqrt", {"z"}, "CompSqrt(z)", COMP},
      {"sqrt", {"A"}, "MatSqrt(A)", MAT, 1},
      {"sqrt", {"X"}, "MatSqrtElem(X)", ARR, 0},
      {"sqrt", {"CX"}, "MatSqrtElem(CX)", ARR, 1},
      {"abs", {"s"}, "MatString2Mat(vkStringString(s))", MAT, 0},
      {"abs", {"i"}, "abs(i)", INT},
      {"abs", {"x"}, "fabs(x)", REAL},
      {"abs", {"z"}, "CompAbs(z)", REAL},
      {"abs", {"CA"}, "MatAbsElem(CA)", MAT, 0},
      {"abs", {"N"}, "MatAbsElem(N)", IDX, 0},
      {"abs", {"p"}, nullptr},
      {"arg", {"z"}, "CompArg(z)", REAL},
      {"arg", {"CX"}, "MatArgElem(CX)", ARR, 0},
      {"arg", {"x"}, nullptr},
      {"atan2", {"i", "j"}, "atan2((double)i, (double)j)", REAL},
      {"atan2", {"i", "x"}, "atan2((double)i, x)", REAL},
      {"atan2", {"x", "i"}, "atan2(x, (double)i)", REAL},
      {"atan2", {"x", "y"}, "atan2(x, y)", REAL},
      {"atan2", {"X", "Y"}, "MatAtan2Elem(X, Y)", ARR, 0},
      {"atan2", {"A", "B"}, nullptr},
      {"atan2", {"x"}, nullptr},
      {"sgn", {"i"}, "int_sgn((double)i)", INT},
      {"sgn", {"x"}, "real_sgn(x)", REAL},
      {"sgn", {"z"}, "CompSgn(z)", COMP},
      {"sgn", {"CA"}, "MatSgnElem(CA)", MAT, 1},
      {"sgn", {"N"}, "MatSgnElem(N)", IDX, 0},
      {"ceil", {"x"}, "ceil(x)", REAL},
      {"ceil", {"z"}, "CompCeil(z)", COMP},
      {"ceil", {"cp"}, "PolyCeil(cp)", POLY, 1},
      {"ceil", {"r"}, "RatCeil(r)", RAT, 0},
      {"ceil", {"CX"}, "MatCeilElem(CX)", ARR, 1},
      {"ceil", {"i"}, nullptr},
      {"floor", {"p"}, "PolyFloor(p)", POLY, 0},
      {"floor", {"i"}, nullptr},
      {"fix", {"x"}, "fix_to_zero(x)", REAL},
      {"fix", {"cr"}, "RatFixToZero(cr)", RAT, 1},
      {"fix", {"N"}, "MatFixToZeroElem(N)", IDX, 0},
      {"round", {"x"}, "rint(x)", REAL},
      {"round", {"z"}, "CompRint(z)", COMP},
      {"round", {"i"}, nullptr},
      {"Re", {"z"}, "CompRealPart(z)", REAL},
      {"Re", {"cp"}, "PolyRealPart(cp)", POLY, 0},
      {"Re", {"cr"}, "RatRealPart(cr)", RAT, 0},
      {"Re", {"CA"}, "MatRealPart(CA)", MAT, 0},
      {"Re", {"CPX"}, "MatRealPart(CPX)", ARR, 2},
      {"Re", {"CRA"}, "MatRealPart(CRA)", MAT, 4},
      {"Re", {"x"}, nullptr},
      {"Re", {"i"}, nullptr},
      {"Re", {"N"}, nullptr},
      {"Im", {"z"}, "CompImagPart(z)", REAL},
      {"Im", {"CX"}, "MatImagPart(CX)", ARR, 0},
      {"conj", {"i"}, "i", INT},
      {"conj", {"x"}, "x", REAL},
      {"conj", {"z"}, "CompConj(z)", COMP},
      {"conj", {"cp"}, "PolyConj(cp)", POLY, 1},
      {"conj", {"r"}, "RatConj(r)", RAT, 0},
      {"conj", {"CA"}, "MatConj(CA)", MAT, 1},
      {"conj", {"N"}, nullptr},
      {"conjtrans", {"CX"}, "MatConjTrans(CX)", ARR, 1},
      {"conjtrans", {"z"}, "CompConj(z)", COMP},
      {"trans", {"i"}, "i", INT},
      {"trans", {"z"}, "z", COMP},
      {"trans", {"cp"}, "cp", POLY, 1},
      {"trans", {"r"}, "r", RAT, 0},
      {"trans", {"CPA"}, "MatTrans(CPA)", MAT, 3},
      {"trans", {"N"}, "MatTrans(N)", IDX, 0},
      {"trans", {"s"}, nullptr},
      {"bit_and", {"i", "j"}, "(i & j)", INT},
      {"bit_and", {"X", "Y"}, "MatBitAndElem(X, Y)", ARR, 0},
      {"bit_and", {"N", "M"}, "MatBitAndElem(N, M)", IDX, 0},
      {"bit_and", {"X", "N"}, nullptr},
      {"bit_and", {"A", "B"}, nullptr},
      {"bit_or", {"i", "j"}, "(i | j)", INT},
      {"bit_or", {"N", "M"}, "MatBitOrElem(N, M)", IDX, 0},
      {"bit_xor", {"i", "j"}, "(i ^ j)", INT},
      {"bit_xor", {"X", "Y"}, "MatBitXorElem(X, Y)", ARR, 0},
      {"bit_lshift", {"i", "j"}, "int_lshift(i, j)", INT},
      {"bit_lshift", {"N", "i"}, "MatBitLShiftElem(N, i)", IDX, 0},
      {"bit_lshift", {"X", "Y"}, nullptr},
      {"bit_rshift", {"i", "j"}, "int_rshift(i, j)", INT},
      {"bit_rshift", {"X", "i"}, "MatBitRShiftElem(X, i)", ARR, 0},
      {"bit_rshift", {"i", "x"}, nullptr},
      {"bit_comp", {"i"}, "(~ i)", INT},
      {"bit_comp", {"N"}, "MatBitComplementElem(N)", IDX, 0},
      {"bit_comp", {"A"}, nullptr},
      {"fact", {"i"}, "int_factorial(i)", INT},
      {"fact", {"x"}, "factorial(x)", REAL},
      {"fact", {"z"}, nullptr},
      {"isfinite", {"x"}, "isFinite(x)", INT},
      {"isfinite", {"z"}, "CompIsFinite(z)", INT},
      {"isfinite", {"A"}, "MatFiniteElem(A)", ARR, 0},
      {"isfinite", {"i"}, nullptr},
      {"isinf", {"A"}, "MatInfElem(A)", ARR, 0},
      {"isinf", {"x"}, "isInf(x)", INT},
      {"isnan", {"CX"}, "MatNaNElem(CX)", ARR, 0},
      {"isnan", {"z"}, "CompIsNaN(z)", INT},
      {"iscomplex", {"i"}, "(0)", INT},
      {"iscomplex", {"z"}, "(1)", INT},
      {"iscomplex", {"p"}, "PolyIsComplex(p)", INT},
      {"iscomplex", {"r"}, "RatIsComplex(r)", INT},
      {"iscomplex", {"X"}, "MatIsComplex(X)", INT},
      {"iscomplex", {"N"}, nullptr},
      {"isreal", {"x"}, "(1)", INT},
      {"isreal", {"z"}, "(0)", INT},
      {"isreal", {"cp"}, "PolyIsReal(cp)", INT},
      {"isreal", {"cr"}, "RatIsReal(cr)", INT},
      {"isreal", {"A"}, "MatIsReal(A)", INT},
      {"isreal", {"N"}, nullptr},
  });
}

// Constants change the text here. rem(i, 3) is written inline with %, but rem(i, j) and rem(i, 0)
// call int_remainder. A Polynomial to a negative constant power becomes a Rational: pow(cp, -2)
// inverts cp with RatDenoDef and raises it to abs(-2). A scalar base with an Array exponent is
// first spread to a filled matrix of that size. Without a tolerance round2z uses EPS for scalars,
// the Frobenius norm times EPS for matrices of numbers, and -1.0 for PX.
TEST_F(BuiltinTest, RemainderPowerAndRoundingToZero) {
  check({
      // an Integer divisor that may be zero goes to the runtime
      {"rem", {"i", "j"}, "int_remainder(i, j)", INT},
      {"rem", {"i", "0"}, "int_remainder(i, 0)", INT},
      {"rem", {"i", "3"}, "((i) % (3))", INT},
      {"rem", {"i", "x"}, "((i) - (x)*fix_to_zero((i)/(x)))", REAL},
      {"rem", {"x", "i"}, "((x) - (i)*fix_to_zero((x)/(i)))", REAL},
      {"rem", {"x", "y"}, "((x) - (y)*fix_to_zero((x)/(y)))", REAL},
      {"rem", {"i", "N"}, "MatRemElemEach(MatSameSizeFillDef(N, (double)i), N)", IDX, 0},
      {"rem", {"x", "X"}, "MatRemElemEach(MatSameSizeFillDef(X, x), X)", ARR, 0},
      {"rem", {"A", "i"}, "MatRemElem(A, (double)i)", MAT, 0},
      {"rem", {"N", "x"}, "MatRemElem(N, x)", IDX, 0},
      {"rem", {"A", "B"}, "MatRemElemEach(A, B)", MAT, 0},
      {"rem", {"N", "M"}, "MatRemElemEach(N, M)", IDX, 0},
      {"rem", {"A", "X"}, nullptr},
      {"rem", {"z", "i"}, nullptr},
      {"rem", {"i"}, nullptr},

      {"pow", {"i", "j"}, "int_power(i, j)", INT},
      {"pow", {"x", "i"}, "vektPower(x, (double)i)", REAL},
      {"pow", {"z", "i"}, "CompPow(z, i)", COMP},
      {"pow", {"p", "2"}, "PolyPow(p, 2)", POLY, 0},
      {"pow", {"cp", "-2"}, "RatPow(RatDenoDef(cp), abs(-2))", RAT, 1},
      {"pow", {"p", "-2.0"}, "RatPow(RatDenoDef(p), (int)int_fix(fabs(-2.0)))", RAT, 0},
      {"pow", {"p", "2.0"}, "PolyPow(p, (int)int_fix(2.0))", POLY, 0},
      {"pow", {"cr", "i"}, "RatPow(cr, i)", RAT, 1},
      {"pow", {"CA", "i"}, "MatPow(CA, i)", MAT, 1},
      {"pow", {"PX", "i"}, "MatPowElem(PX, i)", ARR, 2},
      {"pow", {"N", "i"}, nullptr},
      {"pow", {"i", "x"}, "vektPower((double)i, x)", REAL},
      {"pow", {"x", "y"}, "vektPower(x, y)", REAL},
      {"pow", {"z", "x"}, "CompPow(z, (int)int_fix(x))", COMP},
      // no infinity converts to the int exponent
      {"pow", {"p", "Inf"}, nullptr},
      {"pow", {"r", "Inf"}, nullptr},
      {"pow", {"z", "Inf"}, nullptr},
      {"pow", {"r", "x"}, "RatPow(r, (int)int_fix(x))", RAT, 0},
      {"pow", {"CX", "x"}, "MatPowElemToReal(CX, x)", ARR, 1},
      {"pow", {"A", "x"}, nullptr},
      {"pow", {"i", "z"}, "CompPow2(CompDef(\"\",(double)i,0.0), z)", COMP},
      {"pow", {"x", "z"}, "CompPow2(CompDef(\"\",x,0.0), z)", COMP},
      {"pow", {"z", "z"}, "CompPow2(z, z)", COMP},
      {"pow", {"X", "z"}, "MatPowElemToComp(X, z)", ARR, 1},
      {"pow", {"p", "z"}, nullptr},
      {"pow", {"2", "X"}, "MatPowElemEach(MatFillDef(Rows(X), Cols(X), (double)2), X)", ARR, 0},
      {"pow", {"i", "CX"}, "MatPowElemEach(MatFillDef(Rows(CX), Cols(CX), (double)i), CX)", ARR, 0},
      {"pow", {"x", "CX"}, "MatPowElemEach(MatFillDef(Rows(CX), Cols(CX), x), CX)", ARR, 1},
      {"pow", {"x", "X"}, "MatPowElemEach(MatFillDef(Rows(X), Cols(X), x), X)", ARR, 0},
      {"pow", {"z", "X"}, "MatPowElemEach(C_MatFillDef(Rows(X), Cols(X), z), X)", ARR, 1},
      {"pow", {"cp", "X"}, "MatPowElemEach(P_MatFillDef(Rows(X), Cols(X), cp), X)", ARR, 2},
      {"pow", {"r", "X"}, "MatPowElemEach(R_MatFillDef(Rows(X), Cols(X), r), X)", ARR, 4},
      {"pow", {"X", "CX"}, "MatPowElemEach(X, CX)", ARR, 1},
      {"pow", {"PX", "Y"}, "MatPowElemEach(PX, Y)", ARR, 0},
      {"pow", {"A", "X"}, nullptr},
      {"pow", {"x", "A"}, nullptr},
      {"pow", {"x", "N"}, nullptr},
      {"pow", {"x", "p"}, nullptr},
      {"pow", {"x", "s"}, nullptr},

      {"round2z", {"i"}, "(int)round_to_zero((double)i, EPS)", INT},
      {"round2z", {"x"}, "round_to_zero(x, EPS)", REAL},
      {"round2z", {"z"}, "CompRoundToZero(z, EPS)", COMP},
      {"round2z", {"cp"}, "PolyRoundToZero(cp, EPS)", POLY, 1},
      {"round2z", {"r"}, "RatRoundToZero(r, EPS)", RAT, 0},
      {"round2z", {"CA"}, "MatRoundToZero(CA, MatFrobNorm(CA)*EPS)", MAT, 1},
      {"round2z", {"PX"}, "MatRoundToZero(PX, -1.0)", ARR, 2},
      {"round2z", {"N"}, "MatRoundToZero(N, MatFrobNorm(N)*EPS)", IDX, 0},
      {"round2z", {"i", "x"}, "(int)round_to_zero((double)i, x)", INT},
      {"round2z", {"x", "0.1"}, "round_to_zero(x, 0.1)", REAL},
      {"round2z", {"A", "x"}, "MatRoundToZero(A, x)", MAT, 0},
      {"round2z", {"i", "j"}, "(int)round_to_zero((double)i, (double)j)", INT},
      {"round2z", {"x", "1"}, "round_to_zero(x, (double)1)", REAL},
      {"round2z", {"cr", "i"}, "RatRoundToZero(cr, (double)i)", RAT, 1},
      {"round2z", {"X", "i"}, "MatRoundToZero(X, (double)i)", ARR, 0},
      {"round2z", {"x", "z"}, nullptr},
      {"round2z", {"s"}, nullptr},
  });
}

// The element kind selects the prefix of the routine and the class of the result: sum gives Real
// for A, Complex for CA, a Polynomial for PX and a Rational for RA. An Index reduced to one number
// is rounded back to Integer. In the column and row forms the last argument is 1 for columns and 0
// for rows, and sort passes 2 for the whole matrix. With an Integer and a Real, max casts the
// Integer branch so that both branches are double.
TEST_F(BuiltinTest, Reductions) {
  check({
      {"sum", {"N"}, "(int)int_rint(MatSumElem(N))", INT},
      {"sum", {"X"}, "MatSumElem(X)", REAL},
      {"sum", {"A"}, "MatSumElem(A)", REAL},
      {"sum", {"CA"}, "C_MatSumElem(CA)", COMP},
      {"sum", {"PX"}, "P_MatSumElem(PX)", POLY, 0},
      {"sum", {"CPA"}, "P_MatSumElem(CPA)", POLY, 1},
      {"sum", {"RA"}, "R_MatSumElem(RA)", RAT, 0},
      {"sum", {"CRX"}, "R_MatSumElem(CRX)", RAT, 1},
      {"sum", {}, nullptr},
      {"sum", {"x"}, nullptr},
      {"mean", {"N"}, "(int)int_rint(MatMeanElem(N))", INT},
      {"mean", {"CX"}, "C_MatMeanElem(CX)", COMP},
      {"prod", {"A"}, "MatProdElem(A)", REAL},
      {"prod", {"RX"}, "R_MatProdElem(RX)", RAT, 0},
      {"std", {"N"}, "(int)int_rint(MatStdDevElem(N))", INT},
      {"std", {"X"}, "MatStdDevElem(X)", REAL},
      {"std", {"CA"}, "C_MatStdDevElem(CA)", REAL},
      {"std", {"PA"}, nullptr},
      {"max", {"N"}, "(int)int_rint(MatMaxElem(N))", INT},
      {"max", {"A"}, "MatMaxElem(A)", REAL},
      {"max", {"CX"}, "C_MatMaxElem(CX)", COMP},
      {"max", {"RA"}, nullptr},
      {"max", {"i", "j"}, "(((i) > (j)) ? (i) : (j))", INT},
      {"max", {"i", "x"}, "(((i) > (x)) ? (double)(i) : (x))", REAL},
      {"max", {"x", "i"}, "(((x) > (i)) ? (x) : (double)(i))", REAL},
      {"max", {"x", "y"}, "(((x) > (y)) ? (x) : (y))", REAL},
      {"max", {"z", "z"}, "CompDup((CompAbs(z) > CompAbs(z)) ? (z) : (z))", COMP},
      {"max", {"A", "CA"}, "MatCompareElem(A, CA, \"max\")", MAT, 0},
      {"max", {"PX", "Y"}, "MatCompareElem(PX, Y, \"max\")", ARR, 0},
      {"max", {"N", "M"}, "MatCompareElem(N, M, \"max\")", IDX, 0},
      {"max", {"x", "z"}, nullptr},
      {"max", {"A", "X"}, nullptr},
      {"max", {"x", "y", "x"}, nullptr},
      {"min", {"CA"}, "C_MatMinElem(CA)", COMP},
      {"min", {"i", "x"}, "(((i) < (x)) ? (double)(i) : (x))", REAL},
      {"min", {"x", "i"}, "(((x) < (i)) ? (x) : (double)(i))", REAL},
      {"min", {"z", "z"}, "CompDup((CompAbs(z) < CompAbs(z)) ? (z) : (z))", COMP},
      {"min", {"X", "Y"}, "MatCompareElem(X, Y, \"min\")", ARR, 0},
      {"min", {"PA"}, nullptr},
      {"cumsum", {"CPA"}, "MatCumSumElem(CPA)", MAT, 3},
      {"cumprod", {"N"}, "MatCumProdElem(N)", IDX, 0},
      {"sum_col", {"CX"}, "MatSum(CX, 1)", ARR, 1},
      {"sum_row", {"RA"}, "MatSum(RA, 0)", MAT, 4},
      {"mean_col", {"A"}, "MatMean(A, 1)", MAT, 0},
      {"mean_row", {"N"}, "MatMean(N, 0)", IDX, 0},
      {"prod_col", {"X"}, "MatProd(X, 1)", ARR, 0},
      {"prod_row", {"A"}, "MatProd(A, 0)", MAT, 0},
      {"std_col", {"A"}, "MatStdDev(A, 1)", MAT, 0},
      {"std_row", {"X"}, "MatStdDev(X, 0)", ARR, 0},
      {"max_col", {"CA"}, "MatMax(CA, 1)", MAT, 1},
      {"max_row", {"A"}, "MatMax(A, 0)", MAT, 0},
      {"min_col", {"X"}, "MatMin(X, 1)", ARR, 0},
      {"min_row", {"N"}, "MatMin(N, 0)", IDX, 0},
      {"cumsum_col", {"A"}, "MatCumSum(A, 1)", MAT, 0},
      {"cumsum_row", {"A"}, "MatCumSum(A, 0)", MAT, 0},
      {"cumprod_col", {"X"}, "MatCumProd(X, 1)", ARR, 0},
      {"cumprod_row", {"CX"}, "MatCumProd(CX, 0)", ARR, 1},
      {"sum_col", {"x"}, nullptr},
      {"maximum", {"A"}, "ListMatMaximumElem(A)", LIST},
      {"maximum_col", {"X"}, "ListMatMaximum(X, 1)", LIST},
      {"maximum_row", {"A"}, "ListMatMaximum(A, 0)", LIST},
      {"minimum", {"CX"}, "ListMatMinimumElem(CX)", LIST},
      {"minimum_col", {"A"}, "ListMatMinimum(A, 1)", LIST},
      {"minimum_row", {"A"}, "ListMatMinimum(A, 0)", LIST},
      {"maximum", {"N"}, nullptr},
      {"minimum_row", {"N"}, nullptr},
      {"all", {"N"}, "(! MatIsAnyZero(N))", INT},
      {"any", {"A"}, "MatIsNonZero(A)", INT},
      {"all_col", {"A"}, "MatAll(A, 1)", ARR, 0},
      {"all_row", {"N"}, "MatAll(N, 0)", ARR, 0},
      {"any_col", {"CX"}, "MatAny(CX, 1)", ARR, 0},
      {"any_row", {"A"}, "MatAny(A, 0)", ARR, 0},
      {"any", {"i"}, nullptr},
      {"sort", {"N"}, "ListMatSort(N, 9, 2)", LIST},
      {"sort", {"A"}, "ListMatSort(A, 7, 2)", LIST},
      {"sort_col", {"X"}, "ListMatSort(X, 8, 1)", LIST},
      {"sort_row", {"A"}, "ListMatSort(A, 7, 0)", LIST},
      {"find", {"X"}, "MatFindNonZeroElem(X)", IDX, 0},
      {"find", {"N"}, nullptr},
      {"frobnorm", {"CA"}, "MatFrobNorm(CA)", REAL},
      {"frobnorm", {"PA"}, nullptr},
      {"frobnorm", {"N"}, nullptr},
      {"frobnorm_col", {"X"}, "MatFrobNorms(X, 1)", ARR, 0},
      {"frobnorm_row", {"CA"}, "MatFrobNorms(CA, 0)", MAT, 1},
      {"infnorm", {"A"}, "MatInfNorm(A)", REAL},
      {"infnorm", {"N"}, nullptr},
      {"norm", {"A"}, "MatNorm(A, 2)", REAL},
      {"norm", {"CX", "1"}, "MatNorm(CX, 1)", REAL},
      {"norm", {"A", "Inf"}, "MatInfNorm(A)", REAL},
      {"norm", {"A", "1.0"}, nullptr},
      {"norm", {"A", "\"fro\""}, "MatFrobNorm(A)", REAL},
      {"norm", {"A", "\"frobenius\""}, "MatFrobNorm(A)", REAL},
      {"norm", {"A", "\"fr\""}, nullptr},
      {"norm", {"A", "s"}, nullptr},
      {"norm", {"A", "z"}, nullptr},
      {"norm", {"PA"}, nullptr},
      {"norm", {"N"}, nullptr},
  });
}

TEST_F(BuiltinTest, ConstructionAndShape) {
  check({
      {"Z", {"i"}, "MatZDef2(i, i)", MAT, 0},
      {"Z", {"A"}, "MatZDef2(Rows(A), Cols(A))", MAT, 0},
      {"Z", {"N"}, "MatZDef2(Rows(N), Cols(N))", IDX, 0},
      {"Z", {"CX"}, "C_MatZDef2(Rows(CX), Cols(CX))", ARR, 1},
      {"Z", {"PA"}, "P_MatZDef2(Rows(PA), Cols(PA))", MAT, 2},
      {"Z", {"CPA"}, "MatSetClass(P_MatZDef2(Rows(CPA), Cols(CPA)),MAT_C_POLYNOMIAL)", MAT, 3},
      {"Z", {"RX"}, "R_MatZDef2(Rows(RX), Cols(RX))", ARR, 4},
      {"Z", {"CRA"}, "MatSetClass(R_MatZDef2(Rows(CRA), Cols(CRA)),MAT_C_RATIONAL)", MAT, 5},
      {"Z", {"x"}, nullptr},
      {"Z", {"i", "j"}, "MatZDef2(i, j)", MAT, 0},
      {"Z", {"i", "z"}, "C_MatZDef2(i, i)", MAT, 1},
      {"Z", {"i", "p"}, "P_MatZDef2(i, i)", MAT, 2},
      {"Z", {"i", "cp"}, "MatSetClass(P_MatZDef2(i, i), MAT_C_POLYNOMIAL)", MAT, 3},
      {"Z", {"i", "r"}, "R_MatZDef2(i, i)", MAT, 4},
      {"Z", {"i", "cr"}, "MatSetClass(R_MatZDef2(i, i), MAT_C_RATIONAL)", MAT, 5},
      {"Z", {"i", "x"}, nullptr},
      {"Z", {"x", "i"}, nullptr},
      {"Z", {"i", "j", "z"}, "C_MatZDef2(i, j)", MAT, 1},
      {"Z", {"i", "j", "cp"}, "MatSetClass(P_MatZDef2(i, j), MAT_C_POLYNOMIAL)", MAT, 3},
      {"Z", {"i", "j", "r"}, "R_MatZDef2(i, j)", MAT, 4},
      {"Z", {"i", "j", "A"}, "MatZDef2((i)*Rows(A), (j)*Cols(A))", MAT, 0},
      {"Z", {"i", "j", "CX"}, "C_MatZDef2((i)*Rows(CX), (j)*Cols(CX))", ARR, 1},
      {"Z", {"i", "j", "RA"}, "R_MatZDef2((i)*Rows(RA), (j)*Cols(RA))", MAT, 4},
      {"Z", {"i", "j", "CPX"}, "MatSetClass(P_MatZDef2((i)*Rows(CPX), (j)*Cols(CPX)), MAT_C_POLYNOMIAL)", ARR, 3},
      {"Z", {"i", "j", "N"}, nullptr},
      {"Z", {"i", "j", "x"}, nullptr},
      {"Z", {"i", "j", "i", "j"}, nullptr},
      {"Z", {}, nullptr},
      {"I", {"CX"}, "C_MatIDef2(Rows(CX), Cols(CX))", ARR, 1},
      {"I", {"i", "j"}, "MatIDef2(i, j)", MAT, 0},
      {"I", {"i", "j", "PX"}, "P_MatIDef2((i)*Rows(PX), (j)*Cols(PX))", ARR, 2},
      {"ONE", {"CPA"}, "MatSetClass(P_MatOneDef(Rows(CPA), Cols(CPA)),MAT_C_POLYNOMIAL)", MAT, 3},
      {"ONE", {"i", "cr"}, "MatSetClass(R_MatOneDef(i, i), MAT_C_RATIONAL)", MAT, 5},
      {"ONE", {"i", "j", "CRX"}, "MatSetClass(R_MatOneDef((i)*Rows(CRX), (j)*Cols(CRX)), MAT_C_RATIONAL)", ARR, 5},

      {"Rows", {"N"}, "Rows(N)", INT},
      {"Cols", {"CA"}, "Cols(CA)", INT},
      {"Rows", {"x"}, nullptr},
      {"size", {"X"}, "ListMatSize(X)", LIST},
      {"size", {"L"}, nullptr},
      {"diag2vec", {"CA"}, "MatDiagToVec(CA)", MAT, 1},
      {"diag2vec", {"X", "i"}, "MatDiagToVec2(X, i)", ARR, 0},
      {"diag2vec", {"PA"}, nullptr},
      {"diag2vec", {"N"}, nullptr},
      {"diag2vec", {"A", "x"}, nullptr},
      {"vec2diag", {"A"}, "MatVecToDiag(A)", MAT, 0},
      {"vec2diag", {"CX", "i"}, "MatVecToDiag2(CX, i)", ARR, 1},
      {"vec2diag", {"RA"}, nullptr},
      {"fliplr", {"N"}, "MatFlipLR(N)", IDX, 0},
      {"fliplr", {"CA"}, "MatFlipLR(CA)", MAT, 1},
      {"fliplr", {"PA"}, "MatFlipLR(PA)", MAT, 0},
      {"flipud", {"X"}, "MatFlipUD(X)", ARR, 0},
      {"rotateDown", {"A"}, "MatRotateDown(A, 1)", MAT, 0},
      {"rotateDown", {"A", "x"}, "MatRotateDown(A, (int)int_fix(x))", MAT, 0},
      {"rotateDown", {"CX", "i"}, "MatRotateDown(CX, i)", ARR, 1},
      // The routine takes an int: an object there would not compile.
      {"rotateDown", {"CX", "s"}, nullptr},
      {"shiftRight", {"A", "B"}, nullptr},
      {"rotateDown", {"A", "f"}, nullptr},
      {"rotateUp", {"N", "i"}, "MatRotateUp(N, i)", IDX, 0},
      {"rotateLeft", {"X"}, "MatRotateLeft(X, 1)", ARR, 0},
      {"rotateRight", {"A"}, "MatRotateRight(A, 1)", MAT, 0},
      {"shiftDown", {"A"}, "MatShiftDown(A, 1)", MAT, 0},
      {"shiftUp", {"A", "i"}, "MatShiftUp(A, i)", MAT, 0},
      {"shiftLeft", {"CA", "i"}, "MatShiftLeft(CA, i)", MAT, 1},
      {"shiftRight", {"X"}, "MatShiftRight(X, 1)", ARR, 0},
      {"shiftRight", {"x"}, nullptr},
      {"reshape", {"CX", "i", "j"}, "MatReshape(MatDup(CX), i, j)", ARR, 1},
      {"reshape", {"A", "i", "x"}, nullptr},
      {"reshape", {"PA", "i", "j"}, nullptr},
      {"reshape", {"N", "i", "j"}, nullptr},
      {"vectorprod", {"A", "CA"}, "MatVectorProduct(A, CA)", MAT, 1},
      {"vectorprod", {"A", "B"}, "MatVectorProduct(A, B)", MAT, 0},
      {"vectorprod", {"X", "Y"}, nullptr},

      {"rand", {}, "randu()", REAL},
      {"rand", {"\"any text\""}, "randu_seed()", INT},
      {"rand", {"s"}, "randu_seed()", INT},
      {"rand", {"i"}, "MatUniformRand(i, i)", ARR, 0},
      {"rand", {"A"}, "MatUniformRand(Rows(A), Cols(A))", MAT, 0},
      {"rand", {"PA"}, "MatUniformRand(Rows(PA), Cols(PA))", MAT, 0},
      {"rand", {"CPA"}, "C_MatUniformRand(Rows(CPA), Cols(CPA))", MAT, 1},
      {"rand", {"X"}, "MatUniformRand(Rows(X), Cols(X))", ARR, 0},
      {"rand", {"CX"}, "C_MatUniformRand(Rows(CX), Cols(CX))", ARR, 1},
      {"rand", {"s", "i"}, "srandu((long)i)", INT},
      {"rand", {"i", "j"}, "MatUniformRand(i, j)", ARR, 0},
      {"rand", {"N"}, nullptr},
      {"rand", {"x"}, nullptr},
      {"rand", {"s", "x"}, nullptr},
      {"randn", {}, "randn()", REAL},
      {"randn", {"s"}, "randn_seed()", INT},
      {"randn", {"i"}, "MatNormalRand(i, i)", ARR, 0},
      {"randn", {"CA"}, "C_MatNormalRand(Rows(CA), Cols(CA))", MAT, 1},
      {"randn", {"s", "i"}, "srandn((long)i)", INT},
      {"randn", {"i", "j"}, "MatNormalRand(i, j)", ARR, 0},
  });
}

// An omitted tolerance is written into the call: MatFrobNorm(A)*EPS for inv, and -1.0 for
// pseudoinv, kernel and rank. A given one has to be Real, so inv(A, i) and rank(A, i) are refused.
// Decompositions return a List, and the _p forms differ by a flag of 1. The default length of a
// transform follows its direction: Rows(A)*Cols(A) for fft, Rows for fft_col and Cols for fft_row.
// Eigenvalues and transforms have complex elements even for real input.
TEST_F(BuiltinTest, LinearAlgebraAndTransforms) {
  check({
      {"inv", {"i"}, "(0)", INT},
      {"inv", {"x"}, "(1.0 / x)", REAL},
      {"inv", {"z"}, "CompInv(z)", COMP},
      {"inv", {"p"}, "RatDenoDef(p)", RAT, 0},
      {"inv", {"cp"}, "RatDenoDef(cp)", RAT, 1},
      {"inv", {"cr"}, "RatInv(cr)", RAT, 1},
      {"inv", {"CA"}, "MatInv(CA, MatFrobNorm(CA)*EPS)", MAT, 1},
      {"inv", {"PA"}, "MatInv(PA, MatFrobNorm(PA)*EPS)", MAT, 2},
      {"inv", {"A", "x"}, "MatInv(A, x)", MAT, 0},
      {"inv", {"CX"}, "MatInvElem(CX)", ARR, 1},
      {"inv", {"N"}, nullptr},
      {"inv", {"A", "i"}, nullptr},
      {"inv", {"X", "x"}, nullptr},
      {"inv", {"s"}, nullptr},
      {"det", {"A"}, "MatDeterm(A)", REAL},
      {"det", {"CA"}, "C_MatDeterm(CA)", COMP},
      {"det", {"PA"}, "P_MatDeterm(PA)", POLY, 0},
      {"det", {"CPA"}, "P_MatDeterm(CPA)", POLY, 1},
      {"det", {"RA"}, "R_MatDeterm(RA)", RAT, 0},
      {"det", {"CRA"}, "R_MatDeterm(CRA)", RAT, 1},
      {"det", {"X"}, nullptr},
      {"trace", {"A"}, "MatTrace(A)", REAL},
      {"trace", {"CA"}, "C_MatTrace(CA)", COMP},
      {"trace", {"CPA"}, "P_MatTrace(CPA)", POLY, 1},
      {"trace", {"RA"}, "R_MatTrace(RA)", RAT, 0},
      {"balance", {"A"}, "ListMatBalance(A)", LIST},
      {"hess", {"CA"}, "ListMatHessenberg(CA)", LIST},
      {"lu", {"A"}, "ListMatLU(A, 0)", LIST},
      {"lu_p", {"A"}, "ListMatLU(A, 1)", LIST},
      {"qr", {"A"}, "ListMatQR(A, 0)", LIST},
      {"qr_p", {"A"}, "ListMatQR(A, 1)", LIST},
      {"schur", {"A"}, "ListMatSchur(A)", LIST},
      {"svd", {"A"}, "ListMatSVD(A)", LIST},
      {"svd", {"X"}, nullptr},
      {"lu", {"A", "B"}, nullptr},
      {"eig", {"A"}, "ListMatEig(A)", LIST},
      {"eig", {"A", "B"}, "ListMatGEig(A, B)", LIST},
      {"eig", {"X"}, nullptr},
      {"eigval", {"A"}, "MatEigVal(A)", MAT, 1},
      {"eigval", {"A", "B"}, "MatGEigVal(A, B)", MAT, 1},
      {"eigvec", {"A"}, "MatEigVec(A)", MAT, 1},
      {"eigvec", {"CA", "B"}, "MatGEigVec(CA, B)", MAT, 1},
      {"qz", {"A", "B"}, "ListMatQZ(A, B)", LIST},
      {"qz", {"A"}, nullptr},
      {"pseudoinv", {"A"}, "MatPseudoInv(A, -1.0)", MAT, 0},
      {"pseudoinv", {"CA", "x"}, "MatPseudoInv(CA, x)", MAT, 1},
      {"pseudoinv", {"A", "i"}, nullptr},
      {"kernel", {"A"}, "MatKernel(A, -1.0)", MAT, 0},
      {"kernel", {"A", "x"}, "MatKernel(A, x)", MAT, 0},
      {"rank", {"A"}, "MatRank(A, -1.0)", INT},
      {"rank", {"A", "1e-10"}, "MatRank(A, 1e-10)", INT},
      {"rank", {"A", "i"}, nullptr},
      {"singval", {"CA"}, "MatSingVal(CA)", MAT, 0},
      {"singleftvec", {"CA"}, "MatSingLeftVec(CA)", MAT, 1},
      {"singrightvec", {"A"}, "MatSingRightVec(A)", MAT, 0},
      {"maxsing", {"A"}, "MatMaxSingVal(A)", REAL},
      {"minsing", {"CA"}, "MatMinSingVal(CA)", REAL},
      {"minsing", {"N"}, nullptr},

      {"fft", {"A"}, "MatFFT(A, Rows(A)*Cols(A), 0)", MAT, 1},
      {"fft", {"X", "8"}, "MatFFT(X, 8, 0)", ARR, 1},
      {"fft_col", {"X"}, "MatFFT(X, Rows(X), 1)", ARR, 1},
      {"fft_col", {"A", "i"}, "MatFFT(A, i, 1)", MAT, 1},
      {"fft_row", {"A"}, "MatFFT(A, Cols(A), 0)", MAT, 1},
      {"fft_row", {"A", "8"}, "MatFFT(A, 8, 0)", MAT, 1},
      {"ifft", {"CA"}, "MatIFFT(CA, Rows(CA)*Cols(CA), 0)", MAT, 1},
      {"ifft_col", {"CX", "i"}, "MatIFFT(CX, i, 1)", ARR, 1},
      {"ifft_row", {"A"}, "MatIFFT(A, Cols(A), 0)", MAT, 1},
      {"fft", {"N"}, nullptr},
      {"fft", {"A", "x"}, nullptr},
      {"fft", {"A", "i", "j"}, nullptr},
  });
}

// diag writes its numbers as a matrix row at the current indentation, a
// single matrix as itself, and numbers with matrices as blocks.
TEST_F(BuiltinTest, DiagonalMatrices) {
  // At level 2 a plain number starts its line after three tabs, one more than the level, while one
  // converted by CompDef, PolyConst or RatConst starts after a single tab. The texts below depend
  // on both.
  gen.indent_level = 2;
  // The result takes the highest element kind among the operands and is a Matrix even for an
  // Array. Complex z, rational r and the others together give kind 4, and CPA with RA gives 4 as
  // well, not 5.
  check({
      {"diag", {"i", "x"}, "MatVecToDiag(MatRowVec(2,\n\t\t\t(double)i,\n\t\t\tx))", MAT, 0},
      {"diag", {"x", "z"}, "MatVecToDiag(C_MatRowVec(2,\n\tCompDef(\"\", x, 0.0),\n\t\t\tz))", MAT, 1},
      {"diag", {"i", "cp"}, "MatVecToDiag(P_MatRowVec(2,\n\tPolyConst((double)i),\n\t\t\tcp))", MAT, 3},
      {"diag", {"r", "x"}, "MatVecToDiag(R_MatRowVec(2,\n\t\t\tr,\n\tRatConst(x)))", MAT, 4},
      {"diag", {"CA"}, "CA", MAT, 1},
      {"diag", {"X"}, "X", MAT, 0},
      {"diag", {"x", "A"}, "MatBlockDiag(2, MatConst(x), A)", MAT, 0},
      {"diag", {"i", "z", "p", "r", "X"},
       "MatBlockDiag(5, MatConst((double)i), C_MatConst(z), P_MatConst(p), R_MatConst(r), X)", MAT, 4},
      {"diag", {"A", "cp", "CA"}, "MatBlockDiag(3, A, P_MatConst(cp), CA)", MAT, 3},
      {"diag", {"CPA", "RA"}, "MatBlockDiag(2, CPA, RA)", MAT, 4},
      {"diag", {}, nullptr},
      {"diag", {"N"}, nullptr},
      {"diag", {"x", "N"}, nullptr},
      {"diag", {"s"}, nullptr},
      {"diag", {"L"}, nullptr},
      {"diag", {"f"}, nullptr},
  });
  // One matrix keeps a variable's object marked as a variable's.
  Sym *a = arg("A");
  // The symbol itself is passed so that its object can be compared with that of the result. The
  // texts cannot show the difference, since both read A.
  Sym *d = call("diag", std::vector<Sym *>{a});
  ASSERT_NE(d, nullptr) << err;
  EXPECT_NE(sym_mat(d), sym_mat(a));
  EXPECT_EQ(sym_mat(d)->type, OBJ_VAR);
}

// The transpose of a polynomial or rational is the argument's own text;
// its result has an object of its own, marked as a variable's when the
// argument's is, so that assigning it copies.
TEST_F(BuiltinTest, TransposeOfAPolynomialVariableHasItsOwnObject) {
  // One Polynomial and one Rational are tried, because each class keeps its type mark in a
  // structure of its own.
  for (const char *name : {"cp", "r"}) {
    Sym *v = arg(name);
    // The variable is kept in v, so that the pointer of the result can be compared with the
    // variable's pointer; a shared object would make the two equal.
    Sym *t = call("trans", std::vector<Sym *>{v});
    ASSERT_NE(t, nullptr) << err;
    EXPECT_NE(t->value.p, v->value.p) << name;
    int type = t->cls == SymClass::Polynomial ? sym_poly(t)->type : sym_rat(t)->type;
    EXPECT_EQ(type, OBJ_VAR) << name;
  }
}

// A value chooses the call only when it is known: a constant's, never a
// variable's or a temporary's.
TEST_F(BuiltinTest, OnlyKnownValuesChooseTheCall) {
  // Gives the variable a stored value of -3. If pow read it, the result would be a Rational built
  // with RatPow, as for the constant -2; the expected PolyPow(p, i) shows that the value is
  // ignored.
  Sym *n = arg("i");
  n->value.i = -3;  // what the last translated assignment left
  Sym *res = call("pow", std::vector<Sym *>{arg("p"), n});
  ASSERT_NE(res, nullptr) << err;
  EXPECT_STREQ(res->c_text, "PolyPow(p, i)");

  // The same rule for a Real: the constant Inf turns norm into MatInfNorm, but a variable that
  // happens to hold an infinity is refused.
  Sym *x = arg("x");
  x->value.d = -INFINITY;
  EXPECT_EQ(call("norm", std::vector<Sym *>{arg("A"), x}), nullptr);

  // A String variable that holds fro is refused, although the constant "fro" selects MatFrobNorm,
  // because its text may differ when the generated program runs.
  Sym *s = object_var("s", SymClass::String, vkStringStringDef("fro"));
  EXPECT_EQ(call("norm", std::vector<Sym *>{arg("A"), s}), nullptr);

  // A folded negation is a constant.
  res = call("pow", std::vector<const char *>{"p", "-2.0"});
  ASSERT_NE(res, nullptr) << err;
  EXPECT_STREQ(res->c_text, "RatPow(RatDenoDef(p), (int)int_fix(fabs(-2.0)))");
  EXPECT_EQ(res->cls, SymClass::Rational);

  // A temporary's value may come from a variable: the inverse of x carries
  // the reciprocal of its 0, which would read as infinite.
  Sym *neg = call("inv", {"-4.0"});
  // The temporary carries -0.25, the reciprocal of -4.0. Reading that value would choose the
  // inverted Rational form; instead the exponent goes into the C text as (1.0 / -4.0) and the
  // result stays a Polynomial.
  ASSERT_NE(neg, nullptr) << err;
  res = call("pow", std::vector<Sym *>{arg("p"), neg});
  ASSERT_NE(res, nullptr) << err;
  EXPECT_STREQ(res->c_text, "PolyPow(p, (int)int_fix((1.0 / -4.0)))");
  // The reciprocal of 0.0 is infinite in floating point, yet norm has to refuse the temporary and
  // not treat it as the constant Inf.
  Sym *inf = call("inv", {"0.0"});
  ASSERT_NE(inf, nullptr) << err;
  EXPECT_EQ(call("norm", std::vector<Sym *>{arg("A"), inf}), nullptr);
}

// The value that inv gives its result stays on that result: every later
// Integer or Real result carries 0 again.
TEST_F(BuiltinTest, InverseValueStaysOnItsResult) {
  // Two inverses in a row with different values, 0.25 and -0.25, show that each result gets its
  // own value before the shared cells are looked at.
  Sym *q = call("inv", {"4.0"});
  ASSERT_NE(q, nullptr) << err;
  EXPECT_EQ(q->value.d, 0.25);
  Sym *neg = call("inv", {"-4.0"});
  ASSERT_NE(neg, nullptr) << err;
  EXPECT_EQ(neg->value.d, -0.25);
  // New Integer and Real results start from these cells. If inv left its -0.25 here, the next Real
  // result would carry it, and code that reads a result's value would be misled.
  EXPECT_EQ(real_value_cell, 0.0);
  EXPECT_EQ(int_value_cell, 0);
  // An unrelated call right after the inverses is where a leftover would show. Its result must
  // hold 0 and, used as an exponent, must give PolyPow and not the reciprocal form.
  Sym *s = call("sin", {"x"});
  ASSERT_NE(s, nullptr) << err;
  EXPECT_EQ(s->value.d, 0.0);
  Sym *res = call("pow", std::vector<Sym *>{arg("p"), s});
  ASSERT_NE(res, nullptr) << err;
  EXPECT_STREQ(res->c_text, "PolyPow(p, (int)int_fix(sin(x)))");
  EXPECT_EQ(res->cls, SymClass::Polynomial);
  // The Integer side of the same rule: Rows gives a result with the value 0, and so does inv of an
  // Integer, whose text is (0).
  Sym *k = call("Rows", {"A"});
  ASSERT_NE(k, nullptr) << err;
  EXPECT_EQ(k->value.i, 0);
  Sym *i = call("inv", {"i"});
  ASSERT_NE(i, nullptr) << err;
  EXPECT_EQ(i->value.i, 0);

  // A variable's value is not known, so its inverse carries none.
  Sym *x = arg("x");
  // With -2.0 stored in x, an inverse that used it would carry -0.5. The expected 0 means that no
  // value was taken from the variable.
  x->value.d = -2.0;
  Sym *r = call("inv", std::vector<Sym *>{x});
  ASSERT_NE(r, nullptr) << err;
  EXPECT_EQ(r->value.d, 0.0);
}

// A text beyond the -Nc size is a translation error, not an overflow.
TEST_F(BuiltinTest, TextBeyondTheBufferSizeIsAnError) {
  // The limit is a global shared with other tests, so it is saved here and put back right after
  // the call, before the checks.
  size_t saved = text_buf_size;
  text_buf_size = 40;
  // The name has 32 characters and fits into 40 by itself. MatSinElem( and the closing parenthesis
  // add 12, so the finished text needs 44 and exceeds the limit.
  Sym *a = SymSetKind(SymDef("an_array_with_a_rather_long_name", SymClass::Array, MatDef("", 0, 0)),
                      SymKind::DefinedVar);
  Sym *res = call("sin", std::vector<Sym *>{a});
  text_buf_size = saved;
  EXPECT_EQ(res, nullptr);
  // The message differs from that for unsuitable arguments, which shows that the Array was
  // accepted and that the length of the text stopped the call.
  EXPECT_EQ(err, "in f(), , Expression is too long.  Use -Nc option.\n");
}

// A procedure's row writes its statement at the current indentation, and
// only once every argument has fitted.
TEST_F(BuiltinTest, StatementRowsWriteOnlyWhenTheArgumentsFit) {
  // A row for two Integers, written as a statement. The order "ba" puts the second argument first,
  // so the arguments i, j come out as util_disp_move(j, i).
  static constexpr BuiltinRow rows[] = {
      row2(ClassBits::INT, ClassBits::INT, "util_disp_move(%s, %s);", "ba", SymClass::Integer).as_statement()};
  gen.indent_level = 2;
  Sym *i = arg("i");
  Sym *fit[] = {i, arg("j")};
  // apply_rows is called directly and not through the call instruction, so a misfit comes back as
  // null and does not abort the translation.
  Sym *res = apply_rows({rows, 1}, 2, fit, "i, j", 0);
  ASSERT_NE(res, nullptr);
  EXPECT_EQ(res->cls, SymClass::Integer);
  EXPECT_EQ(stream_text(out), "\t\tutil_disp_move(j, i);\n");
  // The first argument fits and the second, a Real, does not. Writing while the arguments are
  // still being matched would leave part of a statement behind.
  Sym *misfit[] = {i, arg("x")};
  EXPECT_EQ(apply_rows({rows, 1}, 2, misfit, "i, x", 0), nullptr);
  // Too few arguments for the row is a misfit as well, even though the one given has the right
  // class.
  EXPECT_EQ(apply_rows({rows, 1}, 1, fit, "i", 0), nullptr);
  // The file still holds the single statement from the call that fitted, so neither misfit wrote
  // anything, not even the indentation.
  EXPECT_EQ(stream_text(out), "\t\tutil_disp_move(j, i);\n");
}
