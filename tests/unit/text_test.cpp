// Text building: formatting, the buffer limits, C string escapes.
#include <gtest/gtest.h>

#include "core/state.h"
#include "core/text.h"
#include "support/test_support.h"

TEST(Text, FormatsAnyLength) {
  EXPECT_EQ(strfmt("%s(%d)", "f", 3), "f(3)");
  EXPECT_EQ(strfmt("%s", ""), "");
  std::string long_text(5000, 'x');
  EXPECT_EQ(strfmt("[%s]", long_text.c_str()).size(), 5002u);
}

TEST(Text, BuffersKeepTheirStatedSizesAsLimits) {
  text_buffers_alloc(26214);
  EXPECT_EQ(text_buf_size, 26214u);
  std::string fits(26213, 'a');
  text_set(expr_buf, fits);
  EXPECT_EQ(expr_buf.size(), 26213u);
  bool aborted = false;
  std::string err = capture_stderr([] { text_append(expr_buf, "b"); }, &aborted);
  EXPECT_TRUE(aborted);
  EXPECT_EQ(err, ", Expression is too long.  Use -Nc option.\n");
  err = capture_stderr([] { text_set(msg_buf, std::string(512, 'm')); }, &aborted);
  EXPECT_TRUE(aborted);
  EXPECT_EQ(err, ", Message is too long\n");
  for (int requested : {100, -1, 0}) {
    text_buffers_alloc(requested);
    EXPECT_EQ(text_buf_size, 262144u) << requested;
  }
  text_buffers_alloc(300000);
  EXPECT_EQ(text_buf_size, 300000u);
  text_buffers_alloc(0);
}

TEST(Text, EscapesForCStringLiterals) {
  EXPECT_EQ(c_escape("plain"), "plain");
  EXPECT_EQ(c_escape("a\"b\\c"), "a\\\"b\\\\c");
  EXPECT_EQ(c_escape("x\ny\tz\r"), "x\\ny\\tz\\015");
  // no trigraph: ISO C would read ??= as #
  EXPECT_EQ(c_escape("a?\?= ?\?\?/ ?\??"), "a?\\?= ??\\?/ ???");
}
