// The translation machine: program array, value stack, parse loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/diag.h"
#include "core/instructions.h"
#include "core/machine.h"
#include "core/parse.h"
#include "core/state.h"
#include "core/sym.h"
#include "support/test_support.h"

namespace {

// Written by op_note while a program runs and compared at the end of the execution test, so its
// order is the order in which the instructions ran.
std::vector<std::string> trace;

void op_note() { trace.push_back(next_sym()->c_text); }

// Runs the sub-sequence at its first operand, then goes on at its second.
void op_run_sub() {
  // Both operands are read before the nested run, because prog_execute moves prog_pc. Setting it
  // afterwards lets the outer run go on at the second address.
  ProgWord *sub = next_addr();
  ProgWord *next = next_addr();
  prog_execute(sub);
  prog_pc = next;
}

struct MachineTest : ::testing::Test {
  void TearDown() override {
    // Puts back the default capacity with an empty program, so a test that shrank the array does
    // not affect the next one.
    prog_alloc(0);
    trace.clear();
  }
};

}  // namespace

// A request below 26214 is not raised to that minimum but replaced by the default: 26213 gives
// 262144, while 26214 is taken as it stands.
TEST_F(MachineTest, CapacityFromTheNpValue) {
  struct Case {
    int requested;
    int capacity;
  } cases[] = {{0, 262144}, {-5, 262144}, {1000, 262144}, {26213, 262144},
               {26214, 26214}, {100000, 100000}, {300000, 300000}};
  for (const Case &c : cases) {
    prog_alloc(c.requested);
    EXPECT_EQ(prog_capacity, c.capacity) << c.requested;
    EXPECT_EQ(prog_next, prog_base);
  }
}

TEST_F(MachineTest, FullProgramArrayIsReported) {
  // The smallest capacity that is honoured keeps the filling loop short. The refused append must
  // leave prog_next at the end of the array.
  prog_alloc(26214);
  for (int i = 0; i < 26214; ++i) prog_append_num(1);
  bool aborted = false;
  std::string err = capture_stderr([] { prog_append_num(1); }, &aborted);
  EXPECT_TRUE(aborted);
  EXPECT_EQ(err, ", Program is too big.  Use -Np option.\n");
  EXPECT_EQ(prog_next, prog_base + 26214);
}

TEST_F(MachineTest, ValueStackLimits) {
  prog_reset();
  line_no = 2;
  Sym *s = SymLookup("PI");
  // Fills an empty stack to its last slot. The push after that is refused without harm to the
  // entries, so the same number of pops still succeeds.
  for (int i = 0; i < VALUE_STACK_SIZE; ++i) stack_push(s);
  bool aborted = false;
  std::string err = capture_stderr([s] { stack_push(s); }, &aborted);
  EXPECT_TRUE(aborted);
  EXPECT_EQ(err, "line 1: \"PI(Constant,Real)\", Stack too deep\n");
  for (int i = 0; i < VALUE_STACK_SIZE; ++i) EXPECT_EQ(stack_pop(), s);
  err = capture_stderr([] { stack_pop(); }, &aborted);
  EXPECT_TRUE(aborted);
  EXPECT_EQ(err, ", Stack underflow\n");
}

TEST_F(MachineTest, ExecuteRunsInstructionsWithOperandsAndSubSequences) {
  prog_reset();
  Sym *a = SymLookup("PI");
  Sym *b = SymLookup("EPS");
  // main: note PI; run_sub(sub, after); <dead words>; after: push EPS; end
  prog_append_inst(op_note);
  prog_append_sym(a);
  prog_append_inst(op_run_sub);
  // Both address operands are placeholders, since their targets are not appended yet. They are
  // patched through the returned word pointers before the run.
  ProgWord *sub_slot = prog_append_num(0);
  ProgWord *next_slot = prog_append_num(0);
  ProgWord *sub = prog_append_inst(op_note);
  prog_append_sym(b);
  prog_append_end();
  ProgWord *after = prog_append_inst(op_push);
  prog_append_sym(b);
  ProgWord *end = prog_append_end();
  sub_slot->addr = sub;
  next_slot->addr = after;
  prog_execute(prog_base);
  EXPECT_EQ(trace, (std::vector<std::string>{"PI", "EPS"}));
  // Execution stops on the end word and not behind it. The nested end word finished just the
  // sub-sequence.
  EXPECT_EQ(prog_pc, end);
  EXPECT_EQ(value_sp, 1);
  EXPECT_EQ(stack_pop(), b);
}

TEST_F(MachineTest, ParseLoopOnEmptyAndFailingSources) {
  {
    SourceInput empty("  \n\n");
    EXPECT_EQ(parse_loop(), 0);
  }
  {
    SourceInput bad("@\n");
    bool aborted = false;
    int rc = 0;
    capture_stderr([&rc] { rc = parse_loop(); }, &aborted);
    EXPECT_FALSE(aborted);  // the parse loop catches the error
    EXPECT_EQ(rc, -1);
  }
  {
    SourceInput next("\n");  // a later source is translated again from a clean start
    EXPECT_EQ(parse_loop(), 0);
  }
}

TEST_F(MachineTest, EmitIndentWritesTabs) {
  TempDir dir;
  // out_file is a global, so it is put back after the test has closed its own stream. The bars
  // show that depths 0 and -2 write nothing.
  FILE *saved = out_file;
  out_file = fopen("out", "w");
  emit_indent(0);
  emit_indent(-2);
  fputc('|', out_file);
  emit_indent(3);
  fputc('|', out_file);
  fclose(out_file);
  out_file = saved;
  EXPECT_EQ(read_file("out"), "|\t\t\t|");
}
