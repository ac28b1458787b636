// The class and element kind of operand symbols and of a row's result:
// the one convention by which the row engines (operators, built-ins,
// index forms) name the class of their result and the one routine that
// gives its element kind.  Above the class facts and the symbol table,
// which it reads.
#pragma once

#include "core/classes.h"

struct Sym;

// ---- the class and element kind of a row's result ----
// A row of an engine names its result's class by a class code, or as the
// class of its operand a, b or c (an operator's L is a, its R is b).
constexpr int RES_A = -1;
constexpr int RES_B = -2;
constexpr int RES_C = -3;
// The class that res names, of the n operands.
int result_class(int res, Sym *const *operands);

// The element kind of a matrix, polynomial or rational value (Integer and
// Real 0, Complex 1, Polynomial 2 or 3, Rational 4 or 5, a matrix its own).
int elem_kind(const Sym *sym);
// The greater kind after clearing the complex bit, complex when either is.
int comb(int a, int b);
// The reciprocal of a polynomial kind is the rational kind.
int inv_kind(int a);

// The element kind of a matrix result, and for a polynomial or rational
// result whether it has complex coefficients (an odd kind): a kind 0 to 5,
// or a rule over the kinds k(a), k(b), k(c) of the operands (an absent
// operand's kind is real).
enum KindRule : int {
  K_A = 10,           // k(a)
  K_B,                // k(b)
  K_C,                // k(c)
  K_LIKE_A,           // k(a), and real for an Index result (a temporary made like a)
  K_FAMILY_A,         // the real kind of a's family
  K_CARG,             // complex when an argument is a complex matrix
  K_B_ONE,            // complex when k(b) is complex, else real
  K_AB_ONE,           // complex when k(a) or k(b) is complex, else real
  K_ONE_OR_A,         // complex when k(a) or k(b) is complex, else k(a)
  K_REAL_OR_COMPLEX,  // real when k(a) is real, else complex
  K_INV_A,            // inv k(a)
  K_COMB,             // comb(k(a), k(b))
  K_COMB_INV_B,       // comb(k(a), inv k(b))
  K_COMB_INV_A,       // comb(inv k(a), k(b))
  K_DUP_A,            // a duplicate of a's object, with its type word
};
// The kind that rule gives a result of class cls from the n operands;
// complex_arg tells K_CARG that an argument is a complex matrix.
int kind_of_rule(int rule, int cls, Sym *const *operands, int n, bool complex_arg);
inline int result_kind(int rule, int cls, Sym *const *operands, int n, bool complex_arg = false) {
  return rule < K_A ? rule : kind_of_rule(rule, cls, operands, n, complex_arg);  // a kind as given
}
