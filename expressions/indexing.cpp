// The engine of the index forms: operands, shapes, check lists, cells and
// styles, display texts and the store line.
#include "expressions/indexing.h"

#include <cstdio>
#include <cstring>

#include "core/assign_tmp.h"
#include "core/classes.h"
#include "core/diag.h"
#include "core/machine.h"
#include "core/reserved.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/text.h"
#include "expressions/expressions.h"
#include "objects/memory.h"

namespace {

// A Range pops sub.count parts at once, so the count must already be set when this runs. None and
// All leave the stack untouched.
void pop_subscript(Slot slot, Subscript &sub) {
  switch (slot) {
    case Slot::None: break;
    case Slot::Single: sub.single = stack_pop(); break;
    case Slot::Range: sub.parts = stack_pop_n(sub.count); break;
    case Slot::All: break;
  }
}

// The operand that a letter of a check step names.
Sym *named_operand(char letter, const IndexOperands &ops) {
  switch (letter) {
    case 'M': return ops.target;
    case 'i': return ops.sub[0].single;
    case 'j': return ops.sub[1].single;
    case 'X': return ops.block;
    case 'B': return ops.rhs;
    default: return nullptr;
  }
}

// Slots without a single operand (a range, a colon or an absent slot) are skipped, so the answer
// is also true when there are no singles at all.
bool every_single_integer(const IndexOperands &ops) {
  for (const Subscript &s : ops.sub)
    if (s.single && s.single->cls != SymClass::Integer) return false;
  return true;
}

bool some_single_set(const IndexOperands &ops) {
  for (const Subscript &s : ops.sub)
    if (s.single && (s.single->cls == SymClass::Index || s.single->cls == SymClass::Array)) return true;
  return false;
}

// A step passes when the operand's class bit is in step.classes. First, Second, Block and Rhs read
// their operand without a null test, so a step may name them only for a form that has that
// operand.
bool passes(const CheckStep &step, const IndexOperands &ops) {
  auto in = [&](const Sym *s) { return (value_class_bit(s->cls) & step.classes) != 0; };
  switch (step.test) {
    case CheckTest::Variable: return sym_is_variable(ops.target);
    case CheckTest::Target: return in(ops.target);
    case CheckTest::First: return in(ops.sub[0].single);
    case CheckTest::Second: return in(ops.sub[1].single);
    case CheckTest::FirstRange: return range_ok(ops.sub[0]);
    case CheckTest::SecondRange: return range_ok(ops.sub[1]);
    // A slot with a count of 0 is not a range here and is skipped, so one step serves forms with a
    // range in either slot or both.
    case CheckTest::Ranges:
      for (const Subscript &s : ops.sub)
        if (s.count && !range_ok(s)) return false;
      return true;
    case CheckTest::Block: return in(ops.block);
    case CheckTest::Rhs: return in(ops.rhs);
    // The three conditional tests pass at once when their condition does not hold. For an Index
    // target with two Integer subscripts, the right side must be in the mask; with an Array
    // subscript, this test lets anything through.
    case CheckTest::RhsIfIndexStore:
      return ops.target->cls != SymClass::Index || !every_single_integer(ops) || in(ops.rhs);
    case CheckTest::RhsIfSetStore: return !some_single_set(ops) || in(ops.rhs);
    case CheckTest::RhsIfScalarStore: return !every_single_integer(ops) || in(ops.rhs);
  }
  return false;
}

// The bit position of a shape, which indexes a style's pieces.
int shape_index(unsigned shape) {
  // The shape must be exactly one bit: 4, which is 1 << 2, gives 2. A shape of 0 or with several
  // bits set gives -1, which style_piece turns into a compile error.
  for (int k = 0; k < SHAPE_COUNT; ++k)
    if (shape == 1u << k) return k;
  return -1;
}

// One part i shows as "i:*", two as "a:b", and three as "a:s:b" with the step in the middle. Any
// other number of parts shows as a bare colon.
void append_range_display(std::string &text, const Subscript &sub) {
  const std::vector<Sym *> &p = sub.parts;
  switch (p.size()) {
    case 1: text.append(sym_disp_view(p[0])).append(":*"); break;
    case 2: text.append(sym_disp_view(p[0])).append(":").append(sym_disp_view(p[1])); break;
    case 3:
      text.append(sym_disp_view(p[0])).append(":").append(sym_disp_view(p[1])).append(":").append(sym_disp_view(p[2]));
      break;
    default: text.append(":"); break;
  }
}

}  // namespace

bool version4() { return vekt_version(0.0) == 4.0; }

IndexOperands pop_index_operands(const MatrixForm &form) {
  IndexOperands ops;
  // The counts come from next_int, first slot before second, and must be read before the pops
  // below, which need them to know how many parts to take.
  if (form.first == Slot::Range) ops.sub[0].count = next_int();
  if (form.second == Slot::Range) ops.sub[1].count = next_int();
  // Operands come off in the reverse of the order they were pushed: right side, block, second
  // subscript, first subscript, target. Changing this order would hand operands to the wrong
  // roles.
  if (form.assign) ops.rhs = stack_pop();
  if (form.block) ops.block = stack_pop();
  pop_subscript(form.second, ops.sub[1]);
  pop_subscript(form.first, ops.sub[0]);
  ops.target = stack_pop();
  // Only a colon and an absent second slot get their shape here, since they leave no operand to
  // tell them apart later. The others start at 0 until set_shapes looks at their operands.
  ops.sub[0].shape = form.first == Slot::All ? SH_ALL : 0;
  ops.sub[1].shape = form.second == Slot::All ? SH_ALL : form.second == Slot::None ? SH_NONE : 0;
  return ops;
}

// The order of the checks decides which bad operand is met first, and it differs among the three
// kinds of form. A store asks only that its target be defined, while its other operands must pass
// verify_value.
void verify_index_operands(const MatrixForm &form, const IndexOperands &ops) {
  if (form.assign) {
    verify_defined(ops.target);
    for (const Subscript &s : ops.sub) {
      if (s.single) verify_value(s.single);
      for (Sym *p : s.parts) verify_value(p);
    }
    if (ops.block) verify_value(ops.block);
    verify_value(ops.rhs);
  } else if (single_subscripts(form)) {
    // Each check goes over all operands before the next one starts, so an undefined subscript is
    // met before a target that is defined but not set.
    for (auto check : {verify_defined, verify_set}) {
      check(ops.target);
      for (const Subscript &s : ops.sub)
        if (s.single) check(s.single);
    }
  } else {
    if (ops.block) verify_value(ops.block);
    // A read with a range or block goes backwards: block, second subscript, first subscript, then
    // target, with the parts of a range from last to first.
    for (int k = 1; k >= 0; --k) {
      const Subscript &s = ops.sub[k];
      if (s.single) verify_value(s.single);
      for (auto p = s.parts.rbegin(); p != s.parts.rend(); ++p) verify_value(*p);
    }
    verify_value(ops.target);
  }
}

// Slots with neither a single nor a count keep the shape that pop_index_operands gave them. A
// single of any other class gets 0, which matches no cell in find_cell.
void set_shapes(IndexOperands &ops) {
  for (Subscript &s : ops.sub) {
    if (s.single) {
      switch (s.single->cls) {
        case SymClass::Integer: s.shape = SH_INT; break;
        case SymClass::Index: s.shape = SH_IDX; break;
        case SymClass::Array: s.shape = SH_ARR; break;
        default: s.shape = 0; break;
      }
    } else if (s.count) {
      // The shift relies on the three range shapes being consecutive bits from SH_R1: a count of 1
      // gives SH_R1 and 3 gives SH_R1 << 2. Counts outside 1 to 3 give 0.
      s.shape = s.count >= 1 && s.count <= 3 ? SH_R1 << (s.count - 1) : 0;
    }
  }
}

bool range_ok(const Subscript &sub) {
  if (sub.count < 1 || sub.count > 3) return false;
  for (const Sym *p : sub.parts)
    if (p->cls != SymClass::Integer) return false;
  return true;
}

void run_checks(const MatrixForm &form, const IndexOperands &ops) {
  for (size_t k = 0; k < form.check_count; ++k) {
    const CheckStep &step = form.checks[k];
    if (passes(step, ops)) continue;
    Sym *a = named_operand(step.operands[0], ops);
    // The second letter is read only when the first is not the terminator, so an empty operand
    // string is not read past its end.
    symbols_error(step.message, a, step.operands[0] ? named_operand(step.operands[1], ops) : nullptr);
  }
}

// The masks of a cell may accept several shapes, and the first cell that accepts both subscripts
// wins, so a narrow cell must stand before a wider one that overlaps it. It needs the shapes from
// set_shapes. Nothing is returned after compile_error, so that call must not come back.
const Cell &find_cell(const MatrixForm &form, const IndexOperands &ops) {
  for (size_t k = 0; k < form.cell_count; ++k) {
    const Cell &cell = form.cells[k];
    if ((cell.first & ops.sub[0].shape) && (cell.second & ops.sub[1].shape)) return cell;
  }
  compile_error("No form of indexing for these subscripts", nullptr);
}

namespace {

// The piece of the style for the subscript's shape, in the language
// version's set.
const Piece &style_piece(const Style *style, const Subscript &sub) {
  // Once the version 4 style is taken, a piece missing from it is an error; there is no falling
  // back to the base style.
  if (style && style->v4 && version4()) style = style->v4;
  int k = shape_index(sub.shape);
  const Piece *piece = style && k >= 0 ? &style->piece[k] : nullptr;
  if (!piece || !piece->templ) compile_error("No form of indexing for these subscripts", nullptr);
  return *piece;
}

// The operand that a letter of a style's arguments names for the subscript.
const Sym *style_operand(char letter, const Subscript &sub, const IndexOperands &ops) {
  switch (letter) {
    case 'e': return sub.single;
    case 'a': return sub.parts.empty() ? nullptr : sub.parts.front();
    // For a range of one part, 'a' and 'b' name the same symbol, the start.
    case 'b': return sub.parts.empty() ? nullptr : sub.parts.back();
    case 's': return sub.parts.size() == 3 ? sub.parts[1] : nullptr;
    case 'M': return ops.target;
    case 'X': return ops.block;
    default: return nullptr;
  }
}

// The operand that a letter of a cell's arguments names (see Cell); the
// letters R and C name what the subscript's style names.
void name_cell_letter(char letter, const Cell &cell, const IndexOperands &ops, TemplateCall &call) {
  const Subscript *sub = letter == 'R' ? &ops.sub[0] : letter == 'C' ? &ops.sub[1] : nullptr;
  if (sub) {
    const Piece &piece = style_piece(letter == 'R' ? cell.style1 : cell.style2, *sub);
    // One R or C in the cell expands to all the letters of the style's arguments, in their order.
    for (const char *l = piece.args; *l; ++l) call.name(style_operand(*l, *sub, ops));
    return;
  }
  switch (letter) {
    case 'M': call.name(ops.target); break;
    case 'X': call.name(ops.block); break;
    case 'B': call.name(ops.rhs); break;
    case 'i': call.name(ops.sub[0].single); break;
    case 'j': call.name(ops.sub[1].single); break;
    case 'a': call.name(style_operand('a', ops.sub[0], ops)); break;
    case 'c': call.name(style_operand('a', ops.sub[1], ops)); break;
    default: break;  // the tabs, the pieces of MatCut
  }
}

}  // namespace

void add_cell_operands(const Cell &cell, const IndexOperands &ops, TemplateCall &call) {
  call.in_place = true;
  call.add(ops.target);
  for (const Subscript &s : ops.sub) {
    call.add(s.single);
    for (Sym *p : s.parts) call.add(p);
  }
  call.add(ops.block);
  call.add(ops.rhs);
  // Names follow the order of the cell's arguments. With args "MRB" and a row style whose args are
  // "ab", the call names the target, the range's first and last parts, then the right side.
  for (const char *l = cell.args; *l; ++l) name_cell_letter(*l, cell, ops, call);
}

// The object goes in first and the start of the range second, which is the place that the 1 for
// 'b' refers to below. Without parts, only the object is added.
void add_slice_operands(Sym *object, const std::vector<Sym *> &parts, TemplateCall &call) {
  call.in_place = true;
  call.add(object, 'M');
  if (parts.empty()) return;
  call.add(parts.front(), 'a');
  if (parts.size() == 3) call.add(parts[1], 's');
  if (parts.size() > 1) call.add(parts.back(), 'b');
  else call.letter('b', 1);  // a range of one part ends where it starts
}

void style_text(const Style *style, const Subscript &sub, const IndexOperands &ops, std::string &out) {
  const Piece &piece = style_piece(style, sub);
  Letters t;
  if (sub.single) t.set('e', sym_c_view(sub.single));
  if (!sub.parts.empty()) {
    t.set('a', sym_c_view(sub.parts.front()));
    t.set('b', sym_c_view(sub.parts.back()));
    if (sub.parts.size() == 3) t.set('s', sym_c_view(sub.parts[1]));
  }
  t.set('M', sym_c_view(ops.target));
  if (ops.block) t.set('X', sym_c_view(ops.block));
  fill_letters(out, piece.templ, piece.args, t);
}

namespace {

// The texts of the letters R, C and T, kept from one cell to the next so
// that their rooms are reused.
std::string row_text, col_text, tabs_text;

}  // namespace

void index_letters(const Cell &cell, const IndexOperands &ops, Letters &t) {
  t.set('M', sym_c_view(ops.target));
  if (ops.block) t.set('X', sym_c_view(ops.block));
  if (ops.rhs) t.set('B', sym_c_view(ops.rhs));
  if (ops.sub[0].single) t.set('i', sym_c_view(ops.sub[0].single));
  if (ops.sub[1].single) t.set('j', sym_c_view(ops.sub[1].single));
  if (!ops.sub[0].parts.empty()) t.set('a', sym_c_view(ops.sub[0].parts.front()));
  if (!ops.sub[1].parts.empty()) t.set('c', sym_c_view(ops.sub[1].parts.front()));
  // R and C are built only when the cell uses them, because style_text raises a compile error for
  // a style with no piece for the shape. The shared buffers are cleared first so no text of an
  // earlier cell remains.
  if (strchr(cell.args, 'R')) {
    row_text.clear();
    style_text(cell.style1, ops.sub[0], ops, row_text);
    t.set('R', row_text);
  }
  if (strchr(cell.args, 'C')) {
    col_text.clear();
    style_text(cell.style2, ops.sub[1], ops, col_text);
    t.set('C', col_text);
  }
  // An indent level of 2 gives three tabs, one deeper than the current line.
  if (strchr(cell.args, 'T')) {
    // The continuation line of a call written on two lines.
    tabs_text.assign(static_cast<size_t>(gen.indent_level + 1), '\t');
    t.set('T', tabs_text);
  }
}

// The operands are registered first; the letter texts are looked up inside the callback, when
// fill_template_call wants the text. Both templates share cell.args, so the version 4 one must
// take the same letters in the same order.
void cell_text(const Cell &cell, const IndexOperands &ops, std::string &out) {
  TemplateCall call;
  add_cell_operands(cell, ops, call);
  fill_template_call(out, call, [&](std::string &text) {
    index_letters(cell, ops, call.letters);
    fill_letters(text, cell.templ_v4 && version4() ? cell.templ_v4 : cell.templ, cell.args, call.letters);
  });
}

// An absent second slot is left out and a colon shows as ":". A target M with a single i and a
// range a to b reads "M(i, a:b)", and a block X adds ", X" before the closing parenthesis.
void index_display(const IndexOperands &ops, std::string &text) {
  text.append(sym_disp_view(ops.target)).append("(");
  bool first = true;
  for (const Subscript &s : ops.sub) {
    if (s.shape == SH_NONE) continue;
    if (!first) text += ", ";
    first = false;
    if (s.single) text.append(sym_disp_view(s.single));
    else if (s.count) append_range_display(text, s);
    else text += ":";
  }
  if (ops.block) text.append(", ").append(sym_disp_view(ops.block));
  text += ")";
}

// The right side is not released here and stays with the caller, as does the target when
// target_too is false.
void release_index_operands(IndexOperands &ops, bool target_too) {
  for (Subscript &s : ops.sub) {
    SymTmpUndef(s.single);
    release_all(s.parts);
  }
  SymTmpUndef(ops.block);
  if (target_too) SymTmpUndef(ops.target);
}

// With a wrap symbol the call becomes the first argument of MatSetName: f(A) with the shown text B
// gives MatSetName(f(A), "B"). The line is built in the shared expr_buf, replacing what it held.
void write_store_line(const std::string &call, const Sym *wrap, const char *ending) {
  text_set(expr_buf, wrap ? "MatSetName(" + call + ", \"" + shown_text(wrap->c_text) + "\")" : call);
  write_assign_piece(expr_buf, ending);
}
