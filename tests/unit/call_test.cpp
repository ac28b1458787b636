// The call instruction's built-in branch, driven through the translation
// machine with handlers installed by the test (user calls are covered by
// the program tests under tests/programs/call).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtins/builtins.h"
#include "core/assign_tmp.h"
#include "core/call.h"
#include "core/instructions.h"
#include "core/machine.h"
#include "core/state.h"
#include "core/sym.h"
#include "objects/objects.h"
#include "support/test_support.h"

namespace {

// What the last handler was given.
struct Seen {
  // No call gives -1 here or in complex_arg, so the defaults can't pass for a recorded result.
  // SetUp does not clear seen: it holds the last recorded call until a handler runs again.
  int nargs = -1;
  std::vector<std::string> args;
  std::string argtext;
  int complex_arg = -1;
} seen;

void record(int nargs, Sym **args, const char *argtext, int complex_arg) {
  // Without a fresh Seen, the push_back below would append to the arguments of the previous call.
  seen = Seen();
  seen.nargs = nargs;
  for (int k = 0; k < nargs; ++k) seen.args.push_back(args[k]->c_text);
  seen.argtext = argtext;
  seen.complex_arg = complex_arg;
}

// Builds the result's text from argtext alone, so "a, b" comes back as "bf(a, b)" and a test can
// follow the text through the call.
Sym *accepting(int nargs, Sym **args, const char *argtext, int complex_arg) {
  record(nargs, args, argtext, complex_arg);
  return SymDef((std::string("bf(") + argtext + ")").c_str(), SymClass::Real, &real_value_cell);
}

// Records before returning null, so a test can tell a refusal by the handler from a call that
// never reached it.
Sym *refusing(int nargs, Sym **args, const char *argtext, int complex_arg) {
  record(nargs, args, argtext, complex_arg);
  return nullptr;
}

// The handler travels as the symbol's object pointer. Its signature is checked against
// builtin_handler at the parameter, before the cast drops the type.
Sym *builtin(const char *name, int kind, builtin_handler handler) {
  return SymDef(name, kind, reinterpret_cast<const void *>(handler));
}

// Passing cls puts a matrix object under another symbol class, such as Array or Index.
Sym *matrix(const char *name, Matrix *object, int cls = SymClass::Matrix) {
  return SymSetKind(SymDef(name, cls, object), SymKind::DefinedVar);
}

struct CallTest : ::testing::Test {
  // Opened with the fixture and not in SetUp, so a case that calls SetUp again keeps the same
  // stream and TearDown closes it once.
  FILE *out = tmpfile();
  // The symbols a case makes are released when it ends.
  void SetUp() override {
    SymScopeBegin();
    prog_reset();
    out_file = out;
    gen.indent_level = 1;
    // The error messages name this function, as in "in caller(), ...".
    gen.fresh.cur_func = SymDef("caller", SymKind::UserProc, nullptr);
    assign_tmp_reset_counts();
    assign_tmp_reset_max();
  }
  void TearDown() override {
    SymScopeEnd();
    prog_reset();
    out_file = nullptr;
    fclose(out);
    gen.indent_level = 0;
    gen.fresh.cur_func = nullptr;
  }
  // Runs op_call on fn with the arguments pushed in source order.
  static void call(Sym *fn, const std::vector<Sym *> &args) {
    // Two arguments a and b give eight words: op_push, a, op_push, b, op_call, fn, 2, 0.
    std::vector<ProgWord> words;
    for (Sym *arg : args) {
      words.push_back(ProgWord{.inst = op_push});
      words.push_back(ProgWord{.sym = arg});
    }
    words.push_back(ProgWord{.inst = op_call});
    words.push_back(ProgWord{.sym = fn});
    words.push_back(ProgWord{.num = static_cast<intptr_t>(args.size())});
    words.push_back(ProgWord{.num = 0});
    prog_execute(words.data());
  }
  std::string written() { return stream_text(out); }
};

}  // namespace

TEST_F(CallTest, BuiltinFunctionGetsItsArgumentsInSourceOrder) {
  Sym *fn = builtin("bf", SymKind::BuiltinFunc, accepting);
  Sym *a = matrix("a", MatDef("", 0, 0));
  // The display text differs from the name so that the two result texts checked below can be told
  // apart.
  Sym *b = SymSetDispN(matrix("b", MatDef("", 0, 0)), "B'", 2);
  call(fn, {a, b});
  EXPECT_EQ(seen.nargs, 2);
  EXPECT_EQ(seen.args, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(seen.argtext, "a, b");
  // Stops the case here if there is no result, since the pop below needs one.
  ASSERT_EQ(value_sp, 1);
  Sym *result = stack_pop();
  EXPECT_STREQ(result->c_text, "bf(a, b)");
  // The handler is never given "B'" in argtext, so this text has to be put together outside it.
  EXPECT_STREQ(result->disp_text, "bf(a, B')");
  EXPECT_EQ(written(), "");
}

TEST_F(CallTest, ComplexArgumentFlag) {
  // Only a complex matrix held as Matrix or Array raises the flag. Index symbols, polynomial and
  // rational matrices and scalars leave it at 0 even when complex.
  struct Case {
    const char *what;
    Sym *arg;
    int complex_arg;
  } cases[] = {
      {"real matrix", matrix("rm", MatDef("", 0, 0)), 0},
      {"complex matrix", matrix("cm", C_MatDef("", 0, 0)), 1},
      {"complex array", matrix("ca", C_MatDef("", 0, 0), SymClass::Array), 1},
      {"complex index", matrix("ci", C_MatDef("", 0, 0), SymClass::Index), 0},
      {"complex polynomial matrix", matrix("cp", MatSetClass(P_MatDef("", 0, 0), MAT_C_POLYNOMIAL)), 0},
      {"complex rational matrix", matrix("cr", MatSetClass(R_MatDef("", 0, 0), MAT_C_RATIONAL)), 0},
      {"complex number", SymSetKind(SymDef("z", SymClass::Complex, CompDef("", 0, 1)), SymKind::DefinedVar), 0},
  };
  Sym *fn = builtin("bf", SymKind::BuiltinFunc, accepting);
  Sym *plain = matrix("p", MatDef("", 0, 0));
  for (const Case &c : cases) {
    // The real matrix goes first, so a flag of 1 must come from the second argument.
    call(fn, {plain, c.arg});
    EXPECT_EQ(seen.complex_arg, c.complex_arg) << c.what;
    // Nothing pops the result of the call, so the machine is reset before the next case.
    prog_reset();
  }
}

TEST_F(CallTest, BuiltinProcedureDropsItsResultAndEndsTheStatement) {
  Sym *fn = builtin("bp", SymKind::BuiltinProc, accepting);
  // Stands for two matrix temporaries in use. Ending the statement must bring the count back to 0
  // and keep 2 as the maximum, which SetUp had reset.
  gen.assign_tmp_count[SymClass::Matrix] = 2;
  call(fn, {});
  EXPECT_EQ(seen.nargs, 0);
  EXPECT_EQ(seen.argtext, "");
  EXPECT_EQ(value_sp, 0);
  EXPECT_EQ(gen.assign_tmp_count[SymClass::Matrix], 0);
  EXPECT_EQ(gen.fresh.assign_tmp_max[SymClass::Matrix], 2);
}

TEST_F(CallTest, RefusedOrUnknownCallsAreErrors) {
  Sym *refused = builtin("bq", SymKind::BuiltinFunc, refusing);
  Sym *x = matrix("x", MatDef("", 0, 0));
  bool aborted = false;
  EXPECT_EQ(capture_stderr([&] { call(refused, {x}); }, &aborted),
            "in caller(),  \"bq()\", Not appropriate arguments\n");
  EXPECT_TRUE(aborted);
  // The handler did run and see x, so the error comes from its null return.
  EXPECT_EQ(seen.args, std::vector<std::string>{"x"});

  SetUp();  // the recovery left the function and released its symbols
  // A NewName symbol carries no handler, so this call fails without touching seen.
  Sym *unknown = SymDef("nosuch", SymKind::NewName, nullptr);
  EXPECT_EQ(capture_stderr([&] { call(unknown, {}); }, &aborted), "in caller(),  \"nosuch()\", Undeclared function\n");
  EXPECT_TRUE(aborted);
}
