// Statements and functions: the instructions that write C statements,
// function definitions and declarations, and the parse-time half of a
// declaration.
#pragma once

#include <cstddef>
#include <string>

struct Sym;

// ---- parse time ----
// Declares the n names on the value stack (the last on top; all popped)
// with the class keyword and storage (0 plain, 1 extern, 2 static);
// require is the string after `require`, or null.
void declare_names(Sym *class_keyword, int n, int storage, Sym *require);
// Declares one variable inside a function definition; returns the symbol
// that stands for it from then on.
Sym *declare_local_var(Sym *sym, int cls, int code, int keyword, int storage);
void check_duplicate_names(Sym **names, int n);

// ---- declarations and function definitions ----
void op_declare();          // class keyword, count, storage
void op_func_header();      // function, count (negative: variable arguments)
void op_func_body_begin();
void op_func_args_init();
void op_func_end();
// The generated main() around the user's main (int or void form, with its
// argument count), ending with the header of VektMain.
enum class MainForm { Int, Void };
void emit_main(MainForm form, int count, Sym *fsym);

// ---- control flow ----
void op_if();               // then, else, next
void op_while();            // body, next
void op_do_while();         // body, next, condition head
void op_for();              // body, next
void op_switch();           // body, next
void op_case_label();       // label symbol (null for default), negative
void op_block_open();
void op_block_close();
void op_break();
void op_continue();
void op_return();
void op_return_value();

// ---- input, output and other statements ----
void op_exit();             // count
void op_pause();            // count
void op_clear();
void op_edit();             // count
void op_print();            // count
void op_read();             // count
void op_print_datafile();   // count
void op_read_datafile();    // count
void op_file_write();
void op_file_read();
void op_save();             // count

// ---- assignment ----
void op_expr_stmt();
void op_assign();
void op_assign_list_split();  // count
// Binds a computed right-hand side of an indexed assignment to a named
// assignment temporary, writing the line that opens its comma expression.
void bind_assign_tmp(Sym *sym);
// Ends a statement's count of assignment temporaries.
void assign_tmp_fold();
// Whether a C text begins like the name of an assignment temporary.
bool is_assign_tmp_text(const char *text);
// Ends with "0;" an indexed assignment's line that still stands open
// (assign_line_open) before a statement that cannot continue it.
void close_assign_line();
// The length of a C text up to its first ';' outside string literals.
size_t unquoted_semicolon(const char *text);
// A text escaped for the inside of a C format string.
std::string format_literal(const std::string &text);
