// The named assignment temporaries of a statement (Matrix_assign_tmp1, ...).
// An indexed assignment binds a computed right-hand side to one, a
// template that names an operand more than once (an operator's, an index
// form's, a conversion's, a built-in's, a literal's, a statement's) stores
// it in one through its frame (core/template_call.h), and a
// list split inside an expression holds its copy of the list in one.  Their
// counts live in the generation state (gen.assign_tmp_count and
// gen.fresh.assign_tmp_max); every instruction that completes a C statement ends
// with assign_tmp_fold, so that the numbering starts again in the next.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct Sym;

void assign_tmp_reset_counts();
void assign_tmp_reset_max();
// Ends a statement's count of assignment temporaries.
void assign_tmp_fold();
// The declarations of the assignment temporaries that the function
// named: one line for each class that named any, up to its maximum.
std::string assign_tmp_declarations();
// The name of the next assignment temporary of a value class in this
// statement; counts it.
std::string assign_tmp_next(int cls);
// Binds a computed right-hand side of an indexed assignment (a temporary,
// or the value of an assignment) to a named assignment temporary, writing
// the line that opens its comma expression.
void bind_assign_tmp(Sym *sym);
// Writes one piece of an indexed assignment's C (the binding of its
// right-hand side, or its store): a line of its own, ending in ending
// (",\n", or ";\n" for a store that may end the statement), which the
// statement that uses the value continues; inside a control statement's
// head a line ending in a comma, which the head's expression continues;
// inside the right operand of && or ||, a piece of that operand's C.
void write_assign_piece(std::string_view text, const char *ending);
// Whether a C text begins like the name of an assignment temporary.
bool is_assign_tmp_text(const char *text);
// Ends with "0;" an indexed assignment's line that still stands open
// (gen.assign_line_open) before a statement that cannot continue it.
void close_assign_line();

// ---- operands that a template names more than once, or not at all ----
// Whether evaluating a value's C text may run code or change state: the
// text of a temporary (a call, an operator's result) or of an assignment.
// A named variable's text is a name and a constant's a literal, and both
// may stand in a template as often as it names them, none included (the
// frame of a template, core/template_call.h, binds the others).
bool text_runs_code(const Sym *sym);
