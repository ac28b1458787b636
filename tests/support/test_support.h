// Shared helpers of the unit tests.
#pragma once

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

// The translator's tables and value classes are initialised once for the
// whole test binary (a global test environment in test_support.cpp).

// Runs fn with the standard error stream captured.  Returns what it wrote;
// *aborted tells whether fn ended in a translation error.
std::string capture_stderr(const std::function<void()> &fn, bool *aborted = nullptr);

// Makes a fresh temporary directory and makes it the working directory for
// the life of the object.
struct TempDir {
  std::string path;
  std::string previous;
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  std::string file(const std::string &name) const { return path + "/" + name; }
};

std::string read_file(const std::string &path);
// Everything written so far to a stream opened for update (a tmpfile).
std::string stream_text(FILE *stream);
void write_file(const std::string &path, const std::string &text);
// The text with every occurrence of each mark (such as "{n}") written as
// its value, the marks in turn.
std::string fill_marks(std::string text, std::initializer_list<std::pair<std::string, std::string>> marks);

// Loads text as the lexer's input (through a temporary file) for a test
// that drives the parse loop or the lexer directly.  It starts the pass's
// records afresh, as parse_loop does: those an earlier test left may hold
// symbols since freed, whose addresses new symbols take.
struct SourceInput {
  std::string path;
  explicit SourceInput(const std::string &text);
  ~SourceInput();
  SourceInput(const SourceInput &) = delete;
  SourceInput &operator=(const SourceInput &) = delete;
};
