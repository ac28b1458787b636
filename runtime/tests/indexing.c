/* The element, sub-matrix, block, list and string reads and stores, called
 * as generated C calls them, with what they leave printed.  With an
 * argument it runs one of the failures instead: a read out of the matrix,
 * a store of the wrong size, a step of zero, a list path through an element
 * that is no list, a string read past its end. */
#include <VeKTRC.h>

void execerror_recovery(void)
{
	fprintf(stderr, "execerror_recovery\n");
	exit(-1);
}

static Matrix named(Matrix m, const char *name)
{
	return MatSetName(MatSetType(m, MAT_VAR), name);
}

static List named_list(List l, const char *name)
{
	return ListSetName(ListSetType(l, LIST_VAR), name);
}

static vkString named_string(vkString s, const char *name)
{
	return vkStringSetName(vkStringSetType(s, STRING_VAR), name);
}

static int failure(const char *which)
{
	Matrix A = MatCatColumns(2, MatRowVec(2, 1.0, 2.0), MatRowVec(2, 3.0, 4.0));
	List L = ListElementsDef(2, VKS_INTEGER, 1, VKS_REAL, 2.0);

	if (!strcmp(which, "read"))
		MatGetSubMatrix2(A, 1, 3, 1, 1, 1, 0);
	else if (!strcmp(which, "size"))
		MatSetSubMatrix2(A, 1, 2, 1, 1, 2, 1, MatRowVec(3, 1.0, 2.0, 3.0));
	else if (!strcmp(which, "step"))
		MatGetVecSubMatrix2(A, 1, 3, 0);
	else if (!strcmp(which, "path"))
		ListGetDeepElementP(L, 2, 1, 1, VKS_INTEGER);
	else if (!strcmp(which, "string"))
		vkStringCut(vkStringStringDef("abc"), 2, 4);
	return 0;
}

int main(int argc, char *argv[])
{
	Matrix A, V, C, I, X, B, Z;
	List L, M;
	vkString s;

	MatInit();
	ListInit();
	vkStringInit();
	if (argc > 1)
		return failure(argv[1]);

	/* reads of a 3x4 matrix: A(i, j) = 10 i + j */
	A = named(MatCatColumns(3, MatRowVec(4, 11.0, 12.0, 13.0, 14.0), MatRowVec(4, 21.0, 22.0, 23.0, 24.0),
				MatRowVec(4, 31.0, 32.0, 33.0, 34.0)), "A");
	MatPrint(MatGetSubMatrix2(A, 3, 1, int_sgn(1 - 3), 2, 4, 2));
	MatPrint(MatGetSubMatrix2(A, 2, Rows(A), 1, 4, 4, 0));
	MatPrint(MatGetSubMatrix(A, MatConst((double)2), MatSeries(1.0, (double)Cols(A), 1.0)));
	MatPrint(MatRowVector(A, 3));
	MatPrint(MatColumnVector(A, 2));
	MatPrint(MatGetVecSubMatrix2(A, 5, Rows(A) * Cols(A), 3));
	MatPrint(MatCut(A, 2, 2, 3, 3));
	/* a column read by positions stays a column */
	V = named(MatTrans(MatRowVec(4, 1.0, 2.0, 3.0, 4.0)), "V");
	MatPrint(MatGetVecSubMatrix(V, MatRowVec(2, 4.0, 1.0)));
	/* an array as a mask; an index moved by one */
	X = MatRowVec(4, 0.0, 1.0, 0.0, 1.0);
	MatPrint(MatIndexOneElem(X));
	MatPrint(MatGetSubMatrix(A, MatConst(1.0), MatIndexOneElem(X)));
	MatPrint(MatIncrement(MatRowVec(2, 0.0, 1.0)));
	/* blocks of 1x2: block (2, 2) and block row 3 */
	B = MatZDef2(1, 2);
	MatPrint(MatGetBlockSubMatrix(A, MatConst((double)2), MatConst((double)2), Rows(B), Cols(B)));
	MatPrint(MatGetBlockSubMatrix(A, MatConst((double)3), MatConst(1.0), Rows(B), Cols(A)));

	/* stores: each grows the matrix where it must */
	Z = named(MatDef("", 0, 0), "Z");
	MatSetValue(Z, 2, 3, 5.0);
	MatPut(Z, 1, 1, MatRowVec(2, 1.0, 2.0));
	MatSetRowVecs(Z, MatConst((double)3), 2, MatRowVec(2, 7.0, 8.0));
	MatSetColVecs(Z, 1, MatConst((double)4), MatTrans(MatRowVec(2, 9.0, 9.5)));
	MatPrint(Z);
	MatSetSubMatrix2(Z, 1, 3, 2, 1, 1, 0, MatConst(-1.0));
	MatSetSubMatrix(Z, MatRowVec(2, 2.0, 3.0), MatIndexOneElem(MatRowVec(3, 1.0, 0.0, 1.0)),
			MatCatColumns(2, MatRowVec(2, 6.0, 6.5), MatRowVec(2, 7.0, 7.5)));
	MatSetRowVecs2(Z, 3, 2, -1, 4, MatTrans(MatRowVec(2, 0.25, 0.5)));
	MatSetColVecs2(Z, 1, 4, 3, -1, MatRowVec(2, 40.0, 30.0));
	MatPrint(Z);
	C = named(MatRowVec(2, 1.0, 2.0), "C");
	MatSetVecValueC(C, 2, CompDef("", 0.0, 1.0));
	MatSetSubVec(C, 3, MatRowVec(2, 3.0, 4.0));
	MatSetVecSubMatrix2(C, 5, 1, -4, MatConst(0.0));
	MatSetVecSubMatrix(C, MatRowVec(1, 6.0), C_MatConst(CompDef("", 6.0, -6.0)));
	MatPrint(C);
	/* a store of a matrix into itself reads it first */
	I = named(MatRowVec(3, 1.0, 2.0, 3.0), "I");
	MatSetVecSubMatrix2(I, 3, 1, -1, I);
	MatPrint(I);
	/* blocks of 2x2 in a 4x4 matrix */
	Z = named(MatZDef2(4, 4), "Z");
	B = MatOneDef(2, 2);
	MatPutBlock(Z, 2, 1, Rows(B), Cols(B), B);
	MatSetBlockSubMatrix(Z, MatConst(1.0), MatConst(2.0), Rows(B), Cols(B), MatConst(2.0));
	MatSetBlockRowVecs(Z, MatConst(2.0), 2, Rows(B), Cols(B), MatScale(B, 3.0));
	MatSetBlockColVecs(Z, 1, MatConst(1.0), 1, 1, MatTrans(MatRowVec(2, 4.0, 5.0)));
	MatPrint(Z);

	/* lists: slices, a path into nested lists, and stores */
	L = named_list(ListElementsDef(4, VKS_INTEGER, 1, VKS_REAL, 2.5, VKS_STRING, vkStringStringDef("three"),
				       VKS_LIST, ListElementsDef(2, VKS_INTEGER, 41, VKS_INTEGER, 42)), "L");
	ListPrint(ListCut(L, 3, ListLength(L)));
	ListPrint(ListGetSubElements2(L, 3, 1, int_sgn(1 - 3)));
	ListPrint(ListGetSubElements(L, MatRowVec(2, 4.0, 1.0)));
	ListPrint(ListGetDeepSubElement(L, 2, 0, 4, 4, 1, 0, 2, 2, 1));
	ListPrint(ListGetDeepSubElement(L, 2, 1, MatConst(4.0), 2, MatRowVec(2, 1.0, 1.0)));
	printf("%d\n", *(int *)ListGetDeepElementP(L, 2, 4, 1, VKS_INTEGER));
	M = named_list(ListDup(L), "M");
	ListSetDeepElement(M, 2, 4, 2, VKS_REAL, 4.25);
	ListSetDeepSubElement(M, 2, 0, 4, 4, 1, 1, MatConst(1.0), ListElementsDef(1, VKS_STRING, vkStringStringDef("x")));
	ListSetSubElements2(M, 1, 2, 1, ListElementsDef(2, VKS_REAL, 0.5, VKS_INTEGER, 7));
	ListSetSubElements(M, MatConst(3.0), ListElementsDef(1, VKS_MATRIX, MatRowVec(2, 1.0, 2.0)));
	ListPut(M, 5, ListElementsDef(2, VKS_INTEGER, 8, VKS_INTEGER, 9));
	ListPrint(M);
	ListPrint(L);

	/* strings */
	s = named_string(vkStringStringDef("indexing"), "s");
	vkStringPrint(vkStringGetElem(s, 1));
	vkStringPrint(vkStringCut(s, 6, vkStringLength(s)));
	vkStringPrint(vkStringGetSubString(s, 8, 1, -2));
	vkStringPrint(vkStringGetSubString2(s, MatRowVec(3, 2.0, 2.0, 5.0)));
	vkStringSetElem(s, 1, vkStringStringDef("I"));
	vkStringSetSubString(s, 2, 4, int_sgn(4 - 2), vkStringStringDef("NDE"));
	vkStringSetSubString2(s, MatIndexOneElem(MatRowVec(8, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 1.0)),
			      vkStringStringDef("-"));
	vkStringPut(s, 10, vkStringStringDef("ed"));
	vkStringPrint(s);
	return 0;
}
