/* construct.c - making real and complex matrices from numbers, strings and
 * other matrices, their size, and rearranging their elements. */
#include "vkmat.h"

#include <stdarg.h>

static Matrix filled(const char *routine, int rows, int cols, double complex z, int cplx)
{
	Matrix m = vkrt_mat_new(routine, rows, cols, cplx);
	int k;

	for (k = 0; k < vkrt_mat_count(m); k++)
		vkrt_mat_set(m, k, z);
	return m;
}

Matrix MatFillDef(int rows, int cols, double x)
{
	return filled("MatFillDef", rows, cols, x, 0);
}

Matrix C_MatFillDef(int rows, int cols, Complex c)
{
	return filled("C_MatFillDef", rows, cols, vkrt_cval(c, "C_MatFillDef"), 1);
}

Matrix MatSameSizeFillDef(Matrix m, double x)
{
	vkrt_mat_arg(m, "MatSameSizeFillDef");
	return filled("MatSameSizeFillDef", m->rows, m->cols, x, 0);
}

Matrix MatSameZDef(Matrix m)
{
	vkrt_mat_arg(m, "MatSameZDef");
	return filled("MatSameZDef", m->rows, m->cols, 0.0, 0);
}

List ListMatSize(Matrix m)
{
	vkrt_check(m, "ListMatSize");
	return ListElementsDef(2, VKS_INTEGER, m->rows, VKS_INTEGER, m->cols);
}

/* Diagonals: diagonal k lies above the main one (k > 0) or below it. */
static Matrix vector_arg(Matrix v, const char *routine)
{
	vkrt_mat_arg(v, routine);
	if (v->rows > 1 && v->cols > 1)
		vkrt_error(routine, "Not a vector %dx%d", v->rows, v->cols);
	return v;
}

static Matrix vec_to_diag(const char *routine, Matrix v, int k)
{
	int n = vkrt_mat_count(vector_arg(v, routine)), size = n + (k < 0 ? -k : k), i;
	Matrix m = vkrt_mat_new(routine, size, size, vkrt_mat_complex(v));

	for (i = 0; i < n; i++) {
		int row = k < 0 ? i - k : i, col = k > 0 ? i + k : i;
		vkrt_mat_set(m, row * size + col, vkrt_mat_at(v, i));
	}
	return m;
}

/* Diagonal k of m as a column; one that lies outside m is empty.  The
 * first place counts in a long long: -k of the smallest int is none. */
static Matrix diag_to_vec(const char *routine, Matrix m, int k)
{
	long long row = k < 0 ? -(long long)k : 0, col = k > 0 ? k : 0;
	int n = 0, i;
	Matrix v;

	vkrt_mat_arg(m, routine);
	while (row + n < m->rows && col + n < m->cols)
		n++;
	v = vkrt_mat_new(routine, n, n ? 1 : 0, vkrt_mat_complex(m));
	for (i = 0; i < n; i++)
		vkrt_mat_set(v, i, vkrt_mat_at(m, (int)((row + i) * m->cols + col + i)));
	return v;
}

Matrix MatVecToDiag(Matrix v)
{
	return vec_to_diag("MatVecToDiag", v, 0);
}

Matrix MatVecToDiag2(Matrix v, int k)
{
	return vec_to_diag("MatVecToDiag2", v, k);
}

Matrix MatDiagToVec(Matrix m)
{
	return diag_to_vec("MatDiagToVec", m, 0);
}

Matrix MatDiagToVec2(Matrix m, int k)
{
	return diag_to_vec("MatDiagToVec2", m, k);
}

/* The n matrices along the diagonal of one, zeros elsewhere. */
Matrix MatBlockDiag(int n, ...)
{
	va_list ap;
	Matrix *parts, m;
	int k, cplx = 0, r0 = 0, c0 = 0;
	long long rows = 0, cols = 0;	/* parts of no elements add rows too */

	if (n < 0)
		vkrt_error("MatBlockDiag", "Not appropriate number %d", n);
	parts = vkrt_alloc(sizeof *parts * (size_t)(n + 1));
	va_start(ap, n);
	for (k = 0; k < n; k++) {
		parts[k] = vkrt_mat_arg(va_arg(ap, Matrix), "MatBlockDiag");
		rows += parts[k]->rows;
		cols += parts[k]->cols;
		cplx |= vkrt_mat_complex(parts[k]);
	}
	va_end(ap);
	if (rows > 0x7fffffff || cols > 0x7fffffff)
		vkrt_error("MatBlockDiag", "Not appropriate column or row number %lldx%lld", rows, cols);
	m = vkrt_mat_new("MatBlockDiag", (int)rows, (int)cols, cplx);
	for (k = 0; k < n; k++) {
		Matrix p = parts[k];
		int i, j;
		for (i = 0; i < p->rows; i++)
			for (j = 0; j < p->cols; j++)
				vkrt_mat_set(m, (int)((r0 + i) * cols + c0 + j), vkrt_mat_at(p, i * p->cols + j));
		r0 += p->rows;
		c0 += p->cols;
	}
	free(parts);
	return m;
}

/* Moves every element by dr rows and dc columns (or mirrors the rows or
 * columns); what leaves one side comes back on the other when wrap is set,
 * else the place it leaves holds 0. */
static Matrix rearranged(const char *routine, Matrix m, int dr, int dc, int wrap, int flip_rows, int flip_cols)
{
	Matrix r;
	int i, j;

	vkrt_mat_arg(m, routine);
	r = vkrt_mat_new(routine, m->rows, m->cols, vkrt_mat_complex(m));
	for (i = 0; i < m->rows; i++)
		for (j = 0; j < m->cols; j++) {
			long si = flip_rows ? m->rows - 1 - i : (long)i - dr;
			long sj = flip_cols ? m->cols - 1 - j : (long)j - dc;
			if (wrap) {
				si = ((si % m->rows) + m->rows) % m->rows;
				sj = ((sj % m->cols) + m->cols) % m->cols;
			} else if (si < 0 || si >= m->rows || sj < 0 || sj >= m->cols) {
				continue;
			}
			vkrt_mat_set(r, i * m->cols + j, vkrt_mat_at(m, (int)(si * m->cols + sj)));
		}
	return r;
}

Matrix MatFlipLR(Matrix m)
{
	return rearranged("MatFlipLR", m, 0, 0, 0, 0, 1);
}

Matrix MatFlipUD(Matrix m)
{
	return rearranged("MatFlipUD", m, 0, 0, 0, 1, 0);
}

#define MOVE_FN(name, rows, cols, wrap) \
	Matrix name(Matrix m, int n) \
	{ \
		return rearranged(#name, m, (rows) * n, (cols) * n, wrap, 0, 0); \
	}
MOVE_FN(MatRotateDown, 1, 0, 1)
MOVE_FN(MatRotateUp, -1, 0, 1)
MOVE_FN(MatRotateRight, 0, 1, 1)
MOVE_FN(MatRotateLeft, 0, -1, 1)
MOVE_FN(MatShiftDown, 1, 0, 0)
MOVE_FN(MatShiftUp, -1, 0, 0)
MOVE_FN(MatShiftRight, 0, 1, 0)
MOVE_FN(MatShiftLeft, 0, -1, 0)
#undef MOVE_FN

/* The elements in their linear order laid out again as rows x cols; m
 * itself is changed. */
Matrix MatReshape(Matrix m, int rows, int cols)
{
	vkrt_mat_arg(m, "MatReshape");
	if (rows < 0 || cols < 0 || (long)rows * cols != vkrt_mat_count(m))
		vkrt_error("MatReshape", "Not appropriate size %dx%d for %d elements", rows, cols, vkrt_mat_count(m));
	m->rows = rows;
	m->cols = cols;
	return m;
}

/* The vector product of two vectors of three elements, shaped like a. */
Matrix MatVectorProduct(Matrix a, Matrix b)
{
	double complex x[3], y[3];
	Matrix r;
	int k;

	vector_arg(a, "MatVectorProduct");
	vector_arg(b, "MatVectorProduct");
	if (vkrt_mat_count(a) != 3 || vkrt_mat_count(b) != 3)
		vkrt_error("MatVectorProduct", "Not vectors of 3 elements %dx%d and %dx%d", a->rows, a->cols, b->rows,
			   b->cols);
	for (k = 0; k < 3; k++) {
		x[k] = vkrt_mat_at(a, k);
		y[k] = vkrt_mat_at(b, k);
	}
	r = vkrt_mat_new("MatVectorProduct", a->rows, a->cols, vkrt_mat_complex(a) || vkrt_mat_complex(b));
	vkrt_mat_set(r, 0, x[1] * y[2] - x[2] * y[1]);
	vkrt_mat_set(r, 1, x[2] * y[0] - x[0] * y[2]);
	vkrt_mat_set(r, 2, x[0] * y[1] - x[1] * y[0]);
	return r;
}

/* Real and complex elements. */
static Matrix copy_as(const char *routine, Matrix m, int cplx)
{
	Matrix r;
	int k;

	vkrt_mat_arg(m, routine);
	r = vkrt_mat_new(routine, m->rows, m->cols, cplx);
	for (k = 0; k < vkrt_mat_count(m); k++) {
		double complex z = vkrt_mat_at(m, k);
		if (!cplx && cimag(z) != 0.0)
			vkrt_error(routine, "Element %d is complex", k + 1);
		vkrt_mat_set(r, k, z);
	}
	return r;
}

Matrix MatRealToComp(Matrix m)
{
	return copy_as("MatRealToComp", m, 1);
}

Matrix MatRealAndImag(Matrix re, Matrix im)
{
	Matrix r;
	int k;

	vkrt_mat_arg(re, "MatRealAndImag");
	vkrt_mat_arg(im, "MatRealAndImag");
	if (vkrt_mat_complex(re) || vkrt_mat_complex(im))
		vkrt_error("MatRealAndImag", "Not real matrices");
	if (re->rows != im->rows || re->cols != im->cols)
		vkrt_error("MatRealAndImag", "Not same size %dx%d and %dx%d", re->rows, re->cols, im->rows, im->cols);
	r = vkrt_mat_new("MatRealAndImag", re->rows, re->cols, 1);
	for (k = 0; k < vkrt_mat_count(r); k++)
		vkrt_mat_set(r, k, CMPLX(creal(vkrt_mat_at(re, k)), creal(vkrt_mat_at(im, k))));
	return r;
}

/* Changes the element kind of m itself between real and complex; a real
 * matrix keeps its values only when they have no imaginary part.  The
 * polynomial and rational kinds are not available. */
Matrix MatSetClass(Matrix m, int elem_class)
{
	Matrix c;
	double *data;

	vkrt_mat_arg(m, "MatSetClass");
	if (elem_class != MAT_REAL && elem_class != MAT_COMPLEX)
		vkrt_unavailable("MatSetClass");
	if (m->elem_class == elem_class)
		return m;
	c = copy_as("MatSetClass", m, elem_class == MAT_COMPLEX);
	data = m->data;
	m->data = c->data;
	m->elem_class = c->elem_class;
	c->data = data;
	vkrt_release(&c->head);
	return m;
}

int MatIsComplex(Matrix m)
{
	vkrt_check(m, "MatIsComplex");
	return (m->elem_class & 1) != 0;
}

int MatIsReal(Matrix m)
{
	vkrt_check(m, "MatIsReal");
	return (m->elem_class & 1) == 0;
}

/* Strings as the row of their character codes, and back. */
Matrix MatString2Mat(const char *text)
{
	int n = (int)strlen(text ? text : ""), k;
	Matrix m = vkrt_mat_new("MatString2Mat", n ? 1 : 0, n, 0);

	for (k = 0; k < n; k++)
		vkrt_mat_put(m, k, (unsigned char)text[k], 0.0);
	return m;
}

/* The text lives until four more texts have been made, long enough for
 * the caller to copy it. */
char *MatMat2String(Matrix m)
{
	static char *texts[4];
	static int next;
	char *text;
	int k;

	vkrt_mat_arg(m, "MatMat2String");
	text = vkrt_alloc((size_t)vkrt_mat_count(m) + 1);
	for (k = 0; k < vkrt_mat_count(m); k++)
		text[k] = (char)(int)int_rint(vkrt_real_of(vkrt_mat_at(m, k), "MatMat2String"));
	free(texts[next]);
	texts[next] = text;
	next = (next + 1) % 4;
	return text;
}
