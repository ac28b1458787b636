// The engine of the built-in rows and the services of the handlers.
#include "builtins/frame.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/classes.h"
#include "core/operands.h"
#include "core/machine.h"
#include "core/output.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/template_call.h"
#include "core/text.h"
#include "expressions/optable.h"
#include "objects/objects.h"

// The function test comes first because a user function's cls can be a value class such as Matrix,
// and its bit would then pass for a value. A result of 0 matches no class mask, so such an
// argument fits no row.
unsigned arg_bit(const Sym *arg) {
  if (sym_is_function(arg)) return ClassBits::FUNC;
  if (arg->kind == SymKind::ClassName || !is_value_class(arg->cls)) return 0;
  return ClassBits::of(arg->cls);
}

bool value_known(const Sym *arg) { return arg->kind == SymKind::Constant; }

namespace {

// Conditions that read a value fail for a symbol that is not a constant, except Finite, which lets
// it pass: a row under Finite may still meet an infinity when the C runs.
bool cond_holds(Cond cond, const Sym *x) {
  switch (cond) {
    case Cond::None: return true;
    case Cond::Constant: return x->kind == SymKind::Constant;
    case Cond::MinusOne:
      if (x->kind != SymKind::Constant) return false;
      return x->cls == SymClass::Integer ? x->value.i == -1 : x->cls == SymClass::Real && x->value.d == -1.0;
    case Cond::Negative:
      if (!value_known(x)) return false;
      // A constant -2.5 holds; minus infinity is kept out by isfinite, and NaN by the comparison.
      return x->cls == SymClass::Integer ? x->value.i < 0
                                         : x->cls == SymClass::Real && x->value.d < 0.0 && std::isfinite(x->value.d);
    case Cond::Finite: return !value_known(x) || x->cls != SymClass::Real || std::isfinite(x->value.d);
    case Cond::DivisorMayFault: return integer_divisor_may_fault(x);
    case Cond::Infinite: return value_known(x) && x->cls == SymClass::Real && std::isinf(x->value.d);
    case Cond::Fro: {
      if (!value_known(x) || x->cls != SymClass::String || !x->value.p) return false;
      const vkString *s = sym_str(x);
      // The length is tested before three characters are compared; a longer string such as "frob"
      // also holds.
      return s->length >= 3 && s->text && strncmp(s->text, "fro", 3) == 0;
    }
  }
  return false;
}

// The class is tested before the element kind, so elem_kind is asked only about an argument whose
// class the row accepts. With kinds ANY_POLY (4 | 8), an argument of kind 2 gives bit 4 and fits.
bool fits(const BuiltinRow &row, int nargs, Sym **args) {
  if (row.nargs != nargs) return false;
  for (int i = 0; i < nargs && i < static_cast<int>(std::size(row.cls)); ++i) {
    if (!(row.cls[i] & arg_bit(args[i]))) return false;
    if (row.kinds[i] && !(row.kinds[i] & (1u << elem_kind(args[i])))) return false;
  }
  // cond_arg is used as an index unchecked, so a row must name an argument below its nargs.
  return row.cond == Cond::None || cond_holds(row.cond, args[row.cond_arg]);
}

// A duplicate of a's object that keeps a's type word, so that the result
// of a text that is a's own stands for a variable where a is one.
void *duplicate_of(const Sym *a) {
  void *copy = dup_value(a->cls, a->value.p);
  set_value_type(a->cls, copy, value_type(a->cls, a->value.p));
  return copy;
}

}  // namespace

void fill_call_text(std::string &out, const Template &templ, const char *codes, Sym **args, int nargs,
                    const char *argtext) {
  // Each argument is an operand, its C text named by its letter a to z;
  // argtext names each once.
  TemplateCall call;
  for (int k = 0; k < nargs && k < 26; ++k) call.add(args[k], static_cast<char>('a' + k));
  char code_text[16];
  // Stops at the shorter of placeholders and codes. For "MatInv(%s, MatFrobNorm(%s)*EPS)" with
  // "aa", operand a is named twice.
  for (size_t n = 0; n < templ.texts && codes[n]; ++n) {
    char c = codes[n];
    if (c == '*') {
      call.name_every();
      call.letters.set(c, argtext);
    } else if (c == '#') {
      // to_chars writes no terminating zero, so the length comes from the end pointer.
      char *end = std::to_chars(code_text, code_text + sizeof code_text, args[0]->cls).ptr;
      call.letters.set(c, {code_text, static_cast<size_t>(end - code_text)});
    } else if (c >= 'a' && c <= 'z') {
      call.name(call.operand_of(c));
    } else if (c >= 'A' && c <= 'Z') {
      call.letters.set(c, sym_disp_view(args[c - 'A']));
    }
  }
  // The old content is dropped before the template is filled, so no text of the arguments may lie
  // in out.
  out.clear();
  fill_template_call(out, call, templ, codes);
}

// kind matters only for classes other than Integer and Real; for those two, a caller must set the
// value cell before this call.
Sym *new_result(std::string_view text, int cls, int kind) {
  int int_value = int_value_cell;
  double real_value = real_value_cell;
  const void *value = cls == SymClass::Integer ? &int_value
                      : cls == SymClass::Real  ? static_cast<const void *>(&real_value)
                                               : empty_value(cls, kind);
  return SymDefN(text.data(), text.size(), cls, value);
}

// The first fit wins, so a row with a narrower condition must stand before a general one that
// takes the same arguments.
const BuiltinRow *fit_row(BuiltinRows rows, int nargs, Sym **args) {
  for (size_t i = 0; i < rows.count; ++i)
    if (fits(rows.rows[i], nargs, args)) return &rows.rows[i];
  return nullptr;
}

// The row must already fit, as nothing is tested again here.
Sym *apply_row(const BuiltinRow &row, Sym **args, const char *argtext, int complex_arg) {
  // Built in expr_buf itself: no argument's text lies there.
  fill_call_text(expr_buf, row.templ, row.args, args, row.nargs, argtext);
  text_check(expr_buf);
  if (row.statement) {
    emit_indent(gen.indent_level);
    out_printf("%s\n", expr_buf.c_str());
  }
  int cls = result_class(row.result, args);
  if (row.kind == K_DUP_A) return SymObjDef(expr_buf.c_str(), cls, duplicate_of(args[0]));
  if (row.cell == Cell::Zero) int_value_cell = 0;
  // A constant 4.0 gives 0.25; an argument that is not a constant gives 0.0. The row must admit
  // only a Real, since value.d is read without a class test.
  if (row.cell == Cell::Reciprocal) real_value_cell = value_known(args[0]) ? 1.0 / args[0]->value.d : 0.0;
  Sym *result = new_result(expr_buf, cls, result_kind(row.kind, cls, args, row.nargs, complex_arg != 0));
  // The value given to this one result goes no further.
  int_value_cell = 0;
  real_value_cell = 0.0;
  return result;
}

Sym *apply_rows(BuiltinRows rows, int nargs, Sym **args, const char *argtext, int complex_arg) {
  const BuiltinRow *row = fit_row(rows, nargs, args);
  return row ? apply_row(*row, args, argtext, complex_arg) : nullptr;
}
