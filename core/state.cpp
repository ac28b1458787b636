// Global state of the translation in progress.
#include "core/state.h"

#include "core/pass_watch.h"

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
PassWatch pass_watch;

void gen_state_reset() { gen = GenState{}; }

void class_use_flags_clear() {
  gen.fresh.uses_string = gen.fresh.uses_complex = gen.fresh.uses_poly = gen.fresh.uses_rat = gen.fresh.uses_matrix = gen.fresh.uses_list =
      gen.fresh.uses_list_split = gen.fresh.uses_datafile = 0;
}

bool any_class_flag() {
  return gen.fresh.uses_string || gen.fresh.uses_complex || gen.fresh.uses_poly || gen.fresh.uses_rat || gen.fresh.uses_matrix || gen.fresh.uses_list;
}
