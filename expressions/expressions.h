// Expressions and indexing: the instructions of operators, literals, class
// conversions, extraction and indexed assignment.  Operand words are noted
// where an instruction has any.
#pragma once

struct Sym;

// The class code of a class-name symbol: the co-, po- and ra- keywords give
// their base class, void gives VoidFunc.  Any other symbol is reported as
// "Not suitable class name".
int class_of_classname(Sym *sym);

// ---- arithmetic and element-wise operators ----
void op_add();
void op_sub();
void op_mul();
void op_div();
void op_left_div();
void op_pow();
void op_dot_add();
void op_dot_sub();
void op_dot_mul();
void op_dot_div();
void op_dot_left_div();
void op_dot_pow();
void op_dot_inv();

// ---- comparison and logical operators ----
void op_gt();
void op_ge();
void op_lt();
void op_le();
void op_eq();
void op_ne();
void op_and();
void op_or();
void op_not();
void op_dot_gt();
void op_dot_ge();
void op_dot_lt();
void op_dot_le();
void op_dot_eq();
void op_dot_ne();
void op_dot_and();
void op_dot_or();
void op_dot_not();

// ---- unary operators and increments ----
void op_negate();
void op_inv();
void op_conj_trans();
void op_trans();
void op_pre_inc();
void op_post_inc();
void op_pre_dec();
void op_post_dec();

// ---- literals ----
void op_push_poly_variable();
void op_make_complex_real();
void op_make_complex_imag();
void op_make_complex_pair();
void op_make_matrix_row();      // count
void op_make_series_literal();  // number of range parts
void op_make_matrix_literal();  // number of rows
void op_make_list_literal();    // count

struct Sym;
struct Matrix;
struct vkString;

// The runtime's class tags, indexed by class code 0 to 10.
extern const char *const class_tag_names[11];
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

// ---- class conversions ----
void op_convert_class();        // class keyword
void op_convert_class_named();  // class keyword

// ---- extraction from matrices (p1, p2: part counts of ranges) ----
void op_extract_vec_elem();
void op_extract_vec_range();          // p1
void op_extract_elem_elem();
void op_extract_range_elem();         // p1
void op_extract_elem_range();         // p2
void op_extract_range_range();        // p1, p2
void op_extract_elem_all();
void op_extract_range_all();          // p1
void op_extract_all_elem();
void op_extract_all_range();          // p2
void op_extract_block_elem_all();
void op_extract_block_range_all();    // p1
void op_extract_block_all_elem();
void op_extract_block_all_range();    // p2
void op_extract_block_elem_elem();
void op_extract_block_range_elem();   // p1
void op_extract_block_elem_range();   // p2
void op_extract_block_range_range();  // p1, p2

// ---- extraction from polynomials, strings and lists ----
void op_extract_poly_coef();
void op_extract_string_elem();
void op_extract_string_slice();       // p1 (0: the whole string)
void op_extract_list_typed();         // count
void op_extract_list_sub();           // count
void op_extract_list_slice();         // p1 (0: the whole list)

// ---- indexed assignment to matrices ----
void op_assign_vec_elem();
void op_assign_vec_range();           // p1
void op_assign_elem_elem();
void op_assign_range_elem();          // p1
void op_assign_elem_range();          // p2
void op_assign_range_range();         // p1, p2
void op_assign_elem_all();
void op_assign_range_all();           // p1
void op_assign_all_elem();
void op_assign_all_range();           // p2
void op_assign_block_elem_all();
void op_assign_block_range_all();     // p1
void op_assign_block_all_elem();
void op_assign_block_all_range();     // p2
void op_assign_block_elem_elem();
void op_assign_block_range_elem();    // p1
void op_assign_block_elem_range();    // p2
void op_assign_block_range_range();   // p1, p2

// ---- polynomial, string and list element assignment ----
void op_assign_poly_coef();
void op_assign_string_elem();
void op_assign_string_slice();        // p1 (0: the whole string)
void op_assign_list_elem();           // count
void op_assign_list_slice();          // p1 (0: the whole list)
