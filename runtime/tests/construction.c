/* Making matrices, their size, and rearranging their elements; random
 * numbers from a known seed, with the values each must give. */
#include <VeKTRC.h>

/* Prints matrices made from fills, diagonals, blocks, rotations, shifts, series and conversions,
   then checks the random generators. The random part prints only truths about the numbers, not the
   numbers, and depends on the order of calls: each srandu() or srandn() restarts the sequence that
   the next draw is compared with. R is reused throughout, so each check refers to its latest
   assignment. */
void execerror_recovery(void)
{
	exit(-1);
}

/* Prints the elements as they are, without rounding small ones to zero. */
static void mat(const char *name, Matrix m)
{
	MatPrint(MatSetName(MatSetType(m, MAT_VAR), name));
}

int main(void)
{
	/* A = [1 2 3; 4 5 6] */
	Matrix A = MatCatColumns(2, MatRowVec(3, 1.0, 2.0, 3.0), MatRowVec(3, 4.0, 5.0, 6.0));
	Matrix V = MatRowVec(2, 7.0, 8.0);
	Matrix C = C_MatRowVec(2, CompDef("", 1.0, 1.0), CompDef("", 2.0, 0.0));
	Matrix R;
	List size = ListMatSize(A);

	ListPrint(ListSetName(ListSetType(size, LIST_VAR), "size"));
	mat("fill", MatFillDef(2, 2, 1.5));
	mat("c_fill", C_MatFillDef(1, 2, CompDef("", 0.0, 1.0)));
	mat("same_fill", MatSameSizeFillDef(V, -1.0));
	mat("same_zero", MatSameZDef(A));
	mat("vec2diag", MatVecToDiag(V));
	/* Two elements one place off the main diagonal need a 3x3 matrix. */
	mat("vec2diag_above", MatVecToDiag2(V, 1));
	mat("vec2diag_below", MatVecToDiag2(C, -1));
	mat("diag2vec", MatDiagToVec(A));
	mat("diag2vec_above", MatDiagToVec2(A, 1));
	mat("diag2vec_below", MatDiagToVec2(A, -1));
	/* a diagonal outside the matrix is empty, also the farthest an int numbers */
	mat("diag2vec_outside", MatDiagToVec2(A, -2147483647 - 1));
	/* Adding any positive row or column number to this diagonal overflows an int. */
	mat("diag2vec_outside_above", MatDiagToVec2(A, 2147483647));
	/* The blocks are 1x1, 1x2 and 2x1, so the result is 4x4. */
	mat("blockdiag", MatBlockDiag(3, MatConst(9.0), V, MatCatColumns(2, MatConst(1.0), MatConst(2.0))));
	mat("fliplr", MatFlipLR(A));
	mat("flipud", MatFlipUD(A));
	mat("rotate_right", MatRotateRight(A, 1));
	/* Four steps over three columns come to one step, 4 mod 3. */
	mat("rotate_left", MatRotateLeft(A, 4));
	mat("rotate_down", MatRotateDown(A, 1));
	mat("shift_up", MatShiftUp(A, 1));
	mat("shift_right", MatShiftRight(A, 2));
	mat("shift_left", MatShiftLeft(A, -1));
	mat("reshape", MatReshape(MatDup(A), 3, 2));
	/* a series with a NaN end or step has no element */
	mat("series", MatSeries(1.0, 2.0, 0.5));
	mat("series_nan", MatSeries(1.0, NaN, 1.0));
	mat("series_nan_step", MatSeries(1.0, 2.0, NaN));
	mat("series_nan_both", MatSeries(NaN, NaN, 0.0));
	mat("vectorprod", MatVectorProduct(MatRowVec(3, 1.0, 0.0, 0.0), MatRowVec(3, 0.0, 1.0, 0.0)));
	mat("realtocomp", MatRealToComp(V));
	mat("realandimag", MatRealAndImag(V, MatRowVec(2, -1.0, 1.0)));
	R = MatSetClass(MatDup(V), MAT_COMPLEX);
	printf("setclass = %d %d\n", MatIsComplex(R), MatIsReal(R));
	R = MatSetClass(R, MAT_REAL);
	printf("setclass back = %d %d\n", MatIsComplex(R), MatIsReal(R));
	mat("string2mat", MatString2Mat("Hi!"));
	printf("mat2string = \"%s\"\n", MatMat2String(MatString2Mat("Hi!")));

	srandu(7);
	R = MatUniformRand(2, 3);
	/* Without this second seeding the next matrix would continue the sequence instead of repeating
	   R. */
	srandu(7);
	printf("uniform again = %d\n", MatIsEqual(R, MatUniformRand(2, 3)));
	/* Comparing the 0 or 1 results with 0 inverts them, so MatIsZero holds only if every element
	   is >= 0: 0.4 gives 1, then 0. */
	printf("uniform in [0, 1) = %d\n", MatIsZero(MatCompareElemD(MatCompareElemD(R, 0.0, ">="), 0.0, "==")) &&
					      MatIsZero(MatCompareElemD(R, 1.0, ">=")));
	/* The && makes the seeding happen before randu(), whose first number must be the element (1,
	   1) of R. */
	printf("uniform seed = %d\n", srandu(7) == 7 && randu() == MatGetValue(R, 1, 1));
	printf("complex uniform = %d\n", MatIsComplex(C_MatUniformRand(1, 1)));
	srandn(3);
	R = MatNormalRand(200, 50);
	/* For 10000 independent numbers of deviation 1 the mean strays by about 0.01, so 0.05 leaves
	   five times that. */
	printf("normal mean near 0 = %d\n", fabs(MatMeanElem(R)) < 0.05);
	printf("normal deviation near 1 = %d\n", fabs(MatStdDevElem(R) - 1.0) < 0.05);
	printf("normal seed = %d\n", srandn(3) == 3 && randn() == MatGetValue(R, 1, 1));
	return 0;
}
