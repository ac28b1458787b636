// The named assignment temporaries of a statement (Matrix_assign_tmp1, ...).
// An indexed assignment binds a computed right-hand side to one, a
// template that names an operand more than once (an operator's, an index
// form's, a conversion's, a built-in's, a literal's) stores it in one, and a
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
// may stand in a template as often as it names them, none included.
bool text_runs_code(const Sym *sym);
// An operand of a template: its symbol, how often the template names its
// C text, and the text that fills the template, which becomes the name of
// the operand's assignment temporary when it is bound (the name lives in
// name).
struct OnceOperand {
  Sym *sym = nullptr;
  int uses = 0;
  std::string_view text;
  std::string name;
};
// Binds, to assignment temporaries of their classes, the operands (given
// in source order) that the template names more than once and whose text
// runs code, so that each is computed once; one whose text runs code and
// that the template does not name still runs once, cast to void; an
// earlier operand whose text runs code is bound too, so that the operands
// still run in source order.  Appends "name = text, " or "(void)(text), "
// for each to binding (a comma expression, which orders them); whether any
// was bound.
bool evaluate_once(OnceOperand *operands, size_t n, std::string &binding);
// evaluate_once for a template that reads the operands' own C texts: the
// C text of each bound symbol becomes its temporary's name.
bool evaluate_once_in_place(Sym *const *syms, const int *uses, size_t n, std::string &binding);
// Whether evaluate_once would bind an operand of the template.
bool needs_evaluate_once(const Sym *sym, int uses);
// Makes text, from position from on, the last term of the bindings' comma
// expression: "(binding text)"; nothing changes without a binding.
void enclose_in_binding(std::string &text, size_t from, const std::string &binding);
