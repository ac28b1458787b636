// Expressions and indexing: the routines that the instructions of
// operators, literals, class conversions, extraction and indexed
// assignment share (the instructions themselves are declared in
// core/instructions.h; the class tags are in core/classes.h, and
// class_of_classname with the operand checks in core/diag.h).
#pragma once

#include <vector>

struct Sym;
struct Matrix;
struct vkString;

// ---- literals ----
// Writes the C text of a matrix row of n elements (source order) with the
// element code into expr_buf and returns the row's empty matrix object;
// for a code other than 1 to 5 it writes only the count and returns none.
Matrix *row_code(Sym **elements, int n, int code);
// The C text of a row of strings (their concatenation) into expr_buf.
vkString *string_row_code(Sym **elements, int n);
// n tab characters in a static buffer; more than 70 is a translation error.
const char *indent_text(int n);
// A duplicate of a matrix symbol's object (a new real one when it has none).
Matrix *matrix_dup_of(const Sym *s);
// Makes a temporary of the class from expr_buf and disp_buf with the value
// object and pushes it.
void push_expr_result(int cls, void *object);
// Releases the temporaries among the symbols.
void release_all(const std::vector<Sym *> &syms);
