// Indexing: what the extraction and indexed-assignment instructions share.
// An index form of a matrix is described by data: the shapes of its
// subscripts, a check list, and a table of cells that, by the shapes
// found, give the C template; a template's arguments are named by letters
// and a subscript is written in the style that the cell names.  One engine
// reads these tables for every form.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/template.h"
#include "core/template_call.h"

struct Sym;

// ---- shapes of a subscript, as bits ----
constexpr unsigned SH_INT = 1u << 0;   // a single Integer subscript
constexpr unsigned SH_IDX = 1u << 1;   // a single Index subscript
constexpr unsigned SH_ARR = 1u << 2;   // a single Array subscript
constexpr unsigned SH_R1 = 1u << 3;    // a range of one part, a: (from a to the end)
constexpr unsigned SH_R2 = 1u << 4;    // a:b
constexpr unsigned SH_R3 = 1u << 5;    // a:s:b
constexpr unsigned SH_ALL = 1u << 6;   // a whole dimension, ':' or '*'
constexpr unsigned SH_NONE = 1u << 7;  // no second subscript
constexpr unsigned SH_SINGLE = SH_INT | SH_IDX | SH_ARR;
constexpr unsigned SH_SET = SH_IDX | SH_ARR;
constexpr unsigned SH_RANGE = SH_R1 | SH_R2 | SH_R3;
constexpr unsigned SH_LONG = SH_R2 | SH_R3;  // a range with an end
constexpr int SHAPE_COUNT = 7;               // the shapes a style writes

// A template and the letters that name what fills its placeholders, in
// order (see fill_template).
struct Piece {
  Template templ;
  const char *args;
};

// How one subscript is written, by its shape (SH_INT to SH_ALL); a second
// set of pieces for language version 4 where the text differs.  A null
// template: the shape does not occur where the style is used.
struct Style {
  Piece piece[SHAPE_COUNT];
  const Style *v4;
};

// The block numbers of A(i, j, B); the block numbers and block series of
// the other block forms, by rows and by columns, and the columns with the
// two-part series by the sign of reals.  The block assignments share them
// (and write a one-part range bare).
extern const Style block_pair;
extern const Style block_rows;
extern const Style block_cols;
extern const Style block_cols_real_sgn;

// What a cell writes beyond its template.
enum class Special : unsigned char {
  None,
  Element,     // A(i), A(i, j) of Integers: the element read, by element kind
  ScalarStore, // M(i) = x, M(i, j) = x of Integers: the store by the class of x
  Cut,         // A(i, j, B) of Integers: MatCut
};

// One cell of a form family: the shapes of the first and second
// subscript it matches, its template (and the version-4 one, when they
// differ), and the styles of the first and second subscript.  The letters
// of its arguments: M the target, X the block matrix, B the right-hand
// side, i and j the first and second single subscript, a and c the starts
// of the first and second range, R and C the first and second subscript
// in the cell's styles, T the tabs of a continuation line.
struct Cell {
  unsigned first;
  unsigned second;
  Template templ;
  const char *args;
  const Style *style1 = nullptr;
  const Style *style2 = nullptr;
  Template templ_v4 = {};
  Special special = Special::None;
};

// ---- checks ----
enum class CheckTest : unsigned char {
  Variable,           // the target is a DefinedVar or UnsetVar
  Target,             // the target's class
  First,              // the first single subscript's class
  Second,             // the second single subscript's class
  FirstRange,         // the first range: part count 1 to 3, Integer parts
  SecondRange,
  Ranges,             // every range of the form
  Block,              // the block matrix's class
  Rhs,                // the right-hand side's class
  RhsIfIndexStore,    // the same, when the target is an Index and every single subscript an Integer
  RhsIfSetStore,      // when some single subscript is an Index or an Array
  RhsIfScalarStore,   // when every single subscript is an Integer
};

// One step of a check list: the test, the classes it accepts (bits of
// class codes), the message and the operands named in it: M the target,
// i and j the single subscripts, X the block matrix, B the right-hand side.
struct CheckStep {
  CheckTest test;
  unsigned classes;
  const char *message;
  const char *operands;
};

// ---- the operands of a form ----
struct Subscript {
  unsigned shape = SH_NONE;  // the SH_ bit; 0 for a subscript of no shape
  Sym *single = nullptr;     // a single subscript
  int count = 0;             // a range's part count, from the operand word
  std::vector<Sym *> parts;  // a range's parts in source order
};

struct IndexOperands {
  Sym *target = nullptr;
  Subscript sub[2];
  Sym *block = nullptr;
  Sym *rhs = nullptr;
};

// Kinds of a subscript in a form: a single one, a range, a whole dimension.
enum class Slot : unsigned char { None, Single, Range, All };

// One matrix index form: its subscripts, whether it has a block matrix
// and a right-hand side, its checks and its cells.
struct MatrixForm {
  Slot first;
  Slot second;
  bool block;
  bool assign;
  const CheckStep *checks;
  size_t check_count;
  const Cell *cells;
  size_t cell_count;
};

// A(e) and A(e1, e2): single subscripts and no block matrix.
constexpr bool single_subscripts(const MatrixForm &form) {
  return !form.block && form.first == Slot::Single && (form.second == Slot::Single || form.second == Slot::None);
}

template <size_t NC, size_t NK>
constexpr MatrixForm matrix_form(Slot first, Slot second, bool block, bool assign, const CheckStep (&checks)[NC],
                                 const Cell (&cells)[NK]) {
  return MatrixForm{first, second, block, assign, checks, NC, cells, NK};
}

// Reads the form's operand words and pops its operands.
IndexOperands pop_index_operands(const MatrixForm &form);
// The operand checks: an extraction of single subscripts checks the
// target and them together, the target first; another extraction each
// operand as it was popped; an assignment needs its target defined only
// and checks the others in source order.
void verify_index_operands(const MatrixForm &form, const IndexOperands &ops);
// The shape of each subscript from its class or part count.
void set_shapes(IndexOperands &ops);
// Runs the check list; a failing step reports its message and does not
// return.
void run_checks(const MatrixForm &form, const IndexOperands &ops);
// The cell of the family for the subscripts' shapes; every form's shapes
// that pass its checks have one.
const Cell &find_cell(const MatrixForm &form, const IndexOperands &ops);
// The texts of the letters of a cell's arguments (see Cell); those of R, C
// and T stay good until the next call.
void index_letters(const Cell &cell, const IndexOperands &ops, Letters &letters);
// Adds to the frame, which binds in place, the operands of the cell's text
// in source order (the target, the first subscript or its range's parts,
// the second, the block matrix, the right-hand side), with how often the
// text names each; index_letters then reads their C texts from their
// symbols.
void add_cell_operands(const Cell &cell, const IndexOperands &ops, TemplateCall &call);
// Adds to the frame, which binds in place, a slice's object and the parts
// of its range in source order, as the operands of the letters M, a, b
// (the end) and s (the step).
void add_slice_operands(Sym *object, const std::vector<Sym *> &parts, TemplateCall &call);
// Appends the cell's C text for the language version to out, with its
// operands computed once.
void cell_text(const Cell &cell, const IndexOperands &ops, std::string &out);
// Appends a subscript's C text in a style to out.
void style_text(const Style *style, const Subscript &sub, const IndexOperands &ops, std::string &out);
// A range's parts are all Integers and their count is 1 to 3.
bool range_ok(const Subscript &sub);

// A template by the class of a single subscript (Integer, Index, Array)
// of the polynomial, string and list forms.
struct SubscriptRow {
  int cls;
  Template templ;
};
template <size_t N>
const SubscriptRow *subscript_row(const SubscriptRow (&table)[N], int cls) {
  for (const SubscriptRow &row : table)
    if (row.cls == cls) return &row;
  return nullptr;
}

// The display text A(e, a:b, ...) of an extraction: each single subscript
// by its display text, a range as a:*, a:b or a:s:b, a whole dimension as
// ":", and the block matrix last; appended to out.
void index_display(const IndexOperands &ops, std::string &out);

// Releases the temporaries among the subscripts, range parts and block
// matrix (and the target, for an extraction from a literal).
void release_index_operands(IndexOperands &ops, bool target_too);


// The block numbers count from 0 under language version 4.
bool version4();

// Writes an indexed assignment's store at once (write_assign_piece): the
// call, wrapped in MatSetName(..., "M") when wrap is set, on a line of its
// own with the ending, or as a piece of the operand of && or || it stands
// in.  The call is built in expr_buf, whose limit it must keep.
void write_store_line(const std::string &call, const Sym *wrap, const char *ending);
