// The table of names.
#include "core/names.h"

#include <cstring>

#include "core/text_memory.h"
#include "objects/memory.h"

NameTable name_table;

namespace {

void names_grow() {
  uint32_t size = name_table.slots ? (name_table.mask + 1) * 2 : 1024;
  NameEntry **old = name_table.slots;
  uint32_t old_size = old ? name_table.mask + 1 : 0;
  name_table.slots = static_cast<NameEntry **>(emalloc(static_cast<int>(size * sizeof(NameEntry *))));
  memset(name_table.slots, 0, size * sizeof(NameEntry *));
  name_table.mask = size - 1;
  for (uint32_t i = 0; i < old_size; ++i)
    if (old[i]) *name_slot(old[i]->text, old[i]->length, old[i]->hash) = old[i];
  if (old) efree(old);
}

// A new entry of the name, the table grown first when it would be more than
// half full.  Kept out of line, so that a name seen before is found with no
// more than the look-up.
[[gnu::noinline]] NameEntry *name_enter(const char *text, size_t n, uint32_t hash) {
  if (!name_table.slots || 2 * (name_table.count + 1) > name_table.mask + 1) names_grow();
  NameEntry **slot = name_slot(text, n, hash);
  NameEntry *e = static_cast<NameEntry *>(arena_alloc(lasting_memory, sizeof(NameEntry)));
  e->newest = nullptr;
  e->text = arena_strndup(lasting_memory, text, n);
  e->length = static_cast<uint32_t>(n);
  e->hash = hash;
  *slot = e;
  ++name_table.count;
  return e;
}

}  // namespace

NameEntry *name_intern(const char *text, size_t n, uint32_t hash) {
  if (name_table.slots)
    if (NameEntry *e = *name_slot(text, n, hash)) return e;
  return name_enter(text, n, hash);
}

void name_table_clear() {
  if (!name_table.slots) return;
  memset(name_table.slots, 0, (name_table.mask + 1) * sizeof(NameEntry *));
  name_table.count = 0;
}
