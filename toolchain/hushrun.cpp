// hushrun: runs a command; with -nostderr its error output goes nowhere.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "toolchain/host_tools.h"

namespace {

// Points its own standard error at /dev/null when asked, then passes the remaining arguments to
// platform_run and returns a status from the result.
int hushrun_main(int argc, char **argv) {
  int first = 1;
  if (argc > 1 && strcmp(argv[1], "-nostderr") == 0) {
    int null_fd = open("/dev/null", O_WRONLY);
    // If the open fails, the command still runs, with standard error unchanged.
    if (null_fd >= 0) {
      dup2(null_fd, STDERR_FILENO);
      close(null_fd);
    }
    first = 2;
  }
  if (first >= argc) return 0;
  int status = platform_run(std::vector<std::string>(argv + first, argv + argc), "");
  // A negative status becomes 1, so -1 gives 1 while 3 stays 3.
  return status < 0 ? 1 : status;
}

}  // namespace

int main(int argc, char **argv) { return tool_main(hushrun_main, argc, argv); }
