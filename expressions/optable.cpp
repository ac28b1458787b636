// The engine of the operator tables.
#include "expressions/optable.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "core/classes.h"
#include "core/operands.h"
#include "core/diag.h"
#include "core/machine.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/template_call.h"
#include "core/text.h"
#include "objects/objects.h"

using namespace ClassBits;

void pop_operands(Sym **l, Sym **r) {
  *r = stack_pop();
  *l = stack_pop();
  verify_defined2(*l, *r);
  verify_set2(*l, *r);
}

namespace {

// The bit of an operand's class in the rows' class sets, or -1 when no
// row can match it.
int operand_bit(const Sym *sym) {
  if (sym->kind == SymKind::ClassName) return __builtin_ctz(ClassBits::CNAME);
  if (is_value_class(sym->cls)) return sym->cls;
  return -1;
}

// A constant 0 or 0.0 (-0.0 too); a variable that happens to hold 0 is not.
bool is_constant_zero(const Sym *sym) {
  if (sym->kind != SymKind::Constant) return false;
  if (sym->cls == SymClass::Integer) return sym->value.i == 0;
  if (sym->cls == SymClass::Real) return sym->value.d == 0.0;
  return false;
}

// Only a constant's value is known when the C runs: a variable's
// compile-time value is whatever the last translated assignment left.
bool is_negative_constant(const Sym *sym) {
  if (sym->kind != SymKind::Constant) return false;
  if (sym->cls == SymClass::Integer) return sym->value.i < 0;
  if (sym->cls == SymClass::Real) return sym->value.d < 0.0;
  return false;
}

bool is_not_finite_constant(const Sym *sym) {
  return sym->kind == SymKind::Constant && sym->cls == SymClass::Real && !std::isfinite(sym->value.d);
}

bool test_holds(Test test, const Sym *l, const Sym *r) {
  switch (test) {
    case Test::None: return true;
    case Test::SameClass: return l->cls == r->cls;
    case Test::LeftZero: return is_constant_zero(l);
    case Test::RightZero: return is_constant_zero(r);
    case Test::ExpNegative: return is_negative_constant(r);
    case Test::ExpNotFinite: return is_not_finite_constant(r);
    case Test::Solvable: return elem_kind(l) <= MAT_COMPLEX && elem_kind(r) <= MAT_COMPLEX;
    case Test::LeftMayFault: return integer_divisor_may_fault(l);
    case Test::RightMayFault: return integer_divisor_may_fault(r);
  }
  return false;
}

}  // namespace

bool integer_divisor_may_fault(const Sym *divisor) {
  if (divisor->kind != SymKind::Constant) return true;
  return divisor->cls == SymClass::Integer && (divisor->value.i == 0 || divisor->value.i == -1);
}

namespace {

int class_code(Sym *sym) { return sym->kind == SymKind::ClassName ? class_of_classname(sym) : sym->cls; }

// The class code of the operand in decimal, written into code.
std::string_view code_text(char (&code)[16], Sym *sym) {
  char *end = std::to_chars(code, code + sizeof code, class_code(sym)).ptr;
  return {code, static_cast<size_t>(end - code)};
}

// A template that is its one text.
constexpr Template WHOLE_TEXT = "%s";

// Scratch texts of the engine, kept from one operator to the next so that
// their memory is reused.
std::string scratch_text, scratch_bound_text;

// The fill by the row's compiled letters, inline in row_text: a call
// between them costs more than the fill of most rows.  The texts of a
// row's letters in order are the row's texts themselves, else gathered;
// write(templ, texts, n) writes the filled template.
template <class Write>
[[gnu::always_inline]] inline auto fill_compiled(const OpRow &row, int col, const RowOperands &ops, Write write) {
  const RowArgs &args = row.compiled;
  std::string_view text[ROW_TEXTS] = {ops.l_text, ops.r_text};
  char l_code[16], r_code[16];
  if (args.l_code) text[TEXT_L_CODE] = code_text(l_code, ops.l);
  if (args.r_code) text[TEXT_R_CODE] = code_text(r_code, ops.r);
  std::string_view gathered[MAX_ROW_ARGS];
  auto gather = [&](const RowText *letters, size_t n) {
    for (size_t i = 0; i < n; ++i) gathered[i] = text[letters[i]];
    return gathered;
  };
  if (row.fill) {
    std::string &fill = scratch_text;
    fill.clear();
    append_filled(fill, row.fill, gather(args.fill, args.fill_count), args.fill_count);
    text_set(disp_buf, fill);
    text[TEXT_F] = disp_buf;
  }
  const std::string_view *texts = args.main_in_place ? text : gather(args.main, args.count);
  return write(row.templ[col], texts, args.count);
}

// The compiled fill written into the result's room.
[[gnu::always_inline]] inline char *fill_compiled_room(const OpRow &row, int col, const RowOperands &ops,
                                                       size_t *length) {
  return fill_compiled(row, col, ops, [length](const Template &templ, const std::string_view *texts, size_t n) {
    return fill_room(templ, texts, n, length);
  });
}

}  // namespace

const OpRow *find_row(const OpTable &table, int col, Sym *l, Sym *r) {
  int lbit = operand_bit(l);
  if (lbit < 0) return nullptr;
  unsigned lb = 1u << lbit;
  unsigned rb = 0;
  if (r) {
    int rbit = operand_bit(r);
    if (rbit < 0) return nullptr;
    rb = 1u << rbit;
  }
  for (size_t i = table.first[lbit]; i < table.count; ++i) {
    const OpRow &row = table.rows[i];
    if (!(row.left & lb)) continue;
    if (r ? !(row.right & rb) : row.right != 0) continue;
    if (!row.error && !row.templ[col]) continue;
    if (r && !test_holds(row.test, l, r)) continue;
    return &row;
  }
  return nullptr;
}

char *row_text(const OpRow &row, int col, Sym *l, Sym *r, size_t *length) {
  const RowArgs &args = row.compiled;
  // The shortcut of the template call, by the row's compiled counts of
  // the operands' uses: with no operand to bind, a frame would write the
  // fill alone, and the fill goes straight into the result's room.
  if (!needs_binding(l, args.l_uses) && !needs_binding(r, args.r_uses))
    return fill_compiled_room(row, col, {l, r, sym_c_view(l), r ? sym_c_view(r) : std::string_view()}, length);
  // An operand named more than once is computed once, L before R.
  TemplateCall call;
  call.name(call.add(l), args.l_uses);
  call.name(call.add(r), args.r_uses);
  std::string &text = scratch_bound_text;
  text.clear();
  fill_template_call(text, call, [&](std::string &out) {
    RowOperands ops{l, r, call.text(0), r ? call.text(1) : std::string_view()};
    fill_compiled(row, col, ops, [&out](const Template &templ, const std::string_view *texts, size_t n) {
      append_filled(out, templ, texts, n);
    });
  });
  std::string_view whole = text;
  return fill_room(WHOLE_TEXT, &whole, 1, length);
}

char *row_text_by_letters(const OpRow &row, int col, const RowOperands &ops, size_t *length) {
  Letters t;
  t.set('L', ops.l_text);
  t.set('X', ops.l_text);
  t.set('R', ops.r_text);
  char l_code[16], r_code[16];
  if (strchr(row.args, 'l') || strchr(row.fill_args, 'l')) t.set('l', code_text(l_code, ops.l));
  if (strchr(row.args, 'r') || strchr(row.fill_args, 'r')) t.set('r', code_text(r_code, ops.r));
  if (row.fill) {
    std::string &text = scratch_text;
    text.clear();
    fill_letters(text, row.fill, row.fill_args, t);
    text_set(disp_buf, text);
    t.set('F', disp_buf);
  }
  return fill_room(row.templ[col], row.args, t, length);
}

char *row_text_compiled(const OpRow &row, int col, const RowOperands &ops, size_t *length) {
  return fill_compiled_room(row, col, ops, length);
}

Sym *row_result(const OpRow &row, Sym *l, Sym *r, char *text, size_t length) {
  Sym *operands[2] = {l, r};
  int cls = result_class(row.cls, operands);
  int kind = result_kind(row.elem, cls, operands, 2);
  Sym *model = is_matrix_class(cls) ? (row.dup == 'L' ? l : row.dup == 'R' ? r : nullptr) : nullptr;
  void *value = model && sym_mat(model) && elem_kind(model) == kind ? MatDup(sym_mat(model)) : empty_value(cls, kind);
  return SymDefInRoom(text, length, cls, value);
}

namespace {

bool same_text(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.data() == b.data() || memcmp(a.data(), b.data(), a.size()) == 0);
}

// Whether the display text of a binary row's result is its C text: the
// row's template is the display template, filled with L and R in order,
// and each operand's display text is its C text.
bool display_is_c_text(const OpRow &row, const Template &templ, const Template &display, const Sym *l,
                       const Sym *r) {
  return row.compiled.in_order() &&
         same_text({templ.text, templ.length}, {display.text, display.length}) &&
         same_text(sym_c_view(l), sym_disp_view(l)) && same_text(sym_c_view(r), sym_disp_view(r));
}

// Pushes the result and releases the operands.
void push_result(Sym *result, Sym *l, Sym *r) {
  stack_push(result);
  SymTmpUndef(l);
  SymTmpUndef(r);
  SymRecycleTexts(l);
  if (r) SymRecycleTexts(r);
}

}  // namespace

void finish_result(Sym *result, const Template &display, Sym *l, Sym *r) {
  std::string_view texts[2] = {sym_disp_view(l), r ? sym_disp_view(r) : std::string_view()};
  size_t length;
  char *text = fill_room(display, texts, r ? 2 : 1, &length);
  SymSetDispInRoom(result, text, length);
  push_result(result, l, r);
}

void apply_binary(const OpTable &table, int col, Sym *l, Sym *r) {
  const OpRow *row = find_row(table, col, l, r);
  if (!row) symbols_error(table.conflict, l, r);
  if (row->error) symbols_error(row->error, l, r);
  size_t length;
  char *text = row_text(*row, col, l, r, &length);
  Sym *result = row_result(*row, l, r, text, length);
  // A new symbol's display text is its C text: filling the display
  // template again would write the same characters.
  if (display_is_c_text(*row, row->templ[col], table.display[col], l, r)) push_result(result, l, r);
  else finish_result(result, table.display[col], l, r);
}

void binary_op(const OpTable &table, int col) {
  Sym *l, *r;
  pop_operands(&l, &r);
  apply_binary(table, col, l, r);
}

namespace {

// An int negated without overflow: the most negative stays itself.
int negated(int v) { return static_cast<int>(0u - static_cast<unsigned>(v)); }

void set_number(Sym *result, const Sym *x, UnaryValue value) {
  if (value == UnaryValue::Zero) return;
  if (result->cls == SymClass::Integer) {
    result->value.i = value == UnaryValue::Same ? x->value.i : value == UnaryValue::Negated ? negated(x->value.i) : 0;
  } else if (result->cls == SymClass::Real) {
    double v = x->value.d;
    result->value.d = value == UnaryValue::Same ? v : value == UnaryValue::Negated ? -v : 1.0 / v;
  }
}

}  // namespace

void apply_unary(const OpTable &table, int col, Sym *x, UnaryValue value) {
  const OpRow *row = find_row(table, col, x, nullptr);
  if (!row) symbol_error(table.conflict, x);
  size_t length;
  char *text = row_text(*row, col, x, nullptr, &length);
  bool folds = value == UnaryValue::Negated && x->kind == SymKind::Constant && is_number_class(x->cls);
  Sym *result;
  if (folds) {
    int code = x->cls == SymClass::Integer ? SymCode::ConstInteger : SymCode::ConstReal;
    result = SymDefInRoom(text, length, code, nullptr);
  } else {
    result = row_result(*row, x, nullptr, text, length);
  }
  set_number(result, x, value);
  finish_result(result, table.display[col], x, nullptr);
}

void unary_op(const OpTable &table, int col, UnaryValue value) { apply_unary(table, col, stack_pop_value(), value); }

void class_conflict(Sym *l, Sym *r) { symbols_error("Confliction between classes", l, r); }
