/*
 * vkrt.h - the inside of the runtime: the records of the value classes, the
 * class descriptors, the live lists and pools, and the error exit.
 *
 * Every object stands in the live list of its class from its making to its
 * release.  A function that uses object classes makes six marker objects
 * when it starts (X_DEF); what follows a marker in its list was made while
 * the function ran.  Loops release the temporaries made since the markers
 * (MatObjectTmpUndef); the end of a function hands everything made since its
 * markers, its locals and its result among them, to its caller as
 * temporaries (the Frees), because the return expression is evaluated after
 * them.  Static objects are pinned.  Elements held by a list are parts: they
 * stand in no live list and belong to the list.
 */
#ifndef VKRT_H
#define VKRT_H

#include <VeKTRC.h>
#include <stdarg.h>

#include <stdarg.h>

struct vkrt_class {
	vkrt_object live;		/* sentinel of the live list */
	void (*release)(vkrt_object *o);	/* frees the class's own data */
	vkrt_object *(*copy)(const vkrt_object *o);	/* a new temporary */
	void (*print_value)(const vkrt_object *o, FILE *fp, int indent);
};

/* A class descriptor with an empty live list. */
#define VKRT_CLASS(var, release, copy, print) \
	struct vkrt_class var = { { &var.live, &var.live, &var, 0, VKRT_TEMP, 1 }, \
				  release, copy, print }

struct vkrt_complex {
	vkrt_object head;
	double re, im;
};

struct vkrt_string {
	vkrt_object head;
	int length;			/* -1 when undefined */
	char *text;			/* length + 1 bytes; 0 when undefined */
};

/* Rationals hold nothing yet: everything that computes with them is a
 * stand-in. */
struct vkrt_rational {
	vkrt_object head;
};

struct vkrt_matrix {
	vkrt_object head;
	int elem_class;			/* MAT_REAL or MAT_COMPLEX here */
	int rows, cols;
	double *data;			/* row-major; two doubles an element when complex */
};

#define VKRT_EMPTY_ELEMENT 261

union vkrt_slot {
	int i;
	double d;
	vkrt_object *obj;
};

struct vkrt_list {
	vkrt_object head;
	int length;
	int *classes;			/* class code of each element */
	union vkrt_slot *values;
};

/* Objects and their lists. */
void *vkrt_alloc(size_t size);
void *vkrt_realloc(void *block, size_t size);
char *vkrt_strdup(const char *text);
vkrt_object *vkrt_new(struct vkrt_class *k, size_t size, const char *name);
void vkrt_release(vkrt_object *o);
void vkrt_set_name(vkrt_object *o, const char *name);
const char *vkrt_shown_name(const vkrt_object *o);
vkrt_object *vkrt_make_part(const vkrt_object *o);
vkrt_object *vkrt_pin(vkrt_object *o, int pinned);
void vkrt_frees(vkrt_object *mark);
/* The number of live objects of a class; the pool test reads it. */
long vkrt_live_count(const struct vkrt_class *k);

/* Reports: each prints one line naming the routine and ends the program
 * through the generated execerror_recovery(). */
_Noreturn void vkrt_error(const char *routine, const char *format, ...);
_Noreturn void vkrt_unavailable(const char *routine);
void vkrt_check(const void *object, const char *routine);

/* The stream of an open file descriptor; a runtime error names routine
 * when fd is not open. */
FILE *vkrt_file_stream(int fd, const char *routine);

/* The first fault of a format with values of the classes whose letters
 * are given in order ('s' String, 'i' Integer, 'r' Real): the conversion
 * conversion at fault (at the format's end for too many values) and
 * the value at fault, from 0 (a mismatch, too many values), else -1.  The
 * checked variants of the printing routines stop on it (format.c). */
enum {
	VKRT_FORMAT_FITS,
	VKRT_FORMAT_MISMATCH,
	VKRT_FORMAT_TOO_FEW,
	VKRT_FORMAT_TOO_MANY,
	VKRT_FORMAT_REFUSED,
	VKRT_FORMAT_UNKNOWN,
	VKRT_FORMAT_INCOMPLETE
};
struct vkrt_format_verdict {
	int fault;
	size_t at, length;
	int value;
};
struct vkrt_format_verdict vkrt_check_format(const char *format, const char *values);

/* Texts of numbers as the print routines write them. */
char *vkrt_real_text(double x, char *buf, size_t size);
char *vkrt_complex_text(double re, double im, char *buf, size_t size);
void vkrt_indent(FILE *fp, int indent);

/* Positions for indexing (index.c): 1-based positions read from an index
 * matrix, from the non-zero elements of an array used as a mask, from a
 * series first, first + step, ... up to last, or a run of count positions
 * from first.  A step of 0 goes only from a position to itself. */
struct vkrt_positions {
	int n;
	int *at;
};
void vkrt_positions_index(struct vkrt_positions *p, Matrix index, const char *routine);
void vkrt_positions_mask(struct vkrt_positions *p, Matrix mask, const char *routine);
void vkrt_positions_series(struct vkrt_positions *p, int first, int last, int step, const char *routine);
void vkrt_positions_run(struct vkrt_positions *p, int first, int count, const char *routine);
void vkrt_positions_free(struct vkrt_positions *p);

/* Element k (0-based, row by row) of a real or complex matrix; growing a
 * matrix keeps its elements in place; making it complex keeps its values;
 * a new matrix of the shape and element kind.  A shape of more elements
 * than an int counts is a failure, reported for the routine (matrix.c). */
void vkrt_mat_get(Matrix m, int k, double *re, double *im);
void vkrt_mat_put(Matrix m, int k, double re, double im);
void vkrt_mat_grow(Matrix m, int rows, int cols, const char *routine);
void vkrt_mat_to_complex(Matrix m);
Matrix vkrt_mat_make(const char *routine, int rows, int cols, int elem_class);

/* The list that element k (from 1) of l holds, and the list that the
 * first n - 1 of n integer subscripts read from ap lead to; a failure is
 * reported for the routine (index.c). */
List vkrt_list_inner(List l, int k, const char *routine);
List vkrt_list_follow(List l, int n, va_list *ap, const char *routine);

/* Stores a copy of one list element given as a variable argument of class
 * cls at the 0-based position k (list.c). */
void vkrt_list_store(List l, int k, int cls, va_list *ap, const char *routine);

#endif
