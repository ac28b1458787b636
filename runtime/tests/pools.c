/* The pools: what a function makes lives until its caller's next clean-up,
 * loops release their temporaries, and nothing still in use goes with them. */
#include "vkrt.h"

#define MARKERS \
	Complex comp_last = COMP_DEF; \
	vkString str_last = STRING_DEF; \
	Matrix mat_last = MAT_DEF; \
	Polynomial poly_last = POLY_DEF; \
	Rational rat_last = RAT_DEF; \
	List list_last = LIST_DEF;
#define FREES \
	CompFrees(comp_last); \
	vkStringFrees(str_last); \
	MatFrees(mat_last); \
	PolyFrees(poly_last); \
	RatFrees(rat_last); \
	ListFrees(list_last);

void execerror_recovery(void)
{
	exit(-1);
}

static long live_matrices(Matrix any)
{
	return vkrt_live_count(any->head.klass);
}

/* Its result is a temporary made before the frees. */
Matrix twice(A)
	Matrix A;
{
	MARKERS
	Matrix T=MAT_DEF;

	MatSetName(MatAssign(T, MatAdd(A, A)), "T");
	{
		FREES
		return (MatScale(T, 1.0));
	}
}

/* Returns an assignment temporary bound before the frees. */
Matrix bound(A)
	Matrix A;
{
	MARKERS
	Matrix Matrix_assign_tmp1;
	Matrix M=MAT_DEF;

	Matrix_assign_tmp1 = MatScale(A, 3.0),
	MatSetName(MatSetValue(M, 1, 1, MatGetValue(Matrix_assign_tmp1, 1, 1)), "M"),
	0; /* for assignment variable */
	{
		FREES
		return (Matrix_assign_tmp1);
	}
}

/* How many matrices a loop of 1000 turns leaves behind. */
int loop_leftovers(A)
	Matrix A;
{
	MARKERS
	Matrix S=MAT_DEF;
	int i;
	long before;

	MatSetName(MatAssign(S, A), "S");
	before = live_matrices(S);
	for ( (i = 0); (i < 1000);i++) {
		MatSetName(MatAssign(S, MatSub(MatAdd(S, twice(A)), twice(A))), "S");
		MatObjectTmpUndef();
	}
	{
		FREES
		return ((int)(live_matrices(S) - before));
	}
}

/* Uses no object class of its own, so its loop releases nothing; its
 * argument, a temporary of the caller, stays valid. */
int plain(A)
	Matrix A;
{
	int i;

	for ( (i = 0); (i < 10);i++) {
		twice(A);
		MatObjectTmpUndef();
	}
	return ((int)MatGetValue(A, 1, 1));
}

Matrix accumulate(x)
	double x;
{
	MARKERS
	static Matrix S;
	static int static_var_init = 0;

	if (static_var_init == 0) {
		static_var_init = 1;
		S=MAT_STC;
	}
	MatSetName(MatAssign(S, MatCatRows(2, S, MatConst(x))), "S");
	{
		FREES
		return (S);
	}
}

static void run(void)
{
	MARKERS
	Matrix A=MAT_DEF;
	List L=LIST_DEF;

	MatSetName(MatAssign(A, MatCatColumns(2, MatRowVec(2, 1.0, 2.0), MatRowVec(2, 3.0, 4.0))), "A");
	printf("ans = %d\n", loop_leftovers(A));
	MatPrint(twice(A));
	MatPrint(bound(A));
	printf("ans = %d\n", plain(MatAdd(A, A)));
	accumulate(1.0);
	accumulate(2.0);
	MatPrint(accumulate(3.0));
	ListSetName(ListAssign(L, ListElementsDef(1, VKS_MATRIX, MatScale(A, 5.0))), "L");
	MatObjectTmpUndef();
	MatPrint((Matrix)ListGetElementP(L, 1, VKS_MATRIX));
	ListSetElement(L, 1, VKS_MATRIX, (Matrix)ListGetElementP(L, 1, VKS_MATRIX));
	ListAssign(L, (List)ListElementsDef(1, VKS_LIST, L));
	ListPrint(L);
	fflush(stdout);
	FREES
}

int main(void)
{
	CompInit();
	vkStringInit();
	MatInit();
	PolyInit();
	RatInit();
	ListInit();
	run();
	return 0;
}
