// The examples build with vekc alone and print what they should:
// examples/NAME.vp is translated, compiled and linked by vekc in a fresh
// directory, and the program's output must equal examples/NAME.out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/process.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> example_names() {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(fs::path(VEKT_SOURCE_DIR) / "examples"))
    if (entry.path().extension() == ".vp") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

struct ExampleTest : ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(ExampleTest, BuildsAndPrintsWhatItShould) {
  const std::string &name = GetParam();
  TempDir dir;
  std::string source = std::string(VEKT_SOURCE_DIR) + "/examples/" + name + ".vp";
  RunResult build = run(VEKC_BIN, {source});
  ASSERT_EQ(build.status, 0) << build.out << build.err;
  RunResult program = run("./" + name, {});
  ASSERT_EQ(program.status, 0) << program.out << program.err;
  EXPECT_EQ(program.out, read_file(std::string(VEKT_SOURCE_DIR) + "/examples/" + name + ".out"));
  EXPECT_EQ(program.err, "");
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleTest, ::testing::ValuesIn(example_names()));
