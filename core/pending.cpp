// Instructions whose translation is not written yet.  Each one reports the
// construct it stands for; an entry leaves this file when its instruction
// is written.
#include "core/call.h"
#include "core/diag.h"
#include "expressions/expressions.h"
#include "statements/statements.h"

// Expands to a complete external function that takes no arguments and whose whole body is one
// compile_error call, so code that refers to the instruction by name still links. The message is
// built by joining adjacent literals, so construct has to be a string literal and not a variable:
// "coefficient extraction" becomes "coefficient extraction is not translated yet". A second
// definition of the same name elsewhere in the program would clash with the one made here. The
// expansion ends with its own brace, so the uses below take no semicolon.
#define PENDING(inst, construct) \
  void inst() { compile_error(construct " is not translated yet", nullptr); }


// The routine's name spells out the subscripts in order, row before column: elem is a single index
// (i or j), range is r, and all is a colon, so op_extract_range_all stands for M(r, :). The vec
// forms have one subscript, and the block forms add B as a last argument. Nothing ties a name to
// its text, so a mismatched pair still compiles and only reports the wrong construct. The
// assignments further down follow the same scheme, their matrix texts ending in an equals sign.
PENDING(op_extract_vec_elem, "extraction M(i)")
PENDING(op_extract_vec_range, "extraction M(r)")
PENDING(op_extract_elem_elem, "extraction M(i, j)")
PENDING(op_extract_range_elem, "extraction M(r, j)")
PENDING(op_extract_elem_range, "extraction M(i, r)")
PENDING(op_extract_range_range, "extraction M(r, r)")
PENDING(op_extract_elem_all, "extraction M(i, :)")
PENDING(op_extract_range_all, "extraction M(r, :)")
PENDING(op_extract_all_elem, "extraction M(:, j)")
PENDING(op_extract_all_range, "extraction M(:, r)")
PENDING(op_extract_block_elem_all, "block extraction M(i, :, B)")
PENDING(op_extract_block_range_all, "block extraction M(r, :, B)")
PENDING(op_extract_block_all_elem, "block extraction M(:, j, B)")
PENDING(op_extract_block_all_range, "block extraction M(:, r, B)")
PENDING(op_extract_block_elem_elem, "block extraction M(i, j, B)")
PENDING(op_extract_block_range_elem, "block extraction M(r, j, B)")
PENDING(op_extract_block_elem_range, "block extraction M(i, r, B)")
PENDING(op_extract_block_range_range, "block extraction M(r, r, B)")
PENDING(op_extract_poly_coef, "coefficient extraction")
PENDING(op_extract_string_elem, "string element extraction")
PENDING(op_extract_string_slice, "string slice extraction")
PENDING(op_extract_list_typed, "typed list extraction")
PENDING(op_extract_list_sub, "list element extraction")
PENDING(op_extract_list_slice, "list slice extraction")

PENDING(op_assign_vec_elem, "assignment M(i) =")
PENDING(op_assign_vec_range, "assignment M(r) =")
PENDING(op_assign_elem_elem, "assignment M(i, j) =")
PENDING(op_assign_range_elem, "assignment M(r, j) =")
PENDING(op_assign_elem_range, "assignment M(i, r) =")
PENDING(op_assign_range_range, "assignment M(r, r) =")
PENDING(op_assign_elem_all, "assignment M(i, :) =")
PENDING(op_assign_range_all, "assignment M(r, :) =")
PENDING(op_assign_all_elem, "assignment M(:, j) =")
PENDING(op_assign_all_range, "assignment M(:, r) =")
PENDING(op_assign_block_elem_all, "block assignment M(i, :, B) =")
PENDING(op_assign_block_range_all, "block assignment M(r, :, B) =")
PENDING(op_assign_block_all_elem, "block assignment M(:, j, B) =")
PENDING(op_assign_block_all_range, "block assignment M(:, r, B) =")
PENDING(op_assign_block_elem_elem, "block assignment M(i, j, B) =")
PENDING(op_assign_block_range_elem, "block assignment M(r, j, B) =")
PENDING(op_assign_block_elem_range, "block assignment M(i, r, B) =")
PENDING(op_assign_block_range_range, "block assignment M(r, r, B) =")
PENDING(op_assign_poly_coef, "coefficient assignment")
PENDING(op_assign_string_elem, "string element assignment")
PENDING(op_assign_string_slice, "string slice assignment")
PENDING(op_assign_list_elem, "list element assignment")
PENDING(op_assign_list_slice, "list slice assignment")
