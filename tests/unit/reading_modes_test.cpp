// One program from one source in both reading modes: a source without
// preprocessor directives gives the same C, the same messages and the same
// status with -nocpp as through the preprocessor (the time line of the C
// aside).  The real vekc runs each source both ways, each in a directory
// of its own.
//
// Where the two readings differ on purpose, the sources are left out of
// the comparison by name, and counted: a line that begins with '#' (a
// directive, which only the preprocessor carries out, or a line marker); a
// backslash with only blanks between it and the line end (the
// preprocessor joins the two lines, as a C preprocessor does); and a name
// that the preprocessor defines (MSVC, __VEKC__, VEKT_RT, and the host's
// own, which all begin with "__").
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <regex>
#include <set>

#include "support/driver_support.h"
#include "support/mutator.h"
#include "support/process.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using driver_test::mask_time;

namespace {

// What a run of vekc on src.vp left: its status and messages, the C file
// with its time line masked ("" when there is none), and every file in
// its directory.
struct Reading {
  RunResult run;
  std::string c;
  std::set<std::string> files;
};

const char *const MODES[] = {"-nocpp", "preprocessed"};

Command reading_command(const std::string &dir, const std::string &source, bool nocpp,
                        const std::vector<std::string> &args = {"-vp"}) {
  fs::create_directories(dir);
  write_file(dir + "/src.vp", source);
  Command command{.program = VEKC_BIN, .args = args, .dir = dir};
  if (nocpp) command.args.push_back("-nocpp");
  command.args.push_back("src.vp");
  return command;
}

Reading reading_in(const std::string &dir, const RunResult &run) {
  Reading r{run, "", {}};
  for (const auto &entry : fs::directory_iterator(dir)) r.files.insert(entry.path().filename().string());
  if (r.files.count("src.c")) r.c = mask_time(read_file(dir + "/src.c"));
  return r;
}

// The source read both ways: [0] with -nocpp, [1] through the preprocessor.
std::vector<Reading> read_both(const std::string &base, const std::string &source,
                               const std::vector<std::string> &args = {"-vp"}) {
  std::vector<Command> commands;
  for (int m = 0; m < 2; ++m) commands.push_back(reading_command(base + "/" + MODES[m], source, m == 0, args));
  std::vector<RunResult> runs = run_all(commands);
  return {reading_in(commands[0].dir, runs[0]), reading_in(commands[1].dir, runs[1])};
}

std::string printable(const std::string &text) {
  std::string shown;
  for (unsigned char c : text) {
    if (c == '\n') shown += "\\n\n";
    else if (c < ' ' || c >= 127) shown += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
    else shown += static_cast<char>(c);
  }
  return shown;
}

// ---- the cases ----

struct ModeCase {
  const char *name;
  std::string source;
  int status;           // of both readings
  std::string message;  // all that both readings say
  const char *c_holds;  // a text of the C file; null: no C file is left
  const char *prints;   // when given: the program built from the source prints this
};

const std::string MAIN_PRINTS_1 = "Func void main()\n{\n  print 1;\n}\n";
const char *const PRINT_1_C = "printf(\"ans = %d\\n\", (signed int)1);";

// Every byte that the preprocessor's shield could mark its masks with, in a
// comment: the shield then marks with one the source holds.
const std::string EVERY_MARK_COMMENT = std::string("// ") +
                                       "\x01\x02\x03\x04\x05\x06\x07\x08\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19" +
                                       "\x1a\x1b\x1c\x1d\x1e\x1f\x7f\n";

const ModeCase mode_cases[] = {
    {"a /* inside a // comment", "// reads every lib/*.vp file\n" + MAIN_PRINTS_1, 0, "", PRINT_1_C, nullptr},
    {"an unterminated /*", "Func void f()\n{\n}\n/* open\n" + MAIN_PRINTS_1, 255,
     "\"src.vp\",  \"\", Missing '*/'\n", nullptr, nullptr},
    {"a source that ends in /", MAIN_PRINTS_1 + "/", 255, "\"src.vp\",  \"} /\", syntax error\n", nullptr, nullptr},
    {"CR-only line ends", "// note\rFunc void main()\r{\r  print 1;\r}\r", 0, "", PRINT_1_C, "ans = 1\n"},
    {"a NUL byte in a // comment", std::string("Func void main()\n{\n  print 1; // note") + '\0' + "\n  print 2;\n}\n", 0,
     "", PRINT_1_C, "ans = 1\nans = 2\n"},
    {"a NUL byte in code", std::string("Func void main()\n{\n  Integer x;\n  x = 1") + '\0' + ";\n}\n", 255,
     "\"src.vp\", line 4, in main(),  \"Integer x;   x = 1\", Undefined Character '\\0'(0)\n", nullptr, nullptr},
    {"a NUL byte in a string", std::string("Func void main()\n{\n  print \"a") + '\0' + "b\";\n}\n", 255,
     "\"src.vp\", line 3, in main(),  \"a\", NUL character in a string\n", nullptr, nullptr},
    {"a lone CR in a string", "Func void main()\n{\n  print \"a\rb\";\n}\n", 255,
     "\"src.vp\", line 3, in main(),  \"\", Missing quote\n", nullptr, nullptr},
    {"a UTF-8 byte-order mark at the start", "\xEF\xBB\xBF" + MAIN_PRINTS_1, 0, "", PRINT_1_C, nullptr},
    {"a syntax error at the end of a last line without a line end", "Func void main()\n{\n  print 1 +", 255,
     "\"src.vp\", line 3, in main(),  \"{   print 1 +\", syntax error\n", nullptr, nullptr},
    {"a syntax error at the end of a last line with its line end", "Func void main()\n{\n  print 1 +\n", 255,
     "\"src.vp\", line 4, in main(),  \"{   print 1 +\", syntax error\n", nullptr, nullptr},
    {"a report on the first line shows no text of a start-up file", ")\n" + MAIN_PRINTS_1, 255,
     "\"src.vp\",  \")\", syntax error\n", nullptr, nullptr},
    {"a comment whose last line begins with # at the end", "Func void main()\n{\n  print 1 +\n/* c\n# d */\n", 255,
     "\"src.vp\", line 6, in main(),  \"/* c # d */\", syntax error\n", nullptr, nullptr},
    {"every mark byte, and a /* inside a // comment", EVERY_MARK_COMMENT + "// reads every lib/*.vp file\n" + MAIN_PRINTS_1,
     0, "", PRINT_1_C, "ans = 1\n"},
    {"every mark byte, and the mark in code", EVERY_MARK_COMMENT + "Func void main()\n{\n  Integer x;\n  x = 1\x01;\n}\n",
     255, "\"src.vp\", line 5, in main(),  \"Integer x;   x = 1\x01;\", Undefined Character '\x01'(1)\n", nullptr, nullptr},
};

}  // namespace

TEST(ReadingModes, EachCaseGivesOneProgramInBothModes) {
  TempDir dir;
  for (const ModeCase &c : mode_cases) {
    SCOPED_TRACE(c.name);
    std::string base = dir.file(std::to_string(&c - mode_cases));
    std::vector<Reading> both = read_both(base, c.source);
    std::set<std::string> left = {"src.vp"};
    if (c.c_holds) left.insert("src.c");
    for (int m = 0; m < 2; ++m) {
      SCOPED_TRACE(MODES[m]);
      EXPECT_EQ(both[m].run.status, c.status);
      EXPECT_EQ(both[m].run.err, c.message);
      EXPECT_EQ(both[m].files, left);
    }
    EXPECT_EQ(both[0].c, both[1].c);
    if (c.c_holds) EXPECT_NE(both[0].c.find(c.c_holds), std::string::npos) << both[0].c;
    if (!c.prints) continue;
    std::vector<Reading> built = read_both(base + "/built", c.source, {});
    for (int m = 0; m < 2; ++m) {
      SCOPED_TRACE(MODES[m]);
      ASSERT_EQ(built[m].run.status, 0) << built[m].run.err;
      RunResult program = run({.program = base + "/built/" + MODES[m] + "/src", .dir = base});
      EXPECT_EQ(program.out, c.prints);
    }
  }
}

// A missing #include names the directive's line, and the run leaves
// nothing behind.
TEST(ReadingModes, AMissingIncludeNamesItsLine) {
  TempDir dir;
  Reading r = read_both(dir.path, "Func void main()\n{\n#include \"nothere.vp\"\n  print 1;\n}\n")[1];
  EXPECT_EQ(r.run.status, 255);
  EXPECT_NE(r.run.err.find("src.vp:3:"), std::string::npos) << r.run.err;
  EXPECT_EQ(r.run.err.find("src.vp:4:"), std::string::npos) << r.run.err;
  EXPECT_EQ(r.files, std::set<std::string>{"src.vp"});
}

// The preprocessor joins a line that ends in a backslash, the left
// division, with the next, as a C preprocessor does, blanks after the
// backslash or not; with the right operand on the line of the backslash
// both readings divide.  (The README says so.)
TEST(ReadingModes, ABackslashAtTheEndOfALineJoinsItWithTheNextThroughThePreprocessor) {
  const char *const DIVIDES = "MatLinearEQ(A, B, MatFrobNorm(A)*EPS)";
  const char *const CONCATENATES = "MatCatRows(2, A, B)";
  struct Join {
    const char *line;
    const char *nocpp, *preprocessed;
  } joins[] = {
      {"  C = [A \\\n  B];\n", DIVIDES, CONCATENATES},
      {"  C = [A \\  \n  B];\n", DIVIDES, CONCATENATES},
      {"  C = [A \\ B];\n", DIVIDES, DIVIDES},
  };
  TempDir dir;
  for (const Join &j : joins) {
    SCOPED_TRACE(j.line);
    std::string source = std::string("Func void main()\n{\n  Matrix A, B, C;\n  A = [1 2 3];\n  B = [4 5 6];\n") +
                         j.line + "  print C;\n}\n";
    std::vector<Reading> both = read_both(dir.file(std::to_string(&j - joins)), source);
    for (int m = 0; m < 2; ++m) ASSERT_EQ(both[m].run.status, 0) << MODES[m] << ": " << both[m].run.err;
    EXPECT_NE(both[0].c.find(j.nocpp), std::string::npos);
    EXPECT_NE(both[1].c.find(j.preprocessed), std::string::npos);
  }
  // A // comment that ends in a backslash takes the next line with it.
  std::vector<Reading> both =
      read_both(dir.file("comment"), "Func void main()\n{\n  print 1; // note \\\n  print 2;\n}\n");
  const char *const PRINT_2_C = "printf(\"ans = %d\\n\", (signed int)2);";
  EXPECT_NE(both[0].c.find(PRINT_2_C), std::string::npos);
  EXPECT_EQ(both[1].c.find(PRINT_2_C), std::string::npos);
  EXPECT_NE(both[1].c.find(PRINT_1_C), std::string::npos);
}

// ---- the differential ----

namespace {

// Why the two readings of a source may differ on purpose, or "".
std::string left_out_because(const std::string &source) {
  static const std::regex hash_line("(^(\xEF\xBB\xBF)?|[\r\n])[ \t]*#");
  static const std::regex joined("\\\\[ \t\f\v]*[\r\n]");
  static const std::regex defined_name("(^|[^A-Za-z0-9_])(MSVC|VEKT_RT|__[A-Za-z0-9_]*)($|[^A-Za-z0-9_])");
  if (std::regex_search(source, hash_line)) return "a line that begins with '#'";
  if (std::regex_search(source, joined)) return "a line joined to the next by a backslash";
  if (std::regex_search(source, defined_name)) return "a name the preprocessor defines";
  return "";
}

struct DiffSource {
  std::string what;
  std::string text;
};

std::vector<DiffSource> seed_sources() {
  std::vector<fs::path> files;
  for (const char *root : {"tests/programs", "examples"})
    for (const auto &entry : fs::recursive_directory_iterator(fs::path(VEKT_SOURCE_DIR) / root))
      if (entry.path().extension() == ".vp") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<DiffSource> seeds;
  for (const fs::path &f : files) seeds.push_back({fs::relative(f, VEKT_SOURCE_DIR).string(), read_file(f.string())});
  return seeds;
}

// The lexical forms on which the two readings could part, which the
// generator puts into programs: comments with what C would read in them,
// strings with what would end or open a comment, operators and numbers
// with a '/' behind them, and bytes of no token (also every byte that the
// shield could mark with).
const char *const fragments[] = {
    "// reads every lib/*.vp file",
    "// it's /* here",
    "// a \"quote and a ' quote",
    "/* block */",
    "/* two\nlines */",
    "/* three\r\nlines\rhere */",
    "/**/",
    "/*/ odd */",
    "/* // inside */",
    "/* it's */",
    "\"http://example/*\"",
    "\"a\\\\\" b /* c\"",
    "\"it's\"",
    "s = \"x\" + \"// y\";",
    "A = B./C;",
    "A = B.//C\n;",
    "A = B./* c */C;",
    "A = B./*C;",
    "x = 1./2;",
    "x = 1.//2\n;",
    "y = A'; // it's",
    "y = A' /* it's */;",
    "...//x",
    "/",
    "*/",
    "'",
    "\"",
    "\t",
    "\f",
    "\x01",
    "\x7f",
    "/* \x01\x02\x03\x04\x05\x06\x07\x08\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f\x7f */",
    "\xff",
    "@",
};

// Where a fragment goes: at the end of a line, or in place of a blank.
void insert_fragment(std::string &text, Rng &rng) {
  std::string fragment = fragments[rng.below(std::size(fragments))];
  if (rng.below(8) == 0) fragment = std::string(1, '\0');
  std::vector<size_t> places;
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' || text[i] == ' ') places.push_back(i);
  size_t at = places.empty() ? text.size() : places[rng.below(places.size())];
  text.insert(at, (rng.below(2) ? " " : "") + fragment + (rng.below(2) ? " " : ""));
}

// The ways a whole source may be written: its line ends, its first and
// last bytes.
void rewrite_lines(std::string &text, Rng &rng) {
  static const char *const line_ends[] = {"\r\n", "\r"};
  switch (rng.below(6)) {
    case 0:
    case 1: {
      const char *end = line_ends[rng.below(2)];
      std::string out;
      for (char c : text) {
        if (c == '\n' && rng.below(2)) out += end;
        else out += c;
      }
      text = out;
      break;
    }
    case 2:
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      break;
    case 3: text = "\xEF\xBB\xBF" + text; break;
    case 4: text += std::string(1 + rng.below(12), '\n'); break;
    default: text += rng.below(2) ? "/" : "/* left open"; break;
  }
}

// Generated: a seed with fragments put in and its lines rewritten;
// mutated: a seed with the mutator's mutations (the robustness test's,
// which put in C's names too: a name the preprocessor defines leaves the
// source out); and both.
std::vector<DiffSource> made_sources(const std::vector<DiffSource> &seeds, int count) {
  std::vector<DiffSource> made;
  for (int k = 0; k < count; ++k) {
    const DiffSource &seed = seeds[static_cast<size_t>(k) % seeds.size()];
    Rng rng{0x2D0DE5ull + static_cast<uint64_t>(k)};
    DiffSource s{seed.what + " #" + std::to_string(k) + ":", seed.text};
    int kind = k % 3;
    if (kind != 1) {
      for (size_t n = 1 + rng.below(4); n > 0; --n) insert_fragment(s.text, rng);
      if (rng.below(2)) rewrite_lines(s.text, rng);
      s.what += " generated;";
    }
    if (kind != 0) mutate(s.text, rng, s.what);
    made.push_back(s);
  }
  return made;
}

// How many generated and mutated sources the differential reads:
// VEKT_MODES_SOURCES, or a few hundred.
int made_count() {
  const char *given = getenv("VEKT_MODES_SOURCES");
  return given && atoi(given) > 0 ? atoi(given) : 300;
}

}  // namespace

TEST(ReadingModes, EverySourceWithoutDirectivesReadsAlikeInBothModes) {
  std::vector<DiffSource> sources = seed_sources();
  ASSERT_GT(sources.size(), 40u);
  size_t seeds = sources.size();
  for (DiffSource &s : made_sources(sources, made_count())) sources.push_back(s);

  TempDir dir;
  std::map<std::string, int> left_out;
  std::vector<size_t> compared;
  std::vector<Command> commands;
  for (size_t i = 0; i < sources.size(); ++i) {
    std::string why = left_out_because(sources[i].text);
    if (!why.empty()) {
      ++left_out[why];
      continue;
    }
    compared.push_back(i);
    for (int m = 0; m < 2; ++m)
      commands.push_back(reading_command(dir.file(std::to_string(i) + "/" + MODES[m]), sources[i].text, m == 0));
  }
  std::vector<RunResult> runs = run_all(commands);

  constexpr int shown_max = 5;
  int differ = 0, accepted = 0;
  for (size_t k = 0; k < compared.size(); ++k) {
    const DiffSource &s = sources[compared[k]];
    Reading nocpp = reading_in(commands[2 * k].dir, runs[2 * k]);
    Reading cpp = reading_in(commands[2 * k + 1].dir, runs[2 * k + 1]);
    if (nocpp.run.status == 0) ++accepted;
    if (nocpp.run.status == cpp.run.status && nocpp.run.err == cpp.run.err && nocpp.c == cpp.c &&
        nocpp.files == cpp.files)
      continue;
    if (++differ > shown_max) continue;
    ADD_FAILURE() << s.what << " reads otherwise through the preprocessor\n"
                  << "-nocpp: status " << nocpp.run.status << ", messages:\n" << nocpp.run.err
                  << "preprocessed: status " << cpp.run.status << ", messages:\n" << cpp.run.err
                  << (nocpp.c == cpp.c ? "" : "and the C differs\n") << "src.vp:\n" << printable(s.text);
  }
  EXPECT_EQ(differ, 0) << "sources that read otherwise (the first " << shown_max << " are shown above)";
  std::cout << "[ modes    ] " << sources.size() << " sources (" << seeds << " program tests and examples, "
            << sources.size() - seeds << " generated and mutated): " << compared.size() << " compared, "
            << compared.size() - static_cast<size_t>(differ) << " alike (" << accepted << " accepted by -nocpp)";
  for (const auto &[why, n] : left_out) std::cout << "; " << n << " left out for " << why;
  std::cout << "\n";
}
