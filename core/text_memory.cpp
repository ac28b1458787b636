// The memory of the symbols' texts.
#include "core/text_memory.h"

Arena unit_memory{nullptr, nullptr, nullptr, 16 * 1024};
Arena lasting_memory;
FreeRoom *free_rooms[ROOM_CLASSES];

void texts_outlive_unit(uint8_t unit_texts, char *&c_text, char *&c_ref, char *&disp_text) {
  // The old addresses are kept because c_text and c_ref may be overwritten before the later
  // comparisons, which recognise a shared text by its address.
  char *old_c = c_text, *old_ref = c_ref;
  if (unit_texts & TEXT_C) c_text = arena_strdup(lasting_memory, old_c);
  if (unit_texts & TEXT_REF) c_ref = old_ref == old_c ? c_text : arena_strdup(lasting_memory, old_ref);
  if (unit_texts & TEXT_DISP)
    disp_text = disp_text == old_c ? c_text : disp_text == old_ref ? c_ref : arena_strdup(lasting_memory, disp_text);
}

namespace {

void forget_rooms() {
  for (unsigned k = 0; k < ROOM_CLASSES; ++k) {
    for (FreeRoom *room = free_rooms[k]; room;) {
      FreeRoom *next = room->next;
      // The link itself was never poisoned, so next could be read before this.
      room_unpoison(room, k);
      room = next;
    }
    free_rooms[k] = nullptr;
  }
}

}  // namespace

void unit_memory_end() {
  // The free lists are threaded through unit_memory itself, so they must be walked before the
  // reset.
  forget_rooms();
  arena_reset(unit_memory);
}
