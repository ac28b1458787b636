/* Comparisons of matrices as a whole and element by element, and the
 * linear algebra that runs, with the values each must give. */
#include <VeKTRC.h>

/* Builds small matrices whose eigenvalues, determinants and powers can be worked out by hand and
   prints what the comparison and linear algebra routines make of them. main() shares one set of
   operands among the checks; yes-or-no answers go straight to printf, matrix results through
   mat(). It returns 0 whatever the values are, so a wrong result shows only in the output, while a
   runtime error ends the program through execerror_recovery(). */
void execerror_recovery(void)
{
	exit(-1);
}

/* Elements within 1e-12 of zero are printed as 0, so that rounding noise does not change the
   output. */
static void mat(const char *name, Matrix m)
{
	MatPrint(MatSetName(MatSetType(MatRoundToZero(m, 1e-12), MAT_VAR), name));
}

static Matrix rows2(double a, double b, double c, double d)
{
	return MatCatColumns(2, MatRowVec(2, a, b), MatRowVec(2, c, d));
}

int main(void)
{
	Matrix A = rows2(2.0, -1.0, -1.0, 2.0);		/* eigenvalues 1 and 3 */
	Matrix S = rows2(1.0, 1.0, 1.0, 1.0);		/* 0 and 2 */
	Matrix N = rows2(-2.0, 0.0, 0.0, -1.0);
	Matrix K = rows2(0.0, 5.0, -5.0, 0.0);		/* skew: Hermitian part 0 */
	Matrix H = C_MatRowVec(2, CompDef("", 2.0, 0.0), CompDef("", 0.0, 1.0));
	Matrix X = MatRowVec(3, 1.0, 0.0, 3.0), Y = MatRowVec(3, 2.0, 0.0, 1.0);
	Matrix Z = MatRowVec(3, 0.0, 0.0, 0.0);
	Complex d;

	/* H becomes [2 i; -i 2], which equals its conjugate transpose; its eigenvalues are 1 and 3 and
	   its determinant is 4 - 1 = 3. */
	H = MatCatColumns(2, H, C_MatRowVec(2, CompDef("", 0.0, -1.0), CompDef("", 2.0, 0.0)));
	printf("positive = %d %d %d %d %d\n", MatIsPositive(A), MatIsPositive(S), MatIsPositive(N), MatIsPositive(K),
	       MatIsPositive(H));
	printf("positive semi = %d %d %d %d\n", MatIsPositiveSemi(A), MatIsPositiveSemi(S), MatIsPositiveSemi(N),
	       MatIsPositiveSemi(K));
	printf("negative = %d %d %d\n", MatIsNegative(A), MatIsNegative(N), MatIsNegative(K));
	printf("negative semi = %d %d %d\n", MatIsNegativeSemi(S), MatIsNegativeSemi(N), MatIsNegativeSemi(K));
	printf("zero = %d %d\n", MatIsZero(Z), MatIsZero(X));
	printf("nonzero = %d %d\n", MatIsNonZero(Z), MatIsNonZero(X));
	printf("anyzero = %d %d\n", MatIsAnyZero(X), MatIsAnyZero(MatRowVec(2, 1.0, 2.0)));
	/* The transpose holds the same elements in a 3x1 shape, so this case turns on the size alone. */
	printf("equal = %d %d %d\n", MatIsEqual(X, MatDup(X)), MatIsEqual(X, Y), MatIsEqual(X, MatTrans(X)));
	printf("not equal = %d %d\n", MatIsNotEqual(X, MatDup(X)), MatIsNotEqual(X, Y));
	printf("equal complex = %d\n", MatIsEqual(MatRealToComp(X), X));
	mat("gt", MatCompareElem(X, Y, ">"));
	mat("ge", MatCompareElem(X, Y, ">="));
	mat("lt", MatCompareElem(X, Y, "<"));
	mat("le", MatCompareElem(X, Y, "<="));
	mat("eq", MatCompareElem(X, Y, "=="));
	mat("ne", MatCompareElem(X, Y, "!="));
	mat("and", MatCompareElem(X, Y, "&&"));
	mat("or", MatCompareElem(X, Z, "||"));
	mat("max", MatCompareElem(X, Y, "max"));
	mat("min", MatCompareElem(X, Y, "min"));
	mat("gt_d", MatCompareElemD(X, 1.0, ">"));
	mat("eq_c", MatCompareElemC(X, CompDef("", 3.0, 0.0), "=="));
	mat("max_c", MatCompareElem(H, MatFillDef(2, 2, 1.5), "max"));
	mat("not", MatNotElem(X));

	mat("inv", MatInv(A, MatFrobNorm(A) * EPS));
	mat("inv_c", MatInv(H, MatFrobNorm(H) * EPS));
	/* Both solutions are all ones, as each row and each column of A sums to 2 - 1 = 1. */
	mat("solve", MatLinearEQ(A, MatCatColumns(2, MatConst(1.0), MatConst(1.0)), EPS));
	mat("solve_right", MatLinearEQ2(MatRowVec(2, 1.0, 1.0), A, EPS));
	RealPrint(MatDeterm(A), "det");
	RealPrint(MatDeterm(S), "det_singular");
	d = C_MatDeterm(H);
	CompPrint(CompSetName(CompSetType(d, COMP_VAR), "det_c"));
	RealPrint(MatTrace(A), "trace");
	/* A squared is [5 -4; -4 5], so the cube is [14 -13; -13 14]. */
	mat("pow", MatPow(A, 3));
	mat("pow_zero", MatPow(A, 0));
	mat("pow_neg", MatMul(MatPow(A, -2), MatPow(A, 2)));
	mat("singval", MatSingVal(MatCatColumns(3, MatRowVec(2, 3.0, 0.0), MatRowVec(2, 0.0, -4.0),
						  MatRowVec(2, 0.0, 0.0))));
	RealPrint(MatMaxSingVal(A), "maxsing");
	RealPrint(MatMinSingVal(A), "minsing");
	/* The singular values are 3 and 1 for A, 2 and 0 for S; the threshold 2.0 lies between those
	   of A. */
	printf("rank = %d %d %d\n", MatRank(A, -1.0), MatRank(S, -1.0), MatRank(A, 2.0));
	mat("exp_rotation", MatExp(rows2(0.0, 1.0, -1.0, 0.0)));
	/* This matrix has only one eigenvector direction; its exponential is e * [1 2; 0 1]. */
	mat("exp_shear", MatExp(rows2(1.0, 2.0, 0.0, 1.0)));
	mat("exp_zero", MatExp(rows2(0.0, 0.0, 0.0, 0.0)));
	mat("exp_large", MatExp(rows2(10.0, 0.0, 0.0, -10.0)));
	mat("exp_c", MatExp(C_MatRowVec(1, CompDef("", 0.0, PI))));
	return 0;
}
