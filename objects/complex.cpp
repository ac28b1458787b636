// Complex objects: a number's two parts.  The class has one pool and no
// Copy.
#include <cstring>

#include "base/text.h"
#include "objects/scheme.h"

namespace {

// Does not unlink the record, so a caller must have taken it out of the frame first, as
// CompDestroy does.
void comp_free(Complex *c) {
  free_record_name(c->name);
  efree(c);
}

bool comp_empty_pools() { return frame_empty<Complex>(comp_frame, comp_free); }

Complex blank_complex() {
  Complex blank{};
  blank.name = const_cast<char *>("");
  return blank;
}

// A named number is written as name = "(re,im)", an unnamed one as the quoted text alone;
// terminate adds the semicolon and a blank line.
void comp_write(FILE *out, Complex *c, int terminate) {
  const double parts[2] = {c->re, c->im};
  char text[64];
  CompToText(parts, text, "%G");
  if (c->name[0]) fprintf(out, "%s = \"%s\"", c->name, text);
  else fprintf(out, "\"%s\"", text);
  if (terminate) fputs(";\n\n", out);
}

std::string comp_describe(const void *obj, const char *named, const char *unnamed) {
  const Complex *c = static_cast<const Complex *>(obj);
  return c->name[0] ? strfmt(named, c->name, c->re, c->im) : strfmt(unnamed, c->re, c->im);
}

bool comp_dumpable(const void *) { return true; }

void comp_dump(FILE *out, void *obj) { comp_write(out, static_cast<Complex *>(obj), 1); }

// The formats come in named and unnamed pairs. comp_describe passes a named one a string and two
// doubles, an unnamed one just the doubles, so their placeholders must keep that order.
const ReportForm comp_form = {&comp_frame, " for '%s(%g,%g)'", " for '(%g,%g)'", " and '%s(%g,%g)'",
                              " and '(%g,%g)'", "", "Can't open logfile.\n", comp_describe, comp_dumpable,
                              comp_dump};

}  // namespace

ClassFrame comp_frame = {nullptr, 0, "COMP_TABLE_MAX", LOCK_COMPLEX, CompInit, comp_empty_pools};

void CompInit() {
  if (comp_frame.head) return;
  frame_start(comp_frame, sentinel_record<Complex>("TOP_COMPLEX"));
}

Complex *CompDef(const char *name, double re, double im) {
  VEKT_CLASS_LOCK(LOCK_COMPLEX);
  TakenFrom from;
  // The key is 0 because a Complex has no length. Where the record came from does not matter here,
  // as there are no arrays to allocate, unlike in ListDef.
  Complex *c = frame_obtain<Complex>(comp_frame, 0, 0, name, from);
  c->re = re;
  c->im = im;
  return c;
}

// The copy is unnamed. CompDef takes the same lock again, so the lock must allow nesting.
Complex *CompDup(Complex *c) {
  VEKT_CLASS_LOCK(LOCK_COMPLEX);
  return CompDef("", c->re, c->im);
}

void CompUndef(Complex *c) {
  VEKT_CLASS_LOCK(LOCK_COMPLEX);
  if (c->state != REC_LIVE) {
    Complex blank = blank_complex();
    CompError("CompUndef()", "Duplicate undefing", &blank, nullptr);
  }
  // When the frame does not keep the record, it is destroyed while still linked, since CompDestroy
  // does the unlinking itself.
  if (!frame_keeps(comp_frame, 0, 0)) {
    CompDestroy(c);
    return;
  }
  frame_unlink(comp_frame, c);
  // Resets the type that an owner may have set, such as the OBJ_PART of a list element.
  c->type = OBJ_TEMP;
  frame_push(comp_frame, c, 0);
}

void CompDestroy(Complex *c) {
  if (!frame_unlink(comp_frame, c)) {
    Complex blank = blank_complex();
    CompError("CompDestroy()", "Duplicate destroying", &blank, nullptr);
  }
  comp_free(c);
}

double *CompSetReIm(double *slot, double re, double im) {
  slot[0] = re;
  slot[1] = im;
  return slot;
}

// A given buffer needs room for 64 bytes, and longer text is cut to 63 characters. With a null
// buffer the caller owns the block allocated here.
char *CompToText(const double *slot, char *buffer, const char *templ) {
  char re[64], im[64];
  RealToText(slot[0], re, templ);
  RealToText(slot[1], im, templ);
  if (!buffer) buffer = static_cast<char *>(emalloc(64));
  snprintf(buffer, 64, "%s", strfmt("(%s,%s)", re, im).c_str());
  return buffer;
}

Complex *CompFileSave(Complex *c, const char *path, int append, int terminate) {
  FILE *out = save_open(path, append);
  if (!out) {
    frame_context(comp_frame, "save %s(%G,%G), %s", c->name, c->re, c->im, path);
    CompError("CompFileSave()", strfmt("Can't open file %s", path).c_str(), nullptr, nullptr);
  }
  comp_write(out, c, terminate);
  save_close(out);
  return c;
}

void CompError(const char *routine, const char *message, Complex *c1, Complex *c2) {
  report_error(comp_form, routine, message, c1, c2);
}
