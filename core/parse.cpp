// The parse of a source: its top-level units parsed, executed and ended
// one after another, and the recovery from a translation error.  It sits
// above the machine, the grammar and the lexer, which it drives.
#include "core/parse.h"

#include <cstdio>
#include <new>

#include "core/call.h"
#include "core/diag.h"
#include "core/file_decls.h"
#include "core/grammar.hpp"
#include "core/lexer.h"
#include "core/machine.h"
#include "core/output.h"
#include "core/state.h"
#include "core/sym.h"
#include "objects/memory.h"

namespace {

int parse_units() {
  try {
    prog_reset();
    while (yyparse() != 0) {
      prog_execute(prog_base);
      prog_reset();
      SymUnitEnd();
    }
    SymUnitEnd();
    lexer_input_done();
    return 0;
  } catch (const TranslationAbort &) {
  } catch (const std::bad_alloc &) {
    report_out_of_memory();
  }
  recover_from_abort();
  return -1;
}

}  // namespace

// A translation error anywhere in a parse or an execution ends the source,
// and so does memory that the C++ library could not have.
// What the parse writes goes through the output buffer to out_file.
int parse_loop() {
  file_decls_reset();
  unchecked_calls_pass_begin();
  FILE *target = out_file;
  out_file = output_open(target);
  int result = parse_units();
  output_close(out_file);
  out_file = target;
  return result;
}

void recover_from_abort() {
  lexer_reset();
  gen_state_reset();
  // A release that fails has reported itself; the rest of the scope stays.
  try {
    SymScopeUnwind();
  } catch (const TranslationAbort &) {
  }
  SymUnitEnd();
}

