// The output buffer's marks: a place held while more than a block of 64
// KiB is written after it stays in the buffer, takes a text inserted
// there, and nothing behind it reaches the target before the last mark is
// released; a piece written there may be replaced.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/machine.h"
#include "core/output.h"

namespace {

constexpr size_t BLOCK = 64 * 1024;

// n bytes that differ from their neighbours, so that a piece written out
// of place shows.
std::string pattern(size_t n, char first) {
  std::string text(n, ' ');
  for (size_t i = 0; i < n; ++i) text[i] = static_cast<char>(first + i % 23);
  return text;
}

// What has reached the target so far.
std::string target_text(FILE *target) {
  fflush(target);
  long end = ftell(target);
  std::string text(static_cast<size_t>(end), '\0');
  rewind(target);
  size_t got = fread(text.data(), 1, text.size(), target);
  text.resize(got);
  fseek(target, 0, SEEK_END);
  return text;
}

// The output onto a scratch target, as a parse writes it.
struct OutputTest : ::testing::Test {
  FILE *target = nullptr;
  FILE *saved = nullptr;
  void SetUp() override {
    target = tmpfile();
    saved = out_file;
    out_file = output_open(target);
  }
  void TearDown() override {
    if (out_file != saved) output_close(out_file);
    out_file = saved;
    fclose(target);
  }
  std::string close() {
    output_close(out_file);
    out_file = saved;
    return target_text(target);
  }
};

struct HoldCase {
  const char *what;
  size_t before;  // written before the mark
  size_t held;    // written while it is held
  size_t inserted;
};

TEST_F(OutputTest, AHeldPlaceTakesItsTextAfterMoreThanABlockIsWritten) {
  const HoldCase cases[] = {
      {"a text inserted longer than the room left", 10, BLOCK, 4 * BLOCK},
      {"held at the start", 0, BLOCK + 1, 10},
      {"held within the first block", 10, 3 * BLOCK, 10},  // the buffer grows twice
      {"held after a block went out", BLOCK + 100, BLOCK + 5, 10},
  };
  for (const HoldCase &c : cases) {
    TearDown();
    SetUp();
    std::string before = pattern(c.before, 'a'), held = pattern(c.held, 'A'), inserted = pattern(c.inserted, '0');
    out_write(before.data(), before.size());
    size_t shown = target_text(target).size();
    size_t at = 0;
    ASSERT_TRUE(output_hold(&at)) << c.what;
    out_write(held.data(), held.size());
    EXPECT_EQ(out_tell(), static_cast<long>(c.before + c.held)) << c.what;
    EXPECT_EQ(target_text(target).size(), shown) << c.what << ": nothing behind the mark goes out";
    output_insert(at, inserted.data(), inserted.size());
    output_release();
    EXPECT_EQ(close(), before + inserted + held) << c.what;
  }
}

// A piece written at a held place is replaced by a shorter, an equal or a
// longer text, also after more than a block was written behind it.
TEST_F(OutputTest, APieceAtAHeldPlaceTakesAnotherText) {
  const std::string piece = "\tdouble Real_assign_tmp1;\n";
  const std::string texts[] = {"", "\tdouble Real_assign_tmp2;\n", pattern(2 * BLOCK, '0')};
  for (const std::string &text : texts) {
    TearDown();
    SetUp();
    std::string before = pattern(10, 'a'), after = pattern(BLOCK + 7, 'A');
    out_write(before.data(), before.size());
    size_t at = 0;
    ASSERT_TRUE(output_hold(&at));
    out_write(piece.data(), piece.size());
    out_write(after.data(), after.size());
    output_replace(at, piece.size(), text.data(), text.size());
    output_release();
    EXPECT_EQ(close(), before + text + after) << text.size();
  }
}

// An inner mark released leaves the outer one holding everything.
TEST_F(OutputTest, MarksHeldInsideOneAnotherEachTakeTheirText) {
  std::string one = pattern(BLOCK / 2, 'a'), two = pattern(BLOCK, 'A'), three = pattern(BLOCK, 'b');
  size_t outer = 0, inner = 0;
  ASSERT_TRUE(output_hold(&outer));
  out_write(one.data(), one.size());
  ASSERT_TRUE(output_hold(&inner));
  out_write(two.data(), two.size());
  output_insert(inner, "[inner]", 7);
  output_release();
  out_write(three.data(), three.size());
  EXPECT_EQ(target_text(target), "");
  output_insert(outer, "[outer]", 7);
  output_release();
  // Released, the buffer of more than a block goes out at once.
  std::string expected = "[outer]" + one + "[inner]" + two + three;
  EXPECT_EQ(target_text(target), expected);
  EXPECT_EQ(close(), expected);
}

// A text written after a mark is taken out of the output whole, however
// long; the output goes on where the mark stood.
TEST_F(OutputTest, ATextTakenAtAMarkLeavesTheOutputAsBefore) {
  std::string before = pattern(100, 'a'), taken = pattern(2 * BLOCK + 3, 'A');
  out_write(before.data(), before.size());
  OutputMark mark = output_mark();
  out_write(taken.data(), taken.size());
  EXPECT_EQ(output_take(mark), taken);
  EXPECT_EQ(out_tell(), 100);
  out_puts("after");
  EXPECT_EQ(close(), before + "after");
}

}  // namespace
