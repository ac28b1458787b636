// The call instruction.  A built-in's handler writes its own runtime call;
// a user function's call is written here and gives a temporary of the
// function's result class.
#include "core/call.h"
#include "core/output.h"

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "core/assign_tmp.h"
#include "core/classes.h"
#include "core/diag.h"
#include "core/functab.h"
#include "core/instructions.h"
#include "core/machine.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/text.h"
#include "objects/objects.h"

int int_value_cell = 0;
double real_value_cell = 0.0;

namespace {

// The result value of a user function of the class keyword: the Integer
// and Real results copy the value cells, the others get a new empty object
// of the keyword's kind.  False for a keyword of no values (void) or none.
bool call_result(int keyword, int *cls, void **value) {
  const KeywordFacts *k = keyword_facts_of(keyword);
  if (!k || k->cls == SymClass::VoidFunc) return false;
  *cls = k->cls;
  if (k->cls == SymClass::Integer) *value = &int_value_cell;
  else if (k->cls == SymClass::Real) *value = &real_value_cell;
  else *value = k->new_value();
  return true;
}

// A matrix argument with complex elements; the complex polynomial and
// rational kinds do not count.
bool is_complex_matrix(const Sym *s) {
  return !sym_is_function(s) && (s->cls == SymClass::Matrix || s->cls == SymClass::Array) && s->value.p &&
         sym_mat(s)->elem_class == MAT_COMPLEX;
}

// A call of a user function by name and arguments; a function with a
// variable argument count is given the count first.
std::string call_text(const char *name, bool varargs, int n, const char *args) {
  if (!varargs) return strfmt("%s(%s)", name, args);
  if (n > 0) return strfmt("%s(%d, %s)", name, n, args);
  return strfmt("%s(0)", name);
}

[[noreturn]] void call_error(const char *message, const Sym *fn) {
  text_set(msg_buf, strfmt("%s()", fn->c_text));
  compile_error(message, msg_buf.c_str());
}

void call_builtin(Sym *fn, std::span<Sym *> args, int complex_arg) {
  auto handler = reinterpret_cast<builtin_handler>(fn->value.p);
  // The handler builds its texts in the shared buffers; it gets its own
  // copy of the argument texts.
  std::string argtext = list_buf;
  Sym *result = handler ? handler(static_cast<int>(args.size()), args.data(), argtext.c_str(), complex_arg) : nullptr;
  if (!result) call_error("Not appropriate arguments", fn);
  if (fn->kind == SymKind::BuiltinProc) {
    assign_tmp_fold();
    return;
  }
  text_set(disp_buf, fn->disp_text);
  text_append(disp_buf, "(");
  text_append(disp_buf, aux_list_buf);
  text_append(disp_buf, ")");
  SymSetTextN(result, disp_buf.data(), disp_buf.size());
  stack_push(result);
}

// A call of a fixed-argument function whose definition is known must fit
// its parameters: their number, and the C type of each (an old-style
// definition converts nothing, so another class would be read as garbage,
// or not compile).
void check_arguments(const Sym *fn, const FuncNode *node, std::span<Sym *const> args) {
  if (!node || (node->flags & FUNC_VARARGS) || !(node->flags & FUNC_ARGS_KNOWN)) return;
  if (static_cast<int>(args.size()) != node->nargs) call_error("In correct number of arguments", fn);
  for (int k = 0; k < node->nargs; ++k) {
    int expected = node->arg_classes[k];
    int given = sym_is_function(args[k]) ? ARG_FUNCTION : class_group(args[k]->cls);
    if (expected && given != expected) {
      text_set(msg_buf, strfmt("Incompatible types in argument of %s()", fn->c_text));
      symbol_error(msg_buf.c_str(), args[k]);
    }
  }
}

void call_user(Sym *fn, std::span<Sym *const> args) {
  gen.call_tmp_made = 1;
  int n = static_cast<int>(args.size());
  FuncNode *node = sym_func(fn);
  check_arguments(fn, node, args);
  bool varargs = node && (node->flags & FUNC_VARARGS);
  std::string name = func_c_name(fn);
  text_set(expr_buf, call_text(name.c_str(), varargs, n, list_buf.c_str()));
  int keyword = node ? node->ret_class : 0;
  if (fn->kind == SymKind::UserProc) {
    if (keyword != ClassKeyword::Void) symbol_error("Not appropriate function", fn);
    emit_indent(gen.indent_level);
    out_printf("%s;\n\n", expr_buf.c_str());
    assign_tmp_fold();
    return;
  }
  int cls = 0;
  void *value = nullptr;
  if (!call_result(keyword, &cls, &value)) symbol_error("Not appropriate function", fn);
  Sym *result = SymDefN(expr_buf.data(), expr_buf.size(), cls, value);
  text_set(disp_buf, call_text(fn->disp_text, varargs, n, aux_list_buf.c_str()));
  SymSetTextN(result, disp_buf.data(), disp_buf.size());
  stack_push(result);
}

}  // namespace

void op_call() {
  Sym *fn = next_sym();
  int n = next_int();
  if (fn->kind == SymKind::NewName) call_error("Undeclared function", fn);
  list_buf.clear();
  aux_list_buf.clear();
  expr_buf.clear();
  // The arguments, on the stack for all but long argument lists.
  Sym *few[16];
  std::vector<Sym *> many;
  std::span<Sym *> args(few, n > 0 && n <= 16 ? n : 0);
  if (n > 16) {
    many.resize(n);
    args = many;
  }
  int complex_arg = 0;
  for (int k = n - 1; k >= 0; --k) {
    Sym *arg = stack_pop();
    verify_defined(arg);
    verify_set(arg);
    if (is_complex_matrix(arg)) complex_arg = 1;
    args[k] = arg;
  }
  for (int k = 0; k < n; ++k) {
    if (k) text_append(list_buf, ", ");
    text_append(list_buf, sym_c_view(args[k]));
  }
  for (int k = 0; k < n; ++k) {
    if (k) text_append(aux_list_buf, ", ");
    text_append(aux_list_buf, sym_disp_view(args[k]));
  }
  if (sym_is_builtin(fn)) call_builtin(fn, args, complex_arg);
  else if (sym_is_function(fn)) call_user(fn, args);
  else symbol_error("Not appropriate function", fn);
}
