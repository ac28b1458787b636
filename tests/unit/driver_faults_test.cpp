// vekc under faults of the machine: a device, FIFO, socket or directory
// where an output of the run goes (and a program named nul), the log of
// -withlog or a file the run reads at its start that is no regular file, a
// disk that fills up or a limit of a file's size, memory that runs out, a
// source that is a FIFO, and names at the file system's limit.  Each run
// is of the real vekc; each case says the status, the messages and what
// the run leaves (no file cut short, nothing written onto a device).  A
// test that needs a mount namespace of its own skips, saying why, where
// the machine gives none; none of them ever writes to the machine's own
// /dev/null.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <thread>

#include "support/driver_support.h"

using namespace driver_test;
namespace fs = std::filesystem;

namespace {

const char *const PROGRAM = "Func void main()\n{\n  Integer n;\n  n = 42;\n  print n;\n}\n";
const char *const PROGRAM_OUTPUT = "n = 42\n";

// A source whose C is about 180 KB.
std::string big_source() {
  std::string text;
  for (int k = 0; k < 2600; ++k)
    text += "Func Integer f" + std::to_string(k) + "(n)\n  Integer n;\n{\n  return n + " + std::to_string(k) + ";\n}\n";
  return text + "Func void main()\n{\n  print f1(1);\n}\n";
}

// No start-up file is read (an empty inputs directory), and the temporary
// files go to tmp/.
EnvChanges quiet_env(const TempDir &dir) {
  mkdir(dir.file("inputs").c_str(), 0755);
  mkdir(dir.file("tmp").c_str(), 0700);
  return {{"VEKTINPUTS", dir.file("inputs")}, {"TMP", dir.file("tmp")}};
}

// What a name holds, to tell that it stayed as it was.
struct Held {
  bool there = false;
  dev_t dev = 0;
  ino_t ino = 0;
  mode_t mode = 0;
  dev_t rdev = 0;
  bool operator==(const Held &) const = default;
};

Held held_at(const std::string &path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return {};
  return {true, st.st_dev, st.st_ino, st.st_mode, st.st_rdev};
}

// In the namespace: /dev becomes a fresh tmpfs whose null is a stand-in, a
// null device made there (as root) or else the machine's own bound onto a
// file of the tmpfs, which no rename can take the place of.  "" when it
// stands.
std::string stand_in_dev(const std::string &scratch) {
  std::string real = scratch + "/real-null";
  write_file(real, "");
  if (mount("/dev/null", real.c_str(), nullptr, MS_BIND, nullptr) != 0)
    return std::string("can't bind /dev/null: ") + strerror(errno);
  if (mount("vekt-dev", "/dev", "tmpfs", 0, "mode=755") != 0) return std::string("can't mount /dev: ") + strerror(errno);
  if (mknod("/dev/null", S_IFCHR | 0666, makedev(1, 3)) == 0) return chmod("/dev/null", 0666) == 0 ? "" : "chmod";
  write_file("/dev/null", "");
  if (mount(real.c_str(), "/dev/null", nullptr, MS_BIND, nullptr) != 0)
    return std::string("can't bind the stand-in: ") + strerror(errno);
  return "";
}

// ---- devices and other special files ----

// A program named nul (in any case) is a file of that name, made in the
// working directory; the null device stays as it was, and an output named
// as the device itself is refused.
TEST(DriverFaults, NulIsAFileName) {
  TempDir dir;
  write_file("nul.vp", PROGRAM);
  write_file("NUL.vp", PROGRAM);
  write_file("x.vp", PROGRAM);
  std::optional<std::string> failures = in_own_mount_namespace([&]() -> std::string {
    std::string failed = stand_in_dev(dir.path);
    if (!failed.empty()) return failed + "\n";
    const Held device = held_at("/dev/null");
    const struct {
      std::vector<std::string> args;
      const char *program;  // null: refused
    } cases[] = {
        {{"nul.vp"}, "nul"},
        {{"NUL.vp"}, "NUL"},
        {{"-o", "nul", "x.vp"}, "nul"},
        {{"-nocpp", "-o", "NUL", "x.vp"}, "NUL"},
        {{"-o", "/dev/null", "x.vp"}, nullptr},
    };
    for (const auto &c : cases) {
      std::string what = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "") + ": ";
      RunResult r = run(VEKC_BIN, c.args);
      if (c.program) {
        struct stat st;
        if (r.status != 0 || !r.err.empty()) failed += what + "status " + std::to_string(r.status) + "\n" + r.err;
        else if (lstat(c.program, &st) != 0 || !S_ISREG(st.st_mode)) failed += what + "no program in the directory\n";
        else if (run(dir.file(c.program), {}).out != PROGRAM_OUTPUT) failed += what + "the program does not run\n";
        fs::remove(c.program);
      } else if (r.status != 255 ||
                 r.err != "cl: can't write /dev/null: it is a device\nThe compiler failed (exit status 2).\n") {
        failed += what + "status " + std::to_string(r.status) + "\n" + r.err;
      }
      if (!(held_at("/dev/null") == device)) failed += what + "/dev/null was replaced\n";
      if (names_in("/dev") != std::set<std::string>{"null"}) failed += what + "a file was made in /dev\n";
    }
    std::set<std::string> left = names_in(dir.path);
    left.erase("real-null");
    if (left != std::set<std::string>{"nul.vp", "NUL.vp", "x.vp"}) failed += "files were left behind\n";
    return failed;
  });
  if (!failures) GTEST_SKIP() << NO_NAMESPACE;
  EXPECT_EQ(*failures, "");
}

// Each output of a run meets a special file at its name.  The C file, the
// object and the program are refused, with the file left as it was; the
// response files and the preprocessed copies go to a free name of the
// run's own, and the run ends well.
struct SpecialKind {
  const char *kind;  // as the messages name it
  bool (*make)(const std::string &name);
};

bool make_fifo(const std::string &name) { return mkfifo(name.c_str(), 0600) == 0; }

bool make_socket(const std::string &name) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  struct sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  snprintf(address.sun_path, sizeof address.sun_path, "%s", name.c_str());
  bool made = fd >= 0 && bind(fd, reinterpret_cast<struct sockaddr *>(&address), sizeof address) == 0;
  if (fd >= 0) close(fd);
  return made;
}

bool make_directory(const std::string &name) { return mkdir(name.c_str(), 0755) == 0; }

// A null device in the test's own directory (as root only): writing to it
// loses nothing, and a rename could only replace this node.
bool make_device(const std::string &name) { return mknod(name.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; }

void special_files_stay(const SpecialKind &kind) {
  const struct {
    const char *name;
    std::vector<std::string> args;
    bool by_vektcpp;
    int status;
    std::string err;  // {K}: the kind
  } cases[] = {
      {"prog.c", {"-nocpp", "-vp", "prog.vp"}, false, 255, "Can't open destfile for writing: prog.c\n"},
      {"prog.obj", {"-nocpp", "-c", "prog.vp"}, false, 255,
       "cl: can't write prog.obj: it is {K}\nThe compiler failed (exit status 2).\n"},
      {"prog", {"-nocpp", "prog.vp"}, false, 255, "cl: can't write prog: it is {K}\nThe compiler failed (exit status 2).\n"},
      {"vekc.rsp", {"-nocpp", "prog.vp"}, false, 0, ""},
      {"cpp.rsp", {"prog.vp"}, false, 0, ""},
      {"prog.i", {"prog.vp"}, false, 0, ""},
      {"tmp/prog.vpi", {"prog.vp"}, true, 0, ""},
  };
  for (const auto &c : cases) {
    TempDir dir;
    EnvChanges env = quiet_env(dir);
    if (c.by_vektcpp) env["VEKTCPP"] = STAGED_INSTALL + "/bin/cpp.exe";
    write_file("prog.vp", PROGRAM);
    std::string what = std::string(kind.kind) + " at " + c.name;
    ASSERT_TRUE(kind.make(c.name)) << what << ": " << strerror(errno);
    const Held before = held_at(c.name);
    RunResult r = run(VEKC_BIN, c.args, env);
    EXPECT_EQ(r.status, c.status) << what;
    EXPECT_EQ(r.err, std::regex_replace(c.err, std::regex("\\{K\\}"), kind.kind)) << what;
    EXPECT_TRUE(held_at(c.name) == before) << what << ": it did not stay as it was";
    std::set<std::string> expected = {"inputs", "tmp", "prog.vp"};
    if (c.status == 0) {
      EXPECT_EQ(run(dir.file("prog"), {}).out, PROGRAM_OUTPUT) << what;
      expected.insert("prog");
    }
    if (std::string(c.name).find('/') == std::string::npos) expected.insert(c.name);
    EXPECT_EQ(names_in(dir.path), expected) << what;
    EXPECT_EQ(names_in(dir.file("tmp")), c.by_vektcpp ? std::set<std::string>{"prog.vpi"} : std::set<std::string>{})
        << what;
  }
}

TEST(DriverFaults, SpecialFilesAtOutputNamesStay) {
  const SpecialKind kinds[] = {{"a FIFO", make_fifo}, {"a socket", make_socket}, {"a directory", make_directory}};
  for (const SpecialKind &kind : kinds) special_files_stay(kind);
}

TEST(DriverFaults, DevicesAtOutputNamesStay) {
  {
    TempDir probe;
    if (!make_device("probe")) GTEST_SKIP() << "no device can be made here (it needs root): " << strerror(errno);
  }
  special_files_stay({"a device", make_device});
}

// A device at a name in the test's directory, in a mount namespace of the
// test's own: a null device made there (as root), else the machine's own
// bound onto a file of that name.  Nothing here writes to it; undo_device
// takes the binding away before the directory goes.
bool make_any_device(const std::string &name) {
  if (make_device(name)) return true;
  write_file(name, "");
  return mount("/dev/null", name.c_str(), nullptr, MS_BIND, nullptr) == 0;
}

void undo_device(const std::string &name) { umount2(name.c_str(), MNT_DETACH); }

// ---- the log of -withlog ----

// A source whose report goes to the log and after which the run goes on:
// a warning, the C file, status 0.
const char *const WARNED = "Matrix A;\nFunc void f()\n{\n}\n";
const char *const WARNING = "\"warned.vp\", , Global variables are defined in the file without main()\n";

// One run with -withlog while the log's name holds what make puts there,
// with a file outside the directory that a link may lead to.  The log
// costs only its entry: the message for a log that does not open, then the
// warning, the C file and status 0, at once (no wait for a FIFO's reader);
// what the name holds stays as it was, and nothing outside changes.
// Returns the failures, "" for none.
std::string log_refused(const char *kind, const std::function<bool(const std::string &)> &make) {
  TempDir dir;
  EnvChanges env = quiet_env(dir);
  write_file("warned.vp", WARNED);
  mkdir("outside", 0755);
  write_file("outside/victim", "precious");
  std::string what = std::string(kind) + ": ";
  if (!make(dir.file("VeKT_log.txt"))) return what + "can't be made: " + strerror(errno) + "\n";
  const Held before = held_at("VeKT_log.txt");
  RunResult r = run(
      {.program = VEKC_BIN, .args = {"-nocpp", "-vp", "-withlog", "warned.vp"}, .env = env, .deadline = std::chrono::seconds(30)});
  std::string failed;
  if (r.timed_out) failed += what + "the run waited\n";
  if (r.status != 0 || r.err != std::string("Can't open VeKT_log.txt for appending.\n") + WARNING)
    failed += what + "status " + std::to_string(r.status) + "\n" + r.err;
  if (!(held_at("VeKT_log.txt") == before)) failed += what + "the log's name did not stay as it was\n";
  if (names_in("outside") != std::set<std::string>{"victim"} || read_file("outside/victim") != "precious")
    failed += what + "a file outside changed\n";
  if (names_in(dir.path) != std::set<std::string>{"inputs", "tmp", "outside", "warned.vp", "warned.c", "VeKT_log.txt"})
    failed += what + "other files were left\n";
  undo_device(dir.file("VeKT_log.txt"));
  return failed;
}

// The log is appended to, as a regular file of the run's directory only:
// a link there (to a file outside, or dangling) is neither followed nor
// replaced, and a FIFO, a socket, a directory or a device takes nothing.
TEST(DriverFaults, TheLogIsARegularFileOfTheDirectory) {
  {
    TempDir dir;
    EnvChanges env = quiet_env(dir);
    write_file("warned.vp", WARNED);
    write_file("VeKT_log.txt", "earlier\n");
    RunResult r = run(VEKC_BIN, {"-nocpp", "-vp", "-withlog", "warned.vp"}, env);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, WARNING);
    EXPECT_TRUE(std::regex_match(read_file("VeKT_log.txt"),
                                 std::regex(std::string("earlier\n[A-Z][a-z]{2} [^\n]* \\d{4}\n") + "\"warned\\.vp\", , Global "
                                            "variables are defined in the file without main\\(\\)\n")))
        << read_file("VeKT_log.txt");
  }
  auto link_to = [](const char *target) {
    return [target](const std::string &name) { return symlink((fs::path(name).parent_path() / target).c_str(), name.c_str()) == 0; };
  };
  const struct {
    const char *kind;
    std::function<bool(const std::string &)> make;
  } kinds[] = {
      {"a FIFO", make_fifo},
      {"a socket", make_socket},
      {"a directory", make_directory},
      {"a link to a file outside", link_to("outside/victim")},
      {"a dangling link", link_to("outside/new")},
  };
  for (const auto &k : kinds) EXPECT_EQ(log_refused(k.kind, k.make), "");
  std::optional<std::string> device = in_own_mount_namespace([] { return log_refused("a device", make_any_device); });
  if (!device) GTEST_SKIP() << "the device: " << NO_NAMESPACE;
  EXPECT_EQ(*device, "");
}

// ---- files read at the start ----

// Where a start-up file is found, and what a run says of one that cannot
// be opened.
struct StartupPlace {
  const char *name;
  std::string path;     // made there
  std::string message;  // for one that cannot be opened
};

std::vector<StartupPlace> startup_places(const TempDir &dir) {
  return {
      {"_vektrc here", dir.file("_vektrc"), "Can't open user startup file: _vektrc\n"},
      {"_vektrc in HOME", dir.file("home/_vektrc"),
       "Can't open user startup file: " + backslashed(dir.file("home/_vektrc")) + "\n"},
      {"VeKTRC.vp in VEKTINPUTS", dir.file("inputs/VeKTRC.vp"),
       "Can't open file for reading: " + backslashed(dir.file("inputs/VeKTRC.vp")) + "\n"},
  };
}

// A start-up file that is no regular file cannot be opened: the run says
// so, skips it and goes on, with and without preprocessing, and never
// waits for a FIFO's writer.  The registry file likewise holds no keys, as
// a missing one, and the run says so once.  Returns the failures.
std::string startup_refused(const char *kind, const std::function<bool(const std::string &)> &make) {
  std::string failed;
  for (bool cpp : {true, false})
    for (size_t place = 0;; ++place) {
      TempDir dir;
      EnvChanges env = quiet_env(dir);
      mkdir("home", 0755);
      env["HOME"] = dir.file("home");
      std::vector<StartupPlace> places = startup_places(dir);
      if (place == places.size()) break;
      const StartupPlace &at = places[place];
      std::string what = std::string(kind) + " as " + at.name + (cpp ? "" : ", -nocpp") + ": ";
      write_file("prog.vp", PROGRAM);
      if (!make(at.path)) return what + "can't be made: " + strerror(errno) + "\n";
      std::vector<std::string> args = {"-vp", "prog.vp"};
      if (!cpp) args.insert(args.begin(), "-nocpp");
      RunResult r = run({.program = VEKC_BIN, .args = args, .env = env, .deadline = std::chrono::seconds(30)});
      if (r.timed_out) failed += what + "the run waited\n";
      if (r.status != 0 || r.err != at.message) failed += what + "status " + std::to_string(r.status) + "\n" + r.err;
      if (!exists("prog.c")) failed += what + "no C file\n";
      if (names_in(dir.file("tmp")) != std::set<std::string>{}) failed += what + "temporaries were left\n";
      undo_device(at.path);
    }

  TempDir dir;
  EnvChanges env = quiet_env(dir);
  write_file("prog.vp", PROGRAM);
  env["VEKT_REGISTRY_FILE"] = dir.file("missing");
  RunResult missing = run(VEKC_BIN, {"-vp", "prog.vp"}, env);
  fs::remove("prog.c");
  if (!make(dir.file("registry"))) return std::string(kind) + " as the registry: can't be made\n";
  env["VEKT_REGISTRY_FILE"] = dir.file("registry");
  RunResult r = run({.program = VEKC_BIN, .args = {"-vp", "prog.vp"}, .env = env, .deadline = std::chrono::seconds(30)});
  if (r.timed_out) failed += std::string(kind) + " as the registry: the run waited\n";
  if (r.status != missing.status || r.err != "Can't open file for reading: " + dir.file("registry") + "\n" + missing.err)
    failed += std::string(kind) + " as the registry: status " + std::to_string(r.status) + "\n" + r.err;
  undo_device(dir.file("registry"));
  return failed;
}

TEST(DriverFaults, StartupFilesThatAreNoRegularFiles) {
  EXPECT_EQ(startup_refused("a FIFO", make_fifo), "");
  EXPECT_EQ(startup_refused("a directory", make_directory), "");
  std::optional<std::string> device = in_own_mount_namespace([] { return startup_refused("a device", make_any_device); });
  if (!device) GTEST_SKIP() << "the device: " << NO_NAMESPACE;
  EXPECT_EQ(*device, "");
}

// ---- a full disk ----

// A disk that fills up, met at every file the run writes.  The limit of a
// file's size (no privileges needed; SIGXFSZ at its default, as a shell's
// ulimit leaves it) gives "File too large", in the translator and in the
// tools it runs; a small tmpfs, in a mount namespace of the test's own,
// "No space left on device".  The run fails with the file and the cause
// named, never by the signal, and leaves no file cut short: no C file, no
// response file, no copy and no scratch directory of the tools, under any
// name.  Only a response file that cannot be written leaves the C files,
// complete, as it always has; a log that cannot be written costs only its
// entry.  The C of the standard input fails as a C file does.
TEST(DriverFaults, FullDiskAtEveryFile) {
  TempDir dir;
  EnvChanges env = quiet_env(dir);
  write_file("big.vp", big_source());
  write_file("small.vp", PROGRAM);
  std::vector<std::string> defines;
  for (int k = 0; k < 300; ++k) defines.push_back("-DA_RATHER_LONG_NAME_" + std::to_string(k) + "=1");
  auto with_defines = [&](std::vector<std::string> args) {
    args.insert(args.begin(), defines.begin(), defines.end());
    return args;
  };
  ASSERT_EQ(run(VEKC_BIN, {"-nocpp", "-vp", "small.vp"}, env).status, 0);
  const std::string small_c = mask_time(read_file("small.c"));
  fs::remove("small.c");
  ASSERT_LT(small_c.size(), 4096u);
  // A limit that the C file fits and the object does not.
  ASSERT_EQ(run(VEKC_BIN, {"-nocpp", "-vp", "big.vp"}, env).status, 0);
  const rlim_t c_size = fs::file_size("big.c");
  ASSERT_EQ(run(VEKC_BIN, {"-nocpp", "-c", "big.vp"}, env).status, 0);
  const rlim_t object_size = fs::file_size("big.obj");
  fs::remove("big.obj");
  ASSERT_LT(c_size + 8192, object_size);
  const rlim_t compile_limit = (c_size + object_size) / 2;
  const char *const tool_failed = "[^]*File too large\n[^]*The compiler failed \\(exit status 2\\)\\.\n";
  const char *const preprocessor_failed =
      "[^]*File too large\n[^]*The C-preprocessor [^\n]* failed on big\\.vp \\(exit status 2\\)\\.\n";

  const struct {
    const char *name;
    std::vector<std::string> args;
    rlim_t limit;
    std::string err;         // a regular expression
    const char *left;        // the C file that stays complete, or null
    bool by_vektcpp;         // preprocessed by the installation's cpp
  } cases[] = {
      {"C file", {"-nocpp", "-vp", "big.vp"}, 64 * 1024, "Can't write big\\.c: File too large\n", nullptr, false},
      {"C file of a build", {"-nocpp", "big.vp"}, 64 * 1024, "Can't write big\\.c: File too large\n", nullptr, false},
      {"preprocessed copy", {"-vp", "big.vp"}, 64 * 1024, preprocessor_failed, nullptr, false},
      {"copy by the installation's cpp", {"-vp", "big.vp"}, 64 * 1024, preprocessor_failed, nullptr, true},
      {"object", {"-nocpp", "-c", "big.vp"}, compile_limit, tool_failed, nullptr, false},
      {"program", {"-nocpp", "big.vp"}, compile_limit, tool_failed, nullptr, false},
      {"response file", with_defines({"-nocpp", "small.vp"}), 4096, "Can't write vekc\\.rsp: File too large\n",
       "small.c", false},
      {"preprocessor's response file", with_defines({"small.vp"}), 4096, "Can't write cpp\\.rsp: File too large\n",
       nullptr, false},
  };
  for (const auto &c : cases) {
    EnvChanges case_env = env;
    if (c.by_vektcpp) case_env["VEKTCPP"] = STAGED_INSTALL + "/bin/cpp.exe";
    RunResult r = run({.program = VEKC_BIN, .args = c.args, .env = case_env, .file_size = c.limit});
    EXPECT_EQ(r.status, 255) << c.name;
    EXPECT_TRUE(std::regex_match(r.err, std::regex(c.err))) << c.name << ":\n" << r.err;
    std::set<std::string> expected = {"inputs", "tmp", "big.vp", "small.vp"};
    if (c.left) {
      expected.insert(c.left);
      EXPECT_EQ(mask_time(read_file(c.left)), small_c) << c.name;
    }
    EXPECT_EQ(names_in(dir.path), expected) << c.name;
    EXPECT_EQ(names_in(dir.file("tmp")), std::set<std::string>{}) << c.name;
    if (c.left) fs::remove(c.left);
  }

  // The log, at the limit already: the run goes on without its entry.
  write_file("warned.vp", WARNED);
  const std::string earlier = std::string(4095, '=') + "\n";
  write_file("VeKT_log.txt", earlier);
  RunResult logged =
      run({.program = VEKC_BIN, .args = {"-nocpp", "-vp", "-withlog", "warned.vp"}, .env = env, .file_size = 4096});
  EXPECT_EQ(logged.status, 0);
  EXPECT_EQ(logged.err, std::string("Can't open VeKT_log.txt for appending.\n") + WARNING);
  EXPECT_EQ(read_file("VeKT_log.txt"), earlier);
  EXPECT_TRUE(exists("warned.c"));
  for (const char *name : {"warned.vp", "warned.c", "VeKT_log.txt"}) fs::remove(name);

  // The C of the standard input, on the standard output.
  RunResult piped = run({.program = VEKC_BIN, .args = {"-O1"}, .env = env, .input = PROGRAM, .file_size = 1024});
  EXPECT_EQ(piped.status, 255);
  EXPECT_TRUE(std::regex_match(piped.err, std::regex("[^]*\nCan't write the standard output: File too large\n")))
      << piped.err;
  EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"inputs", "tmp", "big.vp", "small.vp"}));

  std::optional<std::string> failures = in_own_mount_namespace([&]() -> std::string {
    mkdir("full", 0755);
    if (mount("vekt-full", "full", "tmpfs", 0, "size=64k") != 0) return std::string("no tmpfs: ") + strerror(errno);
    std::string failed;
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"-nocpp", "-vp", "../big.vp"}, std::vector<std::string>{"-nocpp", "../big.vp"}}) {
      RunResult r = run({.program = VEKC_BIN, .args = args, .env = env, .dir = dir.file("full")});
      if (r.status != 255 || r.err != "Can't write big.c: No space left on device\n")
        failed += args[1] + ": status " + std::to_string(r.status) + "\n" + r.err;
      if (!names_in("full").empty()) failed += args[1] + ": files were left behind\n";
    }
    return failed;
  });
  if (!failures) GTEST_SKIP() << "the tmpfs case: " << NO_NAMESPACE;
  EXPECT_EQ(*failures, "");
}

// The same where the single pass is taken (a start-up file is read, and
// the first pass of a -nocpp run writes the C file alone), also in the
// check build, whose second pass writes a scratch file of its own beside
// it: a file of either that the disk cuts short fails the run with the
// translator's own report, never the check's, and no file stays.  A disk
// with room for the C file once (one page) takes it in any other build.
TEST(DriverFaults, FullDiskAtTheSinglePass) {
#if VEKT_CHECK_SINGLE_PASS
  const bool check_build = true;
#else
  const bool check_build = false;
#endif
  TempDir dir;
  EnvChanges env = quiet_env(dir);
  write_file(dir.file("inputs/VeKTRC.vp"), "");
  write_file("big.vp", big_source());
  write_file("small.vp", PROGRAM);
  ASSERT_EQ(run(VEKC_BIN, {"-nocpp", "-vp", "small.vp"}, env).status, 0);
  const std::string small_c = mask_time(read_file("small.c"));
  fs::remove("small.c");

  RunResult r = run({.program = VEKC_BIN, .args = {"-nocpp", "-vp", "big.vp"}, .env = env, .file_size = 64 * 1024});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, "Can't write big.c: File too large\n");
  EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"inputs", "tmp", "big.vp", "small.vp"}));

  std::optional<std::string> failures = in_own_mount_namespace([&]() -> std::string {
    std::string failed;
    const struct {
      const char *source, *size;
      int status;
      std::string err;
    } cases[] = {
        {"big", "64k", 255, "Can't write big.c: No space left on device\n"},
        {"small", "4k", check_build ? 255 : 0, check_build ? "Can't write small.c: No space left on device\n" : ""},
    };
    for (const auto &c : cases) {
      std::string full = std::string("full-") + c.source;
      mkdir(full.c_str(), 0755);
      if (mount("vekt-full", full.c_str(), "tmpfs", 0, (std::string("size=") + c.size).c_str()) != 0)
        return std::string("no tmpfs: ") + strerror(errno);
      RunResult r = run({.program = VEKC_BIN, .args = {"-nocpp", "-vp", std::string("../") + c.source + ".vp"},
                         .env = env, .dir = dir.file(full)});
      if (r.status != c.status || r.err != c.err)
        failed += std::string(c.source) + ": status " + std::to_string(r.status) + "\n" + r.err;
      std::set<std::string> left = names_in(full);
      bool complete = left == std::set<std::string>{"small.c"} && mask_time(read_file(full + "/small.c")) == small_c;
      if (c.status == 0 && !complete) failed += std::string(c.source) + ": no complete C file\n";
      if (c.status != 0 && !left.empty()) failed += std::string(c.source) + ": files were left behind\n";
    }
    return failed;
  });
  if (!failures) GTEST_SKIP() << "the tmpfs cases: " << NO_NAMESPACE;
  EXPECT_EQ(*failures, "");
}

// ---- memory ----

// Memory that runs out, wherever it does: for every limit of the address
// space from the least the translator starts in to what the source
// needs, the run ends well with the complete C, or fails with one "Out of
// memory" report of the translator's own, 255 and nothing left; never a
// signal.  The source is 100,000 global variables, whose single pass also
// keeps its record of the symbols.
TEST(DriverFaults, OutOfMemoryEndsLikeAnError) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "not under the sanitizers, which reserve more address space than any limit here leaves";
#endif
  TempDir dir;
  std::string globals;
  for (int k = 0; k < 100000; ++k) globals += "Real g" + std::to_string(k) + ";\n";
  write_file("globals.vp", globals);
  write_file("tiny.vp", PROGRAM);
  ASSERT_EQ(run(VEKC_BIN, {"-vp", "-nocpp", "globals.vp"}).status, 0);
  const std::string complete = mask_time(read_file("globals.c"));
  fs::remove("globals.c");

  auto limited = [](const char *source, rlim_t kib) {
    return run({.program = VEKC_BIN, .args = {"-vp", "-nocpp", source}, .address_space = kib * 1024});
  };
  rlim_t start = 1024;
  while (start < 64 * 1024 && limited("tiny.vp", start).status != 0) start += 256;
  fs::remove("tiny.c");
  ASSERT_LT(start, 64 * 1024u) << "the translator never starts";

  const std::regex report("\n(emalloc\\([0-9]+\\)|erealloc\\(0x[0-9a-f]+, [0-9]+\\)|operator new) : Out of memory( !!)?\n");
  int failed = 0;
  bool succeeded = false;
  for (rlim_t kib = start; !succeeded && kib < start + 256 * 1024; kib += 512) {
    RunResult r = limited("globals.vp", kib);
    std::string what = std::to_string(kib) + " KiB";
    if (r.status == 0) {
      succeeded = true;
      EXPECT_EQ(mask_time(read_file("globals.c")), complete) << what;
      fs::remove("globals.c");
    } else {
      ++failed;
      EXPECT_EQ(r.status, 255) << what << ":\n" << r.err;
      EXPECT_TRUE(std::regex_match(r.err, report)) << what << ":\n" << r.err;
    }
    EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"globals.vp", "tiny.vp"})) << what;
  }
  EXPECT_TRUE(succeeded);
  EXPECT_GT(failed, 0);
}

// ---- a FIFO as the source ----

// Writes text into a FIFO once a reader has opened it; gives up when told
// to stop.
void feed(const std::string &fifo, const std::string &text, const std::atomic<bool> &stop) {
  int fd = -1;
  while (!stop && (fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (fd < 0) return;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  for (size_t done = 0; done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
}

// A source that is a FIFO is read once, in every way of preprocessing and
// without: the run gives what it gives for a regular file of that name
// (the C, the messages, the status), never waits for a second writer, and
// leaves no copy.
TEST(DriverFaults, FifoSourceIsReadOnce) {
  const struct {
    const char *name;
    std::string source;
    std::vector<std::string> options;
  } sources[] = {
      {"a program", PROGRAM, {}},
      {"an error", "Func void main()\n{\n  x = ;\n}\n", {}},
      {"a warning, so two passes", "Func void main()\n{\n  Matrix M;\n  Integer i, j;\n  M(i, j, 1) = 2;\n}\n",
       {"-checkblock"}},
  };
  const struct {
    const char *name;
    const char *option;  // before the others
    const char *vektcpp;
    bool no_cl;
  } routes[] = {{"cl", nullptr, nullptr, false},
                {"VEKTCPP", nullptr, "cpp.exe", false},
                {"cpp", nullptr, nullptr, true},
                {"no preprocessor", "-nocpp", nullptr, false}};
  for (const auto &s : sources)
    for (const auto &route : routes) {
      TempDir dir;
      EnvChanges env = quiet_env(dir);
      if (route.vektcpp) env["VEKTCPP"] = STAGED_INSTALL + "/bin/" + route.vektcpp;
      if (route.no_cl) {
        env["MSVCDir"] = dir.file("no-vc");
        env["VEKTCC"] = STAGED_VC + "/bin/cl";
      }
      std::vector<std::string> args = s.options;
      if (route.option) args.insert(args.begin(), route.option);
      args.insert(args.end(), {"-vp", "src.vp"});
      std::string what = std::string(s.name) + " by " + route.name;

      write_file("src.vp", s.source);
      RunResult regular = run(VEKC_BIN, args, env);
      std::string regular_c = exists("src.c") ? mask_time(read_file("src.c")) : "";
      fs::remove("src.c");
      fs::remove("src.vp");
      ASSERT_EQ(mkfifo("src.vp", 0600), 0);

      std::atomic<bool> stop = false;
      std::thread writer(feed, dir.file("src.vp"), s.source, std::cref(stop));
      RunResult r = run({.program = VEKC_BIN, .args = args, .env = env, .deadline = std::chrono::seconds(30)});
      stop = true;
      writer.join();
      EXPECT_FALSE(r.timed_out) << what;
      EXPECT_EQ(r.status, regular.status) << what;
      EXPECT_EQ(r.err, regular.err) << what;
      EXPECT_EQ(exists("src.c") ? mask_time(read_file("src.c")) : "", regular_c) << what;
      std::set<std::string> expected = {"inputs", "tmp", "src.vp"};
      if (!regular_c.empty()) expected.insert("src.c");
      EXPECT_EQ(names_in(dir.path), expected) << what;
      EXPECT_EQ(names_in(dir.file("tmp")), std::set<std::string>{}) << what;
    }
}

// ---- names at the file system's limit ----

// A source named with up to 255 characters: its temporaries (the C file's
// own, the preprocessed copy, the response files) fit the file system
// whatever the name, so that the run ends as for a short name, in every
// mode; an object file fits while its name does.
TEST(DriverFaults, LongSourceNames) {
  for (size_t length : {248u, 250u, 252u, 253u, 254u, 255u}) {
    TempDir dir;
    EnvChanges env = quiet_env(dir);
    std::string base(length - 3, 'a');
    write_file(base + ".vp", PROGRAM);
    struct {
      std::vector<std::string> args;
      std::string made;
    } cases[] = {
        {{"-vp", base + ".vp"}, base + ".c"},
        {{"-nocpp", "-vp", base + ".vp"}, base + ".c"},
        {{base + ".vp"}, base},
        {{"-nocpp", base + ".vp"}, base},
        {{"-c", base + ".vp"}, base + ".obj"},
    };
    for (const auto &c : cases) {
      if (c.made.size() > 255) continue;
      std::string what = std::to_string(length) + " characters, " + c.args[0];
      RunResult r = run(VEKC_BIN, c.args, env);
      EXPECT_EQ(r.status, 0) << what << ":\n" << r.err;
      EXPECT_EQ(r.err, "") << what;
      EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"inputs", "tmp", base + ".vp", c.made})) << what;
      EXPECT_EQ(names_in(dir.file("tmp")), std::set<std::string>{}) << what;
      if (c.made == base) EXPECT_EQ(run(dir.file(base), {}).out, PROGRAM_OUTPUT) << what;
      fs::remove(c.made);
    }
  }
}

}  // namespace
