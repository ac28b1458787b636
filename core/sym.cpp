// The symbol table.
#include "core/sym.h"

#include <array>
#include <cstring>

#include "core/arena.h"
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif
#include "core/call.h"
#include "core/classes.h"
#include "core/diag.h"
#include "core/functab.h"
#include "core/pass_watch.h"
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

// ---- memory ----

// Texts of the symbols made during the current unit come from unit_memory,
// given back at the unit's end; the texts of the symbols that outlive
// their unit, and the names, lie in lasting_memory.  Records come from a
// slab; a record released during its unit is reused only after the unit,
// so that the list of the unit's symbols stays walkable.
Arena unit_memory{nullptr, nullptr, nullptr, 16 * 1024};
Arena lasting_memory;
Slab sym_records{sizeof(Sym), 256};
Sym *unit_syms = nullptr;

constexpr uint8_t TEXT_C = 1, TEXT_REF = 2, TEXT_DISP = 4;
// The C text or the display text lies in a room of SymTextRoom.
constexpr uint8_t ROOM_C = 8, ROOM_DISP = 16;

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

// ---- the table of names ----

uint32_t name_hash(const char *text, size_t n) {
  uint32_t h = NAME_HASH_START;
  for (size_t i = 0; i < n; ++i) h = name_hash_step(h, static_cast<unsigned char>(text[i]));
  return h;
}

// Whether the n characters at text, ended there, are a name; *hash gets its
// hash.  Most texts of a known length that begin like a name are calls,
// which end in ')', so the last character is looked at before any scan.
// Inline: every symbol made from a text is tested here first.
inline bool is_name_text(const char *text, size_t n, uint32_t *hash) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
  if (n == 0 || !name_char_table[p[n - 1]] || !is_name_start(p[0])) return false;
  uint32_t h = name_hash_step(NAME_HASH_START, p[0]);
  for (size_t i = 1; i < n; ++i) {
    if (!name_char_table[p[i]]) return false;
    h = name_hash_step(h, p[i]);
  }
  if (p[n]) return false;
  *hash = h;
  return true;
}

// Open addressing with linear probing; the table is never more than half
// full.  Entries are never removed, so the lexer may keep them.
struct NameTable {
  NameEntry **slots = nullptr;
  uint32_t mask = 0;
  uint32_t count = 0;
};
NameTable names;

// Names are short: compared in place rather than by a call.
bool same_name(const char *a, const char *b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Always inlined: every name the lexer reads is looked up here, and the
// call and its saved registers cost about a third of the look-up.
[[gnu::always_inline]] inline NameEntry **name_slot(const char *text, size_t n, uint32_t hash) {
  for (uint32_t i = hash & names.mask;; i = (i + 1) & names.mask) {
    NameEntry **slot = &names.slots[i];
    NameEntry *e = *slot;
    if (!e || (e->hash == hash && e->length == n && same_name(e->text, text, n))) return slot;
  }
}

void names_grow() {
  uint32_t size = names.slots ? (names.mask + 1) * 2 : 1024;
  NameEntry **old = names.slots;
  uint32_t old_size = old ? names.mask + 1 : 0;
  names.slots = static_cast<NameEntry **>(emalloc(static_cast<int>(size * sizeof(NameEntry *))));
  memset(names.slots, 0, size * sizeof(NameEntry *));
  names.mask = size - 1;
  for (uint32_t i = 0; i < old_size; ++i)
    if (old[i]) *name_slot(old[i]->text, old[i]->length, old[i]->hash) = old[i];
  if (old) efree(old);
}

NameEntry *name_find(const char *text, size_t n, uint32_t hash) {
  if (!names.slots) return nullptr;
  return *name_slot(text, n, hash);
}

// A new entry of the name, the table grown first when it would be more than
// half full.  Kept out of line, so that a name seen before is found with no
// more than the look-up.
[[gnu::noinline]] NameEntry *name_enter(const char *text, size_t n, uint32_t hash) {
  if (!names.slots || 2 * (names.count + 1) > names.mask + 1) names_grow();
  NameEntry **slot = name_slot(text, n, hash);
  NameEntry *e = static_cast<NameEntry *>(arena_alloc(lasting_memory, sizeof(NameEntry)));
  e->newest = nullptr;
  e->text = arena_strndup(lasting_memory, text, n);
  e->length = static_cast<uint32_t>(n);
  e->hash = hash;
  *slot = e;
  ++names.count;
  return e;
}

NameEntry *name_intern(const char *text, size_t n, uint32_t hash) {
  if (names.slots)
    if (NameEntry *e = *name_slot(text, n, hash)) return e;
  return name_enter(text, n, hash);
}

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

namespace {

// Texts of 2^RECYCLE_MIN_CLASS bytes and more take rooms of a power of
// two, so that the rooms of released temporaries, kept here by size class
// (a room of class k holds 2^k bytes), serve later texts of the unit.  Only
// the operator engine gives rooms back (SymRecycleTexts); the unit's end
// forgets them.
constexpr unsigned RECYCLE_MIN_CLASS = 8;
constexpr unsigned ROOM_CLASSES = 32;
struct FreeRoom {
  FreeRoom *next;
};
FreeRoom *free_rooms[ROOM_CLASSES];

unsigned ceil_class(size_t bytes) { return bytes <= 1 ? 0 : 64u - static_cast<unsigned>(__builtin_clzll(bytes - 1)); }

// Under the address sanitizer a room given back is out of bounds until it
// is handed out again, so that a read of a released text is reported.
void room_poison(FreeRoom *room, unsigned k) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_POISON_MEMORY_REGION(room + 1, (size_t{1} << k) - sizeof *room);
#else
  (void)room, (void)k;
#endif
}

void room_unpoison(FreeRoom *room, unsigned k) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_UNPOISON_MEMORY_REGION(room, size_t{1} << k);
#else
  (void)room, (void)k;
#endif
}

void give_room(char *text, size_t length) {
  unsigned k = ceil_class(length + 1);
  if (k < RECYCLE_MIN_CLASS || k >= ROOM_CLASSES) return;
  FreeRoom *room = reinterpret_cast<FreeRoom *>(text);
  room->next = free_rooms[k];
  free_rooms[k] = room;
  room_poison(room, k);
}

void forget_rooms() {
  for (unsigned k = 0; k < ROOM_CLASSES; ++k) {
    for (FreeRoom *room = free_rooms[k]; room;) {
      FreeRoom *next = room->next;
      room_unpoison(room, k);
      room = next;
    }
    free_rooms[k] = nullptr;
  }
}

}  // namespace

char *SymTextRoom(size_t n) {
  unsigned k = ceil_class(n + 1);
  if (k < RECYCLE_MIN_CLASS || k >= ROOM_CLASSES) return static_cast<char *>(arena_alloc(unit_memory, n + 1));
  if (FreeRoom *room = free_rooms[k]) {
    free_rooms[k] = room->next;
    room_unpoison(room, k);
    return reinterpret_cast<char *>(room);
  }
  return static_cast<char *>(arena_alloc(unit_memory, size_t{1} << k));
}

void SymTextRoomShrink(char *text, size_t n, size_t length) {
  // A room of a size class keeps its size; an arena piece is the newest.
  unsigned k = ceil_class(n + 1);
  if (k < RECYCLE_MIN_CLASS || k >= ROOM_CLASSES) arena_shrink_last(unit_memory, text, n + 1, length + 1);
}

void SymRecycleTexts(Sym *sym) {
  if (!sym->released || !sym->in_unit) return;
  char *c = sym->c_text, *disp = sym->disp_text;
  if ((sym->unit_texts & ROOM_DISP) && disp != c && disp != sym->c_ref) give_room(disp, sym->disp_length);
  if (sym->unit_texts & ROOM_C) give_room(c, sym->c_length);
  sym->unit_texts = 0;
  sym->c_text = sym->c_ref = sym->disp_text = nullptr;
}

Sym *SymDefOwned(char *text, size_t length, int code, const void *value) {
  uint32_t hash;
  if (is_name_text(text, length, &hash)) return SymDefN(text, length, code, value);
  Sym *sym = new_sym(text, length);
  sym->unit_texts = TEXT_C | TEXT_REF | TEXT_DISP | ROOM_C;
  return set_value(sym, code, value);
}

NameEntry *SymNameEntry(const char *text, size_t n) { return SymNameEntryHashed(text, n, name_hash(text, n)); }

// A lookup that finds no symbol is told the watcher by SymNameDefEntry,
// with the new name that the lexer makes for it at once.
NameEntry *SymNameEntryHashed(const char *text, size_t n, uint32_t hash) {
  NameEntry *e = name_intern(text, n, hash);
  if (pass_watch.name_lookup && e->newest) pass_watch.name_lookup(e, nullptr);
  return e;
}

Sym *SymNameDefEntry(NameEntry *entry) {
  Sym *sym = new_sym(const_cast<char *>(entry->text), entry->length);
  if (pass_watch.name_lookup) pass_watch.name_lookup(entry, sym);
  index_insert_entry(sym, entry);
  sym->kind = sym->cls = SymKind::NewName;
  sym->value.d = 0.0;
  return sym;
}

Sym *SymIntDef(const char *name, int code, int value) { return SymDef(name, code, &value); }

// A double's 8 bytes are copied, also into a symbol of a code that is no
// class (a keyword's value is 0).
Sym *SymRealDef(const char *name, int code, double value) { return SymDef(name, code, &value); }

Sym *SymObjDef(const char *name, int code, void *object) { return SymDef(name, code, object); }

Sym *SymNameDef(const char *name) { return SymRealDef(name, SymKind::NewName, 0.0); }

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
  sym->c_ref = const_cast<char *>(of->name->text);
  sym->unit_texts &= static_cast<uint8_t>(~TEXT_REF);
  return sym;
}

Sym *SymSetText(Sym *sym, const char *text) {
  if (!text) text = "";
  return SymSetTextN(sym, text, strlen(text));
}

Sym *SymSetTextN(Sym *sym, const char *text, size_t n) {
  sym->unit_texts &= static_cast<uint8_t>(~ROOM_DISP);
  sym->disp_text = sym_text_copy(sym, text, n, TEXT_DISP);
  sym->disp_length = static_cast<uint32_t>(n);
  return sym;
}

Sym *SymSetTextOwned(Sym *sym, char *text, size_t n) {
  if (!sym->in_unit) return SymSetTextN(sym, text, n);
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
      // A text shared by two fields is copied once.
      char *old_c = sym->c_text, *old_ref = sym->c_ref;
      if (sym->unit_texts & TEXT_C) sym->c_text = arena_strdup(lasting_memory, old_c);
      if (sym->unit_texts & TEXT_REF)
        sym->c_ref = old_ref == old_c ? sym->c_text : arena_strdup(lasting_memory, old_ref);
      if (sym->unit_texts & TEXT_DISP)
        sym->disp_text = sym->disp_text == old_c   ? sym->c_text
                         : sym->disp_text == old_ref ? sym->c_ref
                                                     : arena_strdup(lasting_memory, sym->disp_text);
      sym->unit_texts = 0;
      sym->in_unit = false;
      sym->unit_next = nullptr;
    }
    sym = next;
  }
  unit_syms = nullptr;
  forget_rooms();
  arena_reset(unit_memory);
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

void SymValueUndef(Sym *sym) {
  if (sym->kind == SymKind::NewName) return;
  if (sym_is_function(sym)) {
    if (sym->value.p) FuncNodeFree(sym_func(sym));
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

Sym *SymMatrixTmpDef(const char *name, Matrix *model) { return SymMatTmpDef(name, model, SymClass::Matrix); }
Sym *SymArrayTmpDef(const char *name, Matrix *model) { return SymMatTmpDef(name, model, SymClass::Array); }
Sym *SymIndexTmpDef(const char *name, Matrix *model) { return SymMatTmpDef(name, model, SymClass::Index); }

Sym *SymPolyTmpDef(const char *name, Polynomial *model) {
  return SymObjDef(name, SymClass::Polynomial, poly_value(model && model->coef_class));
}

Sym *SymRatTmpDef(const char *name, Rational *model) {
  return SymObjDef(name, SymClass::Rational, rat_value(model && model->coef_class));
}

void SymTopDef() {
  sym_head = nullptr;
  if (names.slots) {
    memset(names.slots, 0, (names.mask + 1) * sizeof(NameEntry *));
    names.count = 0;
  }
  sym_top = SymRealDef("TOPSYM", SymCode::ConstReal, 0.0);
}

void SymScopeBegin() { sym_scope_mark = sym_head; }

Sym *SymScopeExempt(Sym *sym) {
  Sym *mark = sym_scope_mark;
  if (!mark || sym == mark) return sym;
  index_remove(sym);
  unlink_sym(sym);
  sym->older = mark;
  sym->newer = mark->newer;
  if (mark->newer) mark->newer->older = sym;
  else sym_head = sym;
  mark->newer = sym;
  index_insert(sym);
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
  for (const KeywordFacts &row : keyword_facts) SymSetKind(SymRealDef(row.name, row.token, 0.0), SymKind::ClassName);
  for (const NameToken &row : keyword_table) SymRealDef(row.name, row.token, 0.0);
  for (const NameValue &row : constant_table) SymRealDef(row.name, SymCode::ConstReal, row.value);
  SymIntDef("PID", SymCode::ConstInteger, 0);
  SymRealDef("EPS", SymCode::ConstReal, 2.22044605e-16);
  SymRealDef("Inf", SymCode::ConstReal, inf_value());
  SymRealDef("NaN", SymCode::ConstReal, nan_value());
  for (const BuiltinEntry *row = builtins; row->name; ++row)
    SymDef(row->name, row->kind, reinterpret_cast<const void *>(row->handler));
}
