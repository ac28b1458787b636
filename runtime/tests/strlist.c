/* Formatted output, files, string conversions and the list built-ins, as
 * the generated C calls them.  The first argument names a scratch file. */
#include <VeKTRC.h>

void execerror_recovery(void)
{
	fprintf(stderr, "execerror_recovery\n");
	exit(-1);
}

/* The brackets make an empty string or a trailing newline visible, and the length is printed apart
   from the text. */
static void show(const char *what, vkString s)
{
	printf("%s [%s] %d\n", what, vkStringString(s), vkStringLength(s));
}

static void show_list(const char *name, List l)
{
	ListPrint(ListSetName(ListSetType(l, LIST_VAR), name));
}

int main(int argc, char *argv[])
{
	/* Whatever the argument names is removed and rewritten below, so it must not be a file worth
	   keeping. */
	const char *path = argc > 1 ? argv[1] : "strlist.tmp";
	List L, M;
	char *dup;
	int fd;

	CompInit();
	vkStringInit();
	MatInit();
	ListInit();

	/* formatted output */
	show("sprintf", vkStringSprintf("%d-%s-%g|%5.2f|%%", 7, "seven", 0.5, 3.14159));
	show("empty", vkStringSprintf(""));
	/* The 1 is padded with zeros to a width of 300, and only the length is printed. */
	printf("long %d\n", vkStringLength(vkStringSprintf("%0300d", 1)));
	printf("stdout %d\n", aFilePrintf("stdout", "to %s ", "stdout"));
	aFilePrintf("stderr", "warned %d\n", 3);

	/* a file written, appended to, read back and removed */
	remove(path);
	fd = FileOpen(path, "w");
	printf("open %d", fd);
	printf(" again %d\n", FileOpen(path, "r"));
	FileClose(4);
	printf("printed %d\n", FilePrintf(fd, "line %d\n", 1));
	FilePrintf(fd, "%g %s\n", 2.5, "word");
	printf("close %d\n", FileClose(fd));
	printf("appended %d\n", aFilePrintf(path, "appended\n"));
	fd = FileOpen(path, "r");
	printf("read fd %d access %d %d\n", fd, FileAccess(path, "rw"), FileAccess(path, ""));
	show("fgets", vkStringFgets(fd, 1023));
	/* Takes the number and the word of the second line, so the next read starts at what is left of
	   that line. */
	show_list("F", ListFileScanf(fd, "%f %s"));
	show("rest", vkStringFgets(fd, 1023));
	show("short", vkStringFgets(fd, 4));
	show("more", vkStringFgets(fd, 1023));
	printf("eof %d\n", FileEOF(fd));
	show("end", vkStringFgets(fd, 1023));
	printf("eof %d\n", FileEOF(fd));
	FileClose(fd);
	show_list("N", ListFileNameScanf(path, "line %d"));
	printf("remove %d", vekt_remove(path));
	/* A printf of its own, because C does not fix the order in which arguments are evaluated and
	   the file must be gone first. */
	printf(" access %d", FileAccess(path, "f"));
	printf(" reopen %d\n", FileOpen(path, "r"));
	show_list("none", ListFileNameScanf(path, "%d"));

	/* conversions and searches */
	printf("itoa %s %s\n", vekt_itoa(-42), vekt_itoa(0));
	/* The four results are in use at once, so one call must not overwrite the text of another. */
	printf("ftoa %s %s %s %s\n", ftoa(1.5), ftoa(-0.0), ftoa(Inf), ftoa(1e20));
	printf("atof %g %g %g\n", stringToDouble(" 2.5e1x"), stringToDouble("abc"), stringToDouble("-inf"));
	/* digits beyond the Integer range read as its nearer end */
	printf("atoi %d %d %d %d %d\n", vekt_atoi(" -42x"), vekt_atoi("abc"), vekt_atoi("+2147483647"),
	       vekt_atoi("99999999999999999999999"), vekt_atoi("-2147483649"));
	dup = StringDup("copy");
	printf("dup %s %d\n", dup, StringDup((char *)0) == 0);
	free(dup);
	show("char", vkStringCharToString(65));
	show("nul", vkStringCharToString(0));
	/* "n" is the third and the fifth letter of "banana", so the first and the last index must
	   differ. */
	printf("index %d", vkStringIndex(vkStringStringDef("banana"), vkStringStringDef("n")));
	printf(" %d", vkStringLastIndex(vkStringStringDef("banana"), vkStringStringDef("n")));
	printf(" %d", vkStringIndex(vkStringStringDef("banana"), vkStringStringDef("zn")));
	printf(" %d", vkStringIndex(vkStringStringDef("banana"), vkStringStringDef("")));
	printf(" %d\n", vkStringLastIndex(vkStringStringDef(""), vkStringStringDef("a")));

	/* lists */
	L = ListMakeList(2, 2, 3);
	show_list("L", L);
	show_list("one", ListMakeList(1, 0));
	printf("deep length %d", ListGetDeepLength(L, 1, 2));
	printf(" %d\n", ListGetDeepLength(ListMakeList(3, 1, 1, 4), 2, 1, 1));
	M = ListAppendElement(L, VKS_REAL, 1.5);
	M = ListAppendElement(M, VKS_STRING, vkStringStringDef("s"));
	M = ListAppendElement(M, VKS_MATRIX, MatRowVec(2, 1.0, 2.0));
	M = ListAppendElement(M, VKS_INTEGER, 9);
	/* M has six elements here, two from L and four appended, so the nested list becomes the
	   seventh; the path 7, 4 below then reaches the string "s" in it. */
	M = ListAppendElement(M, VKS_LIST, M);
	printf("lengths %d %d\n", ListLength(L), ListLength(M));
	show_list("classes", ListGetClasses(M));
	printf("deep class %d", ListGetDeepClass(M, 2, 1, 1));
	printf(" %d", ListGetDeepClass(M, 1, 3));
	printf(" %d\n", ListGetDeepClass(M, 2, 7, 4));
	show_list("M", M);

	/* reading by a format */
	show_list("S", ListStringScanf("12 3.5 word abc", "%d %f %s %c"));
	show_list("stop", ListStringScanf("x=4, y=bad", "x=%d, y=%d"));
	/* The star reads 1 without storing it, which leaves 2 as the one element. */
	show_list("skip", ListStringScanf("1 2", "%*d %d"));
	/* The set stops at the first digit, and the width of 2 takes 12 and leaves the 3 unread. */
	show_list("set", ListStringScanf("abc123", "%[a-z]%2d"));
	show_list("percent", ListStringScanf("100% 5", "100%% %d"));
	show_list("sizes", ListStringScanf("7 8.25 xyz", "%ld %lg %2c"));
	show_list("empty", ListStringScanf("", "%d"));
	return 0;
}
