// Path and file services of the host.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/platform_config.h"

// Linux has no short path names: there is never a shorter form to offer.
bool platform_short_path(const char *, std::string &) { return false; }

namespace {

const char *const NULL_DEVICE = "/dev/null";

}  // namespace

std::string platform_native_path(const std::string &path) {
  std::string native = path;
  for (char &c : native)
    if (c == '\\') c = '/';
  if (native.size() >= 2 && isalpha(static_cast<unsigned char>(native[0])) && native[1] == ':') {
    std::string rest = native.substr(2);
    native = VEKT_DRIVE_DIR;
    if (rest.empty() || rest[0] != '/') native += '/';
    native += rest;
  }
  return native;
}

std::string platform_redirect_path(const std::string &target, bool *null_device) {
  *null_device = strcasecmp(target.c_str(), "NUL") == 0;
  return *null_device ? NULL_DEVICE : platform_native_path(target);
}

FILE *platform_null_output() { return fopen(NULL_DEVICE, "we"); }

FILE *platform_fopen(const char *path, const char *mode) {
  // Close-on-exec, so that the programs the translator starts do not
  // inherit its files.
  std::string host_mode = std::string(mode) + "e";
  return fopen(platform_native_path(path).c_str(), host_mode.c_str());
}

bool platform_readable(const char *path) { return access(platform_native_path(path).c_str(), R_OK) == 0; }

int platform_remove(const char *path) { return remove(platform_native_path(path).c_str()); }

std::string platform_exe_dir() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string path(buf, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}
