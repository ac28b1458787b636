// The value objects stand below the translator core: linked with the base
// and platform layers alone, objects of every class are made, duplicated
// and given back, and an error report ends in the abort.  A call from
// objects/ into a higher layer would fail the link of this program.
#include <cstdio>

#include "base/abort.h"
#include "objects/objects.h"

int main() {
  Matrix *m = MatDup(C_MatDef("m", 2, 3));
  Polynomial *p = PolyDup(PolyDef("p", 2, nullptr));
  Rational *r = RatDup(RatDef("r", 1, 2));
  Complex *c = CompDup(CompDef("c", 1.0, 2.0));
  vkString *s = vkStringDup(vkStringStringDef("text"));
  List *l = ListDup(ListDef("l", 2));
  bool good = m->rows == 2 && m->elem_class == MAT_COMPLEX && p->degree == 2 && r->deno_degree == 2 &&
              c->im == 2.0 && s->length == 4 && l->length == 2;
  MatUndef(m);
  PolyUndef(p);
  RatUndef(r);
  CompUndef(c);
  vkStringUndef(s);
  ListUndef(l);
  bool aborted = false;
  try {
    MatUndef(m);  // a double release is reported
  } catch (const TranslationAbort &) {
    aborted = true;
  }
  if (!good || !aborted) {
    fputs("objects_alone: unexpected objects\n", stderr);
    return 1;
  }
  return 0;
}
