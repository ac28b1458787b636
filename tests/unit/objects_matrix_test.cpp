// Matrix objects: reuse by number of elements, the element objects of
// polynomial and rational matrices, the fills and conversions, and the text
// form.
#include "unit/objects_support.h"

// The pool key is the product of rows and columns, so 3x2, 2x3 and 6x1 share one record. MatDef
// does not clear it, which is why element 5 still reads 6.
TEST(MatrixObjects, ARecordIsReusedByItsNumberOfElementsWithItsOldValues) {
  Matrix *m = MatDef("", 3, 2);
  for (int i = 0; i < 6; ++i) reals(m)[i] = i + 1;
  MatUndef(m);
  Matrix *again = MatDef("x", 2, 3);
  EXPECT_EQ(again, m);
  EXPECT_EQ(again->rows, 2);
  EXPECT_EQ(again->cols, 3);
  EXPECT_STREQ(again->name, "x");
  EXPECT_EQ(again->type, OBJ_TEMP);
  EXPECT_EQ(reals(again)[5], 6);
  MatUndef(again);

  // A zero matrix clears a reused block.
  Matrix *zero = MatZDef2(6, 1);
  EXPECT_EQ(zero, m);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(reals(zero)[i], 0);
  MatUndef(zero);
}

// Element objects stay with a pooled matrix and remain live after MatUndef. MatDestroy is what
// ends them, so the count then falls by four and just the constant is left.
TEST(MatrixObjects, PolynomialAndRationalMatricesOwnUndefinedElements) {
  int polys_live = objects_live(SymClass::Polynomial);
  Matrix *p = P_MatDef("", 2, 2);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(polys(p)[i]->degree, -1);
    EXPECT_EQ(polys(p)[i]->type, OBJ_ELEMENT);
  }
  // The fill stores copies, so the constant stays live by itself and is counted separately below.
  P_MatFillValue(p, PolyConst(3));
  MatUndef(p);
  EXPECT_EQ(objects_live(SymClass::Polynomial), polys_live + 4 + 1);  // the elements, the constant

  // Taken again with the same number of elements: undefined elements.
  Matrix *again = P_MatDef("", 1, 4);
  EXPECT_EQ(again, p);
  // The elements had been filled with degree 0 before the release, so degree -1 shows that reuse
  // makes them undefined again.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(polys(again)[i]->degree, -1);
    EXPECT_EQ(polys(again)[i]->type, OBJ_ELEMENT);
  }
  MatDestroy(again);
  EXPECT_EQ(objects_live(SymClass::Polynomial), polys_live + 1);

  Matrix *r = R_MatDef("", 1, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(rats(r)[i]->nume_degree, -1);
    // Elements of a rational matrix are marked OBJ_PART, unlike the OBJ_ELEMENT of polynomial
    // elements above.
    EXPECT_EQ(rats(r)[i]->type, OBJ_PART);
  }
  MatUndef(r);
}

// The change to a complex class goes one way: a later fill with a real polynomial leaves the
// matrix complex, and the value 5 is stored as the real part of a pair.
TEST(MatrixObjects, FillsMakeTheMatrixComplexOnlyForAComplexValue) {
  Complex *c = CompDef("", 1, 2);
  Polynomial *cp = C_PolyConst(c);
  Polynomial *rp = PolyConst(5);
  Matrix *m = P_MatDef("", 1, 2);
  P_MatFillValue(m, cp);
  EXPECT_EQ(m->elem_class, MAT_C_POLYNOMIAL);
  P_MatFillValue(m, rp);
  EXPECT_EQ(m->elem_class, MAT_C_POLYNOMIAL);
  EXPECT_EQ(coefs(polys(m)[1])[0], 5);
  EXPECT_EQ(polys(m)[1]->type, OBJ_ELEMENT);

  Rational *cr = C_RatConst(c);
  Matrix *r = R_MatDef("", 2, 1);
  R_MatFillValue(r, cr);
  EXPECT_EQ(r->elem_class, MAT_C_RATIONAL);
  EXPECT_EQ(rats(r)[0]->coef_class, 1);
  for (Matrix *x : {m, r}) MatUndef(x);
  PolyUndef(cp);
  PolyUndef(rp);
  RatUndef(cr);
  CompUndef(c);
}

TEST(MatrixObjects, CopiesAndFillsFromTheMatrixItselfStaySound) {
  Matrix *m = P_MatDef("", 1, 3);
  // The source is one of the elements about to be replaced, so a fill must not release it before
  // the last copy is made.
  P_MatFillValue(m, polys(m)[0]);  // undefined, from the matrix itself
  Polynomial *two = PolyConst(2);
  P_MatFillValue(m, two);
  // The source is released before the elements are read, which shows that the matrix holds copies
  // of its own.
  PolyUndef(two);
  P_MatFillValue(m, polys(m)[1]);
  // A self-copy must leave the elements live with their values, although source and target are the
  // same objects.
  MatCopy(m, m);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(polys(m)[i]->state, REC_LIVE);
    EXPECT_EQ(polys(m)[i]->degree, 0);
    EXPECT_EQ(coefs(polys(m)[i])[0], 2);
  }
  Matrix *dup = MatDup(m);
  // A duplicate has its own element objects, so releasing both matrices does not release an
  // element twice.
  EXPECT_NE(polys(dup)[0], polys(m)[0]);
  EXPECT_EQ(coefs(polys(dup)[2])[0], 2);

  Matrix *r = R_MatDef("", 1, 2);
  Rational *half = RatConst(0.5);
  R_MatFillValue(r, half);
  RatUndef(half);
  R_MatFillValue(r, rats(r)[0]);
  MatCopy(r, r);
  EXPECT_EQ(rats(r)[1]->state, REC_LIVE);
  EXPECT_EQ(coefs(rats(r)[1]->nume)[0], 0.5);
  for (Matrix *x : {m, dup, r}) MatUndef(x);
}

// Complex values lie as pairs of real and imaginary part, so the second element, -2, moves from
// index 1 to index 2 and index 1 holds the zero imaginary part.
TEST(MatrixObjects, ConversionsAndZeroFollowTheElementClass) {
  Matrix *m = MatDef("", 1, 2);
  reals(m)[0] = 1.5;
  reals(m)[1] = -2;
  Matrix *c = MatRealToComp(m);
  EXPECT_EQ(c->elem_class, MAT_COMPLEX);
  EXPECT_EQ(reals(c)[0], 1.5);
  EXPECT_EQ(reals(c)[1], 0);
  EXPECT_EQ(reals(c)[2], -2);
  EXPECT_EQ(MatIsComplex(c), 1);
  EXPECT_EQ(MatIsReal(c), 0);

  Matrix *p = P_MatDef("", 1, 1);
  Polynomial *x = poly_of({1, 2}, "x");
  P_MatFillValue(p, x);
  Matrix *pc = MatRealToComp(p);
  EXPECT_EQ(pc->elem_class, MAT_C_POLYNOMIAL);
  // The elements are converted along with the class of the matrix, and they keep their variable.
  EXPECT_EQ(polys(pc)[0]->coef_class, 1);
  EXPECT_STREQ(polys(pc)[0]->var, "x");
  EXPECT_EQ(polys(pc)[0]->type, OBJ_ELEMENT);

  Matrix *same = MatSameDef(pc);
  EXPECT_EQ(same->elem_class, MAT_C_POLYNOMIAL);
  // Zero for a polynomial element is the constant 0 of degree 0, which differs from the undefined
  // degree -1.
  MatSetZero(p);
  EXPECT_EQ(polys(p)[0]->degree, 0);
  EXPECT_EQ(coefs(polys(p)[0])[0], 0);
  MatSetZero(c);
  EXPECT_EQ(reals(c)[2], 0);
  for (Matrix *o : {m, c, p, pc, same}) MatUndef(o);
  PolyUndef(x);
}

// 100000 * 100000 elements of 8 bytes make 80000000000, which does not fit in 32 bits. The exact
// number in the message shows that the size was not cut off.
TEST(MatrixObjects, ATooLargeMatrixIsAnAllocationFailure) {
  EXPECT_EQ(report_of([] { MatDef("", 100000, 100000); }), "\nemalloc(80000000000) : Out of memory !!\n");
}

namespace {

// The text form written by MatFileSave to a file.
std::string saved(Matrix *m) {
  TempDir dir;
  MatFileSave(m, "m.txt", 0, 1);
  return read_file("m.txt");
}

}  // namespace

// The line break depends on the element kind: four reals, two complex numbers or one polynomial to
// a line. A row of five reals therefore puts its fifth value on a second line.
TEST(MatrixObjects, TextFormOfEachElementKind) {
  Matrix *row = MatDef("", 1, 5);
  for (int i = 0; i < 5; ++i) reals(row)[i] = i + 1;
  Matrix *named = MatDef("A", 2, 2);
  for (int i = 0; i < 4; ++i) reals(named)[i] = i - 1.5;
  Matrix *comp = C_MatDef("", 1, 3);
  double parts[] = {1, 2, 3, -4, 0, 0};
  for (int i = 0; i < 6; ++i) reals(comp)[i] = parts[i];
  Matrix *poly = P_MatDef("P", 1, 2);
  Polynomial *x1 = poly_of({1, 1}, "x");
  P_MatFillValue(poly, x1);
  // The filled copy is released before its slot takes an undefined polynomial, which the matrix
  // then owns and which is written as 0.
  PolyUndef(polys(poly)[1]);
  polys(poly)[1] = MatSetClass(PolyDef("", -1, nullptr), OBJ_ELEMENT);
  Matrix *rat = R_MatDef("", 1, 1);
  Polynomial *n = poly_of({1, 1}), *d = poly_of({2, 0, 1});
  Rational *r = RatNumeDenoDef(n, d);
  R_MatFillValue(rat, r);

  struct Case {
    Matrix *m;
    const char *text;
  } cases[] = {
      {row,
       "[[  1.00000000E+00,  2.00000000E+00,  3.00000000E+00,  4.00000000E+00,\n"
       "    5.00000000E+00  ]];\n\n"},
      {named,
       "A = [\n [ -1.50000000E+00, -5.00000000E-01  ]\n [  5.00000000E-01,  1.50000000E+00  ]];\n\n"},
      {comp,
       "[[(  1.00000000E+00,  2.00000000E+00),  (  3.00000000E+00, -4.00000000E+00),  \n"
       "  (  0.00000000E+00,  0.00000000E+00)]];\n\n"},
      {poly, "P = [\n [ x + 1,  \n   0 ]];\n\n"},
      {rat, "[[ (s + 1)/\n   (s^2 + 2) ]];\n\n"},
      {MatDef("E", 0, 3), "E = [\n ];\n\n"},
      {MatDef("", 2, 0), "[];\n\n"},
  };
  for (const Case &c : cases) EXPECT_EQ(saved(c.m), c.text);

  for (Matrix *m : {row, named, comp, poly, rat}) MatUndef(m);
  for (Polynomial *p : {x1, n, d}) PolyUndef(p);
  RatUndef(r);
}

// The third argument appends and the fourth ends the statement. \"[]\" followed by an appended
// \"[];\" gives \"[][];\", and the next call with 0 starts the file afresh.
TEST(MatrixObjects, FileSaveAppendsWritesToStdoutAndReportsAFileThatDoesNotOpen) {
  Matrix *m = MatDef("", 0, 0);
  {
    TempDir dir;
    MatFileSave(m, "m.txt", 0, 0);
    MatFileSave(m, "m.txt", 1, 1);
    EXPECT_EQ(read_file("m.txt"), "[][];\n\n");
    MatFileSave(m, "m.txt", 0, 0);
    EXPECT_EQ(read_file("m.txt"), "[]");
  }
  // The name \"stdout\" selects the standard output, so the text is captured there and no file is
  // read.
  testing::internal::CaptureStdout();
  MatFileSave(m, "stdout", 0, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[];\n\n");
  MatUndef(m);
  EXPECT_EQ(report_of([] { MatFileSave(MatDef("B", 1, 2), "/no/such/dir/m.txt", 0, 1); }),
            "\nsave B(1x2), \"/no/such/dir/m.txt\" : Can't open file /no/such/dir/m.txt in MatFileSave().\n");
}
