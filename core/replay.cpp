// Leaving out a second pass that would repeat the first.
#include "core/replay.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/call.h"
#include "core/classes.h"
#include "core/functab.h"
#include "core/lexer.h"
#include "core/output.h"
#include "core/state.h"
#include "core/sym.h"
#include "objects/objects.h"

namespace {

// ---- what a symbol shows ----

void put_int(std::string &out, long long v) {
  char digits[24];
  char *end = std::to_chars(digits, digits + sizeof digits - 1, v).ptr;
  *end++ = ',';
  out.append(digits, end);
}

// The text with its terminator, so that texts that follow each other stay
// apart.
void put_text(std::string &out, const char *text) {
  if (text) out.append(text, strlen(text) + 1);
  else out += '\0';
}

void put_bits(std::string &out, const void *p, size_t n) { out.append(static_cast<const char *>(p), n); }

// What the code generators may read of a value object.
void put_object(std::string &out, int cls, const void *obj) {
  if (!obj) {
    out += "none,";
    return;
  }
  switch (cls) {
    case SymClass::Matrix:
    case SymClass::Array:
    case SymClass::Index: {
      const Matrix *m = static_cast<const Matrix *>(obj);
      put_text(out, m->name);
      put_int(out, m->type);
      put_int(out, m->elem_class);
      put_int(out, m->rows);
      put_int(out, m->cols);
      break;
    }
    case SymClass::Polynomial: {
      const Polynomial *p = static_cast<const Polynomial *>(obj);
      put_text(out, p->name);
      put_text(out, p->var);
      put_int(out, p->type);
      put_int(out, p->coef_class);
      put_int(out, p->degree);
      break;
    }
    case SymClass::Rational: {
      const Rational *r = static_cast<const Rational *>(obj);
      put_text(out, r->name);
      put_int(out, r->type);
      put_int(out, r->coef_class);
      put_int(out, r->nume_degree);
      put_int(out, r->deno_degree);
      break;
    }
    case SymClass::Complex: {
      const Complex *c = static_cast<const Complex *>(obj);
      put_text(out, c->name);
      put_int(out, c->type);
      put_bits(out, &c->re, sizeof c->re);
      put_bits(out, &c->im, sizeof c->im);
      break;
    }
    case SymClass::String: {
      const vkString *s = static_cast<const vkString *>(obj);
      put_text(out, s->name);
      put_int(out, s->type);
      put_int(out, s->length);
      put_text(out, s->text);
      break;
    }
    case SymClass::List: {
      const List *l = static_cast<const List *>(obj);
      put_text(out, l->name);
      put_int(out, l->type);
      put_int(out, l->length);
      if (l->classes && l->length > 0) put_bits(out, l->classes, static_cast<size_t>(l->length) * sizeof *l->classes);
      break;
    }
    default: put_bits(out, &obj, sizeof obj); break;
  }
}

// A function's record; its declarations only when asked for.
void put_function(std::string &out, const FuncNode *node, bool with_decls) {
  if (!node) {
    out += "none,";
    return;
  }
  put_text(out, node->name);
  put_int(out, node->nargs);
  put_int(out, node->ret_class);
  put_text(out, node->prefix);
  put_int(out, node->flags);
  put_int(out, node->body != nullptr);
  if (with_decls) put_text(out, node->extra_decls ? node->extra_decls : "\1");
}

// Appends what a symbol shows.
void put_facts(std::string &out, const Sym *s, bool with_decls) {
  put_text(out, s->c_text);
  put_text(out, s->c_ref);
  put_text(out, s->disp_text);
  put_int(out, s->static_flag);
  put_int(out, s->kind);
  put_int(out, s->cls);
  if (sym_is_function(s)) put_function(out, sym_func(s), with_decls);
  else if (s->kind != SymKind::NewName && is_value_class(s->cls) && s->cls != SymClass::Integer &&
           s->cls != SymClass::Real)
    put_object(out, s->cls, s->value.p);
  else put_bits(out, &s->value, sizeof s->value);
}

// What many symbols showed, in one text: each entry names its symbol and
// its part of the text, so that the record of a symbol costs its facts
// and a few words, far less than the symbol itself.
struct FactsRecord {
  struct Entry {
    const Sym *sym;
    uint32_t serial;
    uint32_t length;
    size_t at;
  };
  std::string text;
  std::vector<Entry> entries;

  void add(const Sym *sym, bool with_decls) {
    size_t at = text.size();
    put_facts(text, sym, with_decls);
    entries.push_back({sym, sym->serial, static_cast<uint32_t>(text.size() - at), at});
  }
  std::string_view facts(const Entry &e) const { return std::string_view(text).substr(e.at, e.length); }
};

// Whether the symbol shows the facts of the entry now; scratch holds its
// facts meanwhile, one text for every comparison.
bool shows(const FactsRecord &record, const FactsRecord::Entry &e, const Sym *sym, bool with_decls,
           std::string &scratch) {
  if (e.sym != sym || e.serial != sym->serial) return false;
  scratch.clear();
  put_facts(scratch, sym, with_decls);
  return record.facts(e) == scratch;
}

// ---- what the passes leave ----

// The state outside the symbols that a pass carries to the next and that
// the next may read before it sets it.  Not so: the class-use flags, which
// every function's declaration clears before its body reads them;
// call_tmp_made, which every loop clears; the most assignment temporaries
// of a function, which its declaration clears and its end reads; the
// names a definition uses and declares, which its end takes; the file's
// declarations (core/file_decls.h), which every pass starts anew from
// what the files before it declared, which changes only between files;
// expect_operand outside brackets, which only the comma insertion reads,
// and '[' sets first.
std::string carried_state() {
  std::string out;
  const GenState &g = gen;
  for (int v : {g.in_func_def, g.in_arg_decls, g.indent_level, g.else_pending, g.switch_depth, g.return_written,
                g.gen_in_func, g.gen_arg_decls, g.assign_line_open, g.in_control_head,
                static_cast<int>(g.operand_stores.size())})
    put_int(out, v);
  for (int count : g.assign_tmp_count) put_int(out, count);
  const LexerState &l = lexer;
  for (int v : {l.at_line_start, l.prompt_needed, l.bracket_depth, l.paren_depth, l.last_char,
                static_cast<int>(l.read_hit_end)})
    put_int(out, v);
  if (l.bracket_depth > 0) put_int(out, l.expect_operand);
  put_int(out, int_value_cell);
  put_bits(out, &real_value_cell, sizeof real_value_cell);
  put_int(out, sym_scope_mark != nullptr);
  return out;
}

struct DefinedFunction {
  Sym *sym;
  std::string decls;
};

struct Watch {
  bool on = false;
  bool spoiled = false;  // something the second pass would see otherwise
  uint32_t first_serial = 0;
  FactsRecord before;  // the symbols there before the pass, oldest first
  std::string carried;
  // What each symbol that outlived the unit that made it showed at that
  // unit's end; its serial tells it from a later symbol at the same place.
  FactsRecord survivors;
  std::vector<DefinedFunction> functions;
  bool holding = false;
  size_t body_decls_at = 0;
};
Watch watch;
uint32_t watch_count = 0;

// Memory that the records cannot have gives up the single pass, never
// the translation: the second pass then runs as it always could.
void give_up() {
  watch.spoiled = true;
  watch.before = FactsRecord{};
  watch.survivors = FactsRecord{};
}

void note_survivor(Sym *sym) {
  if (!watch.on || watch.spoiled || sym->serial < watch.first_serial) return;
  try {
    watch.survivors.add(sym, false);
  } catch (const std::bad_alloc &) {
    give_up();
  }
}

void end_watch() {
  if (watch.holding) output_release();
  watch = Watch{};
  sym_watch = 0;
  sym_unit_survivor = nullptr;
}

// A symbol the pass made and left that the second pass would meet as it
// was at the end of the unit that declared it.  The survivors are sorted
// by serial; the last note of a serial counts.
bool replayable(const Sym *sym, std::string &scratch) {
  const NameEntry *e = sym->name;
  if (!e || e->watch != sym_watch || e->first_made != sym->serial || e->first_reused) return false;
  const std::vector<FactsRecord::Entry> &notes = watch.survivors.entries;
  auto r = std::upper_bound(notes.begin(), notes.end(), sym->serial,
                            [](uint32_t serial, const FactsRecord::Entry &n) { return serial < n.serial; });
  if (r == notes.begin() || !shows(watch.survivors, *--r, sym, false, scratch)) return false;
  if (sym->kind == SymKind::DefinedVar) return !sym->born_in_scope;
  if (!sym_is_function(sym)) return false;
  const FuncNode *node = sym_func(sym);
  if (!node) return false;
  // A definition is made inside its own scope; a declaration only at the
  // top level; neither has a prefix that the second pass would carry in.
  if (node->prefix) return false;
  return node->body ? true : !sym->born_in_scope;
}

}  // namespace

void replay_begin() {
  end_watch();
  watch.on = true;
  watch.first_serial = sym_next_serial;
  try {
    for (Sym *s = sym_top; s; s = s->newer) watch.before.add(s, true);
    watch.carried = carried_state();
  } catch (const std::bad_alloc &) {
    give_up();
  }
  sym_watch = ++watch_count ? watch_count : ++watch_count;
  sym_unit_survivor = note_survivor;
}

void replay_cancel() { end_watch(); }

bool replay_finish() {
  if (!watch.on) return false;
  bool ok = !watch.spoiled && !watch.holding;
  try {
    ok = ok && carried_state() == watch.carried;
    // The symbols of before the pass, unchanged, in their order, first.
    std::string scratch;
    Sym *s = sym_top;
    for (size_t i = 0; ok && i < watch.before.entries.size(); ++i, s = s->newer)
      ok = s && shows(watch.before, watch.before.entries[i], s, true, scratch);
    // Then only what the second pass would meet as the first made it.
    std::vector<FactsRecord::Entry> &notes = watch.survivors.entries;
    auto by_serial = [](const FactsRecord::Entry &a, const FactsRecord::Entry &b) { return a.serial < b.serial; };
    if (ok) std::stable_sort(notes.begin(), notes.end(), by_serial);
    for (; ok && s; s = s->newer) ok = replayable(s, scratch);
  } catch (const std::bad_alloc &) {
    ok = false;
  }
  if (ok) {
    // Each definition appends its declarations once more.
    for (const DefinedFunction &f : watch.functions)
      if (FuncNode *node = sym_func_record(f.sym)) FuncNodeAppendText(node, f.decls.c_str());
  }
  end_watch();
  return ok;
}

void replay_note_report() {
  if (watch.on) watch.spoiled = true;
}

void replay_body_decls_here() {
  if (!watch.on) return;
  if (watch.holding || !output_hold(&watch.body_decls_at)) watch.spoiled = true;
  else watch.holding = true;
}

void replay_body_end(Sym *fn, const std::string &decls) {
  if (!watch.on) return;
  if (!watch.holding || !sym_func_record(fn)) {
    watch.spoiled = true;
    return;
  }
  output_insert(watch.body_decls_at, decls.data(), decls.size());
  output_release();
  watch.holding = false;
  watch.functions.push_back({fn, decls});
}
