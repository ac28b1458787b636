// List objects: what each element slot holds and owns, and how elements
// are let go.
#include "unit/objects_support.h"

// One slot takes an object of each class in turn. Objects are passed as the address of a pointer,
// numbers as the address of the value, and element numbers start at 1, so element 1 lies in
// classes[0] and values[0].
TEST(ListObjects, EachElementClassIsHeldAsItsOwnCopy) {
  vkString *s = vkStringStringDef("x");
  Complex *c = CompDef("", 1, 2);
  Polynomial *p = PolyConst(1);
  Rational *r = RatConst(2);
  Matrix *m = MatDef("", 1, 1);
  List *sub = ListDef("", 0);
  // The slot holds an untyped pointer, so the class decides the cast. Array and Index fall to the
  // default because their objects are matrices too.
  auto type_of = [](int cls, void *o) {
    switch (cls) {
      case SymClass::String: return static_cast<vkString *>(o)->type;
      case SymClass::Complex: return static_cast<Complex *>(o)->type;
      case SymClass::Polynomial: return static_cast<Polynomial *>(o)->type;
      case SymClass::Rational: return static_cast<Rational *>(o)->type;
      case SymClass::List: return static_cast<int>(static_cast<List *>(o)->type);
      default: return static_cast<Matrix *>(o)->type;
    }
  };
  struct Case {
    int cls;
    void *obj;
    int type;  // of the stored copy
  } cases[] = {
      {SymClass::String, s, OBJ_PART},         {SymClass::Complex, c, OBJ_PART},
      {SymClass::Polynomial, p, OBJ_LIST_POLY}, {SymClass::Rational, r, OBJ_ELEMENT},
      {SymClass::Matrix, m, OBJ_ELEMENT},      {SymClass::Array, m, OBJ_ELEMENT},
      {SymClass::Index, m, OBJ_ELEMENT},       {SymClass::List, sub, OBJ_ELEMENT},
  };
  // A single element is enough: every later case also replaces the copy stored by the one before.
  List *l = ListDef("l", 1);
  for (const Case &k : cases) {
    ListSetObject(l, 1, k.cls, &k.obj);
    EXPECT_EQ(l->classes[0], k.cls);
    EXPECT_NE(l->values[0].p, k.obj);
    EXPECT_EQ(type_of(k.cls, l->values[0].p), k.type) << k.cls;
  }
  // The last case stored a list, so this is the copy of sub. The pointer is kept because the next
  // set drops it from the slot.
  List *held = static_cast<List *>(l->values[0].p);
  int n = 7, live = objects_live(SymClass::List);
  ListSetObject(l, 1, SymClass::Integer, &n);
  EXPECT_EQ(l->values[0].i, 7);
  // The former sub-list is not given back: it stays live, no longer a part.
  EXPECT_EQ(objects_live(SymClass::List), live);
  EXPECT_EQ(held->type, OBJ_TEMP);
  double x = 2.5;
  ListSetObject(l, 1, SymClass::Real, &x);
  EXPECT_EQ(l->values[0].d, 2.5);
  ListSetObject(l, 1, LIST_EMPTY_ELEMENT, nullptr);
  EXPECT_EQ(l->classes[0], LIST_EMPTY_ELEMENT);
  // Once replaced, the former element belongs to nobody else, so it is released here apart from
  // the list.
  ListUndef(held);
  ListUndef(l);
  vkStringUndef(s);
  CompUndef(c);
  PolyUndef(p);
  RatUndef(r);
  MatUndef(m);
  ListUndef(sub);
}

// Counts are taken before the objects exist, so strings + 2 means s and its copy in the list.
// Replacing that copy by a matrix brings the count to strings + 1, with s untouched.
TEST(ListObjects, SettingAnElementGivesBackOnlyWhatItHeld) {
  List *l = ListDef("", 2);
  int strings = objects_live(SymClass::String), matrices = objects_live(SymClass::Matrix);
  double x = 1;
  vkString *s = vkStringStringDef("abc");
  Matrix *m = MatDef("", 2, 2);
  // A number comes first, so the following set meets a slot whose value is not a pointer and has
  // nothing to give back.
  ListSetObject(l, 2, SymClass::Real, &x);
  ListSetObject(l, 2, SymClass::String, &s);
  EXPECT_EQ(objects_live(SymClass::String), strings + 2);
  EXPECT_EQ(static_cast<vkString *>(l->values[1].p)->type, OBJ_PART);
  ListSetObject(l, 2, SymClass::Matrix, &m);
  EXPECT_EQ(objects_live(SymClass::String), strings + 1);
  EXPECT_EQ(objects_live(SymClass::Matrix), matrices + 2);
  // Releasing the list also releases the matrix copy it holds, which leaves m as the one extra
  // live matrix.
  ListUndef(l);
  EXPECT_EQ(objects_live(SymClass::Matrix), matrices + 1);
  vkStringUndef(s);
  MatUndef(m);
}

TEST(ListObjects, CopiesBetweenListsIncludingItself) {
  List *a = ListDef("", 0), *b = ListDef("", 0);
  // A list of length 0 has no arrays, and copying between two such lists must still return the
  // target.
  EXPECT_EQ(a->classes, nullptr);
  EXPECT_EQ(ListCopy(a, b), a);

  List *l = ListDef("", 3);
  vkString *s = vkStringStringDef("abc");
  int n = 4;
  ListSetObject(l, 1, SymClass::String, &s);
  ListSetObject(l, 2, SymClass::Integer, &n);
  // Source and target slots are the same here. Releasing the target before reading the source
  // would lose the string.
  ListCopy(l, l);
  vkString *held = static_cast<vkString *>(l->values[0].p);
  EXPECT_EQ(held->state, REC_LIVE);
  EXPECT_STREQ(held->text, "abc");
  EXPECT_EQ(l->values[1].i, 4);
  EXPECT_EQ(l->classes[2], LIST_EMPTY_ELEMENT);

  List *dup = ListDup(l);
  EXPECT_NE(dup->values[0].p, held);
  EXPECT_STREQ(static_cast<vkString *>(dup->values[0].p)->text, "abc");

  // A list given back keeps its arrays for the next list of its length,
  // whose elements start empty.
  int16_t *classes = dup->classes;
  ListUndef(dup);
  List *again = ListDef("", 3);
  EXPECT_EQ(again->classes, classes);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(again->classes[i], LIST_EMPTY_ELEMENT);
  for (List *x : {a, b, l, again}) ListUndef(x);
  vkStringUndef(s);
}
