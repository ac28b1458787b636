/* index.c - the positions that indexing reads, and the element and slice
 * reads and stores of lists and strings.  Positions count from 1.  A read
 * must stay inside its list or string; a store into a string beyond its end
 * lengthens it with blanks, ListPut lengthens a list with empty elements,
 * the other list stores must stay inside. */
#include "vkrt.h"

/* ---- positions ---- */

static void positions_alloc(struct vkrt_positions *p, long long n, const char *routine)
{
	if (n > 0x7fffffff)
		vkrt_error(routine, "Too many positions %lld", n);
	p->n = (int)n;
	p->at = vkrt_alloc(sizeof *p->at * (size_t)(n > 0 ? n : 1));
}

/* The real part of element k of a matrix. */
static double matrix_element(Matrix m, int k)
{
	return m->data[m->elem_class == MAT_COMPLEX ? 2 * (size_t)k : (size_t)k];
}

static int matrix_elements(Matrix m)
{
	return m->rows * m->cols;
}

void vkrt_positions_index(struct vkrt_positions *p, Matrix index, const char *routine)
{
	int k;

	vkrt_check(index, routine);
	positions_alloc(p, matrix_elements(index), routine);
	for (k = 0; k < p->n; k++) {
		double x = rint(matrix_element(index, k));
		if (!(x >= 1.0 && x <= 0x7fffffff))
			vkrt_error(routine, "Not appropriate index %g", x);
		p->at[k] = (int)x;
	}
}

void vkrt_positions_mask(struct vkrt_positions *p, Matrix mask, const char *routine)
{
	int k, n = 0;

	vkrt_check(mask, routine);
	positions_alloc(p, matrix_elements(mask), routine);
	for (k = 0; k < matrix_elements(mask); k++) {
		int complex = mask->elem_class == MAT_COMPLEX;
		if (matrix_element(mask, k) != 0.0 || (complex && mask->data[2 * (size_t)k + 1] != 0.0))
			p->at[n++] = k + 1;
	}
	p->n = n;
}

void vkrt_positions_series(struct vkrt_positions *p, int first, int last, int step, const char *routine)
{
	long long span = (long long)last - first, n, k;

	if (step == 0) {
		if (span != 0)
			vkrt_error(routine, "Step is zero from %d to %d", first, last);
		n = 1;
	} else {
		n = span / step < 0 ? 0 : span / step + 1;
	}
	positions_alloc(p, n, routine);
	for (k = 0; k < n; k++) {
		long long at = first + k * step;
		if (at < 1)
			vkrt_error(routine, "Not appropriate index %lld", at);
		p->at[k] = (int)at;
	}
}

void vkrt_positions_run(struct vkrt_positions *p, int first, int count, const char *routine)
{
	int k;

	if (first < 1)
		vkrt_error(routine, "Not appropriate index %d", first);
	/* The last position must be an int as the others are. */
	if (count > 0 && (long long)first + count - 1 > 0x7fffffff)
		vkrt_error(routine, "Not appropriate index %lld", (long long)first + count - 1);
	positions_alloc(p, count > 0 ? count : 0, routine);
	for (k = 0; k < p->n; k++)
		p->at[k] = first + k;
}

void vkrt_positions_free(struct vkrt_positions *p)
{
	free(p->at);
	p->at = 0;
	p->n = 0;
}

/* The largest position, 0 for none. */
static int positions_last(const struct vkrt_positions *p)
{
	int k, last = 0;

	for (k = 0; k < p->n; k++)
		if (p->at[k] > last)
			last = p->at[k];
	return last;
}

/* ---- lists ---- */

static int is_object_class(int cls)
{
	return cls == VKS_STRING || (cls >= VKS_COMPLEX && cls <= VKS_LIST);
}

static union vkrt_slot copy_slot(int cls, union vkrt_slot value)
{
	if (is_object_class(cls))
		value.obj = vkrt_make_part(value.obj);
	return value;
}

static List checked_list(List l, const char *routine)
{
	vkrt_check(l, routine);
	return l;
}

static void inside_list(List l, const struct vkrt_positions *p, const char *routine)
{
	int last = positions_last(p);

	if (last > l->length)
		vkrt_error(routine, "Element %d is out of a list of %d", last, l->length);
}

/* A new list of copies of the elements at the positions. */
static List select_elements(List l, const struct vkrt_positions *p, const char *routine)
{
	List s;
	int k;

	inside_list(l, p, routine);
	s = ListDef("", p->n);
	for (k = 0; k < p->n; k++) {
		int at = p->at[k] - 1;
		s->classes[k] = l->classes[at];
		s->values[k] = copy_slot(l->classes[at], l->values[at]);
	}
	return s;
}

/* The elements of x go to the positions, which lie inside l; they are
 * copied first, since x may be l. */
static void place_elements(List l, const struct vkrt_positions *p, List x, const char *routine)
{
	union vkrt_slot *copies;
	int k;

	checked_list(x, routine);
	inside_list(l, p, routine);
	if (x->length != p->n)
		vkrt_error(routine, "Not same length %d and %d", p->n, x->length);
	copies = vkrt_alloc(sizeof *copies * (size_t)(p->n ? p->n : 1));
	for (k = 0; k < p->n; k++)
		copies[k] = copy_slot(x->classes[k], x->values[k]);
	for (k = 0; k < p->n; k++) {
		int at = p->at[k] - 1;
		if (is_object_class(l->classes[at]))
			vkrt_release(l->values[at].obj);
		l->classes[at] = x->classes[k];
		l->values[at] = copies[k];
	}
	free(copies);
}

/* The reads and stores of a list at positions, which free them. */
static List list_read(List l, struct vkrt_positions *p, const char *routine)
{
	List s = select_elements(l, p, routine);
	vkrt_positions_free(p);
	return s;
}

static List list_store(List l, struct vkrt_positions *p, List x, const char *routine)
{
	place_elements(l, p, x, routine);
	vkrt_positions_free(p);
	return l;
}

List ListCut(List l, int first, int last)
{
	struct vkrt_positions p;

	checked_list(l, "ListCut");
	vkrt_positions_run(&p, first, last - first + 1, "ListCut");
	return list_read(l, &p, "ListCut");
}

List ListGetSubElements(List l, Matrix index)
{
	struct vkrt_positions p;

	checked_list(l, "ListGetSubElements");
	vkrt_positions_index(&p, index, "ListGetSubElements");
	return list_read(l, &p, "ListGetSubElements");
}

List ListGetSubElements2(List l, int first, int last, int step)
{
	struct vkrt_positions p;

	checked_list(l, "ListGetSubElements2");
	vkrt_positions_series(&p, first, last, step, "ListGetSubElements2");
	return list_read(l, &p, "ListGetSubElements2");
}

List ListSetSubElements(List l, Matrix index, List x)
{
	struct vkrt_positions p;

	checked_list(l, "ListSetSubElements");
	vkrt_positions_index(&p, index, "ListSetSubElements");
	return list_store(l, &p, x, "ListSetSubElements");
}

List ListSetSubElements2(List l, int first, int last, int step, List x)
{
	struct vkrt_positions p;

	checked_list(l, "ListSetSubElements2");
	vkrt_positions_series(&p, first, last, step, "ListSetSubElements2");
	return list_store(l, &p, x, "ListSetSubElements2");
}

/* The elements of x from position first on; the list grows to hold them. */
List ListPut(List l, int first, List x)
{
	struct vkrt_positions p;
	int k, length;

	checked_list(l, "ListPut");
	vkrt_positions_run(&p, first, checked_list(x, "ListPut")->length, "ListPut");
	length = positions_last(&p);
	if (length > l->length) {
		l->classes = vkrt_realloc(l->classes, sizeof *l->classes * (size_t)length);
		l->values = vkrt_realloc(l->values, sizeof *l->values * (size_t)length);
		for (k = l->length; k < length; k++)
			l->classes[k] = VKRT_EMPTY_ELEMENT;
		l->length = length;
	}
	return list_store(l, &p, x, "ListPut");
}

/* The list that element k (from 1) of l holds. */
List vkrt_list_inner(List l, int k, const char *routine)
{
	checked_list(l, routine);
	if (k < 1 || k > l->length)
		vkrt_error(routine, "Element %d is out of a list of %d", k, l->length);
	if (l->classes[k - 1] != VKS_LIST)
		vkrt_error(routine, "Element %d is not a List", k);
	return (List)l->values[k - 1].obj;
}

/* The list that the first n - 1 of n integer subscripts lead to. */
List vkrt_list_follow(List l, int n, va_list *ap, const char *routine)
{
	int level;

	if (n < 1)
		vkrt_error(routine, "Not appropriate depth %d", n);
	for (level = 0; level < n - 1; level++)
		l = vkrt_list_inner(l, va_arg(*ap, int), routine);
	return checked_list(l, routine);
}

void *ListGetDeepElementP(List l, int n, ...)
{
	va_list ap;
	int k, cls;

	va_start(ap, n);
	l = vkrt_list_follow(l, n, &ap, "ListGetDeepElementP");
	k = va_arg(ap, int);
	cls = va_arg(ap, int);
	va_end(ap);
	return ListGetElementP(l, k, cls);
}

List ListSetDeepElement(List l, int n, ...)
{
	va_list ap;
	List inner;
	int k, cls;

	va_start(ap, n);
	inner = vkrt_list_follow(l, n, &ap, "ListSetDeepElement");
	k = va_arg(ap, int);
	cls = va_arg(ap, int);
	if (k < 1 || k > inner->length)
		vkrt_error("ListSetDeepElement", "Element %d is out of a list of %d", k, inner->length);
	vkrt_list_store(inner, k - 1, cls, &ap, "ListSetDeepElement");
	va_end(ap);
	return l;
}

/* The selections of a path of n levels, each a kind and its operands:
 * 0 first, last, step; 1 an index; 2 an array used as a mask. */
static struct vkrt_positions *read_selections(int n, va_list *ap, const char *routine)
{
	struct vkrt_positions *sel;
	int level;

	if (n < 1)
		vkrt_error(routine, "Not appropriate depth %d", n);
	sel = vkrt_alloc(sizeof *sel * (size_t)n);
	for (level = 0; level < n; level++) {
		int kind = va_arg(*ap, int);
		if (kind == 0) {
			int first = va_arg(*ap, int);
			int last = va_arg(*ap, int);
			int step = va_arg(*ap, int);
			vkrt_positions_series(&sel[level], first, last, step, routine);
		} else if (kind == 1) {
			vkrt_positions_index(&sel[level], va_arg(*ap, Matrix), routine);
		} else if (kind == 2) {
			vkrt_positions_mask(&sel[level], va_arg(*ap, Matrix), routine);
		} else {
			vkrt_error(routine, "Not a kind of subscript %d", kind);
		}
	}
	return sel;
}

static void free_selections(struct vkrt_positions *sel, int n)
{
	int level;

	for (level = 0; level < n; level++)
		vkrt_positions_free(&sel[level]);
	free(sel);
}

/* At the last level the selected elements make a list.  Above it, one
 * selected element leads into its list; several give a list of what each
 * leads to. */
static List deep_select(List l, const struct vkrt_positions *sel, int levels, const char *routine)
{
	List result;
	int k;

	if (levels == 1)
		return select_elements(l, sel, routine);
	inside_list(l, sel, routine);
	if (sel->n == 1)
		return deep_select(vkrt_list_inner(l, sel->at[0], routine), sel + 1, levels - 1, routine);
	result = ListDef("", sel->n);
	for (k = 0; k < sel->n; k++) {
		List part = deep_select(vkrt_list_inner(l, sel->at[k], routine), sel + 1, levels - 1, routine);
		result->classes[k] = VKS_LIST;
		result->values[k].obj = vkrt_make_part(&part->head);
		vkrt_release(&part->head);
	}
	return result;
}

/* The mirror of deep_select: x holds the elements of the last level, or
 * one list for each of several elements selected above it. */
static void deep_place(List l, const struct vkrt_positions *sel, int levels, List x, const char *routine)
{
	int k;

	checked_list(x, routine);
	if (levels == 1) {
		place_elements(l, sel, x, routine);
		return;
	}
	inside_list(l, sel, routine);
	if (sel->n == 1) {
		deep_place(vkrt_list_inner(l, sel->at[0], routine), sel + 1, levels - 1, x, routine);
		return;
	}
	if (x->length != sel->n)
		vkrt_error(routine, "Not same length %d and %d", sel->n, x->length);
	for (k = 0; k < sel->n; k++)
		deep_place(vkrt_list_inner(l, sel->at[k], routine), sel + 1, levels - 1, vkrt_list_inner(x, k + 1, routine),
			   routine);
}

List ListGetDeepSubElement(List l, int n, ...)
{
	va_list ap;
	struct vkrt_positions *sel;
	List result;

	checked_list(l, "ListGetDeepSubElement");
	va_start(ap, n);
	sel = read_selections(n, &ap, "ListGetDeepSubElement");
	va_end(ap);
	result = deep_select(l, sel, n, "ListGetDeepSubElement");
	free_selections(sel, n);
	return result;
}

List ListSetDeepSubElement(List l, int n, ...)
{
	va_list ap;
	struct vkrt_positions *sel;
	List x;

	checked_list(l, "ListSetDeepSubElement");
	va_start(ap, n);
	sel = read_selections(n, &ap, "ListSetDeepSubElement");
	x = va_arg(ap, List);
	va_end(ap);
	deep_place(l, sel, n, x, "ListSetDeepSubElement");
	free_selections(sel, n);
	return l;
}

/* ---- strings ---- */

static vkString checked_string(vkString s, const char *routine)
{
	vkrt_check(s, routine);
	return s;
}

/* A new string of the characters at the positions, which it frees. */
static vkString string_read(vkString s, struct vkrt_positions *p, const char *routine)
{
	int k, length = vkStringLength(s), last = positions_last(p);
	vkString r;

	if (last > length)
		vkrt_error(routine, "Element %d is out of a string of %d", last, length);
	r = vkStringDef("", p->n);
	for (k = 0; k < p->n; k++)
		r->text[k] = s->text[p->at[k] - 1];
	vkrt_positions_free(p);
	return r;
}

/* The characters of c go to the positions, one each, or c's one character
 * to every position; a position beyond the end lengthens s with blanks.
 * Frees the positions. */
static vkString string_store(vkString s, struct vkrt_positions *p, vkString c, const char *routine)
{
	int k, n, last, length;
	char *text;

	n = vkStringLength(s);
	length = vkStringLength(checked_string(c, routine));
	if (length != p->n && length != 1)
		vkrt_error(routine, "Not same length %d and %d", p->n, length);
	last = positions_last(p);
	if (last < n)
		last = n;
	text = vkrt_alloc((size_t)last + 1);
	memcpy(text, vkStringString(s), (size_t)n);
	memset(text + n, ' ', (size_t)(last - n));
	for (k = 0; k < p->n; k++)
		text[p->at[k] - 1] = c->text[length == 1 ? 0 : k];
	free(s->text);	/* c's text may be this one: read before */
	s->text = text;
	s->length = last;
	vkrt_positions_free(p);
	return s;
}

vkString vkStringGetElem(vkString s, int i)
{
	struct vkrt_positions p;

	vkrt_positions_run(&p, i, 1, "vkStringGetElem");
	return string_read(checked_string(s, "vkStringGetElem"), &p, "vkStringGetElem");
}

vkString vkStringGetSubString2(vkString s, Matrix index)
{
	struct vkrt_positions p;

	vkrt_positions_index(&p, index, "vkStringGetSubString2");
	return string_read(checked_string(s, "vkStringGetSubString2"), &p, "vkStringGetSubString2");
}

vkString vkStringCut(vkString s, int first, int last)
{
	struct vkrt_positions p;

	vkrt_positions_run(&p, first, last - first + 1, "vkStringCut");
	return string_read(checked_string(s, "vkStringCut"), &p, "vkStringCut");
}

vkString vkStringGetSubString(vkString s, int first, int last, int step)
{
	struct vkrt_positions p;

	vkrt_positions_series(&p, first, last, step, "vkStringGetSubString");
	return string_read(checked_string(s, "vkStringGetSubString"), &p, "vkStringGetSubString");
}

vkString vkStringSetElem(vkString s, int i, vkString c)
{
	struct vkrt_positions p;

	vkrt_positions_run(&p, i, 1, "vkStringSetElem");
	return string_store(checked_string(s, "vkStringSetElem"), &p, c, "vkStringSetElem");
}

vkString vkStringSetSubString2(vkString s, Matrix index, vkString c)
{
	struct vkrt_positions p;

	vkrt_positions_index(&p, index, "vkStringSetSubString2");
	return string_store(checked_string(s, "vkStringSetSubString2"), &p, c, "vkStringSetSubString2");
}

/* The characters of c from position first on. */
vkString vkStringPut(vkString s, int first, vkString c)
{
	struct vkrt_positions p;

	vkrt_positions_run(&p, first, vkStringLength(checked_string(c, "vkStringPut")), "vkStringPut");
	return string_store(checked_string(s, "vkStringPut"), &p, c, "vkStringPut");
}

vkString vkStringSetSubString(vkString s, int first, int last, int step, vkString c)
{
	struct vkrt_positions p;

	vkrt_positions_series(&p, first, last, step, "vkStringSetSubString");
	return string_store(checked_string(s, "vkStringSetSubString"), &p, c, "vkStringSetSubString");
}
