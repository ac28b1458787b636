// List objects: a fixed-length sequence of elements of any class.  Each
// slot records its element's class code and holds a number or a copy of an
// object that the list owns.  Pools are keyed by length; their count limit
// is read from POLYNOMIAL_TABLE_MAX.
#include <cstring>

#include "base/text.h"
#include "objects/scheme.h"

namespace {

void list_free(List *l);
bool list_empty_pools() { return frame_empty<List>(list_frame, list_free); }

// How a list holds an element object of one class: the copy it stores, with
// the copy's type word, and how it lets the element go.
struct ElementKind {
  void *(*copy)(void *obj);
  void (*release)(void *obj);
};

void *string_copy(void *o) { return MatSetType(vkStringDup(static_cast<vkString *>(o)), OBJ_PART); }
void *complex_copy(void *o) { return MatSetType(CompDup(static_cast<Complex *>(o)), OBJ_PART); }
void *poly_copy(void *o) { return MatSetClass(PolyDup(static_cast<Polynomial *>(o)), OBJ_LIST_POLY); }
void *rat_copy(void *o) { return MatSetType(RatDup(static_cast<Rational *>(o)), OBJ_ELEMENT); }
void *matrix_copy(void *o) { return MatSetType(MatDup(static_cast<Matrix *>(o)), OBJ_ELEMENT); }
void *list_copy(void *o) { return ListSetType(ListDup(static_cast<List *>(o)), OBJ_ELEMENT); }

void string_release(void *o) { vkStringUndef(static_cast<vkString *>(o)); }
void complex_release(void *o) { CompUndef(static_cast<Complex *>(o)); }
void poly_release(void *o) { PolyUndef(static_cast<Polynomial *>(o)); }
void rat_release(void *o) { RatUndef(static_cast<Rational *>(o)); }
void matrix_release(void *o) { MatUndef(static_cast<Matrix *>(o)); }
// A sub-list is not given back: it only stops being part of the list.
void list_release(void *o) { ListSetType(static_cast<List *>(o), OBJ_TEMP); }

// By class code 0 to 10; Integer and Real are held in the slot itself.
const ElementKind element_kinds[] = {
    {nullptr, nullptr},
    {string_copy, string_release},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {complex_copy, complex_release},
    {poly_copy, poly_release},
    {rat_copy, rat_release},
    {matrix_copy, matrix_release},
    {matrix_copy, matrix_release},
    {matrix_copy, matrix_release},
    {list_copy, list_release},
};

const ElementKind *element_kind(int cls) {
  if (cls < 0 || cls > SymClass::List || !element_kinds[cls].copy) return nullptr;
  return &element_kinds[cls];
}

// Empties element i (from 0): its object is let go and the slot's pointer
// cleared; a number stays in the slot.
void release_element(List *l, int i) {
  if (const ElementKind *kind = element_kind(l->classes[i])) {
    kind->release(l->values[i].p);
    l->values[i].p = nullptr;
  }
  l->classes[i] = LIST_EMPTY_ELEMENT;
}

void list_free(List *l) {
  for (int i = 0; i < l->length; ++i) release_element(l, i);
  if (l->classes) efree(l->classes);
  if (l->values) efree(l->values);
  free_record_name(l->name);
  efree(l);
}

List blank_list() {
  List blank{};
  blank.name = const_cast<char *>("");
  return blank;
}

std::string list_describe(const void *obj, const char *named, const char *unnamed) {
  const List *l = static_cast<const List *>(obj);
  return l->name[0] ? strfmt(named, l->name, l->length) : strfmt(unnamed, l->length);
}

// Lists are never dumped into the log.
const ReportForm list_form = {&list_frame, "in \"%s (%d element(s))\"", "in \"(%d element(s))\"",
                              " and \"%s (%d element(s))\"", " and \"(%d element(s))\"", " ",
                              "Can't open logfile\n", list_describe, nullptr, nullptr};

}  // namespace

ClassFrame list_frame = {"LIST_LENGTH_MAX", 1000, "POLYNOMIAL_TABLE_MAX", LOCK_LIST, ListInit, list_empty_pools};

void ListInit() {
  if (list_frame.head) return;
  frame_start(list_frame, sentinel_record<List>("TOPLIST"));
}

List *ListDef(const char *name, int length) {
  VEKT_CLASS_LOCK(LOCK_LIST);
  TakenFrom from;
  List *l = frame_obtain<List>(list_frame, length, length, name, from);
  // A record from its own key keeps its arrays.
  if (from != TAKEN_OWN) {
    l->classes = static_cast<int16_t *>(zeroed_block(length, sizeof(int16_t)));
    l->values = static_cast<ListSlot *>(zeroed_block(length, sizeof(ListSlot)));
  }
  l->length = length;
  for (int i = 0; i < length; ++i) l->classes[i] = LIST_EMPTY_ELEMENT;
  return l;
}

List *ListDup(List *l) {
  VEKT_CLASS_LOCK(LOCK_LIST);
  return ListCopy(ListDef("", l->length), l);
}

List *ListCopy(List *dst, List *src) {
  if (dst->length != src->length) ListError("ListCopy()", "Confliction of length", src, dst);
  for (int i = 0; i < src->length; ++i) ListSetObject(dst, i + 1, src->classes[i], &src->values[i]);
  return dst;
}

// The new element is made before the old one is let go, so a value that is
// the element itself (a list copied onto itself) stays sound.
List *ListSetObject(List *l, int i, int cls, const void *value) {
  if (i < 1 || i > l->length) {
    frame_context(list_frame, "%s(%d) = \"\"", l->name, i);
    ListError("ListSetObject()", "Index is out of range", l, nullptr);
  }
  ListSlot fresh{};
  bool stored = true;
  if (const ElementKind *kind = element_kind(cls)) fresh.p = kind->copy(*static_cast<void *const *>(value));
  else if (cls == SymClass::Integer) fresh.i = *static_cast<const int *>(value);
  else if (cls == SymClass::Real) fresh.d = *static_cast<const double *>(value);
  else stored = false;
  release_element(l, i - 1);
  l->classes[i - 1] = static_cast<int16_t>(cls);
  if (stored) l->values[i - 1] = fresh;
  return l;
}

List *ListSetType(List *l, int type) {
  l->type = static_cast<int16_t>(type);
  return l;
}

void ListUndef(List *l) {
  VEKT_CLASS_LOCK(LOCK_LIST);
  if (l->state != REC_LIVE) {
    List blank = blank_list();
    ListError("ListUndef()", "Duplicate undefining", &blank, nullptr);
  }
  if (!frame_keeps(list_frame, l->length, l->length)) {
    ListDestroy(l);
    return;
  }
  for (int i = 0; i < l->length; ++i) release_element(l, i);
  frame_unlink(list_frame, l);
  l->type = OBJ_TEMP;
  frame_push(list_frame, l, l->length);
}

void ListDestroy(List *l) {
  if (!frame_unlink(list_frame, l)) {
    List blank = blank_list();
    ListError("ListDestroy()", "Duplicate destroying", &blank, nullptr);
  }
  list_free(l);
}

void ListError(const char *routine, const char *message, List *l1, List *l2) {
  report_error(list_form, routine, message, l1, l2);
}
