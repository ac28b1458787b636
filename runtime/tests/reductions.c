/* Reductions of real and complex matrices: of all elements, of each column
 * and of each row, with the values each must give. */
#include <VeKTRC.h>

/* Prints whole-matrix, per-column and per-row reductions under labels, so that the output can be
   compared as text. main builds a small real matrix A, a complex row C and an empty matrix E and
   hands them to the runtime. Plain doubles go straight to RealPrint, while objects pass through
   mat, list or comp, which mark them as variables and name them before printing.
   execerror_recovery ends the process with a failure status. */
void execerror_recovery(void)
{
	exit(-1);
}

static void mat(const char *name, Matrix m)
{
	MatPrint(MatSetName(MatSetType(m, MAT_VAR), name));
}

static void list(const char *name, List l)
{
	ListPrint(ListSetName(ListSetType(l, LIST_VAR), name));
}

static void comp(const char *name, Complex c)
{
	CompPrint(CompSetName(CompSetType(c, COMP_VAR), name));
}

int main(void)
{
	/* A = [1 -2 3; 4 5 -6] */
	Matrix A = MatCatColumns(2, MatRowVec(3, 1.0, -2.0, 3.0), MatRowVec(3, 4.0, 5.0, -6.0));
	Matrix C = C_MatRowVec(3, CompDef("", 1.0, 1.0), CompDef("", 0.0, -3.0), CompDef("", 2.0, 0.0));
	Matrix E = MatDef("", 0, 0);

	RealPrint(MatSumElem(A), "sum");
	RealPrint(MatMeanElem(A), "mean");
	RealPrint(MatProdElem(A), "prod");
	RealPrint(MatStdDevElem(MatRowVec(4, 2.0, 4.0, 4.0, 6.0)), "std");
	RealPrint(MatMaxElem(A), "max");
	RealPrint(MatMinElem(A), "min");
	/* The cast alone truncates, so rint comes first: a sum of 4.9999 would otherwise print as 4
	   and not 5. */
	printf("index sum = %d\n", (int)rint(MatSumElem(MatRowVec(2, 2.0, 3.0))));
	RealPrint(MatSumElem(E), "empty_sum");
	RealPrint(MatProdElem(E), "empty_prod");
	comp("c_sum", C_MatSumElem(C));
	comp("c_mean", C_MatMeanElem(C));
	comp("c_prod", C_MatProdElem(C));
	comp("c_max", C_MatMaxElem(C));
	comp("c_min", C_MatMinElem(C));
	/* i and -i have mean 0 and plain squares of -1, so a real deviation needs squared magnitudes,
	   1 each. */
	RealPrint(C_MatStdDevElem(C_MatRowVec(2, CompDef("", 0.0, 1.0), CompDef("", 0.0, -1.0))), "c_std");

	mat("sum_col", MatSum(A, 1));
	mat("sum_row", MatSum(A, 0));
	mat("mean_col", MatMean(A, 1));
	mat("prod_row", MatProd(A, 0));
	mat("std_col", MatStdDev(A, 1));
	mat("max_col", MatMax(A, 1));
	mat("min_row", MatMin(A, 0));
	mat("cumsum", MatCumSumElem(A));
	mat("cumprod", MatCumProdElem(MatRowVec(4, 1.0, 2.0, 3.0, 4.0)));
	mat("cumsum_col", MatCumSum(A, 1));
	mat("cumprod_row", MatCumProd(A, 0));
	mat("all_col", MatAll(MatCatColumns(2, MatRowVec(2, 1.0, 0.0), MatRowVec(2, 2.0, 3.0)), 1));
	mat("any_row", MatAny(MatCatColumns(2, MatRowVec(2, 0.0, 0.0), MatRowVec(2, 0.0, 3.0)), 0));
	mat("c_sum_col", MatSum(C, 1));
	list("maximum", ListMatMaximumElem(A));
	list("minimum", ListMatMinimumElem(A));
	list("maximum_col", ListMatMaximum(A, 1));
	list("minimum_row", ListMatMinimum(A, 0));
	list("c_maximum", ListMatMaximumElem(C));
	list("sort", ListMatSort(MatRowVec(4, 3.0, 1.0, 2.0, 1.0), VKS_ARRAY, 2));
	list("sort_col", ListMatSort(A, VKS_MATRIX, 1));
	list("sort_row", ListMatSort(A, VKS_INDEX, 0));
	mat("find", MatFindNonZeroElem(MatCatColumns(2, MatRowVec(2, 0.0, 7.0), MatRowVec(2, 8.0, 0.0))));
	mat("find_none", MatFindNonZeroElem(MatRowVec(2, 0.0, 0.0)));
	RealPrint(MatFrobNorm(MatRowVec(2, 3.0, 4.0)), "frobnorm");
	mat("frobnorm_row", MatFrobNorms(MatCatColumns(2, MatRowVec(2, 3.0, 4.0), MatRowVec(2, 5.0, 12.0)), 0));
	RealPrint(MatInfNorm(A), "infnorm");
	/* For this row the largest magnitude is 7 but the absolute row sum is 10, so the printed value
	   shows which rule vectors follow. */
	RealPrint(MatInfNorm(MatRowVec(3, 1.0, -7.0, 2.0)), "infnorm_vec");
	RealPrint(MatNorm(MatRowVec(2, 3.0, 4.0), 2), "norm2_vec");
	RealPrint(MatNorm(MatRowVec(3, 1.0, -2.0, 3.0), 1), "norm1_vec");
	RealPrint(MatNorm(A, 1), "norm1");
	/* The transpose times the matrix is [25 20; 20 25], with eigenvalues 45 and 5, so the 2-norm
	   is sqrt(45), about 6.708. */
	RealPrint(MatNorm(MatCatColumns(2, MatRowVec(2, 3.0, 0.0), MatRowVec(2, 4.0, 5.0)), 2), "norm2");
	RealPrint(MatNorm(C, 2), "c_norm2");
	return 0;
}
