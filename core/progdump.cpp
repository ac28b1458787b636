// The program array in a readable form.
#include "core/progdump.h"

#include "core/call.h"
#include "core/sym.h"
#include "expressions/expressions.h"
#include "statements/statements.h"

namespace {

// An instruction and the kinds of its operand words, one letter each:
// s a symbol, n a number, a an address.
struct InstInfo {
  Inst inst;
  const char *name;
  const char *operands;
};

#define INST(routine, operands) {routine, #routine, operands}

const InstInfo inst_table[] = {
    INST(op_push, "s"),
    INST(op_call, "sn"),
    INST(op_declare, "snn"),
    INST(op_func_header, "sn"),
    INST(op_func_body_begin, ""),
    INST(op_func_args_init, ""),
    INST(op_func_end, ""),
    INST(op_if, "aaa"),
    INST(op_while, "aa"),
    INST(op_do_while, "aaa"),
    INST(op_for, "aa"),
    INST(op_switch, "aa"),
    INST(op_case_label, "sn"),
    INST(op_block_open, ""),
    INST(op_block_close, ""),
    INST(op_break, ""),
    INST(op_continue, ""),
    INST(op_return, ""),
    INST(op_return_value, ""),
    INST(op_exit, "n"),
    INST(op_pause, "n"),
    INST(op_clear, ""),
    INST(op_edit, "n"),
    INST(op_print, "n"),
    INST(op_read, "n"),
    INST(op_print_datafile, "n"),
    INST(op_read_datafile, "n"),
    INST(op_file_write, ""),
    INST(op_file_read, ""),
    INST(op_save, "n"),
    INST(op_expr_stmt, ""),
    INST(op_assign, ""),
    INST(op_assign_list_split, "n"),
    INST(op_add, ""),
    INST(op_sub, ""),
    INST(op_mul, ""),
    INST(op_div, ""),
    INST(op_left_div, ""),
    INST(op_pow, ""),
    INST(op_dot_add, ""),
    INST(op_dot_sub, ""),
    INST(op_dot_mul, ""),
    INST(op_dot_div, ""),
    INST(op_dot_left_div, ""),
    INST(op_dot_pow, ""),
    INST(op_dot_inv, ""),
    INST(op_gt, ""),
    INST(op_ge, ""),
    INST(op_lt, ""),
    INST(op_le, ""),
    INST(op_eq, ""),
    INST(op_ne, ""),
    INST(op_and, ""),
    INST(op_or, ""),
    INST(op_not, ""),
    INST(op_dot_gt, ""),
    INST(op_dot_ge, ""),
    INST(op_dot_lt, ""),
    INST(op_dot_le, ""),
    INST(op_dot_eq, ""),
    INST(op_dot_ne, ""),
    INST(op_dot_and, ""),
    INST(op_dot_or, ""),
    INST(op_dot_not, ""),
    INST(op_negate, ""),
    INST(op_inv, ""),
    INST(op_conj_trans, ""),
    INST(op_trans, ""),
    INST(op_pre_inc, ""),
    INST(op_post_inc, ""),
    INST(op_pre_dec, ""),
    INST(op_post_dec, ""),
    INST(op_push_poly_variable, ""),
    INST(op_make_complex_real, ""),
    INST(op_make_complex_imag, ""),
    INST(op_make_complex_pair, ""),
    INST(op_make_matrix_row, "n"),
    INST(op_make_series_literal, "n"),
    INST(op_make_matrix_literal, "n"),
    INST(op_make_list_literal, "n"),
    INST(op_convert_class, "s"),
    INST(op_convert_class_named, "s"),
    INST(op_extract_vec_elem, ""),
    INST(op_extract_vec_range, "n"),
    INST(op_extract_elem_elem, ""),
    INST(op_extract_range_elem, "n"),
    INST(op_extract_elem_range, "n"),
    INST(op_extract_range_range, "nn"),
    INST(op_extract_elem_all, ""),
    INST(op_extract_range_all, "n"),
    INST(op_extract_all_elem, ""),
    INST(op_extract_all_range, "n"),
    INST(op_extract_block_elem_all, ""),
    INST(op_extract_block_range_all, "n"),
    INST(op_extract_block_all_elem, ""),
    INST(op_extract_block_all_range, "n"),
    INST(op_extract_block_elem_elem, ""),
    INST(op_extract_block_range_elem, "n"),
    INST(op_extract_block_elem_range, "n"),
    INST(op_extract_block_range_range, "nn"),
    INST(op_extract_poly_coef, ""),
    INST(op_extract_string_elem, ""),
    INST(op_extract_string_slice, "n"),
    INST(op_extract_list_typed, "n"),
    INST(op_extract_list_sub, "n"),
    INST(op_extract_list_slice, "n"),
    INST(op_assign_vec_elem, ""),
    INST(op_assign_vec_range, "n"),
    INST(op_assign_elem_elem, ""),
    INST(op_assign_range_elem, "n"),
    INST(op_assign_elem_range, "n"),
    INST(op_assign_range_range, "nn"),
    INST(op_assign_elem_all, ""),
    INST(op_assign_range_all, "n"),
    INST(op_assign_all_elem, ""),
    INST(op_assign_all_range, "n"),
    INST(op_assign_block_elem_all, ""),
    INST(op_assign_block_range_all, "n"),
    INST(op_assign_block_all_elem, ""),
    INST(op_assign_block_all_range, "n"),
    INST(op_assign_block_elem_elem, ""),
    INST(op_assign_block_range_elem, "n"),
    INST(op_assign_block_elem_range, "n"),
    INST(op_assign_block_range_range, "nn"),
    INST(op_assign_poly_coef, ""),
    INST(op_assign_string_elem, ""),
    INST(op_assign_string_slice, "n"),
    INST(op_assign_list_elem, "n"),
    INST(op_assign_list_slice, "n"),
};

#undef INST

const InstInfo *inst_info(Inst inst) {
  for (const InstInfo &info : inst_table)
    if (info.inst == inst) return &info;
  return nullptr;
}

std::string operand_text(char kind, const ProgWord &word, const ProgWord *from) {
  if (word.num == 0) return "0";
  switch (kind) {
    case 's': return word.sym->c_text;
    case 'a': return "@" + std::to_string(word.addr - from);
    default: return std::to_string(word.num);
  }
}

}  // namespace

const char *inst_name(Inst inst) {
  const InstInfo *info = inst_info(inst);
  return info ? info->name : nullptr;
}

std::string prog_dump(const ProgWord *from, const ProgWord *to) {
  std::string text;
  const ProgWord *w = from;
  while (w < to) {
    if (!text.empty()) text += ' ';
    if (word_is_end(w)) {
      text += '0';
      ++w;
      continue;
    }
    const InstInfo *info = inst_info(w->inst);
    ++w;
    if (!info) {
      text += '?';
      continue;
    }
    text += info->name;
    for (const char *kind = info->operands; *kind && w < to; ++kind, ++w) text += ' ' + operand_text(*kind, *w, from);
  }
  return text;
}
