// The operator tables.  Every operator family is a table of rows, one row
// per pair of operand classes, holding the C template of each operator of
// the family; one engine finds the operands' row, writes its C text and
// makes the result symbol.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/codes.h"
#include "core/classes.h"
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
  LeftMayBeZero,   // L is no constant other than zero
  RightMayBeZero,  // R is no constant other than zero
};

constexpr int OP_COLUMNS = 4;

// A row's template has no more placeholders than this (make_op_table
// checks), so later arguments are never used.
constexpr size_t MAX_ROW_ARGS = 6;

// The texts that fill a row's placeholders: the C texts of L (or X) and
// R, the fill text, and the class codes of L and R.
enum RowText : unsigned char { TEXT_L, TEXT_R, TEXT_F, TEXT_L_CODE, TEXT_R_CODE, ROW_TEXTS };

constexpr RowText row_text_of(char code) {
  switch (code) {
    case 'R': return TEXT_R;
    case 'F': return TEXT_F;
    case 'l': return TEXT_L_CODE;
    case 'r': return TEXT_R_CODE;
    default: return TEXT_L;  // L or X
  }
}

// The arguments of a row (see OpRow::args), read once when its table is
// made: the texts that fill the fill template (before ';') and the C
// template, in order, and how often each operand is named in all.
struct RowArgs {
  RowText fill[MAX_ROW_ARGS] = {};
  RowText main[MAX_ROW_ARGS] = {};
  unsigned char fill_count = 0, count = 0;
  unsigned char l_uses = 0, r_uses = 0;  // L and X count as L
  bool l_code = false, r_code = false;   // a class code is named
  bool main_in_place = false;            // main is TEXT_L, TEXT_R, ... in order
  constexpr RowArgs(const char *codes) {
    for (const char *c = codes; *c; ++c) {
      l_uses += *c == 'L' || *c == 'X';
      r_uses += *c == 'R';
      l_code = l_code || *c == 'l';
      r_code = r_code || *c == 'r';
      if (*c == ';') {
        for (size_t i = 0; i < count; ++i) fill[i] = main[i];
        fill_count = count;
        count = 0;
      } else if (*c == 'L' || *c == 'X' || *c == 'R' || *c == 'F' || *c == 'l' || *c == 'r') {
        if (count == MAX_ROW_ARGS) throw "a row names more arguments than MAX_ROW_ARGS";
        main[count++] = row_text_of(*c);
      }
    }
    main_in_place = true;
    for (size_t i = 0; i < count; ++i) main_in_place = main_in_place && main[i] == i;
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
  // What fills the placeholders, in order: L or X, R (their C texts), F
  // the fill text, l or r the class code of L or R.  With a fill template
  // the fill's arguments come first, then ';'.
  RowArgs args = "";
  int cls = 0;         // result class, or RES_A (L) / RES_B (R)
  int elem = 0;        // element kind, or a KindRule
  char dup = 0;        // 'L' or 'R': the result duplicates that operand's
                       // matrix object when their element kinds agree
  Test test = Test::None;
  Template fill = {};           // written first; its text stands for F
  const char *error = nullptr;  // reported with the operands instead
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

// ---- the engine ----
// Pops R, then L, and checks both.
void pop_operands(Sym **l, Sym **r);
// The row of the table for the operands (r null for a unary operator) and
// the operator's column, or null.
const OpRow *find_row(const OpTable &table, int col, Sym *l, Sym *r);
// The row's C text, built where the result's texts will live, of *length
// characters: an operand named more than once is computed once, and the
// fill text, written first, stands for F.
char *row_text(const OpRow &row, int col, Sym *l, Sym *r, size_t *length);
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
