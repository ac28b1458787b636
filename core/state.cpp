// Global state of the translation in progress.
#include "core/state.h"

#include "core/sym.h"

char *src_path = nullptr;
FILE *src_file = nullptr;
int translation_pass = 0;
int line_no = 2;
int vekt_withlog_flag = 0;
int vekt_verbose = 0;

int in_func_def = 0;
int in_arg_decls = 0;
Sym *cur_func = nullptr;

int uses_string = 0, uses_complex = 0, uses_poly = 0, uses_rat = 0, uses_matrix = 0,
    uses_list = 0, uses_list_split = 0, uses_datafile = 0;
int call_tmp_made = 0, else_pending = 0, switch_depth = 0, return_written = 0, gen_in_func = 0,
    gen_arg_decls = 0, main_defined = 0;

int assign_tmp_count[ASSIGN_TMP_SLOTS];
int assign_tmp_max[ASSIGN_TMP_SLOTS];
int assign_line_open = 0;

size_t text_buf_size = TEXT_BUF_DEFAULT;
std::string expr_buf, disp_buf, list_buf, aux_list_buf, static_init_text, global_init_text, msg_buf;

void class_use_flags_clear() {
  uses_string = uses_complex = uses_poly = uses_rat = uses_matrix = uses_list = uses_list_split =
      uses_datafile = 0;
}

bool any_class_flag() {
  return uses_string || uses_complex || uses_poly || uses_rat || uses_matrix || uses_list;
}

void assign_tmp_reset_counts() {
  for (int &n : assign_tmp_count) n = 0;
  assign_line_open = 0;
}

void assign_tmp_reset_max() {
  for (int &n : assign_tmp_max) n = 0;
}

void gen_state_reset() {
  class_use_flags_clear();
  assign_tmp_reset_counts();
  assign_tmp_reset_max();
  call_tmp_made = 0;
  else_pending = 0;
  switch_depth = 0;
  return_written = 0;
  gen_in_func = 0;
  gen_arg_decls = 0;
  cur_func = nullptr;
}

// A request of at least TEXT_BUF_MIN_REQUEST bytes sizes the buffers;
// anything smaller gives the default.
void text_buffers_alloc(int requested) {
  text_buf_size = requested >= TEXT_BUF_MIN_REQUEST ? static_cast<size_t>(requested) : TEXT_BUF_DEFAULT;
  for (std::string *buf : {&expr_buf, &disp_buf, &list_buf, &aux_list_buf, &static_init_text, &global_init_text})
    buf->clear();
  msg_buf.clear();
}
