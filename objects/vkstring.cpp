// String objects: a length and its characters; a string literal keeps its
// text.  Pools are keyed by length + 1, key 0 holding undefined strings.
#include <cstring>

#include "base/text.h"
#include "objects/scheme.h"

namespace {

// The text and name are released before the record that holds their pointers; an undefined string
// may have no text, hence the test.
void str_free(vkString *s) {
  if (s->text) efree(s->text);
  free_record_name(s->name);
  efree(s);
}

bool str_empty_pools() { return frame_empty<vkString>(str_frame, str_free); }

vkString blank_string() {
  vkString blank{};
  blank.name = const_cast<char *>("");
  blank.length = -1;
  return blank;
}

void str_write(FILE *out, vkString *s, int terminate) {
  if (s->name[0]) fprintf(out, "%s = \"%s\"", s->name, s->text);
  else fprintf(out, "\"%s\"", s->text);
  if (terminate) fputs(";\n\n", out);
}

// Both formats must take their arguments in this order: name then length for a named string,
// length alone otherwise.
std::string str_describe(const void *obj, const char *named, const char *unnamed) {
  const vkString *s = static_cast<const vkString *>(obj);
  return s->name[0] ? strfmt(named, s->name, s->length) : strfmt(unnamed, s->length);
}

bool str_dumpable(const void *obj) { return static_cast<const vkString *>(obj)->length != -1; }

void str_dump(FILE *out, void *obj) { str_write(out, static_cast<vkString *>(obj), 1); }

const ReportForm str_form = {&str_frame, " for '%s(length=%d)'", " for '(length=%d)'", " and '%s(length=%d)'",
                             " and '(length=%d)'", "", "Can't open logfile.\n", str_describe, str_dumpable,
                             str_dump};

}  // namespace

ClassFrame str_frame = {"STRING_LENGTH_MAX", 1000, "STRING_TABLE_MAX", LOCK_STRING, vkStringInit, str_empty_pools};

void vkStringInit() {
  // A head already in place means the frame was started, so a repeated call changes nothing.
  if (str_frame.head) return;
  vkString *top = sentinel_record<vkString>("TOP_VKSTRING");
  top->length = 12;
  top->text = StringDup("TOP_VKSTRING");
  frame_start(str_frame, top);
}

vkString *vkStringDef(const char *name, int length) {
  // vkStringStringDef and vkStringDup hold this lock when they call here, so the same thread must
  // be able to take it again.
  VEKT_CLASS_LOCK(LOCK_STRING);
  TakenFrom from;
  // Length -1 gives key 0, an empty string key 1, five characters key 6.
  vkString *s = frame_obtain<vkString>(str_frame, length, length + 1LL, name, from);
  // A record from its own key keeps its text block and its old characters.
  if (from != TAKEN_OWN && length >= 0) s->text = static_cast<char *>(zeroed_block(length + 1LL, 1));
  // A reused block still has old characters, but its size fits: length + 1 bytes, the last for
  // this terminator.
  if (length >= 0) s->text[length] = '\0';
  s->length = length;
  return s;
}

vkString *vkStringStringDef(const char *text) {
  VEKT_CLASS_LOCK(LOCK_STRING);
  int n = text ? static_cast<int>(strlen(text)) : 0;
  vkString *s = vkStringDef("", n);
  // The terminator is already set by vkStringDef, so only the n characters are copied; null text
  // ends up as an empty string.
  if (n > 0) memcpy(s->text, text, n);
  return s;
}

vkString *vkStringCopy(vkString *dst, vkString *src) {
  if (dst->length != src->length) vkStringError("vkStringCopy()", "Confliction of length", src, dst);
  // The extra byte carries the terminator; an undefined string, length -1, has no characters to
  // move.
  if (src->length >= 0) memmove(dst->text, src->text, src->length + 1);
  return dst;
}

vkString *vkStringDup(vkString *s) {
  VEKT_CLASS_LOCK(LOCK_STRING);
  // The copy gets an empty name, not that of s, and equal lengths let it pass the check in
  // vkStringCopy.
  return vkStringCopy(vkStringDef("", s->length), s);
}

void vkStringUndef(vkString *s) {
  VEKT_CLASS_LOCK(LOCK_STRING);
  if (s->state != REC_LIVE) {
    vkString blank = blank_string();
    vkStringError("vkStringUndef()", "Duplicate undefing", &blank, nullptr);
  }
  // The same key as in vkStringDef, so a later definition of equal length can take this record
  // with its text block. Widening first keeps the largest int from overflowing.
  long long key = s->length + 1LL;
  if (!frame_keeps(str_frame, s->length, key)) {
    // Called while the record is still linked, because vkStringDestroy does its own unlinking and
    // reports a failed one as a duplicate.
    vkStringDestroy(s);
    return;
  }
  frame_unlink(str_frame, s);
  s->type = OBJ_TEMP;
  frame_push(str_frame, s, key);
}

void vkStringDestroy(vkString *s) {
  if (!frame_unlink(str_frame, s)) {
    vkString blank = blank_string();
    vkStringError("vkStringDestroy()", "Duplicate destroying", &blank, nullptr);
  }
  str_free(s);
}

vkString *vkStringFileSave(vkString *s, const char *path, int append, int terminate) {
  if (s->length == -1) vkStringError("vkStringFileSave()", "Undefined string", s, nullptr);
  FILE *out = save_open(path, append);
  if (!out) {
    // The context is set before the error is raised, as the report itself gets no string here.
    frame_context(str_frame, "save %s(#%d), %s", s->name, s->length, path);
    vkStringError("vkStringFileSave()", strfmt("Can't open file %s", path).c_str(), nullptr, nullptr);
  }
  str_write(out, s, terminate);
  save_close(out);
  return s;
}

void vkStringError(const char *routine, const char *message, vkString *s1, vkString *s2) {
  report_error(str_form, routine, message, s1, s2);
}
