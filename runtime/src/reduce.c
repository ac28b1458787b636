/* reduce.c - reductions of real and complex matrices: of all elements, or
 * of each column (along_cols 1) or each row (along_cols 0).  Complex
 * elements are ordered by their absolute values. */
#include "vkmat.h"

enum reduction { SUM, PROD, MEAN, STD, MAX, MIN, ALL, ANY, FROB };

/* The elements that one reduction reads: count elements from start, stride
 * apart. */
struct run {
	int start, stride, count;
};

/* The whole matrix (direction 2), a column (1) or a row (0). */
enum { ROWS = 0, COLUMNS = 1, WHOLE = 2 };

static int run_count(Matrix m, int direction)
{
	return direction == WHOLE ? 1 : direction == COLUMNS ? m->cols : m->rows;
}

static struct run run_of(Matrix m, int direction, int r)
{
	struct run run = { 0, 1, vkrt_mat_count(m) };

	if (direction == COLUMNS) {
		run.start = r;
		run.stride = m->cols;
		run.count = m->rows;
	} else if (direction == ROWS) {
		run.start = r * m->cols;
		run.count = m->cols;
	}
	return run;
}

static int direction_of(int along_cols)
{
	return along_cols ? COLUMNS : ROWS;
}

static double order_key(Matrix m, double complex z)
{
	return vkrt_mat_complex(m) ? cabs(z) : creal(z);
}

/* Reduces one run; *pos receives the place (from 1 within the run) of the
 * maximum or minimum. */
static double complex reduce(const char *routine, Matrix m, struct run run, enum reduction op, int *pos)
{
	double complex acc = op == PROD || op == ALL ? 1.0 : 0.0, mean;
	int k, best = 0;

	if (run.count == 0 && op != SUM && op != PROD && op != ALL && op != ANY && op != FROB)
		vkrt_error(routine, "Empty matrix");
	for (k = 0; k < run.count; k++) {
		double complex z = vkrt_mat_at(m, run.start + k * run.stride);
		switch (op) {
		case SUM:
		case MEAN:
		case STD:
			acc += z;
			break;
		case PROD:
			acc *= z;
			break;
		case MAX:
		case MIN:
			if (k == 0 || (op == MAX ? order_key(m, z) > order_key(m, acc) : order_key(m, z) < order_key(m, acc))) {
				acc = z;
				best = k;
			}
			break;
		case ALL:
			acc = acc != 0.0 && z != 0.0;
			break;
		case ANY:
			acc = acc != 0.0 || z != 0.0;
			break;
		case FROB:
			acc += creal(z) * creal(z) + cimag(z) * cimag(z);
			break;
		}
	}
	if (pos)
		*pos = best + 1;
	if (op == FROB)
		return sqrt(creal(acc));
	if (op != MEAN && op != STD)
		return acc;
	mean = acc / run.count;
	if (op == MEAN)
		return mean;
	acc = 0.0;
	for (k = 0; k < run.count; k++) {
		double complex d = vkrt_mat_at(m, run.start + k * run.stride) - mean;
		acc += creal(d) * creal(d) + cimag(d) * cimag(d);
	}
	return run.count > 1 ? sqrt(creal(acc) / (run.count - 1)) : 0.0;
}

static double complex whole(const char *routine, Matrix m, enum reduction op)
{
	return reduce(routine, vkrt_mat_arg(m, routine), run_of(m, WHOLE, 0), op, 0);
}

/* Whole-matrix reductions to a real and to a complex number. */
#define REAL_FN(name, op) \
	double name(Matrix m) \
	{ \
		return vkrt_real_of(whole(#name, m, op), #name); \
	}
#define COMPLEX_FN(name, op) \
	Complex name(Matrix m) \
	{ \
		return vkrt_comp(whole(#name, m, op)); \
	}
REAL_FN(MatSumElem, SUM)
REAL_FN(MatMeanElem, MEAN)
REAL_FN(MatProdElem, PROD)
REAL_FN(MatStdDevElem, STD)
REAL_FN(MatMaxElem, MAX)
REAL_FN(MatMinElem, MIN)
REAL_FN(C_MatStdDevElem, STD)
REAL_FN(MatFrobNorm, FROB)
COMPLEX_FN(C_MatSumElem, SUM)
COMPLEX_FN(C_MatMeanElem, MEAN)
COMPLEX_FN(C_MatProdElem, PROD)
COMPLEX_FN(C_MatMaxElem, MAX)
COMPLEX_FN(C_MatMinElem, MIN)
#undef REAL_FN
#undef COMPLEX_FN

/* Each column into a row, or each row into a column; positions (when
 * asked for) receives the place of each maximum or minimum. */
static Matrix along(const char *routine, Matrix m, int along_cols, enum reduction op, Matrix *positions)
{
	int direction = direction_of(along_cols), n, r;
	int real = op == STD || op == ALL || op == ANY || op == FROB;
	Matrix res;

	vkrt_mat_arg(m, routine);
	n = run_count(m, direction);
	res = along_cols ? vkrt_mat_new(routine, 1, n, vkrt_mat_complex(m) && !real)
			 : vkrt_mat_new(routine, n, 1, vkrt_mat_complex(m) && !real);
	if (positions)
		*positions = along_cols ? vkrt_mat_new(routine, 1, n, 0) : vkrt_mat_new(routine, n, 1, 0);
	for (r = 0; r < n; r++) {
		int pos;
		vkrt_mat_set(res, r, reduce(routine, m, run_of(m, direction, r), op, &pos));
		if (positions)
			vkrt_mat_put(*positions, r, pos, 0.0);
	}
	return res;
}

#define ALONG_FN(name, op) \
	Matrix name(Matrix m, int along_cols) \
	{ \
		return along(#name, m, along_cols, op, 0); \
	}
ALONG_FN(MatSum, SUM)
ALONG_FN(MatMean, MEAN)
ALONG_FN(MatProd, PROD)
ALONG_FN(MatStdDev, STD)
ALONG_FN(MatMax, MAX)
ALONG_FN(MatMin, MIN)
ALONG_FN(MatAll, ALL)
ALONG_FN(MatAny, ANY)
ALONG_FN(MatFrobNorms, FROB)
#undef ALONG_FN

/* Running sums or products in the order of the direction. */
static Matrix cumulate(const char *routine, Matrix m, int direction, int product)
{
	Matrix res;
	int r, k;

	vkrt_mat_arg(m, routine);
	res = vkrt_mat_new(routine, m->rows, m->cols, vkrt_mat_complex(m));
	for (r = 0; r < run_count(m, direction); r++) {
		struct run run = run_of(m, direction, r);
		double complex acc = product ? 1.0 : 0.0;
		for (k = 0; k < run.count; k++) {
			int at = run.start + k * run.stride;
			if (product)
				acc *= vkrt_mat_at(m, at);
			else
				acc += vkrt_mat_at(m, at);
			vkrt_mat_set(res, at, acc);
		}
	}
	return res;
}

Matrix MatCumSumElem(Matrix m)
{
	return cumulate("MatCumSumElem", m, WHOLE, 0);
}

Matrix MatCumProdElem(Matrix m)
{
	return cumulate("MatCumProdElem", m, WHOLE, 1);
}

Matrix MatCumSum(Matrix m, int along_cols)
{
	return cumulate("MatCumSum", m, direction_of(along_cols), 0);
}

Matrix MatCumProd(Matrix m, int along_cols)
{
	return cumulate("MatCumProd", m, direction_of(along_cols), 1);
}

/* The greatest or least element with its row and column: {value, row,
 * column}. */
static List extreme_elem(const char *routine, Matrix m, enum reduction op)
{
	int pos, row, col;
	double complex z;

	vkrt_mat_arg(m, routine);
	z = reduce(routine, m, run_of(m, WHOLE, 0), op, &pos);
	row = (pos - 1) / m->cols + 1;
	col = (pos - 1) % m->cols + 1;
	if (vkrt_mat_complex(m))
		return ListElementsDef(3, VKS_COMPLEX, vkrt_comp(z), VKS_INTEGER, row, VKS_INTEGER, col);
	return ListElementsDef(3, VKS_REAL, creal(z), VKS_INTEGER, row, VKS_INTEGER, col);
}

List ListMatMaximumElem(Matrix m)
{
	return extreme_elem("ListMatMaximumElem", m, MAX);
}

List ListMatMinimumElem(Matrix m)
{
	return extreme_elem("ListMatMinimumElem", m, MIN);
}

/* The extremes of each column or row and their places: {values, places}. */
static List extreme(const char *routine, Matrix m, int along_cols, enum reduction op)
{
	Matrix places, values = along(routine, m, along_cols, op, &places);
	return ListElementsDef(2, VKS_MATRIX, values, VKS_INDEX, places);
}

List ListMatMaximum(Matrix m, int along_cols)
{
	return extreme("ListMatMaximum", m, along_cols, MAX);
}

List ListMatMinimum(Matrix m, int along_cols)
{
	return extreme("ListMatMinimum", m, along_cols, MIN);
}

/* Sorting: a stable ascending sort of each run, by value or, for complex
 * elements, by absolute value. */
struct keyed {
	double key;
	int place;
	double complex z;
};

static int by_key(const void *a, const void *b)
{
	const struct keyed *x = a, *y = b;

	if (x->key != y->key)
		return x->key < y->key ? -1 : 1;
	return x->place - y->place;
}

/* {sorted matrix of the class cls, the places the elements came from}:
 * the whole matrix in its linear order (direction 2), each column (1) or
 * each row (0). */
List ListMatSort(Matrix m, int cls, int direction)
{
	Matrix sorted, places;
	struct keyed *items;
	int r, k;

	vkrt_mat_arg(m, "ListMatSort");
	if (cls != VKS_MATRIX && cls != VKS_ARRAY && cls != VKS_INDEX)
		vkrt_error("ListMatSort", "Not a class of matrix %d", cls);
	if (direction != WHOLE && direction != COLUMNS)
		direction = ROWS;
	sorted = vkrt_mat_new("ListMatSort", m->rows, m->cols, vkrt_mat_complex(m));
	places = vkrt_mat_new("ListMatSort", m->rows, m->cols, 0);
	items = vkrt_alloc(sizeof *items * (size_t)(vkrt_mat_count(m) + 1));
	for (r = 0; r < run_count(m, direction); r++) {
		struct run run = run_of(m, direction, r);
		for (k = 0; k < run.count; k++) {
			items[k].z = vkrt_mat_at(m, run.start + k * run.stride);
			items[k].key = order_key(m, items[k].z);
			items[k].place = k + 1;
		}
		qsort(items, (size_t)run.count, sizeof *items, by_key);
		for (k = 0; k < run.count; k++) {
			vkrt_mat_set(sorted, run.start + k * run.stride, items[k].z);
			vkrt_mat_put(places, run.start + k * run.stride, items[k].place, 0.0);
		}
	}
	free(items);
	return ListElementsDef(2, cls, sorted, VKS_INDEX, places);
}

/* The places (from 1, in the linear order) of the elements that are not
 * zero, as a row. */
Matrix MatFindNonZeroElem(Matrix m)
{
	int n = 0, k;
	Matrix res;

	vkrt_mat_arg(m, "MatFindNonZeroElem");
	for (k = 0; k < vkrt_mat_count(m); k++)
		n += vkrt_mat_at(m, k) != 0.0;
	res = vkrt_mat_new("MatFindNonZeroElem", n ? 1 : 0, n, 0);
	for (n = 0, k = 0; k < vkrt_mat_count(m); k++)
		if (vkrt_mat_at(m, k) != 0.0)
			vkrt_mat_put(res, n++, k + 1, 0.0);
	return res;
}

/* Norms.  A vector has the p-norms; a matrix the norms 1 (greatest column
 * sum), 2 (greatest singular value) and infinity (greatest row sum). */
static int is_vector(Matrix m)
{
	return m->rows == 1 || m->cols == 1;
}

static double greatest_abs_sum(Matrix m, int direction)
{
	double best = 0.0;
	int r, k;

	for (r = 0; r < run_count(m, direction); r++) {
		struct run run = run_of(m, direction, r);
		double sum = 0.0;
		for (k = 0; k < run.count; k++)
			sum += cabs(vkrt_mat_at(m, run.start + k * run.stride));
		if (sum > best)
			best = sum;
	}
	return best;
}

double MatInfNorm(Matrix m)
{
	vkrt_mat_arg(m, "MatInfNorm");
	if (is_vector(m)) {
		double best = 0.0;
		int k;
		for (k = 0; k < vkrt_mat_count(m); k++)
			if (cabs(vkrt_mat_at(m, k)) > best)
				best = cabs(vkrt_mat_at(m, k));
		return best;
	}
	return greatest_abs_sum(m, ROWS);
}

double MatNorm(Matrix m, int p)
{
	vkrt_mat_arg(m, "MatNorm");
	if (vkrt_mat_count(m) == 0)
		return 0.0;
	if (is_vector(m)) {
		double sum = 0.0;
		int k;
		if (p < 1)
			vkrt_error("MatNorm", "Not appropriate norm %d", p);
		for (k = 0; k < vkrt_mat_count(m); k++)
			sum += pow(cabs(vkrt_mat_at(m, k)), p);
		return pow(sum, 1.0 / p);
	}
	if (p == 1)
		return greatest_abs_sum(m, COLUMNS);
	if (p == 2) {
		int n = m->rows < m->cols ? m->rows : m->cols;
		double *w = vkrt_alloc(sizeof *w * (size_t)n), top;
		vkrt_singular_values(m, w, "MatNorm");
		top = w[0];
		free(w);
		return top;
	}
	vkrt_error("MatNorm", "Not appropriate norm %d", p);
}
