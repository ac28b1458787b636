// Function definitions: the C definition of a user function or procedure
// in the old parameter-declaration style, with its pool markers, the
// declarations that the first pass collected, the unpacking of variable
// arguments, the one-time initialisation of static variables, the release
// of the pools and the closing brace.
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/assign_tmp.h"
#include "core/call.h"
#include "core/classes.h"
#include "core/diag.h"
#include "core/file_decls.h"
#include "core/functab.h"
#include "core/instructions.h"
#include "core/machine.h"
#include "core/output.h"
#include "core/pass_watch.h"
#include "core/reserved.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/text.h"
#include "statements/statements.h"

namespace {

// The C side of one result or argument class: the header of a definition
// (with the head, the old-style varargs header with prefix and name or
// with the name alone), and the unpacking of a variable argument of the
// class, as a function pointer and as a value, each with its else line or
// none.
struct FuncClassRow {
  int cls;
  const char *header;
  const char *va_header_prefixed;
  const char *va_header;
  const char *func_arg;
  const char *func_arg_else;
  const char *value_arg;
  const char *value_arg_else;
};

const FuncClassRow func_class_table[] = {
    {SymClass::String, "\nvkString %s\n", "\nvkString %s_%s(va_alist) va_dcl\n{\n", "\nvkString %s(va_alist) va_dcl\n{\n",
     "%s = (vkString (*)())va_arg(vekt_ap, void *);\n", "\telse\t\t\t%s = 0;\n",
     "%s = (vkString)va_arg(vekt_ap, vkString);\n", "\telse\t\t\t%s = STRING_DEF;\n"},
    {SymClass::Integer, "\nint %s\n", "\nint %s_%s(va_alist) va_dcl\n{\n", "\nint %s(va_alist) va_dcl\n{\n",
     "%s = (int (*)())va_arg(vekt_ap, void *);\n", nullptr, "%s = (int)va_arg(vekt_ap, int);\n",
     "\telse\t\t\t%s = 0;\n"},
    {SymClass::Real, "\ndouble %s\n", "\ndouble %s_%s(va_alist) va_dcl\n{\n", "\ndouble %s(va_alist) va_dcl\n{\n",
     "%s = (double (*)())va_arg(vekt_ap, void *);\n", nullptr, "%s = (double)va_arg(vekt_ap, double);\n",
     "\telse\t\t\t%s = 0;\n"},
    {SymClass::Complex, "\nComplex %s\n", "\nComplex %s_%s(va_alist) va_dcl\n{\n", "\nComplex %s(va_alist) va_dcl\n{\n",
     "%s = (Complex (*)())va_arg(vekt_ap, void *);\n", "\telse\t\t\t%s = 0;\n",
     "%s = (Complex)va_arg(vekt_ap, Complex);\n", "\telse\t\t\t%s = COMP_DEF;\n"},
    {SymClass::Polynomial, "\nPolynomial %s\n", "\nPolynomial %s_%s(va_alist) va_dcl\n{\n",
     "\nPolynomial %s(va_alist) va_dcl\n{\n", "%s = (Polynomial (*)())va_arg(vekt_ap, void *);\n",
     "\telse\t\t\t%s = 0;\n", "%s = (Polynomial)va_arg(vekt_ap, Polynomial);\n", "\telse\t\t\t%s = POLY_DEF;\n"},
    {SymClass::Rational, "\nRational %s\n", "\nRational %s_%s(va_alist) va_dcl\n{\n",
     "\nRational %s(va_alist) va_dcl\n{\n", "%s = (Rational (*)())va_arg(vekt_ap, void *);\n",
     "\telse\t\t\t%s = 0;\n", "%s = (Rational)va_arg(vekt_ap, Rational);\n", "\telse\t\t\t%s = RAT_DEF;\n"},
    {SymClass::Matrix, "\nMatrix %s\n", "\nMatrix %s_%s(va_alist) va_dcl\n{\n", "\nMatrix %s(va_alist) va_dcl\n{\n",
     "%s = (Matrix (*)())va_arg(vekt_ap, void *);\n", "\telse\t\t\t%s = 0;\n",
     "%s = (Matrix)va_arg(vekt_ap, Matrix);\n", "\telse\t\t\t%s = MAT_DEF;\n"},
    {SymClass::List, "\nList %s\n", "\nList %s_%s(va_alist) va_dcl\n{\n", "\nList %s(va_alist) va_dcl\n{\n",
     "%s = (List (*)())va_arg(vekt_ap, void *);\n", "\telse\t\t\t%s = 0;\n", "%s = (List)va_arg(vekt_ap, List);\n",
     "\telse\t\t\t%s = LIST_DEF;\n"},
    {SymClass::VoidFunc, "\nvoid %s\n", "\nvoid %s_%s(va_alist) va_dcl\n{\n", "\nvoid %s(va_alist) va_dcl\n{\n",
     "%s = (void (*)())va_arg(vekt_ap, void *);\n", nullptr, nullptr, nullptr},
};

// Array and Index are matrices in C.
const FuncClassRow *func_class_row(int cls) {
  for (const FuncClassRow &row : func_class_table)
    if (row.cls == class_group(cls)) return &row;
  return nullptr;
}

const char *const varargs_start[] = {
    "\n\t/* Initialization of arguments of the function */\n",
    "\tva_list vekt_ap;\n",
    "#ifdef HAVE_STDARG\n",
    "\tva_start(vekt_ap, nargs);\n",
    "#else\n",
    "\tva_start(vekt_ap);\n",
    "\tnargs = va_arg(vekt_ap, int);\n",
    "#endif\n",
};

void put(const char *text) { out_puts(text); }

template <size_t N>
void put_lines(const char *const (&lines)[N]) {
  for (const char *line : lines) put(line);
}

bool has_varargs(const Sym *fsym) {
  const FuncNode *node = sym_func_record(fsym);
  return node && (node->flags & FUNC_VARARGS);
}

// The pseudo-procedure whose body is the initialisation half of the
// global-variable file.
bool is_global_var_file(const Sym *fsym) {
  return fsym->kind == SymKind::UserProc && strcmp(fsym->c_text, "VeKTGVAL") == 0;
}

bool is_main(const Sym *fsym) { return strcmp(fsym->c_text, "main") == 0; }

// What may stand in a parameter list: a name, or a function.
bool is_argument(const Sym *s) {
  return s->kind == SymKind::DefinedVar || s->kind == SymKind::TempVar || s->kind == SymKind::NewName ||
         sym_is_function(s);
}

// Pops the n arguments (the last first), stores the symbol that each name
// stands for in its slot and builds the parameter list in list_buf.  A
// name given twice would name two C parameters alike.
void pop_arguments(Sym *fsym, int n) {
  FuncNode *node = sym_func_record(fsym);
  std::vector<Sym *> popped(n);
  for (int k = n - 1; k >= 0; --k) {
    Sym *arg = popped[k] = stack_pop();
    Sym *found = SymLookup(sym_name(arg));
    if (!found) {
      for (int rest = k; rest > 0; --rest) stack_pop();
      symbol_error("Incorrect declaration of arguments", arg);
    }
    if (node && k < node->nargs) node->args[k] = found;
    if (!is_argument(arg)) {
      text_set(msg_buf, strfmt("Unsuitable argument of %s()", fsym->c_text));
      symbol_error(msg_buf.c_str(), arg);
    }
    text_set(list_buf, list_buf.empty() ? std::string(found->c_text) : found->c_text + (", " + list_buf));
  }
  check_duplicate_names(popped.data(), n);
}

// Records the classes of a function's parameters (of a variable-argument
// function, the named ones), against which its calls are checked, those
// of the earlier files too.  An undeclared parameter is an int in the C
// (declare_undeclared_parameters): it takes what an Integer parameter
// takes.
void record_parameters(Sym *fsym) {
  FuncNode *node = sym_func_record(fsym);
  if (!node) return;
  std::vector<int> classes(node->nargs);
  for (int k = 0; k < node->nargs; ++k) {
    const Sym *param = node->args[k];
    classes[k] = !param                           ? 0
                 : sym_is_function(param)          ? function_arg_class(param->cls)
                 : param->kind == SymKind::NewName ? class_group(SymClass::Integer)
                 : is_value_class(param->cls)      ? class_group(param->cls)
                                                   : 0;
  }
  FuncNodeSetArgClasses(node, classes.data());
  function_arguments_defined(fsym);
  check_earlier_calls(fsym);
}

// The unpacking of one variable argument, by its kind and class.
void write_argument_unpacking(const Sym *arg) {
  const FuncClassRow *row = func_class_row(arg->kind == SymKind::UserProc ? SymClass::VoidFunc : arg->cls);
  bool function = sym_is_function(arg);
  if (!row || (!function && !row->value_arg)) symbol_error("Not suitable argument", const_cast<Sym *>(arg));
  const char *unpack = function ? row->func_arg : row->value_arg;
  const char *otherwise = function ? row->func_arg_else : row->value_arg_else;
  out_printf(unpack, arg->c_text);
  if (otherwise) out_printf(otherwise, arg->c_text);
}

// A parameter that the definition does not declare is a name of no class,
// which the body cannot use; C, which has no implicit int any more, gets
// it declared an int, the type old C gave it.
void declare_undeclared_parameters(const Sym *fsym) {
  const FuncNode *node = sym_func_record(fsym);
  if (!node) return;
  std::string line;
  for (int k = 0; k < node->nargs; ++k) {
    const Sym *param = node->args[k];
    if (!param || param->kind != SymKind::NewName) continue;
    (line += line.empty() ? "\tint " : ", ") += param->c_text;
  }
  if (!line.empty()) put((line + ";\n").c_str());
}

// Where the pass before declared the body's assignment temporaries, the
// output holds them from the start of its declarations on.  Its
// statements may name others in this pass: a global that a later unit
// gave complex elements is complex here from the start.
void hold_carried_temporaries(const FuncNode *node) {
  GenState::Fresh::CarriedTmpDecls &carried = gen.fresh.carried_tmp_decls;
  size_t at = 0;
  if (node->tmp_decls_at < 0 || !output_hold(&at)) return;
  carried.held = true;
  carried.at = at + static_cast<size_t>(node->tmp_decls_at);
  carried.text.assign(node->extra_decls + node->tmp_decls_at, static_cast<size_t>(node->tmp_decls_size));
}

// The body declares the temporaries that its statements named.
void settle_carried_temporaries(const std::string &named) {
  GenState::Fresh::CarriedTmpDecls &carried = gen.fresh.carried_tmp_decls;
  if (!carried.held) return;
  if (carried.text != named) output_replace(carried.at, carried.text.size(), named.data(), named.size());
  output_release();
  carried = {};
}

}  // namespace

void op_func_header() {
  Sym *fsym = next_sym();
  int count = next_int();
  int n = count < 0 ? -count : count;
  bool varargs = count < 0;
  // The body of VeKTGVAL is pasted into main(): it can take no arguments.
  // It closes the conditional that the prologue of the global-variable
  // file opens: elsewhere its C would not compile.
  if (is_global_var_file(fsym)) {
    if (count != 0) symbol_error("VeKTGVAL() takes no arguments", fsym);
    if (!global_file) symbol_error("VeKTGVAL() is defined out of VeKTGVAL.vp", fsym);
    global_file_closed = 1;
  }
  gen.fresh.cur_func = fsym;
  gen.gen_in_func = 1;
  gen.gen_arg_decls = 1;
  list_buf.clear();
  expr_buf.clear();
  static_init_text.clear();

  pop_arguments(fsym, n);
  record_parameters(fsym);

  const FuncNode *node = sym_func_record(fsym);
  const char *prefix = node ? node->prefix : nullptr;
  if (varargs)
    text_set(expr_buf, prefix ? strfmt("%s_%s(int nargs, ...)", prefix, fsym->c_text)
                              : strfmt("%s(int nargs, ...)", fsym->c_text));
  else
    text_set(expr_buf, prefix ? strfmt("%s_%s(%s)", prefix, fsym->c_text, list_buf.c_str())
                              : strfmt("%s(%s)", fsym->c_text, list_buf.c_str()));

  if (varargs) put("\n#ifdef HAVE_STDARG");
  if (is_main(fsym) && (fsym->cls == SymClass::Integer || fsym->cls == SymClass::VoidFunc)) {
    emit_main(fsym->cls == SymClass::Integer ? MainForm::Int : MainForm::Void, count, fsym);
  } else if (is_global_var_file(fsym)) {
    put("#else\n");
  } else {
    const FuncClassRow *row = func_class_row(fsym->cls);
    if (!row) compile_error("Not approprivate class", shown_text(expr_buf).c_str());
    out_printf(row->header, expr_buf.c_str());
    if (varargs) {
      put("{\n#else\n/*VARARGS*/");
      if (prefix) out_printf(row->va_header_prefixed, prefix, fsym->c_text);
      else out_printf(row->va_header, fsym->c_text);
    }
  }
  if (varargs) put("\tint nargs;\n#endif\n\t/* Arguments of the function */\n");
}

std::string_view pool_lines(PoolLine line, bool reversed, int tabs) {
  // The lines are the same wherever they stand at one depth: each text is
  // joined once (a deeper one every time).
  constexpr int KEPT_DEPTHS = 16;
  static std::string kept[2][2][KEPT_DEPTHS];
  static std::string deeper;
  tabs = tabs > 0 ? tabs : 0;
  std::string &text = tabs < KEPT_DEPTHS ? kept[line == PoolLine::Frees][reversed][tabs] : deeper;
  if (!text.empty() && &text != &deeper) return text;
  text.clear();
  size_t n = std::size(pool_classes);
  for (size_t k = 0; k < n; ++k) {
    const ClassFacts &facts = class_facts[pool_classes[reversed ? n - 1 - k : k]];
    text.append(static_cast<size_t>(tabs), '\t');
    text += line == PoolLine::Marker ? facts.pool_marker : facts.pool_frees;
    text += '\n';
  }
  return text;
}

// The body of the global-variable file is pasted into main(): it has no
// brace or pools of its own, but it declares what its statements need as
// any body does.
void op_func_body_begin() {
  if (!is_global_var_file(gen.fresh.cur_func)) {
    if (!has_varargs(gen.fresh.cur_func)) {
      declare_undeclared_parameters(gen.fresh.cur_func);
      put("{\n");
    }
    put("\n");
    if (any_class_flag()) {
      std::string_view markers = pool_lines(PoolLine::Marker, false, 1);
      out_write(markers.data(), markers.size());
      put("\n");
    }
  }
  if (gen.fresh.uses_list_split) put("\t/* For splitting a list */\n\tList vekt_list = LIST_DEF;\n\n");
  const FuncNode *node = sym_func_record(gen.fresh.cur_func);
  if (node && node->extra_decls) {
    hold_carried_temporaries(node);
    put(node->extra_decls);
  }
  watch_body_decls_here();
  ++gen.indent_level;
  gen.gen_arg_decls = 0;
  gen.return_written = 0;
  gen.return_end = -1;
}

void op_func_args_init() {
  if (!static_init_text.empty()) put("\tstatic int static_var_init = 0;\n");
  if (has_varargs(gen.fresh.cur_func)) {
    put_lines(varargs_start);
    const FuncNode *node = sym_func_record(gen.fresh.cur_func);
    for (int k = 1; k <= node->nargs; ++k) {
      const Sym *arg = node->args[k - 1];
      if (!arg) compile_error("In correct number of arguments", gen.fresh.cur_func->c_text);
      out_printf("\tif (nargs >= %d) ", k);
      write_argument_unpacking(arg);
    }
    put("\tva_end(vekt_ap);\n");
  }
  if (!static_init_text.empty()) {
    put("\n\t/* Initialization of static varialbes */\n\tif (static_var_init == 0) {\n\t\tstatic_var_init = 1;\n");
    put(static_init_text.c_str());
    put("\t}\n");
  }
  // The body of VeKTGVAL runs in main(): the global objects of the
  // program's files are set up before its statements.
  if (is_global_var_file(gen.fresh.cur_func)) put(GLOBALS_SETUP_CALL);
  put("\n");
}

void op_func_end() {
  if (gen.indent_level == 0) compile_error("Number confliction of {", "");
  bool global_var_file = is_global_var_file(gen.fresh.cur_func);
  // The pools are given back in the reverse order of their markers.
  if (!gen.return_written && !global_var_file && any_class_flag()) {
    std::string_view frees = pool_lines(PoolLine::Frees, true, 1);
    out_write(frees.data(), frees.size());
  }
  // C leaves the value of a function that reaches its closing brace
  // undefined: there the program ends with a message instead.  A body
  // whose last statement is a return needs no such line; where the output
  // has no place to tell, the line stays.
  long at = out_tell();
  if (gen.fresh.cur_func->kind == SymKind::UserFunc && !global_var_file && (at < 0 || at != gen.return_end))
    out_printf("\tvekt_no_return(\"%s\");\n", gen.fresh.cur_func->c_text);
  gen.return_end = -1;
  --gen.indent_level;
  emit_indent(gen.indent_level);
  put(global_var_file ? "#endif\n" : "}\n");
  gen.gen_in_func = 0;

  // What the body needs declared at its top, for the next pass.  The text
  // is appended even when empty, so that the record shows that a
  // definition was completed and a second one in the same pass is caught.
  std::string decls;
  if (gen.fresh.uses_datafile) decls += "\t/* print -> \"file\"  and  read <- \"file\" */\n\tFILE *vekt_fp;\n\n";
  size_t tmp_at = decls.size();
  std::string temporaries = assign_tmp_declarations();
  decls += temporaries;
  // The functions and globals it uses whose declarations only other
  // bodies hold.
  for (const Sym *name : take_unseen_declarations()) decls += declaration_line(name);
  // A global it declared that hides a built-in the functions before it
  // used: they name the global in the next pass.
  for (auto [fn, name] : take_hiding_globals())
    if (FuncNode *node = sym_func_record(fn)) FuncNodeAppendText(node, declaration_line(name).c_str());
  // What the watch inserts lies behind the carried temporaries: first, it
  // leaves their place as it is.
  watch_body_end(gen.fresh.cur_func, decls);
  settle_carried_temporaries(temporaries);
  if (FuncNode *node = sym_func_record(gen.fresh.cur_func)) {
    FuncNodeAppendOwnDecls(node, decls, tmp_at, temporaries.size());
    // The argument slots name symbols that the scope's end releases.
    for (int k = 0; k < node->nargs; ++k) node->args[k] = nullptr;
  }
  SymScopeEnd();
}
