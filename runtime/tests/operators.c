/* The runtime routines of the everyday operators, with the values each must
 * give: string comparison and repetition, list concatenation, the length
 * of a matrix, Integer division and remainder, and the constant TOPSYM.
 * With the argument "divide" or "remainder" the program divides by zero,
 * and with "overflow" it divides INT_MIN by -1, which ends it through its
 * SIGFPE handler as the generated main()'s does. */
#include <VeKTRC.h>
#include <limits.h>

void execerror_recovery(void)
{
	exit(-1);
}

static void fpecatch(int signo)
{
	fprintf(stderr, "SIGFPE\n");
	exit(-2);
}

static vkString str(const char *text)
{
	return vkStringStringDef(text);
}

int main(int argc, char *argv[])
{
	vkString a = str("abc"), b = str("abd"), ab = str("ab"), s;
	List L, M, N;
	int zero = argc > 1 ? 0 : 1;

	CompInit();
	vkStringInit();
	MatInit();
	ListInit();
	/* A second argument "ignored" ignores SIGFPE, as a program does that
	 * its parent started so: the routine ends the program all the same. */
	signal(SIGFPE, argc > 2 && !strcmp(argv[2], "ignored") ? SIG_IGN : fpecatch);

	printf("compare %d %d %d %d\n", vkStringCompare(a, str("abc")), vkStringCompare(a, b),
	       vkStringCompare(ab, a), vkStringCompare(a, ab));
	printf("compare empty %d %d\n", vkStringCompare(vkStringNull(), vkStringDef("", -1)),
	       vkStringCompare(vkStringNull(), a));
	s = vkStringMul(str("-"), 20);
	printf("mul [%s] %d\n", vkStringString(s), vkStringLength(s));
	s = vkStringMul(ab, 3);
	printf("mul [%s] %d, [%s] %d\n", vkStringString(s), vkStringLength(s),
	       vkStringString(vkStringMul(a, 0)), vkStringLength(vkStringMul(vkStringNull(), 5)));

	L = ListElementsDef(2, VKS_INTEGER, 1, VKS_STRING, a);
	M = ListElementsDef(1, VKS_LIST, ListElementsDef(1, VKS_REAL, 2.5));
	N = ListCat(L, M);
	ListPrint(ListSetName(ListSetType(N, LIST_VAR), "N"));
	N = ListCat(L, L);
	ListSetElement(N, 2, VKS_INTEGER, 9);	/* a copy: L keeps its string */
	ListPrint(ListSetName(ListSetType(N, LIST_VAR), "N"));
	ListPrint(ListSetName(ListSetType(L, LIST_VAR), "L"));
	printf("cat empty %d\n", ListLength(ListCat(ListDef("", 0), ListDef("", 0))));

	printf("length %d %d %d\n", MatLength(MatRowVec(3, 1.0, 2.0, 3.0)),
	       MatLength(MatCatColumns(2, MatRowVec(2, 1.0, 2.0), MatRowVec(2, 3.0, 4.0))),
	       MatLength(MatDef("", 0, 0)));

	printf("divide %d %d %d %d\n", int_divide(7, 2), int_divide(-7, 2), int_divide(7, -2), int_divide(INT_MIN, 1));
	printf("remainder %d %d %d\n", int_remainder(7, 3), int_remainder(-7, 3), int_remainder(7, -3));
	printf("TOPSYM %g\n", TOPSYM);
	if (argc > 1 && !strcmp(argv[1], "divide"))
		printf("%d\n", int_divide(7, zero));
	if (argc > 1 && !strcmp(argv[1], "remainder"))
		printf("%d\n", int_remainder(7, zero));
	if (argc > 1 && !strcmp(argv[1], "overflow"))
		printf("%d\n", int_divide(INT_MIN, -zero - 1));
	return 0;
}
