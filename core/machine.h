// The translation machine: a stack machine whose instructions write C.
// The parser appends instruction and operand words for one top-level unit
// to the program array; the parse loop then executes the array once.  Each
// instruction reads its operand words through prog_pc, pops the symbols of
// its operands from the value stack (last operand first), writes its C text
// to out_file at the current indentation and pushes the symbol of its
// result.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "core/output.h"  // out_file, which the instructions write to

struct Sym;

using Inst = void (*)();

// One word of the program array: an instruction, or an operand word read by
// the instruction before it.  A word whose bits are all zero ends a sequence.
union ProgWord {
  Inst inst;
  Sym *sym;
  intptr_t num;
  ProgWord *addr;
};
static_assert(sizeof(ProgWord) == sizeof(intptr_t));

constexpr int VALUE_STACK_SIZE = 1024;
constexpr int PROG_DEFAULT_CAPACITY = 0x40000;  // words
constexpr int PROG_MIN_REQUEST = 26214;         // a smaller -Np request gives the default

// The program array is made once a run (prog_alloc, from -Np); prog_reset
// empties it and the value stack before each unit.  The value stack holds
// the symbols of one unit's execution and, while the unit is parsed, the
// names of its declarations and parameters (unit_done drops what is left).
extern ProgWord *prog_base;  // the program array
extern ProgWord *prog_next;  // where the next word is appended
extern ProgWord *prog_pc;    // the word the running instruction reads next
extern int prog_capacity;    // words, from -Np
extern ProgWord *prog_end;   // one past the array's last word

extern Sym *value_stack[VALUE_STACK_SIZE];
extern int value_sp;  // next free slot

void prog_alloc(int requested);
// Empties the program array and the value stack before a unit.
void prog_reset();
// "Program is too big": the array is full.
[[noreturn]] void prog_full();
// Appends one word.  The parser appends a word or more per token, so the
// appenders are inline.
inline ProgWord *prog_append(ProgWord word) {
  if (prog_next >= prog_end) prog_full();
  *prog_next = word;
  return prog_next++;
}
inline ProgWord *prog_append_inst(Inst inst) { return prog_append({.inst = inst}); }
inline ProgWord *prog_append_sym(Sym *sym) { return prog_append({.sym = sym}); }
inline ProgWord *prog_append_num(intptr_t num) { return prog_append({.num = num}); }
inline ProgWord *prog_append_end() { return prog_append_num(0); }  // the 0 word that ends a sequence
// An instruction and its operand word, with one check of the room.
inline void prog_append_pair(ProgWord first, ProgWord second) {
  ProgWord *at = prog_next;
  if (prog_end - at < 2) prog_full();
  at[0] = first;
  at[1] = second;
  prog_next = at + 2;
}
// Runs the instructions from start up to the 0 word that ends them.
void prog_execute(ProgWord *start);

// Operand readers for instructions: take the word at prog_pc and advance.
inline Sym *next_sym() { return (prog_pc++)->sym; }
inline int next_int() { return static_cast<int>((prog_pc++)->num); }
inline ProgWord *next_addr() { return (prog_pc++)->addr; }
inline bool word_is_end(const ProgWord *w) { return w->num == 0; }

// "Stack too deep" for the symbol, and "Stack underflow".
[[noreturn]] void stack_full(Sym *sym);
[[noreturn]] void stack_underflow();
inline void stack_push(Sym *sym) {
  if (value_sp >= VALUE_STACK_SIZE) stack_full(sym);
  value_stack[value_sp++] = sym;
}
inline Sym *stack_pop() {
  if (value_sp <= 0) stack_underflow();
  return value_stack[--value_sp];
}
// Pops an operand whose value is used: it must be defined and set.
Sym *stack_pop_value();
// Pops n symbols (the last is on top) into source order.
std::vector<Sym *> stack_pop_n(int n);
// The same without a copy: the n symbols where they lie on the stack,
// which stay there until the next push.
std::span<Sym *const> stack_pop_span(int n);

// Writes n tab characters to out_file.
void emit_indent(int n);
