// Leaving out a second pass that would repeat the first.
#include "core/replay.h"

#include <charconv>
#include <cstring>
#include <string>
#include <unordered_map>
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

std::string facts_of(const Sym *s, bool with_decls) {
  std::string out;
  out.reserve(128);  // what most symbols show, so that it grows at most once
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
  return out;
}

// ---- what the passes leave ----

// The state outside the symbols that a pass carries to the next and that
// the next may read before it sets it.  Not so: the class-use flags, which
// every function's declaration clears before its body reads them;
// call_tmp_made, which every loop clears; the most assignment temporaries
// of a function, which its declaration clears and its end reads; the
// names a definition uses and declares, which its end takes; the file's
// declarations (core/file_decls.h), which every pass starts anew;
// expect_operand outside brackets, which only the comma insertion reads,
// and '[' sets first.
std::string carried_state() {
  std::string out;
  const GenState &g = gen;
  for (int v : {g.in_func_def, g.in_arg_decls, g.indent_level, g.else_pending, g.switch_depth, g.return_written,
                g.gen_in_func, g.gen_arg_decls, g.assign_line_open})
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

// What a symbol that outlived the unit that made it showed at that unit's
// end; serial tells it from a later symbol in the same record.
struct Survivor {
  uint32_t serial;
  std::string facts;
};

struct DefinedFunction {
  Sym *sym;
  std::string decls;
};

struct Watch {
  bool on = false;
  bool spoiled = false;  // something the second pass would see otherwise
  uint32_t first_serial = 0;
  std::vector<Sym *> before;  // the symbols there before the pass, oldest first
  std::vector<std::string> before_facts;
  std::string carried;
  std::unordered_map<const Sym *, Survivor> survivors;
  std::vector<DefinedFunction> functions;
  bool holding = false;
  size_t body_decls_at = 0;
};
Watch watch;
uint32_t watch_count = 0;

void note_survivor(Sym *sym) {
  if (watch.on && sym->serial >= watch.first_serial) watch.survivors[sym] = {sym->serial, facts_of(sym, false)};
}

void end_watch() {
  if (watch.holding) output_release();
  watch = Watch{};
  sym_watch = 0;
  sym_unit_survivor = nullptr;
}

// A symbol the pass made and left that the second pass would meet as it
// was at the end of the unit that declared it.
bool replayable(const Sym *sym) {
  const NameEntry *e = sym->name;
  if (!e || e->watch != sym_watch || e->first_made != sym->serial || e->first_reused) return false;
  auto r = watch.survivors.find(sym);
  if (r == watch.survivors.end() || r->second.serial != sym->serial || r->second.facts != facts_of(sym, false))
    return false;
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
  for (Sym *s = sym_top; s; s = s->newer) {
    watch.before.push_back(s);
    watch.before_facts.push_back(facts_of(s, true));
  }
  watch.carried = carried_state();
  sym_watch = ++watch_count ? watch_count : ++watch_count;
  sym_unit_survivor = note_survivor;
}

void replay_cancel() { end_watch(); }

bool replay_finish() {
  if (!watch.on) return false;
  bool ok = !watch.spoiled && !watch.holding && carried_state() == watch.carried;
  // The symbols of before the pass, unchanged, in their order, first.
  Sym *s = sym_top;
  for (size_t i = 0; ok && i < watch.before.size(); ++i, s = s->newer)
    ok = s == watch.before[i] && facts_of(s, true) == watch.before_facts[i];
  // Then only what the second pass would meet as the first made it.
  for (; ok && s; s = s->newer) ok = replayable(s);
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

void replay_body_end(Sym *fn, const std::string &decls, bool placed) {
  if (!watch.on) return;
  if (placed != watch.holding || !sym_func_record(fn)) {
    watch.spoiled = true;
    return;
  }
  if (placed) {
    output_insert(watch.body_decls_at, decls.data(), decls.size());
    output_release();
    watch.holding = false;
  }
  watch.functions.push_back({fn, decls});
}
