/* core.c - live lists, pools, parts and the error exit of the runtime. */
#include "vkrt.h"

#include <stdarg.h>

Complex comp_last;
vkString str_last;
Matrix mat_last;
Polynomial poly_last;
Rational rat_last;
List list_last;

void *vkrt_alloc(size_t size)
{
	void *p = calloc(1, size ? size : 1);
	if (!p)
		vkrt_error("vkrt_alloc", "Out of memory");
	return p;
}

void *vkrt_realloc(void *block, size_t size)
{
	void *p = realloc(block, size ? size : 1);
	if (!p)
		vkrt_error("vkrt_realloc", "Out of memory");
	return p;
}

char *vkrt_strdup(const char *text)
{
	size_t n = strlen(text ? text : "") + 1;
	char *p = vkrt_alloc(n);
	memcpy(p, text ? text : "", n);
	return p;
}

static void link_newest(vkrt_object *o)
{
	vkrt_object *live = &o->klass->live;
	o->older = live->older;
	o->newer = live;
	live->older->newer = o;
	live->older = o;
}

static void unlink_object(vkrt_object *o)
{
	if (!o->older)
		return;
	o->older->newer = o->newer;
	o->newer->older = o->older;
	o->older = o->newer = 0;
}

vkrt_object *vkrt_new(struct vkrt_class *k, size_t size, const char *name)
{
	vkrt_object *o = vkrt_alloc(size);
	o->klass = k;
	o->name = vkrt_strdup(name);
	o->type = VKRT_TEMP;
	link_newest(o);
	return o;
}

void vkrt_release(vkrt_object *o)
{
	unlink_object(o);
	o->klass->release(o);
	free(o->name);
	free(o);
}

void vkrt_set_name(vkrt_object *o, const char *name)
{
	char *copy = vkrt_strdup(name);
	free(o->name);
	o->name = copy;
}

/* A variable prints under its name, any other value as ans. */
const char *vkrt_shown_name(const vkrt_object *o)
{
	return o->type == VKRT_VAR && o->name[0] ? o->name : "ans";
}

vkrt_object *vkrt_make_part(const vkrt_object *o)
{
	vkrt_object *part = o->klass->copy(o);
	unlink_object(part);
	part->type = VKRT_PART;
	return part;
}

vkrt_object *vkrt_pin(vkrt_object *o, int pinned)
{
	o->type = VKRT_VAR;
	o->pinned = pinned;
	return o;
}

/* The end of a function: what it made becomes its caller's temporaries. */
void vkrt_frees(vkrt_object *mark)
{
	vkrt_object *o;

	if (!mark)
		return;
	for (o = mark; o != &mark->klass->live; o = o->newer)
		if (!o->pinned)
			o->type = VKRT_TEMP;
}

static void release_temps_after(vkrt_object *mark)
{
	vkrt_object *o, *next;

	if (!mark)
		return;
	for (o = mark->newer; o != &mark->klass->live; o = next) {
		next = o->newer;
		if (o->type == VKRT_TEMP && !o->pinned)
			vkrt_release(o);
	}
}

void vkrt_tmp_undef(Complex c, vkString s, Matrix m, Polynomial p, Rational r, List l)
{
	release_temps_after((vkrt_object *)c);
	release_temps_after((vkrt_object *)s);
	release_temps_after((vkrt_object *)m);
	release_temps_after((vkrt_object *)p);
	release_temps_after((vkrt_object *)r);
	release_temps_after((vkrt_object *)l);
}

long vkrt_live_count(const struct vkrt_class *k)
{
	long n = 0;
	const vkrt_object *o;

	for (o = k->live.newer; o != &k->live; o = o->newer)
		n++;
	return n;
}

/* The registered set-ups of global objects, in the order of their
 * registration, each taken off the list as it runs: a second run of the
 * list finds nothing left to do. */
static struct vkrt_globals *globals_first;
static struct vkrt_globals **globals_end = &globals_first;

void vkrt_globals_add(struct vkrt_globals *entry)
{
	entry->next = 0;
	*globals_end = entry;
	globals_end = &entry->next;
}

void vkrt_globals_setup(void)
{
	struct vkrt_globals *entry;

	while ((entry = globals_first) != 0) {
		globals_first = entry->next;
		if (!globals_first)
			globals_end = &globals_first;
		entry->setup();
	}
}

static _Noreturn void error_exit(void)
{
	fflush(stdout);
	execerror_recovery();
	exit(-1);
}

_Noreturn void vkrt_error(const char *routine, const char *format, ...)
{
	va_list ap;

	fflush(stdout);
	va_start(ap, format);
	vfprintf(stderr, format, ap);
	va_end(ap);
	fprintf(stderr, " in %s().\n", routine);
	error_exit();
}

_Noreturn void vkrt_unavailable(const char *routine)
{
	fflush(stdout);
	fprintf(stderr, "%s() is not available in this runtime.\n", routine);
	error_exit();
}

/* A null object reaches a routine only through a fault of the caller. */
void vkrt_check(const void *object, const char *routine)
{
	if (!object)
		vkrt_error(routine, "No object");
}

char *vkrt_real_text(double x, char *buf, size_t size)
{
	if (x == 0.0)
		x = 0.0;	/* a negative zero prints as 0 */
	if (isnan(x))
		snprintf(buf, size, "NaN");
	else if (isinf(x))
		snprintf(buf, size, x < 0 ? "-Inf" : "Inf");
	else
		snprintf(buf, size, "%G", x);
	return buf;
}

char *vkrt_complex_text(double re, double im, char *buf, size_t size)
{
	char r[32], i[32];

	snprintf(buf, size, "(%s,%s)", vkrt_real_text(re, r, sizeof r), vkrt_real_text(im, i, sizeof i));
	return buf;
}

void vkrt_indent(FILE *fp, int indent)
{
	fprintf(fp, "%*s", indent, "");
}
