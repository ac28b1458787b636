// Polynomial objects and their text.  A polynomial keeps its coefficients
// in a one-row matrix of its own, which stays with the record in the pool.
// Pools are keyed by 2 x degree + coefficient class + 2.
#include <cmath>
#include <cstring>

#include "base/text.h"
#include "objects/scheme.h"

namespace {

// Makes, copies, converts, prints and gives back real and complex polynomials. New ones come from
// poly_define, which takes a pooled or fresh record and sees that its coefficient row has the
// right shape; PolyUndef files the record under the same key, so the two must compute it alike.
// For text, poly_text picks the real or complex form, and poly_write folds it on the way to a file
// or the log. Failures go through PolyError to report_error, which does not return, so the code
// after a failed check relies on that check.
void poly_free(Polynomial *p);
bool poly_empty_pools() { return frame_empty<Polynomial>(poly_frame, poly_free); }

const char *var_or_s(const char *var) { return var ? var : "s"; }

// A complex row holds its parts interleaved: the coefficient of power k has its real part at 2k
// and its imaginary part at 2k + 1. A real row has it at k.
double *coefs(Polynomial *p) { return static_cast<double *>(p->coef->data); }

// A real polynomial of degree 3 has key 2 x 3 + 0 + 2 = 8, a complex one 9, and an undefined real
// one (degree -1) key 0, the pool that frame_obtain also falls back on for other shapes.
Polynomial *poly_define(const char *name, int degree, const char *var, int coef_class) {
  VEKT_CLASS_LOCK(LOCK_POLYNOMIAL);
  TakenFrom from;
  Polynomial *p = frame_obtain<Polynomial>(poly_frame, degree, 2LL * degree + coef_class + 2, name, from);
  if (from == TAKEN_OWN) {
    // A record from its own key's pool already has a row of this degree and class, so clearing the
    // old values is enough.
    MatSetZero(p->coef);
  } else {
    // A record from the key 0 pool may bring a row of another shape, and a new record has none.
    // The pointer is cleared before the next Def so that the record never points at a row already
    // given back.
    if (p->coef) MatUndef(p->coef);
    p->coef = nullptr;
    Matrix *coef = coef_class ? C_MatZDef2(1, degree + 1) : MatZDef2(1, degree + 1);
    p->coef = MatSetType(coef, OBJ_PART);
  }
  p->degree = degree;
  p->coef_class = coef_class;
  return PolySetVar(p, var);
}

// Does not touch the live list: PolyDestroy unlinks the record first, and frame_empty has taken it
// from its pool. The row goes back through MatUndef, which is why emptying the pools of one class
// can refill those of another.
void poly_free(Polynomial *p) {
  if (p->coef) MatUndef(p->coef);
  if (p->var) efree(p->var);
  free_record_name(p->name);
  efree(p);
}

// ---- text ----

// What a term's template takes, in order.
enum TermArgs { ARGS_NONE, ARGS_NUM, ARGS_VAR, ARGS_NUM_VAR, ARGS_VAR_K, ARGS_NUM_VAR_K };

// The args value must match the placeholders in text, since term_text chooses the strfmt arguments
// by it alone.
struct TermForm {
  const char *text;
  TermArgs args;
};

// Rows: power 0, power 1, powers 2 to degree - 1, the highest power when it
// is 2 or more.  Columns: coefficient 0, -1, below 0, 1, above 0.  The
// number is the coefficient's absolute value.
const TermForm real_terms[4][5] = {
    {{"", ARGS_NONE}, {" - %s", ARGS_NUM}, {" - %s", ARGS_NUM}, {" + %s", ARGS_NUM}, {" + %s", ARGS_NUM}},
    {{"", ARGS_NONE}, {" - %s", ARGS_VAR}, {" - %s*%s", ARGS_NUM_VAR}, {" + %s", ARGS_VAR}, {" + %s*%s", ARGS_NUM_VAR}},
    {{"", ARGS_NONE}, {" - %s^%d", ARGS_VAR_K}, {" - %s*%s^%d", ARGS_NUM_VAR_K}, {" + %s^%d", ARGS_VAR_K},
     {" + %s*%s^%d", ARGS_NUM_VAR_K}},
    {{"", ARGS_NONE}, {"- %s^%d", ARGS_VAR_K}, {"- %s*%s^%d", ARGS_NUM_VAR_K}, {"%s^%d", ARGS_VAR_K},
     {"%s*%s^%d", ARGS_NUM_VAR_K}},
};

// A complex coefficient 0 + 0i gives no term; any other one this, by row.
const TermForm complex_terms[4] = {
    {" + %s", ARGS_NUM}, {" + %s*%s", ARGS_NUM_VAR}, {" + %s*%s^%d", ARGS_NUM_VAR_K}, {"%s*%s^%d", ARGS_NUM_VAR_K}};

// Powers 0 and 1 are tested before the highest power, so the top term of a constant or linear
// polynomial uses a row with a leading sign, which the text functions then strip.
int power_row(int k, int degree) { return k == 0 ? 0 : k == 1 ? 1 : k == degree ? 3 : 2; }

// The order matters: -1 must be caught before the test for below 0. For example, -1 gives column
// 1, -2.5 column 2, 1 column 3 and 0.5 column 4.
int real_column(double c) { return c == 0 ? 0 : c == -1 ? 1 : c < 0 ? 2 : c == 1 ? 3 : 4; }

std::string term_text(const TermForm &f, const char *num, const char *var, int k) {
  switch (f.args) {
    case ARGS_NUM: return strfmt(f.text, num);
    case ARGS_VAR: return strfmt(f.text, var);
    case ARGS_NUM_VAR: return strfmt(f.text, num, var);
    case ARGS_VAR_K: return strfmt(f.text, var, k);
    case ARGS_NUM_VAR_K: return strfmt(f.text, num, var, k);
    default: return f.text;
  }
}

// Builds the text from the highest power down. Coefficients {0, -1, 3} give "3*s^2", then " - s",
// then nothing, so "3*s^2 - s".
std::string real_text(Polynomial *p, const char *var) {
  const double *c = coefs(p);
  // The bare variable is written as a constructor call instead of a plain "s".
  if (p->degree == 1 && c[0] == 0 && c[1] == 1) return strfmt("Polynomial(\"%s\")", var);
  std::string text;
  for (int k = p->degree; k >= 0; --k) {
    char num[64];
    // The template supplies the sign, so the number is formatted without one.
    RealToText(std::fabs(c[k]), num, "%G");
    text += term_text(real_terms[power_row(k, p->degree)][real_column(c[k])], num, var, k);
  }
  if (text.empty()) return "0";
  // A first term from rows 0 to 2 starts with a blank and a sign. A plus goes with both its
  // blanks, so " + s + 2" becomes "s + 2"; a minus loses only the blank before it, so " - s"
  // becomes "- s". This also covers a zero highest coefficient.
  if (text[1] == '+') return text.substr(3);
  if (text[1] == '-') return text.substr(1);
  return text;
}

// Signs stay inside the number's own text, so terms are joined by " + " alone and only a leading
// plus needs stripping.
std::string complex_text(Polynomial *p, const char *var) {
  const double *c = coefs(p);
  std::string text;
  for (int k = p->degree; k >= 0; --k) {
    if (c[2 * k] == 0 && c[2 * k + 1] == 0) continue;
    char num[64];
    CompToText(c + 2 * k, num, "%G");
    text += term_text(complex_terms[power_row(k, p->degree)], num, var, k);
  }
  if (text.empty()) return "0";
  if (text[1] == '+') return text.substr(3);
  return text;
}

// An undefined polynomial reads "0" in either form.
char *poly_text(Polynomial *p, const char *var) {
  var = var_or_s(var);
  if (p->degree < 0) return StringDup("0");
  // The caller owns the returned copy and frees it with efree, as poly_write does.
  return StringDup((p->coef_class ? complex_text(p, var) : real_text(p, var)).c_str());
}

void poly_write(FILE *out, Polynomial *p, int terminate) {
  bool named = p->name[0] != '\0';
  char *text = PolyToText(p, p->var);
  // FoldText replaces the pointer, so the efree below releases the folded text. For a name of one
  // letter the indent is 5 and each line has room for 70 characters of text.
  FoldText(&text, named ? static_cast<int>(strlen(p->name)) + 4 : 4, 75, "\n");
  if (named) fprintf(out, "%s = ", p->name);
  fputs(text, out);
  if (terminate) fputs(";\n\n", out);
  efree(text);
}

// ---- reports ----

std::string poly_describe(const void *obj, const char *named, const char *unnamed) {
  const Polynomial *p = static_cast<const Polynomial *>(obj);
  const char *var = var_or_s(p->var);
  return p->name[0] ? strfmt(named, p->name, var, p->degree) : strfmt(unnamed, var, p->degree);
}

bool poly_dumpable(const void *obj) { return static_cast<const Polynomial *>(obj)->degree != -1; }

void poly_dump(FILE *out, void *obj) { poly_write(out, static_cast<Polynomial *>(obj), 1); }

const ReportForm poly_form = {&poly_frame, " for '%s(%s^%d)'", " for '(%s^%d)'", " and '%s(%s^%d)'",
                              " and '(%s^%d)'", "", "Can't open logfile.\n", poly_describe, poly_dumpable,
                              poly_dump};

// Sets each coefficient to 1, so degree 2 gives s^2 + s + 1; for degree -1 the loop does not run.
Polynomial *one_def(int degree, const char *var, int coef_class) {
  VEKT_CLASS_LOCK(LOCK_POLYNOMIAL);
  Polynomial *p = poly_define("", degree, var, coef_class);
  double *c = coefs(p);
  for (int k = 0; k <= degree; ++k) {
    if (coef_class) CompSetReIm(c + 2 * k, 1.0, 0.0);
    else c[k] = 1.0;
  }
  return p;
}

}  // namespace

// Without the environment variables, polynomials up to degree 1000 are pooled and the number per
// pool is not limited; one of degree 1001 is destroyed by its Undef.
ClassFrame poly_frame = {"POLYNOMIAL_DEGREE_MAX", 1000, "POLYNOMIAL_TABLE_MAX", LOCK_POLYNOMIAL, PolyInit,
                         poly_empty_pools};

// Safe to call repeatedly: frame_start sets the head last, and a set head ends later calls at
// once.
void PolyInit() {
  if (poly_frame.head) return;
  MatInit();
  // The sentinel is built by hand because PolyDef would find no head yet and call PolyInit again.
  Polynomial *top = sentinel_record<Polynomial>("TOPPOLY");
  top->var = StringDup("s");
  top->coef = MatSetType(MatSetZero(MatDef("TOPPOLY", 1, 1)), OBJ_PART);
  frame_start(poly_frame, top);
}

Polynomial *PolyDef(const char *name, int degree, const char *var) { return poly_define(name, degree, var, 0); }

Polynomial *C_PolyDef(const char *name, int degree, const char *var) { return poly_define(name, degree, var, 1); }

Polynomial *PolyConst(double x) {
  VEKT_CLASS_LOCK(LOCK_POLYNOMIAL);
  Polynomial *p = PolyDef("", 0, nullptr);
  coefs(p)[0] = x;
  return p;
}

Polynomial *C_PolyConst(Complex *c) {
  VEKT_CLASS_LOCK(LOCK_POLYNOMIAL);
  Polynomial *p = C_PolyDef("", 0, nullptr);
  CompSetReIm(coefs(p), c->re, c->im);
  return p;
}

Polynomial *PolyOneDef(int degree, const char *var) { return one_def(degree, var, 0); }

Polynomial *C_PolyOneDef(int degree, const char *var) { return one_def(degree, var, 1); }

// Column k of the row becomes the coefficient of power k, so a 1 x 4 row gives degree 3. The
// values are copied and the caller keeps m.
Polynomial *PolyCoefDef(Matrix *m, const char *var) {
  VEKT_CLASS_LOCK(LOCK_POLYNOMIAL);
  if (m->rows != 1) PolyError("PolyCoefDef()", "Not a row vector", nullptr, nullptr);
  Polynomial *p = poly_define("", m->cols - 1, var, m->elem_class != MAT_REAL);
  MatCopy(p->coef, m);
  return p;
}

// Takes over degree, class and variable but not the coefficients; PolyDup copies those afterwards.
Polynomial *PolySameDef(Polynomial *p) {
  VEKT_CLASS_LOCK(LOCK_POLYNOMIAL);
  return poly_define("", p->degree, p->var, p->coef_class);
}

Polynomial *PolyDup(Polynomial *p) { return PolyCopy(PolySameDef(p), p); }

// Returns a new polynomial even when p is complex already, so the caller can undefine the result
// without losing p.
Polynomial *PolyRealToComp(Polynomial *p) {
  if (p->coef_class == 1) return PolyDup(p);
  // At translation time most polynomials are undefined placeholders; the
  // complex form of one is an undefined complex polynomial.
  if (p->degree == -1) return C_PolyDef("", -1, p->var);
  Matrix *m = MatRealToComp(p->coef);
  Polynomial *c = PolyCoefDef(m, p->var);
  MatUndef(m);
  return c;
}

// Copies coefficients only; the variable of dst stays as it was.
Polynomial *PolyCopy(Polynomial *dst, Polynomial *src) {
  if (dst->coef_class != src->coef_class) PolyError("PolyCopy()", "Confliction of class", src, dst);
  if (dst->degree != src->degree) PolyError("PolyCopy()", "Confliction of size", src, dst);
  MatCopy(dst->coef, src->coef);
  return dst;
}

void PolyUndef(Polynomial *p) {
  VEKT_CLASS_LOCK(LOCK_POLYNOMIAL);
  // A pooled record is no longer REC_LIVE, which reveals a second Undef. The report gets a blank
  // of degree -1, whose empty name poly_describe can read and which poly_dumpable keeps out of the
  // log.
  if (p->state != REC_LIVE) {
    Polynomial blank{};
    blank.name = const_cast<char *>("");
    blank.degree = -1;
    PolyError1("PolyUndef()", "Duplicate undefining", &blank);
  }
  long long key = 2LL * p->degree + p->coef_class + 2;
  // This must come before the unlink below, because PolyDestroy unlinks the record itself and
  // reports one that is no longer live.
  if (!frame_keeps(poly_frame, p->degree, key)) {
    PolyDestroy(p);
    return;
  }
  // Unlinking comes before the push, which overwrites the links that the live neighbours are
  // joined by. The record keeps its row, name and variable for reuse.
  frame_unlink(poly_frame, p);
  p->type = OBJ_TEMP;
  frame_push(poly_frame, p, key);
}

void PolyDestroy(Polynomial *p) {
  if (!frame_unlink(poly_frame, p)) {
    Polynomial blank{};
    blank.name = const_cast<char *>("");
    blank.degree = -1;
    PolyError1("PolyDestroy()", "Duplicate destroying", &blank);
  }
  poly_free(p);
}

// An empty variable means none, as in the Defs.
Polynomial *PolySetVar(Polynomial *p, const char *var) {
  // Covers a polynomial given its own variable, and null on both sides.
  if (var == p->var) return p;
  if (!var || !*var) {
    if (p->var) efree(p->var);
    p->var = nullptr;
  } else if (p->var && strlen(p->var) == strlen(var)) {
    // The buffer fits exactly when the lengths agree; memmove also allows var to overlap it.
    memmove(p->var, var, strlen(var) + 1);
  } else {
    // Copied before the old text is freed, since var may point into that text.
    char *copy = StringDup(var);
    if (p->var) efree(p->var);
    p->var = copy;
  }
  return p;
}

Polynomial *PolySetZero(Polynomial *p) {
  if (p->degree != -1) MatSetZero(p->coef);
  return p;
}

void PolyUndefCheck(Polynomial *p, const char *routine) {
  if (p->degree == -1) PolyError1(routine, "Undefined polynomial", p);
}

char *PolyToText(Polynomial *p, const char *var) { return poly_text(p, var); }

// The class is read from p, so this gives the same text as PolyToText.
char *C_PolyToText(Polynomial *p, const char *var) { return poly_text(p, var); }

// Frees the text it is given and puts a new one in its place, so *text must be a block that efree
// accepts.
void FoldText(char **text, int indent, int width, const char *line_break) {
  const char *s = *text;
  size_t n = strlen(s);
  // Computed without sign: an indent beyond the width never folds.
  unsigned long long room = static_cast<unsigned long long>(static_cast<long long>(width) - indent);
  std::string pad(indent > 0 ? indent : 0, ' ');
  std::string folded;
  unsigned long long count = 0;
  // The scan starts one character past i, so a leading minus does not end its own segment and each
  // pass advances.
  for (size_t i = 0; i < n;) {
    // A segment ends after a sign that is no exponent's and no complex
    // part's, so 1E-005 and (1,-2) stay whole.
    size_t j = i + 1;
    while (j < n && !((s[j] == '+' || s[j] == '-') && !strchr("eE(,", s[j - 1]))) ++j;
    // The sign stays at the end of its segment: "3*s^2 + s - 1" splits into "3*s^2 +", " s -" and
    // " 1".
    if (j < n) ++j;
    size_t len = j - i;
    count += len;
    // The room already leaves out the indent, so count restarts at the segment's length alone. A
    // segment longer than the room is not split.
    if (count > room) {
      folded += line_break;
      folded += pad;
      count = len;
    }
    folded.append(s + i, len);
    i = j;
  }
  efree(*text);
  *text = StringDup(folded.c_str());
}

Polynomial *PolyFileSave(Polynomial *p, const char *path, int append, int terminate) {
  // Checked before the file is opened, so that an undefined polynomial does not empty an existing
  // file.
  if (p->degree == -1) PolyError1("PolyFileSave()", "Undefined polynomial", p);
  FILE *out = save_open(path, append);
  if (!out) {
    // The context text takes the place of the object descriptions in the report, so PolyError gets
    // no objects.
    frame_context(poly_frame, "save %s(%s^%d), %s", p->name, var_or_s(p->var), p->degree, path);
    PolyError("PolyFileSave()", strfmt("Can't open file %s", path).c_str(), nullptr, nullptr);
  }
  poly_write(out, p, terminate);
  save_close(out);
  return p;
}

void PolyError(const char *routine, const char *message, Polynomial *p1, Polynomial *p2) {
  report_error(poly_form, routine, message, p1, p2);
}

void PolyError1(const char *routine, const char *message, Polynomial *p) {
  report_error(poly_form, routine, message, p, nullptr);
}
