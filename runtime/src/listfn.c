/* listfn.c - the list built-ins: making and growing lists, the classes and
 * lengths of nested elements, and reading values into a list by a scanf
 * format. */
#include "vkrt.h"

#include <stdarg.h>

/* Adds one empty element at the end of l. */
static void add_slot(List l)
{
	l->classes = vkrt_realloc(l->classes, sizeof *l->classes * (size_t)(l->length + 1));
	l->values = vkrt_realloc(l->values, sizeof *l->values * (size_t)(l->length + 1));
	l->classes[l->length] = VKRT_EMPTY_ELEMENT;
	l->length++;
}

/* The class code of an element; 0 for an empty one. */
static int element_class(List l, int k)
{
	return l->classes[k] == VKRT_EMPTY_ELEMENT ? VKS_VOID : l->classes[k];
}

/* The last of the n subscripts names an element of the list that the
 * others lead to: its place from 0. */
static int last_place(List l, va_list *ap, const char *routine)
{
	int k = va_arg(*ap, int);

	if (k < 1 || k > l->length)
		vkrt_error(routine, "Element %d is out of a list of %d", k, l->length);
	return k - 1;
}

int ListGetDeepLength(List l, int n, ...)
{
	va_list ap;
	List inner;

	va_start(ap, n);
	l = vkrt_list_follow(l, n, &ap, "ListGetDeepLength");
	inner = vkrt_list_inner(l, va_arg(ap, int), "ListGetDeepLength");
	va_end(ap);
	return inner->length;
}

int ListGetDeepClass(List l, int n, ...)
{
	va_list ap;
	int k;

	va_start(ap, n);
	l = vkrt_list_follow(l, n, &ap, "ListGetDeepClass");
	k = last_place(l, &ap, "ListGetDeepClass");
	va_end(ap);
	return element_class(l, k);
}

List ListGetClasses(List l)
{
	List classes;
	int k;

	vkrt_check(l, "ListGetClasses");
	classes = ListDef("", l->length);
	for (k = 0; k < l->length; k++) {
		classes->classes[k] = VKS_INTEGER;
		classes->values[k].i = element_class(l, k);
	}
	return classes;
}

/* A list of sizes[0] elements, each a list made of the sizes after it; the
 * innermost elements are empty. */
static List nested_list(const int *sizes, int n)
{
	List l = ListDef("", sizes[0]);
	int k;

	if (n > 1)
		for (k = 1; k <= sizes[0]; k++) {
			List inner = nested_list(sizes + 1, n - 1);
			ListSetElement(l, k, VKS_LIST, inner);
			vkrt_release(&inner->head);
		}
	return l;
}

List ListMakeList(int n, ...)
{
	va_list ap;
	int *sizes;
	List l;
	int k;

	if (n < 1)
		vkrt_error("ListMakeList", "Not appropriate number %d", n);
	sizes = vkrt_alloc(sizeof *sizes * (size_t)n);
	va_start(ap, n);
	for (k = 0; k < n; k++)
		sizes[k] = va_arg(ap, int);
	va_end(ap);
	for (k = 0; k < n; k++)
		if (sizes[k] < 0) {
			int bad = sizes[k];
			free(sizes);
			vkrt_error("ListMakeList", "Not appropriate length %d", bad);
		}
	l = nested_list(sizes, n);
	free(sizes);
	return l;
}

/* A new list: l with one more element at its end. */
List ListAppendElement(List l, int cls, ...)
{
	va_list ap;
	List grown;

	vkrt_check(l, "ListAppendElement");
	grown = ListDup(l);
	add_slot(grown);
	va_start(ap, cls);
	vkrt_list_store(grown, grown->length - 1, cls, &ap, "ListAppendElement");
	va_end(ap);
	return grown;
}

/* Reading by a scanf format.  The format is read one conversion at a time,
 * each with the literal text before it; every converted value becomes the
 * next element: the integer conversions an Integer, the real ones a Real,
 * %s, %[...] and %c a String.  Reading stops at the first conversion that
 * fails, so the list holds what was read up to there.  Literal text after
 * the last conversion is not read (on a console it would wait for more
 * input). */
struct scan_source {
	FILE *fp;		/* the stream, or 0 for a text */
	const char *text;
	size_t pos;
};

enum scan_kind { SCAN_NONE, SCAN_INTEGER, SCAN_REAL, SCAN_STRING, SCAN_CHARS };

/* Scans one piece of the format (literal text and at most one conversion)
 * into out.  1 when the piece matched. */
static int scan_piece(struct scan_source *src, const char *piece, void *out)
{
	int used = -1, got;

	if (src->fp)
		return out ? fscanf(src->fp, piece, out) == 1 : fscanf(src->fp, piece) != EOF;
	{
		size_t n = strlen(piece);
		char *with_count = vkrt_alloc(n + 3);
		memcpy(with_count, piece, n);
		memcpy(with_count + n, "%n", 3);
		got = out ? sscanf(src->text + src->pos, with_count, out, &used)
			  : sscanf(src->text + src->pos, with_count, &used);
		free(with_count);
	}
	if (used < 0 || (out && got != 1))
		return 0;
	src->pos += (size_t)used;
	return 1;
}

/* Appends one scanned value of the kind to l. */
static void add_value(List l, enum scan_kind kind, void *value)
{
	add_slot(l);
	if (kind == SCAN_INTEGER)
		ListSetElement(l, l->length, VKS_INTEGER, *(int *)value);
	else if (kind == SCAN_REAL)
		ListSetElement(l, l->length, VKS_REAL, *(double *)value);
	else {
		vkString s = vkStringStringDef((const char *)value);
		ListSetElement(l, l->length, VKS_STRING, s);
		vkrt_release(&s->head);
	}
}

static List scan_list(struct scan_source *src, const char *format, const char *routine)
{
	List l = ListDef("", 0);
	size_t size = strlen(format) + 8;
	char *piece = vkrt_alloc(size);
	const char *f = format;

	while (*f) {
		size_t n = 0;
		enum scan_kind kind = SCAN_NONE;
		int suppress = 0, width = 0, ok;
		union { int i; double d; char *s; } value;
		char *chars = 0;
		void *out = 0;

		/* the literal text before the next conversion; %% stays literal */
		while (*f && !(f[0] == '%' && f[1] != '%')) {
			if (f[0] == '%')
				piece[n++] = *f++;
			piece[n++] = *f++;
		}
		if (!*f)
			break;
		piece[n++] = *f++;
		if (*f == '*') {
			suppress = 1;
			piece[n++] = *f++;
		}
		while (*f >= '0' && *f <= '9') {
			width = width * 10 + (*f - '0');
			piece[n++] = *f++;
		}
		while (*f && strchr("hlLqjzt", *f))	/* the value's own size is chosen below */
			f++;
		switch (*f) {
		case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
			kind = SCAN_INTEGER;
			break;
		case 'e': case 'f': case 'g': case 'E': case 'F': case 'G': case 'a': case 'A':
			kind = SCAN_REAL;
			if (!suppress)
				piece[n++] = 'l';
			break;
		case 's': case '[':
			kind = SCAN_STRING;
			if (!suppress)
				piece[n++] = 'm';
			break;
		case 'c':
			kind = SCAN_CHARS;
			break;
		default:
			vkrt_error(routine, "Not appropriate format \"%s\"", format);
		}
		piece[n++] = *f++;
		if (f[-1] == '[') {
			if (*f == '^')
				piece[n++] = *f++;
			if (*f == ']')
				piece[n++] = *f++;
			while (*f && *f != ']')
				piece[n++] = *f++;
			if (!*f)
				vkrt_error(routine, "Not appropriate format \"%s\"", format);
			piece[n++] = *f++;
		}
		piece[n] = '\0';
		if (!suppress) {
			if (kind == SCAN_CHARS) {
				chars = vkrt_alloc((size_t)(width ? width : 1) + 1);
				out = chars;
			} else {
				value.s = 0;
				out = &value;
			}
		}
		ok = scan_piece(src, piece, out);
		if (ok && !suppress)
			add_value(l, kind, kind == SCAN_CHARS ? (void *)chars
				  : kind == SCAN_STRING ? (void *)value.s : (void *)&value);
		if (kind == SCAN_STRING && !suppress)
			free(value.s);
		free(chars);
		if (!ok)
			break;
	}
	free(piece);
	return l;
}

List ListStringScanf(const char *text, const char *format)
{
	struct scan_source src = { 0, text, 0 };
	return scan_list(&src, format, "ListStringScanf");
}

List ListScanf(const char *format)
{
	struct scan_source src = { stdin, 0, 0 };
	fflush(stdout);
	return scan_list(&src, format, "ListScanf");
}

List ListFileScanf(int fd, const char *format)
{
	struct scan_source src = { vkrt_file_stream(fd, "ListFileScanf"), 0, 0 };
	return scan_list(&src, format, "ListFileScanf");
}

/* A file that cannot be opened gives the empty list. */
List ListFileNameScanf(const char *path, const char *format)
{
	struct scan_source src = { fopen(path, "r"), 0, 0 };
	List l;

	if (!src.fp)
		return ListDef("", 0);
	l = scan_list(&src, format, "ListFileNameScanf");
	fclose(src.fp);
	return l;
}
