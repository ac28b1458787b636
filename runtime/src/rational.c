/* rational.c - rational objects.  As for polynomials, only the objects, the
 * defaults, the pool markers and the pools are real here. */
#include "vkrt.h"

static void rat_release(vkrt_object *o)
{
	(void)o;
}

static vkrt_object *rat_copy(const vkrt_object *o)
{
	(void)o;
	vkrt_unavailable("RatDup");
}

static void rat_print_value(const vkrt_object *o, FILE *fp, int indent)
{
	(void)o, (void)fp, (void)indent;
	vkrt_unavailable("RatPrint");
}

static VKRT_CLASS(rat_class, rat_release, rat_copy, rat_print_value);

Rational vkrt_rat_var(int pinned)
{
	Rational r = (Rational)vkrt_new(&rat_class, sizeof *r, "");
	return (Rational)vkrt_pin(&r->head, pinned);
}

void RatFrees(Rational mark)
{
	vkrt_frees((vkrt_object *)mark);
}

void RatInit(void)
{
}
