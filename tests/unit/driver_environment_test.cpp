// The environment that vekc sets up for the installation and the Visual
// C++ tool chain, from registry fixtures and the environment it starts in.
#include <gtest/gtest.h>

#include "platform/platform_config.h"
#include "support/driver_support.h"

using namespace driver_test;

namespace {

// Neither constant ends in a backslash, so each use adds its own separator. VC12 is ROOT plus the
// product directory, and the first case of the table relies on that: its registry text spells the
// same path out in full.
const char *const VC12 = "C:\\Program Files (x86)\\Microsoft Visual Studio 12.0";
const char *const ROOT = "C:\\Program Files (x86)";

// The lines of a verbose run with no file to compile: the set-up shows
// itself, then the run fails for want of files.
RunResult setup_run(const std::string &registry, EnvChanges env, const std::vector<std::string> &extra = {}) {
  // The name is relative here and in the variable below, so the file is found only if this process
  // and vekc share a working directory. Each caller makes its TempDir before calling.
  write_file("registry.txt", registry);
  // env is taken by value, so this entry goes into the copy. It also replaces a VEKT_REGISTRY_FILE
  // the caller may have set.
  env["VEKT_REGISTRY_FILE"] = "registry.txt";
  // -v comes first, because it makes vekc print the lines that line_of reads. Options and source
  // files from extra follow in the order given.
  std::vector<std::string> args = {"-v"};
  args.insert(args.end(), extra.begin(), extra.end());
  return run(VEKC_BIN, args, env);
}

// lines_with gives back what follows the prefix, so the prefix is put on again to compare whole
// lines. If several lines match, the last one counts. "(none)" marks a missing line and differs
// from a variable printed with an empty value, which gives the bare prefix such as "PATH=".
std::string line_of(const RunResult &r, const std::string &prefix) {
  std::vector<std::string> found = lines_with(r.err, prefix);
  return found.empty() ? "(none)" : prefix + found.back();
}

// One registry fixture with the lines it must lead to. Only the prefixes listed in expected are
// checked, so a case can leave out variables it says nothing about.
struct EnvCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char *name;
  std::string registry;
  // The value given to OS; null means that the test adds no OS entry.
  const char *os;
  // The second text is "(none)" where no line with that prefix may appear.
  std::vector<std::pair<std::string, std::string>> expected;  // line prefix, whole line
};

// The PATH expected for version 12 under Windows_NT. It has the same entries in the same order as
// the list in vc12_other_system, but under "Program Files (x86)". The .NET directory has no root
// in front, as it lies under C:\Windows. %PATH% stays as literal text, since the verbose line
// shows it unexpanded.
std::string vc12_path_nt() {
  // A std::string is needed for the + below, as two character pointers cannot be added.
  std::string r = ROOT;
  return "PATH=" + r + "\\Microsoft Visual Studio 12.0\\Common7\\IDE\\CommonExtensions\\Microsoft\\TestWindow;" + r +
         "\\Microsoft SDKs\\F#\\3.1\\Framework\\v4.0\\;" + r + "\\MSBuild\\12.0\\bin;" + r +
         "\\Microsoft Visual Studio 12.0\\Common7\\IDE\\;" + r + "\\Microsoft Visual Studio 12.0\\VC\\BIN;" + r +
         "\\Microsoft Visual Studio 12.0\\Common7\\Tools;C:\\Windows\\Microsoft.NET\\Framework\\v4.0.30319;" + r +
         "\\Microsoft Visual Studio 12.0\\VC\\VCPackages;" + r + "\\HTML Help Workshop;" + r +
         "\\Microsoft Visual Studio 12.0\\Team Tools\\Performance Tools;" + r + "\\Windows Kits\\8.1\\bin\\x86;" + r +
         "\\Microsoft SDKs\\Windows\\v8.1A\\bin\\NETFX 4.5.1 Tools;%PATH%";
}

// A std::string, unlike ROOT, so that "PATH=" + P works without a conversion. It must stay above
// env_cases: objects of one source file are initialised in order, and the table reads P while it
// is being built.
const std::string P = "C:\\Program Files";

const EnvCase env_cases[] = {
    {"vc12_windows_nt",
     "[SOFTWARE\\Microsoft\\VisualStudio\\12.0\\VSPerf]\n"
     "VSPerfReportPath=C:\\Program Files (x86)\\Microsoft Visual Studio 12.0\\Team Tools\\Performance Tools\\\n",
     "Windows_NT",
     {{"call", std::string("call \"") + VC12 + "\\VC\\bin\\vcvars32.bat\""},
      {"MSVCDir=", std::string("MSVCDir=") + VC12 + "\\VC\\"},
      {"MSDevDir=", std::string("MSDevDir=") + VC12 + "\\VC\\SharedIDE"},
      {"PATH=", vc12_path_nt()},
      {"INCLUDE=", std::string("INCLUDE=") + ROOT + "\\Microsoft Visual Studio 12.0\\VC\\INCLUDE;" + ROOT +
                       "\\Microsoft Visual Studio 12.0\\VC\\ATLMFC\\INCLUDE;" + ROOT +
                       "\\Windows Kits\\8.1\\include\\shared;" + ROOT + "\\Windows Kits\\8.1\\include\\um;" + ROOT +
                       "\\Windows Kits\\8.1\\include\\winrt;" + ROOT + "\\Microsoft SDKs\\Windows\\v7.1A\\include\\"},
      {"LIB=", std::string("LIB=") + ROOT + "\\Microsoft Visual Studio 12.0\\VC\\LIB;" + ROOT +
                   "\\Microsoft Visual Studio 12.0\\VC\\ATLMFC\\LIB;" + ROOT + "\\Windows Kits\\8.1\\lib\\winv6.3\\um\\x86;" +
                   ROOT + "\\Microsoft SDKs\\Windows\\v7.1A\\Lib"}}},
    // Without Windows_NT the fixed list under C:\Program Files goes first.
    {"vc12_other_system",
     "[SOFTWARE\\Microsoft\\VCExpress\\12.0\\VSPerf]\nVSPerfReportPath=D:\\VS\\\n",
     nullptr,
     {{"MSVCDir=", "MSVCDir=D:\\VS\\"},
      {"PATH=", "PATH=" + P + "\\Microsoft Visual Studio 12.0\\Common7\\IDE\\CommonExtensions\\Microsoft\\TestWindow;" + P +
                    "\\Microsoft SDKs\\F#\\3.1\\Framework\\v4.0\\;" + P + "\\MSBuild\\12.0\\bin;" + P +
                    "\\Microsoft Visual Studio 12.0\\Common7\\IDE\\;" + P + "\\Microsoft Visual Studio 12.0\\VC\\BIN;" +
                    P + "\\Microsoft Visual Studio 12.0\\Common7\\Tools;C:\\Windows\\Microsoft.NET\\Framework\\v4.0.30319;" +
                    P + "\\Microsoft Visual Studio 12.0\\VC\\VCPackages;" + P + "\\HTML Help Workshop;" + P +
                    "\\Microsoft Visual Studio 12.0\\Team Tools\\Performance Tools;" + P + "\\Windows Kits\\8.1\\bin\\x86;" +
                    P + "\\Microsoft SDKs\\Windows\\v8.1A\\bin\\NETFX 4.5.1 Tools;%PATH%"}}},
    // A version-12 key without its value stops the search: no Visual C++.
    {"vc12_without_value",
     "[SOFTWARE\\Microsoft\\VisualStudio\\12.0\\VSPerf]\n[SOFTWARE\\Microsoft\\VisualStudio\\11.0\\Setup\\VC]\n"
     "ProductDir=C:\\VS11\\VC\\\n",
     "Windows_NT",
     {{"call", "call vcvars32"},
      {"MSVCDir=", "MSVCDir=c:/Program Files (x86)/Microsoft Visual Studio 12.0/VC"},
      {"MSDevDir=", "MSDevDir=c:/Program Files (x86)/Microsoft Visual Studio 12.0/VC\\SharedIDE"},
      {"PATH=", "(none)"},
      {"INCLUDE=", "INCLUDE=c:/Program Files (x86)/Microsoft Visual Studio 12.0/VC\\include;"
                   "c:/Program Files (x86)/Microsoft Visual Studio 12.0/VC\\mfc\\include;"
                   "c:/Program Files (x86)/Microsoft Visual Studio 12.0/VC\\atl\\include"},
      {"LIB=", "LIB=c:/Program Files (x86)/Microsoft Visual Studio 12.0/VC\\lib;"
               "c:/Program Files (x86)/Microsoft Visual Studio 12.0/VC\\mfc\\lib;"}}},
    {"vc10_takes_the_texts_of_vc11",
     "[SOFTWARE\\Microsoft\\VisualStudio\\10.0\\Setup\\VC]\nProductDir=C:\\Program Files (x86)\\VS10\\VC\\\n",
     "Windows_NT",
     {{"PATH=", std::string("PATH=") + ROOT + "\\Microsoft Visual Studio 10.0\\Common7\\IDE\\;" + ROOT +
                    "\\Microsoft Visual Studio 10.0\\VC\\BIN;" + ROOT +
                    "\\Microsoft Visual Studio 10.0\\Common7\\Tools;C:\\Windows\\Microsoft.NET\\Framework\\v4.0.30319;"
                    "C:\\Windows\\Microsoft.NET\\Framework\\v3.5;" + ROOT + "\\Microsoft Visual Studio 10.0\\VC\\VCPackages;" +
                    ROOT + "\\Microsoft SDKs\\Windows\\v7.0A\\bin\\NETFX 4.0 Tools;" + ROOT +
                    "\\Microsoft SDKs\\Windows\\v7.0A\\bin;%PATH%"},
      {"INCLUDE=", std::string("INCLUDE=") + ROOT + "\\Microsoft Visual Studio 10.0\\VC\\INCLUDE;" + ROOT +
                       "\\Microsoft SDKs\\Windows\\v7.0A\\include\\"},
      {"LIB=", std::string("LIB=") + ROOT + "\\Microsoft Visual Studio 10.0\\VC\\LIB;" + ROOT +
                   "\\Microsoft SDKs\\Windows\\v7.0A\\Lib"}}},
    {"vc9_windows_nt",
     "[SOFTWARE\\Microsoft\\VCExpress\\9.0\\Setup\\VC]\nProductDir=C:\\VS9\\VC\\\n",
     "Windows_NT",
     {{"PATH=", "PATH=" + P + "\\Microsoft Visual Studio 9.0\\Common7\\IDE;" + P + "\\Microsoft Visual Studio 9.0\\VC\\BIN;" +
                    P + "\\Microsoft Visual Studio 9.0\\Common7\\Tools;" + P + "\\Microsoft Visual Studio 9.0\\SDK\\v3.5\\bin;"
                    "C:\\WINDOWS\\Microsoft.NET\\Framework\\v2.0.50727;" + P + "\\Microsoft Visual Studio 9.0\\VC\\VCPackages;" +
                    P + "\\Microsoft Visual Studio 9.0\\Common7\\Tools;%PATH%"},
      {"INCLUDE=", "INCLUDE=" + P + "\\Microsoft Visual Studio 9.0\\VC\\INCLUDE;" + P +
                       "\\Microsoft SDKs\\Windows\\v6.0A\\include\\"}}},
    {"vc8",
     "[SOFTWARE\\Microsoft\\VisualStudio\\8.0\\Setup\\VC]\nProductDir=C:\\VS8\\VC\\\n",
     nullptr,
     {{"PATH=", "PATH=" + P + "\\Microsoft Visual Studio 8\\Common7\\IDE;" + P + "\\Microsoft Visual Studio 8\\VC\\BIN;" + P +
                    "\\Microsoft Visual Studio 8\\Common7\\Tools;" + P + "\\Microsoft Visual Studio 8\\SDK\\v2.0\\bin;"
                    "C:\\WINDOWS\\Microsoft.NET\\Framework\\v2.0.50727;" + P + "\\Microsoft Visual Studio 8\\VC\\VCPackages;" +
                    P + "\\Microsoft Visual Studio 8\\Common7\\Tools\\bin;" + P + "\\Microsoft Visual Studio 8\\VC\\PlatformSDK\\bin;" +
                    P + "\\Microsoft Visual Studio 8\\SDK\\v2.0\\bin;%PATH%"},
      {"LIB=", "LIB=" + P + "\\Microsoft Visual Studio 8\\VC\\LIB;" + P + "\\Microsoft Visual Studio 8\\SDK\\v2.0\\lib;" + P +
                   "\\Microsoft Platform SDK for Windows Server 2003 R2\\Lib;" + P + "\\Microsoft Visual Studio 8\\VC\\ATLMFC\\LIB;" +
                   P + "\\Microsoft Visual Studio 8\\VC\\PlatformSDK\\lib"}}},
    {"vc6",
     "[SOFTWARE\\Microsoft\\DevStudio\\6.0\\Products\\Microsoft Visual C++]\n"
     "ProductDir=C:\\Program Files\\Microsoft Visual Studio\\VC98\n",
     "Windows_NT",
     {{"MSDevDir=", "MSDevDir=C:\\Program Files\\Microsoft Visual Studio\\Common\\MSDev98"},
      {"PATH=", "(none)"},
      {"INCLUDE=", "INCLUDE=C:\\Program Files\\Microsoft Visual Studio\\VC98\\atl\\include;"
                   "C:\\Program Files\\Microsoft Visual Studio\\VC98\\include;"
                   "C:\\Program Files\\Microsoft Visual Studio\\VC98\\mfc\\include;"}}},
    // No registry at all: the default installation, in its short form.
    {"defaults", "", nullptr,
     {{"VEKTDIR=", "VEKTDIR=c:\\Program Files\\KESTRA\\VeKT-VC"},
      {"VEKTINPUTS=", "VEKTINPUTS=c:/Program Files/KESTRA/VeKT-VC/inputs"}}},
    // A value longer than its buffer cannot be read: the default is used.
    {"registry_value_too_long",
     "[SOFTWARE\\KESTRA\\VeKT-VC\\5.3.47]\nVEKTDIR=/x/" + std::string(600, 'y') + "\n", nullptr,
     {{"VEKTDIR=", "VEKTDIR=c:\\Program Files\\KESTRA\\VeKT-VC"}}},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of EnvCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const EnvCase &c, std::ostream *os) { *os << c.name; }

// Holds no state of its own; it only gives TEST_P its parameter type.
class SetupEnvironment : public ::testing::TestWithParam<EnvCase> {};

// Runs vekc once for each row and compares the reported lines exactly, so a changed order, slash
// or trailing semicolon in a list fails the case.
TEST_P(SetupEnvironment, FollowsTheRegistry) {
  const EnvCase &c = GetParam();
  // Must outlive the run, which reads registry.txt from this directory.
  TempDir dir;
  EnvChanges env;
  if (c.os) env["OS"] = c.os;
  RunResult r = setup_run(c.registry, env);
  // A failing status is the right result here, as no source is named. The message checked next
  // shows that the run got as far as looking for files and did not stop earlier.
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.err.find("No file to be compiled\n"), std::string::npos);
  // EXPECT rather than ASSERT, so one run reports every line that differs, each with the full
  // output.
  for (const auto &[prefix, line] : c.expected) EXPECT_EQ(line_of(r, prefix), line) << r.err;
}

// The generator uses the row's name instead of its index, giving names such as
// Driver/SetupEnvironment.FollowsTheRegistry/vc9_windows_nt, which can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Driver, SetupEnvironment, ::testing::ValuesIn(env_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// -no_default_include and -no_default_lib keep the user's own variables.
TEST(DriverEnvironment, NoDefaultPathsKeepTheUsersVariables) {
  TempDir dir;
  // The registry file exists but is empty, so no installation comes from it. The two values are
  // unlike any directory in the table above, so a default list put in their place would show.
  RunResult r = setup_run("", {{"INCLUDE", "/my/include"}, {"LIB", "/my/lib"}}, {"-no_default_include", "-no_default_lib"});
  EXPECT_EQ(line_of(r, "INCLUDE="), "INCLUDE=/my/include");
  EXPECT_EQ(line_of(r, "LIB="), "LIB=/my/lib");
}

// What the compiler inherits: VEKTDIR in its short form, the installation's
// bin in front of PATH (in the host's form), INCLUDE and LIB as rewritten.
TEST(DriverEnvironment, TheCompilerInheritsTheSetUp) {
  TempDir dir;
  // An empty source is enough, since only the environment handed to the compiler is examined.
  write_file("x.c", "");
  // RECORD_CC stands in for the compiler and logs its environment to an absolute path. PATH is set
  // to two known directories so that the whole inherited value can be predicted. There
  // C:\Tools\VeKT turns into VEKT_DRIVE_DIR followed by /Tools/VeKT/bin, and the entries are
  // joined by colons.
  RunResult r = setup_run(
      "[SOFTWARE\\Microsoft\\DevStudio\\5.0\\Products\\Microsoft Visual C++]\nProductDir=/opt/vc5\n",
      {{"VEKTDIR", "C:\\Tools\\VeKT"}, {"VEKTCC", RECORD_CC}, {"RECORD_CC_LOG", dir.file("log")}, {"PATH", "/usr/bin:/bin"}},
      {"x.c"});
  // The verbose report shows forward slashes, while the child below gets the same directory with
  // backslashes; both spellings are checked on purpose.
  EXPECT_EQ(line_of(r, "VEKTDIR="), "VEKTDIR=C:/Tools/VeKT");
  std::string log = read_file(dir.file("log"));
  // Comparing with a list of one element checks the value and also that the variable is logged
  // exactly once.
  EXPECT_EQ(lines_with(log, "env: VEKTDIR="), std::vector<std::string>{"C:\\Tools\\VeKT"});
  // Built from VEKTDIR in its forward-slash form with /inputs added; the test sets no VEKTINPUTS
  // itself.
  EXPECT_EQ(lines_with(log, "env: VEKTINPUTS="), std::vector<std::string>{"C:/Tools/VeKT/inputs"});
  EXPECT_EQ(lines_with(log, "env: MSVCDir="), std::vector<std::string>{"/opt/vc5"});
  // Unlike PATH, this list is not put into the host's form: backslashes and semicolons stay even
  // after /opt/vc5.
  EXPECT_EQ(lines_with(log, "env: INCLUDE="),
            std::vector<std::string>{"/opt/vc5\\include;/opt/vc5\\mfc\\include;/opt/vc5\\atl\\include"});
  // The list ends in a semicolon and has no atl entry, unlike INCLUDE. The LIB line of
  // vc12_without_value has the same shape.
  EXPECT_EQ(lines_with(log, "env: LIB="), std::vector<std::string>{"/opt/vc5\\lib;/opt/vc5\\mfc\\lib;"});
  // PATH=old;MSDev\bin;MSVC\bin;MSVC\win95 with old = the installation's bin and the original PATH.
  EXPECT_EQ(lines_with(log, "env: PATH="),
            std::vector<std::string>{std::string(VEKT_DRIVE_DIR) +
                                     "/Tools/VeKT/bin:/usr/bin:/bin:/opt/vc5/SharedIDE/bin:/opt/vc5/bin:/opt/vc5/win95"});
}

}  // namespace
