// vekc under faults of the machine: a device, FIFO, socket or directory
// where an output of the run goes (and a program named nul), a disk that
// fills up, memory that runs out, a source that is a FIFO, and names at
// the file system's limit.  Each run is of the real vekc; each case says
// the status, the messages and what the run leaves (no file cut short,
// nothing written onto a device).  A test that needs a mount namespace of
// its own skips, saying why, where the machine gives none; none of them
// ever touches the machine's own /dev/null.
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

// ---- a full disk ----

// A disk that fills up, met at every file the run writes.  The limit of a
// file's size (no privileges needed) gives "File too large"; a small
// tmpfs, in a mount namespace of the test's own, "No space left on
// device".  The run fails with the file and the cause named, and leaves
// no file cut short: no C file, no response file and no copy, under any
// name.  Only a response file that cannot be written leaves the C files,
// complete, as it always has.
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

  const struct {
    const char *name;
    std::vector<std::string> args;
    rlim_t limit;
    std::string err;         // a regular expression
    const char *left;        // the C file that stays complete, or null
  } cases[] = {
      {"C file", {"-nocpp", "-vp", "big.vp"}, 64 * 1024, "Can't write big\\.c: File too large\n", nullptr},
      {"C file of a build", {"-nocpp", "big.vp"}, 64 * 1024, "Can't write big\\.c: File too large\n", nullptr},
      {"preprocessed copy", {"-vp", "big.vp"}, 64 * 1024,
       "[^]*File too large\n[^]*The C-preprocessor [^\n]* failed on big\\.vp \\(exit status 2\\)\\.\n", nullptr},
      {"response file", with_defines({"-nocpp", "small.vp"}), 4096, "Can't write vekc\\.rsp: File too large\n",
       "small.c"},
      {"preprocessor's response file", with_defines({"small.vp"}), 4096, "Can't write cpp\\.rsp: File too large\n",
       nullptr},
  };
  for (const auto &c : cases) {
    RunResult r = run({.program = VEKC_BIN, .args = c.args, .env = env, .file_size = c.limit});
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
