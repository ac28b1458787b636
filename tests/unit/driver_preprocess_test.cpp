// The three preprocessing routes of vekc (a preprocessor named by VEKTCPP,
// the cl of MSVCDir with cpp.rsp, the installation's cpp), their files and
// commands, and what happens when no preprocessor can be used.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "support/driver_support.h"

using namespace driver_test;

namespace {

size_t count_of(const std::string &text, const std::string &part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// A directory with no start-up file, so that only the source is
// preprocessed.
EnvChanges no_startup_file(const TempDir &dir) {
  mkdir(dir.file("inputs").c_str(), 0755);
  return {{"VEKTINPUTS", dir.file("inputs")}};
}

const std::string INPUTS = STAGED_INSTALL + "/inputs";

// The preprocessor named by VEKTCPP writes to its standard output, which
// goes to the .vpi file in the temporary directory.  Only the second pass
// shows (and runs without hushrun) its command.
TEST(DriverPreprocess, VektcppRoute) {
  struct Case {
    const char *bin;
    std::vector<std::string> args;  // what the preprocessor is given
  } cases[] = {
      {VEKC_BIN, {"-D__VEKC__=1", "-Imy dir", "-I" + INPUTS, "-DMSVC=12", "-DX=1", "src/prog.vp"}},
      {VEKCRT_BIN, {"-DVEKT_RT=1", "-D__VEKC__=1", "-Imy dir", "-I" + INPUTS, "-DMSVC=12", "-DVEKT_RT=1", "-DX=1", "src/prog.vp"}},
  };
  for (const Case &c : cases) {
    TempDir dir;
    mkdir("src", 0755);
    mkdir("tmp", 0755);
    write_file("src/prog.vp", "");
    EnvChanges env = no_startup_file(dir);
    env["VEKTCPP"] = RECORD_CC;
    env["RECORD_CC_LOG"] = dir.file("log");
    env["TMP"] = dir.file("tmp");
    RunResult r = run(c.bin, {"-v", "-vp", "-DX=1", "-VPmy dir", "src/prog.vp"}, env);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> once = c.args, twice = c.args;
    twice.insert(twice.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(lines_with(read_file(dir.file("log")), "arg: "), twice);

    std::string vpi = dir.file("tmp") + "\\prog.vpi";
    std::string command = backslashed(RECORD_CC) + (c.bin == std::string(VEKCRT_BIN) ? " -DVEKT_RT=1" : "") +
                          " -D__VEKC__=1 \"-Imy dir\" \"-I" + backslashed(INPUTS) + "\" -DMSVC=12" +
                          (c.bin == std::string(VEKCRT_BIN) ? " -DVEKT_RT=1" : "") + " -DX=1 \"src\\prog.vp\" > \"" +
                          backslashed(vpi) + "\"\n";
    EXPECT_EQ(count_of(r.err, command), 1u) << r.err;
    EXPECT_EQ(count_of(r.err, "vekc is generating " + vpi + ".\n"), 1u);
    EXPECT_EQ(count_of(r.err, "vekc is removing " + vpi + ".\n"), 1u);
    EXPECT_TRUE(exists("prog.c"));
    EXPECT_FALSE(exists(dir.file("tmp/prog.vpi")));
  }
}

// The second pass leaves out nothing of its own preprocessing: where the
// preprocessor writes the same text for both passes, the first pass's C
// stands for the second's; where it writes another (here a preprocessor
// that writes one text and then another), the second pass reads its own
// copy and the C is that copy's.  Both copies go.  (A start-up file is
// read first, as in every run, here as an empty text.)
TEST(DriverPreprocess, TheSecondPassReadsItsOwnCopy) {
  const std::string print_1 = "Func void main()\n{\n  print 1;\n}\n", print_2 = "Func void main()\n{\n  print 2;\n}\n";
  const struct {
    std::string first, second;
    const char *c_holds, *c_lacks;
  } cases[] = {
      {print_1, print_1, "(signed int)1)", "(signed int)2)"},
      {print_1, print_2, "(signed int)2)", "(signed int)1)"},
  };
  for (const auto &c : cases) {
    TempDir dir;
    mkdir("tmp", 0700);
    write_file("prog.vp", "");
    write_file("texts", "%%\n" + c.first + "%%\n" + c.second + "%%\n");
    EnvChanges env = no_startup_file(dir);
    write_file(dir.file("inputs/VeKTRC.vp"), "");
    env["VEKTCPP"] = RECORD_CC;
    env["RECORD_CC_OUTPUT"] = dir.file("texts");
    env["TMP"] = dir.file("tmp");
    RunResult r = run(VEKC_BIN, {"-vp", "prog.vp"}, env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file("texts"), "");
    std::string c_text = read_file("prog.c");
    EXPECT_NE(c_text.find(c.c_holds), std::string::npos) << c_text;
    EXPECT_EQ(c_text.find(c.c_lacks), std::string::npos) << c_text;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("tmp")), {}), 0);
  }
}

// What -v shows after the set-up: from the start-up files on.
std::string after_initialization(const std::string &err) {
  const std::string mark = "Compiler Initialization ...\n";
  size_t at = err.find(mark);
  return at == std::string::npos ? err : err.substr(at + mark.size());
}

// A text of the tests with {I} as the installation, {D} as the test's
// directory and {B} as the test's directory with backslashes.
std::string filled(const std::string &text, const TempDir &dir) {
  return fill_marks(text, {{"{I}", backslashed(STAGED_INSTALL)}, {"{D}", dir.path}, {"{B}", backslashed(dir.path)}});
}

// What -v shows of each source, in the order of the passes: the first
// pass (which shows nothing of its own preprocessing) with its messages
// and the warning of a file without main(), then the second pass with its
// preprocessing, though that runs beside the first pass: its lines, the
// preprocessor's own messages on their streams (here a preprocessor that
// warns of an option it does not know, and a cl that writes each of its
// texts to the standard output, of which only the second pass's is
// shown), then the second pass, whose messages follow.  A start-up file is
// preprocessed in its place before.  A first pass whose C file meets a
// full disk (a small tmpfs as the working folder, in a mount namespace of
// the test's own) fails the source, which shows nothing of its second
// pass.  (The texts are filled as filled() says.)
TEST(DriverPreprocess, VerboseShowsEachSourcesStepsInOrder) {
  const std::string vektcpp = "{I}\\bin\\cpp.exe -Q -D__VEKC__=1 \"-I{I}\\inputs\" -DMSVC=12 ";
  const std::string cpp = "{I}\\bin\\cpp -traditional -D__VEKC__=1 -C \"-I{I}\\inputs\" -DMSVC=12 ";
  const std::string changed = "\"prog.vp\", in f(),  \"p\", Polynomial is changed to index\n";
  const std::string two_passes =
      "Func void f()\n{\n  Polynomial p;\n  Index I;\n  p = $;\n  I = Index(p);\n  print I;\n}\n";
  const std::string no_main = "Matrix A;\nFunc void f()\n{\n}\n";
  const std::string without_main = "\"prog.vp\", , Global variables are defined in the file without main()\n";
  const struct {
    const char *name;
    const char *route;  // VEKTCPP, cpp or cl
    bool startup;
    std::string source, other;  // prog.vp, and other.vp when not empty
    int status;
    std::string err, out;
    const char *disk = nullptr;  // the size of a tmpfs as the working folder
  } cases[] = {
      {"a preprocessor that warns, a start-up file, two passes", "VEKTCPP", true, two_passes, "", 0,
       "System startup file {B}\\inputs\\VeKTRC.vp was found.\n"
       "vekc is generating {D}/tmp\\VeKTRC.vpi.\n" +
           vektcpp + "\"{B}\\inputs\\VeKTRC.vp\" > \"{B}\\tmp\\VeKTRC.vpi\"\n"
           "cpp: ignoring unknown option '-Q'\n"
           "vekc is removing {D}/tmp\\VeKTRC.vpi.\n" +
           changed +
           "vekc is generating {D}/tmp\\prog.vpi.\n" +
           vektcpp + "\"prog.vp\" > \"{B}\\tmp\\prog.vpi\"\n"
           "cpp: ignoring unknown option '-Q'\n"
           "vekc is generating prog.c.\n" +
           changed + "vekc is removing {D}/tmp\\prog.vpi.\n",
       ""},
      {"the installation's cpp, one pass", "cpp", false, "Func void main()\n{\n  print 1;\n}\n", "", 0,
       "vekc is generating {D}/tmp\\prog.vpi.\n" + cpp + "\"prog.vp\" \"{B}\\tmp\\prog.vpi\"\n"
       "vekc is generating prog.c.\nvekc is removing {D}/tmp\\prog.vpi.\n",
       ""},
      {"a cl that writes to the standard output", "cl", false, "", "", 0,
       "vekc is generating {D}/tmp\\prog.vpi.\nvekc is generating cpp.rsp.\n\"{B}\\vc\\bin\\cl\" @cpp.rsp\n"
       "vekc is generating prog.c.\nvekc is removing prog.i.\n",
       "second\n"},
      {"the warning of a file without main(), then the next source", "cpp", false, no_main,
       "Func void main()\n{\n  print 1;\n}\n", 0,
       without_main + "vekc is generating {D}/tmp\\prog.vpi.\n" + cpp + "\"prog.vp\" \"{B}\\tmp\\prog.vpi\"\n" +
           "vekc is generating prog.c.\nvekc is removing {D}/tmp\\prog.vpi.\n"
           "vekc is generating {D}/tmp\\other.vpi.\n" +
           cpp + "\"other.vp\" \"{B}\\tmp\\other.vpi\"\n" +
           "vekc is generating other.c.\nvekc is removing {D}/tmp\\other.vpi.\n",
       ""},
      {"a full disk at the first pass's C file", "cpp", false, no_main + many_functions(3000), "", 255,
       "Can't write prog.c: No space left on device\n", "", "size=256k"},
  };
  // One case; "" when it shows what it should.
  auto run_case = [&](const auto &c) -> std::string {
    TempDir dir;
    mkdir("tmp", 0700);
    EnvChanges env = no_startup_file(dir);
    env["TMP"] = dir.file("tmp");
    if (c.startup) write_file(dir.file("inputs/VeKTRC.vp"), "Integer rc;\n");
    if (c.route == std::string("VEKTCPP")) env["VEKTCPP"] = STAGED_INSTALL + "/bin/cpp.exe -Q";
    if (c.route == std::string("cpp")) env["MSVCDir"] = dir.file("no-vc");
    if (c.route == std::string("cl")) {
      std::filesystem::create_directories("vc/bin");
      if (symlink(RECORD_CC.c_str(), "vc/bin/cl.exe") != 0) return "no link to the recording cl\n";
      env["MSVCDir"] = dir.file("vc");
      write_file("texts", "first\n%%\nsecond\n%%\n");
      env["RECORD_CC_OUTPUT"] = dir.file("texts");
    }
    std::string work = dir.path;
    if (c.disk) {
      work = dir.file("full");
      mkdir(work.c_str(), 0755);
      if (mount("vekt-full", work.c_str(), "tmpfs", 0, c.disk) != 0) return std::string("no tmpfs: ") + strerror(errno);
    }
    std::vector<std::string> args = {"-v", "-vp", "-checkpoly", "prog.vp"};
    write_file(work + "/prog.vp", c.source);
    if (!c.other.empty()) {
      write_file(work + "/other.vp", c.other);
      args.push_back("other.vp");
    }
    RunResult r = run({.program = VEKC_BIN, .args = args, .env = env, .dir = work});
    std::string failed;
    if (r.status != c.status) failed += "status " + std::to_string(r.status) + "\n";
    if (after_initialization(r.err) != filled(c.err, dir)) failed += "shown:\n" + after_initialization(r.err);
    if (r.out != c.out) failed += "out:\n" + r.out;
    if (c.disk && names_in(work) != std::set<std::string>{"prog.vp"}) failed += "files were left behind\n";
    if (!names_in(dir.file("tmp")).empty()) failed += "copies were left behind\n";
    if (c.disk) umount2(work.c_str(), MNT_DETACH);
    return failed;
  };
  bool disk_skipped = false;
  for (const auto &c : cases) {
    if (!c.disk) {
      EXPECT_EQ(run_case(c), "") << c.name;
      continue;
    }
    std::optional<std::string> failures = in_own_mount_namespace([&] { return run_case(c); });
    if (failures) EXPECT_EQ(*failures, "") << c.name;
    else disk_skipped = true;
  }
  if (disk_skipped) GTEST_SKIP() << "the full disk: " << NO_NAMESPACE;
}

// A first pass that fails while the second pass's preprocessing runs
// beside it shows nothing of that preprocessing: under -v the run says
// what it says without a preprocessor, neither the lines of the second
// preprocessing nor its preprocessor's own messages (here one that warns
// of an option it does not know, in each preprocessing).  Nothing of it
// stays: no copy, no response file, and its preprocessor has ended (here
// one that would sleep on).  The first pass reads a long text, so that the
// second preprocessing is under way when it fails.
TEST(DriverPreprocess, AFirstPassThatFailsShowsNothingOfTheSecondPreprocessing) {
  const std::string source = many_functions(20000) + "Func void main()\n{\n  x = ;\n}\n";
  const struct {
    const char *name;
    const char *vektcpp;  // "" for the preprocessor that sleeps
    bool without_cl;
  } cases[] = {
      {"a preprocessor that warns", "/bin/cpp.exe -Q", false},
      {"cl", nullptr, false},
      {"the installation's cpp", nullptr, true},
      {"a preprocessor that sleeps", "", false},
  };
  for (const auto &c : cases) {
    TempDir dir;
    mkdir("tmp", 0700);
    EnvChanges env = no_startup_file(dir);
    env["TMP"] = dir.file("tmp");
    write_file("prog.vp", source);
    RunResult nocpp = run(VEKC_BIN, {"-v", "-vp", "-nocpp", "prog.vp"}, env);
    std::set<std::string> left = {"inputs", "tmp", "prog.vp"};
    if (c.without_cl) env["MSVCDir"] = dir.file("no-vc");
    if (c.vektcpp && *c.vektcpp) env["VEKTCPP"] = STAGED_INSTALL + c.vektcpp;
    if (c.vektcpp && !*c.vektcpp) {
      env["VEKTCPP"] = RECORD_CC;
      write_file("texts", source + "%%\n" + source + "%%\n");
      env["RECORD_CC_OUTPUT"] = dir.file("texts");
      env["RECORD_CC_PIDFILE"] = dir.file("pid");
      env["RECORD_CC_SLEEP"] = "0,30";
      left.insert({"texts", "pid"});
    }
    RunResult r = run(VEKC_BIN, {"-v", "-vp", "prog.vp"}, env);
    EXPECT_EQ(r.status, 255) << c.name;
    EXPECT_EQ(nocpp.status, 255) << c.name;
    EXPECT_EQ(after_initialization(r.err), after_initialization(nocpp.err)) << c.name;
    EXPECT_EQ(names_in(dir.path), left) << c.name;
    EXPECT_EQ(names_in(dir.file("tmp")), std::set<std::string>{}) << c.name;
    std::vector<std::string> pids = lines_with(read_file(dir.file("pid")), "");
    if (pids.size() > 1) EXPECT_TRUE(process_gone(std::stoi(pids[1]))) << c.name;
  }
}

// A .vpi name in the shared temporary directory that someone else holds
// (a link, a file of another user) is not used: the run takes a name of
// its own there.
TEST(DriverPreprocess, PlantedTemporaryFileIsNotUsed) {
  const struct {
    const char *name;
    bool link;
  } cases[] = {{"link", true}, {"foreign file", false}};
  for (const auto &c : cases) {
    if (!c.link && geteuid() != 0) continue;  // only root can give a file away
    TempDir dir;
    mkdir("tmp", 01777);
    write_file("prog.vp", "");
    std::string planted = dir.file("tmp/prog.vpi");
    if (c.link) {
      ASSERT_EQ(symlink(dir.file("victim").c_str(), planted.c_str()), 0);
    } else {
      write_file(planted, "theirs");
      ASSERT_EQ(chown(planted.c_str(), 65534, 65534), 0);
    }
    EnvChanges env = no_startup_file(dir);
    env["VEKTCPP"] = RECORD_CC;
    env["TMP"] = dir.file("tmp");
    RunResult r = run(VEKC_BIN, {"-v", "-vp", "prog.vp"}, env);
    EXPECT_EQ(r.status, 0) << c.name << r.err;
    std::string own = backslashed(dir.file("tmp")) + "\\prog-";
    EXPECT_NE(r.err.find("> \"" + own), std::string::npos) << c.name << r.err;
    EXPECT_FALSE(exists(dir.file("victim"))) << c.name;
    if (!c.link) EXPECT_EQ(read_file(planted), "theirs");
    EXPECT_TRUE(exists(planted)) << c.name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("tmp")), {}), 1) << c.name;
  }
}

// The cl of MSVCDir (here one that records what it is given) preprocesses
// through cpp.rsp into prog.i in the working directory; both go once the
// source is read.  VEKTCPP set to cl goes the same way.
TEST(DriverPreprocess, ClRoute) {
  const struct {
    const char *bin;
    const char *vektcpp;
    const char *rsp;
  } cases[] = {
      {VEKC_BIN, nullptr, "-nologo -D__VEKC__=1 -C -P \"-I{I}\" -DMSVC=12 -DX=1 -Tc \"prog.vp\""},
      {VEKC_BIN, "cl", "-nologo -D__VEKC__=1 -C -P \"-I{I}\" -DMSVC=12 -DX=1 -Tc \"prog.vp\""},
      {VEKCRT_BIN, nullptr, "-nologo -DVEKT_RT=1 -D__VEKC__=1 -MT -C -P \"-I{I}\" -DMSVC=12 -DVEKT_RT=1 -DX=1 -Tc \"prog.vp\""},
  };
  for (const auto &c : cases) {
    TempDir dir;
    write_file("prog.vp", "");
    mkdir("vc", 0755);
    mkdir("vc/bin", 0755);
    ASSERT_EQ(symlink(RECORD_CC.c_str(), "vc/bin/cl.exe"), 0);
    EnvChanges env = no_startup_file(dir);
    env["MSVCDir"] = dir.file("vc");
    env["RECORD_CC_LOG"] = dir.file("log");
    if (c.vektcpp) env["VEKTCPP"] = c.vektcpp;
    RunResult r = run(c.bin, {"-v", "-vp", "-DX=1", "prog.vp"}, env);
    EXPECT_EQ(r.status, 0) << r.err;
    std::string rsp = with_dir(c.rsp, backslashed(INPUTS));
    EXPECT_EQ(lines_with(read_file(dir.file("log")), "rsp: "), (std::vector<std::string>{rsp, rsp}));
    EXPECT_EQ(count_of(r.err, "\"" + backslashed(dir.file("vc")) + "\\bin\\cl\" @cpp.rsp\n"), 1u) << r.err;
    EXPECT_FALSE(exists("cpp.rsp"));
    EXPECT_FALSE(exists("prog.i"));
  }
}

// Without a usable cl the installation's own cpp writes the .vpi file.
TEST(DriverPreprocess, InstallationCppRoute) {
  TempDir dir;
  mkdir("tmp", 0755);
  write_file("prog.vp", "");
  EnvChanges env = no_startup_file(dir);
  env["MSVCDir"] = dir.file("no-vc");
  env["TMP"] = dir.file("tmp");
  RunResult r = run(VEKC_BIN, {"-v", "-vp", "prog.vp"}, env);
  std::string i = backslashed(STAGED_INSTALL);
  std::string command = i + "\\bin\\cpp -traditional -D__VEKC__=1 -C \"-I" + i + "\\inputs\" -DMSVC=12 \"prog.vp\" \"" +
                        backslashed(dir.file("tmp")) + "\\prog.vpi\"\n";
  EXPECT_EQ(count_of(r.err, command), 1u) << r.err;
  EXPECT_FALSE(exists(dir.file("tmp/prog.vpi")));
}

// When no preprocessor can be found, that is said once, and the sources
// are read as they are for the rest of the run.
TEST(DriverPreprocess, NoPreprocessor) {
  TempDir dir;
  mkdir("empty", 0755);
  write_file("a.vp", "");
  write_file("b.vp", "");
  EnvChanges env = no_startup_file(dir);
  env["MSVCDir"] = dir.file("no-vc");
  env["VEKTDIR"] = dir.file("empty");
  RunResult r = run(VEKC_BIN, {"-vp", "a.vp", "b.vp"}, env);
  EXPECT_EQ(r.status, 0) << r.err;
  // (hushrun is missing from that installation too, for the tool chain's set-up.)
  EXPECT_EQ(r.err, "Can't run hushrun: no such program\nCan't find \"" + backslashed(dir.file("empty")) +
                       "\\bin\\cpp.exe\"\nWarning: No c-preprocessor (cpp) was found.\n"
                       "Note: C-preprocessor will not be used.\n");
  EXPECT_TRUE(exists("a.c"));
  EXPECT_TRUE(exists("b.c"));
}

}  // namespace
