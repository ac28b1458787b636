/* matrix.c - real and complex matrices.  Elements are stored row by row, a
 * complex element as its real and imaginary part; a linear index counts
 * elements in that order. */
#include "vkrt.h"

#include <limits.h>
#include <stdarg.h>

static int is_complex(Matrix m)
{
	return m->elem_class == MAT_COMPLEX;
}

static int elements(Matrix m)
{
	return m->rows * m->cols;
}

/* Where element k, counted from 0, begins in data. The cast comes before the doubling because k
   may be near INT_MAX, and 2 * k would then overflow an int. */
static double *element(Matrix m, int k)
{
	return m->data + (is_complex(m) ? 2 * (size_t)k : (size_t)k);
}

/* Gives real and complex elements in one form, so that callers need not ask for the kind. It does
   not check k; position and vec_position do that for subscripts from outside. */
static void get(Matrix m, int k, double *re, double *im)
{
	double *e = element(m, k);
	*re = e[0];
	*im = is_complex(m) ? e[1] : 0.0;
}

/* A real matrix has no room for im, which is dropped without an error. Code that stores a complex
   value must therefore make the matrix complex first. */
static void put(Matrix m, int k, double re, double im)
{
	double *e = element(m, k);
	e[0] = re;
	if (is_complex(m))
		e[1] = im;
}

static void matrix_release(vkrt_object *o)
{
	free(((Matrix)o)->data);
}

static vkrt_object *matrix_copy(const vkrt_object *o)
{
	return (vkrt_object *)MatDup((Matrix)o);
}

static void print_rows(Matrix m, FILE *fp, int indent)
{
	char text[72];
	int i, j;

	/* A shape such as 0x3 has no elements either and prints as []. */
	if (elements(m) == 0) {
		vkrt_indent(fp, indent);
		fprintf(fp, "[]\n");
		return;
	}
	for (i = 0; i < m->rows; i++) {
		vkrt_indent(fp, indent);
		for (j = 0; j < m->cols; j++) {
			double re, im;
			get(m, i * m->cols + j, &re, &im);
			/* The space before the padded field keeps columns apart even when a number is wider
			   than its field. */
			if (is_complex(m))
				fprintf(fp, " %23s", vkrt_complex_text(re, im, text, sizeof text));
			else
				fprintf(fp, " %11s", vkrt_real_text(re, text, sizeof text));
		}
		fprintf(fp, "\n");
	}
}

static void matrix_print_value(const vkrt_object *o, FILE *fp, int indent)
{
	print_rows((Matrix)o, fp, indent);
}

static VKRT_CLASS(matrix_class, matrix_release, matrix_copy, matrix_print_value);

/* Elements are counted and placed with ints: a shape of more elements
 * than an int counts would place them outside the matrix. */
static void check_shape(int rows, int cols, const char *routine)
{
	/* The product is taken as long long since it could wrap in an int: 65536 x 65536 is 2^32,
	   which would look like 0 in 32 bits. A zero row or column count is allowed. */
	if (rows < 0 || cols < 0 || (long long)rows * cols > INT_MAX)
		vkrt_error(routine, "Not appropriate column or row number %dx%d", rows, cols);
}

/* The constructor behind the others in this file. The shape is checked before anything is
   allocated, and routine serves only to name the caller in that error. */
static Matrix make(const char *routine, const char *name, int rows, int cols, int elem_class)
{
	Matrix m;

	check_shape(rows, cols, routine);
	m = (Matrix)vkrt_new(&matrix_class, sizeof *m, name);
	m->elem_class = elem_class;
	m->rows = rows;
	m->cols = cols;
	/* Elements are not set here. FILL_ZERO, the imaginary parts in to_complex and the new places
	   in grow all rely on vkrt_alloc giving zeroed memory. */
	m->data = vkrt_alloc(sizeof *m->data * (size_t)rows * (size_t)cols * (elem_class == MAT_COMPLEX ? 2 : 1));
	return m;
}

static Matrix check(Matrix m, const char *routine)
{
	vkrt_check(m, routine);
	return m;
}

Matrix MatDef(const char *name, int rows, int cols)
{
	return make("MatDef", name, rows, cols, MAT_REAL);
}

Matrix C_MatDef(const char *name, int rows, int cols)
{
	return make("C_MatDef", name, rows, cols, MAT_COMPLEX);
}

Matrix vkrt_mat_var(int pinned)
{
	return (Matrix)vkrt_pin((vkrt_object *)MatDef("", 0, 0), pinned);
}

/* Gives dst the shape, kind and elements of src. */
static void copy_into(Matrix dst, Matrix src)
{
	/* Only shape, kind and elements are copied; head is left alone, so dst keeps its own name and
	   type. */
	size_t n = sizeof *src->data * (size_t)elements(src) * (is_complex(src) ? 2 : 1);

	/* Copying a matrix onto itself must stop here, since memcpy may not be given overlapping
	   memory. */
	if (dst == src)
		return;
	dst->data = vkrt_realloc(dst->data, n);
	memcpy(dst->data, src->data, n);
	dst->rows = src->rows;
	dst->cols = src->cols;
	dst->elem_class = src->elem_class;
}

Matrix MatDup(Matrix m)
{
	/* Starting from a real matrix is enough for a complex m too, as copy_into replaces the kind
	   along with the data. */
	Matrix d = MatDef("", 0, 0);
	copy_into(d, check(m, "MatDup"));
	return d;
}

/* Changes dst in place, so other pointers to it see the new value, and src keeps its own separate
   elements. */
Matrix MatAssign(Matrix dst, Matrix src)
{
	copy_into(check(dst, "MatAssign"), check(src, "MatAssign"));
	/* An assigned temporary becomes a variable; a dst of another type keeps that type. */
	if (dst->head.type == VKRT_TEMP)
		dst->head.type = VKRT_VAR;
	return dst;
}

Matrix MatSetName(Matrix m, const char *name)
{
	vkrt_set_name(&check(m, "MatSetName")->head, name);
	return m;
}

Matrix MatSetType(Matrix m, int type)
{
	check(m, "MatSetType")->head.type = type;
	return m;
}

int MatIsVar(Matrix m)
{
	return check(m, "MatIsVar")->head.type == VKRT_VAR;
}

/* Shared by the three print built-ins, which differ only in the name an error shows. An empty
   matrix is printed on the line of its name, while print_rows would put [] on a line of its own. */
static void print_named(Matrix m, const char *routine)
{
	check(m, routine);
	if (elements(m) == 0) {
		printf("%s = []\n", vkrt_shown_name(&m->head));
		return;
	}
	printf("%s =\n", vkrt_shown_name(&m->head));
	print_rows(m, stdout, 0);
}

void MatPrint(Matrix m)
{
	print_named(m, "MatPrint");
}

void MatPrintArray(Matrix m)
{
	print_named(m, "MatPrintArray");
}

void MatPrintIndex(Matrix m)
{
	print_named(m, "MatPrintIndex");
}

void MatFrees(Matrix mark)
{
	vkrt_frees((vkrt_object *)mark);
}

void MatInit(void)
{
}

int Rows(Matrix m)
{
	return check(m, "Rows")->rows;
}

int Cols(Matrix m)
{
	return check(m, "Cols")->cols;
}

/* The number of elements, as a linear index counts them. */
int MatLength(Matrix m)
{
	return elements(check(m, "MatLength"));
}

/* Shapes and kinds. */
static void to_complex(Matrix m)
{
	int n = elements(m), k;
	double *data;

	/* Callers may ask without testing the kind first, because a complex matrix is left as it is. */
	if (is_complex(m))
		return;
	data = vkrt_alloc(sizeof *data * 2 * (size_t)n);
	/* Spreads the reals over the even places: 5, 7 becomes 5, 0, 7, 0. The matrix keeps its
	   address but its data moves, so a pointer taken from element before this call is stale. */
	for (k = 0; k < n; k++)
		data[2 * k] = m->data[k];
	free(m->data);
	m->data = data;
	m->elem_class = MAT_COMPLEX;
}

/* Grows m to at least rows x cols, keeping its elements in place. */
static void grow(Matrix m, int rows, int cols, const char *routine)
{
	Matrix old;
	int i, j;

	/* Both sizes must fit for an early return. A matrix is not made smaller here. */
	if (rows <= m->rows && cols <= m->cols)
		return;
	/* Each side keeps the larger of its old and wanted size: a 2x3 matrix asked for 5x1 becomes
	   5x3. */
	rows = rows > m->rows ? rows : m->rows;
	cols = cols > m->cols ? cols : m->cols;
	/* Comes before any change, so a refused size leaves m whole. */
	check_shape(rows, cols, routine);
	/* A plain realloc would not do, because a wider row moves the elements after it: the first
	   element of row 2 is at index 3 in a 2x3 matrix but at 4 in a 2x4 one. The copy holds the old
	   layout while m is laid out afresh. */
	old = MatDup(m);
	free(m->data);
	m->data = vkrt_alloc(sizeof *m->data * (size_t)rows * (size_t)cols * (is_complex(m) ? 2 : 1));
	m->rows = rows;
	m->cols = cols;
	for (i = 0; i < old->rows; i++)
		for (j = 0; j < old->cols; j++) {
			double re, im;
			get(old, i * old->cols + j, &re, &im);
			/* Written with the new row length, while the read above uses the old one. */
			put(m, i * cols + j, re, im);
		}
	vkrt_release(&old->head);
}

static Matrix result_like(Matrix a, Matrix b, int rows, int cols)
{
	/* One complex operand makes the result complex. b may be 0 for an operation on one matrix, as
	   in transpose. */
	int complex = is_complex(a) || (b && is_complex(b));
	return make("MatDef", "", rows, cols, complex ? MAT_COMPLEX : MAT_REAL);
}

/* Construction. */
static Matrix row_of_numbers(int n, va_list *ap, int complex)
{
	/* No numbers give a 0x0 matrix; a negative n is refused by the shape check in make. */
	Matrix m = make(complex ? "C_MatRowVec" : "MatRowVec", "", n ? 1 : 0, n,
			complex ? MAT_COMPLEX : MAT_REAL);
	int k;

	for (k = 0; k < n; k++) {
		if (complex) {
			Complex c = va_arg(*ap, Complex);
			vkrt_check(c, "C_MatRowVec");
			put(m, k, c->re, c->im);
		} else {
			/* The arguments must really be doubles: an int literal passed through the variable
			   arguments would be read wrongly, so write 1.0 and not 1. */
			put(m, k, va_arg(*ap, double), 0.0);
		}
	}
	return m;
}

Matrix MatRowVec(int n, ...)
{
	va_list ap;
	Matrix m;

	va_start(ap, n);
	m = row_of_numbers(n, &ap, 0);
	va_end(ap);
	return m;
}

Matrix C_MatRowVec(int n, ...)
{
	va_list ap;
	Matrix m;

	va_start(ap, n);
	m = row_of_numbers(n, &ap, 1);
	va_end(ap);
	return m;
}

/* Joins n matrices side by side (across) or one above the other; empty
 * matrices take no part. */
static Matrix join(const char *routine, int n, va_list *ap, int across)
{
	/* Works in two passes: the first checks the parts and adds up the final shape, the second
	   copies. The arguments can be taken from ap just once, so parts keeps them for the second
	   pass. */
	Matrix *parts, m;
	int k, rows = 0, cols = 0, complex = 0, offset = 0;

	if (n < 0)
		vkrt_error(routine, "Not appropriate number %d", n);
	parts = vkrt_alloc(sizeof *parts * (size_t)n);
	for (k = 0; k < n; k++) {
		Matrix p = parts[k] = check(va_arg(*ap, Matrix), routine);
		/* An empty part is skipped before its kind is looked at, so an empty complex matrix does
		   not make the result complex. */
		if (elements(p) == 0)
			continue;
		complex |= is_complex(p);
		/* Still zero means no part with elements has come yet, since such a part has at least one
		   row and one column. If none comes, the result is 0x0. */
		if (rows + cols == 0) {
			rows = p->rows;
			cols = p->cols;
		} else if (across ? p->rows != rows : p->cols != cols) {
			vkrt_error(routine, "Not same %s %d and %d", across ? "rows" : "columns",
				   across ? rows : cols, across ? p->rows : p->cols);
		} else if (across) {
			cols += p->cols;
		} else {
			rows += p->rows;
		}
	}
	m = make(routine, "", rows, cols, complex ? MAT_COMPLEX : MAT_REAL);
	for (k = 0; k < n; k++) {
		Matrix p = parts[k];
		int i, j;
		for (i = 0; i < p->rows; i++)
			for (j = 0; j < p->cols; j++) {
				double re, im;
				get(p, i * p->cols + j, &re, &im);
				/* offset counts the columns, or the rows, already filled. Joining 2x2 and 2x3
				   across gives cols = 5; the first element in row 2 of the second part goes to 1 *
				   5 + 2 + 0 = 7. */
				if (across)
					put(m, i * cols + offset + j, re, im);
				else
					put(m, (offset + i) * cols + j, re, im);
			}
		/* A part of shape 0x3 has columns but no elements; adding its 3 would shift the parts
		   after it. */
		if (elements(p) != 0)
			offset += across ? p->cols : p->rows;
	}
	/* Frees the array of pointers only; the joined matrices remain with the caller. */
	free(parts);
	return m;
}

Matrix MatCatRows(int n, ...)
{
	va_list ap;
	Matrix m;

	va_start(ap, n);
	m = join("MatCatRows", n, &ap, 1);
	va_end(ap);
	return m;
}

Matrix MatCatColumns(int n, ...)
{
	va_list ap;
	Matrix m;

	va_start(ap, n);
	m = join("MatCatColumns", n, &ap, 0);
	va_end(ap);
	return m;
}

Matrix MatConst(double x)
{
	Matrix m = MatDef("", 1, 1);
	put(m, 0, x, 0.0);
	return m;
}

Matrix C_MatConst(Complex c)
{
	Matrix m = C_MatDef("", 1, 1);
	vkrt_check(c, "C_MatConst");
	put(m, 0, c->re, c->im);
	return m;
}

/* first, first + step, ... up to last; a step of 0 gives first alone when
 * last equals it.  An end or a step that is NaN gives no element, as a
 * last behind first does (the step of [a:b] is the sign of b - a, 0 for
 * NaN); a series of more elements than a matrix holds (an infinite one
 * among them) is refused: C's conversion of its count to an int would be
 * undefined. */
Matrix MatSeries(double first, double last, double step)
{
	Matrix m;
	double span = last - first, steps;
	char from[32], to[32], by[32];
	int n, k;

	/* span is also NaN when both ends are the same infinity. */
	if (isnan(span) || isnan(step))
		return make("MatSeries", "", 0, 0, MAT_REAL);
	if (step == 0.0) {
		if (span != 0.0)
			vkrt_error("MatSeries", "Step is zero");
		return MatConst(first);
	}
	/* The quotient is negative when step leads away from last, whichever sign step has. Equal ends
	   give 0 and so one element. */
	steps = span / step;
	/* The small addition before floor makes up for rounding: 0.3 / 0.1 comes out just below 3, and
	   without it the series 0 to 0.3 by 0.1 would lose its last element. INT_MAX itself is refused
	   because n is one more than steps. */
	if (steps < 0)
		n = 0;
	else if ((steps = floor(steps + 1e-10)) >= INT_MAX)
		vkrt_error("MatSeries", "Too many elements from %s to %s by %s", vkrt_real_text(first, from, sizeof from),
			   vkrt_real_text(last, to, sizeof to), vkrt_real_text(step, by, sizeof by));
	else
		n = (int)steps + 1;
	m = make("MatSeries", "", n ? 1 : 0, n, MAT_REAL);
	/* Each element is computed from first rather than from the one before, so rounding errors do
	   not add up along the series. */
	for (k = 0; k < n; k++)
		put(m, k, first + k * step, 0.0);
	return m;
}

enum fill { FILL_ZERO, FILL_IDENTITY, FILL_ONES };

static Matrix filled(const char *routine, int rows, int cols, int elem_class, enum fill fill)
{
	Matrix m = make(routine, "", rows, cols, elem_class);
	int i, j;

	/* Zeros need no writing, as make's memory is relied on for them. The identity need not be
	   square: 2x3 gets ones at (1, 1) and (2, 2). */
	if (fill != FILL_ZERO)
		for (i = 0; i < rows; i++)
			for (j = 0; j < cols; j++)
				if (fill == FILL_ONES || i == j)
					put(m, i * cols + j, 1.0, 0.0);
	return m;
}

Matrix MatZDef2(int rows, int cols)
{
	return filled("MatZDef2", rows, cols, MAT_REAL, FILL_ZERO);
}

Matrix MatIDef2(int rows, int cols)
{
	return filled("MatIDef2", rows, cols, MAT_REAL, FILL_IDENTITY);
}

Matrix MatOneDef(int rows, int cols)
{
	return filled("MatOneDef", rows, cols, MAT_REAL, FILL_ONES);
}

Matrix C_MatZDef2(int rows, int cols)
{
	return filled("C_MatZDef2", rows, cols, MAT_COMPLEX, FILL_ZERO);
}

Matrix C_MatIDef2(int rows, int cols)
{
	return filled("C_MatIDef2", rows, cols, MAT_COMPLEX, FILL_IDENTITY);
}

Matrix C_MatOneDef(int rows, int cols)
{
	return filled("C_MatOneDef", rows, cols, MAT_COMPLEX, FILL_ONES);
}

/* Element read and write.  Subscripts count from 1; a store beyond the
 * matrix grows it. */
static int position(Matrix m, int i, int j, const char *routine)
{
	check(m, routine);
	if (i < 1 || j < 1 || i > m->rows || j > m->cols)
		vkrt_error(routine, "Element (%d, %d) is out of a %dx%d matrix", i, j, m->rows, m->cols);
	/* Turns subscripts from 1 into an index from 0: (2, 3) in a 2x4 matrix gives 1 * 4 + 2 = 6. */
	return (i - 1) * m->cols + (j - 1);
}

static int vec_position(Matrix m, int k, const char *routine)
{
	check(m, routine);
	/* In an empty matrix no k passes this test. */
	if (k < 1 || k > elements(m))
		vkrt_error(routine, "Element %d is out of a %dx%d matrix", k, m->rows, m->cols);
	return k - 1;
}

static double real_element(Matrix m, int k, const char *routine)
{
	double re, im;

	get(m, k, &re, &im);
	/* What counts is the value, not the kind: a complex matrix can be read as real where the
	   imaginary part is zero. The error gives the linear number, so (2, 1) of a 2x3 matrix is
	   reported as element 4. */
	if (im != 0.0)
		vkrt_error(routine, "Complex element %d read as a real number", k + 1);
	return re;
}

static Complex complex_element(Matrix m, int k)
{
	double re, im;

	get(m, k, &re, &im);
	return CompDef("", re, im);
}

double MatGetValue(Matrix m, int i, int j)
{
	return real_element(m, position(m, i, j, "MatGetValue"), "MatGetValue");
}

Complex C_MatGetValue(Matrix m, int i, int j)
{
	return complex_element(m, position(m, i, j, "C_MatGetValue"));
}

double MatGetVecValue(Matrix m, int k)
{
	return real_element(m, vec_position(m, k, "MatGetVecValue"), "MatGetVecValue");
}

Complex C_MatGetVecValue(Matrix m, int k)
{
	return complex_element(m, vec_position(m, k, "C_MatGetVecValue"));
}

static Matrix store(Matrix m, int i, int j, double re, double im, int complex, const char *routine)
{
	check(m, routine);
	if (i < 1 || j < 1)
		vkrt_error(routine, "Element (%d, %d) is out of a matrix", i, j);
	/* A real store leaves the kind alone; in a complex matrix it also overwrites the old imaginary
	   part with 0. */
	if (complex)
		to_complex(m);
	grow(m, i, j, routine);
	/* The index has to be worked out after grow, which may have changed m->cols. m is altered in
	   place and handed back. */
	put(m, (i - 1) * m->cols + (j - 1), re, im);
	return m;
}

/* A vector grows along its length; an empty matrix becomes a row. */
static Matrix vec_store(Matrix m, int k, double re, double im, int complex, const char *routine)
{
	check(m, routine);
	if (k < 1)
		vkrt_error(routine, "Element %d is out of a matrix", k);
	/* A 1x1 matrix counts as a row here, so storing its element 3 makes it 1x3 and not 3x1. */
	if (m->rows == 1 || elements(m) == 0)
		return store(m, 1, k, re, im, complex, routine);
	if (m->cols == 1)
		return store(m, k, 1, re, im, complex, routine);
	/* Called for its range check alone: with several rows and columns there is no single direction
	   to grow in. */
	vec_position(m, k, routine);
	/* Splits the linear number into row and column: k = 5 in a 2x3 matrix gives 4 / 3 + 1 = 2 and
	   4 % 3 + 1 = 2. */
	return store(m, (k - 1) / m->cols + 1, (k - 1) % m->cols + 1, re, im, complex, routine);
}

Matrix MatSetValue(Matrix m, int i, int j, double x)
{
	return store(m, i, j, x, 0.0, 0, "MatSetValue");
}

Matrix MatSetValueC(Matrix m, int i, int j, Complex c)
{
	vkrt_check(c, "MatSetValueC");
	/* The matrix becomes complex even if c has a zero imaginary part. */
	return store(m, i, j, c->re, c->im, 1, "MatSetValueC");
}

Matrix MatSetVecValue(Matrix m, int k, double x)
{
	return vec_store(m, k, x, 0.0, 0, "MatSetVecValue");
}

Matrix MatSetVecValueC(Matrix m, int k, Complex c)
{
	vkrt_check(c, "MatSetVecValueC");
	return vec_store(m, k, c->re, c->im, 1, "MatSetVecValueC");
}

/* Arithmetic, element by element, in complex numbers. */
typedef void (*elem_op)(double ar, double ai, double br, double bi, double *r, double *i);

static void op_add(double ar, double ai, double br, double bi, double *r, double *i)
{
	*r = ar + br;
	*i = ai + bi;
}

static void op_sub(double ar, double ai, double br, double bi, double *r, double *i)
{
	*r = ar - br;
	*i = ai - bi;
}

/* The full complex product also serves real matrices: their imaginary parts are read as 0, and put
   drops i when the result is real. */
static void op_mul(double ar, double ai, double br, double bi, double *r, double *i)
{
	*r = ar * br - ai * bi;
	*i = ar * bi + ai * br;
}

static Matrix elementwise(const char *routine, Matrix a, Matrix b, elem_op op)
{
	Matrix m;
	int k;

	check(a, routine);
	check(b, routine);
	/* The shapes must agree exactly; a 1x1 matrix is not spread over the other operand. */
	if (a->rows != b->rows || a->cols != b->cols)
		vkrt_error(routine, "Not same size %dx%d and %dx%d", a->rows, a->cols, b->rows, b->cols);
	m = result_like(a, b, a->rows, a->cols);
	for (k = 0; k < elements(m); k++) {
		double ar, ai, br, bi, r, i;
		get(a, k, &ar, &ai);
		get(b, k, &br, &bi);
		op(ar, ai, br, bi, &r, &i);
		put(m, k, r, i);
	}
	return m;
}

/* m op s, or s op m when scalar_first. */
static Matrix with_scalar(const char *routine, Matrix a, double sr, double si, int complex,
			  int scalar_first, elem_op op)
{
	Matrix m;
	int k;

	check(a, routine);
	/* A complex scalar gives a complex result whatever its imaginary part is. */
	m = make(routine, "", a->rows, a->cols, complex || is_complex(a) ? MAT_COMPLEX : MAT_REAL);
	for (k = 0; k < elements(m); k++) {
		double ar, ai, r, i;
		get(a, k, &ar, &ai);
		/* The order matters for op_sub only: with scalar 10 and element 3, scalar_first gives 7
		   and otherwise -7. */
		if (scalar_first)
			op(sr, si, ar, ai, &r, &i);
		else
			op(ar, ai, sr, si, &r, &i);
		put(m, k, r, i);
	}
	return m;
}

static Complex scalar(Complex c, const char *routine)
{
	vkrt_check(c, routine);
	return c;
}

Matrix MatAdd(Matrix a, Matrix b)
{
	return elementwise("MatAdd", a, b, op_add);
}

Matrix MatSub(Matrix a, Matrix b)
{
	return elementwise("MatSub", a, b, op_sub);
}

Matrix MatMulElem(Matrix a, Matrix b)
{
	return elementwise("MatMulElem", a, b, op_mul);
}

Matrix MatScale(Matrix m, double x)
{
	return with_scalar("MatScale", m, x, 0.0, 0, 0, op_mul);
}

Matrix MatScaleC(Matrix m, Complex c)
{
	/* Checked here because c->re and c->im are read for the next call, before with_scalar can
	   check anything. */
	c = scalar(c, "MatScaleC");
	return with_scalar("MatScaleC", m, c->re, c->im, 1, 0, op_mul);
}

Matrix MatAdd_double(Matrix m, double x)
{
	return with_scalar("MatAdd_double", m, x, 0.0, 0, 0, op_add);
}

Matrix MatSub_double(Matrix m, double x, int scalar_first)
{
	return with_scalar("MatSub_double", m, x, 0.0, 0, scalar_first, op_sub);
}

Matrix MatAdd_Complex(Matrix m, Complex c)
{
	c = scalar(c, "MatAdd_Complex");
	return with_scalar("MatAdd_Complex", m, c->re, c->im, 1, 0, op_add);
}

Matrix MatSub_Complex(Matrix m, Complex c, int scalar_first)
{
	c = scalar(c, "MatSub_Complex");
	return with_scalar("MatSub_Complex", m, c->re, c->im, 1, scalar_first, op_sub);
}

Matrix MatNegate(Matrix m)
{
	/* Multiplying by -1 + 0i turns the sign of both parts: 3 + 4i becomes -3 - 4i. */
	return with_scalar("MatNegate", m, -1.0, 0.0, 0, 0, op_mul);
}

Matrix MatMul(Matrix a, Matrix b)
{
	Matrix m;
	int i, j, k;

	check(a, "MatMul");
	check(b, "MatMul");
	/* The inner sizes must match: 2x3 by 3x4 gives 2x4. The result is a new matrix, so a and b may
	   be the same one. */
	if (a->cols != b->rows)
		vkrt_error("MatMul", "Not appropriate size %dx%d and %dx%d", a->rows, a->cols, b->rows, b->cols);
	m = result_like(a, b, a->rows, b->cols);
	for (i = 0; i < a->rows; i++)
		for (j = 0; j < b->cols; j++) {
			/* Starting at zero also settles an inner size of 0: 2x0 by 0x3 gives a 2x3 matrix of
			   zeros. */
			double sr = 0.0, si = 0.0;
			for (k = 0; k < a->cols; k++) {
				double ar, ai, br, bi, r, im;
				get(a, i * a->cols + k, &ar, &ai);
				get(b, k * b->cols + j, &br, &bi);
				op_mul(ar, ai, br, bi, &r, &im);
				sr += r;
				si += im;
			}
			put(m, i * m->cols + j, sr, si);
		}
	return m;
}

static Matrix transpose(const char *routine, Matrix a, int conjugate)
{
	Matrix m;
	int i, j;

	check(a, routine);
	m = result_like(a, 0, a->cols, a->rows);
	for (i = 0; i < a->rows; i++)
		for (j = 0; j < a->cols; j++) {
			double re, im;
			get(a, i * a->cols + j, &re, &im);
			/* Row and column change places: in a 2x3 matrix the third element of row 1 goes to
			   index 2 * 2 + 0 = 4 of the 3x2 result. For a real matrix put drops the imaginary
			   part, so conjugate makes no difference. */
			put(m, j * m->cols + i, re, conjugate ? -im : im);
		}
	return m;
}

Matrix MatTrans(Matrix m)
{
	return transpose("MatTrans", m, 0);
}

Matrix MatConjTrans(Matrix m)
{
	return transpose("MatConjTrans", m, 1);
}

/* For the other files of the library. */
void vkrt_mat_get(Matrix m, int k, double *re, double *im)
{
	get(m, k, re, im);
}

/* k counts from 0 and is not checked. scatter and vec_scatter call vkrt_mat_to_complex and
   vkrt_mat_grow first, so that the place exists and has room for im. */
void vkrt_mat_put(Matrix m, int k, double re, double im)
{
	put(m, k, re, im);
}

void vkrt_mat_grow(Matrix m, int rows, int cols, const char *routine)
{
	/* After this call linear indexes taken earlier may name other elements, since the row length
	   can change. */
	grow(m, rows, cols, routine);
}

void vkrt_mat_to_complex(Matrix m)
{
	to_complex(m);
}

Matrix vkrt_mat_make(const char *routine, int rows, int cols, int elem_class)
{
	return make(routine, "", rows, cols, elem_class);
}
