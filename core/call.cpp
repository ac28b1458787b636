// The call instruction.  A built-in's handler writes its own runtime call;
// a user function's call is written here and gives a temporary of the
// function's result class.
#include "core/call.h"
#include "core/output.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"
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
UncheckedCalls unchecked_calls;
FunctionArgumentTable function_arguments;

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

// A call by name and arguments, built in buf: a user function with a
// variable argument count is given the count first.  Checked as text_set
// checks a text.
void set_call_text(std::string &buf, std::string_view name, bool varargs, int n, std::string_view args) {
  std::string count;
  if (varargs) {
    count = std::to_string(n);
    if (n > 0) count += ", ";
  }
  std::string_view shown = varargs && n <= 0 ? std::string_view() : args;
  buf.resize(name.size() + 1 + count.size() + shown.size() + 1);
  char *to = copy_text(buf.data(), name);
  *to++ = '(';
  to = copy_text(copy_text(to, count), shown);
  *to = ')';
  text_check(buf);
}

// The texts of the arguments joined with ", " into buf, checked as
// text_append checks them.  The length is known first, so that the pieces
// are copied into place.
template <std::string_view (*text_of)(const Sym *)>
void join_texts(std::string &buf, std::span<Sym *const> args) {
  size_t length = args.empty() ? 0 : 2 * (args.size() - 1);
  for (const Sym *arg : args) length += text_of(arg).size();
  buf.resize(length);
  char *to = buf.data();
  for (size_t k = 0; k < args.size(); ++k) {
    if (k) to = copy_text(to, ", ");
    to = copy_text(to, text_of(args[k]));
  }
  text_check(buf);
}

[[noreturn]] void call_error(const char *message, const Sym *fn) {
  text_set(msg_buf, strfmt("%s()", fn->c_text));
  compile_error(message, msg_buf.c_str());
}

void call_builtin(Sym *fn, std::span<Sym *> args, int complex_arg) {
  auto handler = reinterpret_cast<builtin_handler>(fn->value.p);
  // The handler reads the argument texts in list_buf, which no handler
  // writes (they build their texts in expr_buf and disp_buf and make no
  // call of their own).
  Sym *result = handler ? handler(static_cast<int>(args.size()), args.data(), list_buf.c_str(), complex_arg) : nullptr;
  if (!result) call_error("Not appropriate arguments", fn);
  if (fn->kind == SymKind::BuiltinProc) {
    assign_tmp_fold();
    return;
  }
  set_call_text(disp_buf, sym_disp_view(fn), false, static_cast<int>(args.size()), aux_list_buf);
  SymSetDispN(result, disp_buf.data(), disp_buf.size());
  stack_push(result);
}

// What the check of a call against its definition finds: the call fits,
// its count of arguments differs, or else the index of the first argument
// of another class than its parameter's.
constexpr int CALL_FITS = -2;
constexpr int COUNT_DIFFERS = -1;

// The class group of each argument as a parameter records it.
std::vector<int> argument_classes(std::span<Sym *const> args) {
  std::vector<int> given(args.size());
  for (size_t k = 0; k < args.size(); ++k)
    given[k] = sym_is_function(args[k]) ? function_arg_class(args[k]->cls) : class_group(args[k]->cls);
  return given;
}

// A call must fit its definition's parameters: the C type of each (an
// old-style definition converts nothing, and the unpacking of a variable
// argument reads it as its parameter's type, so another class would be
// read as garbage, or not compile), and with fixed arguments their number.
// A variable-argument function takes fewer values than it names (the
// others read their empty values) and more (which nothing reads).
int call_fault(const FuncNode *node, const std::vector<int> &given) {
  int n = static_cast<int>(given.size());
  bool varargs = node->flags & FUNC_VARARGS;
  if (!varargs && n != node->nargs) return COUNT_DIFFERS;
  for (int k = 0; k < node->nargs && k < n; ++k)
    if (node->arg_classes[k] && given[k] != node->arg_classes[k]) return k;
  return CALL_FITS;
}

std::string mismatch_message(const Sym *fn) { return strfmt("Incompatible types in argument of %s()", fn->c_text); }

bool holds_classes(const std::vector<UncheckedCall> &calls, const std::vector<int> &given) {
  return std::any_of(calls.begin(), calls.end(), [&](const UncheckedCall &c) { return c.given == given; });
}

// Reports a call of fn, of the arguments' class groups, that does not fit
// its known parameters: the argument at fault is shown, or fn where the
// arguments stand elsewhere (args empty).
void check_fits(const Sym *fn, const FuncNode *node, const std::vector<int> &classes, std::span<Sym *const> args) {
  int fault = call_fault(node, classes);
  if (fault == COUNT_DIFFERS) call_error("In correct number of arguments", fn);
  if (fault == CALL_FITS) return;
  text_set(msg_buf, mismatch_message(fn));
  symbol_error(msg_buf.c_str(), args.empty() ? const_cast<Sym *>(fn) : args[fault]);
}

// A call through a function-valued parameter, or a function given for one,
// must fit the given function: a call of the C pointer converts nothing.
void check_given_function(const Sym *given, const std::vector<int> &classes, std::span<Sym *const> args) {
  const FuncNode *node = sym_func_record(given);
  if (node && (node->flags & FUNC_ARGS_KNOWN)) check_fits(given, node, classes, args);
}

// A call through the parameter fn of the function being written: kept
// with the parameter, and checked against the functions given for it.
void call_through_parameter(const Sym *fn, const std::vector<int> &given, std::span<Sym *const> args) {
  const FuncNode *owner = sym_func_record(gen.fresh.cur_func);
  if (!owner) return;
  for (int k = 0; k < owner->nargs; ++k) {
    if (owner->args[k] != fn) continue;
    FunctionArgument &a = function_arguments[{func_c_name(gen.fresh.cur_func), k}];
    if (std::find(a.calls.begin(), a.calls.end(), given) != a.calls.end()) return;
    a.calls.push_back(given);
    for (const Sym *f : a.given) check_given_function(f, given, args);
    return;
  }
}

// The functions that a call of fn gives for its function-valued
// parameters: kept with the parameter, and checked against the calls
// through it.  Before a definition has told which parameters take
// functions, every function given is kept.
void functions_given(const Sym *fn, const FuncNode *node, std::span<Sym *const> args) {
  bool known = node->flags & FUNC_ARGS_KNOWN;
  for (int k = 0; k < static_cast<int>(args.size()); ++k) {
    if (known && (k >= node->nargs || node->arg_classes[k] >= 0)) continue;
    if (!sym_is_function(args[k]) || SymInScope(args[k])) continue;
    FunctionArgument &a = function_arguments[{func_c_name(fn), k}];
    if (std::find(a.given.begin(), a.given.end(), args[k]) != a.given.end()) continue;
    a.given.push_back(args[k]);
    for (const std::vector<int> &call : a.calls) check_given_function(args[k], call, {});
  }
}

// A call is checked where it stands once a definition has given the
// parameters.  Before any has, it is kept with the reports that its check
// would give here, for the definition that a later file may give.
void check_arguments(Sym *fn, const FuncNode *node, std::span<Sym *const> args) {
  if (!node) return;
  std::vector<int> given = argument_classes(args);
  if (!(node->flags & FUNC_ARGS_KNOWN)) {
    // A function-valued parameter has no definition: the functions given
    // for it have.
    if (SymInScope(fn)) {
      call_through_parameter(fn, given, args);
      return;
    }
    functions_given(fn, node, args);
    std::vector<UncheckedCall> &calls = unchecked_calls.this_pass[fn];
    if (holds_classes(calls, given)) return;
    std::string name = strfmt("%s()", fn->c_text);
    UncheckedCall call{given, hold_compile_error("In correct number of arguments", name.c_str()), {}};
    std::string message = mismatch_message(fn);
    for (Sym *arg : args) call.arg_reports.push_back(hold_symbol_error(message.c_str(), arg));
    calls.push_back(std::move(call));
    return;
  }
  check_fits(fn, node, given, args);
  functions_given(fn, node, args);
}

// The user's main is written as the file's static VektMain, and C's own
// main stands in its name: a call of main, or main given as a function
// argument, would reach C's main, so neither is taken.
bool is_program_main(const Sym *fn) { return sym_is_function(fn) && func_c_name(fn) == "main"; }

void call_user(Sym *fn, std::span<Sym *const> args) {
  gen.fresh.call_tmp_made = 1;
  if (is_program_main(fn)) call_error("Function main can not be called", fn);
  int n = static_cast<int>(args.size());
  FuncNode *node = sym_func(fn);
  check_arguments(fn, node, args);
  bool varargs = node && (node->flags & FUNC_VARARGS);
  std::string name = func_c_name(fn);
  set_call_text(expr_buf, name, varargs, n, list_buf);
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
  set_call_text(disp_buf, sym_disp_view(fn), varargs, n, aux_list_buf);
  SymSetDispN(result, disp_buf.data(), disp_buf.size());
  stack_push(result);
}

}  // namespace

void op_call() {
  Sym *fn = next_sym();
  int n = next_int();
  if (fn->kind == SymKind::NewName) call_error("Undeclared function", fn);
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
    if (is_program_main(arg)) symbol_error("Function main can not be an argument", arg);
    args[k] = arg;
  }
  join_texts<sym_c_view>(list_buf, args);
  join_texts<sym_disp_view>(aux_list_buf, args);
  if (sym_is_builtin(fn)) call_builtin(fn, args, complex_arg);
  else if (sym_is_function(fn)) call_user(fn, args);
  else symbol_error("Not appropriate function", fn);
}

void function_arguments_defined(const Sym *fn) {
  std::string name = func_c_name(fn);
  for (auto it = function_arguments.lower_bound({name, 0}); it != function_arguments.end() && it->first.first == name;
       ++it)
    it->second.calls.clear();
}

void unchecked_calls_pass_begin() { unchecked_calls.this_pass.clear(); }

// A call of a function that the file itself defines later was checked by
// its second pass: only the calls of functions defined nowhere yet wait.
void unchecked_calls_file_done(bool kept) {
  UncheckedCallTable calls = std::exchange(unchecked_calls.this_pass, {});
  if (!kept) return;
  for (auto &[fn, file_calls] : calls) {
    const FuncNode *node = sym_func_record(fn);
    if (!node || (node->flags & FUNC_ARGS_KNOWN)) continue;
    std::vector<UncheckedCall> &waiting = unchecked_calls.earlier[fn];
    for (UncheckedCall &call : file_calls)
      if (!holds_classes(waiting, call.given)) waiting.push_back(std::move(call));
  }
}

void check_earlier_calls(const Sym *fn) {
  const FuncNode *node = sym_func_record(fn);
  if (!node || !(node->flags & FUNC_ARGS_KNOWN)) return;
  auto found = unchecked_calls.earlier.find(fn);
  if (found == unchecked_calls.earlier.end()) return;
  std::vector<UncheckedCall> calls = std::move(found->second);
  unchecked_calls.earlier.erase(found);
  for (const UncheckedCall &call : calls) {
    int fault = call_fault(node, call.given);
    if (fault == COUNT_DIFFERS) held_error(call.count_report);
    if (fault != CALL_FITS) held_error(call.arg_reports[fault]);
  }
}
