// The routines that the grammar's actions call: appending words, the
// parse-time work of declarators and definitions, and the tables that
// turn an index form into its extraction or assignment instruction.
#pragma once

#include "core/file_decls.h"
#include "core/grammar.hpp"
#include "core/instructions.h"
#include "core/machine.h"

struct Sym;

// Kinds of one subscript of an index form (IndexForm::first, ::second).
enum SubscriptKind { SUB_NONE = 0, SUB_ELEM = 1, SUB_RANGE = 2, SUB_ALL = 3 };

// Append an instruction with its operand words (a symbol, a count).  The
// parser appends words for nearly every token, so these are inline.
inline void emit(Inst inst) { prog_append_inst(inst); }
inline void emit_sym(Inst inst, Sym *sym) {
  note_name_use(sym);
  prog_append_pair({.inst = inst}, {.sym = sym});
}
inline void emit_push(Sym *sym) { emit_sym(op_push, sym); }
inline void emit_count(Inst inst, int count) { prog_append_pair({.inst = inst}, {.num = count}); }
void emit_sym_count(Inst inst, Sym *sym, int count);
// The call of a built-in with its argument count.
void emit_builtin_call(Sym *builtin, int count);
// A head of a control statement: the instruction and its empty slots.
ProgWord *emit_head(Inst inst, int slots);
// An empty word that ends a sequence; returns the address behind it.
ProgWord *emit_end();
// Ends a top-level unit.
void unit_done();

// quit: the translator ends at once with status 0.  The C file being
// written goes, so that none is left cut short (and nothing is compiled).
[[noreturn]] void quit_translator();

// Declarators push their symbols at parse time.
Sym *declarator_name(Sym *name);
Sym *declarator_function(Sym *name, int varargs);
// A function's or a built-in's name declared as a local, which hides it.
Sym *declarator_hiding(Sym *name);
[[noreturn]] void builtin_redefined(Sym *name);
// Declares the declarators at once and appends op_declare.
void end_declaration(Sym *class_keyword, int count, int storage, Sym *require);
// The parse-time half of a declaration (statements/declarations.cpp):
// declares the n names on the value stack (the last on top; all popped)
// with the class keyword and storage (0 plain, 1 extern, 2 static);
// require is the string after `require`, or null.
void declare_names(Sym *class_keyword, int n, int storage, Sym *require);

// A definition's header: its class keyword and name (given back), then
// its declaration once its parameters are read; the start of its body
// and its end.
Sym *function_named(Sym *class_keyword, Sym *name);
void begin_function(Sym *name, int count);
void open_function_body();
void end_function();

// Appends the instruction of an index form (and its part counts), or
// reports a form that the language does not have as a syntax error.
void emit_matrix_index(const IndexForm &form, bool assign);
void emit_string_index(const IndexForm &form, bool assign);
void emit_list_index(const IndexForm &form, bool assign);
