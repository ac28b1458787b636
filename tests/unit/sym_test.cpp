// The symbol table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "base/codes.h"
#include "core/diag.h"
#include "core/state.h"
#include "core/sym.h"
#include "objects/objects.h"
#include "support/test_support.h"

namespace {

// The count takes in the installed names too, so it is useful as a difference between two moments,
// not as a number in itself. The walk goes from the newest symbol to the oldest.
int table_size() {
  int n = 0;
  for (Sym *s = sym_head; s; s = s->older) ++n;
  return n;
}

}  // namespace

TEST(SymTable, InstalledNames) {
  struct Case {
    const char *name;
    int kind;
    int cls;
  } cases[] = {
      {"TOPSYM", SymKind::Constant, SymClass::Real},
      {"PI", SymKind::Constant, SymClass::Real},
      {"PID", SymKind::Constant, SymClass::Integer},
      {"EPS", SymKind::Constant, SymClass::Real},
      {"Inf", SymKind::Constant, SymClass::Real},
      {"NaN", SymKind::Constant, SymClass::Real},
      {"Matrix", SymKind::ClassName, ClassKeyword::Matrix},
      {"CORational", SymKind::ClassName, ClassKeyword::CORational},
      {"void", SymKind::ClassName, ClassKeyword::Void},
      {"while", Tok::WHILE, Tok::WHILE},
      {"Func", Tok::FUNC, Tok::FUNC},
      {"write", Tok::WRITE, Tok::WRITE},
  };
  // For the keywords, kind and class are both the token code; constants and class names carry a
  // separate class. The C text, the reference and the display text all start out equal to the
  // name.
  for (const Case &c : cases) {
    Sym *s = SymLookup(c.name);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->kind, c.kind) << c.name;
    EXPECT_EQ(s->cls, c.cls) << c.name;
    EXPECT_STREQ(s->c_text, c.name);
    EXPECT_STREQ(s->c_ref, c.name);
    EXPECT_STREQ(s->disp_text, c.name);
  }
  EXPECT_EQ(SymLookup("TOPSYM"), sym_top);
  EXPECT_EQ(SymLookup("TOPSYM")->value.d, 0.0);
  EXPECT_EQ(SymLookup("PI")->value.d, 3.141592653589793);
  EXPECT_EQ(SymLookup("PID")->value.i, 0);
  EXPECT_EQ(SymLookup("EPS")->value.d, 2.22044605e-16);
  EXPECT_TRUE(std::isinf(SymLookup("Inf")->value.d));
  // isinf accepts either sign, so this line is what pins the installed value to minus infinity.
  EXPECT_LT(SymLookup("Inf")->value.d, 0.0);
  // NaN compares unequal even to itself, so EXPECT_EQ could not check it.
  EXPECT_TRUE(std::isnan(SymLookup("NaN")->value.d));
  EXPECT_EQ(SymLookup("no_such_name"), nullptr);
}

// The second argument of SymDef is a code that can settle kind, class or both, and the third
// points to the initial value. The pointer has to match the class: an int for Integer, a double
// for Real.
TEST(SymTable, CreationCodesSetKindClassAndValue) {
  int three = 3;
  double half = 0.5;
  // A bare class code on a new symbol makes it a temporary.
  Sym *t = SymDef("sym_test_t", SymClass::Integer, &three);
  EXPECT_EQ(t->kind, SymKind::TempVar);
  EXPECT_EQ(t->cls, SymClass::Integer);
  EXPECT_EQ(t->value.i, 3);
  EXPECT_EQ(t->static_flag, 0);

  // This code carries a kind as well as a class, so the symbol starts as UnsetVar instead of
  // TempVar.
  Sym *r = SymDef("r", SymCode::UnsetReal, &half);
  EXPECT_EQ(r->kind, SymKind::UnsetVar);
  EXPECT_EQ(r->value.d, 0.5);

  // A class code on a defined variable changes its class and value only.
  SymSetKind(r, SymKind::DefinedVar);
  SymSet(r, SymClass::Integer, &three);
  EXPECT_EQ(r->kind, SymKind::DefinedVar);
  EXPECT_EQ(r->cls, SymClass::Integer);
  EXPECT_EQ(r->value.i, 3);

  Sym *n = SymDef("n", SymKind::NewName, nullptr);
  EXPECT_EQ(n->kind, SymKind::NewName);
  EXPECT_EQ(n->cls, SymKind::NewName);

  Sym *other = SymDef("kw", 345, &half);  // any other code: kind and class are the code
  EXPECT_EQ(other->kind, 345);
  EXPECT_EQ(other->cls, 345);

  // The newest symbol of a name hides the older one.
  Sym *again = SymDef("sym_test_t", SymClass::Real, &half);
  EXPECT_EQ(SymLookup("sym_test_t"), again);
  // Both symbols named sym_test_t are in this list, so the lookup below finds nothing rather than
  // the older one.
  for (Sym *s : {again, other, n, r, t}) SymUndef(s);
  EXPECT_EQ(SymLookup("sym_test_t"), nullptr);
}

// Each of the three texts can be changed without touching the others. The lookup at the end shows
// that the C text is the key: after the rename, the symbol answers to a_c.
TEST(SymTable, SettersReplaceTexts) {
  Sym *s = SymDef("a", SymKind::NewName, nullptr);
  SymSetCText(s, "a_c");
  SymSetCRef(s, "(*a)");
  SymSetDispN(s, "A", 1);
  SymSetStatic(s, 1);
  EXPECT_STREQ(s->c_text, "a_c");
  EXPECT_STREQ(s->c_ref, "(*a)");
  EXPECT_STREQ(s->disp_text, "A");
  EXPECT_EQ(s->static_flag, 1);
  EXPECT_EQ(SymLookup("a_c"), s);
  SymUndef(s);
}

// SymTmpUndef may be handed any kind of symbol. It releases the temporary and leaves the variable,
// the constant and the keyword in the table, so callers need not check the kind first. The
// variable and the constant then need SymUndef, and the final count shows that nothing else was
// left behind or lost.
TEST(SymTable, TmpUndefReleasesOnlyTemporaries) {
  int before = table_size();
  double zero = 0;
  Sym *var = SymSetKind(SymDef("v", SymClass::Real, &zero), SymKind::DefinedVar);
  Sym *cons = SymDef("1.0", SymCode::ConstReal, &zero);
  Sym *tmp = SymDef("v + 1.0", SymClass::Real, &zero);
  SymTmpUndef(tmp);
  SymTmpUndef(var);
  SymTmpUndef(cons);
  SymTmpUndef(SymLookup("while"));
  EXPECT_EQ(SymLookup("v + 1.0"), nullptr);
  EXPECT_EQ(SymLookup("v"), var);
  EXPECT_EQ(SymLookup("1.0"), cons);
  EXPECT_NE(SymLookup("while"), nullptr);
  SymUndef(cons);
  SymUndef(var);
  EXPECT_EQ(table_size(), before);
}

// SymValueDef makes an object marked as temporary and SymVarValueDef one marked as a variable's,
// with the element class following from the code. No symbol holds these objects, so the test
// releases each one itself.
TEST(SymTable, ValueObjectsOfNewValuesAndTemporaries) {
  struct Case {
    int code;
    int elem_class;  // for matrices; -1 otherwise
  } matrices[] = {
      {ClassKeyword::Matrix, MAT_REAL},         {ClassKeyword::CoMatrix, MAT_COMPLEX},
      {ClassKeyword::PoArray, MAT_POLYNOMIAL},  {ClassKeyword::RaMatrix, MAT_RATIONAL},
      {SymClass::Index, MAT_REAL},
  };
  for (const Case &c : matrices) {
    Matrix *m = static_cast<Matrix *>(SymValueDef(c.code));
    EXPECT_EQ(m->elem_class, c.elem_class) << c.code;
    EXPECT_EQ(m->type, OBJ_TEMP);
    MatUndef(m);
    Matrix *v = static_cast<Matrix *>(SymVarValueDef(c.code));
    EXPECT_EQ(v->type, OBJ_VAR);
    MatUndef(v);
  }
  Polynomial *cp = static_cast<Polynomial *>(SymVarValueDef(ClassKeyword::CoPolynomial));
  EXPECT_EQ(cp->coef_class, 1);
  // A new polynomial starts at degree -1, not 0, which would already mean one constant
  // coefficient.
  EXPECT_EQ(cp->degree, -1);
  EXPECT_EQ(cp->type, OBJ_VAR);
  PolyUndef(cp);
  Complex *c = static_cast<Complex *>(SymVarValueDef(ClassKeyword::Complex));
  EXPECT_EQ(c->type, OBJ_TEMP);  // a complex variable's object keeps type 0
  CompUndef(c);
  // For scalar classes the untyped pointer leads to a plain int or double holding zero, so the
  // cast must fit the code passed.
  EXPECT_EQ(*static_cast<int *>(SymValueDef(SymClass::Integer)), 0);
  EXPECT_EQ(*static_cast<double *>(SymVarValueDef(ClassKeyword::Real)), 0.0);

  // Void has no value object, so the call ends in an error. The capture turns that abort into a
  // flag and lets the test go on.
  bool aborted = false;
  std::string err = capture_stderr([] { SymValueDef(ClassKeyword::Void); }, &aborted);
  EXPECT_TRUE(aborted);
  EXPECT_EQ(err, " \"\", Not suitable class\n");
}

// The model supplies the element or coefficient class and the last argument the symbol's class, so
// a Matrix temporary modelled on a complex polynomial matrix has elements of that same class. The
// models remain with the test, which releases them after the symbols.
TEST(SymTable, TypedTemporariesFollowTheirModel) {
  Matrix *cm = C_MatDef("", 2, 2);
  Matrix *pm = MatSetClass(P_MatDef("", 1, 1), MAT_C_POLYNOMIAL);
  Sym *a = SymMatTmpDef("a", pm, SymClass::Matrix);
  EXPECT_EQ(a->cls, SymClass::Matrix);
  EXPECT_EQ(sym_mat(a)->elem_class, MAT_C_POLYNOMIAL);
  Sym *b = SymMatTmpDef("b", cm, SymClass::Array);
  EXPECT_EQ(b->cls, SymClass::Array);
  EXPECT_EQ(sym_mat(b)->elem_class, MAT_COMPLEX);
  Sym *i = SymMatTmpDef("i", cm, SymClass::Index);  // an index is always real
  EXPECT_EQ(i->cls, SymClass::Index);
  EXPECT_EQ(sym_mat(i)->elem_class, MAT_REAL);
  Polynomial *cpoly = C_PolyDef("", 2, nullptr);
  Sym *p = SymPolyTmpDef("p", cpoly);
  EXPECT_EQ(sym_poly(p)->coef_class, 1);
  Rational *rat = RatDef("", 1, 1);
  Sym *r = SymRatTmpDef("r", rat);
  EXPECT_EQ(sym_rat(r)->coef_class, 0);
  for (Sym *s : {r, p, i, b, a}) SymTmpUndef(s);
  RatUndef(rat);
  PolyUndef(cpoly);
  MatUndef(pm);
  MatUndef(cm);
}

TEST(SymTable, FunctionScopeReleasesLocalsAndKeepsExempted) {
  double zero = 0;
  Sym *global = SymSetKind(SymDef("x", SymClass::Real, &zero), SymKind::DefinedVar);
  // Taken after the global x is defined, so the count expected at the end is this plus two, for f
  // and g.
  int before = table_size();
  SymScopeBegin();
  Sym *fname = SymDef("f", SymKind::NewName, nullptr);
  Sym *local = SymSetKind(SymDef("x", SymClass::Matrix, MatDef("", 0, 0)), SymKind::DefinedVar);
  Sym *inner = SymDef("g", SymKind::NewName, nullptr);
  SymDef("tmp", SymClass::Real, &zero);
  EXPECT_EQ(SymLookup("x"), local);
  SymScopeExempt(fname);
  SymScopeExempt(inner);  // the newest symbol moves behind the mark too
  // What is still newer than the mark goes: the local x and tmp. With the local x gone, the name
  // finds the global again.
  SymScopeEnd();
  EXPECT_EQ(sym_scope_mark, nullptr);
  EXPECT_EQ(SymLookup("x"), global);
  EXPECT_EQ(SymLookup("f"), fname);
  EXPECT_EQ(SymLookup("g"), inner);
  EXPECT_EQ(SymLookup("tmp"), nullptr);
  EXPECT_EQ(table_size(), before + 2);
  // Exempted symbols keep the order in which they were exempted.
  EXPECT_EQ(inner->older, fname);
  // f was exempted first and g second, so g ends up as the newest symbol with f just behind it.
  EXPECT_EQ(sym_head, inner);
  SymUndef(inner);
  SymUndef(fname);
  SymUndef(global);
}

// With no scope open there is no mark to move the symbol behind, so its place in the list must
// stay as it was.
TEST(SymTable, ExemptOutsideADefinitionDoesNothing) {
  Sym *s = SymDef("h", SymKind::NewName, nullptr);
  Sym *older = s->older;
  SymScopeExempt(s);
  EXPECT_EQ(s->older, older);
  EXPECT_EQ(sym_head, s);
  SymUndef(s);
}

namespace {

// The newest symbol of a C text, found by walking the whole list.
Sym *walk_lookup(const char *name) {
  // The walk starts at the newest symbol, so the first match is the one that hides the others. It
  // compares the C text, the same key SymLookup uses.
  for (Sym *s = sym_head; s; s = s->older)
    if (strcmp(s->c_text, name) == 0) return s;
  return nullptr;
}

}  // namespace

// The name index must always find what a walk of the list finds, through
// definitions, renames, releases and the moves of exempted symbols.
TEST(SymTable, IndexAgreesWithTheListOrder) {
  // Three names for up to hundreds of symbols keep many duplicates alive, which is where the order
  // matters.
  const char *names[] = {"ix_a", "ix_b", "ix_c"};
  std::vector<Sym *> made;
  unsigned seed = 12345;
  // A fixed seed makes each run repeat the same steps. Unsigned arithmetic wraps, and the upper 16
  // bits are used: the first call gives 54236, and 54236 % 4 is 0, so the first step defines a
  // symbol. n must not be zero, hence the checks for an empty list before drawing from it.
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  // Without an open scope the exemptions in case 3 would do nothing.
  SymScopeBegin();
  for (int step = 0; step < 2000; ++step) {
    switch (next(4)) {
      case 0:
        made.push_back(SymDef(names[next(3)], SymKind::NewName, nullptr));
        break;
      case 1:
        // A rename can change two answers at once: the old name may uncover an older symbol, and
        // the new name may now find this one or still a newer one.
        if (!made.empty()) SymSetCText(made[next(made.size())], names[next(3)]);
        break;
      case 2:
        if (!made.empty()) {
          size_t i = next(made.size());
          // Releasing this symbol would leave sym_scope_mark pointing at something no longer in
          // the table.
          if (made[i] == sym_scope_mark) break;  // the mark outlives the definition's symbols
          SymUndef(made[i]);
          made.erase(made.begin() + i);
        }
        break;
      case 3:
        if (!made.empty()) SymScopeExempt(made[next(made.size())]);
        break;
    }
    // Checking after every step, and stopping at the first mismatch, names the operation that
    // broke the agreement.
    for (const char *name : names) ASSERT_EQ(SymLookup(name), walk_lookup(name)) << "step " << step;
  }
  // SymScopeEnd is not used here, as it would release symbols that made still points to. Each is
  // released by hand instead.
  for (Sym *s : made) SymUndef(s);
  // The mark is shared by the whole program. Left set, it would make later tests run as if inside
  // a definition, with a mark that may already be released.
  sym_scope_mark = nullptr;
  for (const char *name : names) EXPECT_EQ(SymLookup(name), nullptr);
}
