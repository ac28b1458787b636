// Helpers for the tests that run the real translators and tools: the
// staged tree and the texts they write.  Children start through
// support/process.h.
#pragma once

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/test_support.h"

namespace driver_test {

inline const std::string STAGE = VEKT_BINARY_DIR "/stage";
inline const std::string STAGED_INSTALL = STAGE + "/VeKT-VC";
inline const std::string STAGED_VC = STAGE + "/VC";
inline const std::string RECORD_CC = VEKT_BINARY_DIR "/toolchain/record_cc";

inline bool exists(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The text with every '/' written as '\', as the translator writes its
// command lines.
inline std::string backslashed(std::string text) {
  for (char &c : text)
    if (c == '/') c = '\\';
  return text;
}

// Replaces each "{I}" of a template by the text.
inline std::string with_dir(std::string templ, const std::string &dir) {
  for (size_t at = templ.find("{I}"); at != std::string::npos; at = templ.find("{I}", at + dir.size()))
    templ.replace(at, 3, dir);
  return templ;
}

// The lines of a log that begin with the prefix, without it.
inline std::vector<std::string> lines_with(const std::string &text, const std::string &prefix) {
  std::vector<std::string> found;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line.substr(prefix.size()));
    start = end + 1;
  }
  return found;
}

// ---- a mount namespace of the test's own ----

// Runs body in a child process with a mount namespace of its own, in which
// it may mount what it needs: as root, or as the root of a user namespace
// of its own.  body returns the failures it found ("" for none); nullopt
// when the machine gives no such namespace.
inline std::optional<std::string> in_own_mount_namespace(const std::function<std::string()> &body) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  std::string uid = std::to_string(geteuid()), gid = std::to_string(getegid());
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    bool own = unshare(CLONE_NEWNS) == 0;
    if (!own && unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
      write_file("/proc/self/setgroups", "deny");
      write_file("/proc/self/uid_map", "0 " + uid + " 1");
      write_file("/proc/self/gid_map", "0 " + gid + " 1");
      own = true;
    }
    std::string said = own && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 ? body() : "\1";
    if (write(fds[1], said.data(), said.size()) < 0) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  std::string said;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (pid < 0 || said == "\1") return std::nullopt;
  return said;
}

inline const char *const NO_NAMESPACE =
    "the machine gives no mount namespace of the test's own (neither root nor user namespaces)";

}  // namespace driver_test
