// Blocks, if and else, while, do-while, for, switch and its case labels,
// break, continue and return.  These instructions run the sub-sequences of
// the program array that hold their conditions and bodies.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/assign_tmp.h"
#include "core/classes.h"
#include "core/diag.h"
#include "core/instructions.h"
#include "core/machine.h"
#include "core/output.h"
#include "core/reserved.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/text.h"
#include "statements/statements.h"

namespace {

// While the code of a head runs, the lines of its indexed assignments
// stand inside the head's parentheses.
struct HeadCode {
  HeadCode() { gen.in_control_head = 1; }
  ~HeadCode() { gen.in_control_head = 0; }
  HeadCode(const HeadCode &) = delete;
  HeadCode &operator=(const HeadCode &) = delete;
};

// Runs the code of a condition and pops its value, defined and set.
Sym *run_condition(ProgWord *code) {
  HeadCode head;
  prog_execute(code);
  return stack_pop_value();
}

// A constant condition is written as its value, any other by its C text.
// An infinite or undefined Real has no C literal and keeps its C text.
std::string condition_text(const Sym *s) {
  if (s->kind != SymKind::Constant) return s->c_text;
  if (s->cls == SymClass::Integer) return strfmt("%d", s->value.i);
  return std::isfinite(s->value.d) ? strfmt("%G", s->value.d) : s->c_text;
}

// The loop and switch bodies being written around the current statement:
// a break or continue must stand in one, and a switch takes each label
// once.  The records live on the stack of the instructions that write
// the bodies, so an error that abandons them leaves nothing behind.
int loop_depth = 0;

struct LoopBody {
  LoopBody() { ++loop_depth; }
  ~LoopBody() { --loop_depth; }
  LoopBody(const LoopBody &) = delete;
  LoopBody &operator=(const LoopBody &) = delete;
};

struct SwitchBody;
SwitchBody *current_switch = nullptr;

struct SwitchBody {
  std::vector<int> labels;
  bool has_default = false;
  long after_label = -1;  // where the C file stood after the last label
  SwitchBody *outer = current_switch;
  SwitchBody() { current_switch = this; }
  ~SwitchBody() { current_switch = outer; }
  SwitchBody(const SwitchBody &) = delete;
  SwitchBody &operator=(const SwitchBody &) = delete;
};

// Records a case label's value; a value taken before ends the source.
void take_label(int value, const Sym *label) {
  if (!current_switch) return;
  for (int taken : current_switch->labels)
    if (taken == value) compile_error("Duplicate case label", label->c_text);
  current_switch->labels.push_back(value);
}

// Holds back what the code of an if-condition writes (the lines of an
// indexed assignment inside it), so that those lines can stand inside the
// condition's parentheses instead of between "if" and "(".
struct HeldOutput {
  OutputMark mark = output_mark();
  bool taken = false;
  HeldOutput() = default;
  ~HeldOutput() {
    if (!taken) output_take(mark);
  }
  HeldOutput(const HeldOutput &) = delete;
  HeldOutput &operator=(const HeldOutput &) = delete;
  std::string text() {
    taken = true;
    return output_take(mark);
  }
};

// At the end of a loop body, and before a break or continue that leaves
// one, the runtime's temporaries are released.
bool loop_cleanup_needed() { return any_class_flag() || gen.fresh.call_tmp_made; }

void write_loop_cleanup(int level) {
  if (!loop_cleanup_needed()) return;
  emit_indent(level);
  out_puts("MatObjectTmpUndef();\n");
}

// Runs a loop's body one level deeper, then writes its clean-up line and
// the closing text at the loop's own level.
void run_loop_body(ProgWord *body, int level, const char *close) {
  gen.fresh.call_tmp_made = 0;
  ++gen.indent_level;
  {
    LoopBody loop;
    prog_execute(body);
  }
  write_loop_cleanup(level + 1);
  emit_indent(level);
  out_puts(close);
  --gen.indent_level;
}

void write_return(const char *statement) {
  int level = gen.indent_level;
  emit_indent(level);
  out_puts("{\n");
  // A return gives back the pools of every class the function uses.
  if (any_class_flag()) {
    std::string_view frees = pool_lines(PoolLine::Frees, false, level + 1);
    out_write(frees.data(), frees.size());
  }
  emit_indent(level + 1);
  out_puts(statement);
  emit_indent(level);
  out_puts("}\n");
  if (level == 1) gen.return_end = out_tell();
  assign_tmp_fold();
}

// A part of a for head: its value, or null when the part is empty.  Moves
// *part behind the part's end word.
Sym *run_for_part(ProgWord **part) {
  ProgWord *code = *part;
  if (word_is_end(code)) {
    *part = code + 1;
    return nullptr;
  }
  HeadCode head;
  prog_execute(code);
  *part = prog_pc + 1;
  return stack_pop();
}

// The C text of a for part up to its first ';'.
std::string for_part_text(const Sym *s) { return std::string(s->c_text, unquoted_semicolon(sym_c_view(s))); }

bool is_for_operand(const Sym *s) { return !s || s->kind == SymKind::DefinedVar || s->kind == SymKind::TempVar; }

}  // namespace

void op_block_open() {
  out_puts("{\n");
  if (gen.else_pending) gen.else_pending = 0;
  else ++gen.indent_level;
}

void op_block_close() {
  --gen.indent_level;
  emit_indent(gen.indent_level);
  out_puts("}\n");
}

void op_if() {
  int level = gen.indent_level;
  ProgWord *then_part = next_addr();
  ProgWord *else_part = next_addr();
  ProgWord *next = next_addr();
  ProgWord *cond_code = prog_pc;
  if (!gen.else_pending) emit_indent(level);
  out_puts("if ");
  std::string lines;
  Sym *cond;
  {
    HeldOutput held;
    cond = run_condition(cond_code);
    lines = held.text();
  }
  if (!is_number_class(cond->cls)) symbol_error("if-condition must be integer or real number", cond);
  std::string text = condition_text(cond);
  if (lines.empty()) out_printf("( %s ) ", text.c_str());
  else out_printf("(%s( %s )) ", lines.c_str(), text.c_str());
  gen.assign_line_open = 0;
  out_puts("{\n");
  if (gen.else_pending) gen.else_pending = 0;
  else ++gen.indent_level;
  prog_execute(then_part);
  emit_indent(gen.indent_level - 1);
  if (else_part) {
    // The else part closes the level opened above.
    out_puts("} ");
    gen.else_pending = 1;
    out_puts("else ");
    prog_execute(else_part);
  } else {
    out_puts("}\n");
    --gen.indent_level;
  }
  prog_pc = next;
}

void op_while() {
  int level = gen.indent_level;
  ProgWord *body = next_addr();
  ProgWord *next = next_addr();
  emit_indent(level);
  out_puts("while ( ");
  Sym *cond = run_condition(prog_pc);
  if (!is_number_class(cond->cls)) symbol_error("while-condition must be integer or real number", cond);
  out_printf("%s ) {\n", condition_text(cond).c_str());
  gen.assign_line_open = 0;
  run_loop_body(body, level, "}\n");
  prog_pc = next;
}

void op_do_while() {
  int level = gen.indent_level;
  ProgWord *body = next_addr();
  ProgWord *next = next_addr();
  ProgWord *head = next_addr();
  emit_indent(level);
  out_puts("do {\n");
  run_loop_body(body, level, "} ");
  out_puts("while ( ");
  // The condition follows the dead head of its while keyword and its two
  // operand words.
  Sym *cond = run_condition(head + 3);
  if (!is_number_class(cond->cls)) symbol_error("do-condition must be integer or real number", cond);
  out_printf("%s ) ;\n", condition_text(cond).c_str());
  gen.assign_line_open = 0;
  prog_pc = next;
}

void op_for() {
  int level = gen.indent_level;
  ProgWord *body = next_addr();
  ProgWord *next = next_addr();
  ProgWord *part = prog_pc;
  emit_indent(level);
  out_puts("for ( ");

  Sym *init = run_for_part(&part);
  if (init) {
    verify_defined(init);
    verify_set(init);
    out_puts(for_part_text(init).c_str());
  }
  out_puts(";");

  Sym *cond = run_for_part(&part);
  if (cond) {
    if (!is_number_class(cond->cls)) symbol_error("for-condition must be integer or real number", cond);
    verify_defined(cond);
    verify_set(cond);
    out_printf(" %s;", cond->c_text);
  } else {
    out_puts(" ;");
  }

  Sym *step = run_for_part(&part);
  if (step) {
    verify_defined(step);
    verify_set(step);
    out_puts(for_part_text(step).c_str());
  }
  if (!is_for_operand(init) || !is_for_operand(cond) || !is_for_operand(step))
    symbols_error("Incorrect argument of for statement", init, cond);

  out_puts(") {\n");
  gen.assign_line_open = 0;
  run_loop_body(body, level, "}\n");
  prog_pc = next;
}

void op_switch() {
  int level = gen.indent_level;
  ProgWord *body = next_addr();
  ProgWord *next = next_addr();
  ++gen.switch_depth;
  emit_indent(level);
  out_puts("switch ( ");
  Sym *cond = run_condition(prog_pc);
  if (cond->cls != SymClass::Integer) compile_error("switch condition must be an integer", shown_text(cond->c_text).c_str());
  out_printf("%s ) {\n", condition_text(cond).c_str());
  gen.assign_line_open = 0;
  ++gen.indent_level;
  {
    SwitchBody labels;
    prog_execute(body);
    // A label must label a statement: one that ends the body gets an
    // empty one.
    if (labels.after_label >= 0 && out_tell() == labels.after_label) {
      emit_indent(gen.indent_level);
      out_puts(";\n");
    }
  }
  emit_indent(level);
  out_puts("}\n");
  --gen.indent_level;
  --gen.switch_depth;
  prog_pc = next;
}

void op_case_label() {
  Sym *label = next_sym();
  int negative = next_int();
  emit_indent(gen.indent_level);
  if (!label) {
    if (current_switch && current_switch->has_default) compile_error("Duplicate default label", "default");
    if (current_switch) current_switch->has_default = true;
    out_puts("default:\n");
  } else if (label->kind == SymKind::ClassName) {
    int code = class_of_classname(label);
    take_label(code, label);
    out_printf("case %d:\n", code);
  } else {
    if (label->kind != SymKind::Constant) compile_error("label must be constant", shown_text(label->c_text).c_str());
    if (label->cls != SymClass::Integer) compile_error("label must be an integer", label->c_text);
    take_label(negative ? -label->value.i : label->value.i, label);
    out_printf(negative ? "case -%d:\n" : "case %d:\n", label->value.i);
  }
  if (current_switch) current_switch->after_label = out_tell();
}

void op_break() {
  if (gen.switch_depth == 0 && loop_depth == 0) compile_error("break statement not within loop or switch", "break");
  emit_indent(gen.indent_level);
  if (gen.switch_depth > 0) {
    out_puts("break;\n");
  } else {
    if (loop_cleanup_needed()) out_puts("MatObjectTmpUndef(); ");
    out_puts("break;\n\n");
  }
  assign_tmp_fold();
}

void op_continue() {
  if (loop_depth == 0) compile_error("continue statement not within a loop", "continue");
  emit_indent(gen.indent_level);
  if (loop_cleanup_needed()) out_puts("MatObjectTmpUndef(); ");
  out_puts("continue;\n\n");
  assign_tmp_fold();
}

void op_return_value() {
  Sym *value = stack_pop();
  verify_defined(value);
  verify_set(value);
  if (gen.fresh.cur_func->kind == SymKind::UserProc) symbol_error("Void function returns value", gen.fresh.cur_func);
  if (value->cls != gen.fresh.cur_func->cls) symbol_error("Incompatible types in return", value);
  if (value->kind != SymKind::DefinedVar && value->kind != SymKind::TempVar && value->kind != SymKind::Constant)
    symbol_error("Function returns incorrect object", gen.fresh.cur_func);
  // A bound value's comma expression, or any indexed assignment's line
  // still open, must end before the return block.
  if (is_assign_tmp_text(value->c_text)) gen.assign_line_open = 1;
  close_assign_line();
  write_return(strfmt("return (%s);\n", value->c_text).c_str());
  gen.return_written = 1;
}

// A function with a result class returns a value: C refuses a plain
// return there.
void op_return() {
  if (gen.fresh.cur_func && gen.fresh.cur_func->kind == SymKind::UserFunc) symbol_error("Function returns no value", gen.fresh.cur_func);
  write_return("return;\n");
}
