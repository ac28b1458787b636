/* elemfn.c - element-wise functions of real and complex matrices, and the
 * engines that apply a function of one or two elements to every element. */
#include "vkmat.h"

/* Applies scalar functions to matrices one element at a time and puts the results in a new matrix,
   leaving the operands as they are. The public routines are thin: each hands its name and a small
   record, made of a real function, an optional complex form and a result flag, to an engine for
   one or two operands. The engines check the operands, choose the real or complex function once
   for the whole matrix, allocate the result and loop. A failed check goes to vkrt_error, which
   does not return, so the code after it can rely on the operands. */
Matrix vkrt_mat_arg(Matrix m, const char *routine)
{
	vkrt_check(m, routine);
	if (m->elem_class != MAT_REAL && m->elem_class != MAT_COMPLEX)
		vkrt_error(routine, "Not a matrix of real or complex elements");
	return m;
}

Matrix vkrt_mat_new(const char *routine, int rows, int cols, int cplx)
{
	return vkrt_mat_make(routine, rows, cols, cplx ? MAT_COMPLEX : MAT_REAL);
}

/* Only an imaginary part equal to zero is accepted: 3+0i gives 3, and a negative zero passes too.
   A NaN imaginary part compares unequal to zero and is refused. */
double vkrt_real_of(double complex z, const char *routine)
{
	if (cimag(z) != 0.0)
		vkrt_error(routine, "Complex value read as a real number");
	return creal(z);
}

/* The engines call this before they allocate or loop, since a null co would otherwise be called
   for the first complex element. */
static void refuse_complex(const char *routine, int cplx, const void *co)
{
	if (cplx && !co)
		vkrt_error(routine, "Not appropriate complex matrix");
}

/* The class of m picks the function, not the values in it: a real matrix holding -4 goes through
   sqrt and yields NaN, while a complex matrix holding -4+0i goes through csqrt and yields 2i. */
Matrix vkrt_mat_map(const char *routine, Matrix m, const struct vkrt_map *f)
{
	Matrix r;
	int k, cplx = vkrt_mat_complex(vkrt_mat_arg(m, routine));

	refuse_complex(routine, cplx, f->co);
	/* The result is complex only if m is and the function does not reduce to a real, so MatAbsElem
	   of a complex matrix is a real one. */
	r = vkrt_mat_new(routine, m->rows, m->cols, cplx && !f->real_result);
	for (k = 0; k < vkrt_mat_count(m); k++) {
		double complex z = vkrt_mat_at(m, k);
		vkrt_mat_set(r, k, cplx ? f->co(z) : f->re(creal(z)));
	}
	return r;
}

/* One engine for both forms: b is the matrix operand, or none with the
 * number s. */
static Matrix zip(const char *routine, Matrix a, Matrix b, double complex s, int s_complex,
		  const struct vkrt_zip *f)
{
	Matrix r;
	int k, cplx;

	vkrt_mat_arg(a, routine);
	if (b) {
		vkrt_mat_arg(b, routine);
		/* The loop counts the elements of a alone and reads b at the same k, so the shapes must
		   agree. Equal counts are not enough: 2x3 and 3x2 are refused. */
		if (a->rows != b->rows || a->cols != b->cols)
			vkrt_error(routine, "Not same size %dx%d and %dx%d", a->rows, a->cols, b->rows, b->cols);
		/* With a matrix operand its own class decides, whatever flag the caller passed. */
		s_complex = vkrt_mat_complex(b);
	}
	/* One complex operand is enough to send every pair through co, with the real operand's
	   elements taken as complex values. */
	cplx = vkrt_mat_complex(a) || s_complex;
	refuse_complex(routine, cplx, f->co);
	r = vkrt_mat_new(routine, a->rows, a->cols, cplx && !f->real_result);
	for (k = 0; k < vkrt_mat_count(a); k++) {
		double complex x = vkrt_mat_at(a, k), y = b ? vkrt_mat_at(b, k) : s;
		vkrt_mat_set(r, k, cplx ? f->co(x, y) : f->re(creal(x), creal(y)));
	}
	return r;
}

/* The null check on b has to be here, because zip takes a null b to mean the scalar form and would
   quietly compute with 0. */
Matrix vkrt_mat_zip(const char *routine, Matrix a, Matrix b, const struct vkrt_zip *f)
{
	vkrt_check(b, routine);
	return zip(routine, a, b, 0.0, 0, f);
}

/* The caller states through cplx whether s counts as complex; the value of s is not examined. With
   cplx 0 and a real matrix just the real part of s is used. */
Matrix vkrt_mat_zip_scalar(const char *routine, Matrix a, double complex s, int cplx,
			   const struct vkrt_zip *f)
{
	return zip(routine, a, 0, s, cplx, f);
}

/* The element functions that neither C nor vkmat.h has in this form. */
static double real_arg(double x)
{
	/* Gives 0 for a positive x and pi for a negative one, in agreement with carg on the real axis. */
	return atan2(0.0, x);
}

static double real_part(double x)
{
	return x;
}

static double zero_part(double x)
{
	(void)x;
	return 0.0;
}

static double reciprocal(double x)
{
	return 1.0 / x;
}

static double is_finite(double x)
{
	/* The C macro promises only some nonzero value for true; the comparison makes the stored
	   element exactly 1 or 0. */
	return isfinite(x) != 0;
}

static double is_inf(double x)
{
	return isinf(x) != 0;
}

static double is_nan(double x)
{
	return isnan(x) != 0;
}

/* The bit operations take each element as the Integer that Integer() makes
 * of it (int_rint), and give what the operation on two Integers gives. */
static int bit_operand(double x)
{
	return (int)int_rint(x);
}

static double bit_complement(double x)
{
	/* In two's complement ~n is -n - 1, so an element 5 becomes -6. */
	return (double)~bit_operand(x);
}

/* cabs returns a double, which does not fit the complex-valued pointer in the table; this wrapper
   and those below for carg, creal and cimag widen the result with a zero imaginary part. */
static double complex c_abs(double complex z)
{
	return cabs(z);
}

static double complex c_arg(double complex z)
{
	return carg(z);
}

static double complex c_real(double complex z)
{
	return creal(z);
}

static double complex c_imag(double complex z)
{
	return cimag(z);
}

static double complex c_conj(double complex z)
{
	return conj(z);
}

static double complex c_reciprocal(double complex z)
{
	return 1.0 / z;
}

static double complex c_finite(double complex z)
{
	/* Both parts must be finite here, whereas one part is enough for the Inf and NaN tests below;
	   an element with an infinite and a NaN part answers 1 to both of those. */
	return isfinite(creal(z)) && isfinite(cimag(z));
}

static double complex c_inf(double complex z)
{
	return isinf(creal(z)) || isinf(cimag(z));
}

static double complex c_nan(double complex z)
{
	return isnan(creal(z)) || isnan(cimag(z));
}

/* One routine a line: the real function, its complex form (0: a complex
 * matrix is refused), and whether the result is real for a complex
 * matrix. */
#define MAP_FN(name, re, co, real_result) \
	Matrix name(Matrix m) \
	{ \
		static const struct vkrt_map f = { re, co, real_result }; \
		return vkrt_mat_map(#name, m, &f); \
	}
/* The macro turns each name into the routine name for error reports, so renaming an entry changes
   its messages as well. */
MAP_FN(MatSinElem, sin, csin, 0)
MAP_FN(MatCosElem, cos, ccos, 0)
MAP_FN(MatTanElem, tan, ctan, 0)
MAP_FN(MatAsinElem, asin, casin, 0)
MAP_FN(MatAcosElem, acos, cacos, 0)
MAP_FN(MatAtanElem, atan, catan, 0)
MAP_FN(MatSinhElem, sinh, csinh, 0)
MAP_FN(MatCoshElem, cosh, ccosh, 0)
MAP_FN(MatTanhElem, tanh, ctanh, 0)
MAP_FN(MatAsinhElem, asinh, casinh, 0)
MAP_FN(MatAcoshElem, acosh, cacosh, 0)
MAP_FN(MatAtanhElem, atanh, catanh, 0)
MAP_FN(MatLog10Elem, log10, vkrt_clog10, 0)
MAP_FN(MatLogElem, log, clog, 0)
MAP_FN(MatExpElem, exp, cexp, 0)
MAP_FN(MatSqrtElem, sqrt, csqrt, 0)
MAP_FN(MatAbsElem, fabs, c_abs, 1)
MAP_FN(MatArgElem, real_arg, c_arg, 1)
MAP_FN(MatSgnElem, real_sgn, vkrt_csgn, 0)
MAP_FN(MatCeilElem, ceil, vkrt_cceil, 0)
MAP_FN(MatFloorElem, floor, vkrt_cfloor, 0)
MAP_FN(MatFixToZeroElem, trunc, vkrt_ctrunc, 0)
MAP_FN(MatRintElem, rint, vkrt_crint, 0)
MAP_FN(MatRealPart, real_part, c_real, 1)
MAP_FN(MatImagPart, zero_part, c_imag, 1)
MAP_FN(MatConj, real_part, c_conj, 0)
MAP_FN(MatInvElem, reciprocal, c_reciprocal, 0)
MAP_FN(MatFiniteElem, is_finite, c_finite, 1)
MAP_FN(MatInfElem, is_inf, c_inf, 1)
MAP_FN(MatNaNElem, is_nan, c_nan, 1)
MAP_FN(MatBitComplementElem, bit_complement, 0, 0)
#undef MAP_FN

/* A C function of a real applied to every element; a complex element
 * gets it on each part. */
Matrix MatApply(Matrix m, double (*f)(double))
{
	Matrix r;
	int k;

	vkrt_mat_arg(m, "MatApply");
	vkrt_check((const void *)f, "MatApply");
	r = vkrt_mat_new("MatApply", m->rows, m->cols, vkrt_mat_complex(m));
	for (k = 0; k < vkrt_mat_count(m); k++) {
		double complex z = vkrt_mat_at(m, k);
		/* Each part goes through f separately: with fabs, 3-4i becomes 3+4i, not the modulus 5
		   that MatAbsElem gives. f is also called on the imaginary part for a real matrix, and C
		   does not fix the order of the two calls, so f should not depend on state. */
		vkrt_mat_put(r, k, f(creal(z)), f(cimag(z)));
	}
	return r;
}

/* Functions of two elements. */
static double bit_and(double x, double y)
{
	return (double)(bit_operand(x) & bit_operand(y));
}

static double bit_or(double x, double y)
{
	return (double)(bit_operand(x) | bit_operand(y));
}

static double bit_xor(double x, double y)
{
	return (double)(bit_operand(x) ^ bit_operand(y));
}

/* The count is an Integer: a count outside 0..31 gives 0 (int_lshift). */
static double bit_lshift(double x, double n)
{
	/* The count reaches here as a double after passing through the engine's complex scalar; a
	   double holds every 32-bit int exactly, so the cast restores it. */
	return (double)int_lshift(bit_operand(x), (int)n);
}

static double bit_rshift(double x, double n)
{
	return (double)int_rshift(bit_operand(x), (int)n);
}

static double complex c_pow(double complex a, double complex b)
{
	return cpow(a, b);
}

static double complex c_round_to_zero(double complex z, double complex tol)
{
	/* The scalar arrives as a complex number with the tolerance in its real part, so both parts of
	   z are rounded against creal(tol), each on its own. */
	return CMPLX(round_to_zero(creal(z), creal(tol)), round_to_zero(cimag(z), creal(tol)));
}

/* The remainder a - b*fix(a/b), which is what fmod computes. */
static const struct vkrt_zip zip_rem = { fmod, 0, 0 };
/* Shared by the four power routines, so they differ only in where the exponent comes from and
   whether it forces complex arithmetic. */
static const struct vkrt_zip zip_pow = { pow, c_pow, 0 };

#define ZIP_FN(name, re, co) \
	Matrix name(Matrix a, Matrix b) \
	{ \
		static const struct vkrt_zip f = { re, co, 0 }; \
		return vkrt_mat_zip(#name, a, b, &f); \
	}
/* None of these has a complex form, so a complex matrix on either side ends in the engine's error. */
ZIP_FN(MatAtan2Elem, atan2, 0)
ZIP_FN(MatBitAndElem, bit_and, 0)
ZIP_FN(MatBitOrElem, bit_or, 0)
ZIP_FN(MatBitXorElem, bit_xor, 0)
#undef ZIP_FN

Matrix MatRemElemEach(Matrix a, Matrix b)
{
	return vkrt_mat_zip("MatRemElemEach", a, b, &zip_rem);
}

Matrix MatPowElemEach(Matrix a, Matrix b)
{
	return vkrt_mat_zip("MatPowElemEach", a, b, &zip_pow);
}

/* The result keeps the sign of the element, as fmod does: -7 with x = 3 gives -1, not 2. */
Matrix MatRemElem(Matrix m, double x)
{
	return vkrt_mat_zip_scalar("MatRemElem", m, x, 0, &zip_rem);
}

Matrix MatBitLShiftElem(Matrix m, int n)
{
	static const struct vkrt_zip f = { bit_lshift, 0, 0 };
	return vkrt_mat_zip_scalar("MatBitLShiftElem", m, n, 0, &f);
}

Matrix MatBitRShiftElem(Matrix m, int n)
{
	static const struct vkrt_zip f = { bit_rshift, 0, 0 };
	return vkrt_mat_zip_scalar("MatBitRShiftElem", m, n, 0, &f);
}

/* Raises each element to the power n; this is not a repeated matrix product. A negative n works
   through pow, so 2 with n = -1 gives 0.5. */
Matrix MatPowElem(Matrix m, int n)
{
	return vkrt_mat_zip_scalar("MatPowElem", m, n, 0, &zip_pow);
}

/* For a real matrix this stays in real arithmetic: a negative element with a fractional x gives
   NaN. */
Matrix MatPowElemToReal(Matrix m, double x)
{
	return vkrt_mat_zip_scalar("MatPowElemToReal", m, x, 0, &zip_pow);
}

Matrix MatPowElemToComp(Matrix m, Complex c)
{
	/* The flag 1 makes the result complex even for a real matrix and an exponent without an
	   imaginary part, so -4 raised to 0.5+0i gives about 2i where MatPowElemToReal gives NaN. */
	return vkrt_mat_zip_scalar("MatPowElemToComp", m, vkrt_cval(c, "MatPowElemToComp"), 1, &zip_pow);
}

Matrix MatRoundToZero(Matrix m, double tol)
{
	static const struct vkrt_zip f = { round_to_zero, c_round_to_zero, 0 };
	return vkrt_mat_zip_scalar("MatRoundToZero", m, tol, 0, &f);
}
