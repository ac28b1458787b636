// Rational objects: degrees, the constructors from polynomials with their
// variable rules, and the text form.
#include "unit/objects_support.h"

namespace {

// Turns a missing variable into a text, so that the tables can state it and EXPECT_STREQ can
// compare it.
const char *var_of(Polynomial *p) { return p->var ? p->var : "(none)"; }

}  // namespace

TEST(RationalObjects, ANegativeDegreeMakesBothUndefined) {
  // The numerator degree 2 is valid by itself, but the -1 beside it makes both sides undefined.
  Rational *r = RatDef("r", 2, -1);
  EXPECT_EQ(r->nume_degree, -1);
  EXPECT_EQ(r->deno_degree, -1);
  EXPECT_EQ(r->nume->degree, -1);
  EXPECT_EQ(r->deno->degree, -1);
  EXPECT_EQ(r->nume->type, OBJ_PART);
  RatUndef(r);
  // A pooled rational holds no polynomials.
  EXPECT_EQ(r->nume, nullptr);
  EXPECT_EQ(r->deno, nullptr);
}

// The result is complex as soon as one side is. A variable present on one side, or equal on both,
// is used for both sides; two different ones, such as x and y, leave none.
TEST(RationalObjects, NumeratorAndDenominatorSettleClassAndVariable) {
  struct Case {
    std::vector<double> n;
    bool n_complex;
    const char *n_var;
    std::vector<double> d;
    bool d_complex;
    const char *d_var;
    int coef_class;
    const char *var;  // of both results' polynomials
  } cases[] = {
      {{1, 1}, false, "x", {1, 0, 0, 0}, true, nullptr, 1, "x"},
      {{1, 1}, false, "x", {2, 1}, false, "y", 0, "(none)"},
      {{1, 1}, false, "x", {2, 1}, false, "x", 0, "x"},
      {{1, 0}, true, nullptr, {2, 1}, false, "t", 1, "t"},
      {{1}, false, nullptr, {2}, false, nullptr, 0, "(none)"},
  };
  for (const Case &c : cases) {
    auto make = [](const std::vector<double> &v, bool complex, const char *var) {
      // A complex list holds pairs, so {1, 0, 0, 0} is 4 / 2 - 1 = degree 1, while a real list of
      // two values has the same degree.
      int degree = static_cast<int>(v.size()) / (complex ? 2 : 1) - 1;
      Polynomial *p = complex ? C_PolyDef("", degree, var) : PolyDef("", degree, var);
      for (size_t k = 0; k < v.size(); ++k) coefs(p)[k] = v[k];
      return p;
    };
    Polynomial *n = make(c.n, c.n_complex, c.n_var), *d = make(c.d, c.d_complex, c.d_var);
    Rational *r = RatNumeDenoDef(n, d);
    EXPECT_EQ(r->coef_class, c.coef_class);
    EXPECT_EQ(r->nume->coef_class, c.coef_class);
    EXPECT_EQ(r->deno->coef_class, c.coef_class);
    EXPECT_EQ(r->nume_degree, n->degree);
    EXPECT_EQ(r->deno_degree, d->degree);
    EXPECT_STREQ(var_of(r->nume), c.var);
    EXPECT_STREQ(var_of(r->deno), c.var);
    // The values come across, made complex where needed.
    EXPECT_EQ(coefs(r->nume)[0], c.n[0]);
    RatUndef(r);
    // The rational has polynomials of its own, so the arguments are released separately.
    PolyUndef(n);
    PolyUndef(d);
  }
}

TEST(RationalObjects, APolynomialOverOne) {
  Polynomial *p = poly_of({2, 0, 3}, "z");
  // The denominator is supplied as the constant 1 in the variable of the numerator.
  Rational *r = RatNumeDef(p);
  EXPECT_EQ(r->nume_degree, 2);
  EXPECT_EQ(r->deno_degree, 0);
  EXPECT_EQ(coefs(r->nume)[2], 3);
  EXPECT_EQ(coefs(r->deno)[0], 1);
  EXPECT_STREQ(r->deno->var, "z");

  // An undefined polynomial, the usual case while translating, gives an
  // undefined rational of its class and variable.
  Polynomial *u = C_PolyDef("", -1, "w");
  Rational *ur = RatNumeDef(u);
  EXPECT_EQ(ur->coef_class, 1);
  EXPECT_EQ(ur->nume_degree, -1);
  EXPECT_EQ(ur->deno_degree, -1);
  EXPECT_STREQ(ur->nume->var, "w");
  EXPECT_STREQ(ur->deno->var, "w");

  Rational *dup = RatDup(r);
  EXPECT_STREQ(dup->deno->var, "z");
  EXPECT_EQ(coefs(dup->nume)[0], 2);
  Rational *comp = RatRealToComp(r);
  EXPECT_EQ(comp->coef_class, 1);
  // After the conversion the coefficient of power 2 sits at index 2 * 2 = 4.
  EXPECT_EQ(coefs(comp->nume)[4], 3);
  EXPECT_STREQ(comp->nume->var, "z");
  // So does a quotient with an undefined side, complex when either is.
  Polynomial *real_u = PolyDef("", -1, "w");
  // The defined side does not rescue the result: p has degree 2, yet both degrees come out as -1.
  // The class is still worked out from both arguments, as the complex u shows next.
  Rational *mixed = RatNumeDenoDef(real_u, p);
  EXPECT_EQ(mixed->coef_class, 0);
  EXPECT_EQ(mixed->nume_degree, -1);
  EXPECT_EQ(mixed->deno_degree, -1);
  Rational *mixed_c = RatNumeDenoDef(real_u, u);
  EXPECT_EQ(mixed_c->coef_class, 1);
  EXPECT_STREQ(mixed_c->nume->var, "w");
  for (Rational *x : {r, ur, dup, comp, mixed, mixed_c}) RatUndef(x);
  PolyUndef(p);
  PolyUndef(u);
  PolyUndef(real_u);
}

// The second line is indented by the width of the name and the equals sign: four blanks for \"r =
// \", five for \"rx = \" and none without a name.
TEST(RationalObjects, TextFormAlignsTheDenominatorUnderTheNumerator) {
  Polynomial *n = poly_of({1, 1}), *d = poly_of({2, 0, 1});
  Rational *unnamed = RatNumeDenoDef(n, d);
  // RatCopy returns its target, which keeps its own name. The target is made with the degrees of
  // the source, 1 over 2.
  Rational *named = RatCopy(RatDef("r", 1, 2), unnamed);
  // Changing the variable acts on numerator and denominator of this copy, and the unnamed source
  // still prints with s.
  Rational *in_x = RatSetVar(RatCopy(RatDef("rx", 1, 2), unnamed), "x");
  TempDir dir;
  struct Case {
    Rational *r;
    const char *text;
  } cases[] = {
      {named, "r = (s + 1)/\n    (s^2 + 2);\n\n"},
      {unnamed, "(s + 1)/\n(s^2 + 2);\n\n"},
      {in_x, "rx = (x + 1)/\n     (x^2 + 2);\n\n"},
  };
  for (const Case &c : cases) {
    // Each save starts the file anew, so the text read back belongs to the present case alone.
    RatFileSave(c.r, "r.txt", 0, 1);
    EXPECT_EQ(read_file("r.txt"), c.text);
  }
  EXPECT_EQ(report_of([&] { RatFileSave(named, "/no/such/dir/r", 0, 1); }),
            "\nsave r(s^1/s^2), /no/such/dir/r : Can't open file /no/such/dir/r in RatFileSave().\n");
  // An undefined rational is reported instead of written, and the message shows both degrees as
  // -1.
  EXPECT_EQ(report_of([] { RatFileSave(RatDef("", -1, -1), "r.txt", 0, 1); }),
            "\nUndefined rational for '(s^-1/s^-1)' in RatFileSave().\n");
  for (Rational *r : {named, unnamed, in_x}) RatUndef(r);
  PolyUndef(n);
  PolyUndef(d);
}
