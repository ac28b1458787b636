/*
 * vkstype.h - the types, class codes and constants that every part of the
 * runtime and every generated C file share.
 */
#ifndef VKSTYPE_H
#define VKSTYPE_H

#include <vektconf.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <math.h>

/* Header of every runtime object.  Objects of one class stand in a live
 * list in the order of their making; the pools of a function are the part
 * of each list after that function's markers. */
typedef struct vkrt_object {
	struct vkrt_object *older, *newer;
	struct vkrt_class *klass;
	char *name;
	int type;			/* VKRT_TEMP, VKRT_VAR or VKRT_PART */
	int pinned;			/* a static object: the pools never touch it */
} vkrt_object;

/* A polynomial is public because the generated C reads its variable name
 * directly ((p)->var). */
struct vkrt_polynomial {
	vkrt_object head;
	char *var;			/* name of the variable; 0 for the default "s" */
	int degree;			/* -1 when undefined */
	int coef_class;			/* 0 real, 1 complex coefficients */
	double *coef;			/* degree + 1 coefficients (pairs when complex) */
};

/* One file's set-up of the global objects that no main() of its own sets
 * up, as VKRT_GLOBALS below registers it. */
struct vkrt_globals {
	void (*setup)(void);
	struct vkrt_globals *next;
};

/* The classes' types, the pool markers, the variables the generated main()
 * sets, and the routines the macros below and the generated C call. */
#define VK_DEF_FILE "vk_base.def"
#include <vk_declare.h>

/* Class codes, equal to the numbers that the generated C writes. */
#define VKS_VOID	0
#define VKS_STRING	1
#define VKS_INTEGER	2
#define VKS_REAL	3
#define VKS_COMPLEX	4
#define VKS_POLYNOMIAL	5
#define VKS_RATIONAL	6
#define VKS_MATRIX	7
#define VKS_ARRAY	8
#define VKS_INDEX	9
#define VKS_LIST	10

/* Element kinds of a matrix. */
#define MAT_REAL		0
#define MAT_COMPLEX		1
#define MAT_POLYNOMIAL		2
#define MAT_C_POLYNOMIAL	3
#define MAT_RATIONAL		4
#define MAT_C_RATIONAL		5

/* Type words of an object. */
#define VKRT_TEMP	0
#define VKRT_VAR	1
#define VKRT_PART	2
#define STRING_VAR	VKRT_VAR
#define COMP_VAR	VKRT_VAR
#define POLY_VAR	VKRT_VAR
#define RAT_VAR		VKRT_VAR
#define MAT_VAR		VKRT_VAR
#define LIST_VAR	VKRT_VAR

/* Which of the three matrix classes a data-file routine reads or writes. */
#define MATRIX_T	VKS_MATRIX
#define ARRAY_T		VKS_ARRAY
#define INDEX_T		VKS_INDEX

/* The default value of a local or parameter (_DEF) and the value of a
 * global or static variable (_STC): a new empty object each time. */
#define COMP_DEF	vkrt_comp_var(0)
#define STRING_DEF	vkrt_str_var(0)
#define MAT_DEF		vkrt_mat_var(0)
#define POLY_DEF	vkrt_poly_var(0)
#define RAT_DEF		vkrt_rat_var(0)
#define LIST_DEF	vkrt_list_var(0)
#define COMP_STC	vkrt_comp_var(1)
#define STRING_STC	vkrt_str_var(1)
#define MAT_STC		vkrt_mat_var(1)
#define POLY_STC	vkrt_poly_var(1)
#define RAT_STC		vkrt_rat_var(1)
#define LIST_STC	vkrt_list_var(1)

/* No matrix, where a routine takes an optional one. */
#define MAT_NULL	((Matrix)0)
/* The complex zero. */
#define COMP_NULL	CompDef("", 0.0, 0.0)

/* Registers the file's routine setup, which sets up the global objects
 * that no main() of the file sets up, when the program starts (before
 * main()); vkrt_globals_setup(), which the second inclusion of VeKTGVAL.h
 * calls in main(), runs each registered routine once. */
#define VKRT_GLOBALS(setup) \
	static struct vkrt_globals setup##_entry = {setup, 0}; \
	static void setup##_add(void) __attribute__((constructor)); \
	static void setup##_add(void) { vkrt_globals_add(&setup##_entry); }

/* Releases the temporaries made since the current function's markers. */
#define MatObjectTmpUndef() \
	vkrt_tmp_undef(comp_last, str_last, mat_last, poly_last, rat_last, list_last)

/* Constants of the language. */
#define PI	3.14159265358979323846
#define PID	0
#define Inf	((double)INFINITY)
#define NaN	((double)NAN)
#define TOPSYM	0.0		/* a Real constant of the language, 0 */

/* Floating-point control as the generated main() calls it. */
#define _EM_INEXACT	0x00000001u
#define _EM_UNDERFLOW	0x00000002u
#define _EM_OVERFLOW	0x00000004u
#define _EM_ZERODIVIDE	0x00000008u
#define _EM_INVALID	0x00000010u
#define _EM_DENORMAL	0x00080000u
#define MCW_EM		0x0008001Fu
#define MCW_PC		0x00030000u

#endif
