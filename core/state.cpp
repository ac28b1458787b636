// Global state of the translation in progress.
#include "core/state.h"

#include "core/pass_watch.h"

// Holds the translation's global variables, with helpers that restart gen whole or clear and test
// its class flags.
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

// Also empties the vectors and puts return_end back to -1, not 0.
void gen_state_reset() { gen = GenState{}; }

void class_use_flags_clear() {
  GenState::Fresh &f = gen.fresh;
  f.uses_string = f.uses_complex = f.uses_poly = f.uses_rat = f.uses_matrix = f.uses_list = f.uses_list_split =
      f.uses_datafile = 0;
}

bool any_class_flag() {
  const GenState::Fresh &f = gen.fresh;
  // With only uses_datafile or uses_list_split set, the result is false.
  return f.uses_string || f.uses_complex || f.uses_poly || f.uses_rat || f.uses_matrix || f.uses_list;
}
