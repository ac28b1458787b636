// Console keys from a standard input that is no terminal: read as a file.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

TEST(PlatformConsole, KeysFromAPlainInput) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  ASSERT_EQ(write(pipe_fds[1], "a\003", 2), 2);
  close(pipe_fds[1]);
  int saved = dup(STDIN_FILENO);
  dup2(pipe_fds[0], STDIN_FILENO);
  close(pipe_fds[0]);
  int a = platform_getch(), ctrl_c = platform_getch(), end = platform_getch();
  dup2(saved, STDIN_FILENO);
  close(saved);
  EXPECT_EQ(a, 'a');
  EXPECT_EQ(ctrl_c, 3);
  EXPECT_EQ(end, -1);
}

}  // namespace
