// Matrix objects: the value of Matrix, Array and Index, and the coefficient
// store of every polynomial.  Pools are keyed by 6 x elements + element
// class, so a record of 2 x 3 serves again for 3 x 2 or 1 x 6.
#include <cstring>

#include "base/text.h"
#include "objects/scheme.h"

namespace {

#ifdef VEKT_REALTIME
constexpr int MATRIX_SIZE_DEFAULT = 50000;
#else
constexpr int MATRIX_SIZE_DEFAULT = 1000;
#endif

void mat_free(Matrix *m);
bool mat_empty_pools() { return frame_empty<Matrix>(mat_frame, mat_free); }

// The codes must run unbroken between these two ends, because elem_class also indexes elem_texts
// and same_def, whose six entries follow the same order.
bool valid_class(int cls) { return cls >= MAT_REAL && cls <= MAT_C_RATIONAL; }
bool poly_class(int cls) { return cls == MAT_POLYNOMIAL || cls == MAT_C_POLYNOMIAL; }
bool rat_class(int cls) { return cls == MAT_RATIONAL || cls == MAT_C_RATIONAL; }

// One side is widened before the multiplication, since 50000 x 50000 = 2,500,000,000 would not fit
// a 32-bit int.
long long elements(const Matrix *m) { return static_cast<long long>(m->rows) * m->cols; }

// Bytes of one element by class: a real, a complex pair, or an object pointer.
int elem_size(int cls) {
  if (cls == MAT_REAL) return sizeof(double);
  if (cls == MAT_COMPLEX) return 2 * sizeof(double);
  return sizeof(void *);
}

// Complex matrices are read through this pointer too: element i takes the two doubles at 2 * i and
// 2 * i + 1.
double *reals(Matrix *m) { return static_cast<double *>(m->data); }
Polynomial **polys(Matrix *m) { return static_cast<Polynomial **>(m->data); }
Rational **rats(Matrix *m) { return static_cast<Rational **>(m->data); }

// Puts a new element in place i and gives back the one it replaces; the
// new one is made first, so a source that shares the old one stays sound.
void put_poly(Matrix *m, long long i, Polynomial *p) {
  // The matrix owns p from here on and gives it back in a later put or in mat_free, so callers
  // pass a fresh object or a copy, not one that another matrix still holds.
  Polynomial *old = polys(m)[i];
  // For a polynomial this overload writes the type word, not a matrix's elem_class.
  polys(m)[i] = MatSetClass(p, OBJ_ELEMENT);
  // The slots of a freshly zeroed block are null, so the first fill in mat_define has nothing to
  // give back.
  if (old) PolyUndef(old);
}

void put_rat(Matrix *m, long long i, Rational *r) {
  Rational *old = rats(m)[i];
  rats(m)[i] = MatSetType(r, OBJ_PART);
  if (old) RatUndef(old);
}

// Common maker behind the four typed makers. A polynomial matrix of 2 x 3 asks for n = 6 under key
// 36 + cls, just as 3 x 2 does. A real or complex record taken from its own key still holds its
// earlier numbers, so a caller that needs zeros must go through MatSetZero.
Matrix *mat_define(const char *name, int rows, int cols, int cls, const char *routine) {
  VEKT_CLASS_LOCK(LOCK_MATRIX);
  if (rows < 0 || cols < 0) MatError(routine, "Not appropriate column or row number", nullptr, nullptr);
  long long n = static_cast<long long>(rows) * cols;
  TakenFrom from;
  Matrix *m = frame_obtain<Matrix>(mat_frame, n, 6 * n + cls, name, from);
  // A record from its own key keeps its data and the undefined elements
  // that MatUndef left in it; the shape is set once the data is there.
  if (from != TAKEN_OWN) m->data = zeroed_block(n, elem_size(cls));
  m->rows = rows;
  m->cols = cols;
  m->elem_class = cls;
  if (from != TAKEN_OWN) {
    for (long long i = 0; i < n; ++i) {
      // Each slot gets an undefined object (degree -1) instead of staying null, because the
      // writers and copies follow the element pointers without a null check.
      if (cls == MAT_POLYNOMIAL) put_poly(m, i, PolyDef("", -1, nullptr));
      else if (cls == MAT_RATIONAL) put_rat(m, i, RatDef("", -1, -1));
    }
  }
  return m;
}

// Releases elements first, then the block that holds their pointers, then name and record. It does
// not touch the live list, so a live record has to be unlinked before, as MatDestroy does.
void mat_free(Matrix *m) {
  // Without data the count is taken as 0, whatever the shape says, so no element pointer is read
  // through null.
  for (long long i = 0, n = m->data ? elements(m) : 0; i < n; ++i) {
    if (poly_class(m->elem_class)) PolyUndef(polys(m)[i]);
    else if (rat_class(m->elem_class)) RatUndef(rats(m)[i]);
  }
  if (m->data) efree(m->data);
  free_record_name(m->name);
  efree(m);
}

// ---- text form ----

void write_real(FILE *out, Matrix *m, long long i, bool last) {
  char text[64];
  // RealToText gives NaN and Inf without padding; the outer %16s keeps the columns aligned for
  // them as well.
  fprintf(out, last ? "%16s  " : "%16s,", RealToText(reals(m)[i], text, "%16.8E"));
}

void write_complex(FILE *out, Matrix *m, long long i, bool last) {
  char text[64];
  fprintf(out, "%16s", CompToText(reals(m) + 2 * i, text, "%16.8E"));
  if (!last) fputs(",  ", out);
}

void write_poly(FILE *out, Matrix *m, long long i, bool last) {
  Polynomial *p = polys(m)[i];
  char *text = PolyToText(p, p->var);
  // FoldText replaces the block behind text, so efree must get the pointer as it stands after this
  // call.
  FoldText(&text, 3, 73, "\n");
  fprintf(out, last ? " %s " : " %s,  ", text);
  efree(text);
}

void write_rat(FILE *out, Matrix *m, long long i, bool last) {
  Rational *r = rats(m)[i];
  char *nume, *deno;
  // Both parts are written in one variable: the numerator's if it has one, otherwise the
  // denominator's.
  RatToText(r, r->nume->var ? r->nume->var : r->deno->var, &nume, &deno);
  FoldText(&nume, 3, 70, "\n");
  FoldText(&deno, 3, 70, "\n");
  fprintf(out, last ? " (%s)/\n   (%s) " : " (%s)/\n   (%s),  ", nume, deno);
  efree(nume);
  efree(deno);
}

// Elements per output line and the element writer, by element class.
struct ElemText {
  int per_line;
  void (*write)(FILE *out, Matrix *m, long long i, bool last);
};
const ElemText elem_texts[] = {
    {4, write_real}, {2, write_complex}, {1, write_poly}, {1, write_poly}, {1, write_rat}, {1, write_rat},
};

// Writes the matrix as a bracketed list of bracketed rows. The class indexes elem_texts unchecked,
// so callers test it first, as MatFileSave and mat_dumpable do. A matrix without rows or columns
// skips the table and yields just the outer brackets.
void mat_write(FILE *out, Matrix *m, int terminate) {
  if (m->name[0]) fprintf(out, "%s = [\n ", m->name);
  else fputs("[", out);
  if (m->rows > 0 && m->cols > 0) {
    const ElemText &form = elem_texts[m->elem_class];
    for (int r = 0; r < m->rows; ++r) {
      if (r > 0) fputs(" ", out);
      for (int c = 0; c < m->cols; ++c) {
        // A row of 6 reals puts columns 0 to 3 on the first line; column 4 then begins a
        // continuation line with two spaces in place of the bracket.
        if (c % form.per_line == 0) fputs(c == 0 ? "[" : "  ", out);
        bool last = c == m->cols - 1;
        form.write(out, m, static_cast<long long>(r) * m->cols + c, last);
        // The last column gets no line break even when it fills the line, so a row of exactly 4
        // reals is closed on the same line.
        if (!last && (c + 1) % form.per_line == 0) fputs("\n", out);
      }
      fputs(r < m->rows - 1 ? "]\n" : "]", out);
    }
  }
  fputs("]", out);
  if (terminate) fputs(";\n\n", out);
}

// ---- reports ----

std::string mat_describe(const void *obj, const char *named, const char *unnamed) {
  const Matrix *m = static_cast<const Matrix *>(obj);
  // The two formats take different arguments: the named one expects name, rows and columns, the
  // unnamed one just rows and columns.
  return m->name[0] ? strfmt(named, m->name, m->rows, m->cols) : strfmt(unnamed, m->rows, m->cols);
}

bool mat_dumpable(const void *obj) {
  const Matrix *m = static_cast<const Matrix *>(obj);
  // Limits the dump to small matrices: 10 x 10 passes, 10 x 11 does not. The class test keeps
  // mat_write from indexing outside elem_texts.
  return m->rows >= 1 && m->cols >= 1 && elements(m) <= 100 && valid_class(m->elem_class);
}

void mat_dump(FILE *out, void *obj) { mat_write(out, static_cast<Matrix *>(obj), 1); }

const ReportForm mat_form = {&mat_frame, " for '%s(%d x %d)'", " for '(%d x %d)'", " and '%s(%d x %d)'",
                             " and '(%d x %d)'", "", "Can't open %s.\n", mat_describe, mat_dumpable, mat_dump};

// Makes an empty matrix of the class of m, by element class.
Matrix *(*const same_def[])(const char *, int, int) = {MatDef, C_MatDef, P_MatDef, P_MatDef, R_MatDef, R_MatDef};

}  // namespace

ClassFrame mat_frame = {"MATRIX_SIZE_MAX", MATRIX_SIZE_DEFAULT, "MATRIX_TABLE_MAX", LOCK_MATRIX, MatInit, mat_empty_pools};

void MatInit() {
  if (mat_frame.head) return;
  Matrix *top = sentinel_record<Matrix>("TOPMAT");
  top->data = emalloc(8);
  memset(top->data, 0, 8);
  frame_start(mat_frame, top);
#ifdef VEKT_REALTIME
  class_locks_create();
#endif
}

Matrix *MatDef(const char *name, int rows, int cols) {
  VEKT_CLASS_LOCK(LOCK_MATRIX);
  // Records the call with its arguments before mat_define raises the error. The class lock is
  // taken again in there, so it has to allow nesting by one thread.
  if (rows < 0 || cols < 0) frame_context(mat_frame, "MatDef(\"%s\", %d, %d)", name, rows, cols);
  return mat_define(name, rows, cols, MAT_REAL, "MatDef()");
}

Matrix *C_MatDef(const char *name, int rows, int cols) {
  return mat_define(name, rows, cols, MAT_COMPLEX, "C_MatDef()");
}

// The elements start undefined. A complex polynomial matrix is also made here and relabelled
// afterwards with MatSetClass, as MatSameDef and MatRealToComp do.
Matrix *P_MatDef(const char *name, int rows, int cols) {
  return mat_define(name, rows, cols, MAT_POLYNOMIAL, "P_MatDef()");
}

Matrix *R_MatDef(const char *name, int rows, int cols) {
  return mat_define(name, rows, cols, MAT_RATIONAL, "R_MatDef()");
}

Matrix *MatZDef2(int rows, int cols) {
  VEKT_CLASS_LOCK(LOCK_MATRIX);
  // Tested ahead of MatDef so that the error names this routine and the Z(...) call; otherwise
  // MatDef would report it as its own.
  if (rows < 0 || cols < 0) {
    frame_context(mat_frame, "Z(%d, %d)", rows, cols);
    MatError("MatZDef2()", "Not appropriate column or row number", nullptr, nullptr);
  }
  return MatSetZero(MatDef("", rows, cols));
}

Matrix *C_MatZDef2(int rows, int cols) {
  VEKT_CLASS_LOCK(LOCK_MATRIX);
  if (rows < 0 || cols < 0) {
    frame_context(mat_frame, "Z(%d, %d)", rows, cols);
    MatError("C_MatZDef2()", "Not appropriate column or row number", nullptr, nullptr);
  }
  return MatSetZero(C_MatDef("", rows, cols));
}

// Gives an unnamed matrix of the same shape and class but not the same contents; MatDup adds
// those.
Matrix *MatSameDef(Matrix *m) {
  VEKT_CLASS_LOCK(LOCK_MATRIX);
  if (!valid_class(m->elem_class)) MatError1("MatSameDef()", "Incorrect class matrix", m);
  // same_def has one maker for both the real and the complex kind of polynomial or rational, so
  // the class is set again to turn, say, MAT_POLYNOMIAL into MAT_C_POLYNOMIAL.
  return MatSetClass(same_def[m->elem_class]("", m->rows, m->cols), m->elem_class);
}

Matrix *MatDup(Matrix *m) { return MatCopy(MatSameDef(m), m); }

// Class and shape must both match: 2 x 3 into 3 x 2 is an error although both hold 6 elements.
// Polynomial and rational elements are duplicated, so the two matrices share no objects.
Matrix *MatCopy(Matrix *dst, Matrix *src) {
  if (dst->elem_class != src->elem_class) MatError("MatCopy()", "Not same class", src, dst);
  if (dst->rows != src->rows || dst->cols != src->cols) MatError("MatCopy()", "Not same size", src, dst);
  long long n = elements(src);
  int cls = src->elem_class;
  if (cls == MAT_REAL || cls == MAT_COMPLEX) {
    // An empty matrix may have null data, hence the test of n; memmove also allows dst and src to
    // be the same matrix.
    if (n) memmove(dst->data, src->data, n * elem_size(cls));
  } else if (poly_class(cls)) {
    // PolyDup finishes before put_poly gives back the old element, so copying a matrix onto itself
    // works here too.
    for (long long i = 0; i < n; ++i) put_poly(dst, i, PolyDup(polys(src)[i]));
  } else if (rat_class(cls)) {
    for (long long i = 0; i < n; ++i) put_rat(dst, i, RatDup(rats(src)[i]));
  } else {
    MatError("MatCopy()", "Incorrect class matrix", src, dst);
  }
  return dst;
}

// Gives a live matrix back, either to the pool of its key or, when the frame will not keep it, to
// the heap through MatDestroy. The caller must not use the pointer afterwards.
void MatUndef(Matrix *m) {
  VEKT_CLASS_LOCK(LOCK_MATRIX);
  if (m->state != REC_LIVE) MatError("MatUndef()", "Duplicate undefining", nullptr, nullptr);
  long long n = elements(m);
  // Must be the same formula as in mat_define, or a pooled record would be found under a key that
  // does not fit its block.
  long long key = 6 * n + m->elem_class;
  // A record of no known class would be filed under another class's key.
  if (!valid_class(m->elem_class) || !frame_keeps(mat_frame, n, key)) {
    MatDestroy(m);
    return;
  }
  frame_unlink(mat_frame, m);
  // Swapping in undefined elements releases the real ones now and leaves the state that mat_define
  // relies on when it takes a record from its own key.
  for (long long i = 0; i < n; ++i) {
    if (poly_class(m->elem_class)) put_poly(m, i, PolyDef("", -1, nullptr));
    else if (rat_class(m->elem_class)) put_rat(m, i, RatDef("", -1, -1));
  }
  m->type = OBJ_TEMP;
  frame_push(mat_frame, m, key);
}

// Frees the record without pooling it. Unlinking comes first and doubles as the test that the
// record is still in the list.
void MatDestroy(Matrix *m) {
  if (!frame_unlink(mat_frame, m)) {
    Matrix blank{};
    blank.name = const_cast<char *>("");
    MatError1("MatDestroy()", "Duplicate destroying", &blank);
  }
  mat_free(m);
}

// Returns a new matrix for each known class, even when m is complex already, so the caller owns
// the result and m stays unchanged.
Matrix *MatRealToComp(Matrix *m) {
  long long n = elements(m);
  Matrix *r;
  switch (m->elem_class) {
    case MAT_REAL:
      r = C_MatDef("", m->rows, m->cols);
      // Real element i goes to the pair at 2 * i with a zero imaginary part: 2.5 at index 3 lands
      // in doubles 6 and 7 as 2.5 and 0.
      for (long long i = 0; i < n; ++i) CompSetReIm(reals(r) + 2 * i, reals(m)[i], 0.0);
      return r;
    case MAT_COMPLEX:
      return MatDup(m);
    case MAT_POLYNOMIAL:
    case MAT_C_POLYNOMIAL:
      r = MatSetClass(P_MatDef("", m->rows, m->cols), MAT_C_POLYNOMIAL);
      for (long long i = 0; i < n; ++i) put_poly(r, i, PolyRealToComp(polys(m)[i]));
      return r;
    case MAT_RATIONAL:
    case MAT_C_RATIONAL:
      r = MatSetClass(R_MatDef("", m->rows, m->cols), MAT_C_RATIONAL);
      for (long long i = 0; i < n; ++i) put_rat(r, i, RatRealToComp(rats(m)[i]));
      return r;
    default:
      frame_context(mat_frame, "(%s(%dx%d), *)", m->name, m->rows, m->cols);
      // MatError1 does not return, so this branch needs no result.
      MatError1("MatRealToComp()", "Incorrect class matrix", m);
  }
}

Matrix *MatSetZero(Matrix *m) {
  if (m->elem_class == MAT_REAL || m->elem_class == MAT_COMPLEX) {
    // All-zero bytes read as 0.0 in a double, so one memset serves both the real and the complex
    // class.
    if (m->data) memset(m->data, 0, elements(m) * elem_size(m->elem_class));
  } else if (poly_class(m->elem_class)) {
    // The fill stores copies, so this constant is given back here. A matrix of class
    // MAT_C_POLYNOMIAL keeps that class, since the fill can raise the class to complex but does
    // not lower it.
    Polynomial *zero = PolyConst(0.0);
    P_MatFillValue(m, zero);
    PolyUndef(zero);
  } else if (rat_class(m->elem_class)) {
    Rational *zero = RatConst(0.0);
    R_MatFillValue(m, zero);
    RatUndef(zero);
  } else {
    MatError1("MatSetZero()", "Class Error", m);
  }
  return m;
}

// The fills copy the value once first, so a value that is itself an element
// of the matrix survives its own replacement.
Matrix *P_MatFillValue(Matrix *m, Polynomial *p) {
  if (!poly_class(m->elem_class)) {
    frame_context(mat_frame, "fill(%s(%dx%d), %s(%s^%d))", m->name, m->rows, m->cols, p->name,
                  p->var ? p->var : "s", p->degree);
    MatError1("P_MatFillValue()", "Not a polynomial matrix", m);
  }
  Polynomial *model = PolyDup(p);
  for (long long i = 0, n = elements(m); i < n; ++i) put_poly(m, i, PolyDup(model));
  // One complex value makes the whole matrix complex, which is right because every element is now
  // a copy of it.
  if (model->coef_class == 1) m->elem_class = MAT_C_POLYNOMIAL;
  PolyUndef(model);
  return m;
}

Matrix *R_MatFillValue(Matrix *m, Rational *r) {
  if (!rat_class(m->elem_class)) {
    frame_context(mat_frame, "fill(%s(%dx%d), %s(s^%d/s^%d))", m->name, m->rows, m->cols, r->name,
                  r->nume_degree, r->deno_degree);
    MatError1("R_MatFillValue()", "Not a rational matrix", m);
  }
  Rational *model = RatDup(r);
  for (long long i = 0, n = elements(m); i < n; ++i) put_rat(m, i, RatDup(model));
  if (model->coef_class == 1) m->elem_class = MAT_C_RATIONAL;
  RatUndef(model);
  return m;
}

// An unknown class yields 0 here and in MatIsReal as well, so a 0 from one does not imply a 1 from
// the other.
int MatIsComplex(const Matrix *m) {
  int c = m->elem_class;
  return c == MAT_COMPLEX || c == MAT_C_POLYNOMIAL || c == MAT_C_RATIONAL;
}

int MatIsReal(const Matrix *m) {
  int c = m->elem_class;
  return c == MAT_REAL || c == MAT_POLYNOMIAL || c == MAT_RATIONAL;
}

// Changes the label and leaves the data alone, so it suits classes with the same element layout,
// such as MAT_POLYNOMIAL and MAT_C_POLYNOMIAL. Going from real to complex this way would make
// elem_size say 16 bytes for elements stored in 8, and MatUndef would file the block under the
// wrong key.
Matrix *MatSetClass(Matrix *m, int value) {
  m->elem_class = value;
  return m;
}

Polynomial *MatSetClass(Polynomial *p, int value) {
  p->type = value;
  return p;
}

Matrix *MatSetType(Matrix *m, int value) {
  m->type = value;
  return m;
}

vkString *MatSetType(vkString *s, int value) {
  s->type = value;
  return s;
}

Complex *MatSetType(Complex *c, int value) {
  c->type = value;
  return c;
}

Rational *MatSetType(Rational *r, int value) {
  r->type = value;
  return r;
}

Matrix *MatFileSave(Matrix *m, const char *path, int append, int terminate) {
  // Checked before the file is opened, so a matrix of unknown class leaves the file untouched and
  // never reaches the table in mat_write.
  if (!valid_class(m->elem_class)) MatError1("MatFileSave()", "Incorrect class matrix", m);
  FILE *out = save_open(path, append);
  if (!out) {
    frame_context(mat_frame, "save %s(%dx%d), \"%s\"", m->name, m->rows, m->cols, path);
    MatError("MatFileSave()", strfmt("Can't open file %s", path).c_str(), nullptr, nullptr);
  }
  mat_write(out, m, terminate);
  save_close(out);
  return m;
}

void MatError(const char *routine, const char *message, Matrix *m1, Matrix *m2) {
  report_error(mat_form, routine, message, m1, m2);
}

void MatError1(const char *routine, const char *message, Matrix *m) {
  report_error(mat_form, routine, message, m, nullptr);
}
