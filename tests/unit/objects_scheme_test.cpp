// What the six value classes share: the life of a record from Def through
// its pool back to a Def, double releases, the pool limits read from the
// environment, and the reports with their log entries.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "unit/objects_support.h"

namespace {

// One class, driven through the same steps.
struct ClassCase {
  const char *name;
  int cls;
  long long key;                           // pool key of make()'s object
  // The signatures use void * so that six unrelated record types fit one table; the lambdas cast
  // back with as<T>().
  std::function<void *()> make;
  std::function<void *(void *)> dup;
  // An empty function here is skipped by the scheme test, which checks it before the call.
  std::function<void(void *, void *)> copy;  // none for Complex
  // undef is expected to raise the pooled count by one; after destroy the scheme test looks at the
  // live count alone.
  std::function<void(void *)> undef, destroy;
  // Both texts describe the record as it lies in the pool, not as make() built it: the string made
  // from "abc" shows length -1 and the 2 x 3 matrix shows 0 x 0.
  const char *undef_twice, *destroy_pooled;  // the double-release reports
};

// T must be the type the pointer had before it became void *, since static_cast checks nothing at
// run time.
template <class T> T *as(void *o) { return static_cast<T *>(o); }

// The keys follow from what make() builds. "abc" has length 3 and key 3 + 1 = 4; the complex
// polynomial of degree 3 has 2 * 3 + 1 + 2 = 9, against 8 for a real one; the complex 2 x 3 matrix
// has 6 * 6 plus its element class; the list uses its length. give_back() searches this table too,
// so two rows of one class would release a record twice.
const ClassCase class_cases[] = {
    {"vkString", SymClass::String, 4, [] { return (void *)vkStringStringDef("abc"); },
     [](void *o) { return (void *)vkStringDup(as<vkString>(o)); },
     [](void *d, void *s) { vkStringCopy(as<vkString>(d), as<vkString>(s)); },
     [](void *o) { vkStringUndef(as<vkString>(o)); }, [](void *o) { vkStringDestroy(as<vkString>(o)); },
     "\nDuplicate undefing for '(length=-1)' in vkStringUndef().\n",
     "\nDuplicate destroying for '(length=-1)' in vkStringDestroy().\n"},
    {"Complex", SymClass::Complex, 0, [] { return (void *)CompDef("z", 1, 2); },
     [](void *o) { return (void *)CompDup(as<Complex>(o)); }, nullptr,
     [](void *o) { CompUndef(as<Complex>(o)); }, [](void *o) { CompDestroy(as<Complex>(o)); },
     "\nDuplicate undefing for '(0,0)' in CompUndef().\n",
     "\nDuplicate destroying for '(0,0)' in CompDestroy().\n"},
    {"Polynomial", SymClass::Polynomial, 2 * 3 + 1 + 2, [] { return (void *)C_PolyDef("p", 3, "x"); },
     [](void *o) { return (void *)PolyDup(as<Polynomial>(o)); },
     [](void *d, void *s) { PolyCopy(as<Polynomial>(d), as<Polynomial>(s)); },
     [](void *o) { PolyUndef(as<Polynomial>(o)); }, [](void *o) { PolyDestroy(as<Polynomial>(o)); },
     "\nDuplicate undefining for '(s^-1)' in PolyUndef().\n",
     "\nDuplicate destroying for '(s^-1)' in PolyDestroy().\n"},
    {"Rational", SymClass::Rational, 0, [] { return (void *)RatDef("r", 2, 1); },
     [](void *o) { return (void *)RatDup(as<Rational>(o)); },
     [](void *d, void *s) { RatCopy(as<Rational>(d), as<Rational>(s)); },
     [](void *o) { RatUndef(as<Rational>(o)); }, [](void *o) { RatDestroy(as<Rational>(o)); },
     "\nDuplicate undefining for '(s^-1/s^-1)' in RatUndef().\n",
     "\nDuplicate destroying for '(s^-1/s^-1)' in RatDestroy().\n"},
    {"Matrix", SymClass::Matrix, 6 * 6 + MAT_COMPLEX, [] { return (void *)C_MatDef("m", 2, 3); },
     [](void *o) { return (void *)MatDup(as<Matrix>(o)); },
     [](void *d, void *s) { MatCopy(as<Matrix>(d), as<Matrix>(s)); },
     [](void *o) { MatUndef(as<Matrix>(o)); }, [](void *o) { MatDestroy(as<Matrix>(o)); },
     "\nDuplicate undefining in MatUndef().\n",
     "\nDuplicate destroying for '(0 x 0)' in MatDestroy().\n"},
    {"List", SymClass::List, 2,
     [] {
       List *l = ListDef("l", 2);
       double x = 1.5;
       // A string's value is itself a pointer, so &s is passed below just as &x is for the Real:
       // both are the address of the variable that holds the value.
       vkString *s = vkStringStringDef("e");
       ListSetObject(l, 1, SymClass::Real, &x);
       ListSetObject(l, 2, SymClass::String, &s);
       // s is out of reach once the lambda returns, so its string is given back here. The list is
       // then duplicated, copied and released without it.
       vkStringUndef(s);
       return (void *)l;
     },
     [](void *o) { return (void *)ListDup(as<List>(o)); },
     [](void *d, void *s) { ListCopy(as<List>(d), as<List>(s)); },
     [](void *o) { ListUndef(as<List>(o)); }, [](void *o) { ListDestroy(as<List>(o)); },
     "\nDuplicate undefining in \"(0 element(s))\" in ListUndef().\n",
     "\nDuplicate destroying in \"(0 element(s))\" in ListDestroy().\n"},
};

}  // namespace

// One script for the six classes: make, duplicate, copy, give back, take again, release twice,
// destroy. The live and pooled counts are compared with their values at the start of the round, so
// objects that other tests left live do not matter.
TEST(ObjectScheme, RecordsGoThroughTheirPoolAndBackInEveryClass) {
  for (const ClassCase &c : class_cases) {
    SCOPED_TRACE(c.name);
    objects_reread_limits();  // empty pools: every Def below takes what the steps gave back
    int live = objects_live(c.cls);
    int pooled = objects_pooled(c.cls, c.key);

    void *a = c.make();
    void *b = c.dup(a);
    if (c.copy) c.copy(b, a);
    // Making and duplicating add a live object each. The copy writes into the existing b, so the
    // count must stay at two above the start.
    EXPECT_EQ(objects_live(c.cls), live + 2);

    // b goes back while a stays live, which leaves b as the record that the next make() has to
    // pick.
    c.undef(b);
    EXPECT_EQ(objects_live(c.cls), live + 1);
    EXPECT_EQ(objects_pooled(c.cls, c.key), pooled + 1);

    // The next Def of that key takes the record just given back.
    void *again = c.make();
    // The addresses are compared because equal contents would not prove that the record was
    // reused.
    EXPECT_EQ(again, b);
    EXPECT_EQ(objects_pooled(c.cls, c.key), pooled);

    // This release is legal. It puts the record in the pool, so the two calls after it both hit a
    // record that is already there.
    c.undef(again);
    EXPECT_EQ(report_of([&] { c.undef(again); }), c.undef_twice);
    // Destroying a pooled record must be refused as well, since the pool still holds it and would
    // hand it out later.
    EXPECT_EQ(report_of([&] { c.destroy(again); }), c.destroy_pooled);
    EXPECT_EQ(objects_pooled(c.cls, c.key), pooled + 1);  // the pool is unharmed

    // a never went into the pool, so its destruction is accepted and the live count is back where
    // the round began.
    c.destroy(a);
    EXPECT_EQ(objects_live(c.cls), live);
  }
}

// Three real 1 x 1 matrices share the key 6 * 1 + 0 = 6. Given back in the order a, b, c, they
// leave b between the other two, where a test of the top record alone would miss it.
TEST(ObjectScheme, GivingBackARecordDeepInAPoolIsCaught) {
  Matrix *a = MatDef("", 1, 1), *b = MatDef("", 1, 1), *c = MatDef("", 1, 1);
  // Read after the three Defs, as these may have drawn records out of this same pool.
  int pooled = objects_pooled(SymClass::Matrix, 6);
  MatUndef(a);
  MatUndef(b);
  MatUndef(c);
  EXPECT_EQ(report_of([&] { MatUndef(b); }), "\nDuplicate undefining in MatUndef().\n");
  EXPECT_EQ(objects_pooled(SymClass::Matrix, 6), pooled + 3);
  // The pool still hands out its records in order, last given back first.
  EXPECT_EQ(MatDef("", 1, 1), c);
  EXPECT_EQ(MatDef("", 1, 1), b);
  EXPECT_EQ(MatDef("", 1, 1), a);
  // The three checks above took the records out again, so they are live and may be given back once
  // more.
  for (Matrix *m : {a, b, c}) MatUndef(m);
}

TEST(ObjectScheme, SentinelsAreNeverGivenBack) {
  // From the newest record the older links lead to the sentinel.
  Polynomial *probe = PolyDef("", 0, nullptr);
  // The new probe guarantees a record to start from, whatever else is live. The walk has to come
  // before PolyUndef(probe), because it begins with probe's own older link.
  Polynomial *top = probe;
  while (top->older) top = top->older;
  PolyUndef(probe);
  EXPECT_STREQ(top->name, "TOPPOLY");
  EXPECT_EQ(top->type, OBJ_VAR);
  // The sentinel gets the same report as a record released twice, with its degree shown as -1.
  EXPECT_EQ(report_of([&] { PolyUndef(top); }), "\nDuplicate undefining for '(s^-1)' in PolyUndef().\n");
}

// ---- limits ----

TEST(ObjectScheme, LimitsComeFromTheEnvironmentAndBadTextsGiveTheDefault) {
  // A bound that is negative, empty, not a number, followed by other characters or too large for a
  // 32-bit int gives 1000, so "12abc" is not read as 12. Zero is a valid bound and stays 0. For a
  // count limit the default is 0, as "-2" and "oops" show.
  struct Case {
    const char *var, *value;
    int cls;
    bool bound;  // the bound, else the count limit
    long long expected;
  } cases[] = {
      {"MATRIX_SIZE_MAX", "7", SymClass::Matrix, true, 7},
      {"MATRIX_SIZE_MAX", "-5", SymClass::Matrix, true, 1000},
      {"MATRIX_SIZE_MAX", "abc", SymClass::Matrix, true, 1000},
      {"MATRIX_SIZE_MAX", "12abc", SymClass::Matrix, true, 1000},
      {"MATRIX_SIZE_MAX", "", SymClass::Matrix, true, 1000},
      {"MATRIX_SIZE_MAX", "99999999999", SymClass::Matrix, true, 1000},
      {"MATRIX_SIZE_MAX", "0", SymClass::Matrix, true, 0},
      {"STRING_LENGTH_MAX", "-1", SymClass::String, true, 1000},
      {"STRING_LENGTH_MAX", "20", SymClass::String, true, 20},
      {"POLYNOMIAL_DEGREE_MAX", "x", SymClass::Polynomial, true, 1000},
      {"POLYNOMIAL_DEGREE_MAX", "3", SymClass::Polynomial, true, 3},
      {"LIST_LENGTH_MAX", "5", SymClass::List, true, 5},
      {"MATRIX_TABLE_MAX", "3", SymClass::Matrix, false, 3},
      {"MATRIX_TABLE_MAX", "-2", SymClass::Matrix, false, 0},
      {"MATRIX_TABLE_MAX", "oops", SymClass::Matrix, false, 0},
      {"STRING_TABLE_MAX", "4", SymClass::String, false, 4},
      {"COMP_TABLE_MAX", "5", SymClass::Complex, false, 5},
      {"RATIONAL_TABLE_MAX", "6", SymClass::Rational, false, 6},
      {"POLYNOMIAL_TABLE_MAX", "8", SymClass::Polynomial, false, 8},
      {"POLYNOMIAL_TABLE_MAX", "8", SymClass::List, false, 8},  // lists share the variable
  };
  for (const Case &c : cases) {
    // Lives for one round of the loop: its destructor unsets the variable and rereads the limits
    // before the next case sets another.
    PoolLimits limits({{c.var, c.value}});
    // A class has both kinds of limit, as Matrix does with MATRIX_SIZE_MAX and MATRIX_TABLE_MAX,
    // so the class code alone cannot say which one a row means.
    long long got = c.bound ? objects_bound(c.cls) : objects_count_limit(c.cls);
    EXPECT_EQ(got, c.expected) << c.var << "=" << c.value;
  }
  // The last PoolLimits is gone by now, so both kinds of limit must be back at their defaults.
  EXPECT_EQ(objects_bound(SymClass::Matrix), 1000);
  EXPECT_EQ(objects_count_limit(SymClass::List), 0);
}

// Releases obj through the undef of its class. A class code without a row in class_cases does
// nothing, and the object would stay live.
void give_back(int cls, void *obj) {
  for (const ClassCase &c : class_cases)
    if (c.cls == cls) c.undef(obj);
}

TEST(ObjectScheme, BoundsAndCountLimitsDecideWhatIsPooled) {
  // Each case makes `count` objects of one key, gives them all back and
  // expects `kept` of them in the pool: a count limit of N keeps N + 1 (the
  // count is tested before the record is added), past the bound none.
  struct Case {
    const char *var, *value;
    int cls;
    // The pool where make()'s objects land: 6 * 4 for a real 2 x 2 matrix, 10 + 1 for a string of
    // length 10, 2 * 3 + 2 for a real polynomial of degree 3. The bound is held against the size,
    // not the key: with STRING_LENGTH_MAX=10 the string with key 11 is still kept.
    long long key;
    std::function<void *()> make;
    // Rows for a bound make one object, because the count limit is then its default 0 and keeps 0
    // + 1. Rows for a count limit make one more than may stay: with a limit of 2, four matrices
    // leave three.
    int count, kept;
  } cases[] = {
      {"MATRIX_TABLE_MAX", "2", SymClass::Matrix, 6 * 4, [] { return (void *)MatDef("", 2, 2); }, 4, 3},
      {"MATRIX_SIZE_MAX", "4", SymClass::Matrix, 6 * 4, [] { return (void *)MatDef("", 1, 4); }, 1, 1},
      {"MATRIX_SIZE_MAX", "4", SymClass::Matrix, 6 * 5, [] { return (void *)MatDef("", 1, 5); }, 1, 0},
      {"STRING_LENGTH_MAX", "10", SymClass::String, 11, [] { return (void *)vkStringDef("", 10); }, 1, 1},
      {"STRING_LENGTH_MAX", "10", SymClass::String, 12, [] { return (void *)vkStringDef("", 11); }, 1, 0},
      {"STRING_TABLE_MAX", "1", SymClass::String, 3, [] { return (void *)vkStringDef("", 2); }, 3, 2},
      {"COMP_TABLE_MAX", "1", SymClass::Complex, 0, [] { return (void *)CompDef("", 0, 0); }, 3, 2},
      {"POLYNOMIAL_DEGREE_MAX", "2", SymClass::Polynomial, 2 * 3 + 2, [] { return (void *)PolyDef("", 3, nullptr); },
       1, 0},
      {"POLYNOMIAL_TABLE_MAX", "1", SymClass::Polynomial, 2 * 2 + 2, [] { return (void *)PolyDef("", 2, nullptr); },
       3, 2},
      {"POLYNOMIAL_TABLE_MAX", "1", SymClass::List, 3, [] { return (void *)ListDef("", 3); }, 3, 2},
      {"LIST_LENGTH_MAX", "2", SymClass::List, 3, [] { return (void *)ListDef("", 3); }, 1, 0},
      {"RATIONAL_TABLE_MAX", "1", SymClass::Rational, 0, [] { return (void *)RatDef("", 1, 1); }, 3, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.var) + "=" + c.value);
    // Has to be set before the objects are made and to outlive the checks. Rereading the limits
    // empties the pools, which is why kept can be an absolute count.
    PoolLimits limits({{c.var, c.value}});
    int live = objects_live(c.cls);
    std::vector<void *> made;
    // All objects are made before the first goes back. Releasing inside this loop would let the
    // next make() reuse the record, and the pool would never hold more than one.
    for (int i = 0; i < c.count; ++i) made.push_back(c.make());
    for (void *obj : made) give_back(c.cls, obj);
    EXPECT_EQ(objects_pooled(c.cls, c.key), c.kept);
    // An object that the pool turns away must not count as live either, so the count returns to
    // its start whatever kept is.
    EXPECT_EQ(objects_live(c.cls), live);
  }
}

TEST(ObjectScheme, AHugeBoundCostsNothingUntilUsed) {
  // 2147483647 is the largest 32-bit int, so the key of a string at that bound, its length plus 1,
  // no longer fits one. A table with a slot for each key up to these bounds would need billions of
  // slots.
  PoolLimits limits({{"MATRIX_SIZE_MAX", "2000000000"}, {"STRING_LENGTH_MAX", "2147483647"}});
  EXPECT_EQ(objects_bound(SymClass::Matrix), 2000000000);
  MatUndef(MatDef("", 1, 1));
  vkStringUndef(vkStringDef("", 3));
  // Small objects must still be pooled under such bounds: key 6 * 1 for the 1 x 1 matrix, 3 + 1
  // for the string of length 3.
  EXPECT_EQ(objects_pooled(SymClass::Matrix, 6), 1);
  EXPECT_EQ(objects_pooled(SymClass::String, 4), 1);
}

// ---- reports ----

TEST(ObjectScheme, ReportsDescribeTheirObjectsByClass) {
  // The copy functions take the target first, but their reports name the source first: 'A(2 x 3)'
  // is the second argument of the first row. A polynomial shows its variable, or s when it has
  // none.
  struct Case {
    std::function<void()> call;
    const char *expected;
  } cases[] = {
      {[] { MatCopy(MatDef("", 3, 2), MatDef("A", 2, 3)); }, "\nNot same size for 'A(2 x 3)' and '(3 x 2)' in MatCopy().\n"},
      {[] { MatCopy(C_MatDef("B", 1, 1), MatDef("", 1, 1)); }, "\nNot same class for '(1 x 1)' and 'B(1 x 1)' in MatCopy().\n"},
      {[] { PolyCopy(PolyDef("", 3, nullptr), PolyDef("p", 2, "x")); },
       "\nConfliction of size for 'p(x^2)' and '(s^3)' in PolyCopy().\n"},
      {[] { PolyCopy(C_PolyDef("", 2, nullptr), PolyDef("", 2, nullptr)); },
       "\nConfliction of class for '(s^2)' and '(s^2)' in PolyCopy().\n"},
      {[] { RatCopy(C_RatDef("", 1, 2), RatDef("r", 1, 2)); },
       "\nConfliction of class for 'r(s^1/s^2)' and '(s^1/s^2)' in RatCopy().\n"},
      {[] { RatCopy(RatDef("", 1, 3), RatDef("", 1, 2)); },
       "\nConfliction of size for '(s^1/s^2)' and '(s^1/s^3)' in RatCopy().\n"},
      {[] { vkStringCopy(vkStringDef("", 4), vkStringDef("s", 3)); },
       "\nConfliction of length for 's(length=3)' and '(length=4)' in vkStringCopy().\n"},
      {[] { CompError("Probe()", "Some fault", CompDef("z", 1.5, -2), CompDef("", 0, 0)); },
       "\nSome fault for 'z(1.5,-2)' and '(0,0)' in Probe().\n"},
      {[] { ListCopy(ListDef("", 3), ListDef("l", 2)); },
       "\nConfliction of length in \"l (2 element(s))\" and \"(3 element(s))\" in ListCopy().\n"},
      {[] { PolyCoefDef(MatDef("", 2, 3), nullptr); }, "\nNot a row vector in PolyCoefDef().\n"},
      {[] { vkStringFileSave(vkStringDef("u", -1), "x", 0, 1); },
       "\nUndefined string for 'u(length=-1)' in vkStringFileSave().\n"},
      {[] { RatRealToComp(RatDef("", -1, -1)); }, "\nUndefined rational for '(s^-1/s^-1)' in RatRealToComp().\n"},
      {[] { MatSameDef(MatSetClass(MatDef("", 0, 0), 7)); }, "\nIncorrect class matrix for '(0 x 0)' in MatSameDef().\n"},
  };
  for (const Case &c : cases) EXPECT_EQ(report_of(c.call), c.expected);
}

TEST(ObjectScheme, AContextTextStandsForTheObjectsOnceOnly) {
  // The context in front of the colon replaces the "for ..." part. The MatDef row has one, the
  // C_MatDef row has none. List indexes run from 1, so 0 and 4 both lie outside a list of three.
  struct Case {
    std::function<void()> call;
    const char *expected;
  } cases[] = {
      {[] { MatDef("", -1, 2); }, "\nMatDef(\"\", -1, 2) : Not appropriate column or row number in MatDef().\n"},
      {[] { C_MatDef("", 2, -1); }, "\nNot appropriate column or row number in C_MatDef().\n"},
      {[] { MatZDef2(-3, 1); }, "\nZ(-3, 1) : Not appropriate column or row number in MatZDef2().\n"},
      {[] { P_MatFillValue(MatDef("A", 1, 2), PolyDef("p", 2, "x")); },
       "\nfill(A(1x2), p(x^2)) : Not a polynomial matrix in P_MatFillValue().\n"},
      {[] { R_MatFillValue(MatDef("", 1, 1), RatDef("r", 1, 0)); },
       "\nfill((1x1), r(s^1/s^0)) : Not a rational matrix in R_MatFillValue().\n"},
      {[] { MatRealToComp(MatSetClass(MatDef("M", 2, 2), 9)); },
       "\n(M(2x2), *) : Incorrect class matrix in MatRealToComp().\n"},
      {[] { ListSetObject(ListDef("l", 3), 0, SymClass::Integer, nullptr); },
       "\nl(0) = \"\" : Index is out of range  in ListSetObject().\n"},
      {[] { ListSetObject(ListDef("l", 3), 4, SymClass::Integer, nullptr); },
       "\nl(4) = \"\" : Index is out of range  in ListSetObject().\n"},
      // The report before cleared the context.
      {[] { MatCopy(MatDef("", 1, 1), MatDef("", 1, 2)); }, "\nNot same size for '(1 x 2)' and '(1 x 1)' in MatCopy().\n"},
  };
  for (const Case &c : cases) EXPECT_EQ(report_of(c.call), c.expected);
}

TEST(ObjectScheme, TheLogGetsTheReportAndTheObjectsTextForms) {
  // The text forms follow the report and an empty line. A null or undefined object, such as the
  // string of length -1, adds nothing, and the list row shows no dump at all.
  struct Case {
    std::function<void()> call;
    const char *expected;  // after the time line
  } cases[] = {
      {[] {
         Matrix *m = MatDef("A", 1, 2);
         reals(m)[0] = 1;
         reals(m)[1] = -2;
         MatError1("Probe()", "Fault", m);
       },
       "\nFault for 'A(1 x 2)' in Probe().\n\n"
       "A = [\n [  1.00000000E+00, -2.00000000E+00  ]];\n\n"},
      {[] { CompError("Probe()", "Fault", CompDef("z", 1.5, -2), nullptr); },
       "\nFault for 'z(1.5,-2)' in Probe().\n\nz = \"(1.5,-2)\";\n\n"},
      {[] { vkStringError("Probe()", "Fault", vkStringStringDef("abc"), vkStringDef("u", -1)); },
       "\nFault for '(length=3)' and 'u(length=-1)' in Probe().\n\n\"abc\";\n\n"},
      {[] { PolyError("Probe()", "Fault", poly_of({1, 1}, "x", "p"), PolyDef("", -1, nullptr)); },
       "\nFault for 'p(x^1)' and '(s^-1)' in Probe().\n\np = x + 1;\n\n"},
      {[] { RatError1("Probe()", "Fault", RatConst(2)); }, "\nFault for '(s^0/s^0)' in Probe().\n\n(2)/\n(1);\n\n"},
      {[] { ListError("Probe()", "Fault", ListDef("l", 1), nullptr); },
       "\nFault in \"l (1 element(s))\" in Probe().\n\n"},
      // The context replaces the description, not the dump.
      {[] { P_MatFillValue(MatZDef2(1, 1), PolyDef("", 0, nullptr)); },
       "\nfill((1x1), (s^0)) : Not a polynomial matrix in P_MatFillValue().\n\n"
       "[[  0.00000000E+00  ]];\n\n"},
  };
  for (const Case &c : cases) {
    // Must exist before the call, as it turns the log on and supplies the directory, and must last
    // until entry() has read the file there.
    WithLog log;
    report_of(c.call);
    EXPECT_EQ(log.entry(), c.expected);
  }
}

TEST(ObjectScheme, OnlySmallMatricesAreDumped) {
  struct Case {
    int rows, cols;
    // The 10 x 10 matrix has 100 elements and is dumped; 1 x 101 and 20 x 6 = 120 are not, nor is
    // the one with no elements.
    bool dumped;
  } cases[] = {{10, 10, true}, {20, 6, false}, {1, 101, false}, {0, 5, false}, {1, 1, true}};
  for (const Case &c : cases) {
    WithLog log;
    report_of([&] { MatError1("Probe()", "Fault", MatZDef2(c.rows, c.cols)); });
    std::string entry = log.entry();
    // These matrices have no name, so a dump opens with "[[". A named one starts with its name and
    // breaks the line between the brackets, which this search would miss.
    EXPECT_EQ(entry.find("[[") != std::string::npos, c.dumped) << c.rows << " x " << c.cols;
  }
}

TEST(ObjectScheme, ALogThatDoesNotOpenCostsOnlyItsEntry) {
  struct Case {
    std::function<void()> call;
    // The wording differs by class: the matrix text names the file, and the rational and list
    // texts end without a full stop.
    const char *failure;
  } cases[] = {
      {[] { MatError("Probe()", "Fault", nullptr, nullptr); }, "Can't open VeKT_log.txt.\n"},
      {[] { PolyError("Probe()", "Fault", nullptr, nullptr); }, "Can't open logfile.\n"},
      {[] { CompError("Probe()", "Fault", nullptr, nullptr); }, "Can't open logfile.\n"},
      {[] { vkStringError("Probe()", "Fault", nullptr, nullptr); }, "Can't open logfile.\n"},
      {[] { RatError("Probe()", "Fault", nullptr, nullptr); }, "Can't open logfile\n"},
      {[] { ListError("Probe()", "Fault", nullptr, nullptr); }, "Can't open logfile\n"},
  };
  // What no log is: the log is appended to as a regular file only, never
  // through a link, and never waits for a FIFO's reader.
  const struct {
    const char *kind;
    bool (*make)();
  } kinds[] = {
      {"a directory", [] { return mkdir("VeKT_log.txt", 0700) == 0; }},
      {"a FIFO", [] { return mkfifo("VeKT_log.txt", 0600) == 0; }},
      {"a dangling link", [] { return symlink("elsewhere", "VeKT_log.txt") == 0; }},
  };
  for (const auto &k : kinds)
    for (const Case &c : cases) {
      // A new directory for each pair of obstacle and class, so the log's name is free when make()
      // wants it.
      WithLog log;
      ASSERT_TRUE(k.make()) << k.kind;
      std::string err = report_of(c.call);
      EXPECT_NE(err.find(" in Probe().\n"), std::string::npos);
      // 13 is the length of " in Probe().\n". What follows it must be the failure text and nothing
      // else.
      EXPECT_EQ(err.substr(err.find(" in Probe().\n") + 13), c.failure) << k.kind;
      // Opening the dangling link for creation would make its target, so the target's absence
      // shows that the link was not followed.
      EXPECT_FALSE(std::filesystem::exists("elsewhere")) << k.kind;
    }
}
