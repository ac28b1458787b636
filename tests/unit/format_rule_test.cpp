// The rule by which a format takes its values, as the translator reads a
// constant format and as the runtime reads any other before it prints:
// one table of formats drives both, so that a format that the translator
// refuses is one that the runtime stops on, at the same conversion.  The
// runtime's side is a small C program linked with the staged runtime,
// which prints the runtime's verdict on each format it is given.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "builtins/format_rule.h"
#include "support/c_build.h"
#include "support/driver_support.h"

namespace {

using F = FormatFault;

// A format, the letters of its values' classes, and its verdict: the
// fault, the conversion at fault (at, length) and the value
// at fault (from 0).
struct FormatCase {
  const char *format;
  const char *values;
  FormatFault fault;
  size_t at = 0, length = 0;
  int value = -1;
};

const FormatCase format_cases[] = {
    // what fits
    {"", "", F::None},
    {"plain text\n", "", F::None},
    {"100%% of %d is %5.1f%%", "ir", F::None},
    {"%s|%-8s|%.3s|%.s", "ssss", F::None},
    {"%d %i %o %u %x %X %c", "iiiiiii", F::None},
    {"%hd %hhx %hu", "iii", F::None},
    {"%f %F %e %E %g %G %a %A %lf %lg", "rrrrrrrrrr", F::None},
    {"%-+ #0*.*f", "iir", F::None},
    {"%*s%.*d", "isii", F::None},
    {"%08.3e", "r", F::None},
    // a value of another class than its conversion reads
    {"%s\n", "i", F::Mismatch, 0, 2, 0},
    {"%d", "r", F::Mismatch, 0, 2, 0},
    {"%f", "i", F::Mismatch, 0, 2, 0},
    {"%c", "s", F::Mismatch, 0, 2, 0},
    {"a %d b %s", "ii", F::Mismatch, 7, 2, 1},
    {"%*d", "ri", F::Mismatch, 0, 3, 0},
    {"%5.*f", "rr", F::Mismatch, 0, 5, 0},
    // a type that no value has: long, long long, intmax_t, size_t,
    // ptrdiff_t, long double, wide characters and strings, pointers
    {"%ld", "i", F::Mismatch, 0, 3, 0},
    {"%lld", "i", F::Mismatch, 0, 4, 0},
    {"%jd", "i", F::Mismatch, 0, 3, 0},
    {"%zu", "i", F::Mismatch, 0, 3, 0},
    {"%td", "i", F::Mismatch, 0, 3, 0},
    {"%Lf", "r", F::Mismatch, 0, 3, 0},
    {"%lc", "i", F::Mismatch, 0, 3, 0},
    {"%ls", "s", F::Mismatch, 0, 3, 0},
    {"%p", "s", F::Mismatch, 0, 2, 0},
    // too few, too many
    {"%d %d %d %d\n", "", F::TooFew, 0, 2},
    {"%d %d", "i", F::TooFew, 3, 2},
    {"%*d", "i", F::TooFew, 0, 3},
    {"%.*f", "i", F::TooFew, 0, 4},
    {"", "i", F::TooMany, 0, 0, 0},
    {"%d", "ii", F::TooMany, 2, 0, 1},
    {"%%d", "i", F::TooMany, 3, 0, 0},
    // %n writes through a pointer, with any length modifier
    {"%n", "", F::Refused, 0, 2},
    {"ab%hhn", "i", F::Refused, 2, 4},
    {"%d%ln", "ii", F::Refused, 2, 3},
    // no conversion of C, and a conversion that the format's end cuts
    {"%y", "i", F::Unknown, 0, 2},
    {"%hf %d", "ri", F::Unknown, 0, 3},
    {"%Ls", "s", F::Unknown, 0, 3},
    {"%hhc", "i", F::Unknown, 0, 4},
    {"%5%", "", F::Unknown, 0, 3},
    {"50%\n", "", F::Unknown, 2, 2},
    {"%1$d", "i", F::Unknown, 0, 3},
    {"%'d", "i", F::Unknown, 0, 2},
    {"%m", "", F::Unknown, 0, 2},
    {"%S %C", "si", F::Unknown, 0, 2},
    {"%", "", F::Incomplete, 0, 1},
    {"%d%", "i", F::Incomplete, 2, 1},
    {"%-5.", "i", F::Incomplete, 0, 4},
    {"%ll", "i", F::Incomplete, 0, 3},
    // the first fault counts
    {"%s %y", "i", F::Mismatch, 0, 2, 0},
    {"%y %s", "i", F::Unknown, 0, 2},
};

std::string shown(FormatFault fault, size_t at, size_t length, int value) {
  return std::to_string(static_cast<int>(fault)) + " " + std::to_string(at) + " " + std::to_string(length) + " " +
         std::to_string(value);
}
std::string expected(const FormatCase &c) { return shown(c.fault, c.at, c.length, c.value); }

// Prints the runtime's verdict, as shown() writes it, on each pair of a
// values text and a format among its arguments.
const char *const runtime_side =
    "#include \"vkrt.h\"\n"
    "void execerror_recovery(void)\n{\n\texit(-1);\n}\n"
    "int main(int argc, char *argv[])\n{\n\tint k;\n"
    "\tfor (k = 1; k + 1 < argc; k += 2) {\n"
    "\t\tstruct vkrt_format_verdict v = vkrt_check_format(argv[k + 1], argv[k]);\n"
    "\t\tprintf(\"%d %lu %lu %d\\n\", v.fault, (unsigned long)v.at, (unsigned long)v.length, v.value);\n"
    "\t}\n\treturn 0;\n}\n";

}  // namespace

TEST(FormatRule, TheTranslatorReadsEachFormat) {
  for (const FormatCase &c : format_cases) {
    FormatVerdict v = check_format(c.format, c.values);
    EXPECT_EQ(shown(v.fault, v.at, v.length, v.value), expected(c)) << "\"" << c.format << "\" with " << c.values;
  }
}

TEST(FormatRule, TheRuntimeReadsEachFormatAlike) {
  TempDir dir;
  write_file(dir.file("verdicts.c"), runtime_side);
  std::vector<std::string> args;
  for (const FormatCase &c : format_cases) args.insert(args.end(), {c.values, c.format});
  bool ran = false;
  for (const CCompiler &cc : c_compilers) {
    if (!installed(cc)) continue;
    RunResult b = run(cc.path, build_args(cc, false, {"verdicts.c"}, "verdicts",
                                          {"-I" VEKT_SOURCE_DIR "/runtime/src"}));
    ASSERT_EQ(b.status, 0) << cc.name << ":\n" << b.err;
    RunResult r = run(dir.file("verdicts"), args);
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    for (const FormatCase &c : format_cases) {
      std::string line;
      std::getline(lines, line);
      EXPECT_EQ(line, expected(c)) << cc.name << ": \"" << c.format << "\" with " << c.values;
    }
    ran = true;
  }
  if (!ran) GTEST_SKIP() << "no C compiler here";
}

// A constant format is read as C reads its literal: the escapes give
// their characters, and a zero byte ends it.
TEST(FormatRule, AConstantFormatIsTheTextThatCReads) {
  const struct {
    const char *literal;
    std::string chars;
  } literals[] = {
      {"\"a %d\\n\"", "a %d\n"},
      {"\"\\045d \\x25s \\%i\"", "%d %s %i"},
      {"\"\\\"q\\\" \\\\ \\t \\a\\?\\?=\"", "\"q\" \\ \t \a?\?="},
      {"\"%d\\0%s\"", "%d"},
      {"\"\\u00e9 \\U0001F600\"", "\xC3\xA9 \xF0\x9F\x98\x80"},
      {"\"\"", ""},
  };
  for (const auto &l : literals) EXPECT_EQ(literal_chars(l.literal), l.chars) << l.literal;
}
