// Construction and shape: zero, identity and ones matrices, diagonal and
// block-diagonal matrices, random numbers and matrices, the size of a
// matrix, and its flips, rotations, shifts, reshaping and vector product.
#include <string>

#include "builtins/frame.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/text.h"
#include "core/operands.h"
#include "expressions/expressions.h"
#include "objects/objects.h"

namespace {

using namespace ClassBits;

// The zero (Z), identity (I) and ones (ONE) matrices, from the runtime's
// constructor of each element family: real, complex, polynomial and
// rational.  One argument gives an n-by-n real matrix, or a matrix of the
// model's size and family; two give r-by-c, or n-by-n of the family that b
// chooses; three give r-by-c of the family of m, or r times m's rows by c
// times m's columns.  Complex polynomial and rational matrices are marked
// so by MatSetClass.
#define CONST_MATRIX(name, real, comp, poly, rat)                                                                 \
  constexpr BuiltinRow name##_rows[] = {                                                                          \
      row1(INT, real "(%s, %s)", "aa", SymClass::Matrix),                                                                 \
      row1(MAI, real "(Rows(%s), Cols(%s))", "aa", RES_A, MAT_REAL).with_kinds(Kind::REAL),                      \
      row1(MAI, comp "(Rows(%s), Cols(%s))", "aa", RES_A, MAT_COMPLEX).with_kinds(Kind::COMPLEX),                \
      row1(MAI, poly "(Rows(%s), Cols(%s))", "aa", RES_A, MAT_POLYNOMIAL).with_kinds(Kind::POLY),                \
      row1(MAI, "MatSetClass(" poly "(Rows(%s), Cols(%s)),MAT_C_POLYNOMIAL)", "aa", RES_A, MAT_C_POLYNOMIAL)     \
          .with_kinds(Kind::C_POLY),                                                                              \
      row1(MAI, rat "(Rows(%s), Cols(%s))", "aa", RES_A, MAT_RATIONAL).with_kinds(Kind::RAT),                    \
      row1(MAI, "MatSetClass(" rat "(Rows(%s), Cols(%s)),MAT_C_RATIONAL)", "aa", RES_A, MAT_C_RATIONAL)          \
          .with_kinds(Kind::C_RAT),                                                                               \
      row2(INT, INT, real "(%s, %s)", "ab", SymClass::Matrix),                                                            \
      row2(INT, COMP, comp "(%s, %s)", "aa", SymClass::Matrix, MAT_COMPLEX),                                              \
      row2(INT, POLY, poly "(%s, %s)", "aa", SymClass::Matrix, MAT_POLYNOMIAL).with_kinds(0, Kind::POLY),                \
      row2(INT, POLY, "MatSetClass(" poly "(%s, %s), MAT_C_POLYNOMIAL)", "aa", SymClass::Matrix, MAT_C_POLYNOMIAL)       \
          .with_kinds(0, Kind::C_POLY),                                                                           \
      row2(INT, RAT, rat "(%s, %s)", "aa", SymClass::Matrix, MAT_RATIONAL).with_kinds(0, Kind::RAT),                     \
      row2(INT, RAT, "MatSetClass(" rat "(%s, %s), MAT_C_RATIONAL)", "aa", SymClass::Matrix, MAT_C_RATIONAL)             \
          .with_kinds(0, Kind::C_RAT),                                                                            \
      row3(INT, INT, COMP, comp "(%s, %s)", "ab", SymClass::Matrix, MAT_COMPLEX),                                         \
      row3(INT, INT, POLY, poly "(%s, %s)", "ab", SymClass::Matrix, MAT_POLYNOMIAL).with_kinds(0, 0, Kind::POLY),        \
      row3(INT, INT, POLY, "MatSetClass(" poly "(%s, %s), MAT_C_POLYNOMIAL)", "ab", SymClass::Matrix, MAT_C_POLYNOMIAL)  \
          .with_kinds(0, 0, Kind::C_POLY),                                                                        \
      row3(INT, INT, RAT, rat "(%s, %s)", "ab", SymClass::Matrix, MAT_RATIONAL).with_kinds(0, 0, Kind::RAT),             \
      row3(INT, INT, RAT, "MatSetClass(" rat "(%s, %s), MAT_C_RATIONAL)", "ab", SymClass::Matrix, MAT_C_RATIONAL)        \
          .with_kinds(0, 0, Kind::C_RAT),                                                                         \
      row3(INT, INT, MA, real "((%s)*Rows(%s), (%s)*Cols(%s))", "acbc", RES_C, MAT_REAL)                          \
          .with_kinds(0, 0, Kind::REAL),                                                                          \
      row3(INT, INT, MA, comp "((%s)*Rows(%s), (%s)*Cols(%s))", "acbc", RES_C, MAT_COMPLEX)                       \
          .with_kinds(0, 0, Kind::COMPLEX),                                                                       \
      row3(INT, INT, MA, poly "((%s)*Rows(%s), (%s)*Cols(%s))", "acbc", RES_C, MAT_POLYNOMIAL)                    \
          .with_kinds(0, 0, Kind::POLY),                                                                          \
      row3(INT, INT, MA, "MatSetClass(" poly "((%s)*Rows(%s), (%s)*Cols(%s)), MAT_C_POLYNOMIAL)", "acbc", RES_C,  \
           MAT_C_POLYNOMIAL)                                                                                      \
          .with_kinds(0, 0, Kind::C_POLY),                                                                        \
      row3(INT, INT, MA, rat "((%s)*Rows(%s), (%s)*Cols(%s))", "acbc", RES_C, MAT_RATIONAL)                       \
          .with_kinds(0, 0, Kind::RAT),                                                                           \
      row3(INT, INT, MA, "MatSetClass(" rat "((%s)*Rows(%s), (%s)*Cols(%s)), MAT_C_RATIONAL)", "acbc", RES_C,     \
           MAT_C_RATIONAL)                                                                                        \
          .with_kinds(0, 0, Kind::C_RAT),                                                                         \
  };
CONST_MATRIX(Z, "MatZDef2", "C_MatZDef2", "P_MatZDef2", "R_MatZDef2")
CONST_MATRIX(I, "MatIDef2", "C_MatIDef2", "P_MatIDef2", "R_MatIDef2")
CONST_MATRIX(ONE, "MatOneDef", "C_MatOneDef", "P_MatOneDef", "R_MatOneDef")
#undef CONST_MATRIX

constexpr BuiltinRow Rows_rows[] = {row1(MAI, "Rows(%s)", "a", SymClass::Integer)};
constexpr BuiltinRow Cols_rows[] = {row1(MAI, "Cols(%s)", "a", SymClass::Integer)};
constexpr BuiltinRow size_rows[] = {row1(MAI, "ListMatSize(%s)", "a", SymClass::List)};

// Diagonals of real and complex matrices, the second argument the number
// of the diagonal.
#define DIAGONAL(name, one, two)                                                  \
  constexpr BuiltinRow name##_rows[] = {                                          \
      row1(MA, one "(%s)", "a", RES_A, K_A).with_kinds(Kind::RC),                 \
      row2(MA, INT, two "(%s)", "*", RES_A, K_A).with_kinds(Kind::RC),            \
  };
DIAGONAL(diag2vec, "MatDiagToVec", "MatDiagToVec2")
DIAGONAL(vec2diag, "MatVecToDiag", "MatVecToDiag2")
#undef DIAGONAL

constexpr BuiltinRow fliplr_rows[] = {row1(MAI, "MatFlipLR(%s)", "a", RES_A, K_CARG)};
constexpr BuiltinRow flipud_rows[] = {row1(MAI, "MatFlipUD(%s)", "a", RES_A, K_CARG)};

// By one place, or by the second argument, a number: the routine takes
// an int, and an object there would give C that does not compile.  A Real
// loses its fraction, and one beyond the int range is its nearer end
// (int_fix), where C's own conversion is undefined.
#define MOVE(name, routine)                                                       \
  constexpr BuiltinRow name##_rows[] = {                                          \
      row1(MAI, routine "(%s, 1)", "a", RES_A, K_CARG),                           \
      row2(MAI, INT, routine "(%s)", "*", RES_A, K_CARG),                         \
      row2(MAI, REAL, routine "(%s, (int)int_fix(%s))", "ab", RES_A, K_CARG),     \
  };
MOVE(rotateDown, "MatRotateDown")
MOVE(rotateUp, "MatRotateUp")
MOVE(rotateLeft, "MatRotateLeft")
MOVE(rotateRight, "MatRotateRight")
MOVE(shiftDown, "MatShiftDown")
MOVE(shiftUp, "MatShiftUp")
MOVE(shiftLeft, "MatShiftLeft")
MOVE(shiftRight, "MatShiftRight")
#undef MOVE

constexpr BuiltinRow reshape_rows[] = {
    row3(MA, INT, INT, "MatReshape(MatDup(%s), %s, %s)", "abc", RES_A, K_A).with_kinds(Kind::RC)};
constexpr BuiltinRow vectorprod_rows[] = {row2(MAT, MAT, "MatVectorProduct(%s)", "*", SymClass::Matrix, K_CARG)};

// Random numbers: one number; the seed from the clock (a String whatever
// it says); an n-by-n array; a matrix of the model's size and class; a
// given seed; an r-by-c array.
#define RANDOM(name, number, seed, mat, c_mat, set_seed)                                                 \
  constexpr BuiltinRow name##_rows[] = {                                                                 \
      row0(number "()", SymClass::Real),                                                                      \
      row1(STR, seed "()", "", SymClass::Integer),                                                                \
      row1(INT, mat "(%s, %s)", "aa", SymClass::Array),                                                         \
      row1(MA, mat "(Rows(%s), Cols(%s))", "aa", RES_A, MAT_REAL).with_kinds(Kind::REAL_ELEMS),          \
      row1(MA, c_mat "(Rows(%s), Cols(%s))", "aa", RES_A, MAT_COMPLEX).with_kinds(Kind::COMPLEX_ELEMS),  \
      row2(STR, INT, set_seed "((long)%s)", "b", SymClass::Integer),                                              \
      row2(INT, INT, mat "(%s)", "*", SymClass::Array),                                                         \
  };
RANDOM(rand, "randu", "randu_seed", "MatUniformRand", "C_MatUniformRand", "srandu")
RANDOM(randn, "randn", "randn_seed", "MatNormalRand", "C_MatNormalRand", "srandn")
#undef RANDOM

// The element code of diag's arguments as for a matrix row: 1 for numbers
// only, else the highest of 2 (Complex), 3 (Polynomial), 4 (Rational) and
// 5 (a matrix); 0 for none or for an argument of another class.
int diag_code(int nargs, Sym **args) {
  int code = nargs ? 1 : 0;
  for (int i = 0; i < nargs; ++i) {
    unsigned bit = arg_bit(args[i]);
    int own = bit & NUM ? 1 : bit & COMP ? 2 : bit & POLY ? 3 : bit & RAT ? 4 : bit & MA ? 5 : 0;
    if (!own) return 0;
    code = own > code ? own : code;
  }
  return code;
}

}  // namespace

// A diagonal matrix of numbers (the row of the arguments), one matrix as it
// is, or the block-diagonal matrix of numbers and matrices.
Sym *bi_diag(int nargs, Sym **args, const char *, int) {
  int code = diag_code(nargs, args);
  if (code == 0) return nullptr;
  Matrix *object = row_code(args, nargs, code);
  if (!object) return nullptr;
  if (code < 5) {
    text_set(disp_buf, expr_buf);
    text_set(expr_buf, strfmt("MatVecToDiag(%s)", disp_buf.c_str()));
  } else if (nargs > 1) {
    // The row's list of matrices is the list of the blocks.
    static const char row_wrapper[] = "MatCatRows(";
    text_set(disp_buf, expr_buf.substr(sizeof row_wrapper - 1));
    text_set(expr_buf, "MatBlockDiag(" + disp_buf);
  }
  return SymObjDef(expr_buf.c_str(), SymClass::Matrix, object);
}

BUILTIN_ROWS(Z)
BUILTIN_ROWS(I)
BUILTIN_ROWS(ONE)
BUILTIN_ROWS(Rows)
BUILTIN_ROWS(Cols)
BUILTIN_ROWS(size)
BUILTIN_ROWS(diag2vec)
BUILTIN_ROWS(vec2diag)
BUILTIN_ROWS(fliplr)
BUILTIN_ROWS(flipud)
BUILTIN_ROWS(rotateDown)
BUILTIN_ROWS(rotateUp)
BUILTIN_ROWS(rotateLeft)
BUILTIN_ROWS(rotateRight)
BUILTIN_ROWS(shiftDown)
BUILTIN_ROWS(shiftUp)
BUILTIN_ROWS(shiftLeft)
BUILTIN_ROWS(shiftRight)
BUILTIN_ROWS(reshape)
BUILTIN_ROWS(vectorprod)
BUILTIN_ROWS(rand)
BUILTIN_ROWS(randn)
