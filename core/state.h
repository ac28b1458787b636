// Global state of the translation in progress: the current source and
// pass, the options that the core and the code generators read, and the
// generation state of the function being parsed and written.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "base/log.h"

struct Sym;

// ---- the current source and pass (set by the driver and the lexer) ----
// Each says what sets it again: the driver's loop over the sources and
// start-up files (driver/translate.cpp), its pass over one, or the lexer.
extern char *src_path;        // name for messages; null for the standard input; set for each source and by line markers
extern FILE *src_file;        // the lexer's input; set for each pass, null between them
extern int translation_pass;  // 0 before the first source, then 1 or 2; set for each pass
extern int line_no;           // current line number plus one; 2 at the start of each pass, a line marker sets it
extern int main_defined;      // this pass has written main(); cleared before a second pass and after a source
extern int global_file;       // the source is the global-variable file, VeKTGVAL.vp (set by the driver for each pass)
extern int global_file_closed;  // its VeKTGVAL procedure has closed what the prologue opened; cleared for each pass

// ---- options (set by the driver from the command line, once a run) ----
extern int vekt_verbose;      // -v
extern int opt_checkblock;    // -checkblock: each block index is reported
extern int opt_checkpoly;     // -checkpoly: each conversion between polynomials and matrices is reported

// ---- the generation state of the function being parsed and written ----

// Per-class slots of the assignment temporaries, indexed by class code 1
// to 10 (Array and Index count in Matrix's).
constexpr int ASSIGN_TMP_SLOTS = 11;

// Everything the current function's definition sets while it is parsed
// and while its instructions write it.  A translation error leaves it to
// gen_state_reset, so that the next unit starts outside any function.
//
// Two states compare equal when a unit that starts from either writes the
// same: the fields in Fresh are left out, as every unit sets them before
// it reads them.  A new field is compared unless it is put into Fresh.
struct GenState {
  // What one unit leaves here does not reach the next.
  struct Fresh {
    Sym *cur_func = nullptr;  // the function being declared, or written; read only inside it
    // While a definition's parameter list is read: its class keyword and
    // name; then, until its body ends, the header's list.  Set by the
    // header before anything reads them.
    Sym *header_keyword = nullptr;
    Sym *header_name = nullptr;
    std::vector<const Sym *> header_params;
    // The classes whose runtime pools the function uses (uses_matrix also
    // for Array and Index); the splitting of lists and data files are no
    // class.  Cleared by each function declaration, before its body reads
    // them.
    int uses_string = 0, uses_complex = 0, uses_poly = 0, uses_rat = 0, uses_matrix = 0, uses_list = 0;
    int uses_list_split = 0, uses_datafile = 0;
    int call_tmp_made = 0;  // a user function was called in the loop body being written; every loop clears it
    // The most named assignment temporaries of each slot in the function:
    // its declaration clears them, its end reads them.
    int assign_tmp_max[ASSIGN_TMP_SLOTS] = {};
    // The declarations of assignment temporaries that the pass before
    // wrote at the top of the body being written, held in the output
    // (held false: none), so that its end can declare those that its own
    // statements name in their place.  The output's end lets a hold go
    // that a translation error left.
    struct CarriedTmpDecls {
      bool held = false;
      size_t at = 0;  // their place in the output
      std::string text;
    } carried_tmp_decls;
    // The names the definition uses whose C declarations stand only in
    // other functions' bodies or other files, and the functions and externs
    // its own body declares (core/file_decls.h); given back by its end.
    std::vector<Sym *> body_only_used;
    std::vector<const Sym *> body_declared;

    // Equal by construction: see above.
    bool operator==(const Fresh &) const { return true; }
  };

  int in_func_def = 0;   // from Func to the end of that definition, while it is parsed
  int in_arg_decls = 0;  // between a definition's ")" and its body
  int indent_level = 0;  // tabs in front of each line written; above 0 inside a function body
  int else_pending = 0;    // an "else " was written: the next if or block continues its line
  int switch_depth = 0;    // switch bodies around the statement
  int return_written = 0;  // the body has written a return with a value
  // The place in the output just after the last return that the body's
  // own level wrote (-1: none, and outside a body), which its end compares
  // with its own place to learn whether control can reach the closing
  // brace.
  long return_end = -1;
  int gen_in_func = 0;     // between a function's header and its end
  int gen_arg_decls = 0;   // the header's parameter declarations are being written
  // The named assignment temporaries of the statement being written.
  int assign_tmp_count[ASSIGN_TMP_SLOTS] = {};
  // A line that an indexed assignment wrote, ending in a comma, still
  // waits for the statement that uses its value; cleared with the counts.
  int assign_line_open = 0;
  // The code of a control statement's head runs: the lines of its
  // indexed assignments stand inside the head's parentheses.
  int in_control_head = 0;
  // A list split of the statement being written, outside a control
  // statement's head, has been written; cleared with the counts, at the
  // statement's end.
  int split_written = 0;
  // The right operands of && and || being written, innermost last, which
  // C evaluates only sometimes: for each, the C of the indexed
  // assignments inside it so far, every piece followed by ", ".  Empty
  // between statements, so that comparing its texts costs nothing there.
  std::vector<std::string> operand_stores;
  Fresh fresh;

  bool operator==(const GenState &) const = default;
};
// The function being parsed and written; a translation error starts it
// afresh (gen_state_reset, from recover_from_abort).
extern GenState gen;

// Leaves the function being written: its whole state starts again.
void gen_state_reset();
void class_use_flags_clear();
// Whether the function uses any of the six object classes.
bool any_class_flag();
