/* linalg.c - the linear algebra of real and complex matrices that runs
 * here: inverses and linear equations by LU decomposition with partial
 * pivoting, determinants, traces and powers, and eigenvalues of Hermitian
 * matrices by Jacobi rotations, from which the definiteness tests and the
 * singular values come.  Everything is computed in complex numbers; a
 * result is complex when an operand is. */
#include "vkmat.h"

#include <float.h>

static double complex *to_array(Matrix m)
{
	double complex *a = vkrt_alloc(sizeof *a * (size_t)(vkrt_mat_count(m) + 1));
	int k;

	for (k = 0; k < vkrt_mat_count(m); k++)
		a[k] = vkrt_mat_at(m, k);
	return a;
}

static Matrix from_array(const char *routine, int rows, int cols, const double complex *a, int cplx)
{
	Matrix m = vkrt_mat_new(routine, rows, cols, cplx);
	int k;

	for (k = 0; k < rows * cols; k++)
		vkrt_mat_set(m, k, a[k]);
	return m;
}

static Matrix square_arg(Matrix m, const char *routine)
{
	vkrt_mat_arg(m, routine);
	if (m->rows != m->cols)
		vkrt_error(routine, "Not square matrix %dx%d", m->rows, m->cols);
	return m;
}

/* LU decomposition in place of the n x n array a, rows exchanged as perm
 * records; sign is the sign of the permutation.  Returns 0 when a pivot
 * is not above tol in absolute value (a singular matrix). */
static int lu(int n, double complex *a, int *perm, int *sign, double tol)
{
	int i, j, k;

	*sign = 1;
	for (i = 0; i < n; i++)
		perm[i] = i;
	for (k = 0; k < n; k++) {
		int p = k;
		for (i = k + 1; i < n; i++)
			if (cabs(a[i * n + k]) > cabs(a[p * n + k]))
				p = i;
		if (!(cabs(a[p * n + k]) > tol))
			return 0;
		if (p != k) {
			for (j = 0; j < n; j++) {
				double complex t = a[k * n + j];
				a[k * n + j] = a[p * n + j];
				a[p * n + j] = t;
			}
			i = perm[k];
			perm[k] = perm[p];
			perm[p] = i;
			*sign = -*sign;
		}
		for (i = k + 1; i < n; i++) {
			double complex f = a[i * n + k] /= a[k * n + k];
			for (j = k + 1; j < n; j++)
				a[i * n + j] -= f * a[k * n + j];
		}
	}
	return 1;
}

/* Solves a x = b for the k columns of b (n x k, row by row) in place, with
 * a decomposed by lu(). */
static void lu_solve(int n, const double complex *a, const int *perm, double complex *b, int k)
{
	double complex *x = vkrt_alloc(sizeof *x * (size_t)(n + 1));
	int c, i, j;

	for (c = 0; c < k; c++) {
		for (i = 0; i < n; i++) {
			x[i] = b[perm[i] * k + c];
			for (j = 0; j < i; j++)
				x[i] -= a[i * n + j] * x[j];
		}
		for (i = n - 1; i >= 0; i--) {
			for (j = i + 1; j < n; j++)
				x[i] -= a[i * n + j] * x[j];
			x[i] /= a[i * n + i];
		}
		for (i = 0; i < n; i++)
			b[i * k + c] = x[i];
	}
	free(x);
}

/* a x = b, or with transpose set x a = b (b and x then k x n). */
static Matrix solve(const char *routine, Matrix a, Matrix b, double tol, int transpose)
{
	int n = square_arg(a, routine)->rows, k, i, j, sign;
	int *perm = vkrt_alloc(sizeof *perm * (size_t)(n + 1));
	double complex *lu_a = to_array(a), *rhs;
	Matrix x;

	vkrt_mat_arg(b, routine);
	if ((transpose ? b->cols : b->rows) != n)
		vkrt_error(routine, "Not appropriate size %dx%d and %dx%d", a->rows, a->cols, b->rows, b->cols);
	k = transpose ? b->rows : b->cols;
	if (transpose) {
		for (i = 0; i < n; i++)
			for (j = i + 1; j < n; j++) {
				double complex t = lu_a[i * n + j];
				lu_a[i * n + j] = lu_a[j * n + i];
				lu_a[j * n + i] = t;
			}
	}
	rhs = vkrt_alloc(sizeof *rhs * (size_t)(n * k + 1));
	for (i = 0; i < n; i++)
		for (j = 0; j < k; j++)
			rhs[i * k + j] = vkrt_mat_at(b, transpose ? j * n + i : i * k + j);
	if (!lu(n, lu_a, perm, &sign, tol))
		vkrt_error(routine, "Singular matrix");
	lu_solve(n, lu_a, perm, rhs, k);
	x = vkrt_mat_new(routine, b->rows, b->cols, vkrt_mat_complex(a) || vkrt_mat_complex(b));
	for (i = 0; i < n; i++)
		for (j = 0; j < k; j++)
			vkrt_mat_set(x, transpose ? j * n + i : i * k + j, rhs[i * k + j]);
	free(perm);
	free(lu_a);
	free(rhs);
	return x;
}

static Matrix identity_like(const char *routine, Matrix m)
{
	Matrix e = vkrt_mat_new(routine, m->rows, m->rows, 0);
	int i;

	for (i = 0; i < m->rows; i++)
		vkrt_mat_put(e, i * m->rows + i, 1.0, 0.0);
	return e;
}

/* The inverse; a pivot not above tol makes the matrix singular. */
Matrix MatInv(Matrix m, double tol)
{
	Matrix e = identity_like("MatInv", square_arg(m, "MatInv"));
	Matrix inv = solve("MatInv", m, e, tol, 0);

	vkrt_release(&e->head);
	return inv;
}

/* a \ b: the x of a x = b. */
Matrix MatLinearEQ(Matrix a, Matrix b, double tol)
{
	return solve("MatLinearEQ", a, b, tol, 0);
}

/* a / b: the x of x b = a. */
Matrix MatLinearEQ2(Matrix a, Matrix b, double tol)
{
	return solve("MatLinearEQ2", b, a, tol, 1);
}

static double complex determinant(const char *routine, Matrix m)
{
	int n = square_arg(m, routine)->rows, sign, i;
	int *perm = vkrt_alloc(sizeof *perm * (size_t)(n + 1));
	double complex *a = to_array(m), det = 0.0;

	if (lu(n, a, perm, &sign, 0.0)) {
		det = sign;
		for (i = 0; i < n; i++)
			det *= a[i * n + i];
	}
	free(perm);
	free(a);
	return det;
}

double MatDeterm(Matrix m)
{
	return vkrt_real_of(determinant("MatDeterm", m), "MatDeterm");
}

Complex C_MatDeterm(Matrix m)
{
	return vkrt_comp(determinant("C_MatDeterm", m));
}

static double complex trace(const char *routine, Matrix m)
{
	double complex t = 0.0;
	int i;

	square_arg(m, routine);
	for (i = 0; i < m->rows; i++)
		t += vkrt_mat_at(m, i * m->cols + i);
	return t;
}

double MatTrace(Matrix m)
{
	return vkrt_real_of(trace("MatTrace", m), "MatTrace");
}

Complex C_MatTrace(Matrix m)
{
	return vkrt_comp(trace("C_MatTrace", m));
}

static void multiply(int n, const double complex *a, const double complex *b, double complex *r)
{
	int i, j, k;

	for (i = 0; i < n; i++)
		for (j = 0; j < n; j++) {
			double complex s = 0.0;
			for (k = 0; k < n; k++)
				s += a[i * n + k] * b[k * n + j];
			r[i * n + j] = s;
		}
}

/* m to the integer power n by squaring; a negative n takes the inverse
 * (with the tolerance of the division operators) first. */
Matrix MatPow(Matrix m, int n)
{
	int size = square_arg(m, "MatPow")->rows, i;
	unsigned int k = n < 0 ? 0u - (unsigned int)n : (unsigned int)n;
	Matrix base = n < 0 ? MatInv(m, MatFrobNorm(m) * EPS) : m, res;
	double complex *z = to_array(base), *r, *t;

	r = vkrt_alloc(sizeof *r * (size_t)(size * size + 1));
	t = vkrt_alloc(sizeof *t * (size_t)(size * size + 1));
	for (i = 0; i < size; i++)
		r[i * size + i] = 1.0;
	for (; k; k >>= 1) {
		if (k & 1) {
			multiply(size, r, z, t);
			memcpy(r, t, sizeof *r * (size_t)(size * size));
		}
		multiply(size, z, z, t);
		memcpy(z, t, sizeof *z * (size_t)(size * size));
	}
	res = from_array("MatPow", size, size, r, vkrt_mat_complex(m));
	if (base != m)
		vkrt_release(&base->head);
	free(z);
	free(r);
	free(t);
	return res;
}

/* The matrix exponential by scaling and squaring with the diagonal Pade
 * approximant of degree 6: e^A = (e^(A/2^s))^(2^s), with A/2^s of norm at
 * most 1/2. */
Matrix MatExp(Matrix m)
{
	enum { Q = 6 };
	int n = square_arg(m, "MatExp")->rows, size = n * n, sign, i, k, s = 0;
	int *perm = vkrt_alloc(sizeof *perm * (size_t)(n + 1));
	double complex *a = to_array(m), *power, *num, *den, *t;
	double norm = 0.0, c = 1.0;
	Matrix res;

	for (i = 0; i < n; i++) {
		double row = 0.0;
		for (k = 0; k < n; k++)
			row += cabs(a[i * n + k]);
		norm = row > norm ? row : norm;
	}
	while (norm > 0.5 && s < 1000) {
		norm /= 2.0;
		s++;
	}
	power = vkrt_alloc(sizeof *power * (size_t)(size + 1));
	num = vkrt_alloc(sizeof *num * (size_t)(size + 1));
	den = vkrt_alloc(sizeof *den * (size_t)(size + 1));
	t = vkrt_alloc(sizeof *t * (size_t)(size + 1));
	for (k = 0; k < size; k++)
		a[k] = ldexp(1.0, -s) * a[k];
	for (i = 0; i < n; i++)
		power[i * n + i] = num[i * n + i] = den[i * n + i] = 1.0;
	for (k = 1; k <= Q; k++) {
		c = c * (Q - k + 1) / (k * (2.0 * Q - k + 1));
		multiply(n, power, a, t);
		memcpy(power, t, sizeof *t * (size_t)size);
		for (i = 0; i < size; i++) {
			num[i] += c * power[i];
			den[i] += (k % 2 ? -c : c) * power[i];
		}
	}
	if (!lu(n, den, perm, &sign, 0.0))
		vkrt_error("MatExp", "Singular matrix");
	lu_solve(n, den, perm, num, n);
	for (; s > 0; s--) {
		multiply(n, num, num, t);
		memcpy(num, t, sizeof *t * (size_t)size);
	}
	res = from_array("MatExp", n, n, num, vkrt_mat_complex(m));
	free(perm);
	free(a);
	free(power);
	free(num);
	free(den);
	free(t);
	return res;
}

/* Eigenvalues of a real symmetric n x n array (destroyed) by cyclic Jacobi
 * rotations, into w in ascending order. */
static int ascending(const void *a, const void *b)
{
	double x = *(const double *)a, y = *(const double *)b;
	return (x > y) - (x < y);
}

static void jacobi(int n, double *a, double *w)
{
	int sweep, p, q, k;

	for (sweep = 0; sweep < 60; sweep++) {
		double off = 0.0, all = 0.0;
		for (p = 0; p < n; p++)
			for (q = 0; q < n; q++) {
				all += a[p * n + q] * a[p * n + q];
				if (p != q)
					off += a[p * n + q] * a[p * n + q];
			}
		if (off <= DBL_EPSILON * DBL_EPSILON * all)
			break;
		for (p = 0; p < n; p++)
			for (q = p + 1; q < n; q++) {
				double apq = a[p * n + q], theta, t, c, s;
				if (apq == 0.0)
					continue;
				theta = (a[q * n + q] - a[p * n + p]) / (2.0 * apq);
				t = (theta >= 0 ? 1.0 : -1.0) / (fabs(theta) + sqrt(theta * theta + 1.0));
				c = 1.0 / sqrt(t * t + 1.0);
				s = t * c;
				for (k = 0; k < n; k++) {
					double akp = a[k * n + p], akq = a[k * n + q];
					a[k * n + p] = c * akp - s * akq;
					a[k * n + q] = s * akp + c * akq;
				}
				for (k = 0; k < n; k++) {
					double apk = a[p * n + k], aqk = a[q * n + k];
					a[p * n + k] = c * apk - s * aqk;
					a[q * n + k] = s * apk + c * aqk;
				}
			}
	}
	for (k = 0; k < n; k++)
		w[k] = a[k * n + k];
	qsort(w, (size_t)n, sizeof *w, ascending);
}

/* Eigenvalues of the Hermitian n x n array h.  A complex one, S + iK, has
 * those of the real symmetric [S -K; K S], each twice. */
static void hermitian(int n, const double complex *h, int cplx, double *w)
{
	int size = cplx ? 2 * n : n, i, j;
	double *a = vkrt_alloc(sizeof *a * (size_t)(size * size + 1));
	double *all = vkrt_alloc(sizeof *all * (size_t)(size + 1));

	for (i = 0; i < n; i++)
		for (j = 0; j < n; j++) {
			a[i * size + j] = creal(h[i * n + j]);
			if (cplx) {
				a[(i + n) * size + j + n] = creal(h[i * n + j]);
				a[(i + n) * size + j] = cimag(h[i * n + j]);
				a[i * size + j + n] = -cimag(h[i * n + j]);
			}
		}
	jacobi(size, a, all);
	for (i = 0; i < n; i++)
		w[i] = all[cplx ? 2 * i : i];
	free(a);
	free(all);
}

void vkrt_hermitian_eigenvalues(Matrix m, double *w, const char *routine)
{
	int n = square_arg(m, routine)->rows, i, j;
	double complex *h = vkrt_alloc(sizeof *h * (size_t)(n * n + 1));

	for (i = 0; i < n; i++)
		for (j = 0; j < n; j++)
			h[i * n + j] = (vkrt_mat_at(m, i * n + j) + conj(vkrt_mat_at(m, j * n + i))) / 2.0;
	hermitian(n, h, vkrt_mat_complex(m), w);
	free(h);
}

/* The square roots of the eigenvalues of A^H A (or of A A^H, the smaller
 * of the two), largest first. */
void vkrt_singular_values(Matrix m, double *w, const char *routine)
{
	int wide = vkrt_mat_arg(m, routine)->cols > m->rows;
	int n = wide ? m->rows : m->cols, len = wide ? m->cols : m->rows, i, j, k;
	double complex *g = vkrt_alloc(sizeof *g * (size_t)(n * n + 1));

	for (i = 0; i < n; i++)
		for (j = 0; j < n; j++) {
			double complex s = 0.0;
			for (k = 0; k < len; k++) {
				double complex x = wide ? vkrt_mat_at(m, i * m->cols + k) : vkrt_mat_at(m, k * m->cols + i);
				double complex y = wide ? vkrt_mat_at(m, j * m->cols + k) : vkrt_mat_at(m, k * m->cols + j);
				s += wide ? x * conj(y) : conj(x) * y;
			}
			g[i * n + j] = s;
		}
	hermitian(n, g, vkrt_mat_complex(m), w);
	for (i = 0; i < n / 2; i++) {
		double t = w[i];
		w[i] = w[n - 1 - i];
		w[n - 1 - i] = t;
	}
	for (i = 0; i < n; i++)
		w[i] = w[i] > 0.0 ? sqrt(w[i]) : 0.0;
	free(g);
}

static double *singular_values(const char *routine, Matrix m, int *n)
{
	double *w;

	vkrt_mat_arg(m, routine);
	*n = m->rows < m->cols ? m->rows : m->cols;
	w = vkrt_alloc(sizeof *w * (size_t)(*n + 1));
	vkrt_singular_values(m, w, routine);
	return w;
}

Matrix MatSingVal(Matrix m)
{
	int n, k;
	double *w = singular_values("MatSingVal", m, &n);
	Matrix v = vkrt_mat_new("MatSingVal", n, n ? 1 : 0, 0);

	for (k = 0; k < n; k++)
		vkrt_mat_put(v, k, w[k], 0.0);
	free(w);
	return v;
}

double MatMaxSingVal(Matrix m)
{
	int n;
	double *w = singular_values("MatMaxSingVal", m, &n), top = n ? w[0] : 0.0;

	free(w);
	return top;
}

double MatMinSingVal(Matrix m)
{
	int n;
	double *w = singular_values("MatMinSingVal", m, &n), least = n ? w[n - 1] : 0.0;

	free(w);
	return least;
}

/* The number of singular values above tol; a negative tol stands for the
 * largest one times the greater size times the machine precision. */
int MatRank(Matrix m, double tol)
{
	int n, rank = 0, k;
	double *w = singular_values("MatRank", m, &n);

	if (tol < 0.0)
		tol = n ? w[0] * (m->rows > m->cols ? m->rows : m->cols) * DBL_EPSILON : 0.0;
	for (k = 0; k < n; k++)
		rank += w[k] > tol;
	free(w);
	return rank;
}
