// Compile-time value objects: the translator's own copies of the runtime's
// value classes.  They hold no computed elements; they record what the code
// generators need to choose a runtime call (element kind, complex or real
// coefficients, degrees, lengths, shapes, a string literal's text).
//
// Every record begins with its name and type word and ends with the links of
// its class's live list.  Records that are given back are kept in pools,
// keyed by shape, for reuse.  Every error is reported by the class's
// reporter, which ends in execerror_recovery().
#pragma once

#include <cstdint>
#include <cstdio>

#include "base/codes.h"

// Where a record is: live in its class's list, in a reuse pool, or the
// sentinel at the head of the list.  Giving back a record that is not live
// is a double release.
enum RecState : int { REC_POOLED = 0, REC_LIVE = 1, REC_HEAD = 2 };

struct Matrix {
  char *name;
  int type;
  int elem_class;  // MatElemClass
  int rows;
  int cols;
  void *data;      // row-major elements; null when the matrix is empty
  int state;       // RecState
  Matrix *older;
  Matrix *newer;
};

struct Polynomial {
  char *name;
  char *var;       // null means "s"
  int type;
  int coef_class;  // 0 real, 1 complex
  int degree;      // -1 = undefined
  Matrix *coef;    // 1 x (degree+1), coefficient k at column k
  int state;       // RecState
  Polynomial *older;
  Polynomial *newer;
};

struct Rational {
  char *name;
  int type;
  int coef_class;
  int nume_degree;
  int deno_degree;
  Polynomial *nume;
  Polynomial *deno;
  int state;       // RecState
  Rational *older;
  Rational *newer;
};

struct Complex {
  char *name;
  int type;
  double re;
  double im;
  int state;       // RecState
  Complex *older;
  Complex *newer;
};

struct vkString {
  char *name;
  int type;
  int length;  // -1 = undefined
  char *text;  // length+1 bytes; null when undefined
  int state;       // RecState
  vkString *older;
  vkString *newer;
};

// One 8-byte element slot of a list.
union ListSlot {
  int i;
  double d;
  void *p;
};

struct List {
  char *name;
  int16_t type;
  int length;
  int16_t *classes;  // class code per element; LIST_EMPTY_ELEMENT when empty
  ListSlot *values;
  int state;       // RecState
  List *older;
  List *newer;
};

// ---- class initialisation (a second call does nothing) ----
void CompInit();
void MatInit();
void vkStringInit();
void PolyInit();
void RatInit();
void ListInit();

// ---- matrix ----
Matrix *MatDef(const char *name, int rows, int cols);
Matrix *C_MatDef(const char *name, int rows, int cols);
Matrix *P_MatDef(const char *name, int rows, int cols);
Matrix *R_MatDef(const char *name, int rows, int cols);
Matrix *MatZDef2(int rows, int cols);
Matrix *C_MatZDef2(int rows, int cols);
Matrix *MatSameDef(Matrix *m);
Matrix *MatDup(Matrix *m);
Matrix *MatCopy(Matrix *dst, Matrix *src);
void MatUndef(Matrix *m);
void MatDestroy(Matrix *m);
Matrix *MatRealToComp(Matrix *m);
Matrix *MatSetZero(Matrix *m);
Matrix *P_MatFillValue(Matrix *m, Polynomial *p);
Matrix *R_MatFillValue(Matrix *m, Rational *r);
int MatIsComplex(const Matrix *m);
int MatIsReal(const Matrix *m);
Matrix *MatSetClass(Matrix *m, int value);          // elem_class
Polynomial *MatSetClass(Polynomial *p, int value);  // type word of a polynomial
Matrix *MatSetType(Matrix *m, int value);
vkString *MatSetType(vkString *s, int value);
Complex *MatSetType(Complex *c, int value);
Rational *MatSetType(Rational *r, int value);
Matrix *MatFileSave(Matrix *m, const char *path, int append, int terminate);
[[noreturn]] void MatError(const char *routine, const char *message, Matrix *m1, Matrix *m2);
[[noreturn]] void MatError1(const char *routine, const char *message, Matrix *m);

// ---- polynomial ----
Polynomial *PolyDef(const char *name, int degree, const char *var);
Polynomial *C_PolyDef(const char *name, int degree, const char *var);
Polynomial *PolyConst(double x);
Polynomial *C_PolyConst(Complex *c);
Polynomial *PolyOneDef(int degree, const char *var);
Polynomial *C_PolyOneDef(int degree, const char *var);
Polynomial *PolyCoefDef(Matrix *m, const char *var);
Polynomial *PolySameDef(Polynomial *p);
Polynomial *PolyDup(Polynomial *p);
Polynomial *PolyRealToComp(Polynomial *p);
Polynomial *PolyCopy(Polynomial *dst, Polynomial *src);
void PolyUndef(Polynomial *p);
void PolyDestroy(Polynomial *p);
Polynomial *PolySetVar(Polynomial *p, const char *var);
Polynomial *PolySetZero(Polynomial *p);
void PolyUndefCheck(Polynomial *p, const char *routine);
char *PolyToText(Polynomial *p, const char *var);    // new text from emalloc
char *C_PolyToText(Polynomial *p, const char *var);  // new text from emalloc
// Re-flows a term text into lines; the folded text (from emalloc) replaces *text.
void FoldText(char **text, int indent, int width, const char *line_break);
Polynomial *PolyFileSave(Polynomial *p, const char *path, int append, int terminate);
[[noreturn]] void PolyError(const char *routine, const char *message, Polynomial *p1, Polynomial *p2);
[[noreturn]] void PolyError1(const char *routine, const char *message, Polynomial *p);

// ---- rational ----
Rational *RatDef(const char *name, int nume_degree, int deno_degree);
Rational *C_RatDef(const char *name, int nume_degree, int deno_degree);
Rational *RatSameDef(Rational *r);
Rational *RatDup(Rational *r);
Rational *RatNumeDef(Polynomial *p);
Rational *RatNumeDenoDef(Polynomial *n, Polynomial *d);
Rational *RatConst(double x);
Rational *C_RatConst(Complex *c);
Rational *RatRealToComp(Rational *r);
Rational *RatCopy(Rational *dst, Rational *src);
void RatUndef(Rational *r);
void RatDestroy(Rational *r);
Rational *RatSetVar(Rational *r, const char *var);
void RatUndefCheck(Rational *r, const char *routine);
// The numerator's and denominator's texts (from emalloc) in the variable var.
void RatToText(Rational *r, const char *var, char **nume_text, char **deno_text);
Rational *RatFileSave(Rational *r, const char *path, int append, int terminate);
[[noreturn]] void RatError(const char *routine, const char *message, Rational *r1, Rational *r2);
[[noreturn]] void RatError1(const char *routine, const char *message, Rational *r);

// ---- complex ----
Complex *CompDef(const char *name, double re, double im);
Complex *CompDup(Complex *c);
void CompUndef(Complex *c);
void CompDestroy(Complex *c);
double *CompSetReIm(double *slot, double re, double im);  // slot: two doubles
// "(%s,%s)" of the slot's parts by RealToText with the template; into buffer
// (a new 64-byte block when buffer is null).
char *CompToText(const double *slot, char *buffer, const char *templ);
Complex *CompFileSave(Complex *c, const char *path, int append, int terminate);
[[noreturn]] void CompError(const char *routine, const char *message, Complex *c1, Complex *c2);

// ---- string ----
vkString *vkStringDef(const char *name, int length);
vkString *vkStringStringDef(const char *text);
vkString *vkStringCopy(vkString *dst, vkString *src);
vkString *vkStringDup(vkString *s);
void vkStringUndef(vkString *s);
void vkStringDestroy(vkString *s);
vkString *vkStringFileSave(vkString *s, const char *path, int append, int terminate);
[[noreturn]] void vkStringError(const char *routine, const char *message, vkString *s1, vkString *s2);

// ---- list ----
List *ListDef(const char *name, int length);
List *ListDup(List *l);
List *ListCopy(List *dst, List *src);
// value points to the element: the int, the double, or the object pointer.
List *ListSetObject(List *l, int i, int cls, const void *value);
List *ListSetType(List *l, int type);
void ListUndef(List *l);
void ListDestroy(List *l);
[[noreturn]] void ListError(const char *routine, const char *message, List *l1, List *l2);

// ---- test hooks ----
// cls is the class's SymClass code (String, Complex, Polynomial, Rational,
// Matrix, List).  Live records do not count the sentinel.
int objects_live(int cls);
int objects_pooled(int cls, long long key);
long long objects_bound(int cls);    // LLONG_MAX for a class without a bound
int objects_count_limit(int cls);
// Frees every pooled record and reads the pool limits again.
void objects_reread_limits();
