/* compare.c - comparisons of real and complex matrices: the tests of a
 * whole matrix that give 1 or 0, and the element-wise comparisons that
 * give a matrix of ones and zeros.  Complex elements are ordered by their
 * real parts, and by their absolute values for the greater and the lesser
 * of two ("max", "min"). */
#include "vkmat.h"

#include <float.h>

/* The definiteness of a square matrix, from the eigenvalues of its
 * Hermitian part with a tolerance for rounding. */
enum sign { POSITIVE, POSITIVE_SEMI, NEGATIVE, NEGATIVE_SEMI };

static int definite(const char *routine, Matrix m, enum sign sign)
{
	int n, ok;
	double *w, top, tol;

	vkrt_mat_arg(m, routine);
	if (m->rows != m->cols)
		vkrt_error(routine, "Not square matrix %dx%d", m->rows, m->cols);
	n = m->rows;
	if (n == 0)
		return 1;
	w = vkrt_alloc(sizeof *w * (size_t)n);
	vkrt_hermitian_eigenvalues(m, w, routine);
	top = fabs(w[0]) > fabs(w[n - 1]) ? fabs(w[0]) : fabs(w[n - 1]);
	tol = n * DBL_EPSILON * top;
	switch (sign) {
	case POSITIVE:
		ok = w[0] > tol;
		break;
	case POSITIVE_SEMI:
		ok = w[0] >= -tol;
		break;
	case NEGATIVE:
		ok = w[n - 1] < -tol;
		break;
	default:
		ok = w[n - 1] <= tol;
		break;
	}
	free(w);
	return ok;
}

int MatIsPositive(Matrix m)
{
	return definite("MatIsPositive", m, POSITIVE);
}

int MatIsPositiveSemi(Matrix m)
{
	return definite("MatIsPositiveSemi", m, POSITIVE_SEMI);
}

int MatIsNegative(Matrix m)
{
	return definite("MatIsNegative", m, NEGATIVE);
}

int MatIsNegativeSemi(Matrix m)
{
	return definite("MatIsNegativeSemi", m, NEGATIVE_SEMI);
}

static int zeros(const char *routine, Matrix m)
{
	int n = 0, k;

	vkrt_mat_arg(m, routine);
	for (k = 0; k < vkrt_mat_count(m); k++)
		n += vkrt_mat_at(m, k) == 0.0;
	return n;
}

int MatIsZero(Matrix m)
{
	return zeros("MatIsZero", m) == vkrt_mat_count(m);
}

int MatIsNonZero(Matrix m)
{
	return zeros("MatIsNonZero", m) < vkrt_mat_count(m);
}

int MatIsAnyZero(Matrix m)
{
	return zeros("MatIsAnyZero", m) > 0;
}

/* Equal in size and in every element. */
static int equal(const char *routine, Matrix a, Matrix b)
{
	int k;

	vkrt_mat_arg(a, routine);
	vkrt_mat_arg(b, routine);
	if (a->rows != b->rows || a->cols != b->cols)
		return 0;
	for (k = 0; k < vkrt_mat_count(a); k++)
		if (vkrt_mat_at(a, k) != vkrt_mat_at(b, k))
			return 0;
	return 1;
}

int MatIsEqual(Matrix a, Matrix b)
{
	return equal("MatIsEqual", a, b);
}

int MatIsNotEqual(Matrix a, Matrix b)
{
	return !equal("MatIsNotEqual", a, b);
}

/* The element-wise operators by the name that the generated C passes. */
#define REL(name, expr) \
	static double name(double x, double y) \
	{ \
		return (expr); \
	} \
	static double complex c_##name(double complex a, double complex b) \
	{ \
		return name(creal(a), creal(b)); \
	}
REL(gt, x > y)
REL(ge, x >= y)
REL(lt, x < y)
REL(le, x <= y)
#undef REL

static double eq(double x, double y)
{
	return x == y;
}

static double ne(double x, double y)
{
	return x != y;
}

static double and(double x, double y)
{
	return x != 0.0 && y != 0.0;
}

static double or(double x, double y)
{
	return x != 0.0 || y != 0.0;
}

static double greater(double x, double y)
{
	return x >= y ? x : y;
}

static double lesser(double x, double y)
{
	return x <= y ? x : y;
}

static double complex c_eq(double complex a, double complex b)
{
	return a == b;
}

static double complex c_ne(double complex a, double complex b)
{
	return a != b;
}

static double complex c_and(double complex a, double complex b)
{
	return a != 0.0 && b != 0.0;
}

static double complex c_or(double complex a, double complex b)
{
	return a != 0.0 || b != 0.0;
}

static double complex c_greater(double complex a, double complex b)
{
	return cabs(a) >= cabs(b) ? a : b;
}

static double complex c_lesser(double complex a, double complex b)
{
	return cabs(a) <= cabs(b) ? a : b;
}

static const struct {
	const char *name;
	struct vkrt_zip f;
} operators[] = {
	{ ">", { gt, c_gt, 1 } },
	{ ">=", { ge, c_ge, 1 } },
	{ "<", { lt, c_lt, 1 } },
	{ "<=", { le, c_le, 1 } },
	{ "==", { eq, c_eq, 1 } },
	{ "!=", { ne, c_ne, 1 } },
	{ "&&", { and, c_and, 1 } },
	{ "||", { or, c_or, 1 } },
	{ "max", { greater, c_greater, 0 } },
	{ "min", { lesser, c_lesser, 0 } },
};

static const struct vkrt_zip *operator_of(const char *op, const char *routine)
{
	size_t k;

	vkrt_check(op, routine);
	for (k = 0; k < sizeof operators / sizeof operators[0]; k++)
		if (!strcmp(operators[k].name, op))
			return &operators[k].f;
	vkrt_error(routine, "Not an operator \"%s\"", op);
}

Matrix MatCompareElem(Matrix a, Matrix b, const char *op)
{
	return vkrt_mat_zip("MatCompareElem", a, b, operator_of(op, "MatCompareElem"));
}

Matrix MatCompareElemD(Matrix m, double x, const char *op)
{
	return vkrt_mat_zip_scalar("MatCompareElemD", m, x, 0, operator_of(op, "MatCompareElemD"));
}

Matrix MatCompareElemC(Matrix m, Complex c, const char *op)
{
	return vkrt_mat_zip_scalar("MatCompareElemC", m, vkrt_cval(c, "MatCompareElemC"), 1,
				   operator_of(op, "MatCompareElemC"));
}

/* 1 where an element is zero, else 0. */
Matrix MatNotElem(Matrix m)
{
	return vkrt_mat_zip_scalar("MatNotElem", m, 0.0, 0, operator_of("==", "MatNotElem"));
}
