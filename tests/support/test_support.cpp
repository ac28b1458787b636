/*
 * Ties the translator's global state to the life of the tests and provides their helpers. Static
 * initialisers register an environment and a listener with GoogleTest before main: the first
 * initialises the translator once, the second resets its state before each test and releases new
 * symbols afterwards. TempDir and SourceInput change process-wide state, the working directory and
 * the lexer's source, and their destructors undo it, so such objects should be nested.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/call.h"
#include "core/diag.h"
#include "core/file_decls.h"
#include "core/lexer.h"
#include "core/machine.h"
#include "core/parse.h"
#include "core/state.h"
#include "core/sym.h"
#include "driver/driver.h"

namespace {

// Initialises the translator the way the translation phase does, once.
struct TranslatorEnvironment : ::testing::Environment {
  void SetUp() override { translator_init(0, 0); }
};

[[maybe_unused]] ::testing::Environment *const translator_environment =
    ::testing::AddGlobalTestEnvironment(new TranslatorEnvironment);

// Every test starts as a fresh source does, whatever ran before it, and
// leaves the symbol table as it found it: the symbols made by a test (or
// by its suite's set-up) are released when it (or the suite) ends.  So
// the tests pass in any order.
struct FreshStateListener : ::testing::EmptyTestEventListener {
  // Each mark is the head of the symbol list at the start of the suite or test; what is newer than
  // it was made since. The test's mark lies within the suite's, so symbols from a suite's set-up
  // outlive its single tests.
  Sym *suite_mark = nullptr;
  Sym *test_mark = nullptr;

  static void release_newer(Sym *mark) {
    if (!mark || !mark->newer) return;
    sym_scope_mark = nullptr;
    try {
      // An abort during the release is reported as a failure here instead of escaping through the
      // listener.
      SymUndefFrom(mark->newer);
    } catch (const TranslationAbort &) {
      ADD_FAILURE() << "a symbol left by the test could not be released";
    }
  }
  void OnTestSuiteStart(const ::testing::TestSuite &) override { suite_mark = sym_head; }
  void OnTestSuiteEnd(const ::testing::TestSuite &) override { release_newer(suite_mark); }
  void OnTestStart(const ::testing::TestInfo &) override {
    test_mark = sym_head;
    lexer_reset();
    gen_state_reset();
    prog_reset();
    src_path = nullptr;
    line_no = 2;
    translation_pass = 0;
    main_defined = 0;
    opt_checkblock = opt_checkpoly = vekt_withlog_flag = 0;
  }
  void OnTestEnd(const ::testing::TestInfo &) override { release_newer(test_mark); }
};

// The value serves only to have the registration run as a static initialiser. GoogleTest takes
// ownership of the listener.
[[maybe_unused]] const bool fresh_state_listener = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStateListener);
  return true;
}();

}  // namespace

std::string capture_stderr(const std::function<void()> &fn, bool *aborted) {
  bool threw = false;
  // Text buffered before the call goes to the real stream; the flush after fn brings the rest of
  // its output into the capture.
  fflush(stderr);
  ::testing::internal::CaptureStderr();
  try {
    fn();
  } catch (const TranslationAbort &) {
    recover_from_abort();  // as the parse loop does
    threw = true;
  }
  fflush(stderr);
  std::string text = ::testing::internal::GetCapturedStderr();
  if (aborted) *aborted = threw;
  return text;
}

TempDir::TempDir() {
  char tmpl[] = "/tmp/vekt-test-XXXXXX";
  path = mkdtemp(tmpl);
  char cwd[4096];
  previous = getcwd(cwd, sizeof cwd) ? cwd : "/";
  if (chdir(path.c_str()) != 0) ADD_FAILURE() << "chdir " << path;
}

TempDir::~TempDir() {
  // The working directory is left before it is removed.
  if (chdir(previous.c_str()) != 0) ADD_FAILURE() << "chdir back";
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

// A file that cannot be opened gives an empty text, just as an empty file does.
std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reading to the end leaves the position there, so later writes append and a further call returns
// the whole text again.
std::string stream_text(FILE *stream) {
  fflush(stream);
  rewind(stream);
  std::string text;
  for (int c; (c = fgetc(stream)) != EOF;) text += static_cast<char>(c);
  return text;
}

void write_file(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The search goes on after the inserted value, so a value may contain its own mark: "{n}" given as
// "{n}1" turns "a{n}" into "a{n}1" and stops. Later marks are also replaced inside values put in
// earlier.
std::string fill_marks(std::string text, std::initializer_list<std::pair<std::string, std::string>> marks) {
  for (const auto &[mark, value] : marks)
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
      text.replace(at, mark.size(), value);
  return text;
}

SourceInput::SourceInput(const std::string &text) {
  char tmpl[] = "/tmp/vekt-src-XXXXXX";
  int fd = mkstemp(tmpl);
  path = tmpl;
  if (fd >= 0) {
    if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ADD_FAILURE() << "write";
    close(fd);
  }
  lexer_reset();
  file_decls_reset();
  unchecked_calls_pass_begin();
  function_arguments.clear();
  src_file = fopen(path.c_str(), "r");
  line_no = 2;
}

SourceInput::~SourceInput() {
  // The check allows for a file that did not open, and the null keeps the closed stream from being
  // used again.
  if (src_file) fclose(src_file);
  src_file = nullptr;
  unlink(path.c_str());
}
