// Complex and string objects: their Defs, reuse, copies and text forms.
#include "unit/objects_support.h"

// A null text is taken like an empty one: length 0 and a text that is empty, not null.
TEST(StringObjects, LiteralsKeepTheirText) {
  struct Case {
    const char *text;
    int length;
    const char *held;
  } cases[] = {{nullptr, 0, ""}, {"", 0, ""}, {"abc", 3, "abc"}};
  for (const Case &c : cases) {
    vkString *s = vkStringStringDef(c.text);
    EXPECT_EQ(s->length, c.length);
    EXPECT_STREQ(s->text, c.held);
    EXPECT_EQ(s->type, OBJ_TEMP);
    vkStringUndef(s);
  }
}

// The length is the key for reuse, and vkStringDef does not clear the characters. A caller that
// takes a record this way has to fill in the text itself.
TEST(StringObjects, AReusedRecordKeepsItsOldCharacters) {
  vkString *s = vkStringStringDef("hello");
  vkStringUndef(s);
  vkString *again = vkStringDef("t", 5);
  EXPECT_EQ(again, s);
  EXPECT_STREQ(again->text, "hello");
  EXPECT_STREQ(again->name, "t");
  vkStringUndef(again);

  // Length -1 marks an undefined string, which has no text at all, and a duplicate keeps that
  // state.
  vkString *undefined = vkStringDef("", -1);
  EXPECT_EQ(undefined->text, nullptr);
  vkString *dup = vkStringDup(undefined);
  EXPECT_EQ(dup->length, -1);
  EXPECT_EQ(dup->text, nullptr);
  vkStringUndef(undefined);
  vkStringUndef(dup);
}

TEST(StringObjects, CopyTakesTheWholeTextOfTheSameLength) {
  vkString *a = vkStringStringDef("a\0c");  // length 1: the text ends at the zero byte
  EXPECT_EQ(a->length, 1);
  vkString *src = vkStringStringDef("xyz");
  vkString *dst = vkStringDef("", 3);
  vkStringCopy(dst, src);
  EXPECT_STREQ(dst->text, "xyz");
  // With the same string on both sides the text must survive.
  vkStringCopy(dst, dst);
  EXPECT_STREQ(dst->text, "xyz");
  for (vkString *s : {a, src, dst}) vkStringUndef(s);
}

TEST(ComplexObjects, DefDupAndText) {
  Complex *z = CompDef("z", 1.5, -2);
  Complex *d = CompDup(z);
  // A duplicate takes the values but not the name.
  EXPECT_STREQ(d->name, "");
  EXPECT_EQ(d->re, 1.5);
  EXPECT_EQ(d->im, -2);

  // The helpers work on a bare pair of doubles, real part first, so no Complex object is needed.
  double slot[2];
  CompSetReIm(slot, 0.25, 1e10);
  // Without a buffer the result is a new block to be freed. With one, as below, the text lands in
  // the buffer and nothing is to be released.
  char *text = CompToText(slot, nullptr, "%G");
  EXPECT_STREQ(text, "(0.25,1E+10)");
  efree(text);
  char buffer[64];
  EXPECT_STREQ(CompToText(slot, buffer, "%16.8E"), "(  2.50000000E-01,  1.00000000E+10)");
  CompUndef(z);
  CompUndef(d);
}

TEST(ScalarObjects, TextForms) {
  Complex *z = CompDef("z", 1.5, -2), *w = CompDef("", 0, 1);
  vkString *s = vkStringStringDef("abc"), *q = vkStringStringDef("q");
  // Copying into a named string keeps the name t. Releasing q right after shows that t holds its
  // own characters.
  vkString *t = vkStringCopy(vkStringDef("t", 1), q);
  vkStringUndef(q);
  TempDir dir;
  struct Case {
    std::function<void()> save;
    const char *text;
  } cases[] = {
      {[&] { CompFileSave(z, "f", 0, 1); }, "z = \"(1.5,-2)\";\n\n"},
      {[&] { CompFileSave(w, "f", 0, 0); }, "\"(0,1)\""},
      {[&] { vkStringFileSave(s, "f", 0, 1); }, "\"abc\";\n\n"},
      {[&] { vkStringFileSave(t, "f", 0, 1); }, "t = \"q\";\n\n"},
  };
  for (const Case &c : cases) {
    // The saves share one file name, and each starts the file over, so no text of an earlier case
    // is left in it.
    c.save();
    EXPECT_EQ(read_file("f"), c.text);
  }
  EXPECT_EQ(report_of([&] { CompFileSave(z, "/no/such/dir/f", 0, 1); }),
            "\nsave z(1.5,-2), /no/such/dir/f : Can't open file /no/such/dir/f in CompFileSave().\n");
  // For a string the report gives the length after the name, here #1, and not the characters.
  EXPECT_EQ(report_of([&] { vkStringFileSave(t, "/no/such/dir/f", 0, 1); }),
            "\nsave t(#1), /no/such/dir/f : Can't open file /no/such/dir/f in vkStringFileSave().\n");
  CompUndef(z);
  CompUndef(w);
  vkStringUndef(s);
  vkStringUndef(t);
}
