// Polynomial objects: reuse with cleared coefficients, the constructors and
// conversions, the variable, and the text (PolyToText, FoldText,
// PolyFileSave).
#include <cstring>

#include "unit/objects_support.h"

namespace {

// PolyToText hands over a block, so the text is copied into a string before the block is freed.
std::string text_of(Polynomial *p, const char *var) {
  char *t = PolyToText(p, var);
  std::string s = t;
  efree(t);
  return s;
}

std::string folded(const char *text, int indent, int width) {
  char *t = StringDup(text);
  // FoldText gets the address of the pointer and may replace the block, so it needs a heap copy
  // and the release goes through the updated pointer.
  FoldText(&t, indent, width, "\n");
  std::string s = t;
  efree(t);
  return s;
}

}  // namespace

// Five coefficients make degree 4, and asking for degree 4 again returns the same record with the
// same coefficient matrix. Unlike a plain matrix, it comes back with zeros, and the old name and
// variable are gone.
TEST(PolynomialObjects, AReusedRecordKeepsItsCoefficientMatrixCleared) {
  Polynomial *p = poly_of({1, 2, 3, 4, 5}, "x", "p");
  Matrix *coef = p->coef;
  PolyUndef(p);
  Polynomial *again = PolyDef("", 4, nullptr);
  EXPECT_EQ(again, p);
  EXPECT_EQ(again->coef, coef);
  EXPECT_EQ(again->var, nullptr);
  EXPECT_STREQ(again->name, "");
  for (int k = 0; k <= 4; ++k) EXPECT_EQ(coefs(again)[k], 0);
  EXPECT_EQ(coef->type, OBJ_PART);
  PolyUndef(again);

  // Taken through the empty key, the record gets a coefficient matrix of
  // the new shape and class.
  Polynomial *c = C_PolyDef("", 7, "z");
  // Degree 7 needs eight coefficients, one column for each power from 0 to 7.
  EXPECT_EQ(c->coef->cols, 8);
  EXPECT_EQ(c->coef->elem_class, MAT_COMPLEX);
  EXPECT_STREQ(c->var, "z");
  PolyUndef(c);
}

// Complex coefficients lie as pairs, so power k has its real part at 2 * k and its imaginary part
// at 2 * k + 1.
TEST(PolynomialObjects, ConstructorsAndConversions) {
  Polynomial *one = C_PolyOneDef(2, "q");
  EXPECT_EQ(one->coef_class, 1);
  for (int k = 0; k <= 2; ++k) {
    EXPECT_EQ(coefs(one)[2 * k], 1);
    EXPECT_EQ(coefs(one)[2 * k + 1], 0);
  }
  Matrix *row = C_MatDef("", 1, 2);
  double parts[] = {1, 2, 0, 0};
  memcpy(row->data, parts, sizeof parts);
  Polynomial *from_row = PolyCoefDef(row, "w");
  // The degree follows the number of columns, not the values: the leading coefficient is zero, yet
  // the degree stays 1 and the text simply leaves that term out.
  EXPECT_EQ(from_row->degree, 1);
  EXPECT_EQ(from_row->coef_class, 1);
  EXPECT_EQ(text_of(from_row, "w"), "(1,2)");

  Polynomial *real = poly_of({-1, 3}, "x");
  Polynomial *comp = PolyRealToComp(real);
  EXPECT_EQ(comp->coef_class, 1);
  EXPECT_STREQ(comp->var, "x");
  EXPECT_EQ(coefs(comp)[2], 3);
  EXPECT_EQ(coefs(comp)[3], 0);
  Polynomial *same = PolySameDef(comp);
  EXPECT_EQ(same->coef_class, 1);
  EXPECT_EQ(same->degree, 1);
  EXPECT_STREQ(same->var, "x");

  PolySetVar(same, "longer");
  EXPECT_STREQ(same->var, "longer");
  // The argument is the string the polynomial already holds, so it must not be released before it
  // has been copied.
  PolySetVar(same, same->var);
  EXPECT_STREQ(same->var, "longer");
  // An empty name is stored as no variable at all.
  PolySetVar(same, "");
  EXPECT_EQ(same->var, nullptr);

  // An undefined polynomial, the usual case while translating, has an
  // undefined complex form in the same variable.
  Polynomial *undefined = PolyDef("u", -1, "q");
  Polynomial *undefined_comp = PolyRealToComp(undefined);
  EXPECT_EQ(undefined_comp->coef_class, 1);
  EXPECT_EQ(undefined_comp->degree, -1);
  EXPECT_STREQ(undefined_comp->var, "q");
  for (Polynomial *p : {one, from_row, real, comp, same, undefined, undefined_comp}) PolyUndef(p);
  MatUndef(row);
}

// Terms run from the highest power down, zero terms are dropped, and a coefficient of 1 is left
// out beside a power. For example, {5, -1, 0, -2} gives \"- 2*s^3 - s + 5\". Without a variable
// name the text uses s, and the bare variable has a form of its own.
TEST(PolynomialObjects, TextOfRealAndComplexPolynomials) {
  struct Case {
    std::vector<double> coefs;  // power 0 first; complex: pairs
    bool complex;
    const char *var;
    const char *text;
  } cases[] = {
      {{0, 1}, false, "z", "Polynomial(\"z\")"},
      {{1, 0, -1}, false, nullptr, "- s^2 + 1"},
      {{-1, 3}, false, nullptr, "3*s - 1"},
      {{0, -1}, false, nullptr, "- s"},
      {{-2.5}, false, nullptr, "- 2.5"},
      {{}, false, nullptr, "0"},
      {{0, 0, 0, 0}, false, nullptr, "0"},
      {{1, 1}, false, "x", "x + 1"},
      {{1, 2, 3}, false, nullptr, "3*s^2 + 2*s + 1"},
      {{5, -1, 0, -2}, false, nullptr, "- 2*s^3 - s + 5"},
      {{0, 0, 1, 1}, false, "y", "y^3 + y^2"},
      {{0, 0, -1, 0}, false, nullptr, "- s^2"},
      {{1e-5, 0, 1}, false, nullptr, "s^2 + 1E-05"},
      {{1, 2, 0, 0}, true, nullptr, "(1,2)"},
      {{0, 0, 1, -1}, true, "x", "(1,-1)*x"},
      {{1, 0, 0, 0, 2, 3}, true, nullptr, "(2,3)*s^2 + (1,0)"},
      {{0, 0, 0, 0}, true, nullptr, "0"},
      {{}, true, nullptr, "0"},
  };
  for (const Case &c : cases) {
    // Two numbers make one complex coefficient. An empty list gives degree -1, so the undefined
    // polynomial is covered too, and its text is \"0\".
    int n = static_cast<int>(c.coefs.size()) / (c.complex ? 2 : 1);
    Polynomial *p = c.complex ? C_PolyDef("", n - 1, c.var) : PolyDef("", n - 1, c.var);
    for (size_t k = 0; k < c.coefs.size(); ++k) coefs(p)[k] = c.coefs[k];
    EXPECT_EQ(text_of(p, c.var), c.text);
    PolyUndef(p);
  }
}

// The break goes in right after the sign and the blank behind it stays, so indent 1 shows two
// blanks on the next line. Signs inside an exponent or a complex pair, as in \"1E-005\" and
// \"(1,-2)\", are no places to break.
TEST(PolynomialObjects, FoldTextBreaksAfterSignsThatEndATerm) {
  struct Case {
    const char *text;
    int indent, width;
    const char *folded;
  } cases[] = {
      {"a + b + c", 1, 6, "a +\n  b +\n  c"},
      {"a + b + c", 0, 100, "a + b + c"},
      {"1E-005*s + (1,-2)*s^2", 0, 12, "1E-005*s +\n (1,-2)*s^2"},
      {"- s^2 + 1", 0, 3, "\n- s^2 +\n 1"},  // the leading sign stays with its term
      {"a + b + c", 10, 5, "a + b + c"},    // an indent beyond the width never folds
      {"", 4, 75, ""},
  };
  for (const Case &c : cases) EXPECT_EQ(folded(c.text, c.indent, c.width), c.folded) << c.text;
}

TEST(PolynomialObjects, FileSaveWritesTheFoldedTextAfterTheName) {
  // 31 coefficients give degree 30, long enough to need several lines. The 72-character name
  // leaves too little room, so that text must stay on one line.
  std::vector<double> ones(31, 1.0);
  Polynomial *named = poly_of({1, 0, -1}, nullptr, "p");
  Polynomial *longp = poly_of(ones, "x");
  Polynomial *long_name = poly_of(ones, "x", std::string(72, 'n').c_str());
  TempDir dir;
  PolyFileSave(named, "p.txt", 0, 1);
  EXPECT_EQ(read_file("p.txt"), "p = - s^2 + 1;\n\n");

  // Unnamed: lines of at most 71 characters after the first, indented by 4.
  PolyFileSave(longp, "long.txt", 0, 0);
  std::string text = read_file("long.txt");
  EXPECT_EQ(text.substr(0, 27), "x^30 + x^29 + x^28 + x^27 +");
  EXPECT_NE(text.find("\n    "), std::string::npos);
  char *flat = PolyToText(longp, "x");
  std::string unfolded = text;
  // Taking out each line feed with its four blanks must give back the unfolded text, so folding
  // neither loses nor changes a character.
  for (size_t at; (at = unfolded.find("\n    ")) != std::string::npos;) unfolded.erase(at, 5);
  EXPECT_EQ(unfolded, flat);
  efree(flat);

  PolyFileSave(long_name, "name.txt", 0, 1);
  std::string one_line = read_file("name.txt");
  // The first line feed is the second last character, so nothing but the closing pair is there.
  EXPECT_EQ(one_line.find('\n'), one_line.size() - 2);

  EXPECT_EQ(report_of([&] { PolyFileSave(named, "/no/such/dir/p", 0, 1); }),
            "\nsave p(s^2), /no/such/dir/p : Can't open file /no/such/dir/p in PolyFileSave().\n");
  // PolyToText writes an undefined polynomial as 0, but saving one is refused with a report.
  EXPECT_EQ(report_of([] { PolyFileSave(PolyDef("", -1, "x"), "p.txt", 0, 1); }),
            "\nUndefined polynomial for '(x^-1)' in PolyFileSave().\n");
  for (Polynomial *p : {named, longp, long_name}) PolyUndef(p);
}
