// Program tests: each tests/programs/**/NAME.vp (NAME holds no dot) is
// translated by the real translator in a fresh directory, and what it
// leaves is compared with the files beside the source:
//   NAME.args    the arguments before the source (default: -vp, or none
//                when NAME.out is given, so that the program is built)
//   NAME.c       the C file expected in the working directory, exactly, with
//                the time of the generator line written as <time>
//   NAME.err     the messages expected on the standard error stream (default: none)
//   NAME.status  the translator's exit status (default: 0)
//   NAME.out     the standard output of the program: the test runs ./NAME,
//                which the translator has built, in that directory with no
//                arguments and no input, and compares what it prints exactly
//   NAME.exit    the exit status of that run of the program (default: 0)
// A test with a failing status and no NAME.c must leave no C file.
//
// Variants: a file NAME.TAG.EXT, with TAG a word of small letters and
// digits and EXT one of the above, makes a second run of the same source,
// named NAME_TAG.  TAG rt runs the real-time translator, vekcrt; any other
// TAG runs vekc with -TAG added after the arguments, so NAME.v4.c is the C
// of a -v4 translation.  Each expectation of a variant is NAME.TAG.EXT when
// that exists, else NAME.EXT.
//
// The check build (VEKT_CHECK_SINGLE_PASS), which runs the second pass
// that the single pass of a -nocpp run leaves out and aborts where it
// differs, runs every case once more with -nocpp added after its
// arguments, named with _nocpp after the case's name, against the case's
// own expectations: a source without directives is translated alike with
// and without the preprocessor.  Not a case whose arguments hold -nocpp
// already, nor the plain run of a source with a nocpp variant, which is
// that run; nor a source with a directive (a line that begins with #),
// whose runs with and without the preprocessor differ and which gives a
// nocpp variant of its own where it is to be read with -nocpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>

#include "support/driver_support.h"
#include "support/process.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using driver_test::mask_time;

namespace {

const char *const expectation_kinds[] = {"args", "c", "err", "status", "out", "exit"};

struct ProgramCase {
  fs::path source;
  std::string variant;  // the TAG of a variant, empty for the plain run
  bool nocpp = false;   // the check build's run once more with -nocpp
};

#if VEKT_CHECK_SINGLE_PASS
constexpr bool check_single_pass = true;
#else
constexpr bool check_single_pass = false;
#endif

const fs::path &programs_root() {
  static const fs::path root = fs::path(VEKT_SOURCE_DIR) / "tests" / "programs";
  return root;
}

std::string case_name(const ProgramCase &c) {
  fs::path rel = fs::relative(c.source, programs_root());
  std::string name = rel.replace_extension("").string() + (c.variant.empty() ? "" : "_" + c.variant) +
                     (c.nocpp ? "_nocpp" : "");
  for (char &ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

bool is_variant_tag(const std::string &tag) {
  return !tag.empty() && std::all_of(tag.begin(), tag.end(), [](char ch) {
    return islower(static_cast<unsigned char>(ch)) || isdigit(static_cast<unsigned char>(ch));
  });
}

// The TAGs of the files NAME.TAG.EXT beside the source.
std::set<std::string> variants_of(const fs::path &source) {
  std::string prefix = source.stem().string() + ".";
  std::set<std::string> tags;
  for (const auto &entry : fs::directory_iterator(source.parent_path())) {
    std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string rest = name.substr(prefix.size());
    size_t dot = rest.find('.');
    if (dot == std::string::npos) continue;
    std::string tag = rest.substr(0, dot), kind = rest.substr(dot + 1);
    if (is_variant_tag(tag) && std::find(std::begin(expectation_kinds), std::end(expectation_kinds), kind) !=
                                   std::end(expectation_kinds))
      tags.insert(tag);
  }
  return tags;
}

struct Expectation {
  bool given = false;
  std::string text;
};

// The expectation of a case: NAME.TAG.KIND for a variant when it exists,
// else NAME.KIND.
Expectation expectation(const ProgramCase &c, const std::string &kind) {
  fs::path stem = c.source;
  stem.replace_extension("");
  for (const std::string &name :
       {c.variant.empty() ? "" : stem.string() + "." + c.variant + "." + kind, stem.string() + "." + kind})
    if (!name.empty() && fs::exists(name)) return {true, read_file(name)};
  return {};
}

int expected_status(const Expectation &e) { return e.given ? std::stoi(e.text) : 0; }

// The arguments of the translator, the source last.
std::vector<std::string> translator_args(const ProgramCase &c, bool builds) {
  std::vector<std::string> args;
  Expectation given = expectation(c, "args");
  std::istringstream words(given.text);
  for (std::string word; words >> word;) args.push_back(word);
  if (!given.given && !builds) args.push_back("-vp");
  if (!c.variant.empty() && c.variant != "rt") args.push_back("-" + c.variant);
  if (c.nocpp) args.push_back("-nocpp");
  args.push_back(c.source.filename().string());
  return args;
}

bool has_directive(const fs::path &source) {
  std::istringstream lines(read_file(source.string()));
  for (std::string line; std::getline(lines, line);)
    if (line.compare(0, 1, "#") == 0) return true;
  return false;
}

// Whether the check build runs the case once more with -nocpp.
bool runs_again_nocpp(const ProgramCase &c, const std::set<std::string> &tags) {
  if (c.variant.empty() && tags.count("nocpp")) return false;
  std::vector<std::string> args = translator_args(c, expectation(c, "out").given);
  return std::find(args.begin(), args.end(), "-nocpp") == args.end() && !has_directive(c.source);
}

std::vector<ProgramCase> program_cases() {
  std::vector<ProgramCase> cases;
  if (!fs::exists(programs_root())) return cases;
  for (const auto &entry : fs::recursive_directory_iterator(programs_root())) {
    if (entry.path().extension() != ".vp") continue;
    std::set<std::string> tags = variants_of(entry.path());
    std::vector<ProgramCase> of_source = {{entry.path(), ""}};
    for (const std::string &tag : tags) of_source.push_back({entry.path(), tag});
    for (const ProgramCase &c : of_source) {
      cases.push_back(c);
      if (check_single_pass && runs_again_nocpp(c, tags)) cases.push_back({c.source, c.variant, true});
    }
  }
  std::sort(cases.begin(), cases.end(), [](const ProgramCase &a, const ProgramCase &b) {
    return case_name(a) < case_name(b);
  });
  return cases;
}

// Shows a case by its name in test listings.
void PrintTo(const ProgramCase &c, std::ostream *os) { *os << case_name(c); }

struct ProgramTest : ::testing::TestWithParam<ProgramCase> {};

}  // namespace

TEST_P(ProgramTest, TranslatesAsExpected) {
  const ProgramCase &c = GetParam();
  TempDir dir;
  std::string file = c.source.filename().string();
  fs::copy_file(c.source, dir.file(file));

  Expectation out = expectation(c, "out");
  RunResult translation = run({.program = c.variant == "rt" ? VEKCRT_BIN : VEKC_BIN,
                               .args = translator_args(c, out.given),
                               .dir = dir.path});
  int status = expected_status(expectation(c, "status"));
  EXPECT_EQ(translation.status, status);
  EXPECT_EQ(translation.err, expectation(c, "err").text);

  std::string c_file = fs::path(file).replace_extension(".c").string();
  Expectation expected_c = expectation(c, "c");
  if (expected_c.given) {
    ASSERT_TRUE(fs::exists(dir.file(c_file))) << c_file << " was not written";
    EXPECT_EQ(mask_time(read_file(dir.file(c_file))), expected_c.text);
  } else if (status != 0) {
    EXPECT_FALSE(fs::exists(dir.file(c_file))) << c_file << " was left behind";
  }

  if (out.given) {
    std::string program = dir.file(fs::path(file).stem().string());
    ASSERT_TRUE(fs::exists(program)) << program << " was not built:\n" << translation.out << translation.err;
    RunResult ran = run({.program = program, .dir = dir.path});
    EXPECT_EQ(ran.out, out.text);
    EXPECT_EQ(ran.status, expected_status(expectation(c, "exit"))) << ran.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramTest, ::testing::ValuesIn(program_cases()),
                         [](const ::testing::TestParamInfo<ProgramCase> &info) { return case_name(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ProgramTest);
