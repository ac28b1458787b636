/*
 * vkmat.h - what the files of the runtime that compute with real and complex
 * matrices share: element access in complex numbers, the making of results,
 * and the element-wise engines.  matrix.c owns the layout of the elements
 * and gives access to them (vkrt.h).
 */
#ifndef VKMAT_H
#define VKMAT_H

#include "vkrt.h"

#include <complex.h>

/* A complex number of two parts, also where the C library has no CMPLX (a
 * complex number is laid out as its two parts). */
static inline double complex vkrt_cmplx(double re, double im)
{
	double complex z;

	((double *)&z)[0] = re;
	((double *)&z)[1] = im;
	return z;
}
#ifndef CMPLX
#define CMPLX(re, im) vkrt_cmplx(re, im)
#endif

static inline int vkrt_mat_complex(Matrix m)
{
	return m->elem_class == MAT_COMPLEX;
}

static inline int vkrt_mat_count(Matrix m)
{
	return m->rows * m->cols;
}

/* Element k in the linear order (row by row), counted from 0. */
static inline double complex vkrt_mat_at(Matrix m, int k)
{
	double re, im;

	vkrt_mat_get(m, k, &re, &im);
	return CMPLX(re, im);
}

static inline void vkrt_mat_set(Matrix m, int k, double complex z)
{
	vkrt_mat_put(m, k, creal(z), cimag(z));
}

/* A checked matrix argument: an object, of real or complex elements. */
Matrix vkrt_mat_arg(Matrix m, const char *routine);
/* A new matrix of the shape, complex when cplx is not 0. */
Matrix vkrt_mat_new(const char *routine, int rows, int cols, int cplx);
/* A real result that must not have an imaginary part. */
double vkrt_real_of(double complex z, const char *routine);

/* Complex numbers of the runtime and of C. */
double complex vkrt_cval(Complex c, const char *routine);
Complex vkrt_comp(double complex z);

/* Complex forms of the element functions that C lacks: the rounding
 * functions round each part. */
#define VKRT_BY_PARTS(name, f) \
	static inline double complex name(double complex z) \
	{ \
		return CMPLX(f(creal(z)), f(cimag(z))); \
	}
VKRT_BY_PARTS(vkrt_cceil, ceil)
VKRT_BY_PARTS(vkrt_cfloor, floor)
VKRT_BY_PARTS(vkrt_ctrunc, trunc)
VKRT_BY_PARTS(vkrt_crint, rint)
#undef VKRT_BY_PARTS

static inline double complex vkrt_clog10(double complex z)
{
	return clog(z) / log(10.0);
}

/* z / |z|, and 0 for 0. */
static inline double complex vkrt_csgn(double complex z)
{
	double r = cabs(z);
	return r == 0.0 ? 0.0 : z / r;
}

/* A function of one element and its complex form (none: a complex matrix
 * is refused).  A real result takes the real part of the complex form. */
struct vkrt_map {
	double (*re)(double x);
	double complex (*co)(double complex z);
	int real_result;
};

/* A function of two elements. */
struct vkrt_zip {
	double (*re)(double x, double y);
	double complex (*co)(double complex a, double complex b);
	int real_result;
};

Matrix vkrt_mat_map(const char *routine, Matrix m, const struct vkrt_map *f);
/* Element by element over two matrices of one size. */
Matrix vkrt_mat_zip(const char *routine, Matrix a, Matrix b, const struct vkrt_zip *f);
/* Element by element with one number (complex when cplx is not 0) as
 * the second operand. */
Matrix vkrt_mat_zip_scalar(const char *routine, Matrix a, double complex s, int cplx,
			   const struct vkrt_zip *f);

/* The eigenvalues, in ascending order, of the Hermitian part (A + A^H)/2
 * of a square matrix, into w (n numbers). */
void vkrt_hermitian_eigenvalues(Matrix a, double *w, const char *routine);
/* The singular values of a matrix, largest first, into w (min(rows, cols)
 * numbers). */
void vkrt_singular_values(Matrix a, double *w, const char *routine);

#endif
