// The operator tables.  Every operator family is a table of rows, one row
// per pair of operand classes, holding the C template of each operator of
// the family; one engine finds the operands' row, writes its C text and
// makes the result symbol.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/codes.h"
#include "core/classes.h"
#include "core/operands.h"
#include "base/template.h"

struct Sym;
struct Matrix;

// A row's condition beyond the classes.
enum class Test : unsigned char {
  None,
  SameClass,       // both operands of one class
  LeftZero,        // L is the constant zero
  RightZero,       // R is the constant zero
  ExpNegative,     // R is a negative constant
  ExpNotFinite,    // R is a constant infinity or NaN
  Solvable,        // both element kinds real or complex
  LeftMayFault,    // L is an Integer divisor that may fault (integer_divisor_may_fault)
  RightMayFault,   // R is one
};

constexpr int OP_COLUMNS = 4;

// The letters of a row's arguments (see Letters): L or X the C text of
// the operand L (X of a unary operator), R that of R, F the fill text, l
// or r the class code of L or R.
constexpr bool is_row_letter(char c) {
  return c == 'L' || c == 'X' || c == 'R' || c == 'F' || c == 'l' || c == 'r';
}

constexpr bool are_row_letters(const char *args) {
  for (; *args; ++args)
    if (!is_row_letter(*args)) return false;
  return true;
}

// ---- a row's letters compiled when its table is made ----
// The shortcut of the fill (row_text_compiled): each letter is the index
// of its text among a row's texts, so that a fill takes its texts without
// looking a letter up, and takes them in place when they lie in order.

// A row's template has no more placeholders than this (make_op_table
// checks), so later arguments are never used.
constexpr size_t MAX_ROW_ARGS = 6;

// The texts of a row by letter: the C texts of L (or X) and R, the fill
// text, and the class codes of L and R.
enum RowText : unsigned char { TEXT_L, TEXT_R, TEXT_F, TEXT_L_CODE, TEXT_R_CODE, ROW_TEXTS };

constexpr RowText row_text_of(char letter) {
  switch (letter) {
    case 'R': return TEXT_R;
    case 'F': return TEXT_F;
    case 'l': return TEXT_L_CODE;
    case 'r': return TEXT_R_CODE;
    default: return TEXT_L;  // L or X
  }
}

// The letters of the fill template and of the C template as RowText, in
// order, and how often each operand is named in all.
struct RowArgs {
  RowText fill[MAX_ROW_ARGS] = {};
  RowText main[MAX_ROW_ARGS] = {};
  unsigned char fill_count = 0, count = 0;
  unsigned char l_uses = 0, r_uses = 0;  // L and X count as L
  bool l_code = false, r_code = false;   // a class code is named
  bool main_in_place = false;            // main is TEXT_L, TEXT_R, ... in order
  constexpr RowArgs(const char *fill_args, const char *args) {
    compile(fill_args, fill, fill_count);
    compile(args, main, count);
    main_in_place = true;
    for (size_t i = 0; i < count; ++i) main_in_place = main_in_place && main[i] == i;
  }
  constexpr void compile(const char *letters, RowText *texts, unsigned char &n) {
    for (const char *c = letters; *c; ++c) {
      l_uses += *c == 'L' || *c == 'X';
      r_uses += *c == 'R';
      l_code = l_code || *c == 'l';
      r_code = r_code || *c == 'r';
      if (n == MAX_ROW_ARGS) throw "a row names more arguments than MAX_ROW_ARGS";
      texts[n++] = row_text_of(*c);
    }
  }
  // Just L then R, and no fill.
  constexpr bool in_order() const { return fill_count == 0 && count == 2 && main_in_place; }
};

// One row of an operator table.  For a unary operator the operand X is L
// and right is 0.
struct OpRow {
  unsigned left = 0;   // classes of L that match
  unsigned right = 0;  // classes of R that match
  // The C template of each operator of the family; a null template means
  // that operator has no such row.
  Template templ[OP_COLUMNS] = {};
  // The letters of what fills the placeholders, in order.
  const char *args = "";
  int cls = 0;         // result class, or RES_A (L) / RES_B (R)
  int elem = 0;        // element kind, or a KindRule
  char dup = 0;        // 'L' or 'R': the result duplicates that operand's
                       // matrix object when their element kinds agree
  Test test = Test::None;
  Template fill = {};           // written first; its text stands for F
  const char *fill_args = "";   // the letters of the fill's placeholders
  const char *error = nullptr;  // reported with the operands instead
  RowArgs compiled = {fill_args, args};  // the letters of args and fill_args
};

// The operand bits that a row can match: CNAME is the highest.
constexpr int OPERAND_BITS = 12;

struct OpTable {
  const OpRow *rows;
  size_t count;
  Template display[OP_COLUMNS];  // display template of each operator
  const char *conflict;          // message for operands without a row
  // For each operand bit, the first row whose left classes hold it (count
  // when none does): a lookup starts there instead of at the first row.
  unsigned char first[OPERAND_BITS];
};

constexpr OpTable make_op_table(const OpRow *rows, size_t count, const char *conflict, const char *d0,
                                const char *d1 = nullptr, const char *d2 = nullptr, const char *d3 = nullptr) {
  OpTable t{rows, count, {d0, d1, d2, d3}, conflict, {}};
  for (size_t i = 0; i < count; ++i) {
    if (!are_row_letters(rows[i].args) || !are_row_letters(rows[i].fill_args))
      throw "a row names an argument by a letter that is not an operator row's";
    if (rows[i].fill.texts > MAX_ROW_ARGS) throw "a row's template has more placeholders than MAX_ROW_ARGS";
    for (const Template &templ : rows[i].templ)
      if (templ.texts > MAX_ROW_ARGS) throw "a row's template has more placeholders than MAX_ROW_ARGS";
  }
  for (int bit = 0; bit < OPERAND_BITS; ++bit) {
    size_t i = 0;
    while (i < count && !(rows[i].left & (1u << bit))) ++i;
    if (i > 255) throw "an operator table has more than 255 rows";
    t.first[bit] = static_cast<unsigned char>(i);
  }
  return t;
}

template <size_t N>
constexpr OpTable op_table(const OpRow (&rows)[N], const char *conflict, const char *d0, const char *d1 = nullptr,
                           const char *d2 = nullptr, const char *d3 = nullptr) {
  return make_op_table(rows, N, conflict, d0, d1, d2, d3);
}

// Whether C's own division of an Integer by the divisor may fault: a
// variable may hold 0 or -1 (INT_MIN / -1 is no int), and a compiler that
// sees the constant 0 or -1 may make the division trap or give any
// number.  Such a division and remainder go to the runtime
// (int_divide, int_remainder), which ends the program there.
bool integer_divisor_may_fault(const Sym *divisor);

// ---- the engine ----
// Pops R, then L, and checks both.
void pop_operands(Sym **l, Sym **r);
// The row of the table for the operands (r null for a unary operator) and
// the operator's column, or null.
const OpRow *find_row(const OpTable &table, int col, Sym *l, Sym *r);
// The row's C text, built where the result's texts will live, of *length
// characters: an operand named more than once is computed once (through
// a TemplateCall), and the fill text, written first, stands for F.  It
// fills by row_text_compiled.
char *row_text(const OpRow &row, int col, Sym *l, Sym *r, size_t *length);
// The operands of a row (r null for a unary operator) and their C texts
// as the row's template takes them: their own, or their temporaries'
// names once bound.
struct RowOperands {
  Sym *l, *r;
  std::string_view l_text, r_text;
};
// The row's C text filled through Letters, in the result's room: what the
// row's letters say.
char *row_text_by_letters(const OpRow &row, int col, const RowOperands &ops, size_t *length);
// The same text filled by the row's compiled letters: the shortcut that
// row_text takes, since a Letters made for every operator costs more.
char *row_text_compiled(const OpRow &row, int col, const RowOperands &ops, size_t *length);
// A new temporary for the row's result that takes that text as its own.
Sym *row_result(const OpRow &row, Sym *l, Sym *r, char *text, size_t length);
// Gives the result its display text, pushes it and releases the operands.
void finish_result(Sym *result, const Template &display, Sym *l, Sym *r);
// The whole frame of a binary operator over checked operands; a pair
// without a row is reported with the table's message.
void apply_binary(const OpTable &table, int col, Sym *l, Sym *r);
void binary_op(const OpTable &table, int col);

// The number that an Integer or Real result of a unary operator carries.
enum class UnaryValue { Zero, Same, Negated, Reciprocal };
// The frame of a unary operator; a class without a row is reported with
// the table's message.  A negated numeric constant folds into a constant.
void apply_unary(const OpTable &table, int col, Sym *x, UnaryValue value);
void unary_op(const OpTable &table, int col, UnaryValue value);

// "Confliction between classes" with both operands.
[[noreturn]] void class_conflict(Sym *l, Sym *r);

// Sums and differences of a matrix-kind operand with a scalar, and the
// whole of .+ and .-; sign +1 or -1.
void dot_add_sub(Sym *l, Sym *r, int sign);

// Each family file's tables by name, for the tests that read every row.
struct NamedOpTable {
  const char *name;
  const OpTable *table;
};
void arith_tables(std::vector<NamedOpTable> &out);
void compare_tables(std::vector<NamedOpTable> &out);
void divpow_tables(std::vector<NamedOpTable> &out);
void elementwise_tables(std::vector<NamedOpTable> &out);
void unary_tables(std::vector<NamedOpTable> &out);
