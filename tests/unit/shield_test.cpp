// The shield of the preprocessing stand-ins (toolchain/shield.h), on its
// own: its shortcuts give what reading every line token by token gives,
// the unshield of a shielded copy gives the source back, and a source
// that holds every byte the shield could mark with is shielded all the
// same.  The sources are the program tests and examples, damaged by the
// mutator, with line ends of every kind and the forms on which the host
// preprocessor and the lexer part put in.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/mutator.h"
#include "support/test_support.h"
#include "toolchain/shield.h"

namespace fs = std::filesystem;

namespace {

const std::string MARK_CANDIDATES = std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x0e\x0f\x10\x11\x12\x13\x14\x15") +
                                    "\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f\x7f";

const char *const forms[] = {
    "// lib/*.vp", "/* a\r\nb\rc */", "\"a\\\\\" /* b\"", "x = 1./2;", "A = B./*C;", "...//x", "\\\n", "\\ \r\n",
    "#define X 1\n", "  # include \"x.vp\"\n", "#if 1 // a /* b\n", "\r", "\r\n", "\0", "\"", "/", "*/", "\xEF\xBB\xBF",
};

// Each seed as it is, and damaged: forms put in at line ends and blanks,
// the mutator's mutations, line ends rewritten, and every mark candidate.
std::vector<std::string> sources() {
  std::vector<std::string> seeds;
  for (const char *root : {"tests/programs", "examples"})
    for (const auto &entry : fs::recursive_directory_iterator(fs::path(VEKT_SOURCE_DIR) / root))
      if (entry.path().extension() == ".vp") seeds.push_back(read_file(entry.path().string()));
  std::sort(seeds.begin(), seeds.end());
  std::vector<std::string> all = seeds;
  for (size_t k = 0; k < 4 * seeds.size(); ++k) {
    Rng rng{0x5A1E1Dull + k};
    std::string text = seeds[k % seeds.size()], what;
    for (size_t n = 1 + rng.below(6); n > 0; --n) {
      std::vector<size_t> places;
      for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || text[i] == ' ') places.push_back(i);
      size_t at = places.empty() ? text.size() : places[rng.below(places.size())];
      const char *form = forms[rng.below(std::size(forms))];
      text.insert(at, form[0] ? std::string(form) : std::string(1, '\0'));
    }
    if (rng.below(2)) mutate(text, rng, what);
    if (rng.below(3) == 0) {
      std::string out;
      for (char c : text) out += c == '\n' && rng.below(2) ? (rng.below(2) ? "\r\n" : "\r") : std::string(1, c);
      text = out;
    }
    if (rng.below(4) == 0) text.insert(rng.below(text.size() + 1), MARK_CANDIDATES);
    all.push_back(text);
  }
  return all;
}

// The text with its line ends as LF and without a byte-order mark: what
// the shielded copy holds outside its masks.
std::string with_lf(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') out += text[i];
    else if (i + 1 >= text.size() || text[i + 1] != '\n') out += '\n';
  }
  return out;
}

}  // namespace

// The shortcut that passes over a line with nothing to mask gives the
// shielded copy that reading each of its tokens gives.
TEST(Shield, ShortcutsGiveWhatTheTokenScanGives) {
  int compared = 0;
  for (const std::string &source : sources()) {
    Shielded fast = shield_source(source), slow = shield_source(source, false);
    ++compared;
    ASSERT_EQ(fast.mark, slow.mark);
    ASSERT_EQ(fast.mark_in_source, slow.mark_in_source);
    ASSERT_EQ(fast.text, slow.text) << source;
    ASSERT_EQ(fast.trailing_line_ends, slow.trailing_line_ends);
    ASSERT_EQ(fast.masks.size(), slow.masks.size());
    for (size_t m = 0; m < fast.masks.size(); ++m) {
      EXPECT_EQ(fast.masks[m].kind, slow.masks[m].kind);
      EXPECT_EQ(fast.masks[m].text, slow.masks[m].text);
    }
    ASSERT_EQ(fast.directives.size(), slow.directives.size());
    for (size_t d = 0; d < fast.directives.size(); ++d) {
      EXPECT_EQ(fast.directives[d].include, slow.directives[d].include);
      EXPECT_EQ(fast.directives[d].ends_branch, slow.directives[d].ends_branch);
      EXPECT_EQ(fast.directives[d].first_line, slow.directives[d].first_line);
      EXPECT_EQ(fast.directives[d].last_line, slow.directives[d].last_line);
    }
  }
  EXPECT_GT(compared, 200);
}

// Handed back as the host would write it had it no directive to carry
// out, the shielded copy unshields to the source, comments kept (line ends
// as LF, and the // comments of directives gone, as they go for the host).
// Where the source holds every mark candidate, the mark is the one it
// holds least often, and no text of the source reads as a mask.
TEST(Shield, TheUnshieldGivesTheSourceBack) {
  for (const std::string &source : sources()) {
    Shielded shielded = shield_source(source);
    bool every_mark = std::all_of(MARK_CANDIDATES.begin(), MARK_CANDIDATES.end(),
                                  [&](char c) { return source.find(c) != std::string::npos; });
    EXPECT_EQ(shielded.mark_in_source, every_mark);
    if (every_mark)
      for (char c : MARK_CANDIDATES)
        EXPECT_LE(std::count(source.begin(), source.end(), shielded.mark), std::count(source.begin(), source.end(), c));
    else EXPECT_EQ(source.find(shielded.mark), std::string::npos);
    if (!shielded.directives.empty()) continue;
    EXPECT_EQ(unshield(shielded.text, shielded, true, {}), with_lf(source)) << source;
  }
}

// The host's markers are written otherwise by the edits given, and a
// mask is put back up to an edit.
TEST(Shield, TheUnshieldMakesTheEditsGiven) {
  std::string source = "// one\nx = \"two\";\n";
  Shielded shielded = shield_source(source);
  std::string host = "# 0 \"copy\"\n" + shielded.text;
  std::vector<HostEdit> edits = {{5, 9, "src.vp"}};
  EXPECT_EQ(unshield(host, shielded, true, edits), "# 0 \"src.vp\"\n" + source);
  EXPECT_EQ(unshield(host, shielded, false, edits), "# 0 \"src.vp\"\n \nx = \"two\";\n");
}
