/* poly.c - polynomial objects.  Only the objects themselves are real here,
 * for the defaults and pool markers of the generated code and for the
 * pools; everything that computes with them is a stand-in (stubs_vkctr.c). */
#include "vkrt.h"

static void poly_release(vkrt_object *o)
{
	Polynomial p = (Polynomial)o;
	free(p->var);
	free(p->coef);
}

static vkrt_object *poly_copy(const vkrt_object *o)
{
	(void)o;
	vkrt_unavailable("PolyDup");
}

static void poly_print_value(const vkrt_object *o, FILE *fp, int indent)
{
	(void)o, (void)fp, (void)indent;
	vkrt_unavailable("PolyPrint");
}

static VKRT_CLASS(poly_class, poly_release, poly_copy, poly_print_value);

Polynomial vkrt_poly_var(int pinned)
{
	Polynomial p = (Polynomial)vkrt_new(&poly_class, sizeof *p, "");
	p->degree = -1;
	return (Polynomial)vkrt_pin(&p->head, pinned);
}

void PolyFrees(Polynomial mark)
{
	vkrt_frees((vkrt_object *)mark);
}

void PolyInit(void)
{
}
