// The call frame of the templates.  Every template whose text names
// operands (an operator's row, a built-in's, an index form's, a literal's,
// a conversion's, a statement's) is filled through one, so that an
// operand whose C text runs code runs once wherever its templates name it
// several times or not at all.  An engine adds the operands in source
// order, says how often its templates name each (by their letters, or by
// operand), and fills each template through fill_template_call: the first
// fill binds the operands that need it to assignment temporaries and is
// enclosed in the binding, a comma expression that orders them; every
// later fill of the frame takes the temporaries' names.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/template.h"
#include "core/assign_tmp.h"
#include "core/sym.h"

// Whether a frame binds an operand that its templates name uses times:
// one whose text runs code (see text_runs_code) and that they name more
// than once or not at all.  A fill that tests this first for each operand
// may go without a frame when none needs it (the operators' shortcut).
inline bool needs_binding(const Sym *sym, int uses) { return uses != 1 && text_runs_code(sym); }

// A frame lives for the fills of one statement or expression, on the
// stack of the engine that fills; it is made anew for each.
struct TemplateCall {
  TemplateCall() = default;
  TemplateCall(const TemplateCall &) = delete;
  TemplateCall &operator=(const TemplateCall &) = delete;

  // ---- what the engine says ----
  // Adds an operand, the next in source order, named no times yet; its
  // index, or -1 for none (null).  The letter, when given, names its C
  // text in the templates (see letter).
  int add(Sym *sym) {
    if (!sym) return -1;
    Operand op{sym, 0, 0, 0};
    if (size < OWN_OPERANDS) own[size] = op;
    else spill(op);
    return static_cast<int>(size++);
  }
  int add(Sym *sym, char l) {
    int k = add(sym);
    if (k >= 0) letter(l, k);
    return k;
  }
  // The letter names the C text of operand k (again: it names no other
  // from now on); an operand may have several letters.
  void letter(char l, int k) {
    unsigned char slot = letters.set(l, {});
    if (slot) slot_operand[slot] = static_cast<unsigned char>(k + 1);
  }
  // The templates name operand k's C text times more (none for -1).
  void name(int k, int times = 1) {
    if (k >= 0 && static_cast<size_t>(k) < size) ops[k].uses += times;
  }
  // They name once more each operand that is the symbol (none for null).
  void name(const Sym *sym) {
    for (size_t k = 0; sym && k < size; ++k) ops[k].uses += ops[k].sym == sym;
  }
  // Once more each operand that a letter of the template's placeholders
  // names, as fill_template_call fills them: the first templ.texts letters.
  void name_letters(const Template &templ, const char *args) {
    for (size_t n = 0; n < templ.texts && args[n]; ++n) name(operand_of(args[n]));
  }
  // Once more every operand (an argument list that names them all).
  void name_every() {
    for (size_t k = 0; k < size; ++k) ++ops[k].uses;
  }
  // Whether the symbols of bound operands take their temporaries' names as
  // their C texts, for fills and for whoever reads the symbols afterwards.
  bool in_place = false;
  // The texts of the letters, those of operands set by each fill and the
  // others (display texts, class codes, fixed words) by the engine before
  // a fill.
  Letters letters;

  // ---- what a fill reads ----
  int count() const { return static_cast<int>(size); }
  Sym *sym(int k) const { return ops[k].sym; }
  // How often the templates name operand k's C text.
  int uses(int k) const { return ops[k].uses; }
  // Operand k's C text as the templates take it: its temporary's name
  // once it is bound.
  std::string_view text(int k) const {
    const Operand &op = ops[k];
    return op.name_length ? std::string_view(terms.data() + op.name_at, op.name_length) : sym_c_view(op.sym);
  }
  // The operand whose C text the letter names, or -1.
  int operand_of(char l) const { return slot_operand[letters.slot[l & 127]] - 1; }

  // ---- the binding, which fill_template_call makes ----
  // Binds, once for the frame, to assignment temporaries of their classes
  // the operands that need it (see needs_binding), so that each is
  // computed once; one whose text runs code and that no template names
  // still runs once, cast to void; an earlier operand whose text runs code
  // is bound too, so that the operands still run in source order.  The
  // binding is "name = text, " or "(void)(text), " for each, in order.
  // Whether this call made a binding, which the next text takes.
  bool bind();
  // The binding's terms.
  std::string_view binding() const { return terms; }

 private:
  // An operand; a bound one's name is in terms, at name_at.
  struct Operand {
    Sym *sym;
    int uses;
    unsigned name_at, name_length;
  };
  static constexpr size_t OWN_OPERANDS = 16;
  Operand own[OWN_OPERANDS];
  std::vector<Operand> spilled;  // past OWN_OPERANDS, all of them
  Operand *ops = own;
  size_t size = 0;
  // By a slot of letters: 1 + the operand whose C text its letter names;
  // 0 for a text of its own.
  unsigned char slot_operand[Letters::MAX + 1] = {};
  bool bound = false;
  std::string terms;
  void spill(const Operand &op);
};

// Makes text, from position from on, the last term of the binding's comma
// expression: "(binding text)"; the line end of a statement (";" and an
// optional new line) at its end stays outside.  Nothing changes without a
// binding.
void enclose_in_binding(std::string &text, size_t from, std::string_view binding);

// The routine of every template: binds the frame's operands on its first
// fill, appends to out what fill appends (it reads the operands' texts
// through the frame, or their symbols when the frame binds in place) and
// encloses that text in the binding.
template <class Fill>
void fill_template_call(std::string &out, TemplateCall &call, Fill &&fill) {
  size_t from = out.size();
  bool enclose = call.bind();
  fill(out);
  if (enclose) enclose_in_binding(out, from, call.binding());
}

// fill_template_call with the template filled by its letters: each letter
// that names an operand takes the operand's text, any other its text in
// call.letters (nothing for one not set).
void fill_template_call(std::string &out, TemplateCall &call, const Template &templ, const char *args);

// The template filled through a frame of its own, whose operands, given in
// source order, the letters a, b, c, ... name (a null one is no operand, and
// its letter names nothing); any other letter of args takes its text from
// texts.  The common form of a table row whose template names its operands.
// The text is a scratch text that the next call reuses (as filled's).  A
// row of a few operands of which none needs binding is filled without a
// frame, the texts in order: the shortcut, tested equal to the frame's
// fill.
std::string_view fill_operands(const Template &templ, const char *args, std::initializer_list<Sym *> operands,
                               std::initializer_list<std::pair<char, std::string_view>> texts = {});

// The binding alone, as a statement of its own ("terms;\n"), for a text
// that is not written: empty when there is none.
std::string binding_statement(TemplateCall &call);
