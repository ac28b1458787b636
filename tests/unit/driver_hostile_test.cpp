// vekc under hostile names, planted links, shared directories, failing
// preprocessors and interrupts: a file name is only ever a file name,
// nothing is written through a link nor removed unless this run wrote it,
// runs in one directory never meet, and every failure fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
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

// The three ways to preprocess: the cl of the registry's Visual C++ with
// cpp.rsp, a preprocessor named by VEKTCPP (the installation's own, which
// writes to its standard output), and the installation's cpp when there is
// no cl (which VEKTCC then names for the build).  No start-up file is
// read, so only the source is preprocessed.
struct Route {
  const char *name;
  EnvChanges env;
};

std::vector<Route> routes(const TempDir &dir) {
  mkdir(dir.file("inputs").c_str(), 0755);
  mkdir(dir.file("tmp").c_str(), 0700);
  EnvChanges base = {{"VEKTINPUTS", dir.file("inputs")}, {"TMP", dir.file("tmp")}};
  std::vector<Route> all = {{"cl", base}, {"VEKTCPP", base}, {"cpp", base}};
  all[1].env["VEKTCPP"] = STAGED_INSTALL + "/bin/cpp.exe";
  all[2].env["MSVCDir"] = dir.file("no-vc");
  all[2].env["VEKTCC"] = STAGED_VC + "/bin/cl";
  return all;
}

// ---- names ----

// Names that a shell or a tool would read as something else: an option,
// a response file, two words, a second command, a substitution.  Each is
// translated, preprocessed, compiled and linked as the file it names.  The
// decoys are what a tool would read if it took "@x..." for a response
// file.
TEST(DriverHostile, FileNamesAreOnlyFileNames) {
  const char *const names[] = {"@x", "-x", "a b", "semi;x", "d$(touch pwned)", "tab\tx"};
  for (const char *name : names) {
    TempDir dir;
    for (const Route &route : routes(dir)) {
      std::string what = std::string(name) + " by " + route.name;
      write_file("x.c", "-o pwned\n");
      write_file("x.vp", "-o pwned\n");
      write_file(std::string(name) + ".vp", PROGRAM);
      RunResult r = run(VEKC_BIN, {std::string(name) + ".vp"}, route.env);
      ASSERT_EQ(r.status, 0) << what << ":\n" << r.err;
      EXPECT_EQ(r.err, "") << what;
      EXPECT_EQ(run(dir.file(name), {}).out, PROGRAM_OUTPUT) << what;
      EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"inputs", "tmp", "x.c", "x.vp", std::string(name) + ".vp", name}))
          << what;
      EXPECT_EQ(names_in(dir.file("tmp")), std::set<std::string>{}) << what;
      fs::remove(dir.file(name));
    }
  }
}

// A double quote cannot be written on a command line: a name that holds
// one is refused where it would be, and only there.
TEST(DriverHostile, NameWithADoubleQuote) {
  TempDir dir;
  write_file("q\"x.vp", PROGRAM);
  const struct {
    std::vector<std::string> args;
    int status;
    const char *err;
    bool c_file;
  } cases[] = {
      {{"q\"x.vp"}, 255, "Can't put q\"x.vp on a command line: it holds a double quote\n", false},
      {{"-nocpp", "q\"x.vp"}, 255, "Can't put q\"x.c on a command line: it holds a double quote\n", false},
      {{"-nocpp", "-vp", "q\"x.vp"}, 0, "", true},
  };
  for (const auto &c : cases) {
    fs::remove("q\"x.c");
    RunResult r = run(VEKC_BIN, c.args, {{"VEKTCC", RECORD_CC}, {"RECORD_CC_LOG", dir.file("log")}});
    EXPECT_EQ(r.status, c.status) << c.args[0];
    EXPECT_EQ(r.err, c.err) << c.args[0];
    EXPECT_EQ(exists("q\"x.c"), c.c_file) << c.args[0];
    EXPECT_FALSE(exists(dir.file("log"))) << c.args[0];
  }
}

// The directories of the installation, of Visual C++ and of the temporary
// files, from the environment or the registry, stay one word whatever
// they hold, or are refused when a command line or the search path cannot
// carry them.
TEST(DriverHostile, HostileDirectories) {
  TempDir dir;
  std::vector<Route> all = routes(dir);
  const std::string odd = dir.file("in st;$(touch pwned)");
  ASSERT_EQ(symlink(STAGED_INSTALL.c_str(), odd.c_str()), 0);
  ASSERT_EQ(symlink(STAGED_VC.c_str(), dir.file("v c$(x)").c_str()), 0);
  mkdir(dir.file("t mp;$(x)").c_str(), 0700);
  write_file(dir.file("registry"), "[SOFTWARE\\KESTRA\\VeKT-VC\\5.3.47]\nVEKTDIR=" + dir.file("in st$(x)") +
                                       "\n[SOFTWARE\\Microsoft\\VisualStudio\\12.0\\VSPerf]\nVSPerfReportPath=" +
                                       dir.file("v c$(x)") + "/\n");
  ASSERT_EQ(symlink(STAGED_INSTALL.c_str(), dir.file("in st$(x)").c_str()), 0);
  write_file("prog.vp", PROGRAM);

  struct Case {
    const char *name;
    EnvChanges env;
  };
  std::vector<Case> cases = {
      {"TMP by VEKTCPP", all[1].env},
      {"TMP by cpp", all[2].env},
      {"VEKTDIR by cl", all[0].env},
      {"VEKTDIR by cpp", all[2].env},
      {"registry by cl", all[0].env},
      {"registry by cpp", all[2].env},
  };
  for (int i : {0, 1}) cases[i].env["TMP"] = dir.file("t mp;$(x)");
  for (int i : {2, 3}) cases[i].env["VEKTDIR"] = dir.file("in st$(x)");
  for (int i : {4, 5}) cases[i].env["VEKT_REGISTRY_FILE"] = dir.file("registry");
  for (const Case &c : cases) {
    RunResult r = run(VEKC_BIN, {"prog.vp"}, c.env);
    ASSERT_EQ(r.status, 0) << c.name << ":\n" << r.err;
    EXPECT_EQ(run(dir.file("prog"), {}).out, PROGRAM_OUTPUT) << c.name;
    EXPECT_FALSE(exists("pwned")) << c.name;
    EXPECT_EQ(names_in(dir.file("t mp;$(x)")), std::set<std::string>{}) << c.name;
    fs::remove("prog");
  }

  // What the search path or a command line cannot carry.
  const struct {
    std::string vektdir;
    std::string err;
  } refused[] = {
      {odd, "Can't put " + backslashed(odd) + "\\bin on the search path: it holds ';'\n"},
      {dir.file("q\"uote"), "Can't put " + dir.file("q\"uote") + " on a command line: it holds a double quote\n"},
  };
  for (const auto &c : refused) {
    RunResult r = run(VEKC_BIN, {"prog.vp"}, {{"VEKTDIR", c.vektdir}});
    EXPECT_EQ(r.status, 255) << c.vektdir;
    EXPECT_EQ(r.err, c.err) << c.vektdir;
    EXPECT_FALSE(exists("prog.c"));
    EXPECT_FALSE(exists("pwned"));
  }
}

// ---- links and other people's files ----

// A link planted at any name the run writes sends nothing anywhere: the
// files outside stay as they were, a link at the C file's name fails the
// source, every other one is passed by (and left where it is), and the
// program takes the place of a link at its name.
TEST(DriverHostile, PlantedLinksAreNeverFollowed) {
  const struct {
    const char *name;
    const char *route;
  } cases[] = {{"prog.c", "cl"},   {"vekc.rsp", "cl"}, {"cpp.rsp", "cl"},          {"prog.i", "cl"},
               {"prog", "cl"},     {"prog.c", "cpp"},  {"tmp/prog.vpi", "VEKTCPP"}, {"tmp/prog.vpi", "cpp"}};
  for (const auto &c : cases)
    for (bool dangling : {false, true}) {
      TempDir dir;
      Route route = routes(dir)[std::string(c.route) == "cl" ? 0 : std::string(c.route) == "VEKTCPP" ? 1 : 2];
      std::string what = std::string(c.name) + " by " + c.route + (dangling ? ", dangling" : "");
      mkdir("outside", 0755);
      write_file("outside/victim", "precious");
      std::string target = dir.file(dangling ? "outside/new" : "outside/victim");
      ASSERT_EQ(symlink(target.c_str(), c.name), 0);
      write_file("prog.vp", PROGRAM);
      RunResult r = run(VEKC_BIN, {"prog.vp"}, route.env);
      EXPECT_EQ(names_in("outside"), std::set<std::string>{"victim"}) << what;
      EXPECT_EQ(read_file("outside/victim"), "precious") << what;
      struct stat st;
      if (std::string(c.name) == "prog.c") {
        EXPECT_EQ(r.status, 255) << what;
        EXPECT_EQ(r.err, "Can't open destfile for writing: prog.c\n") << what;
        EXPECT_EQ(lstat("prog.c", &st), 0) << what;
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << what;
        EXPECT_FALSE(exists("prog")) << what;
      } else {
        ASSERT_EQ(r.status, 0) << what << ":\n" << r.err;
        EXPECT_EQ(r.err, "") << what;
        EXPECT_EQ(run(dir.file("prog"), {}).out, PROGRAM_OUTPUT) << what;
        ASSERT_EQ(lstat(c.name, &st), 0) << what;
        EXPECT_EQ(S_ISLNK(st.st_mode), std::string(c.name) != "prog") << what;
        EXPECT_FALSE(exists("prog.c")) << what;
      }
    }
}

// A C file's name held by something this run could not have written (a
// read-only file, another user's file, a directory) fails the source and
// is left as it was.
TEST(DriverHostile, WhatTheRunCouldNotWriteStays) {
  TempDir dir;
  write_file("prog.vp", PROGRAM);
  const struct {
    const char *name;
    bool root_only;
  } cases[] = {{"read-only", false}, {"foreign", true}, {"directory", false}};
  for (const auto &c : cases) {
    if (c.root_only && geteuid() != 0) continue;
    std::string kind = c.name;
    if (kind == "directory") {
      mkdir("prog.c", 0755);
    } else {
      write_file("prog.c", "mine\n");
      chmod("prog.c", kind == "read-only" ? 0444 : 0644);
      if (kind == "foreign") ASSERT_EQ(chown("prog.c", 65534, 65534), 0);
    }
    for (const char *option : {"-vp", "-c"}) {
      RunResult r = run(VEKC_BIN, {"-nocpp", option, "prog.vp"});
      EXPECT_EQ(r.status, 255) << c.name << option;
      EXPECT_EQ(r.err, "Can't open destfile for writing: prog.c\n") << c.name << option;
      struct stat st;
      ASSERT_EQ(lstat("prog.c", &st), 0) << c.name << option;
      if (kind == "directory") {
        EXPECT_TRUE(S_ISDIR(st.st_mode));
      } else {
        EXPECT_EQ(read_file("prog.c"), "mine\n") << c.name << option;
        EXPECT_EQ(st.st_mode & 0777, kind == "read-only" ? 0444u : 0644u) << c.name << option;
      }
      EXPECT_FALSE(exists("prog.obj"));
    }
    fs::remove_all("prog.c");
  }
}

// A directory or a device is no source.
TEST(DriverHostile, NotAFileNotASource) {
  TempDir dir;
  mkdir("d.vp", 0755);
  ASSERT_EQ(symlink("/dev/null", "dev.vp"), 0);
  for (const char *name : {"d.vp", "dev.vp"})
    for (bool cpp : {true, false}) {
      std::vector<std::string> args = {"-vp", name};
      if (!cpp) args.insert(args.begin(), "-nocpp");
      RunResult r = run(VEKC_BIN, args);
      EXPECT_EQ(r.status, 255) << name;
      EXPECT_EQ(r.err, std::string("Can't open srcfile for reading: ") + name + "\n") << name;
      EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"d.vp", "dev.vp"})) << name;
    }
}

// ---- failing preprocessors ----

// A preprocessor that fails (here on an #include of a file that does not
// exist) fails the source: its own messages, then which preprocessor
// failed on what, status 255, no C file and no copy left.
TEST(DriverHostile, FailingPreprocessorFailsTheSource) {
  TempDir dir;
  std::vector<Route> all = routes(dir);
  write_file("prog.vp", std::string("#include \"missing.vph\"\n") + PROGRAM);
  const std::string i = backslashed(STAGED_INSTALL);
  // The preprocessor as the command names it.
  const std::string named[] = {backslashed(STAGED_VC) + "\\\\bin\\cl", backslashed(STAGED_INSTALL) + "\\bin\\cpp.exe",
                               i + "\\bin\\cpp"};
  for (size_t k = 0; k < all.size(); ++k) {
    RunResult r = run(VEKC_BIN, {"prog.vp"}, all[k].env);
    EXPECT_EQ(r.status, 255) << all[k].name;
    EXPECT_NE(r.err.find("missing.vph"), std::string::npos) << all[k].name << ":\n" << r.err;
    std::string last = "The C-preprocessor " + named[k] + " failed on prog.vp (exit status ";
    EXPECT_NE(r.err.find(last), std::string::npos) << all[k].name << ":\n" << r.err;
    EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"inputs", "tmp", "prog.vp"})) << all[k].name;
    EXPECT_EQ(names_in(dir.file("tmp")), std::set<std::string>{}) << all[k].name;
  }

  // A preprocessor named by VEKTCPP that cannot run, or that fails.
  write_file("prog.vp", PROGRAM);
  const struct {
    std::string vektcpp;
    std::string err;
  } cases[] = {
      {dir.file("nowhere/cpp"), "Can't run " + dir.file("nowhere/cpp") + ": no such program\n"
                                "The C-preprocessor " + backslashed(dir.file("nowhere/cpp")) +
                                " failed on prog.vp (exit status 127).\n"},
      {"false", "The C-preprocessor false failed on prog.vp (exit status 1).\n"},
  };
  for (const auto &c : cases) {
    EnvChanges env = all[1].env;
    env["VEKTCPP"] = c.vektcpp;
    env["VEKTCC"] = RECORD_CC;
    env["RECORD_CC_LOG"] = dir.file("log");
    RunResult r = run(VEKC_BIN, {"prog.vp"}, env);
    EXPECT_EQ(r.status, 255) << c.vektcpp;
    EXPECT_EQ(r.err, c.err) << c.vektcpp;
    EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"inputs", "tmp", "prog.vp"})) << c.vektcpp;
  }
}

// ---- runs at once in one directory ----

// Runs at once in one working directory (as make -j starts them), on one
// source or on several, each end with 0 and their complete output, and
// leave nothing else behind.
TEST(DriverHostile, RunsAtOnceInOneDirectory) {
  TempDir dir;
  std::vector<Route> all = routes(dir);
  write_file("prog.vp", PROGRAM);
  RunResult solo = run(VEKC_BIN, {"-vp", "prog.vp"}, all[0].env);
  ASSERT_EQ(solo.status, 0) << solo.err;
  const std::string expected_c = mask_time(read_file("prog.c"));
  fs::remove("prog.c");
  for (int k = 0; k < 6; ++k)
    write_file("p" + std::to_string(k) + ".vp",
               "Func void main()\n{\n  Integer n;\n  n = " + std::to_string(k) + ";\n  print n;\n}\n");

  const struct {
    const char *name;
    int at_once, rounds;
    bool one_source, link;
  } cases[] = {
      {"one source, C only", 2, 20, true, false}, {"one source, C only", 6, 10, true, false},
      {"many sources, linked", 2, 10, false, true}, {"many sources, linked", 6, 4, false, true},
      {"one source, linked", 2, 6, true, true},
  };
  for (const auto &c : cases)
    for (const Route &route : {all[0], all[1]})
      for (int round = 0; round < c.rounds; ++round) {
        std::string what = std::string(c.name) + ", " + std::to_string(c.at_once) + " at once by " + route.name;
        std::vector<std::unique_ptr<Child>> runs;
        for (int k = 0; k < c.at_once; ++k) {
          std::string source = c.one_source ? "prog.vp" : "p" + std::to_string(k) + ".vp";
          std::vector<std::string> args = {source};
          if (!c.link) args.insert(args.begin(), "-vp");
          runs.push_back(std::make_unique<Child>(Command{.program = VEKC_BIN, .args = args, .env = route.env}));
        }
        for (int k = 0; k < c.at_once; ++k) {
          RunResult r = runs[static_cast<size_t>(k)]->wait();
          ASSERT_EQ(r.status, 0) << what << ", run " << k << ":\n" << r.err;
          EXPECT_EQ(r.err, "") << what;
          if (c.link && !c.one_source)
            EXPECT_EQ(run(dir.file("p" + std::to_string(k)), {}).out, "n = " + std::to_string(k) + "\n") << what;
        }
        std::set<std::string> left = names_in(dir.path);
        for (int k = 0; k < 6; ++k) left.erase("p" + std::to_string(k) + ".vp");
        if (c.link) {
          for (int k = 0; k < 6; ++k) left.erase("p" + std::to_string(k));
          if (c.one_source) EXPECT_EQ(run(dir.file("prog"), {}).out, PROGRAM_OUTPUT) << what;
          left.erase("prog");
        } else {
          EXPECT_EQ(mask_time(read_file("prog.c")), expected_c) << what;
          left.erase("prog.c");
        }
        EXPECT_EQ(left, (std::set<std::string>{"inputs", "tmp", "prog.vp"})) << what;
        EXPECT_EQ(names_in(dir.file("tmp")), std::set<std::string>{}) << what;
        fs::remove("prog.c");
      }
}

// ---- interrupts ----

// Waits until the directory holds a name besides the ones given.
bool wait_for_new_name(const std::string &dir, const std::set<std::string> &known) {
  for (int i = 0; i < 2000; ++i) {
    for (const std::string &name : names_in(dir))
      if (!known.count(name)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// An interrupt, a termination request, a hang-up or a closed pipe while a
// source is translated leaves no C file cut short: the one being written goes (a
// complete one may stay).
TEST(DriverHostile, InterruptDuringTranslationLeavesNoHalfFile) {
  TempDir dir;
  write_file("prog.vp", many_functions(20000) + "Func void main()\n{\n  print f1(1);\n}\n");
  ASSERT_EQ(run(VEKC_BIN, {"-nocpp", "-vp", "prog.vp"}).status, 0);
  const std::string complete = mask_time(read_file("prog.c"));
  fs::remove("prog.c");
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    Child vekc({.program = VEKC_BIN, .args = {"-nocpp", "-vp", "prog.vp"}});
    ASSERT_TRUE(wait_for_new_name(dir.path, {"prog.vp"}));
    kill(vekc.pid, sig);
    RunResult r = vekc.wait();
    EXPECT_EQ(r.status, 1) << sig;
    EXPECT_EQ(r.err, "\n") << sig;
    std::set<std::string> left = names_in(dir.path);
    if (left.count("prog.c")) EXPECT_EQ(mask_time(read_file("prog.c")), complete) << sig;
    left.erase("prog.c");
    EXPECT_EQ(left, std::set<std::string>{"prog.vp"}) << sig;
    fs::remove("prog.c");
  }
}

// No start-up file, the temporary files in tmp/, and a preprocessor that
// records its process id in pid and sleeps as RECORD_CC_SLEEP says: a cl
// of a Visual C++ of the test's own, or the one VEKTCPP names.
EnvChanges sleeping_preprocessor(const TempDir &dir, bool by_cl, const char *sleep) {
  mkdir(dir.file("inputs").c_str(), 0755);
  mkdir(dir.file("tmp").c_str(), 0700);
  EnvChanges env = {{"VEKTINPUTS", dir.file("inputs")},
                    {"TMP", dir.file("tmp")},
                    {"RECORD_CC_PIDFILE", dir.file("pid")},
                    {"RECORD_CC_SLEEP", sleep}};
  if (by_cl) {
    fs::create_directories(dir.file("vc/bin"));
    fs::create_symlink(RECORD_CC, dir.file("vc/bin/cl.exe"));
    env["MSVCDir"] = dir.file("vc");
  } else {
    env["VEKTCPP"] = RECORD_CC;
  }
  return env;
}

// An interrupt, a termination request, a hang-up or a closed pipe while
// a source is preprocessed ends the preprocessor, and the run leaves none
// of its files: no response file, no copy, neither in the working
// directory nor in the temporary one.
TEST(DriverHostile, InterruptWhilePreprocessingLeavesNothing) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
    for (bool by_cl : {true, false}) {
      TempDir dir;
      std::string what = std::to_string(sig) + (by_cl ? " in cl" : " in VEKTCPP");
      EnvChanges env = sleeping_preprocessor(dir, by_cl, "30");
      write_file("prog.vp", PROGRAM);
      Child vekc({.program = VEKC_BIN, .args = {"-vp", "prog.vp"}, .env = env});
      std::string pid = wait_for_content(dir.file("pid"));
      ASSERT_FALSE(pid.empty()) << what;
      std::set<std::string> during = names_in(dir.path);
      kill(vekc.pid, sig);
      RunResult r = vekc.wait();
      bool gone = process_gone(std::stoi(pid));
      if (!gone) kill(std::stoi(pid), SIGKILL);
      EXPECT_TRUE(gone) << what;
      EXPECT_EQ(r.status, 1) << what;
      EXPECT_EQ(r.err, "\n") << what;
      if (by_cl) EXPECT_TRUE(during.count("cpp.rsp") && during.count("prog.i")) << what;
      std::set<std::string> expected = {"inputs", "tmp", "prog.vp", "pid"};
      if (by_cl) expected.insert("vc");
      EXPECT_EQ(names_in(dir.path), expected) << what;
      EXPECT_EQ(names_in(dir.file("tmp")), std::set<std::string>{}) << what;
    }
}

// The same while the second pass's preprocessing runs beside the first
// pass: that preprocessor ends too, and the run leaves none of the files
// of either preprocessing (the response file and cl's copy, or the .vpi
// copy) nor the C file being written.  The first preprocessing ends at
// once, the second sleeps; through VEKTCPP the first pass reads a long
// text, so that it still runs when the signal comes.
TEST(DriverHostile, InterruptWhileTheSecondPreprocessingRunsLeavesNothing) {
  const std::string text = many_functions(20000) + "%%\n";
  const struct {
    int sig;
    bool by_cl;
  } cases[] = {{SIGINT, true}, {SIGTERM, false}, {SIGHUP, true}, {SIGPIPE, false}};
  for (const auto &c : cases) {
    TempDir dir;
    std::string what = std::to_string(c.sig) + (c.by_cl ? " in cl" : " in VEKTCPP");
    EnvChanges env = sleeping_preprocessor(dir, c.by_cl, "0,30");
    if (!c.by_cl) {
      write_file("texts", text + text);
      env["RECORD_CC_OUTPUT"] = dir.file("texts");
    }
    write_file("prog.vp", PROGRAM);
    Child vekc({.program = VEKC_BIN, .args = {"-vp", "prog.vp"}, .env = env});
    std::vector<std::string> pids;
    for (int i = 0; i < 10000 && pids.size() < 2 && !vekc.done(); ++i) {
      pids = lines_with(read_file(dir.file("pid")), "");
      if (pids.size() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(pids.size(), 2u) << what;
    std::set<std::string> during = names_in(dir.path);
    kill(vekc.pid, c.sig);
    RunResult r = vekc.wait();
    bool gone = process_gone(std::stoi(pids[1]));
    if (!gone) kill(std::stoi(pids[1]), SIGKILL);
    EXPECT_TRUE(gone) << what;
    EXPECT_EQ(r.status, 1) << what;
    EXPECT_EQ(r.err, "\n") << what;
    if (c.by_cl) EXPECT_TRUE(during.count("cpp.rsp") && during.count("prog.i")) << what;
    else EXPECT_TRUE(std::any_of(during.begin(), during.end(), [](const std::string &name) {
           return name.rfind("prog.c.", 0) == 0;
         })) << what;
    std::set<std::string> expected = {"inputs", "tmp", "prog.vp", "pid"};
    expected.insert(c.by_cl ? "vc" : "texts");
    EXPECT_EQ(names_in(dir.path), expected) << what;
    EXPECT_EQ(names_in(dir.file("tmp")), std::set<std::string>{}) << what;
  }
}

// An interrupt, a termination request, a hang-up or a closed pipe while
// the compiler runs ends the compiler too before vekc ends: it is gone then, the
// response file goes, and the program it would have written a moment
// later never appears.  The complete C file stays.
TEST(DriverHostile, InterruptDuringTheCompileStepEndsTheCompiler) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE})
    for (bool verbose : {false, true}) {
      TempDir dir;
      write_file("prog.vp", PROGRAM);
      std::vector<std::string> args = {"-nocpp", "prog.vp"};
      if (verbose) args.insert(args.begin(), "-v");
      Child vekc({.program = VEKC_BIN,
                  .args = args,
                  .env = {{"VEKTCC", RECORD_CC},
                          {"RECORD_CC_PIDFILE", dir.file("pid")},
                          {"RECORD_CC_SLEEP", "1"},
                          {"RECORD_CC_TOUCH", dir.file("prog")}}});
      std::string pid;
      for (int i = 0; i < 5000 && pid.empty(); ++i) {
        pid = read_file(dir.file("pid"));
        if (pid.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ASSERT_FALSE(pid.empty());
      kill(vekc.pid, sig);
      RunResult r = vekc.wait();
      bool gone = process_gone(std::stoi(pid));
      if (!gone) kill(std::stoi(pid), SIGKILL);
      EXPECT_EQ(r.status, 254) << sig;
      EXPECT_TRUE(gone) << sig;
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"pid", "prog.vp", "prog.c"})) << sig;
    }
}

// ---- children killed ----

// A process as /proc gives it.
struct ProcessInfo {
  pid_t pid = 0, ppid = 0;
  std::string comm;
};

std::optional<ProcessInfo> process_info(pid_t pid) {
  std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  size_t open = stat.find('('), close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos) return std::nullopt;
  ProcessInfo info;
  info.pid = pid;
  info.comm = stat.substr(open + 1, close - open - 1);
  char state = 0;
  if (sscanf(stat.c_str() + close + 1, " %c %d", &state, &info.ppid) != 2 || state == 'Z') return std::nullopt;
  return info;
}

std::vector<pid_t> all_pids() {
  std::vector<pid_t> pids;
  std::error_code ignored;
  for (const auto &entry : fs::directory_iterator("/proc", ignored)) {
    std::string name = entry.path().filename().string();
    if (!name.empty() && std::all_of(name.begin(), name.end(), ::isdigit)) pids.push_back(std::stoi(name));
  }
  return pids;
}

pid_t parent_of(pid_t pid) {
  std::optional<ProcessInfo> info = process_info(pid);
  return info ? info->ppid : 0;
}

std::string name_of(pid_t pid) {
  std::optional<ProcessInfo> info = process_info(pid);
  return info ? info->comm : "";
}

// A process below root (of root's descendants, by their parents) of that
// name, or a child of root when the name is empty; 0 when there is none.
pid_t descendant_named(pid_t root, const std::string &comm) {
  for (pid_t pid : all_pids()) {
    std::optional<ProcessInfo> info = process_info(pid);
    if (!info || (comm.empty() ? info->ppid != root : info->comm != comm)) continue;
    for (pid_t up = info->ppid; up > 1; up = parent_of(up))
      if (up == root) return pid;
  }
  return 0;
}

// The processes alive whose environment holds the mark: every process a
// run started, wherever the system put it.
std::vector<pid_t> marked_processes(const std::string &mark) {
  std::vector<pid_t> found;
  for (pid_t pid : all_pids()) {
    std::string env = read_file("/proc/" + std::to_string(pid) + "/environ");
    if (env.find(mark) != std::string::npos && process_info(pid)) found.push_back(pid);
  }
  return found;
}

// A child of a run killed (SIGKILL, as the system kills a process when
// memory runs out) at several moments: the preprocessor (cl -P, the
// installation's cpp), the compiler (cl), the hushrun of the set-up, the
// host compiler that a tool runs, and what that runs (cc1, as, ld).  The
// moment is the victim's start, or the wait of a stand-in (record_cc, in
// the host's search path of its programs as one of them, or as the Visual
// C++ vcvars32.bat) that records its process id and sleeps; a host that
// runs no such program (clang runs no cc1 or as of its own) is skipped
// there.  When the run ends (255, or 0 where the set-up was cut short),
// no process of it is left (all carry a mark in their environment), and
// nothing is left in the working folder, the temporary folder of the
// copies (TMP) or the host's (TMPDIR): no scratch directory, no assembly.
TEST(DriverHostile, KilledChildrenLeaveNothing) {
  enum Phase { Compile, ClPreprocess, CppPreprocess, SetUp };
  enum Victim { Tool, Host, Waiting };
  const struct {
    Phase phase;
    Victim victim;
    const char *waiting;  // the program that waits, or null: the victim is killed as it starts
    const char *sleeps;   // RECORD_CC_SLEEP: the stand-in's calls up to the one that waits
  } cases[] = {
      {Compile, Tool, nullptr, "30"},
      {Compile, Host, nullptr, "30"},
      {Compile, Tool, "cc1", "30"},
      {Compile, Host, "cc1", "30"},
      {Compile, Waiting, "cc1", "30"},
      {Compile, Host, "as", "30"},
      {Compile, Tool, "ld", "30"},
      {Compile, Host, "ld", "30"},
      {ClPreprocess, Tool, "cc1", "30"},
      {ClPreprocess, Host, nullptr, "30"},
      {ClPreprocess, Host, "cc1", "30"},
      {ClPreprocess, Tool, "cc1", "0,30"},  // the second pass's, beside the first pass
      {CppPreprocess, Tool, nullptr, "30"},
      {CppPreprocess, Host, "cc1", "30"},
      {SetUp, Tool, "vcvars32.bat", "30"},
      {SetUp, Waiting, "vcvars32.bat", "30"},
  };
  const char *const phase_names[] = {"the compile", "cl -P", "the installation's cpp", "the set-up"};
  const char *const tools[] = {"cl.exe", "cl.exe", "cpp.exe", "hushrun.exe"};
  const char *const victim_names[] = {"the tool", "the host compiler", "the program that waits"};
  std::vector<std::string> skipped;
  int serial = 0;
  for (const auto &c : cases) {
    std::string what = std::string(phase_names[c.phase]) + ", " + victim_names[c.victim] + " killed " +
                       (c.waiting ? std::string("while ") + c.waiting + " waits (" + c.sleeps + ")" : "as it starts");
    TempDir dir;
    for (const char *sub : {"inputs", "tmp", "tmpdir", "wait"}) mkdir(sub, 0700);
    // A preprocessing that takes a while, for a victim killed as it starts.
    bool preprocessed = c.phase == ClPreprocess || c.phase == CppPreprocess;
    write_file("prog.vp", preprocessed ? many_functions(20000) : PROGRAM);
    write_file("pid", "");
    std::string mark = "vekt-killed-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    EnvChanges env = {{"VEKTINPUTS", dir.file("inputs")}, {"TMP", dir.file("tmp")},
                      {"TMPDIR", dir.file("tmpdir")},     {"COMPILER_PATH", dir.file("wait")},
                      {"RECORD_CC_PIDFILE", dir.file("pid")}, {"RECORD_CC_SLEEP", c.sleeps},
                      {"VEKT_TEST_MARK", mark}};
    std::vector<std::string> args = {"-nocpp", "prog.vp"};
    if (preprocessed) args = {"-vp", "prog.vp"};
    if (c.phase == CppPreprocess) env["MSVCDir"] = dir.file("no-vc");
    if (c.phase == SetUp) {
      // A Visual C++ of the test's own, whose vcvars32.bat waits.
      args = {"-nocpp", "-vp", "prog.vp"};
      fs::create_directories("vc/bin");
      ASSERT_EQ(symlink(RECORD_CC.c_str(), "vc/bin/vcvars32.bat"), 0);
      std::string registry = read_file(VEKT_BINARY_DIR "/vekt-registry.txt");
      size_t at = registry.find(STAGED_VC + "/");
      ASSERT_NE(at, std::string::npos);
      write_file("registry.txt", registry.replace(at, STAGED_VC.size(), dir.file("vc")));
      env["VEKT_REGISTRY_FILE"] = dir.file("registry.txt");
    } else if (c.waiting) {
      ASSERT_EQ(symlink(RECORD_CC.c_str(), (dir.file("wait/") + c.waiting).c_str()), 0);
    }
    const std::set<std::string> before = names_in(dir.path);

    Child vekc({.program = VEKC_BIN, .args = args, .env = env});
    size_t calls = static_cast<size_t>(std::count(c.sleeps, c.sleeps + strlen(c.sleeps), ',')) + 1;
    // The victim once its moment has come: the tool as it starts, or the
    // host that it starts; or, while a program waits, that program, the
    // tool above it or the host between them.
    auto victim_now = [&]() -> pid_t {
      if (!c.waiting) {
        pid_t tool = descendant_named(vekc.pid, tools[c.phase]);
        return c.victim == Tool || !tool ? tool : descendant_named(tool, "");
      }
      std::vector<std::string> pids = lines_with(read_file(dir.file("pid")), "");
      if (pids.size() < calls) return 0;
      pid_t waiting = std::stoi(pids[calls - 1]);
      if (c.victim == Waiting) return waiting;
      for (pid_t up = waiting, below = 0; up > 1 && up != vekc.pid; below = up, up = parent_of(up))
        if (name_of(up) == tools[c.phase]) return c.victim == Tool ? up : below;
      return -1;
    };
    pid_t victim = 0;
    for (int i = 0; i < 20000 && !victim && !vekc.done(); ++i)
      if (!(victim = victim_now())) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_NE(victim, -1) << what << ": the program waits under no " << tools[c.phase];
    if (!victim) {
      RunResult r = vekc.wait();
      EXPECT_FALSE(r.timed_out) << what;
      skipped.push_back(what);
      continue;
    }
    kill(victim, SIGKILL);
    RunResult r = vekc.wait();
    EXPECT_EQ(r.status, c.phase == SetUp ? 0 : 255) << what << "\n" << r.err;
    std::vector<pid_t> alive = marked_processes(mark);
    EXPECT_TRUE(alive.empty()) << what << ": " << alive.size() << " processes of the run are alive";
    for (pid_t pid : alive) kill(pid, SIGKILL);
    std::set<std::string> expected = before;
    if (c.phase == SetUp) expected.insert("prog.c");
    EXPECT_EQ(names_in(dir.path), expected) << what;
    EXPECT_EQ(names_in(dir.file("tmp")), std::set<std::string>{}) << what;
    EXPECT_EQ(names_in(dir.file("tmpdir")), std::set<std::string>{}) << what;
  }
  if (!skipped.empty()) {
    std::string list;
    for (const std::string &s : skipped) list += "\n  " + s;
    std::cout << "[ SKIPPED ] cases whose moment never came (a host that runs no such program, or a victim that "
                 "ended before it was seen):"
              << list << "\n";
  }
}

// ---- every error fails ----

// An error that only the second pass finds fails the source as one of the
// first pass does; and a procedure with a parameter of its own name (with
// a variable argument count) is translated alike in both passes.
TEST(DriverHostile, SecondPassErrorFailsTheSource) {
  TempDir dir;
  write_file("prog.vp", "Func void f(f, ...)\n{\n}\n");
  RunResult r = run(VEKC_BIN, {"-nocpp", "-vp", "prog.vp"});
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, "\"prog.vp\", in f(), \"f(UndefType,UndefClass)\", Not suitable argument\n");
  EXPECT_FALSE(exists("prog.c"));
}

// Sources the translator accepted but whose C did not compile: each is now
// a translation error, or C that the strict compile accepts.
TEST(DriverHostile, AcceptedSourcesCompile) {
  const struct {
    const char *name;
    const char *source;
    const char *err;  // null: it translates and compiles
  } cases[] = {
      {"parameter not in the header", "Func void f(a)\n  Integer a, b;\n{\n}\n",
       "\"prog.vp\", line 2: \"b(UndefType,UndefClass)\", Incorrect declaration of arguments\n"},
      {"parameters of main not in its header", "Func void main(argc, args)\n  Integer argc;\n  List argv;\n{\n}\n",
       "\"prog.vp\", line 3: \"argv(UndefType,UndefClass)\", Incorrect declaration of arguments\n"},
      {"main's arguments of other classes", "Func void main(argc, argv)\n  Integer argv;\n  List argc;\n{\n}\n",
       "\"prog.vp\", line 5: \"argc(DefinedVar,List)\", Incorrect class of argument of main()\n"},
      {"main's arguments undeclared", "Func void main(argc, argv)\n{\n}\n",
       "\"prog.vp\", line 3: \"argc(UndefType,UndefClass)\", Incorrect class of argument of main()\n"},
      {"VeKTGVAL procedure elsewhere", "Func void VeKTGVAL()\n{\n}\n",
       "\"prog.vp\", line 3: \"VeKTGVAL(UserProc,VoidFunc)\", VeKTGVAL() is defined out of VeKTGVAL.vp\n"},
      {"a global named argv", "Matrix argv;\nFunc void main()\n{\n}\n", nullptr},
      {"a global named argc", "Integer argc;\nFunc void main(n, args)\n  Integer n;\n  List args;\n{\n  argc = n;\n}\n",
       nullptr},
      {"main's own names elsewhere", "Func void f(argc, argv)\n  Integer argc;\n  Matrix argv;\n{\n  Matrix arguments;\n}\n",
       nullptr},
      {"require on a function parameter", "Func Real g(f)\n  Real f() require \"lib/x/f.vp\";\n{\n  return f(1.0);\n}\n",
       "\"prog.vp\", line 2: \"Real(UndefType,UndefClass)\", 'require' is used in argument definition\n"},
      {"integer beyond int", "Func void f(n)\n  Integer n;\n{\n  n = 2147483648;\n}\n",
       "\"prog.vp\", line 4, in f(),  \"2147483648\", Integer too large\n"},
      {"negated integer beyond int", "Func void f(n)\n  Integer n;\n{\n  switch (n) {\n  case -2147483648:\n    n = 1;\n  }\n}\n",
       "\"prog.vp\", line 5, in f(),  \"2147483648\", Integer too large\n"},
      {"hexadecimal beyond int", "Func void f(n)\n  Integer n;\n{\n  switch (n) {\n  case -0x80000000:\n    n = 1;\n  }\n}\n",
       "\"prog.vp\", line 5, in f(),  \"0x80000000\", Integer too large\n"},
      {"octal beyond int", "Func void f(n)\n  Integer n;\n{\n  n = 020000000000;\n}\n",
       "\"prog.vp\", line 4, in f(),  \"020000000000\", Integer too large\n"},
      {"an argument of another class", "Func Real half(x)\n  Real x;\n{\n  return x / 2.0;\n}\n"
       "Func void main()\n{\n  print half(3);\n}\n",
       "\"prog.vp\", in main(), \"(signed int)3(Constant,Integer)\", Incompatible types in argument of half()\n"},
      {"an argument of another class, called before the definition",
       "Real half();\nFunc Real g()\n{\n  return half(1);\n}\nFunc Real half(x)\n  Real x;\n{\n  return x / 2.0;\n}\n",
       "\"prog.vp\", in g(), \"(signed int)1(Constant,Integer)\", Incompatible types in argument of half()\n"},
      {"too many arguments", "Func Real half(x)\n  Real x;\n{\n  return x / 2.0;\n}\n"
       "Func void main()\n{\n  print half(3.0, 1.0);\n}\n",
       "\"prog.vp\", in main(),  \"half()\", In correct number of arguments\n"},
      {"functions as arguments", "Func Matrix ap(A, f)\n  Matrix A;\n  Matrix f();\n{\n  return f(A);\n}\n"
       "Func Matrix id(A)\n  Matrix A;\n{\n  return A;\n}\nFunc void main()\n{\n  Matrix B;\n  B = [1 2];\n  print ap(B, id);\n}\n",
       nullptr},
      {"a plain return in a function of a class", "Func Integer f(n)\n  Integer n;\n{\n  return;\n}\n",
       "\"prog.vp\", in f(), \"f(UserFunc,Integer)\", Function returns no value\n"},
      {"a label that ends a switch", "Func void f(n)\n  Integer n;\n{\n  switch (n) {\n  case 1:\n    n = 2;\n  default:\n  }\n}\n",
       nullptr},
      {"largest integers", "Func void f(n)\n  Integer n;\n{\n  n = 2147483647;\n  n = -2147483647;\n  n = 0x7FFFFFFF;\n"
       "  n = 017777777777;\n  switch (n) {\n  case -2147483647:\n    n = 1;\n  case 0x7fffffff:\n    n = 2;\n  }\n}\n",
       nullptr},
  };
  for (const auto &c : cases) {
    TempDir dir;
    write_file("prog.vp", c.source);
    RunResult r = run(VEKC_BIN, {"-nocpp", "-c", "prog.vp"});
    if (!c.err) {
      EXPECT_EQ(r.status, 0) << c.name << ":\n" << r.err;
      EXPECT_TRUE(exists("prog.obj")) << c.name;
    } else {
      EXPECT_EQ(r.status, 255) << c.name;
      EXPECT_EQ(r.err, c.err) << c.name;
      EXPECT_FALSE(exists("prog.obj")) << c.name;
    }
    EXPECT_FALSE(exists("prog.c")) << c.name;
  }
}

// The global-variable file closes what its prologue opens whether it
// defines its VeKTGVAL procedure or not, and defines it once: included as
// VeKTGVAL.h, it compiles with the file of main().
TEST(DriverHostile, GlobalVariableFileCompiles) {
  const struct {
    const char *source;
    const char *err;  // null: it translates and compiles
  } cases[] = {
      {"Integer limit;\n", nullptr},
      {"Integer limit;\nFunc void VeKTGVAL()\n{\n  limit = 1;\n}\n", nullptr},
      {"Integer limit;\nFunc void VeKTGVAL()\n{\n}\nFunc void VeKTGVAL()\n{\n}\n",
       "\"VeKTGVAL.vp\", line 5: \"VeKTGVAL(UserProc,VoidFunc)\", Redefinition of function\n"},
  };
  for (const auto &c : cases) {
    TempDir dir;
    write_file("VeKTGVAL.vp", c.source);
    write_file("prog.vp", "extern Integer limit;\nFunc Integer main()\n{\n  return limit;\n}\n");
    RunResult r = run(VEKC_BIN, {"-nocpp", "-vp", "VeKTGVAL.vp"});
    if (c.err) {
      EXPECT_EQ(r.status, 255) << c.source;
      EXPECT_EQ(r.err, c.err) << c.source;
      EXPECT_FALSE(exists("VeKTGVAL.c")) << c.source;
      continue;
    }
    ASSERT_EQ(r.status, 0) << c.source << r.err;
    ASSERT_EQ(mkdir("inc", 0755), 0);
    write_file("inc/VeKTGVAL.h", read_file("VeKTGVAL.c"));
    RunResult built = run(VEKC_BIN, {"-nocpp", "-c", "-Iinc", "prog.vp"});
    EXPECT_EQ(built.status, 0) << c.source << built.err;
    EXPECT_TRUE(exists("prog.obj")) << c.source;
  }
}

// quit ends the translator at once with 0, as it always has, but leaves no
// C file cut short and starts no compile.
TEST(DriverHostile, QuitLeavesNoHalfFile) {
  TempDir dir;
  write_file("done.vp", PROGRAM);
  write_file("prog.vp", "Func void f()\n{\n}\nFunc void g()\n{\n  quit;\n}\nFunc void h()\n{\n}\n");
  RunResult r = run(VEKC_BIN, {"-nocpp", "done.vp", "prog.vp"},
                    {{"VEKTCC", RECORD_CC}, {"RECORD_CC_LOG", dir.file("log")}});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(exists("prog.c"));
  EXPECT_FALSE(exists(dir.file("log")));
  EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"done.c", "done.vp", "prog.vp"}));
}

// When the compiler fails, its own messages say why, with or without -v:
// here a definition on the command line that takes the name of a routine
// of the generated main() away.
TEST(DriverHostile, CompilerMessagesShowWhenItFails) {
  TempDir dir;
  write_file("prog.vp", "Func void main()\n{\n  print 3;\n}\n");
  for (bool verbose : {false, true}) {
    std::vector<std::string> args = {"-nocpp", "-DVektExit=", "prog.vp"};
    if (verbose) args.insert(args.begin(), "-v");
    RunResult r = run(VEKC_BIN, args);
    EXPECT_EQ(r.status, 255);
    EXPECT_TRUE(std::regex_search(r.err, std::regex("prog\\.c:[0-9]+:[0-9]+: error: expected identifier"))) << r.err;
    EXPECT_NE(r.err.find("The compiler failed (exit status 2).\n"), std::string::npos) << r.err;
    EXPECT_FALSE(exists("prog"));
    EXPECT_FALSE(exists("prog.c"));
  }
}

}  // namespace
