// Memory routines and system helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <regex>

#include "objects/memory.h"
#include "support/test_support.h"

// A zero size or a null text gives null without any report. An empty text is different: it gets a
// block of its own that must be freed.
TEST(Memory, ZeroSizesAndNothingGiveNothing) {
  std::string err = capture_stderr([] {
    EXPECT_EQ(emalloc(0), nullptr);
    EXPECT_EQ(StringDup(nullptr), nullptr);
  });
  EXPECT_EQ(err, "");
  char *empty = StringDup("");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty[0], '\0');
  efree(empty);
}

TEST(Memory, FailuresReportCallAndCauseAndAbandonTheSource) {
  char null_text[32];
  // The printed form of a pointer depends on the platform, so the expected messages are built with
  // the same %p format.
  snprintf(null_text, sizeof null_text, "%p", static_cast<void *>(nullptr));
  void *block = emalloc(16);
  char block_text[32];
  snprintf(block_text, sizeof block_text, "%p", block);

  struct Case {
    std::function<void()> call;
    std::string expected;
  } cases[] = {
      {[] { efree(nullptr); }, std::string("\nefree(") + null_text + ") : Invalid memory free\n"},
      {[] { erealloc(nullptr, 8); }, std::string("\nerealloc(") + null_text + ", 8) : Invalid memory re-allocation\n"},
      {[block] { erealloc(block, -1); }, std::string("\nerealloc(") + block_text + ", -1) : Out of memory\n"},
      {[] { emalloc(-1); }, "\nemalloc(-1) : Out of memory !!\n"},
  };
  for (const Case &c : cases) {
    // Reset for each case, so that a true value can come only from the present call.
    bool aborted = false;
    EXPECT_EQ(capture_stderr(c.call, &aborted), c.expected);
    EXPECT_TRUE(aborted) << c.expected;
  }
  efree(block);  // a failed resize leaves the block as it was
}

TEST(Memory, ReallocKeepsContent) {
  char *text = StringDup("abc");
  // The block may move when it grows, so the old pointer is replaced by the result.
  text = static_cast<char *>(erealloc(text, 100));
  EXPECT_STREQ(text, "abc");
  efree(text);
}

TEST(Memory, ErrorMessageReturnsWhenNotFatal) {
  // Starts as true, so the check below also proves that capture_stderr stored false for a call
  // that returned normally.
  bool aborted = true;
  EXPECT_EQ(capture_stderr([] { error_message("call()", "cause", 0); }, &aborted), "\ncall() : cause\n");
  EXPECT_FALSE(aborted);
}

// The call returns the version in force afterwards. 4.5 leaves 4 in place, and 0.0 serves as a
// plain query.
TEST(Memory, VersionChangesOnlyForFourAndFive) {
  double start = vekt_version(0.0);
  EXPECT_EQ(vekt_version(4.0), 4.0);
  EXPECT_EQ(vekt_version(4.5), 4.0);
  EXPECT_EQ(vekt_version(5.0), 5.0);
  EXPECT_EQ(vekt_version(0.0), 5.0);
  // The setting outlives the call, so the value read at the start is put back for later tests.
  vekt_version(start);
}

// The template applies to finite numbers: 1.5 is padded to 16 characters, but minus infinity stays
// \"-Inf\" under the same template. The sign of a NaN is dropped.
TEST(Memory, RealToText) {
  struct Case {
    double x;
    const char *templ;
    const char *text;
  } cases[] = {
      {-HUGE_VAL, nullptr, "-Inf"}, {HUGE_VAL, nullptr, "Inf"},   {NAN, nullptr, "NaN"},
      {-NAN, nullptr, "NaN"},       {1.5, nullptr, "1.5"},        {1.5, "%16.8E", "  1.50000000E+00"},
      {-HUGE_VAL, "%16.8E", "-Inf"}, {1e-5, nullptr, "1E-05"},
  };
  for (const Case &c : cases) {
    char buffer[64];
    EXPECT_STREQ(RealToText(c.x, buffer, c.templ), c.text) << c.text;
  }
  // Without a buffer the text comes in a new block, which the caller has to free.
  char *fresh = RealToText(2.0, nullptr, nullptr);
  EXPECT_STREQ(fresh, "2");
  efree(fresh);
}

// inf_value is the negative infinity, yet isInf answers 1 for both signs and 0 for a NaN.
TEST(Memory, InfinityIsNegativeAndNotANumberIsNaN) {
  double inf = inf_value();
  EXPECT_LT(inf, 0.0);
  EXPECT_EQ(isInf(inf), 1);
  EXPECT_EQ(isInf(-inf), 1);
  EXPECT_EQ(isInf(1.0), 0);
  EXPECT_EQ(isInf(nan_value()), 0);
  EXPECT_EQ(isNaN(nan_value()), 1);
  EXPECT_EQ(isNaN(inf), 0);
}

TEST(Memory, ShortPathNameTurnsSlashesIntoBackslashes) {
  char empty[] = "";
  short_path_name(empty);
  EXPECT_STREQ(empty, "");
  // The change is made in place, so the path must be a writable array. Blanks stay and the length
  // does not change.
  char path[] = "/tmp/some long directory/file.vp";
  short_path_name(path);
  EXPECT_STREQ(path, "\\tmp\\some long directory\\file.vp");
}

TEST(Memory, TimeStampHasTheCtimeForm) {
  TempDir dir;
  FILE *out = fopen("stamp", "w");
  log_time_stamp(out);
  fclose(out);
  std::string line = read_file("stamp");
  // The day may be padded with a blank, as in \"Jan  5\", and the line feed belongs to the stamp.
  EXPECT_TRUE(std::regex_match(line, std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n")))
      << line;
}
