// The table of names: every text that is a name (letters, digits and '_',
// not beginning with a digit) and that a symbol has had or the lexer has
// read has one entry, kept for the whole run, with the newest symbol of
// that name.  The symbol table files its named symbols here, so that
// looking a name up is one probe of a hash table rather than a walk of the
// symbol list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct Sym;

// One name of the table of names, kept for the whole run once it has been
// seen: its text and the newest symbol of that C text (null when none is
// alive).
struct NameEntry {
  Sym *newest;
  const char *text;
  uint32_t length;
  uint32_t hash;
};

// The hash of a name is FNV-1a of its bytes.
constexpr uint32_t NAME_HASH_START = 2166136261u;
inline uint32_t name_hash_step(uint32_t h, unsigned char c) { return (h ^ c) * 16777619u; }
// The characters of a name: letters as the C locale has them (the
// translator never sets another), digits and '_'; no digit first.
constexpr bool is_name_start(int c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_name_char(int c) { return is_name_start(c) || (c >= '0' && c <= '9'); }
// is_name_char of every byte, so that a scan of a name makes one look-up a
// character.
inline constexpr std::array<bool, 256> name_char_table = [] {
  std::array<bool, 256> chars{};
  for (int c = 0; c < 256; ++c) chars[c] = is_name_char(c);
  return chars;
}();

inline uint32_t name_hash(const char *text, size_t n) {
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
extern NameTable name_table;

// Names are short: compared in place rather than by a call.
inline bool same_name(const char *a, const char *b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// The slot of the name: its entry, or the empty slot where it would go.
// Always inlined: every name the lexer reads is looked up here, and the
// call and its saved registers cost about a third of the look-up.
[[gnu::always_inline]] inline NameEntry **name_slot(const char *text, size_t n, uint32_t hash) {
  for (uint32_t i = hash & name_table.mask;; i = (i + 1) & name_table.mask) {
    NameEntry **slot = &name_table.slots[i];
    NameEntry *e = *slot;
    if (!e || (e->hash == hash && e->length == n && same_name(e->text, text, n))) return slot;
  }
}

// The entry of the name, or null when it has none.
inline NameEntry *name_find(const char *text, size_t n, uint32_t hash) {
  if (!name_table.slots) return nullptr;
  return *name_slot(text, n, hash);
}

// The entry of the name, made when it is new.
NameEntry *name_intern(const char *text, size_t n, uint32_t hash);

// Forgets every name (the entries stay where the lexer may hold them).
void name_table_clear();
