// The command line of vekc and vekcrt: how its words are sorted, the
// response text the compiler gets, the failures and exit statuses, the
// usage text, the banner and the interrupts.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <thread>

#include "support/driver_support.h"

using namespace driver_test;

namespace {

// The staged installation directory as it appears in a response text.
const std::string I = backslashed(STAGED_INSTALL);

const std::string STD_TAIL = "-DMSVC=12 -D_CRT_SECURE_NO_DEPRECATE=1 -I{I}\\include   "
                             "{I}\\lib\\libvksig.lib {I}\\lib\\libvkctr.lib {I}\\lib\\libvkgra.lib "
                             "{I}\\lib\\libvkmat.lib {I}\\lib\\libVeKT.lib user32.lib advapi32.lib wsock32.lib";
const std::string RT_TAIL = "-DMSVC=12 -D_CRT_SECURE_NO_DEPRECATE=1 -DVEKT_RT=1 -MT -I{I}\\include   "
                            "{I}\\librt\\libvksig.lib {I}\\librt\\libvkctr.lib {I}\\librt\\libvkgra.lib "
                            "{I}\\librt\\libvkmat.lib {I}\\librt\\libVeKT.lib user32.lib advapi32.lib wsock32.lib "
                            "winmm.lib";

struct ResponseCase {
  const char *name;
  bool realtime;
  std::vector<std::string> args;  // besides -nocpp
  std::string expected;           // {I}: the installation directory
};

const ResponseCase response_cases[] = {
    {"program_named_by_first_source", false, {"a.vp", "b.c"}, "b.c a.c  -O2 -fp:precise " + STD_TAIL + " -Fea  "},
    {"program_named_by_first_c_file", false, {"b.c", "a.vp"}, "b.c a.c  -O2 -fp:precise " + STD_TAIL + " -Feb  "},
    {"compile_only", false, {"-c", "a.vp"},
     "-c -O2 -fp:precise -DMSVC=12 -D_CRT_SECURE_NO_DEPRECATE=1 -I{I}\\include   a.c "},
    {"output_request_takes_no_word", false, {"a.vp", "-o", "prog"},
     "a.c  -O2 -fp:precise " + STD_TAIL + " -o  prog "},
    {"defines_reach_the_compiler", false, {"-DX=1", "-UY", "a.vp"},
     "a.c  -O2 -fp:precise " + STD_TAIL + " -Fea -DX=1 -UY  "},
    {"unknown_words_pass_on", false, {"a.vp", "-O1", "/MD", "m.lib"},
     "a.c  -O2 -fp:precise " + STD_TAIL + " -Fea -O1  \\MD m.lib "},
    {"words_with_blanks_are_quoted", false, {"my prog.vp", "-DS=a b"},
     "\"my prog.c\"  -O2 -fp:precise " + STD_TAIL + " -Fe\"my prog\" \"-DS=a b\"  "},
    {"static_stays_empty_for_cl", false, {"-static", "a.vp"}, "a.c  -O2 -fp:precise " + STD_TAIL + " -Fea  "},
    {"realtime_link", true, {"a.vp"}, "a.c  -O2 -fp:precise " + RT_TAIL + " -Fea  "},
    {"realtime_debug_compile_only", true, {"-g", "-c", "a.vp"},
     "-c -Zi -DMSVC=12 -D_CRT_SECURE_NO_DEPRECATE=1 -DVEKT_RT=1 -MT -I{I}\\include   a.c "},
};

void PrintTo(const ResponseCase &c, std::ostream *os) { *os << c.name; }

class ResponseText : public ::testing::TestWithParam<ResponseCase> {};

// The recording compiler shows what the build hands to the compiler; the
// response file and the generated C files are gone afterwards.
TEST_P(ResponseText, IsWrittenExactly) {
  const ResponseCase &c = GetParam();
  TempDir dir;
  for (const std::string &a : c.args)
    if (a.find(".vp") != std::string::npos) write_file(a, "");
  std::vector<std::string> args = {"-nocpp"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  RunResult r = run(c.realtime ? VEKCRT_BIN : VEKC_BIN, args,
                    {{"VEKTCC", RECORD_CC}, {"RECORD_CC_LOG", dir.file("log")}});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string log = read_file(dir.file("log"));
  EXPECT_EQ(lines_with(log, "arg: "), (std::vector<std::string>{"-nologo", "@vekc.rsp"}));
  EXPECT_EQ(lines_with(log, "rsp: "), std::vector<std::string>{with_dir(c.expected, I)});
  EXPECT_FALSE(exists("vekc.rsp"));
  EXPECT_FALSE(exists("a.c"));
  EXPECT_FALSE(exists("my prog.c"));
}

INSTANTIATE_TEST_SUITE_P(Driver, ResponseText, ::testing::ValuesIn(response_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// -static asks the host compilers cc and gcc for their own static options.
TEST(DriverCommand, StaticOptionFollowsTheCompilerName) {
  TempDir dir;
  write_file("a.vp", "");
  mkdir("bin", 0755);
  for (const char *cc : {"cc", "gcc"}) {
    std::string link = dir.file(std::string("bin/") + cc);
    ASSERT_EQ(symlink(RECORD_CC.c_str(), link.c_str()), 0);
  }
  const struct {
    const char *cc;
    const char *static_opt;
  } cases[] = {{"cc", " -Bstatic"}, {"gcc", " -static"}};
  for (const auto &c : cases) {
    unlink(dir.file("log").c_str());
    RunResult r = run(VEKC_BIN, {"-nocpp", "-static", "a.vp"},
                      {{"VEKTCC", c.cc}, {"RECORD_CC_LOG", dir.file("log")}, {"PATH", dir.file("bin") + ":/usr/bin:/bin"}});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string expected = "a.c  -O2 -fp:precise -DMSVC=12 -D_CRT_SECURE_NO_DEPRECATE=1 -I{I}\\include " +
                           std::string(c.static_opt) + "  " + STD_TAIL.substr(STD_TAIL.find("{I}\\lib")) + " -Fea  ";
    EXPECT_EQ(lines_with(read_file(dir.file("log")), "rsp: "), std::vector<std::string>{with_dir(expected, I)}) << c.cc;
  }
}

// -v runs the compiler without hushrun and shows the command and the text.
TEST(DriverCommand, VerboseShowsTheCompilerCommand) {
  TempDir dir;
  write_file("a.vp", "");
  RunResult r = run(VEKC_BIN, {"-v", "-nocpp", "a.vp"}, {{"VEKTCC", RECORD_CC}, {"RECORD_CC_LOG", dir.file("log")}});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string cc = backslashed(RECORD_CC);
  std::string text = with_dir("a.c  -O2 -fp:precise " + STD_TAIL + " -Fea  ", I);
  EXPECT_NE(r.err.find("vekc is generating vekc.rsp.\n" + cc + " @vekc.rsp\n" + cc + " " + text +
                       "\nvekc is removing vekc.rsp.\nvekc is removing a.c.\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(lines_with(read_file(dir.file("log")), "arg: "), std::vector<std::string>{"@vekc.rsp"});
}

// -vp keeps the generated C files and compiles nothing.
TEST(DriverCommand, VpOnlyKeepsTheCFiles) {
  TempDir dir;
  write_file("a.vp", "");
  write_file("b.vp", "");
  RunResult r = run(VEKC_BIN, {"-nocpp", "-vp", "a.vp", "b.vp"}, {{"VEKTCC", RECORD_CC}, {"RECORD_CC_LOG", dir.file("log")}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(exists("a.c"));
  EXPECT_TRUE(exists("b.c"));
  EXPECT_FALSE(exists(dir.file("log")));
}

TEST(DriverCommand, FailuresAndTheirStatuses) {
  TempDir dir;
  write_file("a.vp", "");
  const struct {
    const char *name;
    std::vector<std::string> args;
    EnvChanges env;
    const char *message;
  } cases[] = {
      {"nothing to compile", {}, {}, "No file to be compiled\n"},
      {"missing source", {"-nocpp", "missing.vp"}, {}, "Can't open srcfile for reading: missing.vp\n"},
      {"compiler fails", {"-nocpp", "a.vp"}, {{"VEKTCC", RECORD_CC}, {"RECORD_CC_STATUS", "3"}},
       "The compiler failed (exit status 3).\n"},
  };
  for (const auto &c : cases) {
    RunResult r = run(VEKC_BIN, c.args, c.env);
    EXPECT_EQ(r.status, 255) << c.name;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
    EXPECT_FALSE(exists("a.c")) << c.name;
    EXPECT_FALSE(exists("vekc.rsp")) << c.name;
  }
}

// Something else at the name vekc.rsp (here a directory) does not stop the
// build: the run writes a response file of its own and leaves it be.  A
// working directory that takes no new file stops it.
TEST(DriverCommand, ResponseFileOfTheRunsOwn) {
  TempDir dir;
  write_file("a.vp", "");
  mkdir("vekc.rsp", 0755);
  RunResult r = run(VEKC_BIN, {"-nocpp", "a.vp"}, {{"VEKTCC", RECORD_CC}, {"RECORD_CC_LOG", dir.file("log")}});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> args = lines_with(read_file(dir.file("log")), "arg: ");
  ASSERT_EQ(args.size(), 2u);
  EXPECT_TRUE(std::regex_match(args[1], std::regex("@vekc-[0-9]+\\.rsp"))) << args[1];
  EXPECT_TRUE(exists("vekc.rsp"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 3);  // a.vp, vekc.rsp, log

  if (geteuid() == 0) return;  // the superuser writes in any directory
  mkdir("shut", 0755);
  write_file("shut/b.c", "");
  chmod("shut", 0555);
  RunResult shut = run({.program = VEKC_BIN, .args = {"b.c"}, .env = {{"VEKTCC", RECORD_CC}}, .dir = dir.file("shut")});
  chmod("shut", 0755);
  EXPECT_EQ(shut.status, 255);
  EXPECT_EQ(shut.err, "Can't open vekc.rsp for writing\n");
}

// A source that fails its first pass leaves no C file and nothing is
// compiled; the other sources are still translated.  (Until the grammar
// reads statements, any text but an empty one is a syntax error.)
TEST(DriverCommand, SyntaxErrorLeavesNoCFile) {
  TempDir dir;
  write_file("bad.vp", ")\n");
  write_file("good.vp", "");
  RunResult r = run(VEKC_BIN, {"-nocpp", "bad.vp", "good.vp"}, {{"VEKTCC", RECORD_CC}, {"RECORD_CC_LOG", dir.file("log")}});
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.err.find("\"bad.vp\""), std::string::npos) << r.err;
  EXPECT_FALSE(exists("bad.c"));
  EXPECT_FALSE(exists("good.c"));
  EXPECT_FALSE(exists(dir.file("log")));
}

// Compiler options alone translate the standard input to the standard
// output, without a prologue, after the banner.
TEST(DriverCommand, ConsoleTranslation) {
  TempDir dir;
  RunResult ok = run(VEKC_BIN, {"-O1"}, {}, "");
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.out, "");
  RunResult bad = run(VEKC_BIN, {"-O1"}, {}, ")\n");
  EXPECT_EQ(bad.status, 255);
}

// The C written into a pipe is the C written into a file: what the
// generator decides by places in the output (an empty statement after a
// label that ends a switch, the stop of a function that reaches its end
// and not after a last return) does not depend on the target having them.
TEST(DriverCommand, ConsoleTranslationIntoAPipeOrAFile) {
  TempDir dir;
  const char *const source =
      "Func Integer f(n)\n  Integer n;\n{\n  switch (n) {\n  case 1:\n    n = 2;\n  default:\n  }\n}\n"
      "Func Integer g(n)\n  Integer n;\n{\n  return n;\n}\n";
  RunResult piped = run({.program = "/bin/sh", .args = {"-c", "\"$0\" -O1 | cat", VEKC_BIN}, .input = source});
  ASSERT_EQ(piped.status, 0) << piped.err;
  RunResult filed = run(VEKC_BIN, {"-O1"}, {}, source);
  ASSERT_EQ(filed.status, 0) << filed.err;
  EXPECT_EQ(filed.out, piped.out);
  EXPECT_NE(piped.out.find("\t\tdefault:\n\t\t;\n\t}\n\tvekt_no_return(\"f\");\n}\n"), std::string::npos) << piped.out;
  EXPECT_NE(piped.out.find("\t\treturn (n);\n\t}\n}\n"), std::string::npos) << piped.out;
}

TEST(DriverCommand, UsageText) {
  const char *const usage =
      "  vekc [options] [vp-files|c-files|o-files|libraries]\n"
      "Options:\n"
      "  -vp          Generate c-file from vp-file\n"
      "  -c           Generate obj-file from c-file or vp-file\n"
      "  -o PROG      Set executable file name as PROG\n"
      "  -Darg        Use 'arg' as an option for C pre-prosessor\n"
      "  -Uarg        Use 'arg' as an option for C pre-prosessor\n"
      "  -withlog     Output error message to the file VeKT.log\n"
      "  -novp        Use a file extension except 'vp'\n"
      "  -nocpp       Do not use C pre-processor\n"
      "  -VPdir       Set VP-file search path\n"
      "  -NcXXXX      Set buffer size as XXXX for code generation\n"
      "  -NpXXXX      Set program size as XXXX for internal process\n"
      "  -static      Use static linking\n"
      "  -checkblock  Check if block-matrix is used\n"
      "  -checkpoly   Check if polynomial and matrix is exchanged\n"
      "  -v           Verbosely list the information\n"
      "  -help        Print this message\n"
      "  -v4          Version 4 mode\n"
      "  -v5          Version 5 mode\n"
      "  -no_default_lib     Do not use default lib path\n"
      "  -no_default_include Do not use default include path\n"
      "   otherwise   Other options are passed to C compiler\n";
  TempDir dir;
  write_file("a.vp", "");
  for (const char *bin : {VEKC_BIN, VEKCRT_BIN}) {
    RunResult r = run(bin, {"-nocpp", "a.vp", "-help", "b.vp"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, usage);
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(exists("a.c"));
  }
}

TEST(DriverCommand, Banner) {
  const struct {
    const char *bin;
    std::vector<std::string> args;
    const char *title;
    const char *version;
  } cases[] = {
      {VEKC_BIN, {"-O1"}, "VeKT Compiler (vekc)", "5.3.47"},
      {VEKCRT_BIN, {"-O1"}, "VeKT Compiler (Real-Time)", "5.3.47"},
      {VEKC_BIN, {"-v4", "-O1"}, "VeKT Compiler (vekc)", "4.534"},
  };
  TempDir dir;
  for (const auto &c : cases) {
    RunResult r = run(c.bin, c.args);
    std::regex date("\tlast modified [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d [A-Z]+ \\d{4}\n");
    EXPECT_EQ(std::regex_replace(r.err, date, "\tlast modified DATE\n"),
              std::string("\n\t") + c.title + "\n\tWindowsXP/Vista/7/8(Visual C++ 2013) version " + c.version +
                  "\n\tlast modified DATE\n\tType  ^D(Unix)  or  ^Z(Dos/Windows)  to exit\n\n");
  }
}

// ---- interrupts ----

// While the compiler runs no source is being read: status -2.
TEST(DriverSignals, InterruptDuringTheCompileStep) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    TempDir dir;
    write_file("a.vp", "");
    Child vekc({.program = VEKC_BIN,
                .args = {"-nocpp", "a.vp"},
                .env = {{"VEKTCC", RECORD_CC}, {"RECORD_CC_PIDFILE", dir.file("pid")}, {"RECORD_CC_SLEEP", "30"}}});
    std::string pid = wait_for_content(dir.file("pid"));
    ASSERT_FALSE(pid.empty());
    kill(vekc.pid, sig);
    RunResult r = vekc.wait();
    kill(std::stoi(pid), SIGKILL);
    EXPECT_EQ(r.status, 254) << sig;
    EXPECT_EQ(r.err, "\n");
  }
}

// A source that is a pipe holds the translator inside its first pass.
struct PipeSource {
  std::string path;
  explicit PipeSource(const std::string &p) : path(p) { mkfifo(path.c_str(), 0644); }
  // Returns once the translator has opened the source.
  int open_writer() { return open(path.c_str(), O_WRONLY); }
  // Puts an empty file in the pipe's place, for the passes still to come.
  void replace_by_file() {
    unlink(path.c_str());
    write_file(path, "");
  }
};

TEST(DriverSignals, InterruptWhileASourceIsReadEndsWithOne) {
  TempDir dir;
  PipeSource src(dir.file("a.vp"));
  Child vekc({.program = VEKC_BIN, .args = {"-nocpp", "-vp", "a.vp"}});
  int fd = src.open_writer();
  kill(vekc.pid, SIGINT);
  RunResult r = vekc.wait();
  close(fd);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\n");
}

// A floating-point fault fails the translation: reported with the source,
// its C file removed, status -1.
TEST(DriverSignals, FloatingPointFaultFailsTheSource) {
  TempDir dir;
  PipeSource src(dir.file("a.vp"));
  Child vekc({.program = VEKC_BIN, .args = {"-nocpp", "-vp", "a.vp"}});
  int fd = src.open_writer();
  kill(vekc.pid, SIGFPE);
  RunResult r = vekc.wait();
  close(fd);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, "\"a.vp\", , Floating point execption\n");
  EXPECT_FALSE(exists("a.c"));
}

// An interrupt that was ignored when the translator started stays ignored.
TEST(DriverSignals, IgnoredInterruptStaysIgnored) {
  TempDir dir;
  PipeSource src(dir.file("a.vp"));
  Child vekc({.program = VEKC_BIN, .args = {"-nocpp", "-vp", "a.vp"}, .ignore_sigint = true});
  int fd = src.open_writer();
  src.replace_by_file();
  kill(vekc.pid, SIGINT);
  close(fd);
  RunResult r = vekc.wait();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(exists("a.c"));
}

// A parent that ignores SIGCHLD (as bash's trap '' CHLD leaves it)
// takes no child's status from the run: the source is preprocessed, the
// program built, and it runs.
TEST(DriverSignals, IgnoredChildSignalStillWaitsForEveryChild) {
  TempDir dir;
  write_file("a.vp", "Func void main()\n{\n  print 6 * 7;\n}\n");
  RunResult r = run("/bin/bash", {"-c", "trap '' CHLD; exec \"$0\" a.vp", VEKC_BIN});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  RunResult program = run(dir.file("a"), {});
  EXPECT_EQ(program.status, 0);
  EXPECT_EQ(program.out, "ans = 42\n");
}

}  // namespace
