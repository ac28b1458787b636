// vekc and the tools of its chain started as a shell may start them: with
// standard streams closed (>&-), with the standard output on a file that
// cannot take the C (a size limit, a full disk, a pipe that nobody reads),
// and with the system's default temporary folder full or read-only while
// TMP, TEMP or TMPDIR name another.  A closed stream loses only what would
// have gone there; every file a run writes is as in a normal run; the
// messages of the tools show wherever the run keeps its temporaries; and a
// failure names its cause.  A test that needs a mount namespace of its own
// skips, saying why, where the machine gives none.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>

#include "support/driver_support.h"

using namespace driver_test;
namespace fs = std::filesystem;

namespace {

const char *const PROGRAM = "Func void main()\n{\n  Integer n;\n  n = 42;\n  print n;\n}\n";
const char *const PROGRAM_OUTPUT = "n = 42\n";
// A global and no main: a warning, and the C file all the same.
const char *const WARNED = "Matrix A;\nFunc void f()\n{\n}\n";
// Messages of -checkpoly, in both passes.
const char *const CONVERTED = "Func void f()\n{\n  Polynomial p;\n  Matrix M;\n  p = $;\n  M = Matrix(p);\n}\n";
// Links only with a routine that no library has.
const char *const UNLINKED = "extern void nosuch();\nFunc void main()\n{\n  nosuch();\n}\n";

// A source whose C is about 180 KB, more than any buffer of a stream.
std::string big_source() { return many_functions(2600) + "Func void main()\n{\n  print f1(1);\n}\n"; }

// No start-up file is read (an empty inputs directory), and the temporary
// files go to tmp/.
EnvChanges quiet_env(const TempDir &dir) {
  mkdir(dir.file("inputs").c_str(), 0755);
  mkdir(dir.file("tmp").c_str(), 0700);
  return {{"VEKTINPUTS", dir.file("inputs")}, {"TMP", dir.file("tmp")}};
}

// What a run leaves in its directory: each file's text, the time of a C
// file's first line masked; a program by what it prints.
std::map<std::string, std::string> left_in(const std::string &dir) {
  std::map<std::string, std::string> left;
  for (const std::string &name : names_in(dir)) {
    std::string path = dir + "/" + name;
    if (fs::is_directory(path)) left[name] = "a directory";
    else if (access(path.c_str(), X_OK) == 0) left[name] = "prints " + run(path, {}).out;
    else left[name] = mask_time(read_file(path));
  }
  return left;
}

std::string closed_names(const std::vector<int> &closed) {
  std::string text;
  for (int fd : closed) text += (text.empty() ? "" : ",") + std::to_string(fd);
  return text;
}

// ---- closed standard streams ----

// A run with 0, 1 or 2 closed, alone or together, ends as a normal run:
// the same status, the same messages where the error stream is open, the
// same standard output where that is, and the same files, the C files
// byte for byte, a program that runs.  With the standard input closed the
// console translation reads an empty source, as from /dev/null.  No
// message lands in a file of the run (the C file, vekc.rsp, a tool's
// copy), and nothing is left in the temporary folder.
TEST(DriverStreams, ClosedStandardStreamsLoseOnlyWhatWouldGoThere) {
  TempDir dir;
  EnvChanges env = quiet_env(dir);
  const std::set<std::string> sources = {"inputs", "tmp", "hello.vp", "warned.vp", "msg.vp"};
  write_file("hello.vp", PROGRAM);
  write_file("warned.vp", WARNED);
  write_file("msg.vp", CONVERTED);
  const struct {
    const char *bin;
    std::vector<std::string> args;
    const char *input;
  } cases[] = {
      {VEKC_BIN, {"-vp", "-nocpp", "-checkpoly", "msg.vp"}, ""},
      {VEKC_BIN, {"-vp", "-nocpp", "warned.vp"}, ""},
      {VEKC_BIN, {"-vp", "warned.vp"}, ""},
      {VEKC_BIN, {"-vp", "hello.vp"}, ""},
      {VEKC_BIN, {"hello.vp"}, ""},
      {VEKC_BIN, {"-nocpp", "hello.vp"}, ""},
      {VEKC_BIN, {"-v", "hello.vp"}, ""},
      {VEKC_BIN, {"-c", "warned.vp"}, ""},
      {VEKC_BIN, {"-O1"}, PROGRAM},
      {VEKCRT_BIN, {"hello.vp"}, ""},
  };
  const std::vector<int> closings[] = {{0}, {1}, {2}, {1, 2}, {0, 1, 2}};
  for (const auto &c : cases) {
    std::string what = std::string(c.bin == VEKCRT_BIN ? "vekcrt" : "vekc");
    for (const std::string &arg : c.args) what += " " + arg;
    // What a normal run gives, with the standard input as the closed one
    // reads (an empty source) where it is read.
    std::map<bool, RunResult> normal;
    std::map<bool, std::map<std::string, std::string>> normal_left;
    for (bool empty_input : {false, true}) {
      if (empty_input && !*c.input) {
        normal[true] = normal[false];
        normal_left[true] = normal_left[false];
        continue;
      }
      normal[empty_input] = run(c.bin, c.args, env, empty_input ? "" : c.input);
      normal_left[empty_input] = left_in(dir.path);
      for (const std::string &name : names_in(dir.path))
        if (!sources.count(name)) fs::remove(name);
    }
    ASSERT_EQ(normal[false].status, 0) << what << ":\n" << normal[false].err;
    for (const std::vector<int> &closed : closings) {
      std::string with = what + " with " + closed_names(closed) + " closed";
      auto is_closed = [&](int fd) { return std::find(closed.begin(), closed.end(), fd) != closed.end(); };
      RunResult r = run({.program = c.bin, .args = c.args, .env = env, .input = c.input, .closed = closed});
      const RunResult &expected = normal[is_closed(0)];
      EXPECT_EQ(r.status, expected.status) << with << ":\n" << r.err;
      EXPECT_EQ(r.out, is_closed(1) ? "" : expected.out) << with;
      EXPECT_EQ(r.err, is_closed(2) ? "" : expected.err) << with;
      EXPECT_EQ(left_in(dir.path), normal_left[is_closed(0)]) << with;
      EXPECT_EQ(names_in(dir.file("tmp")), std::set<std::string>{}) << with;
      for (const std::string &name : names_in(dir.path))
        if (!sources.count(name)) fs::remove(name);
    }
  }
}

// The tools of the chain, started by hand with streams closed, write what
// they write in a normal run: cl as preprocessor and as compiler and
// linker, the installation's cpp, and hushrun running it.
TEST(DriverStreams, ToolsOpenTheirStreamsFirst) {
  TempDir dir;
  const std::string cl = STAGED_VC + "/bin/cl.exe", cpp = STAGED_INSTALL + "/bin/cpp.exe";
  write_file("prog.vp", "#define N 3\nFunc void main()\n{\n  print N;\n}\n");
  write_file("hi.c", "#include <stdio.h>\nint main(void)\n{\n  puts(\"hi\");\n  return 0;\n}\n");
  const std::set<std::string> sources = {"prog.vp", "hi.c"};
  const struct {
    const char *name;
    std::string program;
    std::vector<std::string> args;
  } cases[] = {
      {"cl -P", cl, {"-nologo", "-C", "-P", "-Tc", "prog.vp"}},
      {"cl", cl, {"-nologo", "hi.c", "-Fehi"}},
      {"cl -c", cl, {"-nologo", "-c", "hi.c"}},
      {"cpp", cpp, {"-C", "prog.vp", "out.i"}},
      {"hushrun", STAGED_INSTALL + "/bin/hushrun.exe", {"-nostderr", cpp, "-C", "prog.vp", "out.i"}},
  };
  const std::vector<int> closings[] = {{0}, {1}, {2}, {1, 2}, {0, 1, 2}};
  for (const auto &c : cases) {
    RunResult normal = run(c.program, c.args);
    ASSERT_EQ(normal.status, 0) << c.name << ":\n" << normal.err;
    const std::map<std::string, std::string> made = left_in(dir.path);
    ASSERT_GT(made.size(), sources.size()) << c.name;
    for (const std::vector<int> &closed : closings) {
      for (const std::string &name : names_in(dir.path))
        if (!sources.count(name)) fs::remove(name);
      std::string with = std::string(c.name) + " with " + closed_names(closed) + " closed";
      RunResult r = run({.program = c.program, .args = c.args, .closed = closed});
      EXPECT_EQ(r.status, 0) << with << ":\n" << r.err;
      EXPECT_EQ(left_in(dir.path), made) << with;
    }
    for (const std::string &name : names_in(dir.path))
      if (!sources.count(name)) fs::remove(name);
  }
}

// ---- the standard output that cannot take the C ----

// The C of the standard input goes to a standard output that fails part
// way: the run fails and says what the first failed write met, also after
// later writes that failed too.
TEST(DriverStreams, AFailedWriteOfTheStandardOutputNamesItsCause) {
  TempDir dir;
  EnvChanges env = quiet_env(dir);
  const std::string source = big_source();
  const struct {
    const char *name;
    Command command;
    const char *cause;
  } cases[] = {
      {"a file-size limit", {.file_size = 64 * 1024}, "File too large"},
      {"a full disk", {.output_file = "/dev/full"}, "No space left on device"},
      {"a pipe that nobody reads, SIGPIPE ignored", {.ignore_sigpipe = true, .output_unread = true}, "Broken pipe"},
  };
  std::string skipped;
  for (const auto &c : cases) {
    if (c.command.output_file == "/dev/full" && !exists("/dev/full")) {
      skipped += std::string(c.name) + ": the machine has no /dev/full\n";
      continue;
    }
    Command command = c.command;
    command.program = VEKC_BIN;
    command.args = {"-O1"};
    command.env = env;
    command.input = source;
    RunResult r = run(command);
    EXPECT_EQ(r.status, 255) << c.name;
    EXPECT_TRUE(r.err.ends_with(std::string("\nCan't write the standard output: ") + c.cause + "\n"))
        << c.name << ":\n" << r.err;
    EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"inputs", "tmp"})) << c.name;
    EXPECT_EQ(names_in(dir.file("tmp")), std::set<std::string>{}) << c.name;
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// ---- the files that capture what the tools write ----

// In the namespace: /tmp becomes a small tmpfs, full or read-only, with the
// test's directory (at its own path) still reached through it.  "" when it
// stands.
std::string default_temporary_folder(const std::string &test_dir, bool read_only) {
  int keep = open(test_dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (keep < 0) return std::string("can't hold the test's directory: ") + strerror(errno);
  std::string held = "/proc/self/fd/" + std::to_string(keep);
  if (mount("vekt-tmp", "/tmp", "tmpfs", 0, "size=256k") != 0) return std::string("no tmpfs: ") + strerror(errno);
  fs::create_directories(test_dir);
  if (mount(held.c_str(), test_dir.c_str(), nullptr, MS_BIND, nullptr) != 0)
    return std::string("can't bind the test's directory: ") + strerror(errno);
  close(keep);
  if (read_only) {
    if (mount(nullptr, "/tmp", nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      return std::string("can't make /tmp read-only: ") + strerror(errno);
    return "";
  }
  int fd = open("/tmp/fill", O_WRONLY | O_CREAT, 0600);
  std::string block(4096, 'x');
  while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
  }
  if (fd >= 0) close(fd);
  return errno == ENOSPC ? "" : std::string("can't fill /tmp: ") + strerror(errno);
}

// With the system's default temporary folder full or read-only, what the
// compiler and the preprocessor write is captured where the run keeps its
// temporaries: TMP, else TEMP, else (as neither names one here) the
// working directory.  So a link that fails shows the linker's messages,
// the preprocessor works, and a program builds, whichever of TMP, TEMP and
// TMPDIR point elsewhere; nothing is left in the working or the temporary
// folder.  Where none does, the host compiler may meet /tmp itself, and
// then says so.  A capture that can be made nowhere (the run's folder has
// no room for one more file, the working directory is read-only) is said
// to be so, and fails the source.
TEST(DriverStreams, CapturesGoWithTheRunsTemporaries) {
  TempDir dir;
  for (const char *sub : {"work", "tmp", "inputs", "child", "no-room", "read-only"}) mkdir(dir.file(sub).c_str(), 0755);
  const std::string work = dir.file("work"), tmp = dir.file("tmp");
  write_file(work + "/hello.vp", PROGRAM);
  write_file(work + "/unlinked.vp", UNLINKED);
  const EnvChanges quiet = {{"VEKTINPUTS", dir.file("inputs")}};
  // The test's own files of a child stay out of /tmp.
  const std::string child_files = dir.file("child");
  auto in_work = [&](std::vector<std::string> args, const EnvChanges &env) {
    return run({.program = VEKC_BIN, .args = args, .env = env, .dir = work, .files_dir = child_files});
  };
  ASSERT_EQ(in_work({"-vp", "hello.vp"}, quiet).status, 0);
  const std::string hello_c = mask_time(read_file(work + "/hello.c"));
  fs::remove(work + "/hello.c");
  const std::set<std::string> sources = {"hello.vp", "unlinked.vp"};

  const struct {
    const char *name;
    std::vector<const char *> variables;  // each set to tmp/
  } settings[] = {
      {"TMP, TEMP and TMPDIR", {"TMP", "TEMP", "TMPDIR"}},
      {"TMP", {"TMP"}},
      {"TEMP", {"TEMP"}},
      {"TMPDIR", {"TMPDIR"}},
      {"none", {}},
  };
  // Where no variable names a folder, the host compiler keeps its own
  // temporaries in /tmp: it may meet the full or read-only folder itself,
  // and then says so.
  const std::regex host_meets_tmp("[^]*(No space left on device|Read-only file system)[^]*"
                                  "\nThe compiler failed \\(exit status 2\\)\\.\n");
  const std::regex unlinked_err("[^]*undefined reference to `nosuch'\n[^]*\nThe compiler failed \\(exit status 2\\)\\.\n");
  for (bool read_only : {false, true}) {
    std::optional<std::string> failures = in_own_mount_namespace([&]() -> std::string {
      std::string failed = default_temporary_folder(dir.path, read_only);
      if (!failed.empty()) return "\1" + failed;
      for (const auto &s : settings) {
        std::string what = std::string(read_only ? "read-only" : "full") + " /tmp, " + s.name + ": ";
        EnvChanges env = quiet;
        for (const char *name : s.variables) env[name] = tmp;
        bool host_may_meet_tmp = s.variables.empty();
        RunResult built = in_work({"hello.vp"}, env);
        bool host_said_why = host_may_meet_tmp && built.status == 255 && std::regex_match(built.err, host_meets_tmp);
        if (!host_said_why && (built.status != 0 || !built.err.empty()))
          failed += what + "hello.vp: status " + std::to_string(built.status) + "\n" + built.err;
        else if (!host_said_why && run({.program = work + "/hello", .files_dir = child_files}).out != PROGRAM_OUTPUT)
          failed += what + "hello does not run\n";
        fs::remove(work + "/hello");
        RunResult unlinked = in_work({"unlinked.vp"}, env);
        if (unlinked.status != 255 || !(std::regex_match(unlinked.err, unlinked_err) ||
                                        (host_may_meet_tmp && std::regex_match(unlinked.err, host_meets_tmp))))
          failed += what + "unlinked.vp: status " + std::to_string(unlinked.status) + "\n" + unlinked.err;
        RunResult translated = in_work({"-vp", "hello.vp"}, env);
        if (translated.status != 0 || !translated.err.empty())
          failed += what + "-vp: status " + std::to_string(translated.status) + "\n" + translated.err;
        else if (mask_time(read_file(work + "/hello.c")) != hello_c)
          failed += what + "the C differs from a normal run's\n";
        fs::remove(work + "/hello.c");
        if (names_in(work) != sources) failed += what + "files were left in the working directory\n";
        if (!names_in(tmp).empty()) failed += what + "files were left in the temporary folder\n";
      }

      // Room for the tmpfs's root and the preprocessed copy, none for one
      // more file; the working directory read-only.
      std::string no_room = dir.file("no-room"), read_only_work = dir.file("read-only");
      if (mount("vekt-no-room", no_room.c_str(), "tmpfs", 0, "nr_inodes=2") != 0 ||
          mount("vekt-read-only", read_only_work.c_str(), "tmpfs", MS_RDONLY, nullptr) != 0)
        return failed + "can't mount the folders without room: " + strerror(errno) + "\n";
      const std::string cpp = STAGED_INSTALL + "/bin/cpp.exe";
      EnvChanges env = quiet;
      env["TMP"] = no_room;
      env["VEKTCPP"] = cpp;
      RunResult r = run({.program = VEKC_BIN, .args = {"-vp", work + "/hello.vp"}, .env = env, .dir = read_only_work,
                         .files_dir = child_files});
      if (r.status != 255 || r.err != "Can't make a file for the messages of " + cpp +
                                          " in the working directory: Read-only file system\n")
        failed += "no room for a capture: status " + std::to_string(r.status) + "\n" + r.err;
      if (!names_in(no_room).empty()) failed += "no room for a capture: the copy was left\n";
      return failed;
    });
    if (!failures) GTEST_SKIP() << NO_NAMESPACE;
    if (!failures->empty() && (*failures)[0] == '\1') GTEST_SKIP() << failures->substr(1);
    EXPECT_EQ(*failures, "") << (read_only ? "read-only" : "full");
  }
}

}  // namespace
