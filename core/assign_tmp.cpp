// The named assignment temporaries of a statement.
#include "core/assign_tmp.h"
#include "core/output.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/classes.h"
#include "core/diag.h"
#include "core/machine.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/text.h"

// Drops the counts without folding them into the maxima, so a name already handed out in this
// statement would not be declared on its account; assign_tmp_fold is the one that records them.
void assign_tmp_reset_counts() {
  for (int &n : gen.assign_tmp_count) n = 0;
  gen.assign_line_open = 0;
  gen.split_written = 0;
}

// The maxima are what assign_tmp_declarations reads, so they may be cleared only once a function's
// declarations have been made.
void assign_tmp_reset_max() {
  for (int &n : gen.fresh.assign_tmp_max) n = 0;
}

void assign_tmp_fold() {
  // Most statements name no temporary, and leave nothing to fold.
  static constexpr int none[ASSIGN_TMP_SLOTS] = {};
  if (memcmp(gen.assign_tmp_count, none, sizeof none) != 0)
    for (int slot = 0; slot < ASSIGN_TMP_SLOTS; ++slot) {
      // Numbering restarts in each statement, so names are reused: statements that use 2, 3 and 1
      // temporaries of a class leave a maximum of 3.
      gen.fresh.assign_tmp_max[slot] = std::max(gen.fresh.assign_tmp_max[slot], gen.assign_tmp_count[slot]);
      gen.assign_tmp_count[slot] = 0;
    }
  gen.assign_line_open = 0;
  gen.split_written = 0;
}

std::string assign_tmp_declarations() {
  std::string lines;
  for (int cls = SymClass::String; cls <= SymClass::List; ++cls) {
    const ClassFacts &facts = class_facts[cls];
    int max = gen.fresh.assign_tmp_max[cls];
    // Counts are kept under the class's group, so only the group's own class declares. A member
    // class must share its group's prefix, or its names would go undeclared.
    if (facts.group != cls || max <= 0) continue;
    (((lines += '\t') += facts.c_type) += ' ') += facts.tmp_prefix;
    lines += '1';
    // A maximum of 3 for Matrix_assign_tmp lists Matrix_assign_tmp1, Matrix_assign_tmp2,
    // Matrix_assign_tmp3.
    for (int k = 2; k <= max; ++k) ((lines += ", ") += facts.tmp_prefix) += std::to_string(k);
    lines += ";\n";
  }
  return lines;
}

std::string assign_tmp_next(int cls) {
  const ClassFacts &facts = class_facts[cls];
  return facts.tmp_prefix + std::to_string(++gen.assign_tmp_count[facts.group]);
}

void bind_assign_tmp(Sym *sym) {
  // The caller's store line, ending in a comma, follows in any case.
  if (gen.operand_stores.empty()) gen.assign_line_open = 1;
  // A temporary, or the value of an assignment (its text the assignment).
  if (sym->kind != SymKind::TempVar && !text_runs_code(sym)) return;
  if (!is_value_class(sym->cls)) symbol_error("Incorrect class for assignment expression", sym);
  std::string name = assign_tmp_next(sym->cls);
  // The old text must be written out before the name replaces it below. From then on the symbol is
  // a plain name, which text_runs_code reports as free to repeat.
  write_assign_piece(name + " = " + std::string(sym_c_view(sym)), ",\n");
  SymSetCText(sym, name.c_str());
  SymSetCRef(sym, name.c_str());
  SymSetKind(sym, SymKind::DefinedVar);
}

void write_assign_piece(std::string_view text, const char *ending) {
  if (!gen.operand_stores.empty()) {
    // The innermost operand collects the piece, and ending is ignored: no line is written, so
    // assign_line_open stays as it was.
    gen.operand_stores.back().append(text).append(", ");
    return;
  }
  // What follows in a head is the rest of the head's expression.
  if (gen.in_control_head) ending = ",\n";
  emit_indent(gen.indent_level);
  out_write(text.data(), text.size());
  out_puts(ending);
  gen.assign_line_open = ending[0] == ',';
}

bool is_assign_tmp_text(const char *text) {
  for (int cls = SymClass::String; cls <= SymClass::List; ++cls) {
    const char *prefix = class_facts[cls].tmp_prefix;
    if (strncmp(text, prefix, strlen(prefix)) == 0) return true;
  }
  return false;
}

void close_assign_line() {
  if (!gen.assign_line_open) return;
  emit_indent(gen.indent_level);
  // The open line ends in a comma, so the 0 gives the comma expression its last operand.
  out_puts("0; /* for assignment variable */\n");
  gen.assign_line_open = 0;
}

bool text_runs_code(const Sym *sym) {
  if (!sym || !is_value_class(sym->cls)) return false;
  if (sym->kind != SymKind::TempVar && sym->kind != SymKind::DefinedVar) return false;
  // An assignment's value is a DefinedVar whose text is the assignment.
  std::string_view text = sym_c_view(sym);
  // Only a plain name passes: x does not run code, while x = 3 and f(x) do, by their space and
  // parenthesis. An empty text counts as running code.
  if (text.empty() || !is_name_start(static_cast<unsigned char>(text[0]))) return true;
  for (char c : text)
    if (!is_name_char(static_cast<unsigned char>(c))) return true;
  return false;
}
