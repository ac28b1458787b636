// Declarations.  At parse time declare_names gives every declared name its
// kind and class at once, so that the statements parsed after the
// declaration see it, and records which object classes the current
// function uses.  When the unit is executed, op_declare writes the C
// declaration line and adds the initialisations of static and global
// object variables to the texts that the function and main() write out.
#include <cctype>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/classes.h"
#include "core/diag.h"
#include "core/file_decls.h"
#include "core/functab.h"
#include "core/grammar_actions.h"
#include "core/instructions.h"
#include "core/machine.h"
#include "core/output.h"
#include "core/reserved.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/text.h"
#include "statements/statements.h"

namespace {

// What a declaration makes of a name of each class: the creation code of
// an unset local and the class-use flag it sets.
struct DeclClass {
  int cls;
  int local_code;
  int *uses;
};

const DeclClass decl_class_table[] = {
    {SymClass::String, SymCode::UnsetString, &gen.fresh.uses_string},
    {SymClass::Integer, SymCode::UnsetInteger, nullptr},
    {SymClass::Real, SymCode::UnsetReal, nullptr},
    {SymClass::Complex, SymCode::UnsetComplex, &gen.fresh.uses_complex},
    {SymClass::Polynomial, SymCode::UnsetPolynomial, &gen.fresh.uses_poly},
    {SymClass::Rational, SymCode::UnsetRational, &gen.fresh.uses_rat},
    {SymClass::Matrix, SymCode::UnsetMatrix, &gen.fresh.uses_matrix},
    {SymClass::Array, SymCode::UnsetArray, &gen.fresh.uses_matrix},
    {SymClass::Index, SymCode::UnsetIndex, &gen.fresh.uses_matrix},
    {SymClass::List, SymCode::UnsetList, &gen.fresh.uses_list},
};

const DeclClass *decl_class(int cls) {
  for (const DeclClass &row : decl_class_table)
    if (row.cls == cls) return &row;
  return nullptr;
}

// The path a require clause names: a string literal's text without its
// quotes, or the name of a String variable.
std::string require_path(const Sym *require) {
  if (require->kind == SymKind::Constant && require->cls == SymClass::String) {
    std::string text = require->disp_text;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    return text;
  }
  return sym_name(require);
}

bool is_c_identifier(const char *text) {
  if (isdigit(static_cast<unsigned char>(*text))) return false;
  for (const char *c = text; *c; ++c)
    if (!isalnum(static_cast<unsigned char>(*c)) && *c != '_') return false;
  return true;
}

// Records the result class keyword of a declared function, making its
// record when it has none, and the prefix of a require clause.  The
// program's main is written as the file's static VektMain and C keeps the
// name main for its own: a declaration of main would declare C's main,
// which returns an int, and a function that no call and no argument may
// name needs none, so it is refused.  A parameter named main is a
// parameter like any other.
void set_function_result(Sym *name, int keyword, Sym *require) {
  FuncNode *node = sym_func(name);
  if (!node) {
    node = FuncNodeDef(name->c_text, keyword, nullptr, 0, nullptr, nullptr);
    name->value.p = node;
  }
  node->ret_class = keyword;
  check_main_class(name, class_of_keyword(keyword));
  if (require) {
    FuncNodeSetPrefix(node, require_path(require).c_str());
    // The prefix begins the function's C name.
    if (node->prefix && !is_c_identifier(node->prefix)) symbol_error("Incorrect prefix of function", require);
    if (node->prefix) check_c_name(name, func_c_name(name));
  }
  if (!gen.in_arg_decls && func_c_name(name) == "main") symbol_error("Function main can not be declared", name);
}

// The class must still be undecided or the declared one, and a result
// class already recorded must be the declared keyword.
void check_function_redeclaration(Sym *name, int cls, int keyword) {
  const FuncNode *node = sym_func(name);
  bool class_fits = name->cls == SymKind::NewName || name->cls == cls;
  if (!class_fits || (node && node->ret_class && node->ret_class != keyword))
    symbol_error("Redeclaration of function", name);
}

void declare_procedure_name(Sym *name, Sym *require) {
  if (!sym_is_function(name)) symbol_error("Void is the class only for functions", name);
  check_function_redeclaration(name, SymClass::VoidFunc, ClassKeyword::Void);
  SymSetKind(name, SymKind::UserProc);
  SymSetClass(name, SymClass::VoidFunc);
  set_function_result(name, ClassKeyword::Void, require);
}

// A global variable, or an extern one anywhere: it outlives the function
// being defined.  An extern in a body may repeat an extern of the body,
// but not follow a parameter or a local of the name.  (A global named like
// C's main or like what main() declares has a C name of its own.)
void declare_global_var(Sym *name, int cls, int keyword) {
  if (gen.in_func_def && declared_in_definition(name, false)) symbol_error("Redeclaration of variable", name);
  if (name->kind == SymKind::NewName || sym_is_variable(name)) give_own_c_name(name, true);
  if (name->kind == SymKind::NewName) {
    SymScopeExempt(name);
    SymSet(name, cls, SymVarValueDef(keyword));
    SymSetKind(name, SymKind::DefinedVar);
  } else if (name->cls != cls) {
    symbol_error("Redeclaration of variable", name);
  }
}

// Where the C declaration of a function or a global variable stands: at
// file scope, or in the body being parsed (a parameter's stands in the
// header).
void note_where_declared(Sym *name) {
  if (!gen.in_func_def) note_file_scope_declaration(name);
  else if (!gen.in_arg_decls) note_body_declaration(name);
}

}  // namespace

void declare_names(Sym *class_keyword, int n, int storage, Sym *require) {
  std::span<Sym *const> names = stack_pop_span(n);

  if (gen.in_arg_decls) {
    if (storage == 1) symbol_error("'extern' is used in argument definition", class_keyword);
    if (storage == 2) symbol_error("'static' is used in argument definition", class_keyword);
    // A prefix would rename the parameter away from the header's list.
    if (require) symbol_error("'require' is used in argument definition", class_keyword);
    // A parameter declaration names a parameter of the header's list.
    for (Sym *name : names)
      if (!listed_in_header(name)) symbol_error("Incorrect declaration of arguments", name);
  }
  int keyword = class_keyword->cls;
  int cls = class_of_keyword(keyword);
  if (!cls) symbol_error("Not suitable class", class_keyword);

  if (cls == SymClass::VoidFunc) {
    for (Sym *name : names) {
      declare_procedure_name(name, require);
      note_where_declared(name);
    }
    return;
  }
  check_duplicate_names(names.data(), n);
  const DeclClass *row = decl_class(cls);
  for (Sym *name : names) {
    if (row->uses) *row->uses = 1;
    if (name->kind == SymKind::UserFunc) {
      check_function_redeclaration(name, cls, keyword);
      SymSetClass(name, cls);
      set_function_result(name, keyword, require);
      note_where_declared(name);
    } else if (gen.in_func_def && storage != 1) {
      declare_local_var(name, cls, row->local_code, keyword, storage);
    } else {
      declare_global_var(name, cls, keyword);
      note_where_declared(name);
    }
  }
}

Sym *declare_local_var(Sym *sym, int cls, int code, int keyword, int storage) {
  if (gen.in_func_def && declared_in_definition(sym, true)) symbol_error("Redeclaration of variable", sym);
  // A local that hides a global of a C name of its own takes one too: its
  // declaration line names it by the symbol it hides.
  Sym *local = give_own_c_name(local_symbol(sym), has_own_c_name(sym));
  if (gen.in_arg_decls || storage == 2) {
    // Arguments and static variables count as set.
    SymSet(local, cls, SymVarValueDef(keyword));
    SymSetKind(local, SymKind::DefinedVar);
    if (storage == 2) SymSetStatic(local, 1);
  } else {
    SymSet(local, code, SymValueDef(keyword));
    SymSetKind(local, SymKind::UnsetVar);
  }
  return local;
}

void check_duplicate_names(Sym *const *names, int n) {
  for (int later = 1; later < n; ++later)
    for (int earlier = 0; earlier < later; ++earlier)
      if (strcmp(names[earlier]->c_text, names[later]->c_text) == 0)
        symbol_error("Redeclaration variables", names[later]);
}

// ---- the declaration line ----

namespace {

// The C declaration of one class: the heads of its extern, static and
// plain lines, which the names and ";\n" follow; the initialiser of a
// plain local and of a static local; the item that a global or static
// object variable adds to the initialisation texts; and the messages for a
// static function and a constant.  Integer and Real
// have no object to make: a static local is set to 0 in the line itself.
struct DeclWriter {
  const char *extern_line;
  const char *static_line;
  const char *plain_line;
  const char *local_init;
  const char *static_local_init;
  const char *init_item;
  const char *static_function;
  const char *constant;
  bool functions_only;
};

const char *const CONSTANT_NAME = "Name of constant is used for variable or function";

const DeclWriter decl_string = {"extern vkString ", "static vkString ", "vkString ", "=STRING_DEF", nullptr,
                                "%s=STRING_STC", "Static function can't be declared", CONSTANT_NAME, false};
const DeclWriter decl_integer = {"extern int ", "static int ", "int ", nullptr, "=0", nullptr,
                                 "static function can't be declared", CONSTANT_NAME, false};
const DeclWriter decl_real = {"extern double ", "static double ", "double ", nullptr, "=0", nullptr,
                              "static function can't be declared", CONSTANT_NAME, false};
const DeclWriter decl_complex = {"extern Complex ", "static Complex ", "Complex ", "=COMP_DEF", nullptr,
                                 "%s=COMP_STC", "static function can't be declared", CONSTANT_NAME, false};
const DeclWriter decl_polynomial = {"extern Polynomial ", "static Polynomial ", "Polynomial ", "=POLY_DEF", nullptr,
                                    "%s=POLY_STC", "static function can't be declared", CONSTANT_NAME, false};
const DeclWriter decl_rational = {"extern Rational ", "static Rational ", "Rational ", "=RAT_DEF", nullptr,
                                  "%s=RAT_STC", "static function can't be declared", CONSTANT_NAME, false};
const DeclWriter decl_matrix = {"extern Matrix ", "static Matrix ", "Matrix ", "=MAT_DEF", nullptr,
                                "%s=MAT_STC", "static function can't be declared", CONSTANT_NAME, false};
const DeclWriter decl_list = {"extern List ", "static List ", "List ", "=LIST_DEF", nullptr,
                              "%s=LIST_STC", "static function can't be declared", CONSTANT_NAME, false};
// void has no static form: the grammar gives it none.
const DeclWriter decl_void_func = {"extern void ", "void ", "void ", nullptr, nullptr, nullptr,
                                   "static function can't be declared", "Name of constant is used for function", true};

struct ClassWriter {
  int cls;
  const DeclWriter *writer;
};

const ClassWriter class_writer_table[] = {
    {SymClass::String, &decl_string},         {SymClass::Integer, &decl_integer},
    {SymClass::Real, &decl_real},             {SymClass::Complex, &decl_complex},
    {SymClass::Polynomial, &decl_polynomial}, {SymClass::Rational, &decl_rational},
    {SymClass::Matrix, &decl_matrix},         {SymClass::Array, &decl_matrix},
    {SymClass::Index, &decl_matrix},          {SymClass::List, &decl_list},
    {SymClass::VoidFunc, &decl_void_func},
};

const DeclWriter *decl_writer(const Sym *class_keyword) {
  if (class_keyword->kind != SymKind::ClassName) return nullptr;
  int cls = class_of_keyword(class_keyword->cls);
  for (const ClassWriter &row : class_writer_table)
    if (row.cls == cls) return row.writer;
  return nullptr;
}

// The prototype item of a declared function: its C name, with the prefix
// of a require clause, and its argument form.
std::string function_item(const Sym *name) {
  const FuncNode *node = sym_func(name);
  return func_c_name(name) + (node && (node->flags & FUNC_VARARGS) ? "(int, ...)" : "()");
}

bool is_variable_kind(int kind) {
  return kind == SymKind::DefinedVar || kind == SymKind::NewName || kind == SymKind::UnsetVar;
}

// Whether the name stands in the line as a variable (true) or as a
// function's prototype item (false); any other name is refused.
bool declared_as_variable(const DeclWriter &w, Sym *name, int storage) {
  if (is_variable_kind(name->kind) && !w.functions_only) return true;
  if (name->kind == SymKind::UserFunc || (name->kind == SymKind::UserProc && w.functions_only)) {
    if (storage == 2) symbol_error(w.static_function, name);
    return false;
  }
  if (name->kind == SymKind::UserProc) symbol_error("Redeclaration of function", name);
  if (name->kind == SymKind::Constant) symbol_error(w.constant, name);
  symbol_error("Not suitable declaration", name);
}

// The lines of the global variables of a declaration in the file's set-up
// routine: each is set up only while it is still null, so that a global
// that main() or another file has set up already (one variable that
// several files declare) is neither made again nor reset.
void add_global_setups(const DeclWriter &w, std::span<Sym *const> names) {
  for (const Sym *name : names)
    if (is_variable_kind(name->kind))
      global_setup_text += strfmt("\tif (!%s) ", name->c_text) + strfmt(w.init_item, name->c_text) + ";\n";
}

// Pops the n names and writes one declaration line; the static and global
// object variables add their initialisations to the text of the function
// or of the file.
void write_declaration(const DeclWriter &w, int n, int storage) {
  bool local = gen.gen_in_func && !gen.gen_arg_decls;
  bool static_local = gen.gen_in_func && storage == 2;
  bool initialised = static_local || (!gen.gen_in_func && storage != 1);
  const char *init = !local ? "" : storage == 0 ? w.local_init : storage == 2 ? w.static_local_init : nullptr;
  std::string_view init_text = init ? init : "";
  std::span<Sym *const> names = stack_pop_span(n);

  // The names are checked the last first, each item and then the list up
  // to it, as the list is taken from the stack; it is then written in
  // source order.
  size_t list_length = 0;
  for (int k = n - 1; k >= 0; --k) {
    Sym *name = names[k];
    size_t item_length = declared_as_variable(w, name, storage) ? name->c_length + init_text.size()
                                                                : function_item(name).size();
    text_check_length(item_length);
    list_length += item_length + (k > 0 ? 2 : 0);
    text_check_length(list_length);
  }
  // The line is built in list_buf and written at once.
  list_buf = storage == 1 ? w.extern_line : static_local ? w.static_line : w.plain_line;
  for (int k = 0; k < n; ++k) {
    Sym *name = names[k];
    if (k) list_buf += ", ";
    if (declared_as_variable(w, name, storage)) (list_buf += sym_c_view(name)) += init_text;
    else list_buf += function_item(name);
  }

  // The initialisation items of the variables, in source order.
  aux_list_buf.clear();
  if (initialised && w.init_item) {
    for (const Sym *name : names) {
      if (!is_variable_kind(name->kind)) continue;
      const char *separator = !aux_list_buf.empty() ? ", " : static_local ? "\t\t" : "\t";
      text_set(disp_buf, separator + strfmt(w.init_item, name->c_text));
      text_append(aux_list_buf, disp_buf);
    }
  }

  if (initialised && !aux_list_buf.empty()) {
    text_append(static_local ? static_init_text : global_init_text, aux_list_buf + ";\n");
    if (!static_local) add_global_setups(w, names);
  }
  list_buf += ";\n";
  emit_indent(gen.gen_arg_decls ? 1 : gen.indent_level);
  out_write(list_buf.data(), list_buf.size());
}

}  // namespace

std::string declaration_line(const Sym *name) {
  const DeclWriter *w = nullptr;
  for (const ClassWriter &row : class_writer_table)
    if (row.cls == name->cls) w = row.writer;
  if (!w) return "";
  std::string line = "\t";
  if (sym_is_function(name)) line += w->plain_line + function_item(name);
  else (line += w->extern_line) += sym_c_view(name);
  return line + ";\n";
}

void op_declare() {
  Sym *class_keyword = next_sym();
  int n = next_int();
  int storage = next_int();
  const DeclWriter *writer = decl_writer(class_keyword);
  if (!writer) {
    for (int k = 0; k < n; ++k) stack_pop();
    compile_error("Incorrect variable declaration", "");
  }
  write_declaration(*writer, n, storage);
}
