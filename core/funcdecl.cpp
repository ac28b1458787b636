// Parse-time declarations of user functions and procedures: a definition's
// header, a function-valued parameter, a function declarator.
#include <string>
#include <vector>

#include "core/assign_tmp.h"
#include "core/classes.h"
#include "core/diag.h"
#include "core/file_decls.h"
#include "core/functab.h"
#include "core/reserved.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/text.h"
#include "objects/memory.h"

namespace {

bool has_varargs(const FuncNode *node) { return (node->flags & FUNC_VARARGS) != 0; }

// A record of no result class yet, for a declared function or parameter.
FuncNode *new_record(Sym *sym, int varargs) {
  FuncNode *node = FuncNodeDef(sym_name(sym), 0, nullptr, 0, nullptr, nullptr);
  if (varargs) FuncNodeSetFlags(node, FUNC_VARARGS);
  sym->value.p = node;
  return node;
}

// The header of a definition: checks the earlier record against it, then
// replaces the record, carrying the prefix, the declarations that the
// first pass collected (with the place of its assignment temporaries) and
// the parameters it recorded over to the new one.
// A definition read by an earlier file is another file's C: its record
// has no marker, and its declarations are not this definition's.
void define_function(Sym *name, int ret_class, int cls, int count) {
  check_main_class(name, cls);
  class_use_flags_clear();
  assign_tmp_reset_counts();
  assign_tmp_reset_max();
  int nargs = count < 0 ? -count : count;
  bool varargs = count < 0;

  std::string prefix, decls;
  bool has_prefix = false, has_decls = false;
  int tmp_decls_at = -1, tmp_decls_size = 0;  // within decls
  bool args_known = false;  // the parameters the first pass recorded
  std::vector<int> arg_classes;
  if (FuncNode *old = sym_func_record(name)) {
    if (old->body && old->extra_decls && translation_pass == 1) symbol_error("Redefinition of function", name);
    bool class_differs = ret_class == ClassKeyword::Void
                             ? name->cls != SymClass::VoidFunc
                             : name->cls != cls || (old->ret_class && old->ret_class != ret_class);
    // Each source that defines main is a program of its own: the main of
    // an earlier source is not this one's, whatever its class.
    bool other_programs_main = func_c_name(name) == "main" && from_earlier_file(name);
    if (class_differs && !other_programs_main) symbol_error("Redeclaration of function (Class)", name);
    if (has_varargs(old) != varargs) symbol_error("Redeclaration of function (Argument)", name);
    if ((has_prefix = old->prefix != nullptr)) prefix = old->prefix;
    if ((has_decls = old->body && old->extra_decls)) {
      decls = old->extra_decls;
      tmp_decls_at = old->tmp_decls_at;
      tmp_decls_size = old->tmp_decls_size;
    }
    if ((args_known = (old->flags & FUNC_ARGS_KNOWN) && old->nargs == nargs))
      arg_classes.assign(old->arg_classes, old->arg_classes + nargs);
    SymFuncRecordFree(old);
  }

  FuncNode *node = FuncNodeDef(name->c_text, ret_class, nullptr, nargs, has_prefix ? prefix.c_str() : nullptr,
                               has_decls ? decls.c_str() : nullptr);
  node->tmp_decls_at = tmp_decls_at;
  node->tmp_decls_size = tmp_decls_size;
  if (varargs) FuncNodeSetFlags(node, FUNC_VARARGS);
  if (args_known) FuncNodeSetArgClasses(node, arg_classes.data());
  char *marker = static_cast<char *>(emalloc(1));
  *marker = 1;
  FuncNodeSetBody(node, marker);
  name->value.p = node;

  // The fixed-argument count of a call, a local of the definition.
  if (varargs) SymSetKind(SymDef("nargs", SymClass::Integer, nullptr), SymKind::DefinedVar);
  if (name->kind == SymKind::NewName) SymScopeExempt(name);
  note_file_scope_declaration(name);
  SymSetClass(name, cls);
  SymSetKind(name, ret_class == ClassKeyword::Void ? SymKind::UserProc : SymKind::UserFunc);
  gen.fresh.cur_func = name;
}

}  // namespace

void check_main_class(Sym *name, int cls) {
  if (cls != SymClass::Integer && cls != SymClass::VoidFunc && func_c_name(name) == "main")
    symbol_error("Incorrect class of main()", name);
}

void declare_function(Sym *class_keyword, Sym *name, int count) {
  define_function(name, class_keyword->cls, class_of_keyword(class_keyword->cls), count);
}

void declare_procedure(Sym *name, int count) {
  define_function(name, ClassKeyword::Void, SymClass::VoidFunc, count);
}

// A function-valued parameter is a parameter: a name that the C already
// uses gets a C name of its own, which its C reference calls.
Sym *declare_function_argument(Sym *name, int varargs) {
  if (name->kind == SymKind::NewName) {
    give_own_c_name(name);
    SymSetKind(name, SymKind::UserFunc);
    new_record(name, varargs);
    SymSetCRef(name, strfmt("(*%s)", name->c_text).c_str());
    return name;
  }
  // A parameter declared already would be declared twice in one C block.
  if (SymInScope(name)) symbol_error("Redeclaration of variable", name);
  if (FuncNode *node = sym_func_record(name))
    if (has_varargs(node) != (varargs != 0)) symbol_error("Redeclaration of function", name);
  // A parameter named like a known function hides it.  Its record keeps the
  // variable-argument form it was declared with.
  Sym *param = give_own_c_name(SymObjDef(sym_name(name), SymKind::UserFunc, nullptr));
  new_record(param, varargs);
  SymSetCRef(param, strfmt("(*%s)", param->c_text).c_str());
  return param;
}

// In a body, a parameter's name, declared or not, cannot be declared a
// function again: both would stand in one C block.
Sym *SymDeclareFunc(Sym *name, int varargs) {
  if (gen.in_func_def && declared_in_definition(name, false)) symbol_error("Redeclaration of variable", name);
  if (name->kind == SymKind::NewName) {
    SymSetKind(name, SymKind::UserFunc);
    new_record(name, varargs);
    return SymScopeExempt(name);
  }
  if (!sym_is_function(name)) symbol_error("Variable was redefined as function", name);
  if (FuncNode *node = sym_func_record(name))
    if (has_varargs(node) != (varargs != 0)) symbol_error("Redeclaration of function", name);
  return name;
}

Sym *local_symbol(Sym *sym) {
  if (!gen.in_func_def) return sym;
  return SymDef(sym_name(sym), SymKind::NewName, nullptr);
}
