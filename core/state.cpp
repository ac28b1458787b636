// Global state of the translation in progress.
#include "core/state.h"

char *src_path = nullptr;
FILE *src_file = nullptr;
int translation_pass = 0;
int line_no = 2;
int main_defined = 0;
int global_file = 0;
int global_file_closed = 0;

int vekt_verbose = 0;
int opt_checkblock = 0;
int opt_checkpoly = 0;

GenState gen;

void gen_state_reset() { gen = GenState{}; }

void class_use_flags_clear() {
  gen.uses_string = gen.uses_complex = gen.uses_poly = gen.uses_rat = gen.uses_matrix = gen.uses_list =
      gen.uses_list_split = gen.uses_datafile = 0;
}

bool any_class_flag() {
  return gen.uses_string || gen.uses_complex || gen.uses_poly || gen.uses_rat || gen.uses_matrix || gen.uses_list;
}
