// vekc through the preprocessor where its parts meet odd input: memory that
// runs out in the preprocessing stand-ins, a source name that holds a line
// end, and a drive-relative source name.  Each run is of the real vekc in
// every way of reading the source (-nocpp, the cl of the tool chain, the
// installation's cpp); each case says the status, the messages and what
// the run leaves.  A test that needs a mount namespace of its own skips,
// saying why, where the machine gives none.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <set>

#include "platform/platform_config.h"
#include "support/driver_support.h"

using namespace driver_test;
namespace fs = std::filesystem;

namespace {

// The ways of reading a source: without the preprocessor, or through cl,
// or through the installation's cpp (no cl is found).
struct Reading {
  const char *name;
  bool nocpp;
  bool without_cl;
};
const Reading readings[] = {
    {"-nocpp", true, false},
    {"cl", false, false},
    {"the installation's cpp", false, true},
};

// No start-up file is read (an empty inputs directory), the temporary
// files go to tmp/ (which must be empty after every run), and the reading's
// preprocessor is the one used.
EnvChanges env_for(const Reading &reading, const std::string &base) {
  mkdir((base + "/inputs").c_str(), 0755);
  mkdir((base + "/tmp").c_str(), 0700);
  EnvChanges env = {{"VEKTINPUTS", base + "/inputs"}, {"TMP", base + "/tmp"}};
  if (reading.without_cl) env["MSVCDir"] = base + "/no-vc";
  return env;
}

// A source of a test and what every reading of it gives.
struct SourceCase {
  const char *name;
  const char *text;
  int status;
  const char *message;  // after the quoted name of the source; null: none
};

std::vector<std::string> args_for(const Reading &reading, const std::string &source) {
  std::vector<std::string> args = {"-vp"};
  if (reading.nocpp) args.push_back("-nocpp");
  args.push_back(source);
  return args;
}

}  // namespace

// Memory that runs out in a preprocessing stand-in ends it as it ends the
// translator: "Out of memory", then the driver's report of the failed
// preprocessor, 255, and nothing left (no copy, no scratch directory, no
// .i).  For every limit of the address space from the least the
// translator starts in to what the source needs, the run ends well with
// the complete C or fails so; never a stand-in that aborts (the host may
// fail on its own, and the run with it).  The source's
// comments make the stand-ins' masks, so that they run out before the
// host preprocessor does.
TEST(DriverPreprocessFaults, OutOfMemoryInAStandInEndsLikeAnError) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "not under the sanitizers, which reserve more address space than any limit here leaves";
#endif
  std::string source;
  for (int k = 0; k < 60000; ++k)
    source += "// a comment line that the shield masks, number " + std::to_string(k) + "\n";
  source += "Func void main()\n{\n  print 1;\n}\n";
  const std::regex stand_in_report(
      "(^|\n)\noperator new : Out of memory\nThe C-preprocessor [^\n]* failed on c\\.vp \\(exit status 255\\)\\.\n$");
  for (const Reading &reading : readings) {
    if (reading.nocpp) continue;
    SCOPED_TRACE(reading.name);
    TempDir dir;
    write_file("c.vp", source);
    write_file("tiny.vp", "Func void main()\n{\n}\n");
    EnvChanges env = env_for(reading, dir.path);
    ASSERT_EQ(run(VEKC_BIN, args_for(reading, "c.vp"), env).status, 0);
    const std::string complete = mask_time(read_file("c.c"));
    fs::remove("c.c");

    auto limited = [&](const Reading &way, const char *file, rlim_t kib) {
      return run({.program = VEKC_BIN, .args = args_for(way, file), .env = env, .address_space = kib * 1024});
    };
    rlim_t start = 1024;
    while (start < 64 * 1024 && limited(readings[0], "tiny.vp", start).status != 0) start += 256;
    fs::remove("tiny.c");
    ASSERT_LT(start, 64 * 1024u) << "the translator never starts";

    const std::set<std::string> left = {"c.vp", "tiny.vp", "inputs", "tmp"};
    int stand_in_reports = 0;
    bool succeeded = false;
    for (rlim_t kib = start; !succeeded && kib < start + 256 * 1024; kib += 1024) {
      RunResult r = limited(reading, "c.vp", kib);
      std::string what = std::to_string(kib) + " KiB";
      if (r.status == 0) {
        succeeded = true;
        EXPECT_EQ(mask_time(read_file("c.c")), complete) << what;
        fs::remove("c.c");
      } else {
        EXPECT_EQ(r.status, 255) << what << ":\n" << r.err;
        EXPECT_EQ(r.err.find("(exit status 134)"), std::string::npos) << what << ":\n" << r.err;
        if (std::regex_search(r.err, stand_in_report)) ++stand_in_reports;
      }
      EXPECT_EQ(names_in(dir.path), left) << what;
      EXPECT_EQ(names_in(dir.file("tmp")), std::set<std::string>{}) << what;
    }
    EXPECT_TRUE(succeeded);
    EXPECT_GT(stand_in_reports, 0);
  }
}

// A source name that holds a line end (LF or CR) reads alike in every
// way: the messages name the file as the command line does, the C is the
// same, and nothing but the C is left.  (The preprocessor's line markers
// write the line end as \n or \r, which the translator reads back.)
TEST(DriverPreprocessFaults, ASourceNameWithALineEndReadsAlikeInEveryWay) {
  const SourceCase sources[] = {
      {"a program", "Func void main()\n{\n  print 1;\n}\n", 0, nullptr},
      {"an error on line 4", "Func void main()\n{\n  Integer x;\n  x = ;\n}\n", 255,
       ", line 4, in main(),  \"Integer x;   x = ;\", syntax error\n"},
  };
  for (const char *line_end : {"\n", "\r"}) {
    std::string name = std::string("x") + line_end + "y";
    for (const auto &s : sources) {
      SCOPED_TRACE(std::string(s.name) + (line_end[0] == '\n' ? ", LF" : ", CR"));
      std::string first_c;
      for (const Reading &reading : readings) {
        SCOPED_TRACE(reading.name);
        TempDir dir;
        write_file(name + ".vp", s.text);
        RunResult r = run(VEKC_BIN, args_for(reading, name + ".vp"), env_for(reading, dir.path));
        EXPECT_EQ(r.status, s.status) << r.err;
        EXPECT_EQ(r.err, s.message ? "\"" + name + ".vp\"" + s.message : "");
        std::set<std::string> left = {name + ".vp", "inputs", "tmp"};
        if (s.status == 0) left.insert(name + ".c");
        EXPECT_EQ(names_in(dir.path), left);
        EXPECT_EQ(names_in(dir.file("tmp")), std::set<std::string>{});
        if (s.status != 0) continue;
        std::string c = mask_time(read_file(name + ".c"));
        if (first_c.empty()) first_c = c;
        EXPECT_EQ(c, first_c);
      }
    }
  }
}

// A source that includes itself ends, through either preprocessor, with
// the host's report of the nesting and the driver's of the failure, 255,
// and nothing left: the copy that the host reads in its place stands for
// it in the search of the includes too, and is read as often as included.
TEST(DriverPreprocessFaults, ASourceThatIncludesItselfEnds) {
  for (const Reading &reading : readings) {
    if (reading.nocpp) continue;
    SCOPED_TRACE(reading.name);
    TempDir dir;
    write_file("s.vp", "#include \"s.vp\"\nFunc void main()\n{\n}\n");
    RunResult r = run({.program = VEKC_BIN, .args = args_for(reading, "s.vp"), .env = env_for(reading, dir.path),
                       .deadline = std::chrono::seconds(60)});
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 255) << r.err;
    EXPECT_NE(r.err.find("nested"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("The C-preprocessor "), std::string::npos) << r.err;
    EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"s.vp", "inputs", "tmp"}));
    EXPECT_EQ(names_in(dir.file("tmp")), std::set<std::string>{});
  }
}

namespace {

// In the namespace: the directory that drive letters map to is drive (the
// test's own), mounted there over an overlay of the nearest directory
// above it that exists, so that nothing of the machine's changes.  "" when
// it stands.
std::string drive_onto(const std::string &drive, const std::string &scratch) {
  fs::path above = VEKT_DRIVE_DIR;
  while (!fs::exists(above)) above = above.parent_path();
  if (above == VEKT_DRIVE_DIR) {
    if (mount(drive.c_str(), VEKT_DRIVE_DIR, nullptr, MS_BIND, nullptr) != 0)
      return std::string("can't bind the drive: ") + strerror(errno);
    return "";
  }
  if (above == above.root_path()) return "no directory above the drive's but the root";
  std::string upper = scratch + "/upper", work = scratch + "/work";
  fs::create_directories(upper);
  fs::create_directories(work);
  std::string options = "lowerdir=" + above.string() + ",upperdir=" + upper + ",workdir=" + work;
  if (mount("overlay", above.c_str(), "overlay", 0, options.c_str()) != 0)
    return std::string("can't lay an overlay on ") + above.string() + ": " + strerror(errno);
  std::error_code error;
  fs::create_directories(VEKT_DRIVE_DIR, error);
  if (error || mount(drive.c_str(), VEKT_DRIVE_DIR, nullptr, MS_BIND, nullptr) != 0)
    return std::string("can't make the drive's directory: ") + strerror(errno);
  return "";
}

}  // namespace

// A drive-relative source name (c:x.vp) names x.vp in the directory that
// drive letters map to: read in every way it gives the same C, its C goes
// into that directory as its name says, and nothing is left in the
// working directory (cl is told where its copy goes, as the copy is not
// the stem.i of the working directory).  A failure fails every way; the
// preprocessor's line markers name the source in the host's form.
TEST(DriverPreprocessFaults, ADriveRelativeSourceNameReadsAlikeInEveryWay) {
  TempDir dir;
  std::string drive = dir.file("drive"), work = dir.file("work");
  fs::create_directories(drive);
  fs::create_directories(work);
  std::optional<std::string> failures = in_own_mount_namespace([&]() -> std::string {
    std::string failed = drive_onto(drive, dir.file("overlay"));
    if (!failed.empty()) return "\1" + failed;
    const SourceCase sources[] = {
        {"x", "Func void main()\n{\n  print 1;\n}\n", 0, nullptr},
        {"bad", "Func void main()\n{\n  print y;\n}\n", 255,
         ", in main(), \"y(UndefType,UndefClass)\", Undefined variable\n"},
    };
    for (const auto &s : sources) {
      write_file(drive + "/" + s.name + ".vp", s.text);
      std::string first_c;
      for (const Reading &reading : readings) {
        std::string what = std::string(s.name) + ", " + reading.name + ": ";
        EnvChanges env = env_for(reading, dir.path);
        RunResult r = run({.program = VEKC_BIN, .args = args_for(reading, "c:" + std::string(s.name) + ".vp"),
                           .env = env, .dir = work});
        if (r.status != s.status) failed += what + "status " + std::to_string(r.status) + ": " + r.err + "\n";
        std::string named = reading.nocpp ? "c:" + std::string(s.name) : std::string(VEKT_DRIVE_DIR) + "/" + s.name;
        if (r.err != (s.message ? "\"" + named + ".vp\"" + s.message : "")) failed += what + "said " + r.err + "\n";
        std::set<std::string> in_drive = {"x.vp"};
        if (s.name == std::string("bad")) in_drive.insert("bad.vp");
        if (s.status == 0) in_drive.insert(std::string(s.name) + ".c");
        if (names_in(drive) != in_drive) failed += what + "the drive's directory holds something else\n";
        if (!names_in(work).empty() || !names_in(dir.file("tmp")).empty())
          failed += what + "a file is left in the working or the temporary directory\n";
        if (s.status != 0) continue;
        std::string c = mask_time(read_file(drive + "/" + s.name + ".c"));
        if (c.find("printf(\"ans = %d\\n\", (signed int)1);") == std::string::npos)
          failed += what + "the C lacks main\n";
        if (first_c.empty()) first_c = c;
        if (c != first_c) failed += what + "the C differs from -nocpp's\n";
        fs::remove(drive + "/" + s.name + ".c");
      }
    }
    return failed;
  });
  if (!failures) GTEST_SKIP() << NO_NAMESPACE;
  if (!failures->empty() && (*failures)[0] == '\1') GTEST_SKIP() << failures->substr(1);
  EXPECT_EQ(*failures, "");
}
