// The frame shared by the value classes: pool tables, limits, names, the
// FileSave output and the report engine.
#include "objects/scheme.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "base/abort.h"
#include "base/log.h"
#include "base/text.h"

namespace {

// A limit counts only when its text is a whole int of 0 or more: any other
// text (no number, a negative one, one too large) gives the default.
int limit_value(const char *var, int fallback) {
  const char *text = var ? getenv(var) : nullptr;
  if (!text) return fallback;
  errno = 0;
  char *end = nullptr;
  long value = strtol(text, &end, 10);
  if (end == text || *end || errno == ERANGE || value < 0 || value > INT_MAX) return fallback;
  return static_cast<int>(value);
}

}  // namespace

void frame_read_limits(ClassFrame &f) {
  f.bound = f.bound_var ? limit_value(f.bound_var, f.bound_default) : LLONG_MAX;
  f.count_limit = f.limit_var ? limit_value(f.limit_var, 0) : 0;
}

void frame_start(ClassFrame &f, void *sentinel) {
  f.head = f.tail = sentinel;
  f.live = 0;
  f.context[0] = '\0';
  frame_read_limits(f);
}

PoolEntry *pool_entry_search(PoolTable &t, long long key, bool make) {
  int lo = 0, hi = t.used;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    if (t.entries[mid].key < key) lo = mid + 1;
    else hi = mid;
  }
  if (lo < t.used && t.entries[lo].key == key) {
    t.last = lo;
    return &t.entries[lo];
  }
  if (!make) return nullptr;
  if (t.used == t.room) {
    t.room = t.room ? 2 * t.room : 16;
    int bytes = t.room * static_cast<int>(sizeof(PoolEntry));
    t.entries = static_cast<PoolEntry *>(t.entries ? erealloc(t.entries, bytes) : emalloc(bytes));
  }
  memmove(&t.entries[lo + 1], &t.entries[lo], (t.used - lo) * sizeof(PoolEntry));
  ++t.used;
  t.entries[lo] = PoolEntry{key, nullptr, 0};
  t.last = lo;
  return &t.entries[lo];
}

int frame_pooled(ClassFrame &f, long long key) {
  PoolEntry *e = pool_entry(f.pools, key, false);
  return e ? e->count : 0;
}

// The count test is made before the record is added, so a limit of N lets
// a pool hold N + 1 records.
bool frame_keeps(ClassFrame &f, long long measure, long long key) {
  if (measure > f.bound) return false;
  return !(f.count_limit != 0 && frame_pooled(f, key) > f.count_limit);
}

void *zeroed_block(long long n, int size) {
  if (n == 0) return nullptr;
  if (n < 0 || n > INT_MAX / size) {
    VEKT_RT_STOP();
    error_message(strfmt("emalloc(%lld)", n * size).c_str(), "Out of memory !!", 1);
    execerror_recovery();
  }
  void *block = emalloc(static_cast<int>(n * size));
  memset(block, 0, n * size);
  return block;
}

void frame_context(ClassFrame &f, const char *fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(f.context, sizeof f.context, fmt, ap);  // longer texts are cut
  va_end(ap);
}

namespace {

// Whether text is n characters long, read no further than that.
bool has_length(const char *text, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!text[i]) return false;
  return text[n] == '\0';
}

// The name of every record without one, shared; never written.
char no_name[] = "";

}  // namespace

void free_record_name(char *name) {
  if (name != no_name) efree(name);
}

void record_name(char *&name, const char *new_name, bool reused) {
  if (!new_name || !*new_name) {
    if (name) free_record_name(name);
    name = no_name;
    return;
  }
  size_t n = strlen(new_name);
  if (reused && name != no_name && has_length(name, n)) {
    memmove(name, new_name, n + 1);
    return;
  }
  char *copy = StringDup(new_name);
  if (name) free_record_name(name);
  name = copy;
}

FILE *save_open(const char *path, int append) {
  if (strcmp(path, "stdout") == 0) return stdout;
  return fopen(path, append ? "a" : "w");
}

void save_close(FILE *out) {
  if (out == stdout) fflush(stdout);
  else fclose(out);
}

void report_error(const ReportForm &form, const char *routine, const char *message, void *o1,
                  void *o2) {
  VEKT_RT_STOP();
  ClassFrame &f = *form.frame;
  std::string text = f.context[0] ? strfmt("\n%s : %s", f.context, message) : strfmt("\n%s", message);
  text += form.message_end;
  if (!f.context[0]) {
    if (o1) text += form.describe(o1, form.first_named, form.first_unnamed);
    if (o2) text += form.describe(o2, form.second_named, form.second_unnamed);
  }
  fputs(text.c_str(), stderr);
  fprintf(stderr, " in %s.\n", routine);
  vekt_bell();
  if (vekt_withlog_flag == 1) {
    FILE *log = log_entry_begin();
    if (log) {
      fputs(text.c_str(), log);
      fprintf(log, " in %s.\n\n", routine);
      // The objects are dumped even when the context text replaced them.
      for (void *obj : {o1, o2})
        if (obj && form.dumpable && form.dumpable(obj)) form.write_text(log, obj);
    }
    if (!log_entry_end(log)) fprintf(stderr, form.log_failure, LOG_FILE_NAME);
  }
  f.context[0] = '\0';
  execerror_recovery();
}

// ---- test hooks ----

namespace {

ClassFrame &frame_of(int cls) {
  switch (cls) {
    case SymClass::String: return str_frame;
    case SymClass::Complex: return comp_frame;
    case SymClass::Polynomial: return poly_frame;
    case SymClass::Rational: return rat_frame;
    case SymClass::List: return list_frame;
    default: return mat_frame;
  }
}

ClassFrame *const all_frames[] = {&list_frame, &rat_frame, &mat_frame, &poly_frame, &str_frame, &comp_frame};

}  // namespace

int objects_live(int cls) { return frame_of(cls).live; }
int objects_pooled(int cls, long long key) { return frame_pooled(frame_of(cls), key); }
long long objects_bound(int cls) { return frame_of(cls).bound; }
int objects_count_limit(int cls) { return frame_of(cls).count_limit; }

void objects_reread_limits() {
  // Freeing a pooled record gives its parts back, which may fill the pools
  // of another class again, so repeat until every pool is empty.
  bool freed = true;
  while (freed) {
    freed = false;
    for (ClassFrame *f : all_frames) freed = f->empty_pools() || freed;
  }
  for (ClassFrame *f : all_frames) {
    if (f->pools.entries) efree(f->pools.entries);
    f->pools = PoolTable{};
    if (f->head) frame_read_limits(*f);
  }
}
