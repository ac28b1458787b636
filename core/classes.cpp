// The facts of each value class and class keyword.
#include "core/classes.h"

#include "objects/objects.h"

// Makes and handles the runtime's value objects for callers that know a class only by its code.
// Makers build empty objects, and empty_value picks one by class and element kind. dup_value,
// value_type and set_value_type look up a row of function pointers for the class group, and a
// class without objects gets a neutral result instead of a call. The keyword table ties each class
// keyword to its class and maker, and is indexed directly by token, so its row order matters.
void *new_string_value() { return vkStringDef("", -1); }
void *new_complex_value() { return CompDef("", 0, 0); }
void *new_list_value() { return ListDef("", 0); }

// The complex polynomial and complex rational kinds start as the plain polynomial or rational
// matrix and are then given their class by MatSetClass. An unlisted kind yields a real matrix, not
// null.
Matrix *matrix_value(int kind) {
  switch (kind) {
    case MAT_COMPLEX: return C_MatDef("", 0, 0);
    case MAT_POLYNOMIAL: return P_MatDef("", 0, 0);
    case MAT_C_POLYNOMIAL: return MatSetClass(P_MatDef("", 0, 0), MAT_C_POLYNOMIAL);
    case MAT_RATIONAL: return R_MatDef("", 0, 0);
    case MAT_C_RATIONAL: return MatSetClass(R_MatDef("", 0, 0), MAT_C_RATIONAL);
    default: return MatDef("", 0, 0);
  }
}

Polynomial *poly_value(bool complex) { return complex ? C_PolyDef("", -1, nullptr) : PolyDef("", -1, nullptr); }
Rational *rat_value(bool complex) { return complex ? C_RatDef("", -1, -1) : RatDef("", -1, -1); }

void *empty_value(int cls, int kind) {
  switch (cls) {
    case SymClass::String: return new_string_value();
    case SymClass::Complex: return new_complex_value();
    // Only the lowest bit of the element kind counts for a single polynomial or rational: kind 3
    // gives 3 & 1 = 1 and so C_PolyDef, kind 2 gives 0 and so PolyDef.
    case SymClass::Polynomial: return poly_value(kind & 1);
    case SymClass::Rational: return rat_value(kind & 1);
    case SymClass::Matrix:
    case SymClass::Array:
    case SymClass::Index: return matrix_value(kind);
    case SymClass::List: return new_list_value();
    // Null is also the right answer for Integer and Real, which have no value object, so a caller
    // can't take it as a failure.
    default: return nullptr;
  }
}

namespace {

// The value-object operations of one object class.
struct ObjectOps {
  void *(*dup)(void *object);
  int (*type)(const void *object);
  void (*set_type)(void *object, int type);
};

// The wrapper gives every class's duplicator the same void * signature, so that one table type can
// hold them all; a cast of the function pointer itself would make the call undefined. Null never
// reaches Dup.
template <class T, T *(*Dup)(T *)>
void *dup_object(void *object) {
  return object ? Dup(static_cast<T *>(object)) : nullptr;
}

template <class T>
int object_type(const void *object) {
  return object ? static_cast<const T *>(object)->type : static_cast<int>(OBJ_TEMP);
}

template <class T>
void set_object_type(void *object, int type) {
  // The type field need not be an int in each class, so the value is converted to whatever type
  // the field has. A null object is left alone.
  if (object) static_cast<T *>(object)->type = static_cast<decltype(T::type)>(type);
}

template <class T, T *(*Dup)(T *)>
constexpr ObjectOps ops_of() {
  return {dup_object<T, Dup>, object_type<T>, set_object_type<T>};
}

// The operations by class group; null for the numbers.
const ObjectOps *object_ops(int cls) {
  static constexpr ObjectOps string_ops = ops_of<vkString, vkStringDup>();
  static constexpr ObjectOps complex_ops = ops_of<Complex, CompDup>();
  static constexpr ObjectOps poly_ops = ops_of<Polynomial, PolyDup>();
  static constexpr ObjectOps rat_ops = ops_of<Rational, RatDup>();
  static constexpr ObjectOps matrix_ops = ops_of<Matrix, MatDup>();
  static constexpr ObjectOps list_ops = ops_of<List, ListDup>();
  // Switching on the group, not the class, sends Array and Index to the Matrix row. A new class
  // that shares another's C type therefore needs no case here, only its group in class_facts.
  switch (class_group(cls)) {
    case SymClass::String: return &string_ops;
    case SymClass::Complex: return &complex_ops;
    case SymClass::Polynomial: return &poly_ops;
    case SymClass::Rational: return &rat_ops;
    case SymClass::Matrix: return &matrix_ops;
    case SymClass::List: return &list_ops;
    default: return nullptr;
  }
}

// KeywordFacts holds a maker that takes no arguments, so these bind the kind or the complex flag
// for the rows below.
void *new_matrix() { return matrix_value(MAT_REAL); }
void *new_c_matrix() { return matrix_value(MAT_COMPLEX); }
void *new_p_matrix() { return matrix_value(MAT_POLYNOMIAL); }
void *new_r_matrix() { return matrix_value(MAT_RATIONAL); }
void *new_poly() { return poly_value(false); }
void *new_c_poly() { return poly_value(true); }
void *new_rat() { return rat_value(false); }
void *new_c_rat() { return rat_value(true); }

}  // namespace

void *dup_value(int cls, void *object) {
  const ObjectOps *ops = object_ops(cls);
  return ops ? ops->dup(object) : nullptr;
}

int value_type(int cls, const void *object) {
  const ObjectOps *ops = object_ops(cls);
  return ops ? ops->type(object) : static_cast<int>(OBJ_TEMP);
}

void set_value_type(int cls, void *object, int type) {
  if (const ObjectOps *ops = object_ops(cls)) ops->set_type(object, type);
}

// The co-, po- and ra- rows share the class of their base keyword and differ in the maker:
// CoMatrix has class Matrix but makes a MAT_COMPLEX matrix.
constexpr KeywordFacts keyword_facts[KEYWORD_COUNT] = {
    {ClassKeyword::String, "String", SymClass::String, new_string_value},
    {ClassKeyword::Integer, "Integer", SymClass::Integer, nullptr},
    {ClassKeyword::Real, "Real", SymClass::Real, nullptr},
    {ClassKeyword::Complex, "Complex", SymClass::Complex, new_complex_value},
    {ClassKeyword::Index, "Index", SymClass::Index, new_matrix},
    {ClassKeyword::List, "List", SymClass::List, new_list_value},
    {ClassKeyword::Void, "void", SymClass::VoidFunc, nullptr},
    {ClassKeyword::Polynomial, "Polynomial", SymClass::Polynomial, new_poly},
    {ClassKeyword::CoPolynomial, "CoPolynomial", SymClass::Polynomial, new_c_poly},
    {ClassKeyword::Rational, "Rational", SymClass::Rational, new_rat},
    {ClassKeyword::CORational, "CORational", SymClass::Rational, new_c_rat},
    {ClassKeyword::Matrix, "Matrix", SymClass::Matrix, new_matrix},
    {ClassKeyword::CoMatrix, "CoMatrix", SymClass::Matrix, new_c_matrix},
    {ClassKeyword::PoMatrix, "PoMatrix", SymClass::Matrix, new_p_matrix},
    {ClassKeyword::RaMatrix, "RaMatrix", SymClass::Matrix, new_r_matrix},
    {ClassKeyword::Array, "Array", SymClass::Array, new_matrix},
    {ClassKeyword::CoArray, "CoArray", SymClass::Array, new_c_matrix},
    {ClassKeyword::PoArray, "PoArray", SymClass::Array, new_p_matrix},
    {ClassKeyword::RaArray, "RaArray", SymClass::Array, new_r_matrix},
};

// The rows stand in token order, so that a token finds its row by index.
constexpr bool in_token_order() {
  for (int i = 0; i < KEYWORD_COUNT; ++i)
    if (keyword_facts[i].token != ClassKeyword::String + i) return false;
  return true;
}
// Adding or moving a keyword in only one of the token list and the table stops the build here,
// instead of letting lookups return the wrong row.
static_assert(in_token_order());

const KeywordFacts *keyword_facts_of(int token) {
  // The range check keeps the subtraction below within the table: String gives row 0 and CoMatrix
  // row 12.
  if (token < ClassKeyword::String || token > ClassKeyword::RaArray) return nullptr;
  return &keyword_facts[token - ClassKeyword::String];
}

int class_of_keyword(int token) {
  const KeywordFacts *k = keyword_facts_of(token);
  return k ? k->cls : 0;
}
