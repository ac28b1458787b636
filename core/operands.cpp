// The class and element kind of operands and results.
#include "core/operands.h"

#include "core/sym.h"
#include "objects/objects.h"

// Works out the class of a result and its element kind, a small number whose lowest bit means
// complex. elem_kind reads the kind from a symbol, comb and inv_kind calculate with kinds, and
// kind_of_rule applies them to the operands that a rule names. A negative res counts operands from
// one, so -2 picks operands[1].
int result_class(int res, Sym *const *operands) { return res < 0 ? operands[-res - 1]->cls : res; }

int elem_kind(const Sym *sym) {
  switch (sym->cls) {
    case SymClass::Complex: return MAT_COMPLEX;
    case SymClass::Polynomial: return MAT_POLYNOMIAL + (sym_poly(sym) && sym_poly(sym)->coef_class ? 1 : 0);
    case SymClass::Rational: return MAT_RATIONAL + (sym_rat(sym) && sym_rat(sym)->coef_class ? 1 : 0);
    case SymClass::Matrix:
    case SymClass::Array:
    case SymClass::Index: return sym_mat(sym) ? sym_mat(sym)->elem_class : MAT_REAL;
    default: return MAT_REAL;
  }
}

// comb(1, 2) takes the larger even base, 2, and sets the complex bit, giving 3.
int comb(int a, int b) {
  int base = (a & ~1) > (b & ~1) ? (a & ~1) : (b & ~1);
  return base | ((a | b) & 1);
}

// Adding 2 keeps the complex bit, so 3 becomes 5.
int inv_kind(int a) { return a == MAT_POLYNOMIAL || a == MAT_C_POLYNOMIAL ? a + 2 : a; }

int kind_of_rule(int rule, int cls, Sym *const *operands, int n, bool complex_arg) {
  auto k = [&](int i) { return i < n && operands[i] ? elem_kind(operands[i]) : MAT_REAL; };
  auto complex_or = [](bool complex, int other) { return complex ? MAT_COMPLEX : other; };
  switch (rule) {
    case K_A: return k(0);
    case K_B: return k(1);
    case K_C: return k(2);
    case K_LIKE_A: return cls == SymClass::Index ? MAT_REAL : k(0);
    case K_FAMILY_A: return k(0) & ~MAT_COMPLEX;
    case K_CARG: return complex_or(complex_arg, MAT_REAL);
    case K_B_ONE: return complex_or(k(1) == MAT_COMPLEX, MAT_REAL);
    case K_AB_ONE: return complex_or(k(0) == MAT_COMPLEX || k(1) == MAT_COMPLEX, MAT_REAL);
    case K_ONE_OR_A: return complex_or(k(0) == MAT_COMPLEX || k(1) == MAT_COMPLEX, k(0));
    // Every kind but real counts here, so a polynomial operand gives complex too.
    case K_REAL_OR_COMPLEX: return complex_or(k(0) != MAT_REAL, MAT_REAL);
    case K_INV_A: return inv_kind(k(0));
    case K_COMB: return comb(k(0), k(1));
    case K_COMB_INV_B: return comb(k(0), inv_kind(k(1)));
    case K_COMB_INV_A: return comb(inv_kind(k(0)), k(1));
    // Kinds 0 to 5 and a rule without a case, such as K_DUP_A, come back unchanged.
    default: return rule;
  }
}
