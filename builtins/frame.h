// The frame of the built-in generators.  A built-in is a list of rows, one
// row per combination of argument count and classes that it accepts; one
// engine finds the first row that the call's arguments fit, writes the
// row's C template filled with the arguments' texts, and makes the result
// symbol that the row names.  A call that fits no row gets no symbol (the
// call instruction reports it), and nothing is written before a row fits.
//
// A family file writes its rows and makes its handlers with BUILTIN_ROWS;
// a handler that needs more than rows is a plain function that uses the
// services below.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "builtins/builtins.h"
#include "base/codes.h"
#include "base/template.h"
#include "core/classes.h"
#include "core/operands.h"

struct Sym;

// Element kinds as bits (bit k for MatElemClass k) for the kinds an
// argument may have; 0 takes every kind.
namespace Kind {
constexpr unsigned REAL = 1u << 0;
constexpr unsigned COMPLEX = 1u << 1;
constexpr unsigned POLY = 1u << 2;
constexpr unsigned C_POLY = 1u << 3;
constexpr unsigned RAT = 1u << 4;
constexpr unsigned C_RAT = 1u << 5;
constexpr unsigned RC = REAL | COMPLEX;                 // numbers
constexpr unsigned PR = POLY | C_POLY | RAT | C_RAT;    // polynomials and rationals
constexpr unsigned REAL_ELEMS = REAL | POLY | RAT;      // no complex coefficient
constexpr unsigned COMPLEX_ELEMS = COMPLEX | C_POLY | C_RAT;
constexpr unsigned ANY_POLY = POLY | C_POLY;
constexpr unsigned ANY_RAT = RAT | C_RAT;
}  // namespace Kind

// A condition beyond the classes, on one argument.
enum class Cond : unsigned char {
  None,
  MinusOne,  // the constant -1 or -1.0
  Negative,  // a known finite value below zero
  Finite,    // no known infinity or NaN
  DivisorMayFault,  // an Integer divisor that may fault (integer_divisor_may_fault)
  Infinite,  // a known infinite value, of either sign
  Fro,       // a known string that begins with "fro"
  Constant,  // a constant
};

// What a Real or Integer result carries as its compile-time value.
enum class Cell : unsigned char {
  Held,        // what the value cells hold
  Zero,        // the cells are given 0 for this result
  Reciprocal,  // the cells are given the reciprocal of a's known value
};

// One accepted combination of at most four arguments (a longer call needs
// a handler of its own).  The letters of args (see Letters) say what fills
// the template's placeholders in order: 'a' to 'z' an argument's C text,
// 'A' to 'Z' its display text, '*' argtext (every argument's C text joined
// by ", "), '#' the class code of a.  A doubled percent sign writes one; any other
// percent sign of no placeholder stands for itself.
struct BuiltinRow {
  int nargs = 0;
  unsigned cls[4] = {};    // classes each argument may have
  Template templ = "";
  const char *args = "";
  int result = 0;          // result class, or RES_A / RES_B / RES_C
  int kind = 0;            // element kind or KindRule
  unsigned kinds[4] = {};  // element kinds each argument may have; 0: any
  Cond cond = Cond::None;
  int cond_arg = 0;        // the argument the condition reads
  Cell cell = Cell::Held;
  bool statement = false;  // a procedure's statement: the text and a line end, at the indentation

  constexpr BuiltinRow with_kinds(unsigned ka, unsigned kb = 0, unsigned kc = 0) const {
    BuiltinRow r = *this;
    r.kinds[0] = ka;
    r.kinds[1] = kb;
    r.kinds[2] = kc;
    return r;
  }
  constexpr BuiltinRow when(Cond c, int arg) const {
    BuiltinRow r = *this;
    r.cond = c;
    r.cond_arg = arg;
    return r;
  }
  constexpr BuiltinRow with_cell(Cell c) const {
    BuiltinRow r = *this;
    r.cell = c;
    return r;
  }
  constexpr BuiltinRow as_statement() const {
    BuiltinRow r = *this;
    r.statement = true;
    return r;
  }
};

constexpr BuiltinRow row0(const char *templ, int result, int kind = 0) {
  BuiltinRow r;
  r.templ = templ;
  r.result = result;
  r.kind = kind;
  return r;
}
constexpr BuiltinRow row1(unsigned a, const char *templ, const char *args, int result, int kind = 0) {
  BuiltinRow r = row0(templ, result, kind);
  r.nargs = 1;
  r.cls[0] = a;
  r.args = args;
  return r;
}
constexpr BuiltinRow row2(unsigned a, unsigned b, const char *templ, const char *args, int result, int kind = 0) {
  BuiltinRow r = row1(a, templ, args, result, kind);
  r.nargs = 2;
  r.cls[1] = b;
  return r;
}
constexpr BuiltinRow row3(unsigned a, unsigned b, unsigned c, const char *templ, const char *args, int result,
                          int kind = 0) {
  BuiltinRow r = row2(a, b, templ, args, result, kind);
  r.nargs = 3;
  r.cls[2] = c;
  return r;
}

constexpr BuiltinRow row4(unsigned a, unsigned b, unsigned c, unsigned d, const char *templ, const char *args,
                          int result, int kind = 0) {
  BuiltinRow r = row3(a, b, c, templ, args, result, kind);
  r.nargs = 4;
  r.cls[3] = d;
  return r;
}

struct BuiltinRows {
  const BuiltinRow *rows;
  size_t count;
};

// ---- the engine ----
// The first row that the arguments fit, or none.
const BuiltinRow *fit_row(BuiltinRows rows, int nargs, Sym **args);
// The row's text in expr_buf and its result; a statement row writes its
// line first.
Sym *apply_row(const BuiltinRow &row, Sym **args, const char *argtext, int complex_arg);
Sym *apply_rows(BuiltinRows rows, int nargs, Sym **args, const char *argtext, int complex_arg);

// Defines the handler bi_NAME over the row array NAME_rows.
#define BUILTIN_ROWS(name)                                                                     \
  Sym *bi_##name(int nargs, Sym **args, const char *argtext, int complex_arg) {               \
    return apply_rows({name##_rows, sizeof name##_rows / sizeof name##_rows[0]}, nargs, args, \
                      argtext, complex_arg);                                                   \
  }

// ---- services of the handlers ----
// The class bit of an argument (FUNC for a user function or procedure, 0
// for a symbol of no value class).
unsigned arg_bit(const Sym *arg);
// Whether the argument's compile-time value says what it holds when the C
// runs: only a constant's (a folded negation is one).  A variable's is what
// the last translated assignment left, and a temporary's may come from
// variables (the reciprocal of a variable's 0 is infinite), so neither
// chooses a call, as neither chooses the sign of a polynomial's exponent.
bool value_known(const Sym *arg);
// The template filled by the letters codes (as BuiltinRow::args) from the
// nargs arguments, into out, through a TemplateCall of the arguments: one
// that the codes name more than once is computed once; one that they do
// not name still runs, before the template's C.
void fill_call_text(std::string &out, const Template &templ, const char *codes, Sym **args, int nargs,
                    const char *argtext);
// A new result of the class: an Integer or Real from the value cells, else
// a new empty object of the element kind (0 to 5; complex coefficients
// for an odd kind).
Sym *new_result(std::string_view text, int cls, int kind);
