// Rational objects: a quotient of two polynomials that share one variable.
// The class has one pool; a pooled rational holds no polynomials.
#include <cstring>

#include "base/text.h"
#include "objects/scheme.h"

namespace {

// Builds, copies, converts, prints and gives back quotients whose numerator and denominator are
// polynomials owned by the rational. rat_define makes both parts in one class, and they are either
// both defined or both of degree -1. The constructors from polynomials copy their arguments, so
// callers keep and undefine their own. RatUndef hands the two parts back to the polynomial class
// and pools only the bare record, which is why one pool serves rationals of all shapes.
void rat_free(Rational *r);
bool rat_empty_pools() { return frame_empty<Rational>(rat_frame, rat_free); }

// Both tables are indexed by coefficient class, which must therefore be 0 or 1.
Polynomial *(*const poly_def[])(const char *, int, const char *) = {PolyDef, C_PolyDef};
Rational *(*const rat_def[])(const char *, int, int) = {RatDef, C_RatDef};

// The parts are set without looking at old ones: a pooled record holds null there, because
// RatUndef takes its polynomials out first. They start without a variable.
Rational *rat_define(const char *name, int nume_degree, int deno_degree, int coef_class) {
  VEKT_CLASS_LOCK(LOCK_RATIONAL);
  TakenFrom from;
  Rational *r = frame_obtain<Rational>(rat_frame, 0, 0, name, from);
  r->coef_class = coef_class;
  // One undefined part makes the whole undefined: degrees 2 and -1 become -1 and -1.
  if (nume_degree < 0 || deno_degree < 0) nume_degree = deno_degree = -1;
  r->nume_degree = nume_degree;
  r->deno_degree = deno_degree;
  r->nume = MatSetClass(poly_def[coef_class]("", nume_degree, nullptr), OBJ_PART);
  r->deno = MatSetClass(poly_def[coef_class]("", deno_degree, nullptr), OBJ_PART);
  return r;
}

// From RatDestroy the parts are still present and go back to the polynomial class; a record from
// the pool has none, hence the null tests.
void rat_free(Rational *r) {
  free_record_name(r->name);
  if (r->nume) PolyUndef(r->nume);
  if (r->deno) PolyUndef(r->deno);
  efree(r);
}

// Stands in for a record that is no longer live in a report. It has no polynomials, and its
// degrees of -1 make rat_dumpable refuse it, so rat_write never follows the null pointers.
Rational blank_rational() {
  Rational blank{};
  blank.name = const_cast<char *>("");
  blank.nume_degree = blank.deno_degree = -1;
  return blank;
}

void rat_write(FILE *out, Rational *r, int terminate) {
  bool named = r->name[0] != '\0';
  int name_len = static_cast<int>(strlen(r->name));
  int indent = named ? name_len + 4 : 4;
  char *nume, *deno;
  // Both parts are written in one variable, the numerator's if it has one, else the denominator's;
  // with neither, the text uses s.
  RatToText(r, r->nume->var ? r->nume->var : r->deno->var, &nume, &deno);
  FoldText(&nume, indent, 75, "\n");
  FoldText(&deno, indent, 75, "\n");
  // For the name G the denominator is moved 4 columns, which puts its bracket under the
  // numerator's. Folded lines are indented by 5, in line with the text after the bracket.
  if (named) fprintf(out, "%s = (%s)/\n%*s(%s)", r->name, nume, name_len + 3, "", deno);
  else fprintf(out, "(%s)/\n(%s)", nume, deno);
  if (terminate) fputs(";\n\n", out);
  efree(nume);
  efree(deno);
}

// ---- reports ----

std::string rat_describe(const void *obj, const char *named, const char *unnamed) {
  const Rational *r = static_cast<const Rational *>(obj);
  return r->name[0] ? strfmt(named, r->name, r->nume_degree, r->deno_degree)
                    : strfmt(unnamed, r->nume_degree, r->deno_degree);
}

bool rat_dumpable(const void *obj) {
  const Rational *r = static_cast<const Rational *>(obj);
  return r->nume_degree != -1 && r->deno_degree != -1;
}

void rat_dump(FILE *out, void *obj) { rat_write(out, static_cast<Rational *>(obj), 1); }

const ReportForm rat_form = {&rat_frame, " for '%s(s^%d/s^%d)'", " for '(s^%d/s^%d)'", " and '%s(s^%d/s^%d)'",
                             " and '(s^%d/s^%d)'", "", "Can't open logfile\n", rat_describe, rat_dumpable,
                             rat_dump};

}  // namespace

// With no bound variable the bound is LLONG_MAX, so only the count limit can keep a record out of
// the pool.
ClassFrame rat_frame = {nullptr, 0, "RATIONAL_TABLE_MAX", LOCK_RATIONAL, RatInit, rat_empty_pools};

// The sentinel's parts are ordinary named polynomials, so they count as live in the polynomial
// class. The sentinel itself cannot come from RatDef, which would call RatInit again while there
// is no head.
void RatInit() {
  if (rat_frame.head) return;
  PolyInit();
  Rational *top = sentinel_record<Rational>("TOPRAT");
  top->nume = MatSetClass(PolyDef("TOPRAT-NUME", 0, nullptr), OBJ_PART);
  top->deno = MatSetClass(PolyDef("TOPRAT-DENO", 0, nullptr), OBJ_PART);
  frame_start(rat_frame, top);
}

Rational *RatDef(const char *name, int nume_degree, int deno_degree) {
  return rat_define(name, nume_degree, deno_degree, 0);
}

Rational *C_RatDef(const char *name, int nume_degree, int deno_degree) {
  return rat_define(name, nume_degree, deno_degree, 1);
}

// Unlike PolySameDef, this leaves the variable unset; RatDup sets it afterwards.
Rational *RatSameDef(Rational *r) {
  VEKT_CLASS_LOCK(LOCK_RATIONAL);
  return rat_define("", r->nume_degree, r->deno_degree, r->coef_class);
}

// Both parts of the copy get the numerator's variable, even if the source's denominator has
// another.
Rational *RatDup(Rational *r) { return RatSetVar(RatCopy(RatSameDef(r), r), r->nume->var); }

// An undefined polynomial, as most are while translating, gives an
// undefined rational of its class and variable.
Rational *RatNumeDef(Polynomial *p) {
  VEKT_CLASS_LOCK(LOCK_RATIONAL);
  int cls = p->coef_class;
  Rational *r;
  if (p->degree == -1) {
    r = rat_def[cls]("", -1, -1);
  } else {
    r = rat_def[cls]("", p->degree, 0);
    PolyCopy(r->nume, p);
    // The 1 must be of p's class, because PolyCopy refuses to mix classes. It is given back once
    // copied: s + 2 becomes (s + 2)/1.
    Polynomial *one = cls ? C_PolyOneDef(0, p->var) : PolyOneDef(0, p->var);
    PolyCopy(r->deno, one);
    PolyUndef(one);
  }
  if (p->var) RatSetVar(r, p->var);
  return r;
}

Rational *RatNumeDenoDef(Polynomial *n, Polynomial *d) {
  VEKT_CLASS_LOCK(LOCK_RATIONAL);
  int nc = n->coef_class, dc = d->coef_class;
  Rational *r;
  if (nc == dc && nc != 0 && nc != 1) RatError("RatNumeDenoDef()", "Invalid numerator", nullptr, nullptr);
  // Of two different classes, only real with complex is accepted, in either order.
  if (nc != dc && !((nc == 0 && dc == 1) || (nc == 1 && dc == 0)))
    RatError("RatNumeDenoDef()", "Invalid polynomials", nullptr, nullptr);
  // The class of the undefined result is nc | dc, so it is complex as soon as one part is: 0 | 1 =
  // 1.
  if (n->degree == -1 || d->degree == -1) {
    // The quotient of an undefined placeholder is an undefined rational.
    r = rat_define("", -1, -1, nc | dc);
  } else if (nc == dc) {
    r = rat_define("", n->degree, d->degree, nc);
    PolyCopy(r->nume, n);
    PolyCopy(r->deno, d);
  } else {
    // The real one is made complex first; the complex copy is given back.
    Polynomial *cn = nc ? n : PolyRealToComp(n);
    // Only the real part is converted, so exactly one of cn and cd is a new polynomial and the
    // other is the caller's own.
    Polynomial *cd = dc ? d : PolyRealToComp(d);
    r = C_RatDef("", n->degree, d->degree);
    PolyCopy(r->nume, cn);
    PolyCopy(r->deno, cd);
    // If cn is the caller's n, the copy is cd, and the other way round; undefining the wrong one
    // would take the caller's polynomial away.
    PolyUndef(cn == n ? cd : cn);
  }
  // The variable: the common one, or the only one; none when they differ.
  if (n->var && d->var) {
    // When the names differ neither part gets a variable, and the text falls back on s.
    if (strcmp(n->var, d->var) == 0) RatSetVar(r, n->var);
  } else if (n->var || d->var) {
    RatSetVar(r, n->var ? n->var : d->var);
  }
  return r;
}

// Both temporaries can be undefined at the end because the rational holds copies.
Rational *RatConst(double x) {
  Polynomial *n = PolyConst(x);
  Polynomial *d = PolyOneDef(0, nullptr);
  Rational *r = RatNumeDenoDef(n, d);
  PolyUndef(n);
  PolyUndef(d);
  return r;
}

Rational *C_RatConst(Complex *c) {
  Polynomial *n = C_PolyConst(c);
  // This denominator is real although the numerator is complex; RatNumeDenoDef converts it in its
  // mixed case.
  Polynomial *d = PolyOneDef(0, nullptr);
  Rational *r = RatNumeDenoDef(n, d);
  PolyUndef(n);
  PolyUndef(d);
  return r;
}

// The result is a new rational in either case, so r stays with the caller. The variable travels
// with the converted polynomials and is set again by RatNumeDenoDef.
Rational *RatRealToComp(Rational *r) {
  RatUndefCheck(r, "RatRealToComp()");
  if (r->coef_class == 1) return RatDup(r);
  Polynomial *n = PolyRealToComp(r->nume);
  Polynomial *d = PolyRealToComp(r->deno);
  Rational *c = RatNumeDenoDef(n, d);
  PolyUndef(n);
  PolyUndef(d);
  return c;
}

// Copies coefficients only, not the variable. The degrees must match part by part: s^1/s^2 does
// not fit s^2/s^1.
Rational *RatCopy(Rational *dst, Rational *src) {
  if (dst->coef_class != src->coef_class) RatError("RatCopy()", "Confliction of class", src, dst);
  if (dst->nume_degree != src->nume_degree || dst->deno_degree != src->deno_degree)
    RatError("RatCopy()", "Confliction of size", src, dst);
  PolyCopy(dst->nume, src->nume);
  PolyCopy(dst->deno, src->deno);
  return dst;
}

void RatUndef(Rational *r) {
  VEKT_CLASS_LOCK(LOCK_RATIONAL);
  if (r->state != REC_LIVE) {
    Rational blank = blank_rational();
    RatError1("RatUndef()", "Duplicate undefining", &blank);
  }
  if (!frame_keeps(rat_frame, 0, 0)) {
    // RatDestroy unlinks the record itself, so it is called while the record is still live.
    RatDestroy(r);
    return;
  }
  frame_unlink(rat_frame, r);
  // The parts are taken out before the record is pooled, because the next rat_define overwrites
  // both pointers and would lose them.
  Polynomial *nume = r->nume, *deno = r->deno;
  r->nume = r->deno = nullptr;
  r->nume_degree = r->deno_degree = 0;
  r->type = OBJ_TEMP;
  frame_push(rat_frame, r, 0);
  PolyUndef(nume);
  PolyUndef(deno);
}

void RatDestroy(Rational *r) {
  if (!frame_unlink(rat_frame, r)) {
    Rational blank = blank_rational();
    RatError1("RatDestroy()", "Duplicate destroying", &blank);
  }
  rat_free(r);
}

// The name passed may be the variable of either part: PolySetVar returns at once for the part that
// owns it and gives the other its own copy.
Rational *RatSetVar(Rational *r, const char *var) {
  PolySetVar(r->nume, var);
  PolySetVar(r->deno, var);
  return r;
}

void RatUndefCheck(Rational *r, const char *routine) {
  if (r->nume->degree == -1 || r->deno->degree == -1) RatError1(routine, "Undefined rational", r);
}

void RatToText(Rational *r, const char *var, char **nume_text, char **deno_text) {
  *nume_text = PolyToText(r->nume, var);
  *deno_text = PolyToText(r->deno, var);
}

Rational *RatFileSave(Rational *r, const char *path, int append, int terminate) {
  // Tested before the file is opened, since opening for writing would empty an existing file.
  if (r->nume->degree == -1 || r->deno->degree == -1) RatError1("RatFileSave()", "Undefined rational", r);
  FILE *out = save_open(path, append);
  if (!out) {
    // The context describes the rational and the path, and report_error clears it after use, so it
    // does not reach a later report.
    frame_context(rat_frame, "save %s(s^%d/s^%d), %s", r->name, r->nume_degree, r->deno_degree, path);
    RatError("RatFileSave()", strfmt("Can't open file %s", path).c_str(), nullptr, nullptr);
  }
  rat_write(out, r, terminate);
  save_close(out);
  return r;
}

void RatError(const char *routine, const char *message, Rational *r1, Rational *r2) {
  report_error(rat_form, routine, message, r1, r2);
}

void RatError1(const char *routine, const char *message, Rational *r) {
  report_error(rat_form, routine, message, r, nullptr);
}
