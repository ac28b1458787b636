// The memory of the symbols' texts.  The texts of the symbols made during
// the current unit come from unit_memory, given back at the unit's end;
// the texts of the symbols that outlive their unit, and the names, lie in
// lasting_memory.  A text of 2^RECYCLE_MIN_CLASS bytes and more that a
// generator builds in place takes a room of a power of two, and the rooms
// of released temporaries serve later texts of the unit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/arena.h"
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

extern Arena unit_memory;
extern Arena lasting_memory;

// The bits of Sym::unit_texts: which of a symbol's texts lie in the unit's
// memory, and whether its C text or display text lies in a room of
// text_room.
constexpr uint8_t TEXT_C = 1, TEXT_REF = 2, TEXT_DISP = 4;
constexpr uint8_t ROOM_C = 8, ROOM_DISP = 16;

// The rooms given back, kept by size class (a room of class k holds 2^k
// bytes).  Only the operator engine gives rooms back; the unit's end
// forgets them.
constexpr unsigned RECYCLE_MIN_CLASS = 8;
constexpr unsigned ROOM_CLASSES = 32;
struct FreeRoom {
  FreeRoom *next;
};
extern FreeRoom *free_rooms[ROOM_CLASSES];

inline unsigned ceil_class(size_t bytes) {
  return bytes <= 1 ? 0 : 64u - static_cast<unsigned>(__builtin_clzll(bytes - 1));
}

// Under the address sanitizer a room given back is out of bounds until it
// is handed out again, so that a read of a released text is reported.
inline void room_poison(FreeRoom *room, unsigned k) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_POISON_MEMORY_REGION(room + 1, (size_t{1} << k) - sizeof *room);
#else
  (void)room, (void)k;
#endif
}

inline void room_unpoison(FreeRoom *room, unsigned k) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_UNPOISON_MEMORY_REGION(room, size_t{1} << k);
#else
  (void)room, (void)k;
#endif
}

// Room for a text of n characters and its terminator in the unit's memory.
inline char *text_room(size_t n) {
  unsigned k = ceil_class(n + 1);
  if (k < RECYCLE_MIN_CLASS || k >= ROOM_CLASSES) return static_cast<char *>(arena_alloc(unit_memory, n + 1));
  if (FreeRoom *room = free_rooms[k]) {
    free_rooms[k] = room->next;
    room_unpoison(room, k);
    return reinterpret_cast<char *>(room);
  }
  return static_cast<char *>(arena_alloc(unit_memory, size_t{1} << k));
}

// Gives the room of a text of length characters to later texts of the
// unit; a text too short for a size class stays where it is.
inline void text_room_give(char *text, size_t length) {
  unsigned k = ceil_class(length + 1);
  if (k < RECYCLE_MIN_CLASS || k >= ROOM_CLASSES) return;
  FreeRoom *room = reinterpret_cast<FreeRoom *>(text);
  room->next = free_rooms[k];
  free_rooms[k] = room;
  room_poison(room, k);
}

// The texts of a symbol that outlives its unit move to lasting memory:
// those that unit_texts marks as the unit's.  A text shared by two fields
// is copied once.
void texts_outlive_unit(uint8_t unit_texts, char *&c_text, char *&c_ref, char *&disp_text);

// The end of a unit: the rooms are forgotten and the unit's memory is given
// back.
void unit_memory_end();
