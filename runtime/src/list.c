/* list.c - lists: fixed-length sequences of elements of any class.  Numbers
 * are held in place; an object element is a part, a copy that the list owns. */
#include "vkrt.h"

#include <stdarg.h>

/* True for classes whose slot holds an object pointer the list must release. The range test relies
   on the codes from VKS_COMPLEX to VKS_LIST being contiguous; VKS_STRING is tested apart because
   the integer and real codes, whose values sit in the slot itself, must stay out. */
static int is_object_class(int cls)
{
	return cls == VKS_STRING || (cls >= VKS_COMPLEX && cls <= VKS_LIST);
}

static int is_matrix_class(int cls)
{
	return cls == VKS_MATRIX || cls == VKS_ARRAY || cls == VKS_INDEX;
}

/* Indexed directly by class code, so the order here must follow the VKS_ codes. */
static const char *const class_names[] = {
	"void", "String", "Integer", "Real", "Complex", "Polynomial",
	"Rational", "Matrix", "Array", "Index", "List"
};

static const char *class_name(int cls)
{
	return cls >= VKS_VOID && cls <= VKS_LIST ? class_names[cls] : "empty";
}

/* Leaves the old bits in values[k]; the class code alone decides whether a slot is live, so it has
   to be reset whenever the object is released. */
static void clear_element(List l, int k)
{
	if (is_object_class(l->classes[k]))
		vkrt_release(l->values[k].obj);
	l->classes[k] = VKRT_EMPTY_ELEMENT;
}

/* Discards the present elements and leaves the given number of empty ones; nothing is carried
   over. A new record must come in with length 0 and null pointers, since the old arrays are walked
   and freed first. */
static void set_length(List l, int length)
{
	int k;

	for (k = 0; k < l->length; k++)
		clear_element(l, k);
	free(l->classes);
	free(l->values);
	l->classes = vkrt_alloc(sizeof *l->classes * (size_t)length);
	l->values = vkrt_alloc(sizeof *l->values * (size_t)length);
	l->length = length;
	for (k = 0; k < length; k++)
		l->classes[k] = VKRT_EMPTY_ELEMENT;
}

static void list_release(vkrt_object *o)
{
	List l = (List)o;
	/* Releases the owned parts, but also installs new zero-length arrays, which is why both are
	   freed again below. */
	set_length(l, 0);
	free(l->classes);
	free(l->values);
}

static vkrt_object *list_copy(const vkrt_object *o)
{
	return (vkrt_object *)ListDup((List)o);
}

static void print_elements(List l, FILE *fp, int indent)
{
	char text[32];
	int k;

	for (k = 0; k < l->length; k++) {
		int cls = l->classes[k];
		if (is_object_class(cls)) {
			/* An object does its own indenting, so the indent is written here only for numbers and
			   empty slots. */
			l->values[k].obj->klass->print_value(l->values[k].obj, fp, indent);
			continue;
		}
		vkrt_indent(fp, indent);
		if (cls == VKS_INTEGER)
			fprintf(fp, "%d\n", l->values[k].i);
		else if (cls == VKS_REAL)
			fprintf(fp, "%s\n", vkrt_real_text(l->values[k].d, text, sizeof text));
		else
			fprintf(fp, "(empty)\n");
	}
}

static void list_print_value(const vkrt_object *o, FILE *fp, int indent)
{
	vkrt_indent(fp, indent);
	fprintf(fp, "{\n");
	print_elements((List)o, fp, indent + 2);
	vkrt_indent(fp, indent);
	fprintf(fp, "}\n");
}

static VKRT_CLASS(list_class, list_release, list_copy, list_print_value);

List ListDef(const char *name, int length)
{
	List l;

	if (length < 0)
		vkrt_error("ListDef", "Not appropriate length %d", length);
	l = (List)vkrt_new(&list_class, sizeof *l, name);
	set_length(l, length);
	return l;
}

/* Starts with no elements; ListAssign can give it another length later, because it replaces the
   element arrays. */
List vkrt_list_var(int pinned)
{
	return (List)vkrt_pin((vkrt_object *)ListDef("", 0), pinned);
}

/* Stores a copy of one element given as a variable argument of class cls.
 * The copy is made before the old element goes, which may be its source. */
void vkrt_list_store(List l, int k, int cls, va_list *ap, const char *routine)
{
	union vkrt_slot value = { 0 };
	const vkrt_object *obj = 0;

	switch (cls) {
	case VKS_INTEGER:
		value.i = va_arg(*ap, int);
		break;
	case VKS_REAL:
		value.d = va_arg(*ap, double);
		break;
	case VKS_STRING:
		obj = (const vkrt_object *)va_arg(*ap, vkString);
		break;
	case VKS_COMPLEX:
		obj = (const vkrt_object *)va_arg(*ap, Complex);
		break;
	case VKS_POLYNOMIAL:
		obj = (const vkrt_object *)va_arg(*ap, Polynomial);
		break;
	case VKS_RATIONAL:
		obj = (const vkrt_object *)va_arg(*ap, Rational);
		break;
	case VKS_MATRIX:
	case VKS_ARRAY:
	case VKS_INDEX:
		obj = (const vkrt_object *)va_arg(*ap, Matrix);
		break;
	case VKS_LIST:
		obj = (const vkrt_object *)va_arg(*ap, List);
		break;
	default:
		vkrt_error(routine, "Not a class code %d", cls);
	}
	if (is_object_class(cls)) {
		vkrt_check(obj, routine);
		value.obj = vkrt_make_part(obj);
	}
	clear_element(l, k);
	l->classes[k] = cls;
	l->values[k] = value;
}

/* Turns the callers' 1-based number into an array index: in a list of 3, element 3 gives index 2,
   while 0 and 4 are errors. An empty list rejects every number. */
static int element_index(List l, int k, const char *routine)
{
	vkrt_check(l, routine);
	if (k < 1 || k > l->length)
		vkrt_error(routine, "Element %d is out of a list of %d", k, l->length);
	return k - 1;
}

List ListSetElement(List l, int k, int cls, ...)
{
	va_list ap;
	int i = element_index(l, k, "ListSetElement");

	va_start(ap, cls);
	vkrt_list_store(l, i, cls, &ap, "ListSetElement");
	va_end(ap);
	return l;
}

/* The arguments are n pairs, a class code and then a value of the type that code calls for. */
List ListElementsDef(int n, ...)
{
	va_list ap;
	List l = ListDef("", n);
	int k;

	va_start(ap, n);
	for (k = 0; k < n; k++) {
		int cls = va_arg(ap, int);
		vkrt_list_store(l, k, cls, &ap, "ListElementsDef");
	}
	va_end(ap);
	return l;
}

/* The result points into the list itself, not to a copy: it goes stale once the element is
   replaced or the list is assigned to or released. */
void *ListGetElementP(List l, int k, int cls)
{
	int i = element_index(l, k, "ListGetElementP");
	int held = l->classes[i];

	/* Matrix, array and index elements may be asked for under each other's class, as all three are
	   stored as a Matrix. */
	if (held != cls && !(is_matrix_class(held) && is_matrix_class(cls)))
		vkrt_error("ListGetElementP", "Element %d is %s, not %s", k, class_name(held), class_name(cls));
	if (held == VKS_INTEGER)
		return &l->values[i].i;
	if (held == VKS_REAL)
		return &l->values[i].d;
	return l->values[i].obj;
}

/* Puts a copy of element i of src into the empty element k of dst. */
static void copy_element(List dst, int k, List src, int i)
{
	/* Overwrites the slot without releasing anything, hence the need for an empty element. */
	dst->classes[k] = src->classes[i];
	if (is_object_class(src->classes[i]))
		dst->values[k].obj = vkrt_make_part(src->values[i].obj);
	else
		dst->values[k] = src->values[i];
}

/* Gives dst copies of the elements of src, which may be one of them. */
static void copy_elements(List dst, List src)
{
	/* The copy is completed before dst loses anything, so src survives long enough even when it is
	   a part inside dst. */
	List copy = ListDef("", src->length);
	int *classes;
	union vkrt_slot *values;
	int k;

	for (k = 0; k < src->length; k++)
		copy_element(copy, k, src, k);
	/* swap the element arrays; the old ones go with the copy's record */
	classes = dst->classes;
	values = dst->values;
	/* From here k keeps dst's old length, which must travel with the old arrays so that releasing
	   the copy clears exactly those elements. */
	k = dst->length;
	dst->classes = copy->classes;
	dst->values = copy->values;
	dst->length = copy->length;
	copy->classes = classes;
	copy->values = values;
	copy->length = k;
	vkrt_release(&copy->head);
}

List ListDup(List l)
{
	List d;

	vkrt_check(l, "ListDup");
	d = ListDef("", 0);
	copy_elements(d, l);
	return d;
}

List ListAssign(List dst, List src)
{
	vkrt_check(dst, "ListAssign");
	vkrt_check(src, "ListAssign");
	/* Assigning a list to itself leaves its elements untouched, so pointers from ListGetElementP
	   stay good. */
	if (dst != src)
		copy_elements(dst, src);
	/* Only a temporary is promoted to a variable; any other type is kept. */
	if (dst->head.type == VKRT_TEMP)
		dst->head.type = VKRT_VAR;
	return dst;
}

/* A new list of the elements of a followed by those of b (copies: a and b
 * may be one list). */
List ListCat(List a, List b)
{
	List l;
	int na, k;

	vkrt_check(a, "ListCat");
	vkrt_check(b, "ListCat");
	na = a->length;
	l = ListDef("", na + b->length);
	/* With na = 2, k = 0 and 1 take a's elements and k = 2 takes element 0 of b. */
	for (k = 0; k < l->length; k++)
		copy_element(l, k, k < na ? a : b, k < na ? k : k - na);
	return l;
}

List ListSetType(List l, int type)
{
	vkrt_check(l, "ListSetType");
	l->head.type = type;
	return l;
}

List ListSetName(List l, const char *name)
{
	vkrt_check(l, "ListSetName");
	vkrt_set_name(&l->head, name);
	return l;
}

int ListIsVar(List l)
{
	vkrt_check(l, "ListIsVar");
	return l->head.type == VKRT_VAR;
}

int ListLength(List l)
{
	vkrt_check(l, "ListLength");
	return l->length;
}

/* Prints the name only for the outermost list; nested ones go through list_print_value and show
   bare braces. */
void ListPrint(List l)
{
	vkrt_check(l, "ListPrint");
	if (l->length == 0) {
		printf("%s = {}\n", vkrt_shown_name(&l->head));
		return;
	}
	printf("%s = {\n", vkrt_shown_name(&l->head));
	print_elements(l, stdout, 2);
	printf("}\n");
}

void ListFrees(List mark)
{
	vkrt_frees((vkrt_object *)mark);
}

void ListInit(void)
{
}
