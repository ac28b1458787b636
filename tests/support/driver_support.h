// Helpers for the tests that run the real translators and tools: the
// staged tree and the texts they write.  Children start through
// support/process.h.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>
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

// Waits, up to ten seconds, until the file has content (the child has
// reached a point); "" when it never does.
inline std::string wait_for_content(const std::string &path) {
  for (int i = 0; i < 10000; ++i) {
    std::string text = read_file(path);
    if (!text.empty()) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return "";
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

}  // namespace driver_test
