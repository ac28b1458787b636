/* Ends the program through each kind of runtime failure, chosen by the
 * first argument: a stand-in routine, operands of unfit sizes, a subscript
 * out of range, a list element read as the wrong class, the failures of
 * the computing routines, a file descriptor that is not open, a bad
 * argument of a string or list built-in, and counts, shapes and positions
 * beyond what an int holds. */
#include <VeKTRC.h>

void execerror_recovery(void)
{
	fprintf(stderr, "execerror_recovery\n");
	exit(-1);
}

int main(int argc, char *argv[])
{
	Matrix A, B;
	List L;

	MatInit();
	ListInit();
	A = MatCatColumns(2, MatRowVec(2, 1.0, 2.0), MatRowVec(2, 3.0, 4.0));
	B = MatRowVec(2, 5.0, 6.0);
	L = ListElementsDef(1, VKS_INTEGER, 7);
	printf("before\n");
	if (argc < 2)
		return 0;
	if (!strcmp(argv[1], "stub"))
		MatEigVal(A);
	else if (!strcmp(argv[1], "size"))
		MatAdd(A, B);
	else if (!strcmp(argv[1], "mul"))
		MatMul(A, B);
	else if (!strcmp(argv[1], "range"))
		MatGetValue(A, 3, 1);
	else if (!strcmp(argv[1], "list"))
		ListGetElementP(L, 1, VKS_REAL);
	else if (!strcmp(argv[1], "element"))
		ListSetElement(L, 2, VKS_REAL, 1.0);
	else if (!strcmp(argv[1], "singular"))
		MatInv(MatFillDef(2, 2, 1.0), 1e-10);
	else if (!strcmp(argv[1], "reshape"))
		MatReshape(A, 3, 1);
	else if (!strcmp(argv[1], "empty"))
		MatMaxElem(MatDef("", 0, 0));
	else if (!strcmp(argv[1], "complex"))
		MatBitAndElem(MatRealToComp(A), A);
	else if (!strcmp(argv[1], "fd"))
		FilePrintf(5, "%d", 1);
	else if (!strcmp(argv[1], "deep"))
		ListGetDeepLength(L, 2, 1, 1);
	else if (!strcmp(argv[1], "makelist"))
		ListMakeList(2, 3, -1);
	else if (!strcmp(argv[1], "char"))
		vkStringCharToString(256);
	else if (!strcmp(argv[1], "scanf"))
		ListStringScanf("1", "%d %");
	else if (!strcmp(argv[1], "gets"))
		vkStringFgets(0, 0);
	else if (!strcmp(argv[1], "strmul"))
		vkStringMul(vkStringStringDef("-"), -1);
	else if (!strcmp(argv[1], "series"))
		MatSeries(0.0, 1e10, 1.0);
	else if (!strcmp(argv[1], "shape"))
		MatZDef2(65536, 65536);
	else if (!strcmp(argv[1], "grow"))
		MatSetValue(A, 65536, 65536, 1.0);
	else if (!strcmp(argv[1], "scatter"))
		MatSetSubMatrix2(A, 1, 65536, 1, 1, 65536, 1, MatConst(1.0));
	else if (!strcmp(argv[1], "blockdiag"))
		MatBlockDiag(3, MatDef("", 2147483647, 0), MatDef("", 2147483647, 0), MatConst(1.0));
	else if (!strcmp(argv[1], "put"))
		vkStringPut(vkStringStringDef("abc"), 2147483647, vkStringStringDef("xy"));
	return 0;
}
