// The symbol table.
#include "core/sym.h"

#include <array>
#include <cstring>

#include "core/arena.h"
#include "core/call.h"
#include "core/classes.h"
#include "core/diag.h"
#include "core/functab.h"
#include "core/pass_watch.h"
#include "core/text_memory.h"
#include "objects/memory.h"
#include "objects/objects.h"

Sym *sym_head = nullptr;
Sym *sym_top = nullptr;
Sym *sym_scope_mark = nullptr;
uint32_t sym_next_serial = 1;

namespace {

// How SymSet stores the value it is given.
enum class Store { Pointer, CopyInt, Copy8 };

// kind TempVar, unless the symbol is already a DefinedVar
constexpr int KIND_TEMP_UNLESS_DEFINED = -1;

struct SymCodeRow {
  int code;
  int kind;
  int cls;
  Store store;
};

// The creation codes: what kind, class and value a code gives a symbol.
// Any code not listed sets kind and class to the code and copies 8 bytes.
constexpr SymCodeRow sym_code_table[] = {
    {SymClass::String, KIND_TEMP_UNLESS_DEFINED, SymClass::String, Store::Pointer},
    {SymClass::Integer, KIND_TEMP_UNLESS_DEFINED, SymClass::Integer, Store::CopyInt},
    {SymClass::Real, KIND_TEMP_UNLESS_DEFINED, SymClass::Real, Store::Copy8},
    {SymClass::Complex, KIND_TEMP_UNLESS_DEFINED, SymClass::Complex, Store::Pointer},
    {SymClass::Polynomial, KIND_TEMP_UNLESS_DEFINED, SymClass::Polynomial, Store::Pointer},
    {SymClass::Rational, KIND_TEMP_UNLESS_DEFINED, SymClass::Rational, Store::Pointer},
    {SymClass::Matrix, KIND_TEMP_UNLESS_DEFINED, SymClass::Matrix, Store::Pointer},
    {SymClass::Array, KIND_TEMP_UNLESS_DEFINED, SymClass::Array, Store::Pointer},
    {SymClass::Index, KIND_TEMP_UNLESS_DEFINED, SymClass::Index, Store::Pointer},
    {SymClass::List, KIND_TEMP_UNLESS_DEFINED, SymClass::List, Store::Pointer},
    {SymKind::NewName, SymKind::NewName, SymKind::NewName, Store::Copy8},
    {SymKind::UserFunc, SymKind::UserFunc, SymKind::NewName, Store::Pointer},
    {SymKind::UserProc, SymKind::UserProc, SymKind::NewName, Store::Pointer},
    {SymCode::ConstReal, SymKind::Constant, SymClass::Real, Store::Copy8},
    {SymCode::ConstInteger, SymKind::Constant, SymClass::Integer, Store::CopyInt},
    {SymCode::ConstString, SymKind::Constant, SymClass::String, Store::Pointer},
    {SymCode::ConstPolynomial, SymKind::Constant, SymClass::Polynomial, Store::Pointer},
    {SymCode::ConstRational, SymKind::Constant, SymClass::Rational, Store::Pointer},
    {SymCode::ConstList, SymKind::Constant, SymClass::List, Store::Pointer},
    {SymCode::UnsetMatrix, SymKind::UnsetVar, SymClass::Matrix, Store::Pointer},
    {SymCode::UnsetReal, SymKind::UnsetVar, SymClass::Real, Store::Copy8},
    {SymCode::UnsetComplex, SymKind::UnsetVar, SymClass::Complex, Store::Pointer},
    {SymCode::UnsetInteger, SymKind::UnsetVar, SymClass::Integer, Store::CopyInt},
    {SymCode::UnsetString, SymKind::UnsetVar, SymClass::String, Store::Pointer},
    {SymCode::UnsetPolynomial, SymKind::UnsetVar, SymClass::Polynomial, Store::Pointer},
    {SymCode::UnsetRational, SymKind::UnsetVar, SymClass::Rational, Store::Pointer},
    {SymCode::UnsetList, SymKind::UnsetVar, SymClass::List, Store::Pointer},
    {SymCode::UnsetArray, SymKind::UnsetVar, SymClass::Array, Store::Pointer},
    {SymCode::UnsetIndex, SymKind::UnsetVar, SymClass::Index, Store::Pointer},
    {SymKind::BuiltinFunc, SymKind::BuiltinFunc, SymKind::BuiltinFunc, Store::Pointer},
    {SymKind::BuiltinProc, SymKind::BuiltinProc, SymKind::BuiltinProc, Store::Pointer},
};

constexpr int SYM_CODE_LIMIT = 400;

// The rows by code, built when the program is compiled.
constexpr std::array<const SymCodeRow *, SYM_CODE_LIMIT> sym_code_index = [] {
  std::array<const SymCodeRow *, SYM_CODE_LIMIT> rows{};
  for (const SymCodeRow &row : sym_code_table) rows[row.code] = &row;
  return rows;
}();

const SymCodeRow *sym_code_row(int code) {
  return code >= 0 && code < SYM_CODE_LIMIT ? sym_code_index[code] : nullptr;
}

// What SymValueDef gives an Integer or a Real: a zero that SymSet copies.
const int int_zero = 0;
const double real_zero = 0.0;

struct NameToken {
  const char *name;
  int token;
};

constexpr NameToken keyword_table[] = {
    {"Func", Tok::FUNC},       {"break", Tok::BREAK},     {"case", Tok::CASE},
    {"chdir", Tok::CHDIR},     {"clear", Tok::CLEAR},     {"continue", Tok::CONTINUE},
    {"default", Tok::DEFAULT}, {"do", Tok::DO},           {"edit", Tok::EDIT},
    {"else", Tok::ELSE},       {"exit", Tok::EXIT},       {"extern", Tok::EXTERN},
    {"for", Tok::FOR},         {"if", Tok::IF},           {"pause", Tok::PAUSE},
    {"print", Tok::PRINT},     {"quit", Tok::QUIT},       {"read", Tok::READ},
    {"require", Tok::REQUIRE}, {"return", Tok::RETURN},   {"save", Tok::SAVE},
    {"static", Tok::STATIC},   {"switch", Tok::SWITCH},   {"while", Tok::WHILE},
    {"write", Tok::WRITE},
};

struct NameValue {
  const char *name;
  double value;
};

constexpr NameValue constant_table[] = {
    {"PI", 3.141592653589793},
};

// ---- records and their texts ----

// Records come from a slab; a record released during its unit is reused
// only after the unit, so that the list of the unit's symbols stays
// walkable.
Slab sym_records{sizeof(Sym), 256};
Sym *unit_syms = nullptr;

// A copy of the n characters at text where the symbol's texts live; bit
// tells which text it becomes.
char *sym_text_copy(Sym *sym, const char *text, size_t n, uint8_t bit) {
  if (sym->in_unit) {
    sym->unit_texts |= bit;
    return arena_strndup(unit_memory, text, n);
  }
  sym->unit_texts &= static_cast<uint8_t>(~bit);
  return arena_strndup(lasting_memory, text, n);
}

char *sym_text_copy(Sym *sym, const char *text, uint8_t bit) {
  if (!text) text = "";
  return sym_text_copy(sym, text, strlen(text), bit);
}

// ---- symbols filed under their names ----

// True when a lies newer than b in the symbol list.
bool lies_newer(const Sym *a, const Sym *b) {
  for (const Sym *s = b->newer; s; s = s->newer)
    if (s == a) return true;
  return false;
}

void index_remove(Sym *sym) {
  if (!sym->name) return;
  if (sym->same_older) sym->same_older->same_newer = sym->same_newer;
  if (sym->same_newer) sym->same_newer->same_older = sym->same_older;
  else sym->name->newest = sym->same_older;
  sym->same_older = sym->same_newer = nullptr;
  sym->name = nullptr;
}

// Files sym under its name at its place in the list order.  A new symbol
// is the newest, so the walk ends at once but for a moved or renamed one.
void index_insert_entry(Sym *sym, NameEntry *e) {
  sym->name = e;
  Sym *newer = nullptr;
  Sym *older = e->newest;
  while (older && lies_newer(older, sym)) {
    newer = older;
    older = older->same_older;
  }
  sym->same_newer = newer;
  sym->same_older = older;
  if (older) older->same_newer = sym;
  if (newer) newer->same_older = sym;
  else e->newest = sym;
}

// Files sym when its C text is a name; the text becomes the name's own.
void index_insert(Sym *sym) {
  uint32_t hash;
  if (!is_name_text(sym->c_text, sym->c_length, &hash)) return;
  index_insert_entry(sym, name_intern(sym->c_text, sym->c_length, hash));
}

void unlink_sym(Sym *sym) {
  if (sym->newer) sym->newer->older = sym->older;
  else sym_head = sym->older;
  if (sym->older) sym->older->newer = sym->newer;
  sym->older = sym->newer = nullptr;
}

// A new record, the newest of the list, with its three texts the same.
// Inline in the makers, which are called once for every operand.
[[gnu::always_inline]] inline Sym *new_sym(char *text, size_t n) {
  Sym *sym = static_cast<Sym *>(slab_alloc(sym_records));
  sym->c_text = sym->c_ref = sym->disp_text = text;
  sym->c_length = sym->disp_length = static_cast<uint32_t>(n);
  sym->static_flag = 0;
  sym->kind = 0;
  sym->cls = 0;
  sym->value.p = nullptr;
  sym->older = sym_head;
  sym->newer = nullptr;
  sym->name = nullptr;
  sym->same_older = sym->same_newer = nullptr;
  sym->unit_next = unit_syms;
  unit_syms = sym;
  sym->unit_texts = 0;
  sym->in_unit = true;
  sym->released = false;
  sym->serial = sym_next_serial++;
  if (sym_head) sym_head->newer = sym;
  sym_head = sym;
  return sym;
}

// SymSet's work, inline in the makers: a new record's kind, class and value
// are stored once.
[[gnu::always_inline]] inline Sym *set_value(Sym *sym, int code, const void *value) {
  const SymCodeRow *row = sym_code_row(code);
  SymCodeRow other;
  if (!row) {
    other = {code, code, code, Store::Copy8};
    row = &other;
  }
  if (row->kind != KIND_TEMP_UNLESS_DEFINED) sym->kind = static_cast<int16_t>(row->kind);
  else if (sym->kind != SymKind::DefinedVar) sym->kind = SymKind::TempVar;
  sym->cls = static_cast<int16_t>(row->cls);
  switch (row->store) {
    case Store::Pointer:
      sym->value.p = const_cast<void *>(value);
      break;
    case Store::CopyInt:
      sym->value.d = 0.0;
      sym->value.i = value ? *static_cast<const int *>(value) : 0;
      break;
    case Store::Copy8:
      if (value) memcpy(&sym->value, value, sizeof sym->value);
      else sym->value.d = 0.0;
      break;
  }
  return sym;
}

}  // namespace

Sym *SymSet(Sym *sym, int code, const void *value) { return set_value(sym, code, value); }

// A name's texts are the name table's own; any other text is copied once
// for all three.
Sym *SymDefN(const char *name, size_t length, int code, const void *value) {
  uint32_t hash;
  NameEntry *e = is_name_text(name, length, &hash) ? name_intern(name, length, hash) : nullptr;
  Sym *sym = new_sym(e ? const_cast<char *>(e->text) : arena_strndup(unit_memory, name, length), length);
  if (e) index_insert_entry(sym, e);
  else sym->unit_texts = TEXT_C | TEXT_REF | TEXT_DISP;
  return set_value(sym, code, value);
}

Sym *SymDef(const char *name, int code, const void *value) { return SymDefN(name, strlen(name), code, value); }

char *SymTextRoom(size_t n) { return text_room(n); }

void SymRecycleTexts(Sym *sym) {
  if (!sym->released || !sym->in_unit) return;
  char *c = sym->c_text, *disp = sym->disp_text;
  if ((sym->unit_texts & ROOM_DISP) && disp != c && disp != sym->c_ref) text_room_give(disp, sym->disp_length);
  if (sym->unit_texts & ROOM_C) text_room_give(c, sym->c_length);
  sym->unit_texts = 0;
  sym->c_text = sym->c_ref = sym->disp_text = nullptr;
}

Sym *SymDefInRoom(char *text, size_t length, int code, const void *value) {
  uint32_t hash;
  if (is_name_text(text, length, &hash)) return SymDefN(text, length, code, value);
  Sym *sym = new_sym(text, length);
  sym->unit_texts = TEXT_C | TEXT_REF | TEXT_DISP | ROOM_C;
  return set_value(sym, code, value);
}

// A lookup that finds no symbol is told the watcher by SymDefEntry, with
// the new name that the lexer makes for it at once.
NameEntry *SymNameEntry(const char *text, size_t n, uint32_t hash) {
  NameEntry *e = name_intern(text, n, hash);
  if (pass_watch.name_lookup && e->newest) pass_watch.name_lookup(e, nullptr);
  return e;
}

Sym *SymDefEntry(NameEntry *entry) {
  Sym *sym = new_sym(const_cast<char *>(entry->text), entry->length);
  if (pass_watch.name_lookup) pass_watch.name_lookup(entry, sym);
  index_insert_entry(sym, entry);
  sym->kind = sym->cls = SymKind::NewName;
  sym->value.d = 0.0;
  return sym;
}

Sym *SymObjDef(const char *name, int code, void *object) { return SymDef(name, code, object); }

Sym *SymLookup(const char *name) {
  uint32_t hash;
  if (size_t n = strlen(name); is_name_text(name, n, &hash)) {
    // A watched pass records the lookup of a name it has not seen too.
    NameEntry *e = pass_watch.name_lookup ? name_intern(name, n, hash) : name_find(name, n, hash);
    if (!e) return nullptr;
    if (pass_watch.name_lookup) pass_watch.name_lookup(e, nullptr);
    return e->newest;
  }
  for (Sym *s = sym_head; s; s = s->older)
    if (strcmp(s->c_text, name) == 0) return s;
  return nullptr;
}

Sym *SymSetClass(Sym *sym, int cls) {
  sym->cls = static_cast<int16_t>(cls);
  return sym;
}

Sym *SymSetKind(Sym *sym, int kind) {
  sym->kind = static_cast<int16_t>(kind);
  return sym;
}

Sym *SymSetStatic(Sym *sym, int flag) {
  sym->static_flag = static_cast<int16_t>(flag);
  return sym;
}

Sym *SymSetCText(Sym *sym, const char *text) {
  sym->unit_texts &= static_cast<uint8_t>(~ROOM_C);
  index_remove(sym);
  sym->c_text = sym_text_copy(sym, text, TEXT_C);
  sym->c_length = static_cast<uint32_t>(strlen(sym->c_text));
  index_insert(sym);
  return sym;
}

Sym *SymSetCRef(Sym *sym, const char *text) {
  sym->c_ref = sym_text_copy(sym, text, TEXT_REF);
  return sym;
}

Sym *SymSetCRefOf(Sym *sym, const Sym *of) {
  if (!of->name) return SymSetCRef(sym, of->c_text);
  // A C name of its own is a name's text too.
  sym->c_ref = of->name->text == of->c_text || !(of->unit_texts & TEXT_C) ? of->c_text
                                                                           : const_cast<char *>(of->name->text);
  sym->unit_texts &= static_cast<uint8_t>(~TEXT_REF);
  return sym;
}

Sym *SymSetOwnCName(Sym *sym, std::string_view own) {
  uint32_t hash = name_hash(own.data(), own.size());
  char *text = const_cast<char *>(name_intern(own.data(), own.size(), hash)->text);
  sym->c_text = sym->c_ref = text;
  sym->c_length = static_cast<uint32_t>(own.size());
  sym->unit_texts &= static_cast<uint8_t>(~(TEXT_C | TEXT_REF | ROOM_C));
  return sym;
}

Sym *SymSetDispN(Sym *sym, const char *text, size_t n) {
  sym->unit_texts &= static_cast<uint8_t>(~ROOM_DISP);
  sym->disp_text = sym_text_copy(sym, text, n, TEXT_DISP);
  sym->disp_length = static_cast<uint32_t>(n);
  return sym;
}

Sym *SymSetDispInRoom(Sym *sym, char *text, size_t n) {
  if (!sym->in_unit) return SymSetDispN(sym, text, n);
  sym->unit_texts |= TEXT_DISP | ROOM_DISP;
  sym->disp_text = text;
  sym->disp_length = static_cast<uint32_t>(n);
  return sym;
}

void SymUndef(Sym *sym) {
  index_remove(sym);
  unlink_sym(sym);
  SymValueUndef(sym);
  sym->kind = 0;
  sym->cls = 0;
  if (sym->in_unit) sym->released = true;
  else slab_free(sym_records, sym);
}

void SymUnitEnd() {
  for (Sym *sym = unit_syms; sym;) {
    Sym *next = sym->unit_next;
    if (sym->released) {
      slab_free(sym_records, sym);
    } else {
      if (pass_watch.unit_survivor) pass_watch.unit_survivor(sym);
      texts_outlive_unit(sym->unit_texts, sym->c_text, sym->c_ref, sym->disp_text);
      sym->unit_texts = 0;
      sym->in_unit = false;
      sym->unit_next = nullptr;
    }
    sym = next;
  }
  unit_syms = nullptr;
  unit_memory_end();
}

void SymUndefFrom(Sym *sym) {
  while (sym) {
    Sym *newer = sym->newer;
    SymUndef(sym);
    sym = newer;
  }
}

void SymTmpUndef(Sym *sym) {
  if (sym && sym->kind == SymKind::TempVar) SymUndef(sym);
}

std::string func_c_name(const Sym *fn) {
  const FuncNode *node = sym_func(fn);
  if (node && node->prefix) return std::string(node->prefix) + "_" + fn->c_ref;
  return fn->c_ref;
}

void SymFuncRecordFree(FuncNode *node) {
  // The newest symbol of that name must not keep pointing at a freed record.
  if (node->name) {
    Sym *sym = SymLookup(node->name);
    if (sym && sym->value.p == node) sym->value.p = nullptr;
  }
  FuncNodeFree(node);
}

void SymValueUndef(Sym *sym) {
  if (sym->kind == SymKind::NewName) return;
  if (sym_is_function(sym)) {
    if (sym->value.p) SymFuncRecordFree(sym_func(sym));
    sym->value.p = nullptr;
    return;
  }
  if (!sym->value.p) return;
  switch (sym->cls) {
    case SymClass::Polynomial: PolyUndef(sym_poly(sym)); break;
    case SymClass::Rational: RatUndef(sym_rat(sym)); break;
    case SymClass::Matrix:
    case SymClass::Array:
    case SymClass::Index: MatUndef(sym_mat(sym)); break;
    case SymClass::List: ListUndef(sym_list(sym)); break;
    default: return;  // strings and complex numbers stay in their live lists
  }
  sym->value.p = nullptr;
}

namespace {

// The class keyword of a code: a class code 1 to 10 stands for its own
// keyword; null for a code that names no class of values (void among them).
const KeywordFacts *value_keyword(int code) {
  const KeywordFacts *k = keyword_facts_of(is_value_class(code) ? class_facts[code].keyword : code);
  if (!k || k->cls == SymClass::VoidFunc) compile_error("Not suitable class", "");
  return k;
}

}  // namespace

void *SymValueDef(int code) {
  const KeywordFacts *k = value_keyword(code);
  if (k->new_value) return k->new_value();
  return const_cast<void *>(k->cls == SymClass::Integer ? static_cast<const void *>(&int_zero) : &real_zero);
}

// A complex object keeps type 0; every other object becomes a named
// variable's.  An Integer or Real gets the zero like any other.
void *SymVarValueDef(int code) {
  const KeywordFacts *k = value_keyword(code);
  void *value = SymValueDef(code);
  if (k->new_value && k->cls != SymClass::Complex) set_value_type(k->cls, value, OBJ_VAR);
  return value;
}

Sym *SymMatTmpDef(const char *name, Matrix *model, int cls) {
  Matrix *object = nullptr;
  if (cls == SymClass::Index) object = matrix_value(MAT_REAL);
  else if (model && model->elem_class >= MAT_REAL && model->elem_class <= MAT_C_RATIONAL)
    object = matrix_value(model->elem_class);
  return SymObjDef(name, cls, object);
}


Sym *SymPolyTmpDef(const char *name, Polynomial *model) {
  return SymObjDef(name, SymClass::Polynomial, poly_value(model && model->coef_class));
}

Sym *SymRatTmpDef(const char *name, Rational *model) {
  return SymObjDef(name, SymClass::Rational, rat_value(model && model->coef_class));
}

void SymTopDef() {
  sym_head = nullptr;
  name_table_clear();
  sym_top = SymDef("TOPSYM", SymCode::ConstReal, nullptr);
}

void SymScopeBegin() { sym_scope_mark = sym_head; }

Sym *SymScopeExempt(Sym *sym) {
  Sym *mark = sym_scope_mark;
  if (!mark || sym == mark) return sym;
  // Filed again under the name it had (a variable's C text may be a C name
  // of its own).
  NameEntry *entry = sym->name;
  index_remove(sym);
  unlink_sym(sym);
  sym->older = mark;
  sym->newer = mark->newer;
  if (mark->newer) mark->newer->older = sym;
  else sym_head = sym;
  mark->newer = sym;
  if (entry) index_insert_entry(sym, entry);
  sym_scope_mark = sym;
  return sym;
}

void SymScopeEnd() {
  if (sym_scope_mark && sym_scope_mark->newer) SymUndefFrom(sym_scope_mark->newer);
  sym_scope_mark = nullptr;
}

void SymScopeUnwind() {
  Sym *mark = sym_scope_mark;
  sym_scope_mark = nullptr;
  if (mark && mark->newer) SymUndefFrom(mark->newer);
}

bool SymInScope(const Sym *sym) {
  if (!sym_scope_mark) return false;
  for (const Sym *s = sym_head; s && s != sym_scope_mark; s = s->older)
    if (s == sym) return true;
  return false;
}

void SymTableInit(const BuiltinEntry *builtins) {
  SymTopDef();
  for (const KeywordFacts &row : keyword_facts) SymSetKind(SymDef(row.name, row.token, nullptr), SymKind::ClassName);
  for (const NameToken &row : keyword_table) SymDef(row.name, row.token, nullptr);
  for (const NameValue &row : constant_table) SymDef(row.name, SymCode::ConstReal, &row.value);
  SymDef("PID", SymCode::ConstInteger, nullptr);
  // After PID, as they have always come: Inf and NaN are computed.
  const NameValue run_constants[] = {{"EPS", 2.22044605e-16}, {"Inf", inf_value()}, {"NaN", nan_value()}};
  for (const NameValue &row : run_constants) SymDef(row.name, SymCode::ConstReal, &row.value);
  for (const BuiltinEntry *row = builtins; row->name; ++row)
    SymDef(row->name, row->kind, reinterpret_cast<const void *>(row->handler));
}
