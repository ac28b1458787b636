// The facts of each value class, indexed by class code, and of each class
// keyword, indexed by its token: the names, the runtime's tag, the C type,
// the assignment temporaries and the runtime pool of a class, and the new
// value object that a class or a keyword makes.  Everything that differs
// from class to class only in such a fact reads it here; C templates that
// must stand verbatim keep their own rows beside their code generators.
#pragma once

#include <array>

#include "base/codes.h"

struct Sym;
struct Matrix;
struct Polynomial;
struct Rational;

// ---- makers of new, empty value objects (all with the name "") ----
void *new_string_value();   // vkStringDef("", -1)
void *new_complex_value();  // CompDef("", 0, 0)
void *new_list_value();     // ListDef("", 0)
// A matrix of the element kind (MatElemClass 0 to 5; any other: real).
Matrix *matrix_value(int kind);
// A polynomial or rational with real or complex coefficients.
Polynomial *poly_value(bool complex);
Rational *rat_value(bool complex);
// A new empty value of a class and element kind, for a result: null for an
// Integer or Real (the number 0), a matrix of the kind, a polynomial or
// rational with complex coefficients for an odd kind, else a new empty
// object of the class.
void *empty_value(int cls, int kind);

// ---- operations on the value object of a class that has one ----
void *dup_value(int cls, void *object);              // a duplicate; null for null
int value_type(int cls, const void *object);         // the type word; 0 for null
void set_value_type(int cls, void *object, int type);

struct ClassFacts {
  const char *word;         // the class's name in messages and display texts
  const char *tag;          // the runtime's class tag (VKS_...)
  int keyword;              // the class keyword of the class itself
  int group;                // the class whose C type, temporaries and pool it shares
  const char *c_type;       // its C type in the generated code
  const char *tmp_prefix;   // its named assignment temporaries: prefix and a number
  const char *pool_marker;  // the declaration of its runtime pool's marker; null: no pool
  const char *pool_frees;   // the call that gives the pool back
};

// Class code 0 stands for no class: only its tag is used.
inline constexpr ClassFacts class_facts[SymClass::List + 1] = {
    {nullptr, "VKS_VOID", 0, 0, nullptr, nullptr, nullptr, nullptr},
    {"String", "VKS_STRING", ClassKeyword::String, SymClass::String, "vkString", "vkString_assign_tmp",
     "vkString str_last = STRING_DEF;", "vkStringFrees(str_last);"},
    {"Integer", "VKS_INTEGER", ClassKeyword::Integer, SymClass::Integer, "int", "Integer_assign_tmp", nullptr,
     nullptr},
    {"Real", "VKS_REAL", ClassKeyword::Real, SymClass::Real, "double", "Real_assign_tmp", nullptr, nullptr},
    {"Complex", "VKS_COMPLEX", ClassKeyword::Complex, SymClass::Complex, "Complex", "Complex_assign_tmp",
     "Complex comp_last = COMP_DEF;", "CompFrees(comp_last);"},
    {"Polynomial", "VKS_POLYNOMIAL", ClassKeyword::Polynomial, SymClass::Polynomial, "Polynomial",
     "Polynomial_assign_tmp", "Polynomial poly_last = POLY_DEF;", "PolyFrees(poly_last);"},
    {"Rational", "VKS_RATIONAL", ClassKeyword::Rational, SymClass::Rational, "Rational", "Rational_assign_tmp",
     "Rational rat_last = RAT_DEF;", "RatFrees(rat_last);"},
    {"Matrix", "VKS_MATRIX", ClassKeyword::Matrix, SymClass::Matrix, "Matrix", "Matrix_assign_tmp",
     "Matrix mat_last = MAT_DEF;", "MatFrees(mat_last);"},
    {"Array", "VKS_ARRAY", ClassKeyword::Array, SymClass::Matrix, "Matrix", "Matrix_assign_tmp", nullptr, nullptr},
    {"Index", "VKS_INDEX", ClassKeyword::Index, SymClass::Matrix, "Matrix", "Matrix_assign_tmp", nullptr, nullptr},
    {"List", "VKS_LIST", ClassKeyword::List, SymClass::List, "List", "List_assign_tmp", "List list_last = LIST_DEF;",
     "ListFrees(list_last);"},
};

// The runtime's six object classes in the order in which a function
// declares the markers of their pools and a return gives the pools back.
inline constexpr int pool_classes[] = {SymClass::Complex, SymClass::String,   SymClass::Matrix,
                                       SymClass::Polynomial, SymClass::Rational, SymClass::List};

// The runtime's class tags "VKS_VOID" to "VKS_LIST", indexed by class code.
inline constexpr std::array<const char *, SymClass::List + 1> class_tag_names = [] {
  std::array<const char *, SymClass::List + 1> tags{};
  for (int c = 0; c <= SymClass::List; ++c) tags[c] = class_facts[c].tag;
  return tags;
}();

// A class code of a value class, String to List.
constexpr bool is_value_class(int cls) { return cls >= SymClass::String && cls <= SymClass::List; }
constexpr bool is_number_class(int cls) { return cls == SymClass::Integer || cls == SymClass::Real; }
// Matrix, Array and Index: the classes whose values are matrices.
constexpr bool is_matrix_class(int cls) {
  return cls == SymClass::Matrix || cls == SymClass::Array || cls == SymClass::Index;
}
// Classes as bit sets, as the engines' rows name the classes they accept:
// bit c for class code c, and two bits beyond the value classes, for a
// class-name symbol (a class keyword used as a value) and for a user
// function or procedure given as an argument, whatever its result class.
namespace ClassBits {
constexpr unsigned of(int cls) { return 1u << cls; }
constexpr unsigned STR = of(SymClass::String);
constexpr unsigned INT = of(SymClass::Integer);
constexpr unsigned REAL = of(SymClass::Real);
constexpr unsigned COMP = of(SymClass::Complex);
constexpr unsigned POLY = of(SymClass::Polynomial);
constexpr unsigned RAT = of(SymClass::Rational);
constexpr unsigned MAT = of(SymClass::Matrix);
constexpr unsigned ARR = of(SymClass::Array);
constexpr unsigned IDX = of(SymClass::Index);
constexpr unsigned LIST = of(SymClass::List);
constexpr unsigned CNAME = 1u << 11;
constexpr unsigned FUNC = 1u << 12;
constexpr unsigned NUM = INT | REAL;
constexpr unsigned SCALAR = NUM | COMP | POLY | RAT;
constexpr unsigned MA = MAT | ARR;
constexpr unsigned MAI = MA | IDX;
constexpr unsigned ANY = STR | SCALAR | MAI | LIST;
}  // namespace ClassBits
// The bit of a value class; 0 for any other code.
constexpr unsigned value_class_bit(int cls) { return is_value_class(cls) ? ClassBits::of(cls) : 0u; }

// The class whose C type, temporaries and pool cls shares; any other code
// stays itself.
constexpr int class_group(int cls) { return is_value_class(cls) ? class_facts[cls].group : cls; }

struct KeywordFacts {
  int token;
  const char *name;       // as the source writes it
  int cls;                // the class of its values: the co-, po- and ra- keywords give their base class
  void *(*new_value)();   // a new empty value object of its kind; null: a number, or void
};

// Indexed by token - ClassKeyword::String.
inline constexpr int KEYWORD_COUNT = ClassKeyword::RaArray - ClassKeyword::String + 1;
extern const KeywordFacts keyword_facts[KEYWORD_COUNT];

// The facts of a class keyword's token; null for any other number.
const KeywordFacts *keyword_facts_of(int token);

// The class of the symbol of a function whose result class keyword is
// token (the co-, po- and ra- keywords give their base class, void gives
// VoidFunc); 0 for a token that is no class keyword.
int class_of_keyword(int token);
