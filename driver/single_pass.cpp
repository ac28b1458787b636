// Leaving out a second pass that would repeat the first.
#include "driver/single_pass.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/call.h"
#include "core/classes.h"
#include "core/diag.h"
#include "core/functab.h"
#include "core/lexer.h"
#include "core/output.h"
#include "core/pass_watch.h"
#include "core/state.h"
#include "core/sym.h"
#include "objects/memory.h"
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
// the next may read before it sets it: the generation and the lexer's
// state as their comparisons see them (what they leave out, each pass
// sets first), the value cells of the built-ins, and whether a
// definition's scope is open.
struct Carried {
  GenState gen;
  LexerState lexer;
  int int_cell;
  std::string real_cell;  // the bits of the double, so that a NaN equals itself
  bool in_scope;
  bool operator==(const Carried &) const = default;
};

Carried carried_state() {
  Carried c{gen, lexer, int_value_cell, std::string(), sym_scope_mark != nullptr};
  put_bits(c.real_cell, &real_value_cell, sizeof real_value_cell);
  // Outside brackets only the comma insertion reads expect_operand, and
  // '[' sets it first.
  if (c.lexer.bracket_depth == 0) c.lexer.expect_operand = 0;
  return c;
}

// ---- the lookups of names ----

// What the watched pass did with a name: how often it looked it up (at
// most 2 counted), the serial of the new name that the lexer made at the
// first lookup because none was there (0: none) and whether it was made
// inside a definition, and whether a later lookup found that new name
// while it still was one.
struct FirstLookup {
  const NameEntry *name;  // null: a free slot
  uint32_t first_made;
  uint8_t lookups;
  bool first_reused;
  bool made_in_scope;
};

// The record of the names the pass looked up, by open addressing at the
// entry's own hash; never more than half full.  Every name the lexer reads
// while a pass is watched is looked up here, so the probe is kept short.
struct LookupRecord {
  std::vector<FirstLookup> slots;
  size_t mask = 0;  // slots.size() - 1, once there are slots
  size_t count = 0;

  FirstLookup *slot(const NameEntry *e) {
    FirstLookup *s = slots.data();
    for (size_t i = e->hash & mask;; i = (i + 1) & mask)
      if (s[i].name == e || !s[i].name) return &s[i];
  }
  FirstLookup *find(const NameEntry *e) {
    if (slots.empty()) return nullptr;
    FirstLookup *r = slot(e);
    return r->name ? r : nullptr;
  }
  // The record of the name, new: it counts no lookup.
  FirstLookup *get(const NameEntry *e) {
    if (2 * (count + 1) > slots.size()) grow();
    FirstLookup *r = slot(e);
    *r = FirstLookup{e, 0, 0, false, false};
    ++count;
    return r;
  }
  void grow() {
    std::vector<FirstLookup> old(slots.empty() ? 1024 : 2 * slots.size());
    old.swap(slots);
    mask = slots.size() - 1;
    for (const FirstLookup &r : old)
      if (r.name) *slot(r.name) = r;
  }
};

struct DefinedFunction {
  Sym *sym;
  std::string decls;
};

struct Watch {
  bool on = false;
  bool spoiled = false;  // something the second pass would see otherwise
  uint32_t first_serial = 0;
  long messages = 0;   // messages_printed when the pass began
  FactsRecord before;  // the symbols there before the pass, oldest first
  Carried carried;
  // What each symbol that outlived the unit that made it showed at that
  // unit's end; its serial tells it from a later symbol at the same place.
  FactsRecord survivors;
  LookupRecord names;
  std::vector<DefinedFunction> functions;
  bool holding = false;
  size_t body_decls_at = 0;
};
Watch watch;

// Memory that the records cannot have gives up the single pass, never
// the translation: the second pass then runs as it always could.
void give_up() {
  watch.spoiled = true;
  watch.before = FactsRecord{};
  watch.survivors = FactsRecord{};
  watch.names = LookupRecord{};
}

// The record of a name the pass had not looked up yet; null once the
// record has given up.  Out of line: most lookups find their record.
[[gnu::noinline]] FirstLookup *first_lookup(NameEntry *e) {
  if (watch.spoiled) return nullptr;
  try {
    return watch.names.get(e);
  } catch (const std::bad_alloc &) {
    give_up();
    return nullptr;
  }
}

// A lookup of the name by the program; made is the new name that the
// lexer made for it because none was there.
void note_lookup(NameEntry *e, const Sym *made) {
  FirstLookup *r = watch.names.find(e);
  if (!r && !(r = first_lookup(e))) return;
  if (r->lookups < 2) ++r->lookups;
  // Serials start at 1, so a name the lexer made nothing for is done here.
  const Sym *newest = e->newest;
  if (r->first_made && !r->first_reused && newest && newest->serial == r->first_made &&
      newest->kind == SymKind::NewName)
    r->first_reused = true;
  // The lexer makes a new name only where the name has no symbol, so the
  // lookup that made one is the name's first when it is the first counted.
  if (made && r->lookups == 1) {
    r->first_made = made->serial;
    r->made_in_scope = sym_scope_mark != nullptr;
  }
}

void note_survivor(Sym *sym) {
  if (watch.spoiled || sym->serial < watch.first_serial) return;
  try {
    watch.survivors.add(sym, false);
  } catch (const std::bad_alloc &) {
    give_up();
  }
}

void note_body_decls_here() {
  if (watch.holding || !output_hold(&watch.body_decls_at)) watch.spoiled = true;
  else watch.holding = true;
}

void note_body_end(Sym *fn, const std::string &decls) {
  if (!watch.holding || !sym_func_record(fn)) {
    watch.spoiled = true;
    return;
  }
  output_insert(watch.body_decls_at, decls.data(), decls.size());
  output_release();
  watch.holding = false;
  watch.functions.push_back({fn, decls});
}

void end_watch() {
  if (watch.holding) output_release();
  watch = Watch{};
  pass_watch = PassWatch{};
}

// A symbol the pass made and left that the second pass would meet as it
// was at the end of the unit that declared it.  The survivors are sorted
// by serial; the last note of a serial counts.
//
// Each test refuses what the second pass could translate otherwise.  Where
// a source can make that matter, a program test of tests/programs/
// single_pass or a case of DriverTranslate.SecondPassThatDiffersIsNotLeftOut
// is translated otherwise by the second pass, and the check build aborts
// on it without the test; the tests that no source is known to make
// matter say why they stay.
bool replayable(const Sym *sym, std::string &scratch) {
  const FirstLookup *first = sym->name ? watch.names.find(sym->name) : nullptr;
  // Made by no lookup of the pass (the constant of a require clause, which
  // has no name), the second pass makes it once more; made after the
  // name's first lookup (a global that hides the built-in found there),
  // the second pass meets it at that lookup already.
  if (!first || first->first_made != sym->serial) return false;
  // Found again while it was a new name, the second pass would find the
  // symbol declared there.  The one such name known is a parameter named
  // as its function, which gets a symbol of its own in both passes
  // (push_declarator), so that no source is known whose second pass
  // differs; a later way to name a new name twice might.
  if (first->first_reused) return false;
  // Every symbol that outlives its unit is noted at the unit's end; one
  // that changed since (a later unit gave a global complex elements) the
  // second pass meets as it is at the end.
  const std::vector<FactsRecord::Entry> &notes = watch.survivors.entries;
  auto r = std::upper_bound(notes.begin(), notes.end(), sym->serial,
                            [](uint32_t serial, const FactsRecord::Entry &n) { return serial < n.serial; });
  if (r == notes.begin() || !shows(watch.survivors, *--r, sym, false, scratch)) return false;
  // A global that a body declares extern may change further on in that
  // body, which the note at the body's end does not show.
  if (sym->kind == SymKind::DefinedVar) return !first->made_in_scope;
  // Only globals and functions outlive their units with a name.
  if (!sym_is_function(sym)) return false;
  const FuncNode *node = sym_func(sym);
  if (!node) return false;  // every function of the program has its record
  // A definition is made inside its own scope; a declaration only at the
  // top level; neither has a prefix that the second pass would carry in.
  // No source is known whose second pass differs for either: a prefix
  // that a body gives its own function is set before the header is
  // written, and a body declares all it declares before its statements.
  if (node->prefix) return false;
  return node->body ? true : !first->made_in_scope;
}

bool pass_left_out() {
  // A pass not watched (the run found no preprocessor, and so reads the
  // source with -nocpp, only after its watch would have begun) has no
  // records to judge by; the tests below would refuse it too.  Records
  // that gave up where memory ran out spoil the pass, as do a body whose C
  // could not be held back (no memory for the output's stream) and a
  // body's hooks out of their order, which the grammar never gives; and no
  // pass that ends well leaves a body open.
  if (!watch.on || watch.spoiled || watch.holding) return false;
  // Every message is diag's, and the second pass prints it again.
  if (messages_printed != watch.messages) return false;
  try {
    // A pass that ends well leaves the generation and the lexer at rest,
    // as the grammar closes all it opens; what may differ then (whether a
    // body returned a value, and the lexer's last character where no
    // start-up file was read) each pass sets before it reads it.  Compared
    // whole all the same, at the cost of those single passes, so that no
    // state that a later change lets a pass carry reaches the second unseen.
    if (!(carried_state() == watch.carried)) return false;
    // The symbols of before the pass (a start-up file's, an earlier
    // source's), unchanged, in their order, first.  The list ends early
    // only where the pass released a symbol older than itself, which none
    // is known to do.
    std::string scratch;
    Sym *s = sym_top;
    for (const FactsRecord::Entry &e : watch.before.entries) {
      if (!s || !shows(watch.before, e, s, true, scratch)) return false;
      s = s->newer;
    }
    // Then only what the second pass would meet as the first made it.
    std::vector<FactsRecord::Entry> &notes = watch.survivors.entries;
    auto by_serial = [](const FactsRecord::Entry &a, const FactsRecord::Entry &b) { return a.serial < b.serial; };
    std::stable_sort(notes.begin(), notes.end(), by_serial);
    for (; s; s = s->newer)
      if (!replayable(s, scratch)) return false;
  } catch (const std::bad_alloc &) {
    return false;
  }
  return true;
}

#if VEKT_CHECK_SINGLE_PASS
// What a second pass could read of the tables: the carried state and the
// facts of every symbol, oldest first.
struct Tables {
  Carried carried;
  std::string facts;
};

Tables tables_now() {
  Tables t{carried_state(), std::string()};
  for (Sym *s = sym_top; s; s = s->newer) put_facts(t.facts, s, true);
  return t;
}

// The tables as the single pass made them, for single_pass_check.
Tables made_tables;

// The declarations of each defined function as the first pass left them,
// given back after made_tables is taken, so that the second pass starts
// where it would without the single pass.
void give_back_decls(const std::vector<std::pair<FuncNode *, char *>> &saved) {
  for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
    if (it->first->extra_decls) efree(it->first->extra_decls);
    it->first->extra_decls = it->second;
  }
}

[[noreturn]] void check_failed(const char *what) {
  fprintf(stderr, "vekc: the single pass over %s differs from the second pass it left out: %s\n",
          src_path ? src_path : "-", what);
  fflush(stderr);
  abort();
}

// The C text behind the first comment, which holds the time of writing.
std::string_view behind_stamp(const std::string &c) {
  size_t end = c.find("*/");
  return end == std::string::npos ? std::string_view(c) : std::string_view(c).substr(end);
}
#endif

}  // namespace

void single_pass_begin() {
  end_watch();
  watch.on = true;
  watch.first_serial = sym_next_serial;
  watch.messages = messages_printed;
  try {
    for (Sym *s = sym_top; s; s = s->newer) watch.before.add(s, true);
    watch.carried = carried_state();
  } catch (const std::bad_alloc &) {
    give_up();
  }
  pass_watch = PassWatch{note_lookup, note_survivor, note_body_decls_here, note_body_end};
}

void single_pass_cancel() { end_watch(); }

bool single_pass_finish() {
  bool ok = pass_left_out();
  if (ok) {
#if VEKT_CHECK_SINGLE_PASS
    std::vector<std::pair<FuncNode *, char *>> saved;
    for (const DefinedFunction &f : watch.functions)
      if (FuncNode *node = sym_func_record(f.sym))
        saved.push_back({node, node->extra_decls ? StringDup(node->extra_decls) : nullptr});
#endif
    // Each definition appends its declarations once more.
    for (const DefinedFunction &f : watch.functions)
      if (FuncNode *node = sym_func_record(f.sym)) FuncNodeAppendText(node, f.decls.c_str());
#if VEKT_CHECK_SINGLE_PASS
    made_tables = tables_now();
    give_back_decls(saved);
#endif
  }
  end_watch();
  return ok;
}

#if VEKT_CHECK_SINGLE_PASS
void single_pass_check(int status, const std::string &single_c, const std::string &second_c, long messages) {
  if (status != 0) check_failed("the second pass fails");
  // The single pass is taken only where its pass printed nothing, and every
  // message is diag's: a second pass that prints none prints the same.
  if (messages != 0) check_failed("the second pass prints messages");
  if (behind_stamp(single_c) != behind_stamp(second_c)) check_failed("the C texts differ");
  Tables now = tables_now();
  if (!(now.carried == made_tables.carried)) check_failed("the generation or the lexer's state differs");
  if (now.facts != made_tables.facts) check_failed("the symbols differ");
  made_tables = Tables{};
}
#else
void single_pass_check(int, const std::string &, const std::string &, long) {}
#endif
