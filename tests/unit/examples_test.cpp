// The examples build with vekc alone and print what they should:
// examples/NAME.vp is translated, compiled and linked by vekc in a fresh
// directory, and the program's output must equal examples/NAME.out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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
  std::string build = std::string(VEKC_BIN) + " " + source + " > build.log 2>&1";
  ASSERT_EQ(system(build.c_str()), 0) << read_file("build.log");
  ASSERT_EQ(system(("./" + name + " > run.out 2>&1").c_str()), 0) << read_file("run.out");
  EXPECT_EQ(read_file("run.out"), read_file(std::string(VEKT_SOURCE_DIR) + "/examples/" + name + ".out"));
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleTest, ::testing::ValuesIn(example_names()));
