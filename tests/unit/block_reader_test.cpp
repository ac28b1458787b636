// The lexer's input readers: the block reader of a regular file, which
// reads 64 KiB and more ahead and cuts texts from it, beside the line
// reader of a stream that cannot give back what was read ahead.  Both cut
// a line into texts of at most INPUT_TEXT_MAX - 1 bytes, read CR LF and a
// lone CR as LF, and leave the file just behind the last text taken.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/grammar.hpp"
#include "core/lexer.h"
#include "core/state.h"
#include "core/sym.h"
#include "support/test_support.h"

namespace {

constexpr size_t LIMIT = INPUT_TEXT_MAX - 1;  // the bytes of the longest text
constexpr size_t BLOCK = 64 * 1024;
// The first read of the block reader: a block and room for four texts.
constexpr size_t FIRST_READ = BLOCK + 4 * INPUT_TEXT_MAX;

using Texts = std::vector<std::string>;

// The texts that the string input is given, one after the other, until
// the file has none; at most `most`.
Texts texts_of(FILE *file, size_t most = SIZE_MAX) {
  Texts texts;
  for (int c; texts.size() < most && (c = input_getc(file)) != -1;) {
    std::string text(1, static_cast<char>(c));
    while ((c = string_getc()) != -1) text += static_cast<char>(c);
    texts.push_back(text);
  }
  return texts;
}

// A source in a regular file, which the block reader reads, or in memory,
// which the line reader reads (a stream of no file descriptor).
struct Reader {
  SourceInput *file = nullptr;
  FILE *stream = nullptr;
  std::string bytes;
  Reader(const std::string &source, bool block) : bytes(source) {
    if (block) {
      file = new SourceInput(source);
      stream = src_file;
      src_file = nullptr;
    } else {
      lexer_reset();
      stream = fmemopen(bytes.data(), bytes.size() ? bytes.size() : 1, "r");
      if (bytes.empty()) fgetc(stream);  // fmemopen takes no empty buffer
    }
  }
  ~Reader() {
    lexer_reset();
    if (file) {
      src_file = stream;
      delete file;
    } else {
      fclose(stream);
    }
  }
  Reader(const Reader &) = delete;
  Reader &operator=(const Reader &) = delete;
};

struct ReaderTest : ::testing::Test {
  void SetUp() override { src_file = nullptr; }
  void TearDown() override { lexer_reset(); }
};

std::string a(size_t n) { return std::string(n, 'a'); }
std::string bytes(const char *text, size_t n) { return std::string(text, n); }

struct TextCase {
  const char *what;
  std::string source;
  Texts texts;
};

// Each reader cuts the same texts from each source.
TEST_F(ReaderTest, BothReadersCutLinesIntoTextsAtLineEndsAndTheLimit) {
  const TextCase cases[] = {
      {"a line of 511 bytes is one text", a(510) + "\nb\n", {a(510) + "\n", "b\n"}},
      {"a line of 512 bytes is two", a(511) + "\nb\n", {a(511), "\n", "b\n"}},
      {"512 bytes and no line end", a(512), {a(511), "a"}},
      {"a CR at byte 511, its LF at 512", a(510) + "\r\nb\n", {a(510) + "\n", "b\n"}},
      {"a lone CR at byte 511", a(510) + "\rb\n", {a(510) + "\n", "b\n"}},
      {"a CR LF just beyond the limit", a(511) + "\r\nb\n", {a(511), "\n", "b\n"}},
      {"a NUL mid-line", bytes("a\0b\nc\n", 6), {bytes("a\0b\n", 4), "c\n"}},
      {"a NUL at a line's start", bytes("\0a\n\0\n", 5), {bytes("\0a\n", 3), bytes("\0\n", 2)}},
      {"a last line without a line end", "a\nbc", {"a\n", "bc"}},
      {"CR, CR LF and a CR at the end", "a\r\r\nb\rc\r", {"a\n", "\n", "b\n", "c\n"}},
      {"a CR LF at the end", "a\r\n", {"a\n"}},
      {"a byte-order mark only at the start", "\xEF\xBB\xBF" "a\n\xEF\xBB\xBF\n", {"a\n", "\xEF\xBB\xBF\n"}},
      {"an empty source", "", {}},
  };
  for (const TextCase &c : cases) {
    for (bool block : {true, false}) {
      Reader reader(c.source, block);
      EXPECT_EQ(texts_of(reader.stream), c.texts) << c.what << (block ? " (block reader)" : " (line reader)");
    }
  }
}

// A source in which a CR LF, a CR or a name stands at `at`, near the end
// of a block that the block reader reads, in a line of `line` bytes
// before it; lines of 100 bytes (the first shorter) fill the rest.
std::string source_with(size_t at, size_t line, const std::string &piece) {
  size_t start = at - line;
  std::string source = start % 100 ? std::string(start % 100 - 1, 'a') + "\n" : "";
  while (source.size() < start) source += a(99) + "\n";
  source += std::string(line, 'b') + piece + "\n";
  for (int k = 0; k < 20; ++k) source += a(99) + "\n";
  return source;
}

TEST_F(ReaderTest, TextsAndTokensAcrossTheEndOfABlockAreWhole) {
  for (size_t end : {BLOCK, FIRST_READ}) {
    for (size_t at = end - 3; at <= end + 1; ++at) {
      // A line of 510 bytes before the piece: a text that ends at the
      // piece holds the whole line and its CR.
      for (size_t line : {size_t{40}, LIMIT - 1}) {
        for (const char *piece : {"\r\n", "\r", " name_across_the_end "}) {
          std::string source = source_with(at, line, piece);
          Reader block(source, true);
          Texts from_block = texts_of(block.stream);
          Reader lines(source, false);
          Texts from_lines = texts_of(lines.stream);
          EXPECT_EQ(from_block, from_lines) << "at " << at << ", line " << line << ", piece " << piece;
        }
      }
    }
  }
  // The tokens of a source of a few blocks: every name whole, on its line.
  std::string source;
  const int count = 3 * BLOCK / 60;
  for (int k = 0; k < count; ++k) source += "name_" + std::to_string(k) + std::string(40, 'x') + "_end\r\n";
  Sym *mark = sym_head;
  SourceInput input(source);
  for (int k = 0; k < count; ++k) {
    ASSERT_EQ(lexer_next_token(), Tok::NEWNAME) << k;
    ASSERT_EQ(lexer_token_sym->c_text, "name_" + std::to_string(k) + std::string(40, 'x') + "_end") << k;
    ASSERT_EQ(line_no - 1, k + 1);
  }
  EXPECT_EQ(lexer_next_token(), 0);
  if (mark->newer) SymUndefFrom(mark->newer);
  line_no = 2;
}

struct PositionCase {
  const char *what;
  std::string source;
  size_t texts;     // how many texts are taken
  long position;    // where the file stands once the input is done
};

// Once the input is done, the file stands just behind the last text
// taken, for either reader, so that a reader that goes on reads what
// follows, and the string input holds nothing of it.
TEST_F(ReaderTest, TheFileStandsBehindTheLastTextTakenOnceTheInputIsDone) {
  std::string long_source;
  for (int k = 0; k < 3000; ++k) long_source += a(60) + "\n";
  const PositionCase cases[] = {
      {"after one text", "a\nb\nc\n", 1, 2},
      {"after a CR LF", "a\r\nb\n", 1, 3},
      {"after a lone CR", "a\rb\n", 1, 2},
      {"after a CR at byte 511, its LF at 512", a(510) + "\r\nb\n", 1, 512},
      {"after a text cut at the limit", a(600) + "\n", 1, 511},
      {"after a byte-order mark", "\xEF\xBB\xBF" "a\nb\n", 1, 5},
      {"after the last text", "a\nb", 5, 3},
      {"within blocks read ahead", long_source, 1200, 1200 * 61},
  };
  for (const PositionCase &c : cases) {
    for (bool block : {true, false}) {
      const char *reader_name = block ? " (block reader)" : " (line reader)";
      Reader reader(c.source, block);
      texts_of(reader.stream, c.texts);
      lexer_input_done();
      EXPECT_EQ(ftell(reader.stream), c.position) << c.what << reader_name;
      // Nor does a report show a text of the input that is done.
      EXPECT_STREQ(string_buffer(), "") << c.what << reader_name;
      // What follows is read afresh.
      std::string rest;
      for (int ch; (ch = fgetc(reader.stream)) != EOF;) rest += static_cast<char>(ch);
      EXPECT_EQ(rest, c.source.substr(static_cast<size_t>(c.position))) << c.what << reader_name;
    }
  }
}

}  // namespace
