// The grammar's actions.
#include "core/grammar_actions.h"

#include <cstdlib>

#include "core/diag.h"
#include "core/functab.h"
#include "core/instructions.h"
#include "core/machine.h"
#include "core/reserved.h"
#include "core/state.h"
#include "core/sym.h"
#include "platform/platform.h"

void emit_sym_count(Inst inst, Sym *sym, int count) {
  emit_sym(inst, sym);
  prog_append_num(count);
}

void emit_builtin_call(Sym *builtin, int count) {
  if (gen.in_func_def) note_builtin_use(builtin);
  emit_sym_count(op_call, builtin, count);
}

ProgWord *emit_head(Inst inst, int slots) {
  ProgWord *head = prog_append_inst(inst);
  for (int i = 0; i < slots; ++i) prog_append_end();
  return head;
}

ProgWord *emit_end() { return prog_append_end() + 1; }

// quit: what the run started ends and the half-written files go, then
// the run ends with status 0.
void quit_translator() {
  platform_end_children();
  platform_abort_cleanup();
  exit(0);
}

// The unit's words are complete.  The value stack is emptied, so that the
// execution finds nothing that the parse left on it (a definition's
// parameters are pushed while it is parsed and popped by none).
void unit_done() {
  prog_append_end();
  value_sp = 0;
}

namespace {

// A parameter named like the function whose header it stands in is a
// name of its own, as it is once the function is known (in the second
// pass the name lexes as the function, and is hidden); so is one named
// like a global variable, which it hides as the C parameter does, whether
// the parameter is declared or not.  A declared name is no use of what
// the name stood for before (a global that a local or a parameter hides
// needs no declaration in this body).
Sym *push_declarator(Sym *name) {
  if (name == gen.fresh.header_name || (gen.fresh.header_name && sym_is_variable(name))) name = local_symbol(name);
  stack_push(name);
  prog_append_pair({.inst = op_push}, {.sym = name});
  return name;
}

}  // namespace

// Every name that a declaration or a header's parameter list gives the C
// passes here.  A variable or a parameter whose name the C already uses
// gets a C name of its own; a function of such a name is refused before
// it is made one (a function-valued parameter is a parameter); a constant
// keeps the refusal of its own.
Sym *declarator_name(Sym *name) {
  Sym *sym = push_declarator(name);
  if (sym->kind != SymKind::Constant && !sym_is_function(sym)) give_own_c_name(sym);
  return sym;
}

Sym *declarator_function(Sym *name, int varargs) {
  if (!gen.in_arg_decls) check_c_name(name);
  Sym *sym = gen.in_arg_decls ? declare_function_argument(name, varargs) : SymDeclareFunc(name, varargs);
  return push_declarator(sym);
}

// Inside a definition a function's name may be declared as a local, which
// hides the function until the definition ends; a function-valued
// parameter of the same definition, or a function that its body
// declared, cannot be hidden, as both would stand in one C block.
Sym *declarator_hiding(Sym *name) {
  if (!gen.in_func_def) builtin_redefined(name);
  if (declared_in_definition(name, true)) symbol_error("Redeclaration of variable", name);
  return declarator_name(local_symbol(name));
}

void builtin_redefined(Sym *name) { symbol_error("Builtin function is redefined", name); }

void end_declaration(Sym *class_keyword, int count, int storage, Sym *require) {
  declare_names(class_keyword, count, storage, require);
  emit_sym_count(op_declare, class_keyword, count);
  prog_append_num(storage);
}

Sym *function_named(Sym *class_keyword, Sym *name) {
  check_c_name(name);
  gen.fresh.header_keyword = class_keyword;
  gen.fresh.header_name = name;
  return name;
}

void begin_function(Sym *name, int count) {
  Sym *class_keyword = gen.fresh.header_keyword;
  gen.fresh.header_keyword = gen.fresh.header_name = nullptr;
  int n = count < 0 ? -count : count;
  gen.fresh.header_params.assign(value_stack + value_sp - n, value_stack + value_sp);
  if (class_keyword->cls == ClassKeyword::Void) declare_procedure(name, count);
  else declare_function(class_keyword, name, count);
  gen.in_arg_decls = 1;
  emit_sym_count(op_func_header, name, count);
}

void open_function_body() {
  ++gen.indent_level;
  gen.in_arg_decls = 0;
  emit(op_func_body_begin);
}

void end_function() {
  --gen.indent_level;
  gen.in_func_def = 0;
  gen.fresh.header_params.clear();
  emit(op_func_end);
}

namespace {

// One index form: its subscripts, whether it is a block form, its two
// instructions, and whether the part count of the first and of the
// second subscript follows the instruction.
struct IndexRow {
  int first;
  int second;
  bool block;
  Inst extract;
  Inst assign;
  bool count_first;
  bool count_second;
};

const IndexRow matrix_index_table[] = {
    {SUB_ELEM, SUB_NONE, false, op_extract_vec_elem, op_assign_vec_elem, false, false},
    {SUB_RANGE, SUB_NONE, false, op_extract_vec_range, op_assign_vec_range, true, false},
    {SUB_ELEM, SUB_ELEM, false, op_extract_elem_elem, op_assign_elem_elem, false, false},
    {SUB_RANGE, SUB_ELEM, false, op_extract_range_elem, op_assign_range_elem, true, false},
    {SUB_ELEM, SUB_RANGE, false, op_extract_elem_range, op_assign_elem_range, false, true},
    {SUB_RANGE, SUB_RANGE, false, op_extract_range_range, op_assign_range_range, true, true},
    {SUB_ELEM, SUB_ALL, false, op_extract_elem_all, op_assign_elem_all, false, false},
    {SUB_RANGE, SUB_ALL, false, op_extract_range_all, op_assign_range_all, true, false},
    {SUB_ALL, SUB_ELEM, false, op_extract_all_elem, op_assign_all_elem, false, false},
    {SUB_ALL, SUB_RANGE, false, op_extract_all_range, op_assign_all_range, false, true},
    {SUB_ELEM, SUB_ALL, true, op_extract_block_elem_all, op_assign_block_elem_all, false, false},
    {SUB_RANGE, SUB_ALL, true, op_extract_block_range_all, op_assign_block_range_all, true, false},
    {SUB_ALL, SUB_ELEM, true, op_extract_block_all_elem, op_assign_block_all_elem, false, false},
    {SUB_ALL, SUB_RANGE, true, op_extract_block_all_range, op_assign_block_all_range, false, true},
    {SUB_ELEM, SUB_ELEM, true, op_extract_block_elem_elem, op_assign_block_elem_elem, false, false},
    {SUB_RANGE, SUB_ELEM, true, op_extract_block_range_elem, op_assign_block_range_elem, true, false},
    {SUB_ELEM, SUB_RANGE, true, op_extract_block_elem_range, op_assign_block_elem_range, false, true},
    {SUB_RANGE, SUB_RANGE, true, op_extract_block_range_range, op_assign_block_range_range, true, true},
};

// A string index: an element, a range, or the whole string (count 0).
const IndexRow string_index_table[] = {
    {SUB_ELEM, SUB_NONE, false, op_extract_string_elem, op_assign_string_elem, false, false},
    {SUB_RANGE, SUB_NONE, false, op_extract_string_slice, op_assign_string_slice, true, false},
    {SUB_ALL, SUB_NONE, false, op_extract_string_slice, op_assign_string_slice, true, false},
};

// A list index: a list of subscripts (with their count), a range, or the
// whole list (count 0).
const IndexRow list_index_table[] = {
    {SUB_ELEM, SUB_NONE, false, op_extract_list_sub, op_assign_list_elem, true, false},
    {SUB_RANGE, SUB_NONE, false, op_extract_list_slice, op_assign_list_slice, true, false},
    {SUB_ALL, SUB_NONE, false, op_extract_list_slice, op_assign_list_slice, true, false},
};

template <size_t N>
void emit_index(const IndexRow (&table)[N], const IndexForm &form, bool assign) {
  for (const IndexRow &row : table) {
    if (row.first != form.first || row.second != form.second || row.block != (form.block != 0)) continue;
    if (row.block && opt_checkblock) print_error("Block-matrix is used", nullptr);
    emit(assign ? row.assign : row.extract);
    if (row.count_first) prog_append_num(form.p1);
    if (row.count_second) prog_append_num(form.p2);
    return;
  }
  yyerror("syntax error");
}

}  // namespace

void emit_matrix_index(const IndexForm &form, bool assign) { emit_index(matrix_index_table, form, assign); }
void emit_string_index(const IndexForm &form, bool assign) { emit_index(string_index_table, form, assign); }
void emit_list_index(const IndexForm &form, bool assign) { emit_index(list_index_table, form, assign); }
