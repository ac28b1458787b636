// Memory routines and system helpers.
#include "objects/memory.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "base/abort.h"
#include "base/log.h"
#include "objects/rtlock.h"
#include "platform/platform.h"

namespace {

int language_version = 4;  // -v4 or -v5, set once a run (vekt_version)

// Reports a memory error: no bell sounds and nothing goes to the log file.
void memory_report(const char *call, const char *cause) {
  VEKT_RT_STOP();
  char call_text[64];
  char cause_text[64];
  // Both texts are cut to 63 characters plus the terminator.
  snprintf(call_text, sizeof call_text, "%s", call);
  snprintf(cause_text, sizeof cause_text, "%s", cause);
  error_message(call_text, cause_text, 0);
}

// Reports a fatal memory error and abandons the current source.
[[noreturn]] void memory_error(const char *call, const char *cause) {
  memory_report(call, cause);
  execerror_recovery();
}

void mask_all() {
  platform_fpreset();
  platform_clearfp();
  platform_mask_fp_exceptions();
}

}  // namespace

// The block is not cleared. Size 0 gives null without an error, and that null must not be passed
// to efree, which treats it as fatal.
void *emalloc(int size) {
  if (size == 0) return nullptr;
  // A negative size skips malloc, where the cast would turn it into a huge request, and is
  // reported as out of memory.
  void *block = size > 0 ? malloc(static_cast<size_t>(size)) : nullptr;
  if (!block) {
    char call[64];
    snprintf(call, sizeof call, "emalloc(%d)", size);
    memory_error(call, "Out of memory !!");
  }
  return block;
}

void *erealloc(void *block, int size) {
  char call[64];
  // The text is built before realloc, while the old pointer is still valid to print.
  snprintf(call, sizeof call, "erealloc(%p, %d)", block, size);
  // Stricter than realloc: a null block is an error rather than a new allocation, and a size of 0
  // ends as out of memory.
  if (!block) memory_error(call, "Invalid memory re-allocation");
  void *moved = size > 0 ? realloc(block, static_cast<size_t>(size)) : nullptr;
  if (!moved) memory_error(call, "Out of memory");
  return moved;
}

void efree(void *block) {
  if (!block) {
    char call[64];
    snprintf(call, sizeof call, "efree(%p)", block);
    memory_error(call, "Invalid memory free");
  }
  free(block);
}

// Unlike emalloc and its companions, this returns to the caller after reporting.
void report_out_of_memory() { memory_report("operator new", "Out of memory"); }

char *StringDup(const char *text) {
  if (!text) return nullptr;
  size_t n = strlen(text) + 1;
  char *copy = static_cast<char *>(emalloc(static_cast<int>(n)));
  memcpy(copy, text, n);
  return copy;
}

void error_message(const char *call, const char *cause, int fatal) {
  fprintf(stderr, "\n%s : %s\n", call, cause);
  if (fatal) execerror_recovery();
}

void vekt_bell() { platform_beep(1000, 250); }

double vekt_version(double v) {
  // Other values change nothing, so vekt_version(0) simply reads the current setting.
  if (v == 4.0) language_version = 4;
  else if (v == 5.0) language_version = 5;
  return language_version;
}

void log_time_stamp(FILE *out) {
  time_t now = time(nullptr);
  fprintf(out, "%s", ctime(&now));
}

FILE *log_entry_begin() {
  FILE *log = platform_append_file(LOG_FILE_NAME);
  if (log) log_time_stamp(log);
  return log;
}

bool log_entry_end(FILE *log) { return log && platform_close_file(log) == 0; }

void short_path_name(char *path) {
  if (!path || !*path) return;
  // Done before the short form is asked for, so a/b comes back as a\b even when nothing shorter is
  // found.
  for (char *p = path; *p; ++p)
    if (*p == '/') *p = '\\';
  // The short form replaces the path only when it is shorter: the scratch
  // copy offers no more room than the path's own characters.
  std::string shorter;
  if (platform_short_path(path, shorter) && shorter.size() < strlen(path))
    memcpy(path, shorter.c_str(), shorter.size() + 1);
}

// A caller's buffer needs 64 bytes, the bound given to snprintf. With a null buffer the result is
// a new block that the caller releases with efree. A null template means %G, which writes 0.5 as
// 0.5.
char *RealToText(double x, char *buffer, const char *templ) {
  if (!buffer) buffer = static_cast<char *>(emalloc(64));
  if (std::isnan(x)) strcpy(buffer, "NaN");
  else if (std::isinf(x)) strcpy(buffer, x > 0 ? "Inf" : "-Inf");
  else snprintf(buffer, 64, templ ? templ : "%G", x);
  return buffer;
}

double inf_value() {
  // log(0.0) raises the divide-by-zero condition, so exceptions are masked first; the volatile
  // operand keeps the call from being folded at compile time.
  mask_all();
  platform_fpreset();
  platform_clearfp();
  volatile double zero = 0.0;
  return std::log(zero);
}

double nan_value() {
  mask_all();
  platform_fpreset();
  platform_clearfp();
  volatile double minus_one = -1.0;
  return std::sqrt(minus_one);
}

int isInf(double x) {
  mask_all();
  // Both infinities give 1, so the sign has to be tested separately.
  return std::isinf(x) ? 1 : 0;
}

int isNaN(double x) {
  mask_all();
  return std::isnan(x) ? 1 : 0;
}
