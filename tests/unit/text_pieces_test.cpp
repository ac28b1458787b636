// The pieces that every generated text is made of: the copy of short
// texts and the filler of templates.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/template.h"
#include "base/text.h"

namespace {

// Each length from 0 to 17, at each alignment of the source and of the
// copy, copies exactly the text: the overlapping pieces of the short
// lengths neither lose a byte nor write one beyond the copy's end.
TEST(TextPieces, ShortTextsAreCopiedExactlyAtEveryLength) {
  const std::string source = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (size_t n = 0; n <= 17; ++n) {
    for (size_t from = 0; from < 8; ++from) {
      for (size_t to = 0; to < 8; ++to) {
        std::string out(40, '.');
        char *end = copy_text(out.data() + to, std::string_view(source).substr(from, n));
        EXPECT_EQ(end, out.data() + to + n) << n;
        std::string expected = std::string(to, '.') + source.substr(from, n) + std::string(40 - to - n, '.');
        EXPECT_EQ(out, expected) << "length " << n << ", from " << from << ", to " << to;
      }
    }
  }
}

struct FillCase {
  const char *templ;
  std::vector<std::string_view> texts;
  const char *filled;
};

// Every way to fill a template gives the same text: its length, the write
// into a room of that length, the append, and the scratch text.
TEST(TextPieces, TemplatesAreFilledWithTheirTextsInOrder) {
  const FillCase cases[] = {
      {"f(%s, %s)", {"a", "bc"}, "f(a, bc)"},
      {"%d%s", {"1", "2"}, "12"},
      {"100%% of %s", {"x"}, "100% of x"},            // %% is one %, and takes no text
      {"%s%%%s", {"a", "b"}, "a%b"},
      {"%%s %%d %%%%", {"unused"}, "%s %d %%"},        // no placeholder follows a %%
      {"50% %x %", {"unused"}, "50% %x %"},            // any other % stands for itself
      {"[%s|%s|%s]", {"a"}, "[a||]"},                  // holes past the texts get nothing
      {"%% %s %% %s", {"a"}, "% a % "},
      {"(%s)", {}, "()"},
      {"<%s><%s>", {"", "b"}, "<><b>"},                // an empty text
      {"%s", {""}, ""},
      {"no holes", {"a"}, "no holes"},
      {"", {}, ""},
  };
  for (const FillCase &c : cases) {
    Template templ(c.templ);
    const std::string_view *texts = c.texts.data();
    size_t n = c.texts.size();
    std::string expected = c.filled;
    EXPECT_EQ(filled_length(templ, texts, n), expected.size()) << c.templ;
    std::string room(expected.size() + 8, '#');
    char *end = write_filled(room.data(), templ, texts, n);
    EXPECT_EQ(std::string(room.data(), end), expected) << c.templ;
    EXPECT_EQ(room.substr(expected.size()), std::string(8, '#')) << c.templ;
    std::string appended = "head:";
    append_filled(appended, templ, texts, n);
    EXPECT_EQ(appended, "head:" + expected) << c.templ;
    if (n == 0) EXPECT_EQ(filled(templ, {}), expected) << c.templ;
    if (n == 1) EXPECT_EQ(filled(templ, {texts[0]}), expected) << c.templ;
    if (n == 2) EXPECT_EQ(filled(templ, {texts[0], texts[1]}), expected) << c.templ;
  }
}

}  // namespace
