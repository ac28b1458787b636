// Linear algebra and the discrete Fourier transforms: the inverse, the
// determinant and trace, the decompositions (which give lists), eigenvalues
// and eigenvectors, pseudo-inverse, kernel and rank, singular values.
#include "builtins/frame.h"
#include "core/operands.h"

namespace {

using namespace ClassBits;

// The inverse of every class of number and of a matrix, element by element
// for an array.  The inverse of an Integer is taken as 0; that of a Real
// carries the reciprocal of a's known value (0 when a is a variable).
constexpr BuiltinRow inv_rows[] = {
    row1(INT, "(0)", "", SymClass::Integer).with_cell(Cell::Zero),
    row1(REAL, "(1.0 / %s)", "a", SymClass::Real).with_cell(Cell::Reciprocal),
    row1(COMP, "CompInv(%s)", "a", SymClass::Complex),
    row1(POLY, "RatDenoDef(%s)", "a", SymClass::Rational, K_A),
    row1(RAT, "RatInv(%s)", "a", SymClass::Rational, K_A),
    row1(MAT, "MatInv(%s, MatFrobNorm(%s)*EPS)", "aa", SymClass::Matrix, K_A),
    row2(MAT, REAL, "MatInv(%s)", "*", SymClass::Matrix, K_A),
    row1(ARR, "MatInvElem(%s)", "a", SymClass::Array, K_A),
};

// By the element kind of the matrix.
#define BY_KIND(name, real, comp, poly, rat)                                        \
  constexpr BuiltinRow name##_rows[] = {                                            \
      row1(MAT, real "(%s)", "a", SymClass::Real).with_kinds(Kind::REAL),                \
      row1(MAT, comp "(%s)", "a", SymClass::Complex).with_kinds(Kind::COMPLEX),             \
      row1(MAT, poly "(%s)", "a", SymClass::Polynomial, K_A).with_kinds(Kind::ANY_POLY),       \
      row1(MAT, rat "(%s)", "a", SymClass::Rational, K_A).with_kinds(Kind::ANY_RAT),          \
  };
BY_KIND(det, "MatDeterm", "C_MatDeterm", "P_MatDeterm", "R_MatDeterm")
BY_KIND(trace, "MatTrace", "C_MatTrace", "P_MatTrace", "R_MatTrace")
#undef BY_KIND

// One Matrix, one result.
#define ONE_MATRIX(name, templ, result, kind) \
  constexpr BuiltinRow name##_rows[] = {row1(MAT, templ, "*", result, kind)};
ONE_MATRIX(balance, "ListMatBalance(%s)", SymClass::List, 0)
ONE_MATRIX(hess, "ListMatHessenberg(%s)", SymClass::List, 0)
ONE_MATRIX(lu, "ListMatLU(%s, 0)", SymClass::List, 0)
ONE_MATRIX(lu_p, "ListMatLU(%s, 1)", SymClass::List, 0)
ONE_MATRIX(qr, "ListMatQR(%s, 0)", SymClass::List, 0)
ONE_MATRIX(qr_p, "ListMatQR(%s, 1)", SymClass::List, 0)
ONE_MATRIX(schur, "ListMatSchur(%s)", SymClass::List, 0)
ONE_MATRIX(svd, "ListMatSVD(%s)", SymClass::List, 0)
ONE_MATRIX(singval, "MatSingVal(%s)", SymClass::Matrix, MAT_REAL)
ONE_MATRIX(singleftvec, "MatSingLeftVec(%s)", SymClass::Matrix, K_CARG)
ONE_MATRIX(singrightvec, "MatSingRightVec(%s)", SymClass::Matrix, K_CARG)
ONE_MATRIX(maxsing, "MatMaxSingVal(%s)", SymClass::Real, 0)
ONE_MATRIX(minsing, "MatMinSingVal(%s)", SymClass::Real, 0)
#undef ONE_MATRIX

// The eigenproblem of one matrix, or the generalised one of two.
#define EIGEN(name, one, two, result, kind)           \
  constexpr BuiltinRow name##_rows[] = {              \
      row1(MAT, one "(%s)", "*", result, kind),       \
      row2(MAT, MAT, two "(%s)", "*", result, kind),  \
  };
EIGEN(eig, "ListMatEig", "ListMatGEig", SymClass::List, 0)
EIGEN(eigval, "MatEigVal", "MatGEigVal", SymClass::Matrix, MAT_COMPLEX)
EIGEN(eigvec, "MatEigVec", "MatGEigVec", SymClass::Matrix, MAT_COMPLEX)
#undef EIGEN

constexpr BuiltinRow qz_rows[] = {row2(MAT, MAT, "ListMatQZ(%s)", "*", SymClass::List)};

// With a Real tolerance, or -1.0 for the runtime's own.
#define TOLERANCE(name, routine, result, kind)                        \
  constexpr BuiltinRow name##_rows[] = {                              \
      row1(MAT, routine "(%s, -1.0)", "*", result, kind),             \
      row2(MAT, REAL, routine "(%s)", "*", result, kind),             \
  };
TOLERANCE(pseudoinv, "MatPseudoInv", SymClass::Matrix, K_CARG)
TOLERANCE(kernel, "MatKernel", SymClass::Matrix, K_CARG)
TOLERANCE(rank, "MatRank", SymClass::Integer, 0)
#undef TOLERANCE

// The transforms of all elements, of each column (a trailing 1) or of each
// row, over the length of the elements or a given Integer length; the
// result is complex.
#define TRANSFORM(name, routine, length, length_args, along)                   \
  constexpr BuiltinRow name##_rows[] = {                                          \
      row1(MA, routine "(%s, " length ", " along ")", length_args, RES_A, MAT_COMPLEX), \
      row2(MA, INT, routine "(%s, %s, " along ")", "ab", RES_A, MAT_COMPLEX),     \
  };
TRANSFORM(fft, "MatFFT", "Rows(%s)*Cols(%s)", "aaa", "0")
TRANSFORM(fft_col, "MatFFT", "Rows(%s)", "aa", "1")
TRANSFORM(fft_row, "MatFFT", "Cols(%s)", "aa", "0")
TRANSFORM(ifft, "MatIFFT", "Rows(%s)*Cols(%s)", "aaa", "0")
TRANSFORM(ifft_col, "MatIFFT", "Rows(%s)", "aa", "1")
TRANSFORM(ifft_row, "MatIFFT", "Cols(%s)", "aa", "0")
#undef TRANSFORM

}  // namespace

BUILTIN_ROWS(inv)
BUILTIN_ROWS(det)
BUILTIN_ROWS(trace)
BUILTIN_ROWS(balance)
BUILTIN_ROWS(hess)
BUILTIN_ROWS(lu)
BUILTIN_ROWS(lu_p)
BUILTIN_ROWS(qr)
BUILTIN_ROWS(qr_p)
BUILTIN_ROWS(schur)
BUILTIN_ROWS(svd)
BUILTIN_ROWS(singval)
BUILTIN_ROWS(singleftvec)
BUILTIN_ROWS(singrightvec)
BUILTIN_ROWS(maxsing)
BUILTIN_ROWS(minsing)
BUILTIN_ROWS(eig)
BUILTIN_ROWS(eigval)
BUILTIN_ROWS(eigvec)
BUILTIN_ROWS(qz)
BUILTIN_ROWS(pseudoinv)
BUILTIN_ROWS(kernel)
BUILTIN_ROWS(rank)
BUILTIN_ROWS(fft)
BUILTIN_ROWS(fft_col)
BUILTIN_ROWS(fft_row)
BUILTIN_ROWS(ifft)
BUILTIN_ROWS(ifft_col)
BUILTIN_ROWS(ifft_row)
