/* string.c - strings. */
#include "vkrt.h"

#include <limits.h>

static void string_release(vkrt_object *o)
{
	free(((struct vkrt_string *)o)->text);
}

static vkrt_object *string_copy(const vkrt_object *o)
{
	return (vkrt_object *)vkStringDup((vkString)o);
}

static void string_print_value(const vkrt_object *o, FILE *fp, int indent)
{
	vkrt_indent(fp, indent);
	fprintf(fp, "\"%s\"\n", vkStringString((vkString)o));
}

static VKRT_CLASS(string_class, string_release, string_copy, string_print_value);

/* Gives s the text of n bytes at text, or makes it undefined for n -1. */
static void set_text(vkString s, const char *text, int n)
{
	char *block = 0;

	if (n >= 0) {
		block = vkrt_alloc((size_t)n + 1);
		if (text)
			memcpy(block, text, (size_t)n);
	}
	free(s->text);
	s->text = block;
	s->length = n;
}

vkString vkStringDef(const char *name, int length)
{
	vkString s;

	if (length < -1)
		vkrt_error("vkStringDef", "Not appropriate length %d", length);
	s = (vkString)vkrt_new(&string_class, sizeof *s, name);
	set_text(s, 0, length);
	return s;
}

vkString vkStringStringDef(const char *text)
{
	vkString s = vkStringDef("", -1);
	set_text(s, text, (int)strlen(text ? text : ""));
	return s;
}

vkString vkStringNull(void)
{
	return vkStringDef("", 0);
}

vkString vkrt_str_var(int pinned)
{
	return (vkString)vkrt_pin((vkrt_object *)vkStringDef("", -1), pinned);
}

vkString vkStringDup(vkString s)
{
	vkString d;

	vkrt_check(s, "vkStringDup");
	d = vkStringDef("", -1);
	set_text(d, s->text, s->length);
	return d;
}

vkString vkStringAssign(vkString dst, vkString src)
{
	vkrt_check(dst, "vkStringAssign");
	vkrt_check(src, "vkStringAssign");
	if (dst != src)
		set_text(dst, src->text, src->length);
	if (dst->head.type == VKRT_TEMP)
		dst->head.type = VKRT_VAR;
	return dst;
}

vkString vkStringSetName(vkString s, const char *name)
{
	vkrt_check(s, "vkStringSetName");
	vkrt_set_name(&s->head, name);
	return s;
}

vkString vkStringSetType(vkString s, int type)
{
	vkrt_check(s, "vkStringSetType");
	s->head.type = type;
	return s;
}

int vkStringIsVar(vkString s)
{
	vkrt_check(s, "vkStringIsVar");
	return s->head.type == VKRT_VAR;
}

/* An undefined string reads as the empty text. */
char *vkStringString(vkString s)
{
	vkrt_check(s, "vkStringString");
	return s->text ? s->text : (char *)"";
}

int vkStringLength(vkString s)
{
	vkrt_check(s, "vkStringLength");
	return s->length < 0 ? 0 : s->length;
}

vkString vkStringAdd(vkString a, vkString b)
{
	vkString s;
	int na, nb;

	vkrt_check(a, "vkStringAdd");
	vkrt_check(b, "vkStringAdd");
	na = vkStringLength(a);
	nb = vkStringLength(b);
	s = vkStringDef("", na + nb);
	memcpy(s->text, vkStringString(a), (size_t)na);
	memcpy(s->text + na, vkStringString(b), (size_t)nb);
	return s;
}

/* n copies of s one after the other; 0 copies, or copies of the empty
 * string, are the empty string. */
vkString vkStringMul(vkString s, int n)
{
	vkString r;
	int len, k;

	vkrt_check(s, "vkStringMul");
	len = vkStringLength(s);
	if (n < 0 || (len > 0 && n > INT_MAX / len))
		vkrt_error("vkStringMul", "Not appropriate count %d", n);
	r = vkStringDef("", len * n);
	for (k = 0; len > 0 && k < n; k++)
		memcpy(r->text + (size_t)k * (size_t)len, vkStringString(s), (size_t)len);
	return r;
}

/* 0 when a and b hold the same characters, else 1: the value of a != b,
 * which the generated C writes as this call (a == b as its negation).  An
 * undefined string reads as the empty text. */
int vkStringCompare(vkString a, vkString b)
{
	int na, nb;

	vkrt_check(a, "vkStringCompare");
	vkrt_check(b, "vkStringCompare");
	na = vkStringLength(a);
	nb = vkStringLength(b);
	return na != nb || memcmp(vkStringString(a), vkStringString(b), (size_t)na) != 0;
}

void vkStringPrint(vkString s)
{
	vkrt_check(s, "vkStringPrint");
	printf("%s = \"%s\"\n", vkrt_shown_name(&s->head), vkStringString(s));
}

void vkStringFrees(vkString mark)
{
	vkrt_frees((vkrt_object *)mark);
}

void vkStringInit(void)
{
}
