// The program array and the value stack.
#include "core/machine.h"

#include <climits>
#include <cstdio>

#include "core/diag.h"
#include "core/instructions.h"
#include "core/output.h"
#include "core/sym.h"
#include "objects/memory.h"

// Keeps one unit's instructions as a flat array of words and runs them against a shared stack of
// symbols. prog_alloc has to come first, since appending needs the room it makes. Instructions
// share prog_pc and the value stack as globals, so each must leave both where the next one expects
// them.
ProgWord *prog_base = nullptr;
ProgWord *prog_next = nullptr;
ProgWord *prog_pc = nullptr;
int prog_capacity = 0;
ProgWord *prog_end = nullptr;

Sym *value_stack[VALUE_STACK_SIZE];
int value_sp = 0;

// A request of at least PROG_MIN_REQUEST words is taken as the capacity;
// anything smaller (0 when -Np was not given) gives the default.
void prog_alloc(int requested) {
  int capacity = requested >= PROG_MIN_REQUEST ? requested : PROG_DEFAULT_CAPACITY;
  // The byte count is passed as an int, so the capacity is checked before the multiplication can
  // overflow.
  if (capacity > INT_MAX / static_cast<int>(sizeof(ProgWord))) {
    char call[64];
    snprintf(call, sizeof call, "prog_alloc(%d)", requested);
    error_message(call, "Out of memory !!", 1);
  }
  if (prog_base) efree(prog_base);
  prog_base = static_cast<ProgWord *>(emalloc(capacity * static_cast<int>(sizeof(ProgWord))));
  prog_capacity = capacity;
  prog_end = prog_base + capacity;
  prog_reset();
}

void prog_reset() {
  prog_next = prog_base;
  prog_pc = prog_base;
  value_sp = 0;
}

void prog_full() { compile_error("Program is too big.  Use -Np option.", nullptr); }

void prog_execute(ProgWord *start) {
  prog_pc = start;
  while (!word_is_end(prog_pc)) {
    // prog_pc moves on before the call, so the instruction finds its operands there and a zero
    // operand it reads is not taken for the end.
    Inst inst = (prog_pc++)->inst;
    inst();
  }
}

void stack_full(Sym *sym) { symbol_error("Stack too deep", sym); }

void stack_underflow() { compile_error("Stack underflow", nullptr); }

Sym *stack_pop_value() { return verify_value(stack_pop()); }

std::span<Sym *const> stack_pop_span(int n) {
  if (n <= 0) return {};
  if (n > value_sp) {
    value_sp = 0;
    stack_underflow();
  }
  // With value_sp 5 and n 2, value_sp becomes 3 and the span covers slots 3 and 4.
  value_sp -= n;
  return {value_stack + value_sp, static_cast<size_t>(n)};
}

std::vector<Sym *> stack_pop_n(int n) {
  std::span<Sym *const> syms = stack_pop_span(n);
  return {syms.begin(), syms.end()};
}

void op_push() { stack_push(next_sym()); }

void emit_indent(int n) { out_tabs(n); }
