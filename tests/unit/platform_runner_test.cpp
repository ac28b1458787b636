// Running commands without a shell: how a command text is split, what the
// runner does with call, cls and a redirect, and that nothing in a word can
// change what runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/platform.h"
#include "platform/platform_config.h"
#include "support/test_support.h"

namespace {

TEST(PlatformRunner, SplitsLikeTheCommandProcessor) {
  const struct {
    const char *text;
    std::vector<std::string> words;
    std::string target;
  } cases[] = {
      {"a  \"b c\"\td", {"a", "b c", "d"}, ""},
      {"pre\"mid dle\"post", {"premid dlepost"}, ""},
      {"x \"\" y", {"x", "", "y"}, ""},
      {"hushrun -nostderr \"C:\\a b\\cl\" @vekc.rsp > NUL", {"hushrun", "-nostderr", "C:\\a b\\cl", "@vekc.rsp"}, "NUL"},
      {"cpp \"in.vp\" > \"out file.vpi\"", {"cpp", "in.vp"}, "out file.vpi"},
      {"echo \"a > b\"", {"echo", "a > b"}, ""},
  };
  for (const auto &c : cases) {
    std::string target;
    EXPECT_EQ(platform_split_command(c.text, &target), c.words) << c.text;
    EXPECT_EQ(target, c.target) << c.text;
  }
  // In a response file '>' is an ordinary character.
  EXPECT_EQ(platform_split_command("-DX>1 a.c", nullptr), (std::vector<std::string>{"-DX>1", "a.c"}));
}

TEST(PlatformRunner, NativePaths) {
  const struct {
    const char *path, *native;
  } cases[] = {
      {"src\\prog.c", "src/prog.c"},
      {"NUL", "/dev/null"},
      {"nul", "/dev/null"},
      {"NUL.txt", "NUL.txt"},
      {"c:/Program Files/KESTRA/VeKT-VC", VEKT_DRIVE_DIR "/Program Files/KESTRA/VeKT-VC"},
      {"C:\\x", VEKT_DRIVE_DIR "/x"},
      {"/usr/bin", "/usr/bin"},
  };
  for (const auto &c : cases) EXPECT_EQ(platform_native_path(c.path), c.native) << c.path;
}

// Words reach the program as they are: no expansion, no second command.
TEST(PlatformRunner, NoShellRunsAnything) {
  TempDir dir;
  int status = platform_system("echo $(touch injected) `touch ticked` ; touch also && touch more > out.txt");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file("out.txt"), "$(touch injected) `touch ticked` ; touch also && touch more\n");
  for (const char *f : {"injected", "ticked", "also", "more"}) EXPECT_NE(access(f, F_OK), 0) << f;
}

TEST(PlatformRunner, CallStatusAndMissingPrograms) {
  TempDir dir;
  EXPECT_EQ(platform_system("call echo hi > out.txt"), 0);
  EXPECT_EQ(read_file("out.txt"), "hi\n");
  EXPECT_EQ(platform_system("false"), 1);
  EXPECT_EQ(platform_system("cls"), 0);
  EXPECT_EQ(platform_system(""), 0);
  std::string err = capture_stderr([] { EXPECT_EQ(platform_system("no-such-program-here x"), 127); });
  EXPECT_EQ(err, "Can't run no-such-program-here: no such program\n");
}

// A redirect never follows a link, so a planted link cannot send the
// output elsewhere.
TEST(PlatformRunner, RedirectDoesNotFollowLinks) {
  TempDir dir;
  ASSERT_EQ(symlink(dir.file("victim").c_str(), "out.txt"), 0);
  capture_stderr([] { EXPECT_NE(platform_system("echo hi > out.txt"), 0); });
  EXPECT_NE(access(dir.file("victim").c_str(), F_OK), 0);
}

// PATH written with ';' and backslashes is searched, and handed on to the
// program, in the host's form; an empty entry is not the working directory.
TEST(PlatformRunner, SearchPathInEitherForm) {
  TempDir dir;
  const char *old = getenv("PATH");
  std::string saved = old ? old : "";
  setenv("PATH", "\\usr\\bin;;/bin", 1);
  int status = platform_system("printenv PATH > out.txt");
  setenv("PATH", saved.c_str(), 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file("out.txt"), "/usr/bin:/bin\n");
}

TEST(PlatformPaths, PrivateFiles) {
  TempDir dir;
  EXPECT_TRUE(platform_create_private("fresh"));
  struct stat st;
  ASSERT_EQ(stat("fresh", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  write_file("mine", "old text");
  EXPECT_TRUE(platform_create_private("mine"));
  EXPECT_EQ(read_file("mine"), "");

  ASSERT_EQ(symlink(dir.file("target").c_str(), "link"), 0);
  EXPECT_FALSE(platform_create_private("link"));
  EXPECT_NE(access("target", F_OK), 0);
  write_file("two", "kept");
  ASSERT_EQ(link("two", "names"), 0);
  EXPECT_FALSE(platform_create_private("two"));
  EXPECT_EQ(read_file("two"), "kept");
}

}  // namespace
