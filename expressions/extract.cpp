// Extraction: elements and sub-matrices of a matrix, array or index, its
// blocks, and the coefficients of a polynomial, the characters of a string
// and the elements and slices of a list.  Each instruction pops its
// operands, writes one runtime call into expr_buf and the display text into
// disp_buf, and pushes the result.
#include <string>
#include <vector>

#include "core/assign_tmp.h"
#include "core/classes.h"
#include "core/operands.h"
#include "core/diag.h"
#include "core/machine.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/template_call.h"
#include "core/text.h"
#include "expressions/expressions.h"
#include "expressions/indexing.h"
#include "expressions/optable.h"
#include "objects/objects.h"

using namespace ClassBits;

namespace {

// ---- subscript styles of a matrix: shapes Integer, Index, Array, a:, a:b,
// a:s:b and the whole dimension ----

// Start, end and step of the rows (followed by ", "), of the columns and
// of a vector.
constexpr Style row_triple = {{{"%s, %s, 0, ", "ee"},
                               {},
                               {},
                               {"%s, Rows(%s), 1, ", "aM"},
                               {"%s, %s, int_sgn(%s-%s), ", "abba"},
                               {"%s, %s, %s, ", "abs"},
                               {"1, Rows(%s), 1, ", "M"}},
                              nullptr};
// The columns come last in the call, so no comma follows, while row_triple ends in one because its
// text is joined straight to this. M(2, 1:3) gives "MatGetSubMatrix2(M, 2, 2, 0, 1, 3,
// int_sgn(3-1))": a single Integer is a range from itself to itself with step 0, and a two-part
// range takes its direction from end minus start, so 3:1 runs downwards.
constexpr Style col_triple = {{{"%s, %s, 0", "ee"},
                               {},
                               {},
                               {"%s, Cols(%s), 1", "aM"},
                               {"%s, %s, int_sgn(%s-%s)", "abba"},
                               {"%s, %s, %s", "abs"},
                               {"1, Cols(%s), 1", "M"}},
                              nullptr};
// One subscript counts through the whole matrix, so an open end is Rows*Cols: for a 2 by 3 matrix,
// M(4:) runs from 4 to 6. The blank entries are shapes that vector_cells does not send here: an
// Integer goes to the element read, an Index or Array to row_set.
constexpr Style vec_triple = {{{},
                               {},
                               {},
                               {"%s, Rows(%s)*Cols(%s), 1", "aMM"},
                               {"%s, %s, int_sgn(%s-%s)", "abba"},
                               {"%s, %s, %s", "abs"},
                               {}},
                              nullptr};
// The positions as a matrix: a single subscript, or the series of a range
// of rows or of columns (the two-part forms differ as written).
constexpr Style row_set = {{{"MatConst((double)%s)", "e"},
                            {"%s", "e"},
                            {"MatIndexOneElem(%s)", "e"},
                            {"MatSeries((double)%s, (double)Rows(%s), 1.0)", "aM"},
                            {"MatSeries((double)%s, (double)%s, (double)int_sgn(%s-%s))", "abba"},
                            {"MatSeries((double)%s, (double)%s, (double)%s)", "abs"},
                            {"MatSeries(1.0, (double)Rows(%s), 1.0)", "M"}},
                           nullptr};
// Apart from Cols in place of Rows, this differs from row_set only in the step of a:b, which is
// the real_sgn of the difference cast to double, not a cast int_sgn. Keep the two spellings apart
// when editing either table, since they decide the C text that is written.
constexpr Style col_set = {{{"MatConst((double)%s)", "e"},
                            {"%s", "e"},
                            {"MatIndexOneElem(%s)", "e"},
                            {"MatSeries((double)%s, (double)Cols(%s), 1.0)", "aM"},
                            {"MatSeries((double)%s, (double)%s, real_sgn((double)(%s-%s)))", "abba"},
                            {"MatSeries((double)%s, (double)%s, (double)%s)", "abs"},
                            {"MatSeries(1.0, (double)Cols(%s), 1.0)", "M"}},
                           nullptr};

// ---- cells of the forms with one and with two subscripts ----
constexpr Cell vector_cells[] = {
    {SH_INT, SH_NONE, nullptr, "", nullptr, nullptr, nullptr, Special::Element},
    {SH_RANGE, SH_NONE, "MatGetVecSubMatrix2(%s, %s)", "MR", &vec_triple},
    {SH_SET, SH_NONE, "MatGetVecSubMatrix(%s, %s)", "MR", &row_set},
};

// The cells overlap, so their order matters: two Integers also fit the fourth and fifth cells, and
// an Integer with a whole dimension fits the fourth. The narrow cases must stay first. The fourth
// passes start, end and step as numbers; as soon as one side is an Index or Array, only the last
// fits, and both sides are then written as position matrices.
constexpr Cell matrix_cells[] = {
    {SH_INT, SH_INT, nullptr, "", nullptr, nullptr, nullptr, Special::Element},
    {SH_INT, SH_ALL, "MatRowVector(%s, %s)", "Mi"},
    {SH_ALL, SH_INT, "MatColumnVector(%s, %s)", "Mj"},
    {SH_INT | SH_RANGE | SH_ALL, SH_INT | SH_RANGE | SH_ALL, "MatGetSubMatrix2(%s, %s%s)", "MRC", &row_triple,
     &col_triple},
    {SH_SINGLE | SH_RANGE | SH_ALL, SH_SINGLE | SH_RANGE | SH_ALL, "MatGetSubMatrix(%s, %s, %s)", "MRC", &row_set,
     &col_set},
};

// ---- block styles: block numbers count from 0 in version 4 ----
constexpr Style block_pair_v4 = {{{"MatConst((double)(%s+1))", "e"},
                                  {"MatIncrement(%s)", "e"},
                                  {"MatIncrement(MatIndexOneElem(%s))", "e"}},
                                 nullptr};

// Version 4 numbers are shifted by one to the runtime's count from 1. Both ends of a range move
// but the step does not, and the difference b-a needs no shift. The end of an open range is
// already the count of blocks: with 6 rows in M and 2 in X, M(1:, j, X) starts at 1+1 = 2 and ends
// at 6/2 = 3. A whole dimension is block 1 in either version.
constexpr Style block_rows_v4 = {{{"MatConst((double)%s+1)", "e"},
                                  {"MatIncrement(%s)", "e"},
                                  {"MatIncrement(MatIndexOneElem(%s))", "e"},
                                  {"MatSeries((double)%s+1, (double)(Rows(%s)/Rows(%s)), 1.0)", "aMX"},
                                  {"MatSeries((double)%s+1, (double)%s+1, (double)int_sgn(%s-%s))", "abba"},
                                  {"MatSeries((double)%s+1, (double)%s+1, (double)%s)", "abs"},
                                  {"MatConst(1.0)", ""}},
                                 nullptr};
// The column counterpart of block_rows_v4: the last block of an open range is Cols(M)/Cols(X), an
// integer quotient, so columns left over after the last full block are not counted.
constexpr Style block_cols_v4 = {{{"MatConst((double)%s+1)", "e"},
                                  {"MatIncrement(%s)", "e"},
                                  {"MatIncrement(MatIndexOneElem(%s))", "e"},
                                  {"MatSeries((double)%s+1, (double)(Cols(%s)/Cols(%s)), 1.0)", "aMX"},
                                  {"MatSeries((double)%s+1, (double)%s+1, (double)int_sgn(%s-%s))", "abba"},
                                  {"MatSeries((double)%s+1, (double)%s+1, (double)%s)", "abs"},
                                  {"MatConst(1.0)", ""}},
                                 nullptr};
// The same as block_cols_v4 except for the step of a:b, which is written with real_sgn on a
// double.
constexpr Style block_cols_real_sgn_v4 = {{{"MatConst((double)%s+1)", "e"},
                                           {"MatIncrement(%s)", "e"},
                                           {"MatIncrement(MatIndexOneElem(%s))", "e"},
                                           {"MatSeries((double)%s+1, (double)(Cols(%s)/Cols(%s)), 1.0)", "aMX"},
                                           {"MatSeries((double)%s+1, (double)%s+1, real_sgn((double)(%s-%s)))", "abba"},
                                           {"MatSeries((double)%s+1, (double)%s+1, (double)%s)", "abs"},
                                           {"MatConst(1.0)", ""}},
                                          nullptr};

}  // namespace

// The extern is needed: a const at namespace scope would otherwise be local to this file, and the
// block stores of the indexed assignment use these styles too. The second member links to the
// version 4 variant. Only the three single shapes are filled, so this style may stand only in a
// cell whose side is a single subscript.
extern const Style block_pair = {{{"MatConst((double)(%s))", "e"}, {"%s", "e"}, {"MatIndexOneElem(%s)", "e"}},
                                 &block_pair_v4};
// Version 5 counts blocks from 1, so the numbers go in unshifted: with 6 rows in M and 2 in X,
// M(2:, j, X) gives the series 2 to 6/2 = 3. A change to a template here usually needs its twin in
// block_rows_v4, which has the same shapes in the same order.
extern const Style block_rows = {{{"MatConst((double)%s)", "e"},
                               {"%s", "e"},
                               {"MatIndexOneElem(%s)", "e"},
                               {"MatSeries((double)%s, (double)(Rows(%s)/Rows(%s)), 1.0)", "aMX"},
                               {"MatSeries((double)%s, (double)%s, (double)int_sgn(%s-%s))", "abba"},
                               {"MatSeries((double)%s, (double)%s, (double)%s)", "abs"},
                               {"MatConst(1.0)", ""}},
                              &block_rows_v4};
// Serves the column side of the block cells, for extraction and for stores; the step of a:b is a
// cast int_sgn as in block_rows.
extern const Style block_cols = {{{"MatConst((double)%s)", "e"},
                               {"%s", "e"},
                               {"MatIndexOneElem(%s)", "e"},
                               {"MatSeries((double)%s, (double)(Cols(%s)/Cols(%s)), 1.0)", "aMX"},
                               {"MatSeries((double)%s, (double)%s, (double)int_sgn(%s-%s))", "abba"},
                               {"MatSeries((double)%s, (double)%s, (double)%s)", "abs"},
                               {"MatConst(1.0)", ""}},
                              &block_cols_v4};
// Extraction uses this for the columns of a single row subscript with a range. A block store also
// uses it as a row style, for a longer range of rows with an Index or Array of columns; that cell
// admits no one-part or whole range, so the Cols entries are not reached there.
extern const Style block_cols_real_sgn = {{{"MatConst((double)%s)", "e"},
                                        {"%s", "e"},
                                        {"MatIndexOneElem(%s)", "e"},
                                        {"MatSeries((double)%s, (double)(Cols(%s)/Cols(%s)), 1.0)", "aMX"},
                                        {"MatSeries((double)%s, (double)%s, real_sgn((double)(%s-%s)))", "abba"},
                                        {"MatSeries((double)%s, (double)%s, (double)%s)", "abs"},
                                        {"MatConst(1.0)", ""}},
                                       &block_cols_real_sgn_v4};

namespace {

// A whole dimension is one block as large as A: its height or width comes
// from A instead of B.
constexpr Cell block_cells[] = {
    {SH_INT, SH_INT, "MatCut(%s, ((%s%s%s)+1, ((%s%s%s)+1, ((%s%s%s), ((%s%s%s))", "Mi1Xj2Xi3Xj4X", nullptr,
     nullptr, nullptr, Special::Cut},
    {SH_SINGLE, SH_SINGLE, "MatGetBlockSubMatrix(%s, %s, %s, Rows(%s), Cols(%s))", "MRCXX", &block_pair,
     &block_pair},
    {SH_SINGLE, SH_RANGE, "MatGetBlockSubMatrix(%s, %s, %s, Rows(%s), Cols(%s))", "MRCXX", &block_rows,
     &block_cols_real_sgn},
    {SH_ALL, SH_SINGLE | SH_RANGE, "MatGetBlockSubMatrix(%s, %s, %s, Rows(%s), Cols(%s))", "MRCMX", &block_rows,
     &block_cols},
    {SH_SINGLE | SH_RANGE, SH_ALL, "MatGetBlockSubMatrix(%s, %s, %s, Rows(%s), Cols(%s))", "MRCXM", &block_rows,
     &block_cols},
    {SH_RANGE, SH_SINGLE | SH_RANGE, "MatGetBlockSubMatrix(%s, %s, %s, Rows(%s), Cols(%s))", "MRCXX", &block_rows,
     &block_cols},
};

// The pieces p1 to p4 of MatCut, which give the first and last row and
// column of block (i, j): version 5, then version 4.
constexpr const char *cut_pieces[2][4] = {
    {"-1))*Rows(", "-1))*Cols(", "))*Rows(", "))*Cols("},
    {"))*Rows(", "))*Cols(", ")+1)*Rows(", ")+1)*Cols("},
};

// ---- checks ----
constexpr CheckStep target_mai = {CheckTest::Target, MAI, "Argument must be matrix, array or index", "M"};
// X supplies only the block's height and width, but it must be of class Matrix, a narrower demand
// than the one on the target.
constexpr CheckStep block_matrix = {CheckTest::Block, MAT, "Argument must be matrix", "MX"};
// The classes allowed as a single subscript. A Real is not among them, so it is refused rather
// than truncated.
constexpr unsigned SUBSCRIPT = INT | IDX | ARR;

constexpr CheckStep vec_elem_checks[] = {
    target_mai, {CheckTest::First, SUBSCRIPT, "Arguments must be integer, index or array", "Mi"}};
// Range tests carry the mask 0, as they do in the other tables: they look at a range, and the
// class mask belongs to the tests of one operand.
constexpr CheckStep vec_range_checks[] = {target_mai, {CheckTest::FirstRange, 0, "Incorrect range of columns", "M"}};
constexpr CheckStep elem_elem_checks[] = {target_mai,
                                          {CheckTest::First, SUBSCRIPT, "Arguments must be integer, index or array", "Mi"},
                                          {CheckTest::Second, SUBSCRIPT, "Arguments must be integer, index or array", "Mj"}};
constexpr CheckStep range_elem_checks[] = {target_mai,
                                           {CheckTest::Second, SUBSCRIPT, "Argument must be integer, index or array", "Mj"},
                                           {CheckTest::FirstRange, 0, "Incorrect range of rows", "M"}};
constexpr CheckStep elem_range_checks[] = {target_mai, {CheckTest::SecondRange, 0, "Incorrect range of rows", "M"},
                                           {CheckTest::First, SUBSCRIPT, "Argument must be integer, index or array", "Mi"}};
// One test covers both ranges, so a bad range of rows and a bad range of columns give the same
// message.
constexpr CheckStep range_range_checks[] = {target_mai, {CheckTest::Ranges, 0, "incorrect range", "M"}};
// An Array subscript is accepted, whatever the message says.
constexpr CheckStep elem_all_checks[] = {target_mai,
                                         {CheckTest::First, SUBSCRIPT, "Argument must be integer or index", "Mi"}};
constexpr CheckStep range_all_checks[] = {target_mai, {CheckTest::FirstRange, 0, "Incorrect range of rows", "M"}};
constexpr CheckStep all_elem_checks[] = {target_mai,
                                         {CheckTest::Second, SUBSCRIPT, "Argument must be integer, index or array", "Mj"}};
constexpr CheckStep all_range_checks[] = {target_mai, {CheckTest::SecondRange, 0, "Incorrect range of rows", "M"}};

// The one block form whose target must be a matrix or array: the other block tables start with
// target_mai, which admits an Index as well.
constexpr CheckStep block_elem_elem_checks[] = {
    {CheckTest::Target, MA, "Argument must be matrix or array", "M"},
    {CheckTest::First, SUBSCRIPT, "Arguments must be integer, index or array", "Mi"},
    {CheckTest::Second, SUBSCRIPT, "Arguments must be integer, index or array", "Mj"},
    {CheckTest::Block, MAT, "Arguments must be matrix", "MX"}};
constexpr CheckStep block_range_elem_checks[] = {
    target_mai, {CheckTest::Second, SUBSCRIPT, "Argument must be integer, index or array", "Mj"}, block_matrix,
    {CheckTest::FirstRange, 0, "Incorrect range of rows", "M"}};
constexpr CheckStep block_elem_range_checks[] = {
    target_mai, {CheckTest::SecondRange, 0, "Incorrect range of rows", "M"},
    {CheckTest::First, SUBSCRIPT, "Argument must be integer, index or array", "Mi"}, block_matrix};
constexpr CheckStep block_range_range_checks[] = {target_mai, {CheckTest::Ranges, 0, "incorrect range", "M"},
                                                  block_matrix};
constexpr CheckStep block_elem_all_checks[] = {
    target_mai, {CheckTest::First, SUBSCRIPT, "Argument must be integer, index or array", "Mi"}, block_matrix};
constexpr CheckStep block_all_elem_checks[] = {
    target_mai, {CheckTest::Second, SUBSCRIPT, "Argument must be integer, index or array", "Mj"}, block_matrix};
constexpr CheckStep block_range_all_checks[] = {target_mai, {CheckTest::FirstRange, 0, "Incorrect range of rows", "M"},
                                                block_matrix};
// X is tested before the range here, while block_range_all_checks has the range first. The order
// of the steps is part of each form's behaviour, so keep it when merging tables that look alike.
constexpr CheckStep block_all_range_checks[] = {target_mai, block_matrix,
                                                {CheckTest::SecondRange, 0, "Incorrect range of rows", "M"}};

// ---- the forms ----
constexpr MatrixForm vec_elem = matrix_form(Slot::Single, Slot::None, false, false, vec_elem_checks, vector_cells);
// The arguments are the row slot, the column slot, whether the form has a block matrix X, whether
// it is a store, the checks and the cells. The store flag is false throughout this table and true
// in the indexed assignments.
constexpr MatrixForm vec_range = matrix_form(Slot::Range, Slot::None, false, false, vec_range_checks, vector_cells);
constexpr MatrixForm elem_elem = matrix_form(Slot::Single, Slot::Single, false, false, elem_elem_checks, matrix_cells);
constexpr MatrixForm range_elem = matrix_form(Slot::Range, Slot::Single, false, false, range_elem_checks, matrix_cells);
constexpr MatrixForm elem_range = matrix_form(Slot::Single, Slot::Range, false, false, elem_range_checks, matrix_cells);
constexpr MatrixForm range_range = matrix_form(Slot::Range, Slot::Range, false, false, range_range_checks, matrix_cells);
constexpr MatrixForm elem_all = matrix_form(Slot::Single, Slot::All, false, false, elem_all_checks, matrix_cells);
constexpr MatrixForm range_all = matrix_form(Slot::Range, Slot::All, false, false, range_all_checks, matrix_cells);
constexpr MatrixForm all_elem = matrix_form(Slot::All, Slot::Single, false, false, all_elem_checks, matrix_cells);
constexpr MatrixForm all_range = matrix_form(Slot::All, Slot::Range, false, false, all_range_checks, matrix_cells);

// The block forms share block_cells. Two Integers become a plain MatCut of one rectangle; any
// other pair goes through MatGetBlockSubMatrix with lists of block numbers.
constexpr MatrixForm block_elem_elem =
    matrix_form(Slot::Single, Slot::Single, true, false, block_elem_elem_checks, block_cells);
constexpr MatrixForm block_range_elem =
    matrix_form(Slot::Range, Slot::Single, true, false, block_range_elem_checks, block_cells);
constexpr MatrixForm block_elem_range =
    matrix_form(Slot::Single, Slot::Range, true, false, block_elem_range_checks, block_cells);
constexpr MatrixForm block_range_range =
    matrix_form(Slot::Range, Slot::Range, true, false, block_range_range_checks, block_cells);
// With a whole dimension X still gives the size along the other one: M(2, :, X) in version 5
// becomes MatGetBlockSubMatrix(M, MatConst((double)2), MatConst(1.0), Rows(X), Cols(M)), a single
// block column as wide as M.
constexpr MatrixForm block_elem_all = matrix_form(Slot::Single, Slot::All, true, false, block_elem_all_checks, block_cells);
constexpr MatrixForm block_range_all =
    matrix_form(Slot::Range, Slot::All, true, false, block_range_all_checks, block_cells);
constexpr MatrixForm block_all_elem = matrix_form(Slot::All, Slot::Single, true, false, block_all_elem_checks, block_cells);
constexpr MatrixForm block_all_range =
    matrix_form(Slot::All, Slot::Range, true, false, block_all_range_checks, block_cells);

// ---- element reads ----

// The read of one element by the target's element kind; an Index holds
// integers, read as Integer() reads a Real (int_rint).  Templates take A
// and i, or A, i and j.
struct ElementRow {
  // Restricts in one direction only: a true row is passed over for other targets, but a false row
  // does not refuse an Index.
  bool index_target;
  // Both bounds are inclusive. Polynomials and rationals span two kinds, with real and with
  // complex coefficients, which share one read.
  int kind_low, kind_high;
  // The class of the temporary that results, which for an Index target is Integer although the
  // element kind is real.
  int cls;
  // For one subscript, with places for A and i.
  Template vec;
  // For two subscripts, with places for A, i and j.
  Template elem;
};

// The Index row must come first. An Index also has real elements and would fit the second row,
// which would make its elements Real.
constexpr ElementRow element_table[] = {
    {true, MAT_REAL, MAT_REAL, SymClass::Integer, "(int)int_rint(MatGetVecValue(%s, %s))",
     "(int)int_rint(MatGetValue(%s, %s, %s))"},
    {false, MAT_REAL, MAT_REAL, SymClass::Real, "MatGetVecValue(%s, %s)", "MatGetValue(%s, %s, %s)"},
    {false, MAT_COMPLEX, MAT_COMPLEX, SymClass::Complex, "C_MatGetVecValue(%s, %s)", "C_MatGetValue(%s, %s, %s)"},
    {false, MAT_POLYNOMIAL, MAT_C_POLYNOMIAL, SymClass::Polynomial, "P_MatGetVecValue(%s, %s)",
     "P_MatGetValue(%s, %s, %s)"},
    {false, MAT_RATIONAL, MAT_C_RATIONAL, SymClass::Rational, "R_MatGetVecValue(%s, %s)", "R_MatGetValue(%s, %s, %s)"},
};

// A new temporary of an element of the class from expr_buf; kind tells a
// complex polynomial or rational.
Sym *element_temp(int cls, int kind) { return SymDefN(expr_buf.data(), expr_buf.size(), cls, empty_value(cls, kind)); }

// Writes the read into expr_buf and returns its temporary; the class follows the kind of A's
// elements, not the class of A, so an element of a complex matrix is a Complex.
Sym *element_result(const IndexOperands &ops) {
  int kind = elem_kind(ops.target);
  bool index = ops.target->cls == SymClass::Index;
  // The first fitting row wins. For an Index both tests pass at the first row; for a complex
  // matrix the first two rows are passed over and the third supplies C_MatGetValue or
  // C_MatGetVecValue.
  for (const ElementRow &row : element_table) {
    if ((row.index_target && !index) || kind < row.kind_low || kind > row.kind_high) continue;
    // The second subscript is null in the one-subscript form, and that alone chooses between the
    // two templates.
    text_set(expr_buf, fill_operands(ops.sub[1].single ? row.elem : row.vec, "abc",
                                     {ops.target, ops.sub[0].single, ops.sub[1].single}));
    // The kind goes along because the class Polynomial or Rational does not say whether the
    // coefficients are complex.
    return element_temp(row.cls, kind);
  }
  // Reached when no row covers the kind. The error call must not come back, as the function has no
  // value to return after it.
  symbol_error("Argument must be matrix, array or index", ops.target);
}

// Writes the first row, first column, last row and last column of block (i, j). In version 5,
// block (2, 1) of a 3 by 4 X gives (2-1)*3+1 = 4, (1-1)*4+1 = 1, 2*3 = 6 and 1*4 = 4. In version 4
// the same block is (1, 0): 1*3+1 = 4, 0*4+1 = 1, (1+1)*3 = 6 and (0+1)*4 = 4.
void cut_text(const Cell &cell, const IndexOperands &ops, std::string &out) {
  TemplateCall call;
  add_cell_operands(cell, ops, call);
  // The subscripts stand twice in the text and X four times, so the operands are collected in the
  // call first and the letters are set only inside the callback, when the text is written.
  fill_template_call(out, call, [&](std::string &text) {
    Letters &t = call.letters;
    index_letters(cell, ops, t);
    const char *const *pieces = cut_pieces[version4() ? 1 : 0];
    // The pieces take the letters '1' to '4', the digits in the cell's argument string
    // "Mi1Xj2Xi3Xj4X". They also close and open parentheses around the operands, so the template
    // balances only together with them.
    for (int k = 0; k < 4; ++k) t.set(static_cast<char>('1' + k), pieces[k]);
    fill_letters(text, cell.templ, cell.args, t);
  });
}

// The texts of an extraction are built here, kept from one to the next so
// that their room is reused.
std::string scratch_text;

// The frame of every matrix form: pop, check, write, push, release.  A
// sub-matrix of single subscripts duplicates A's object, any other takes
// an empty one of A's kind.
void extract_matrix(const MatrixForm &form) {
  // The order of these steps is fixed: the operands must be off the stack before they can be
  // verified, and the shapes must be set before find_cell can match them against the masks of the
  // cells.
  IndexOperands ops = pop_index_operands(form);
  verify_index_operands(form, ops);
  set_shapes(ops);
  run_checks(form, ops);
  const Cell &cell = find_cell(form, ops);
  Sym *result;
  // An element cell has no template; its text depends on the kind of A's elements, so
  // element_result picks it from element_table.
  if (cell.special == Special::Element) {
    result = element_result(ops);
  } else {
    // The buffer still holds the display text of an earlier extraction, so it is emptied before
    // text is added.
    scratch_text.clear();
    if (cell.special == Special::Cut) cut_text(cell, ops, scratch_text);
    else cell_text(cell, ops, scratch_text);
    // The text moves to expr_buf before the result is defined, which also frees the scratch buffer
    // for the display text below.
    text_set(expr_buf, scratch_text);
    result = single_subscripts(form)
                 ? SymDefN(expr_buf.data(), expr_buf.size(), ops.target->cls, matrix_dup_of(ops.target))
                 : SymMatTmpDef(expr_buf.c_str(), sym_mat(ops.target), ops.target->cls);
  }
  scratch_text.clear();
  // Reads the display texts of the operands, so it has to come before their release at the end.
  index_display(ops, scratch_text);
  text_set(disp_buf, scratch_text);
  SymSetDispN(result, disp_buf.data(), disp_buf.size());
  stack_push(result);
  // Last, because both the expression and the display text were built from the operands.
  release_index_operands(ops, true);
}

}  // namespace

// The instruction entries differ only in the form they pass. A new behaviour for one combination
// of subscripts belongs in its checks or cells, not here.
void op_extract_vec_elem() { extract_matrix(vec_elem); }
void op_extract_vec_range() { extract_matrix(vec_range); }
void op_extract_elem_elem() { extract_matrix(elem_elem); }
void op_extract_range_elem() { extract_matrix(range_elem); }
void op_extract_elem_range() { extract_matrix(elem_range); }
void op_extract_range_range() { extract_matrix(range_range); }
void op_extract_elem_all() { extract_matrix(elem_all); }
void op_extract_range_all() { extract_matrix(range_all); }
void op_extract_all_elem() { extract_matrix(all_elem); }
void op_extract_all_range() { extract_matrix(all_range); }
// From here on the forms take the additional operand X, whose size sets the unit of the
// subscripts.
void op_extract_block_elem_elem() { extract_matrix(block_elem_elem); }
void op_extract_block_range_elem() { extract_matrix(block_range_elem); }
void op_extract_block_elem_range() { extract_matrix(block_elem_range); }
void op_extract_block_range_range() { extract_matrix(block_range_range); }
void op_extract_block_elem_all() { extract_matrix(block_elem_all); }
void op_extract_block_range_all() { extract_matrix(block_range_all); }
void op_extract_block_all_elem() { extract_matrix(block_all_elem); }
void op_extract_block_all_range() { extract_matrix(block_all_range); }

// ---- polynomials, strings and lists ----

namespace {

// The common end of the extractions below. It overwrites disp_buf, and the result must already
// have been made from expr_buf.
void push_display(Sym *result, const std::string &display) {
  text_set(disp_buf, display);
  SymSetDispN(result, disp_buf.data(), disp_buf.size());
  stack_push(result);
}

// Builds the source-like text of an indexed object: object L with subscripts 1 and 2 and the last
// item w gives "L(1, 2, w)". The comma before the last item is left out when there are no
// subscripts.
std::string call_display(const Sym *object, const std::vector<Sym *> &subs, const char *last = nullptr) {
  std::string text = std::string(object->disp_text) + "(";
  for (size_t k = 0; k < subs.size(); ++k) text += (k ? ", " : "") + std::string(subs[k]->disp_text);
  if (last) text += (subs.empty() ? "" : ", ") + std::string(last);
  return text + ")";
}

// A coefficient by the polynomial's coefficient class.
struct CoefRow {
  Template templ;  // p, e
  // The class of the coefficient read, which decides how later operators treat it.
  int cls;
};
// Indexed by the lowest bit of the polynomial's element kind: kind 2, real coefficients, gives row
// 0, and kind 3, complex ones, gives row 1.
constexpr CoefRow coef_table[2] = {{"PolyGetValue(%s, %s)", SymClass::Real},
                                   {"C_PolyGetValue(%s, %s)", SymClass::Complex}};

// An Array is turned into an index by MatIndexOneElem, so it shares the runtime call of the Index
// row. A class without a row is reported by the caller.
constexpr SubscriptRow string_elem_table[] = {
    {SymClass::Integer, "vkStringGetElem(%s, %s)"},
    {SymClass::Index, "vkStringGetSubString2(%s, %s)"},
    {SymClass::Array, "vkStringGetSubString2(%s, MatIndexOneElem(%s))"},
};
// There is no Integer row: op_extract_list_sub refuses a lone Integer with its own message before
// it looks here.
constexpr SubscriptRow list_sub_table[] = {
    {SymClass::Index, "ListGetSubElements(%s, %s)"},
    {SymClass::Array, "ListGetSubElements(%s, MatIndexOneElem(%s))"},
};
// One subscript of a path into nested lists: a one-element range, an
// index, an array.
constexpr SubscriptRow deep_sub_table[] = {
    {SymClass::Integer, ", 0, %s, %s, 1"},
    {SymClass::Index, ", 1, %s"},
    {SymClass::Array, ", 2, %s"},
};

// A slice of a string or a list by its part count (0 for the whole): the
// two texts with the object M and the parts a, b (the end) and s (the
// step), and the display.
struct SliceRow {
  // Used when the object is a string.
  Template string_text;
  // Used when the object is a list; it must have the same places in the same order as the string
  // text, because both are filled from the one args string.
  Template list_text;
  // One letter for each place of the call. A letter may repeat, as a and b do in "Mabba", where
  // the step is the sign of b-a.
  const char *args;
  Template display;
  // Separate from args because the runtime takes start, end, step while the source has start,
  // step, end: s(1:2:9) is called with 1, 9, 2 ("Mabs") but shown as 1:2:9 ("Masb").
  const char *display_args;
};
// The position of a row is its part count, so the four rows must stay in this order. An open range
// closes with the object's own length: s(3:) becomes vkStringCut(s, 3, vkStringLength(s)).
constexpr SliceRow slice_table[] = {
    {"%s", "%s", "M", "%s(:)", "M"},
    {"vkStringCut(%s, %s, vkStringLength(%s))", "ListCut(%s, %s, ListLength(%s))", "MaM", "%s(%s:)", "Ma"},
    {"vkStringGetSubString(%s, %s, %s, int_sgn(%s-%s))", "ListGetSubElements2(%s, %s, %s, int_sgn(%s-%s))", "Mabba",
     "%s(%s:%s)", "Mab"},
    {"vkStringGetSubString(%s, %s, %s, %s)", "ListGetSubElements2(%s, %s, %s, %s)", "Mabs", "%s(%s:%s:%s)", "Masb"},
};

// Letters M, a, b, s of an object and the parts of its range, from their
// display texts.
void slice_display_letters(const Sym *object, const std::vector<Sym *> &parts, Letters &t) {
  t.set('M', sym_disp_view(object));
  // front() and back() of an empty vector are undefined, and the display of a whole slice needs
  // only M.
  if (parts.empty()) return;
  t.set('a', sym_disp_view(parts.front()));
  // The end is the last part, not the second, since a step may stand between. With one part it
  // equals the start, and the row for one part does not use it.
  t.set('b', sym_disp_view(parts.back()));
  if (parts.size() == 3) t.set('s', sym_disp_view(parts[1]));
}

// s(r), s(:), L(r), L(:): every part an Integer, checked from the last.
void extract_slice(Sym *object, const std::vector<Sym *> &parts, bool list) {
  // The part count indexes slice_table, which ends at row 3, so this has to be refused before the
  // lookup.
  if (parts.size() > 3) {
    if (list) compile_error("Incorrect range of list", nullptr);
    symbol_error("Incorrect range of list", object);
  }
  // Testing before decrementing lets the unsigned counter stop at 0 and makes an empty list of
  // parts run no step. If several parts are wrong, the last one is reported.
  for (size_t k = parts.size(); k-- > 0;)
    if (parts[k]->cls != SymClass::Integer) symbols_error("Argument must be a number", object, parts[k]);
  const SliceRow &row = slice_table[parts.size()];
  const Template &templ = list ? row.list_text : row.string_text;
  TemplateCall call;
  add_slice_operands(object, parts, call);
  // Needs the template chosen above, because how often an operand occurs depends on the row: the
  // object stands twice for an open range, both ends twice for a:b.
  call.name_letters(templ, row.args);
  scratch_text.clear();
  fill_template_call(scratch_text, call, templ, row.args);
  text_set(expr_buf, scratch_text);
  // The object is a new empty value of the class, as the content is known only when the written C
  // runs.
  Sym *result = list ? SymObjDef(expr_buf.c_str(), SymClass::List, new_list_value())
                     : SymObjDef(expr_buf.c_str(), SymClass::String, new_string_value());
  // A second set of letters, holding display texts; those in the call belong to the C text.
  Letters t;
  slice_display_letters(object, parts, t);
  scratch_text.clear();
  fill_letters(scratch_text, row.display, row.display_args, t);
  push_display(result, scratch_text);
  // The parts and the object are released only now, as the display above still reads their texts.
  release_all(parts);
  SymTmpUndef(object);
}

// The cast of a typed list element by its class; its tag and display word
// are the class's, its object the keyword's.
struct TypedRow {
  // The class that the keyword names, compared with the result of class_of_classname.
  int cls;
  // Written directly before the runtime call, so "*(int *)" reads through the pointer it returns
  // while "(Matrix)" converts the pointer itself.
  const char *cast;
};
constexpr TypedRow typed_table[] = {
    {SymClass::String, "(vkString)"},     {SymClass::Integer, "*(int *)"},  {SymClass::Real, "*(double *)"},
    {SymClass::Complex, "(Complex)"},     {SymClass::Index, "(Matrix)"},    {SymClass::List, "(List)"},
    {SymClass::Polynomial, "(Polynomial)"}, {SymClass::Rational, "(Rational)"}, {SymClass::Matrix, "(Matrix)"},
    {SymClass::Array, "(Matrix)"},
};

}  // namespace

// The polynomial lies on top of the stack with the subscript below it. For p(2) the text is
// PolyGetValue(p, 2), or C_PolyGetValue(p, 2) with complex coefficients, and the result is a Real
// or a Complex accordingly.
void op_extract_poly_coef() {
  Sym *p = stack_pop_value();
  Sym *e = stack_pop_value();
  if (e->cls != SymClass::Integer) symbols_error("Argument must be integer", p, e);
  const CoefRow &row = coef_table[elem_kind(p) & 1];
  // The letters count positions in the operand list: a is e and b is p, so "ba" puts the
  // polynomial first in the call.
  text_set(expr_buf, fill_operands(row.templ, "ba", {e, p}));
  Sym *result = element_temp(row.cls, MAT_COMPLEX);
  push_display(result, call_display(p, {e}));
  SymTmpUndef(e);
}

// The result is a String for each kind of subscript, even for an Integer that picks one character.
void op_extract_string_elem() {
  Sym *s = stack_pop_value();
  Sym *e = stack_pop_value();
  const SubscriptRow *row = subscript_row(string_elem_table, e->cls);
  if (!row) symbols_error("Argument must be integer", s, e);
  text_set(expr_buf, fill_operands(row->templ, "ba", {e, s}));
  push_display(SymObjDef(expr_buf.c_str(), SymClass::String, new_string_value()), call_display(s, {e}));
  SymTmpUndef(e);
}

// The part count comes from the instruction stream and the string is on top of the stack, above
// its parts. The list version pops in the opposite order, so the two cannot share their pops.
void op_extract_string_slice() {
  int k = next_int();
  Sym *s = stack_pop_value();
  std::vector<Sym *> parts = stack_pop_n(k);
  for (Sym *p : parts) verify_value(p);
  extract_slice(s, parts, false);
}

// The parts lie above the list, so they are popped first; after that the work is the same as for a
// string, with the list column of slice_table.
void op_extract_list_slice() {
  int k = next_int();
  std::vector<Sym *> parts = stack_pop_n(k);
  Sym *l = stack_pop_value();
  for (Sym *p : parts) verify_value(p);
  extract_slice(l, parts, true);
}

// Yields a list of the selected elements. One subscript uses a direct call; two or more form a
// path into nested lists, in which each subscript is written as a code followed by its own
// arguments.
void op_extract_list_sub() {
  int n = next_int();
  std::vector<Sym *> subs = stack_pop_n(n);
  Sym *l = stack_pop_value();
  for (Sym *e : subs) verify_value(e);
  if (n == 0) symbol_error("Argument is required", l);
  if (n == 1) {
    Sym *e = subs[0];
    // A lone Integer names one element, whose class cannot be told from the list; the form with a
    // class keyword, op_extract_list_typed, reads such elements.
    if (value_class(e) == SymClass::Integer) symbols_error("Second argument (type) is required", l, e);
    const SubscriptRow *row = subscript_row(list_sub_table, value_class(e));
    if (!row) symbols_error("Argument must be index or array", l, e);
    text_set(expr_buf, fill_operands(row->templ, "ab", {l, e}));
  } else {
    // A value of another class would reach the runtime's variable arguments.
    std::vector<const SubscriptRow *> rows;
    // Every subscript is checked and its row kept before any text is built, so an error leaves no
    // half-written call.
    for (Sym *e : subs) {
      const SubscriptRow *row = subscript_row(deep_sub_table, value_class(e));
      if (!row) symbols_error("Argument must be integer, index or array", l, e);
      rows.push_back(row);
    }
    // An Integer is a range of one element: its text stands twice.
    TemplateCall call;
    // The callback below reads c_text from the symbols themselves, not from the call, so a text
    // computed beforehand has to be put into the symbols.
    call.in_place = true;
    call.name(call.add(l));
    // Passes how many times the row writes the operand: twice for an Integer, once for an Index or
    // Array.
    for (size_t k = 0; k < subs.size(); ++k) call.name(call.add(subs[k]), rows[k]->templ.texts);
    std::string text;
    // For L(2, v) with an Index v this writes "ListGetDeepSubElement(L, 2, 0, 2, 2, 1, 1, v)": the
    // count 2, then code 0 with the range 2 to 2 in steps of 1, then code 1 with v.
    fill_template_call(text, call, [&](std::string &out) {
      out += strfmt("ListGetDeepSubElement(%s, %d", l->c_text, n);
      // The text is passed twice for each row; a template with one place leaves the second unused.
      for (size_t k = 0; k < subs.size(); ++k) out += strfmt(rows[k]->templ.text, subs[k]->c_text, subs[k]->c_text);
      out += ")";
    });
    text_set(expr_buf, text);
  }
  push_display(SymObjDef(expr_buf.c_str(), SymClass::List, new_list_value()), call_display(l, subs));
  release_all(subs);
  SymTmpUndef(l);
}

// Reads one element whose class is given by a keyword. The stack holds the list, then its
// subscripts, then the keyword on top. The class decides the cast, the tag passed to the runtime
// and the class of the result.
void op_extract_list_typed() {
  int n = next_int();
  // Popped without a value check, since it is a class name and not a value.
  Sym *keyword = stack_pop();
  std::vector<Sym *> subs = stack_pop_n(n);
  Sym *l = stack_pop();
  if (n == 0) symbols_error("Argument is required", l, keyword);
  verify_value(l);
  for (Sym *e : subs) verify_value(e);
  // Integers only: the runtime reads the path as int arguments.
  for (Sym *e : subs)
    if (value_class(e) != SymClass::Integer) symbols_error("Argument must be a number", l, e);
  int cls = class_of_classname(keyword);
  const TypedRow *row = nullptr;
  for (const TypedRow &r : typed_table)
    if (r.cls == cls) row = &r;
  // The class may be known and still have no cast in typed_table, in which case its elements
  // cannot be read this way.
  if (!row) symbols_error("Not suitable class", l, keyword);
  std::string text;
  // With one Integer and the class Real the text is "(*(double *)ListGetElementP(L, 2, tag))". The
  // outer parentheses keep cast and call together when the text is put into a larger expression.
  if (n == 1) {
    text = fill_operands("(%sListGetElementP(%s, %s, %s))", "xabt", {l, subs[0]},
                         {{'x', row->cast}, {'t', class_tag_names[cls]}});
  } else {
    // Operand 0 is the list and the subscripts follow in source order, which the callback relies
    // on when it starts its loop at 1. A path 2, 1 to a Real gives "(*(double
    // *)ListGetDeepElementP(L, 2, 2, 1, tag))", where the first 2 is the length of the path.
    TemplateCall call;
    call.name(call.add(l));
    for (Sym *e : subs) call.name(call.add(e));
    fill_template_call(text, call, [&](std::string &out) {
      out += strfmt("(%sListGetDeepElementP(%s, %d, ", row->cast, std::string(call.text(0)).c_str(), n);
      for (int k = 1; k < call.count(); ++k) out.append(call.text(k)).append(", ");
      out += strfmt("%s))", class_tag_names[cls]);
    });
  }
  text_set(expr_buf, text);
  const KeywordFacts *facts = keyword_facts_of(keyword->cls);
  // A keyword with a constructor supplies the empty object of its class; otherwise element_temp
  // makes one with kind 0, the real kind.
  Sym *result = facts->new_value ? SymObjDef(expr_buf.c_str(), cls, facts->new_value()) : element_temp(cls, 0);
  // The class word closes the display, so the shown text has the same form as the source: list,
  // subscripts, class.
  push_display(result, call_display(l, subs, class_facts[cls].word));
  release_all(subs);
  SymTmpUndef(l);
}
