// Statements and functions: the routines that the instructions of
// declarations, function definitions, control flow, input and output and
// assignment share (the instructions themselves are declared in
// core/instructions.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct Sym;

// ---- declarations ----
// Declares one variable inside a function definition; returns the symbol
// that stands for it from then on.
Sym *declare_local_var(Sym *sym, int cls, int code, int keyword, int storage);
// Refuses a name that stands twice among the n names.
void check_duplicate_names(Sym *const *names, int n);
// The declaration of a function ("\tMatrix g();\n") or of a global
// variable ("\textern Matrix A;\n") at the head of a body that uses it.
std::string declaration_line(const Sym *name);

// ---- function definitions ----
// The generated main() around the user's main (int or void form, with its
// argument count), ending with the header of VektMain.
enum class MainForm { Int, Void };
void emit_main(MainForm form, int count, Sym *fsym);
// The end of a file: the routine that sets up the global objects of the
// file that no main() of its own set up (those of global_setup_text), and
// registers it for main() to run; empty when there are none.
std::string global_setup_routine();
// The run of every registered set-up, in the second half of the
// global-variable file (inside main()) before its statements.
extern const char *const GLOBALS_SETUP_CALL;
// The runtime pools' lines, one for each pool after the given number of
// tabs: the declarations of their markers, or the calls that give the pools
// back, in the order of pool_classes or reversed.  The text stays until the
// next call.
enum class PoolLine { Marker, Frees };
std::string_view pool_lines(PoolLine line, bool reversed, int tabs);

// ---- assignment ----
// The length of a C text up to its first ';' outside string literals.
size_t unquoted_semicolon(std::string_view text);
// A text escaped for the inside of a C format string.
std::string format_literal(const std::string &text);
