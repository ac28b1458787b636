/* complex.c - complex numbers. */
#include "vkrt.h"

/* Nothing to free here: both parts are plain doubles inside the object itself. */
static void complex_release(vkrt_object *o)
{
	(void)o;
}

/* Only the two parts are copied; the new object gets an empty name, not that of the original. */
static vkrt_object *complex_copy(const vkrt_object *o)
{
	const struct vkrt_complex *c = (const struct vkrt_complex *)o;
	return (vkrt_object *)CompDef("", c->re, c->im);
}

static void complex_print_value(const vkrt_object *o, FILE *fp, int indent)
{
	const struct vkrt_complex *c = (const struct vkrt_complex *)o;
	char text[72];

	vkrt_indent(fp, indent);
	fprintf(fp, "%s\n", vkrt_complex_text(c->re, c->im, text, sizeof text));
}

static VKRT_CLASS(complex_class, complex_release, complex_copy, complex_print_value);

Complex CompDef(const char *name, double re, double im)
{
	Complex c = (Complex)vkrt_new(&complex_class, sizeof *c, name);
	c->re = re;
	c->im = im;
	return c;
}

/* COMP_DEF passes 0 and COMP_STC passes 1, which marks a static object that the pools never touch. */
Complex vkrt_comp_var(int pinned)
{
	return (Complex)vkrt_pin((vkrt_object *)CompDef("", 0.0, 0.0), pinned);
}

Complex CompDup(Complex c)
{
	vkrt_check(c, "CompDup");
	return CompDef("", c->re, c->im);
}

/* Overwrites the parts in place, so pointers to dst stay valid and dst keeps its name. Assigning
   an object to itself changes no value. */
Complex CompAssign(Complex dst, Complex src)
{
	vkrt_check(dst, "CompAssign");
	vkrt_check(src, "CompAssign");
	dst->re = src->re;
	dst->im = src->im;
	/* Only a temporary turns into a variable; a VKRT_PART object keeps its type. */
	if (dst->head.type == VKRT_TEMP)
		dst->head.type = VKRT_VAR;
	return dst;
}

Complex CompSetName(Complex c, const char *name)
{
	vkrt_check(c, "CompSetName");
	vkrt_set_name(&c->head, name);
	return c;
}

Complex CompSetType(Complex c, int type)
{
	vkrt_check(c, "CompSetType");
	c->head.type = type;
	return c;
}

void CompPrint(Complex c)
{
	char text[72];

	vkrt_check(c, "CompPrint");
	printf("%s = %s\n", vkrt_shown_name(&c->head), vkrt_complex_text(c->re, c->im, text, sizeof text));
}

void CompFrees(Complex mark)
{
	vkrt_frees((vkrt_object *)mark);
}

void CompInit(void)
{
}

/* The arithmetic: each routine makes a new temporary. */

Complex CompAdd(Complex a, Complex b)
{
	vkrt_check(a, "CompAdd");
	vkrt_check(b, "CompAdd");
	return CompDef("", a->re + b->re, a->im + b->im);
}

/* In the mixed routines the suffix 1 means that the real number is the left operand, 2 that it is
   the right one. */
Complex CompAdd1(double a, Complex b)
{
	vkrt_check(b, "CompAdd1");
	return CompDef("", a + b->re, b->im);
}

Complex CompAdd2(Complex a, double b)
{
	vkrt_check(a, "CompAdd2");
	return CompDef("", a->re + b, a->im);
}

Complex CompSub(Complex a, Complex b)
{
	vkrt_check(a, "CompSub");
	vkrt_check(b, "CompSub");
	return CompDef("", a->re - b->re, a->im - b->im);
}

Complex CompSub1(double a, Complex b)
{
	vkrt_check(b, "CompSub1");
	/* The real operand has no imaginary part, so the sign of b's is simply turned: 5 - (2 + 3i)
	   gives 3 - 3i. */
	return CompDef("", a - b->re, -b->im);
}

Complex CompSub2(Complex a, double b)
{
	vkrt_check(a, "CompSub2");
	return CompDef("", a->re - b, a->im);
}

/* For example (1 + 2i)(3 + 4i) gives 3 - 8 = -5 and 4 + 6 = 10, so -5 + 10i. */
Complex CompMul(Complex a, Complex b)
{
	vkrt_check(a, "CompMul");
	vkrt_check(b, "CompMul");
	return CompDef("", a->re * b->re - a->im * b->im, a->re * b->im + a->im * b->re);
}

/* Scales each part by itself; a full product with a zero imaginary part would turn an infinite
   part into NaN. */
Complex CompMul1(double a, Complex b)
{
	vkrt_check(b, "CompMul1");
	return CompDef("", a * b->re, a * b->im);
}

Complex CompMul2(Complex a, double b)
{
	vkrt_check(a, "CompMul2");
	return CompDef("", a->re * b, a->im * b);
}

Complex CompNegate(Complex c)
{
	vkrt_check(c, "CompNegate");
	return CompDef("", -c->re, -c->im);
}

Complex CompConj(Complex c)
{
	vkrt_check(c, "CompConj");
	return CompDef("", c->re, -c->im);
}
