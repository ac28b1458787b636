/* mat_index.c - sub-matrix and block reads and stores of real and complex
 * matrices.  Rows, columns and blocks count from 1; a block of height h and
 * width w numbered (p, q) holds rows (p-1)*h+1 to p*h and columns (q-1)*w+1
 * to q*w.  A read must stay inside the matrix; a store beyond it grows the
 * matrix, and a complex value makes it complex.  A store takes one value
 * for each place, or a single value for all of them.
 *
 * A vector is read along its length: the result is a column when the
 * matrix is one, else a row.  A store into a row, a column or an empty
 * matrix by position grows it along its length; any other matrix counts
 * its elements row by row and must hold the positions. */
#include "vkrt.h"

#include <limits.h>

static Matrix checked(Matrix m, const char *routine)
{
	vkrt_check(m, routine);
	return m;
}

static int elements(Matrix m)
{
	return m->rows * m->cols;
}

static int last_of(const struct vkrt_positions *p)
{
	int k, last = 0;

	for (k = 0; k < p->n; k++)
		if (p->at[k] > last)
			last = p->at[k];
	return last;
}

/* A new matrix of the kind of m with rows x cols elements; empty when
 * either is 0. */
static Matrix result_of(Matrix m, int rows, int cols)
{
	if (rows == 0 || cols == 0)
		rows = cols = 0;
	return m->elem_class == MAT_COMPLEX ? C_MatDef("", rows, cols) : MatDef("", rows, cols);
}

/* The elements of m at the rows and columns, which it frees. */
static Matrix gather(Matrix m, struct vkrt_positions *rows, struct vkrt_positions *cols, const char *routine)
{
	Matrix r;
	int i, j, last_row = last_of(rows), last_col = last_of(cols);

	/* the greatest row and column are one of the elements read */
	if (last_row > m->rows || last_col > m->cols)
		vkrt_error(routine, "Element (%d, %d) is out of a %dx%d matrix", last_row, last_col, m->rows, m->cols);
	r = result_of(m, rows->n, cols->n);
	for (i = 0; i < r->rows; i++)
		for (j = 0; j < r->cols; j++) {
			double re, im;
			vkrt_mat_get(m, (rows->at[i] - 1) * m->cols + cols->at[j] - 1, &re, &im);
			vkrt_mat_put(r, i * r->cols + j, re, im);
		}
	vkrt_positions_free(rows);
	vkrt_positions_free(cols);
	return r;
}

/* The values of b for n places: one each, or its single value for all.
 * They are copied, since b may be the matrix stored into. */
static double *values_for(Matrix b, int rows, int cols, int by_shape, const char *routine)
{
	int k, n, single;
	double *v;

	checked(b, routine);
	if ((long long)rows * cols > INT_MAX)
		vkrt_error(routine, "Not appropriate column or row number %dx%d", rows, cols);
	n = rows * cols;
	single = elements(b) == 1;
	if (!single && (by_shape ? b->rows != rows || b->cols != cols : elements(b) != n)) {
		if (by_shape)
			vkrt_error(routine, "Not same size %dx%d and %dx%d", rows, cols, b->rows, b->cols);
		vkrt_error(routine, "Not same number of elements %d and %d", n, elements(b));
	}
	v = vkrt_alloc(sizeof *v * 2 * (size_t)(n ? n : 1));
	for (k = 0; k < n; k++)
		vkrt_mat_get(b, single ? 0 : k, &v[2 * k], &v[2 * k + 1]);
	return v;
}

/* The elements of b go to the rows and columns of m, which it frees. */
static Matrix scatter(Matrix m, struct vkrt_positions *rows, struct vkrt_positions *cols, Matrix b,
		      const char *routine)
{
	double *v = values_for(b, rows->n, cols->n, 1, routine);
	int i, j;

	checked(m, routine);
	if (b->elem_class == MAT_COMPLEX)
		vkrt_mat_to_complex(m);
	if (rows->n && cols->n)
		vkrt_mat_grow(m, last_of(rows), last_of(cols), routine);
	for (i = 0; i < rows->n; i++)
		for (j = 0; j < cols->n; j++) {
			double *x = &v[2 * (i * cols->n + j)];
			vkrt_mat_put(m, (rows->at[i] - 1) * m->cols + cols->at[j] - 1, x[0], x[1]);
		}
	free(v);
	vkrt_positions_free(rows);
	vkrt_positions_free(cols);
	return m;
}

/* The elements of m at the positions counted row by row. */
static Matrix vec_gather(Matrix m, struct vkrt_positions *p, const char *routine)
{
	Matrix r;
	int k, last = last_of(p);

	checked(m, routine);
	if (last > elements(m))
		vkrt_error(routine, "Element %d is out of a %dx%d matrix", last, m->rows, m->cols);
	r = m->cols == 1 && m->rows > 1 ? result_of(m, p->n, 1) : result_of(m, 1, p->n);
	for (k = 0; k < p->n; k++) {
		double re, im;
		vkrt_mat_get(m, p->at[k] - 1, &re, &im);
		vkrt_mat_put(r, k, re, im);
	}
	vkrt_positions_free(p);
	return r;
}

static Matrix vec_scatter(Matrix m, struct vkrt_positions *p, Matrix b, const char *routine)
{
	double *v = values_for(b, 1, p->n, 0, routine);
	int k, last = last_of(p);

	checked(m, routine);
	if (b->elem_class == MAT_COMPLEX)
		vkrt_mat_to_complex(m);
	if (p->n && (elements(m) == 0 || m->rows == 1))
		vkrt_mat_grow(m, 1, last, routine);
	else if (p->n && m->cols == 1)
		vkrt_mat_grow(m, last, 1, routine);
	else if (last > elements(m))
		vkrt_error(routine, "Element %d is out of a %dx%d matrix", last, m->rows, m->cols);
	for (k = 0; k < p->n; k++)
		vkrt_mat_put(m, p->at[k] - 1, v[2 * k], v[2 * k + 1]);
	free(v);
	vkrt_positions_free(p);
	return m;
}

/* The element positions of the blocks of the given size that p numbers;
 * frees p. */
static void block_positions(struct vkrt_positions *e, struct vkrt_positions *p, int size, const char *routine)
{
	int k, t;

	if (size < 0 || (long long)p->n * size > 0x7fffffff)
		vkrt_error(routine, "Not appropriate block size %d", size);
	vkrt_positions_run(e, 1, p->n * size, routine);
	for (k = 0; k < p->n; k++)
		for (t = 0; t < size; t++)
			e->at[k * size + t] = (p->at[k] - 1) * size + t + 1;
	vkrt_positions_free(p);
}

/* The rows or columns of the blocks that an index matrix numbers. */
static void block_index(struct vkrt_positions *e, Matrix blocks, int size, const char *routine)
{
	struct vkrt_positions p;

	vkrt_positions_index(&p, blocks, routine);
	block_positions(e, &p, size, routine);
}

/* count rows or columns from the first of block first. */
static void block_run(struct vkrt_positions *e, int first, int size, int count, const char *routine)
{
	if (first < 1 || size < 0)
		vkrt_error(routine, "Not appropriate block %d of size %d", first, size);
	vkrt_positions_run(e, (first - 1) * size + 1, count, routine);
}

/* ---- reads ---- */

Matrix MatIndexOneElem(Matrix m)
{
	struct vkrt_positions p;
	Matrix r;
	int k;

	vkrt_positions_mask(&p, checked(m, "MatIndexOneElem"), "MatIndexOneElem");
	r = MatDef("", p.n ? 1 : 0, p.n);
	for (k = 0; k < p.n; k++)
		r->data[k] = p.at[k];
	vkrt_positions_free(&p);
	return r;
}

Matrix MatIncrement(Matrix m)
{
	Matrix r = MatDup(checked(m, "MatIncrement"));
	int k;

	for (k = 0; k < elements(r); k++) {
		double re, im;
		vkrt_mat_get(r, k, &re, &im);
		vkrt_mat_put(r, k, re + 1.0, im);
	}
	return r;
}

Matrix MatGetVecSubMatrix(Matrix m, Matrix index)
{
	struct vkrt_positions p;

	vkrt_positions_index(&p, index, "MatGetVecSubMatrix");
	return vec_gather(m, &p, "MatGetVecSubMatrix");
}

Matrix MatGetVecSubMatrix2(Matrix m, int first, int last, int step)
{
	struct vkrt_positions p;

	vkrt_positions_series(&p, first, last, step, "MatGetVecSubMatrix2");
	return vec_gather(m, &p, "MatGetVecSubMatrix2");
}

Matrix MatGetSubMatrix(Matrix m, Matrix rows, Matrix cols)
{
	struct vkrt_positions r, c;

	checked(m, "MatGetSubMatrix");
	vkrt_positions_index(&r, rows, "MatGetSubMatrix");
	vkrt_positions_index(&c, cols, "MatGetSubMatrix");
	return gather(m, &r, &c, "MatGetSubMatrix");
}

Matrix MatGetSubMatrix2(Matrix m, int r1, int r2, int rstep, int c1, int c2, int cstep)
{
	struct vkrt_positions r, c;

	checked(m, "MatGetSubMatrix2");
	vkrt_positions_series(&r, r1, r2, rstep, "MatGetSubMatrix2");
	vkrt_positions_series(&c, c1, c2, cstep, "MatGetSubMatrix2");
	return gather(m, &r, &c, "MatGetSubMatrix2");
}

Matrix MatRowVector(Matrix m, int i)
{
	struct vkrt_positions r, c;

	checked(m, "MatRowVector");
	vkrt_positions_run(&r, i, 1, "MatRowVector");
	vkrt_positions_run(&c, 1, m->cols, "MatRowVector");
	return gather(m, &r, &c, "MatRowVector");
}

Matrix MatColumnVector(Matrix m, int j)
{
	struct vkrt_positions r, c;

	checked(m, "MatColumnVector");
	vkrt_positions_run(&r, 1, m->rows, "MatColumnVector");
	vkrt_positions_run(&c, j, 1, "MatColumnVector");
	return gather(m, &r, &c, "MatColumnVector");
}

Matrix MatCut(Matrix m, int r1, int c1, int r2, int c2)
{
	struct vkrt_positions r, c;

	checked(m, "MatCut");
	vkrt_positions_run(&r, r1, r2 - r1 + 1, "MatCut");
	vkrt_positions_run(&c, c1, c2 - c1 + 1, "MatCut");
	return gather(m, &r, &c, "MatCut");
}

Matrix MatGetBlockSubMatrix(Matrix m, Matrix rows, Matrix cols, int height, int width)
{
	struct vkrt_positions r, c;

	checked(m, "MatGetBlockSubMatrix");
	block_index(&r, rows, height, "MatGetBlockSubMatrix");
	block_index(&c, cols, width, "MatGetBlockSubMatrix");
	return gather(m, &r, &c, "MatGetBlockSubMatrix");
}

/* ---- stores by position ---- */

Matrix MatSetVecSubMatrix(Matrix m, Matrix index, Matrix b)
{
	struct vkrt_positions p;

	vkrt_positions_index(&p, index, "MatSetVecSubMatrix");
	return vec_scatter(m, &p, b, "MatSetVecSubMatrix");
}

/* The elements of b from position first on. */
Matrix MatSetSubVec(Matrix m, int first, Matrix b)
{
	struct vkrt_positions p;

	vkrt_positions_run(&p, first, elements(checked(b, "MatSetSubVec")), "MatSetSubVec");
	return vec_scatter(m, &p, b, "MatSetSubVec");
}

Matrix MatSetVecSubMatrix2(Matrix m, int first, int last, int step, Matrix b)
{
	struct vkrt_positions p;

	vkrt_positions_series(&p, first, last, step, "MatSetVecSubMatrix2");
	return vec_scatter(m, &p, b, "MatSetVecSubMatrix2");
}

/* ---- stores by rows and columns ---- */

Matrix MatSetSubMatrix(Matrix m, Matrix rows, Matrix cols, Matrix b)
{
	struct vkrt_positions r, c;

	vkrt_positions_index(&r, rows, "MatSetSubMatrix");
	vkrt_positions_index(&c, cols, "MatSetSubMatrix");
	return scatter(m, &r, &c, b, "MatSetSubMatrix");
}

Matrix MatSetSubMatrix2(Matrix m, int r1, int r2, int rstep, int c1, int c2, int cstep, Matrix b)
{
	struct vkrt_positions r, c;

	vkrt_positions_series(&r, r1, r2, rstep, "MatSetSubMatrix2");
	vkrt_positions_series(&c, c1, c2, cstep, "MatSetSubMatrix2");
	return scatter(m, &r, &c, b, "MatSetSubMatrix2");
}

/* b with its first element at (i, j). */
Matrix MatPut(Matrix m, int i, int j, Matrix b)
{
	struct vkrt_positions r, c;

	checked(b, "MatPut");
	vkrt_positions_run(&r, i, b->rows, "MatPut");
	vkrt_positions_run(&c, j, b->cols, "MatPut");
	return scatter(m, &r, &c, b, "MatPut");
}

/* The rows that an index matrix numbers, from column first_col on. */
Matrix MatSetRowVecs(Matrix m, Matrix rows, int first_col, Matrix b)
{
	struct vkrt_positions r, c;

	checked(b, "MatSetRowVecs");
	vkrt_positions_index(&r, rows, "MatSetRowVecs");
	vkrt_positions_run(&c, first_col, b->cols, "MatSetRowVecs");
	return scatter(m, &r, &c, b, "MatSetRowVecs");
}

Matrix MatSetColVecs(Matrix m, int first_row, Matrix cols, Matrix b)
{
	struct vkrt_positions r, c;

	checked(b, "MatSetColVecs");
	vkrt_positions_run(&r, first_row, b->rows, "MatSetColVecs");
	vkrt_positions_index(&c, cols, "MatSetColVecs");
	return scatter(m, &r, &c, b, "MatSetColVecs");
}

Matrix MatSetRowVecs2(Matrix m, int first, int last, int step, int first_col, Matrix b)
{
	struct vkrt_positions r, c;

	checked(b, "MatSetRowVecs2");
	vkrt_positions_series(&r, first, last, step, "MatSetRowVecs2");
	vkrt_positions_run(&c, first_col, b->cols, "MatSetRowVecs2");
	return scatter(m, &r, &c, b, "MatSetRowVecs2");
}

Matrix MatSetColVecs2(Matrix m, int first_row, int first, int last, int step, Matrix b)
{
	struct vkrt_positions r, c;

	checked(b, "MatSetColVecs2");
	vkrt_positions_run(&r, first_row, b->rows, "MatSetColVecs2");
	vkrt_positions_series(&c, first, last, step, "MatSetColVecs2");
	return scatter(m, &r, &c, b, "MatSetColVecs2");
}

/* ---- stores by blocks ---- */

/* b with its first element at the first of block (i, j). */
Matrix MatPutBlock(Matrix m, int i, int j, int height, int width, Matrix b)
{
	struct vkrt_positions r, c;

	checked(b, "MatPutBlock");
	block_run(&r, i, height, b->rows, "MatPutBlock");
	block_run(&c, j, width, b->cols, "MatPutBlock");
	return scatter(m, &r, &c, b, "MatPutBlock");
}

Matrix MatSetBlockSubMatrix(Matrix m, Matrix rows, Matrix cols, int height, int width, Matrix b)
{
	struct vkrt_positions r, c;

	block_index(&r, rows, height, "MatSetBlockSubMatrix");
	block_index(&c, cols, width, "MatSetBlockSubMatrix");
	return scatter(m, &r, &c, b, "MatSetBlockSubMatrix");
}

/* The block rows that an index matrix numbers, from block column first_col
 * on, as many columns as b has. */
Matrix MatSetBlockRowVecs(Matrix m, Matrix rows, int first_col, int height, int width, Matrix b)
{
	struct vkrt_positions r, c;

	checked(b, "MatSetBlockRowVecs");
	block_index(&r, rows, height, "MatSetBlockRowVecs");
	block_run(&c, first_col, width, b->cols, "MatSetBlockRowVecs");
	return scatter(m, &r, &c, b, "MatSetBlockRowVecs");
}

Matrix MatSetBlockColVecs(Matrix m, int first_row, Matrix cols, int height, int width, Matrix b)
{
	struct vkrt_positions r, c;

	checked(b, "MatSetBlockColVecs");
	block_run(&r, first_row, height, b->rows, "MatSetBlockColVecs");
	block_index(&c, cols, width, "MatSetBlockColVecs");
	return scatter(m, &r, &c, b, "MatSetBlockColVecs");
}
