// The reductions: of a whole matrix to one value whose class follows the
// matrix's element kind, or of each column (a trailing 1) or each row (a
// trailing 0) to a matrix like the argument; maxima and minima, logical
// all and any, sorting, the places of non-zero elements, and norms.
#include "builtins/frame.h"
#include "core/operands.h"

namespace {

using namespace ClassBits;

// A whole-matrix reduction of every element kind; an Index of reals gives
// the value rounded back to an Integer, as Integer() rounds (int_rint).
#define WHOLE(name, real, comp, poly, rat)                                                \
  constexpr BuiltinRow name##_rows[] = {                                                  \
      row1(IDX, "(int)int_rint(" real "(%s))", "a", SymClass::Integer).with_kinds(Kind::REAL),          \
      row1(MA, real "(%s)", "a", SymClass::Real).with_kinds(Kind::REAL),                         \
      row1(MAI, comp "(%s)", "a", SymClass::Complex).with_kinds(Kind::COMPLEX),                     \
      row1(MAI, poly "(%s)", "a", SymClass::Polynomial, K_A).with_kinds(Kind::ANY_POLY),               \
      row1(MAI, rat "(%s)", "a", SymClass::Rational, K_A).with_kinds(Kind::ANY_RAT),                  \
  };
WHOLE(sum, "MatSumElem", "C_MatSumElem", "P_MatSumElem", "R_MatSumElem")
WHOLE(mean, "MatMeanElem", "C_MatMeanElem", "P_MatMeanElem", "R_MatMeanElem")
WHOLE(prod, "MatProdElem", "C_MatProdElem", "P_MatProdElem", "R_MatProdElem")
#undef WHOLE

// The same of real and complex elements only.
#define WHOLE_RC(real, comp, comp_result)                                                 \
  row1(IDX, "(int)int_rint(" real "(%s))", "a", SymClass::Integer).with_kinds(Kind::REAL),              \
      row1(MA, real "(%s)", "a", SymClass::Real).with_kinds(Kind::REAL),                         \
      row1(MAI, comp "(%s)", "a", comp_result).with_kinds(Kind::COMPLEX)

constexpr BuiltinRow std_rows[] = {WHOLE_RC("MatStdDevElem", "C_MatStdDevElem", SymClass::Real)};

// The greater or lesser of two: numbers of either class, two complex
// numbers by their absolute values (the chosen one duplicated), or two
// matrices of one class element by element.
#define EXTREME(name, op, real, comp, word)                                                        \
  constexpr BuiltinRow name##_rows[] = {                                                           \
      WHOLE_RC(real, comp, SymClass::Complex),                                                             \
      row2(INT, INT, "(((%s) " op " (%s)) ? (%s) : (%s))", "abab", SymClass::Integer),                      \
      row2(INT, REAL, "(((%s) " op " (%s)) ? (double)(%s) : (%s))", "abab", SymClass::Real),            \
      row2(REAL, INT, "(((%s) " op " (%s)) ? (%s) : (double)(%s))", "abab", SymClass::Real),            \
      row2(REAL, REAL, "(((%s) " op " (%s)) ? (%s) : (%s))", "abab", SymClass::Real),                   \
      row2(COMP, COMP, "CompDup((CompAbs(%s) " op " CompAbs(%s)) ? (%s) : (%s))", "abab", SymClass::Complex), \
      row2(MAT, MAT, "MatCompareElem(%s, \"" word "\")", "*", RES_A),                              \
      row2(ARR, ARR, "MatCompareElem(%s, \"" word "\")", "*", RES_A),                              \
      row2(IDX, IDX, "MatCompareElem(%s, \"" word "\")", "*", RES_A),                              \
  };
EXTREME(max, ">", "MatMaxElem", "C_MatMaxElem", "max")
EXTREME(min, "<", "MatMinElem", "C_MatMinElem", "min")
#undef EXTREME
#undef WHOLE_RC

// One routine applied to any matrix, the result like it.
#define LIKE(name, templ) constexpr BuiltinRow name##_rows[] = {row1(MAI, templ, "a", RES_A, K_LIKE_A)};
LIKE(cumsum, "MatCumSumElem(%s)")
LIKE(cumprod, "MatCumProdElem(%s)")
LIKE(sum_col, "MatSum(%s, 1)")
LIKE(sum_row, "MatSum(%s, 0)")
LIKE(mean_col, "MatMean(%s, 1)")
LIKE(mean_row, "MatMean(%s, 0)")
LIKE(prod_col, "MatProd(%s, 1)")
LIKE(prod_row, "MatProd(%s, 0)")
LIKE(std_col, "MatStdDev(%s, 1)")
LIKE(std_row, "MatStdDev(%s, 0)")
LIKE(max_col, "MatMax(%s, 1)")
LIKE(max_row, "MatMax(%s, 0)")
LIKE(min_col, "MatMin(%s, 1)")
LIKE(min_row, "MatMin(%s, 0)")
LIKE(cumsum_col, "MatCumSum(%s, 1)")
LIKE(cumsum_row, "MatCumSum(%s, 0)")
LIKE(cumprod_col, "MatCumProd(%s, 1)")
LIKE(cumprod_row, "MatCumProd(%s, 0)")
#undef LIKE

// One routine, one argument of the classes, one result class.
#define SIMPLE(name, classes, templ, args, result) \
  constexpr BuiltinRow name##_rows[] = {row1(classes, templ, args, result)};
SIMPLE(maximum, MA, "ListMatMaximumElem(%s)", "a", SymClass::List)
SIMPLE(maximum_col, MA, "ListMatMaximum(%s, 1)", "a", SymClass::List)
SIMPLE(maximum_row, MA, "ListMatMaximum(%s, 0)", "a", SymClass::List)
SIMPLE(minimum, MA, "ListMatMinimumElem(%s)", "a", SymClass::List)
SIMPLE(minimum_col, MA, "ListMatMinimum(%s, 1)", "a", SymClass::List)
SIMPLE(minimum_row, MA, "ListMatMinimum(%s, 0)", "a", SymClass::List)
SIMPLE(all, MAI, "(! MatIsAnyZero(%s))", "a", SymClass::Integer)
SIMPLE(any, MAI, "MatIsNonZero(%s)", "a", SymClass::Integer)
SIMPLE(all_col, MAI, "MatAll(%s, 1)", "a", SymClass::Array)
SIMPLE(all_row, MAI, "MatAll(%s, 0)", "a", SymClass::Array)
SIMPLE(any_col, MAI, "MatAny(%s, 1)", "a", SymClass::Array)
SIMPLE(any_row, MAI, "MatAny(%s, 0)", "a", SymClass::Array)
// The trailing number is the direction, the %d the class code of a.
SIMPLE(sort, MAI, "ListMatSort(%s, %d, 2)", "a#", SymClass::List)
SIMPLE(sort_col, MAI, "ListMatSort(%s, %d, 1)", "a#", SymClass::List)
SIMPLE(sort_row, MAI, "ListMatSort(%s, %d, 0)", "a#", SymClass::List)
SIMPLE(find, MA, "MatFindNonZeroElem(%s)", "a", SymClass::Index)
#undef SIMPLE

constexpr BuiltinRow frobnorm_rows[] = {row1(MA, "MatFrobNorm(%s)", "a", SymClass::Real).with_kinds(Kind::RC)};
constexpr BuiltinRow frobnorm_col_rows[] = {
    row1(MA, "MatFrobNorms(%s, 1)", "a", RES_A, K_LIKE_A).with_kinds(Kind::RC)};
constexpr BuiltinRow frobnorm_row_rows[] = {
    row1(MA, "MatFrobNorms(%s, 0)", "a", RES_A, K_LIKE_A).with_kinds(Kind::RC)};
constexpr BuiltinRow infnorm_rows[] = {row1(MA, "MatInfNorm(%s)", "a", SymClass::Real).with_kinds(Kind::RC)};

// The 2-norm, the p-norm of an Integer p, the infinity norm of a known
// infinite Real (the constant Inf), and the Frobenius norm of a known
// string beginning with "fro".
constexpr BuiltinRow norm_rows[] = {
    row1(MA, "MatNorm(%s, 2)", "a", SymClass::Real).with_kinds(Kind::RC),
    row2(MA, INT, "MatNorm(%s)", "*", SymClass::Real).with_kinds(Kind::RC),
    row2(MA, REAL, "MatInfNorm(%s)", "a", SymClass::Real).with_kinds(Kind::RC).when(Cond::Infinite, 1),
    row2(MA, STR, "MatFrobNorm(%s)", "a", SymClass::Real).with_kinds(Kind::RC).when(Cond::Fro, 1),
};

}  // namespace

BUILTIN_ROWS(sum)
BUILTIN_ROWS(mean)
BUILTIN_ROWS(prod)
BUILTIN_ROWS(std)
BUILTIN_ROWS(max)
BUILTIN_ROWS(min)
BUILTIN_ROWS(cumsum)
BUILTIN_ROWS(cumprod)
BUILTIN_ROWS(sum_col)
BUILTIN_ROWS(sum_row)
BUILTIN_ROWS(mean_col)
BUILTIN_ROWS(mean_row)
BUILTIN_ROWS(prod_col)
BUILTIN_ROWS(prod_row)
BUILTIN_ROWS(std_col)
BUILTIN_ROWS(std_row)
BUILTIN_ROWS(max_col)
BUILTIN_ROWS(max_row)
BUILTIN_ROWS(min_col)
BUILTIN_ROWS(min_row)
BUILTIN_ROWS(cumsum_col)
BUILTIN_ROWS(cumsum_row)
BUILTIN_ROWS(cumprod_col)
BUILTIN_ROWS(cumprod_row)
BUILTIN_ROWS(maximum)
BUILTIN_ROWS(maximum_col)
BUILTIN_ROWS(maximum_row)
BUILTIN_ROWS(minimum)
BUILTIN_ROWS(minimum_col)
BUILTIN_ROWS(minimum_row)
BUILTIN_ROWS(all)
BUILTIN_ROWS(any)
BUILTIN_ROWS(all_col)
BUILTIN_ROWS(all_row)
BUILTIN_ROWS(any_col)
BUILTIN_ROWS(any_row)
BUILTIN_ROWS(sort)
BUILTIN_ROWS(sort_col)
BUILTIN_ROWS(sort_row)
BUILTIN_ROWS(find)
BUILTIN_ROWS(frobnorm)
BUILTIN_ROWS(frobnorm_col)
BUILTIN_ROWS(frobnorm_row)
BUILTIN_ROWS(infnorm)
BUILTIN_ROWS(norm)
