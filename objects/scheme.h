// The frame that the six value classes share: the live list from its
// sentinel, the reuse pools filed by key, the pool limits read from the
// environment, the context text, and the report engine with its log dump.
// Internal to objects/.
#pragma once

#include <climits>
#include <cstdio>
#include <string>

#include "objects/memory.h"
#include "objects/objects.h"
#include "objects/rtlock.h"

// One pool: a stack of given-back records chained through `newer`.
struct PoolEntry {
  long long key;
  void *top;
  int count;
};

// The pools of a class, made when a key is first used: entries sorted by key.
// The entry found last is tried first, since a Def and its Undef come in
// runs of one shape; an insertion may move it, so its key is checked.
struct PoolTable {
  PoolEntry *entries;
  int used;
  int room;
  int last;
};

// Everything a class keeps besides its records.
struct ClassFrame {
  const char *bound_var;  // environment variable of the bound; null: no bound
  int bound_default;
  const char *limit_var;  // environment variable of the count limit; null: none
  int lock;               // class lock number
  void (*init)();         // the class init, run by the first Def if not yet
  bool (*empty_pools)();  // frees every pooled record; true when there was one
  void *head = nullptr;   // the sentinel; null until the class init
  void *tail = nullptr;   // newest live record
  int live = 0;           // live records besides the sentinel
  long long bound = 0;    // largest shape measure whose record is pooled
  int count_limit = 0;    // 0: no limit; else a pool past it takes no more
  PoolTable pools = {};
  char context[256] = {}; // description of the failing call, or empty
};

// Reads the bound and the count limit of a class from the environment.
void frame_read_limits(ClassFrame &f);
// Starts the live list at the sentinel and reads the limits.
void frame_start(ClassFrame &f, void *sentinel);
// The pool of a key, made when make is set and it is new; null when not.
// The entry found last is tried inline, the search only when it fails.
PoolEntry *pool_entry_search(PoolTable &t, long long key, bool make);
inline PoolEntry *pool_entry(PoolTable &t, long long key, bool make) {
  if (t.last < t.used && t.entries[t.last].key == key) return &t.entries[t.last];
  return pool_entry_search(t, key, make);
}
int frame_pooled(ClassFrame &f, long long key);
// Whether an object of this measure and key may go to its pool.
bool frame_keeps(ClassFrame &f, long long measure, long long key);
// A zeroed block of n items of `size` bytes, null for none; a block past
// emalloc's reach is reported as an allocation failure.
void *zeroed_block(long long n, int size);
void frame_context(ClassFrame &f, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

// Sets a record's name: a reused record keeps its buffer when the length is
// the same.  Most records have no name: they share one empty text, which
// is neither written nor freed, so that an unnamed record costs no block.
void record_name(char *&name, const char *new_name, bool reused);
// Frees a record's name unless it is the shared empty one.
void free_record_name(char *name);

// Where the record of a Def came from.
enum TakenFrom { TAKEN_OWN, TAKEN_EMPTY, TAKEN_NEW };

template <class T> void frame_append(ClassFrame &f, T *r) {
  T *tail = static_cast<T *>(f.tail);
  tail->newer = r;
  r->older = tail;
  r->newer = nullptr;
  r->state = REC_LIVE;
  f.tail = r;
  ++f.live;
}

// Takes a record out of the live list; false when it is not live.
template <class T> bool frame_unlink(ClassFrame &f, T *r) {
  if (r->state != REC_LIVE) return false;
  r->older->newer = r->newer;
  if (r->newer) r->newer->older = r->older;
  else f.tail = r->older;
  r->older = r->newer = nullptr;
  r->state = REC_POOLED;
  --f.live;
  return true;
}

template <class T> T *frame_take(ClassFrame &f, long long key) {
  VEKT_CLASS_LOCK(f.lock);
  PoolEntry *e = pool_entry(f.pools, key, false);
  if (!e || !e->top) return nullptr;
  T *r = static_cast<T *>(e->top);
  e->top = r->newer;
  if (r->newer) r->newer->older = nullptr;
  r->newer = nullptr;
  --e->count;
  return r;
}

template <class T> void frame_push(ClassFrame &f, T *r, long long key) {
  PoolEntry *e = pool_entry(f.pools, key, true);
  T *below = static_cast<T *>(e->top);
  r->older = nullptr;
  r->newer = below;
  if (below) below->older = r;
  r->state = REC_POOLED;
  e->top = r;
  ++e->count;
}

// The record for a Def: the top of its own key's pool when the measure is
// within the bound, else the top of the empty key's pool (key 0), else a new
// zeroed record.  It is appended to the live list with type 0 and the name.
template <class T>
T *frame_obtain(ClassFrame &f, long long measure, long long key, const char *name, TakenFrom &from) {
  if (!f.head) f.init();
  T *r = measure <= f.bound ? frame_take<T>(f, key) : nullptr;
  from = TAKEN_OWN;
  if (!r && key != 0) {
    r = frame_take<T>(f, 0);
    from = TAKEN_EMPTY;
  }
  if (!r) {
    r = static_cast<T *>(emalloc(sizeof(T)));
    *r = T{};
    from = TAKEN_NEW;
  }
  frame_append(f, r);
  r->type = OBJ_TEMP;
  record_name(r->name, name, from != TAKEN_NEW);
  return r;
}

// Frees every record in the pools of a class.
template <class T> bool frame_empty(ClassFrame &f, void (*free_record)(T *)) {
  bool any = false;
  for (int i = 0; i < f.pools.used; ++i)
    while (T *r = frame_take<T>(f, f.pools.entries[i].key)) {
      free_record(r);
      any = true;
    }
  return any;
}

// Makes a sentinel record.
template <class T> T *sentinel_record(const char *name) {
  T *r = static_cast<T *>(emalloc(sizeof(T)));
  *r = T{};
  r->name = StringDup(name);
  r->type = OBJ_VAR;
  r->state = REC_HEAD;
  return r;
}

// ---- text forms ----
// The output of a FileSave: the standard output for "stdout", else the file
// opened for appending or writing; null when it does not open.
FILE *save_open(const char *path, int append);
void save_close(FILE *out);

// ---- reports ----
// How a class describes and dumps its objects in a report.
struct ReportForm {
  ClassFrame *frame;
  const char *first_named, *first_unnamed, *second_named, *second_unnamed;
  const char *message_end;  // written after the message
  const char *log_failure;  // when the log does not open; %s: its name
  // One object's description by the named or the unnamed template.
  std::string (*describe)(const void *obj, const char *named, const char *unnamed);
  bool (*dumpable)(const void *obj);          // null: never dumped
  void (*write_text)(FILE *out, void *obj);   // the text form, terminated
};

[[noreturn]] void report_error(const ReportForm &form, const char *routine, const char *message,
                               void *o1, void *o2);

// Frames of the six classes, for the test hooks.  Each is its class's
// state for the run: the class init makes its sentinel and reads its
// limits, and its pooled records stay until empty_pools frees them.
extern ClassFrame mat_frame, poly_frame, rat_frame, comp_frame, str_frame, list_frame;
