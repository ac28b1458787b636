// Arenas and slabs.
#include "core/arena.h"

#include <climits>

#include "objects/memory.h"

struct ArenaBlock {
  ArenaBlock *older;
  size_t size;  // bytes behind the header
};

namespace {

constexpr size_t HEADER = (sizeof(ArenaBlock) + 15) & ~static_cast<size_t>(15);

char *block_data(ArenaBlock *b) { return reinterpret_cast<char *>(b) + HEADER; }

}  // namespace

// A piece that does not fit the first block gets a new block: one of the
// arena's size, or one of its own for a piece larger than that.
void *arena_alloc_slow(Arena &arena, size_t size) {
  size_t bytes = size > arena.block_size ? size : arena.block_size;
  if (bytes > static_cast<size_t>(INT_MAX) - HEADER) bytes = static_cast<size_t>(INT_MAX);  // emalloc reports it
  ArenaBlock *b = static_cast<ArenaBlock *>(emalloc(static_cast<int>(HEADER + bytes)));
  b->size = bytes;
  if (size > arena.block_size && arena.blocks) {
    // Behind the first block, whose free space stays in use.
    b->older = arena.blocks->older;
    arena.blocks->older = b;
    return block_data(b);
  }
  b->older = arena.blocks;
  arena.blocks = b;
  arena.next = block_data(b) + size;
  arena.end = block_data(b) + bytes;
  return block_data(b);
}

void arena_reset(Arena &arena) {
  if (!arena.blocks) return;
  // The last block of the arena's own size stays; the others go.
  ArenaBlock *keep = nullptr;
  for (ArenaBlock *b = arena.blocks; b;) {
    ArenaBlock *older = b->older;
    if (!keep && b->size == arena.block_size) keep = b;
    else efree(b);
    b = older;
  }
  arena.blocks = keep;
  if (keep) {
    keep->older = nullptr;
    arena.next = block_data(keep);
    arena.end = block_data(keep) + keep->size;
  } else {
    arena.next = arena.end = nullptr;
  }
}

void slab_grow(Slab &slab) {
  size_t size = slab.record_size < sizeof(SlabFree) ? sizeof(SlabFree) : slab.record_size;
  size = (size + 15) & ~static_cast<size_t>(15);
  char *block = static_cast<char *>(emalloc(static_cast<int>(size * (slab.per_block + 1))));
  *reinterpret_cast<void **>(block) = slab.blocks;
  slab.blocks = block;
  for (size_t i = slab.per_block; i > 0; --i) slab_free(slab, block + i * size);
}
