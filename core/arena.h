// Bump memory for texts and records whose lifetimes end together: an
// arena hands out pieces of large blocks and gives them all back at once
// when it is reset; a slab hands out records of one size and takes them
// back one by one.  Both take their blocks from emalloc, so running out of
// memory is reported as every other memory failure is.
#pragma once

#include <cstddef>
#include <cstring>

struct ArenaBlock;

struct Arena {
  ArenaBlock *blocks = nullptr;  // the block being filled first, the older ones behind it
  char *next = nullptr;          // free space of the first block
  char *end = nullptr;
  size_t block_size = 64 * 1024;
};

void *arena_alloc_slow(Arena &arena, size_t size);

// size bytes aligned for any record.
inline void *arena_alloc(Arena &arena, size_t size) {
  size = (size + 15) & ~static_cast<size_t>(15);
  if (static_cast<size_t>(arena.end - arena.next) < size) return arena_alloc_slow(arena, size);
  void *piece = arena.next;
  arena.next += size;
  return piece;
}

// Makes the newest piece, taken with size bytes, size_now bytes long.
inline void arena_shrink_last(Arena &arena, void *piece, size_t size, size_t size_now) {
  size = (size + 15) & ~static_cast<size_t>(15);
  if (static_cast<char *>(piece) + size == arena.next)
    arena.next = static_cast<char *>(piece) + ((size_now + 15) & ~static_cast<size_t>(15));
}

// A copy of n characters of text and a terminator.
inline char *arena_strndup(Arena &arena, const char *text, size_t n) {
  char *copy = static_cast<char *>(arena_alloc(arena, n + 1));
  memcpy(copy, text, n);
  copy[n] = '\0';
  return copy;
}
inline char *arena_strdup(Arena &arena, const char *text) { return arena_strndup(arena, text, strlen(text)); }

// Gives back everything the arena handed out; it keeps its first block.
void arena_reset(Arena &arena);

struct SlabFree {
  SlabFree *next;
};

struct Slab {
  size_t record_size;
  size_t per_block;
  SlabFree *free = nullptr;
  void *blocks = nullptr;  // every block, linked through its first word
};

void slab_grow(Slab &slab);

inline void *slab_alloc(Slab &slab) {
  if (!slab.free) slab_grow(slab);
  SlabFree *record = slab.free;
  slab.free = record->next;
  return record;
}

inline void slab_free(Slab &slab, void *record) {
  SlabFree *f = static_cast<SlabFree *>(record);
  f->next = slab.free;
  slab.free = f;
}
