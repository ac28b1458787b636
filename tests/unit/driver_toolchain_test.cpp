// The stand-ins of the outside tools: cl compiling, linking and
// preprocessing on the host C compiler, the installation's cpp, hushrun.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <regex>

#include "support/driver_support.h"

using namespace driver_test;

namespace {

const std::string CL = STAGED_VC + "/bin/cl.exe";
const std::string CPP = STAGED_INSTALL + "/bin/cpp.exe";
const std::string HUSHRUN = STAGED_INSTALL + "/bin/hushrun.exe";

// The response text as the translator writes it: backslashes, quoted
// words, the runtime libraries and the Windows ones.
std::string link_response(const std::string &files, const std::string &tail) {
  std::string i = backslashed(STAGED_INSTALL);
  return files + " -O2 -fp:precise -DMSVC=12 -D_CRT_SECURE_NO_DEPRECATE=1 -I" + i + "\\include   " + i +
         "\\lib\\libvksig.lib " + i + "\\lib\\libvkctr.lib " + i + "\\lib\\libvkgra.lib " + i + "\\lib\\libvkmat.lib " + i +
         "\\lib\\libVeKT.lib user32.lib advapi32.lib wsock32.lib " + tail;
}

// Old-style definitions are C, and the runtime's libraries link.
TEST(DriverToolchain, ClLinksAnExecutable) {
  TempDir dir;
  write_file("my prog.c", "int twice(x) int x; { return 2 * x; }\nint main(void) { return twice(MSVC) - 17; }\n");
  write_file("vekc.rsp", link_response("\"my prog.c\"", "-Fe\"my exe\" "));
  RunResult r = run(CL, {"-nologo", "@vekc.rsp"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(run(dir.file("my exe"), {}).status, 7);
}

TEST(DriverToolchain, ClCompilesThenLinksObjects) {
  TempDir dir;
  write_file("a.c", "int main(void) { return 3; }\n");
  write_file("c.rsp", "-c -O2 -fp:precise -DMSVC=12 -I\\nowhere a.c");
  ASSERT_EQ(run(CL, {"@c.rsp"}).status, 0);
  EXPECT_TRUE(exists("a.obj"));
  write_file("l.rsp", link_response("a.obj", ""));
  ASSERT_EQ(run(CL, {"@l.rsp"}).status, 0);
  EXPECT_EQ(run(dir.file("a"), {}).status, 3);
}

// Strict C17: a call of an undeclared function, or a name that only the
// host's extensions declare, is an error.
TEST(DriverToolchain, ClIsStrictC) {
  TempDir dir;
  write_file("a.c", "int main(void) { return undeclared(); }\n");
  write_file("b.c", "#include <math.h>\ndouble y1 = 1.0;\nint main(void) { return (int)y1 - 1; }\n");
  write_file("a.rsp", "-c a.c");
  write_file("b.rsp", "-c b.c");
  EXPECT_NE(run(CL, {"@a.rsp"}).status, 0);
  EXPECT_EQ(run(CL, {"@b.rsp"}).status, 0);
}

// A main() of any type but int is an error, as clang makes it anyway (the
// translator refuses such a main before any C is written).
TEST(DriverToolchain, ClRefusesAMainThatIsNotInt) {
  TempDir dir;
  write_file("prog.c", "double main() { return 1.5; }\n");
  write_file("prog.rsp", "-c prog.c");
  RunResult r = run(CL, {"@prog.rsp"});
  EXPECT_NE(r.status, 0);
  EXPECT_TRUE(std::regex_search(r.err, std::regex("prog\\.c:.*error: .*main.* .*int"))) << r.err;
  EXPECT_FALSE(exists("prog.obj"));
}

// The C of an expression nests as deep as it has operators, each in
// parentheses of its own, and blocks in blocks nest as deep as they go:
// past the 256 brackets that clang takes by default, which cl raises on a
// clang host (toolchain/c_flags.h).  Built and run, on either host.
TEST(DriverToolchain, ClBuildsDeeplyNestedC) {
  const int depth = 300;
  auto sum = [&](const std::string &operand) {
    std::string terms = operand;
    for (int i = 1; i < depth; ++i) terms += " + " + operand;
    return terms;
  };
  std::string opened, closed;
  for (int i = 0; i < depth; ++i) {
    opened += "  if (y > 0) {\n";
    closed += "  }\n";
  }
  struct Deep {
    const char *name;
    std::string body;
    const char *prints;
  } cases[] = {
      {"a sum of Real terms", "  Real y, z;\n  y = 1;\n  z = " + sum("y") + ";\n  print z;\n", "z = 300\n"},
      {"a sum of Matrix terms", "  Matrix A, B;\n  A = [1 2];\n  B = " + sum("A") + ";\n  print B;\n",
       "B =\n         300         600\n"},
      {"nested blocks", "  Real y;\n  y = 1;\n" + opened + "  y = y + 1;\n" + closed + "  print y;\n", "y = 2\n"},
  };
  TempDir dir;
  for (const Deep &c : cases) {
    SCOPED_TRACE(c.name);
    write_file("deep.vp", "Func void main()\n{\n" + c.body + "}\n");
    RunResult built = run(VEKC_BIN, {"deep.vp"});
    EXPECT_EQ(built.status, 0) << built.err;
    if (built.status != 0) continue;
    RunResult program = run(dir.file("deep"), {});
    EXPECT_EQ(program.status, 0) << program.err;
    EXPECT_EQ(program.out, c.prints);
  }
}

const char *const SOURCE =
    "// it's a comment\n"
    "#define N 3\n"
    "n = N;\n"
    "A = B' + N;\n"
    "y = linux + unix;\n"
    "#ifdef X\n"
    "x = 1;\n"
    "#endif\n";

// The host preprocessor predefines nothing, leaves the transpose alone and
// writes line markers that name the source.  (It reads a quote as the
// start of a character constant, so a macro later on a transpose's line
// is not expanded.)
void expect_preprocessed(const std::string &text) {
  EXPECT_NE(text.find("# 1 \"prog.vp\""), std::string::npos) << text;
  EXPECT_NE(text.find("// it's a comment\n"), std::string::npos) << text;
  EXPECT_NE(text.find("n = 3;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("A = B' + N;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("y = linux + unix;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("x = 1;\n"), std::string::npos) << text;
}

TEST(DriverToolchain, ClPreprocessesIntoTheWorkingDirectory) {
  TempDir dir;
  mkdir("src", 0755);
  write_file("src/prog.vp", SOURCE);
  write_file("cpp.rsp", "-nologo -D__VEKC__=1 -C -P \"-I\\nowhere\" -DMSVC=12 -DX -Tc \"src\\prog.vp\"");
  ASSERT_EQ(run(CL, {"@cpp.rsp"}).status, 0);
  std::string text = read_file("prog.i");
  expect_preprocessed(std::regex_replace(text, std::regex("src/prog.vp"), "prog.vp"));
}

TEST(DriverToolchain, InstallationCpp) {
  TempDir dir;
  write_file("prog.vp", SOURCE);
  ASSERT_EQ(run(CPP, {"-traditional", "-D__VEKC__=1", "-C", "-I/nowhere", "-DX", "prog.vp", "out.vpi"}).status, 0);
  expect_preprocessed(read_file("out.vpi"));
  RunResult to_stdout = run(CPP, {"-DX", "-C", "prog.vp"});
  EXPECT_EQ(to_stdout.status, 0);
  expect_preprocessed(to_stdout.out);
}

// The host reads a source's comments and strings where the translator
// does: a "/*" in a // comment opens none, a // comment in a directive
// goes with it, nothing in a string or a comment is expanded, nor does a
// quote after a doubled backslash close a string, and "./" before a '*'
// opens no comment; what it writes ends as the source does, without a
// line end.
TEST(DriverToolchain, PreprocessingReadsCommentsAndStringsAsTheTranslatorDoes) {
  TempDir dir;
  write_file("sh.vp",
             "// reads every lib/*.vp file, it's so\n"
             "#define N 3 // three /* not closed\n"
             "s = \"a\\\\\" + N /* x */;\n"
             "x = A./*B*/ N;\n"
             "y = 1.//N\n"
             "z = N");
  const std::string expected =
      "// reads every lib/*.vp file, it's so\n"
      "\n"
      "s = \"a\\\\\" + N /* x */;\n"
      "x = A./*B*/ 3;\n"
      "y = 1.//N\n"
      "z = 3";
  auto body = [](const std::string &text) {
    const std::string marker = "# 1 \"sh.vp\"\n";
    size_t at = text.rfind(marker);
    return at == std::string::npos ? text : text.substr(at + marker.size());
  };
  RunResult cpp = run(CPP, {"-C", "sh.vp"});
  ASSERT_EQ(cpp.status, 0) << cpp.err;
  EXPECT_EQ(body(cpp.out), expected);
  write_file("cpp.rsp", "-nologo -C -P -Tc \"sh.vp\"");
  ASSERT_EQ(run(CL, {"@cpp.rsp"}).status, 0);
  EXPECT_EQ(body(read_file("sh.i")), expected);
  // Without -C a comment is a blank.
  RunResult bare = run(CPP, {"sh.vp"});
  EXPECT_EQ(body(bare.out), " \n\ns = \"a\\\\\" + N /* x */;\nx = A./*B*/ 3;\ny = 1. \nz = 3");
}

// A file name that begins with '-' or '@', written with "./" in front, is
// a file to every tool: cl compiles it, names its object and program after
// it, and the host compiler never reads it as a response file (x.c, which
// "@x.c" would name, holds no options).
TEST(DriverToolchain, FileNamesThatLookLikeOptions) {
  TempDir dir;
  write_file("x.c", "this is not an option\n");
  write_file("four.h", "#define FOUR 4\n");
  write_file("@x.c", "#include \"four.h\"\nint main(void) { return FOUR; }\n");
  write_file("-y.c", "int y(void) { return 1; }\n");
  write_file("c.rsp", "-c .\\@x.c .\\-y.c");
  RunResult compiled = run(CL, {"@c.rsp"});
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  EXPECT_TRUE(exists("@x.obj"));
  EXPECT_TRUE(exists("-y.obj"));
  write_file("l.rsp", link_response(".\\@x.obj .\\-y.obj", "-Fe-prog "));
  RunResult linked = run(CL, {"@l.rsp"});
  ASSERT_EQ(linked.status, 0) << linked.err;
  EXPECT_EQ(run(dir.file("-prog"), {}).status, 4);

  // The messages name the file.
  write_file("@bad.c", "int main(void) { return undeclared(); }\n");
  write_file("bad.rsp", "-c .\\@bad.c");
  RunResult bad = run(CL, {"@bad.rsp"});
  EXPECT_NE(bad.status, 0);
  EXPECT_NE(bad.err.find("@bad.c:1:"), std::string::npos) << bad.err;

  write_file("@p.vp", "a = N;\n");
  write_file("p.vp", "-o pwned\n");
  RunResult cpp = run(CPP, {"-DN=1", "./@p.vp"});
  EXPECT_EQ(cpp.status, 0) << cpp.err;
  EXPECT_NE(cpp.out.find("a = 1;"), std::string::npos) << cpp.out;
  write_file("cpp.rsp", "-nologo -C -P -DN=2 -Tc \".\\@p.vp\"");
  ASSERT_EQ(run(CL, {"@cpp.rsp"}).status, 0);
  EXPECT_NE(read_file("@p.i").find("a = 2;"), std::string::npos);
  EXPECT_NE(read_file("@p.i").find("# 1 \"./@p.vp\""), std::string::npos) << read_file("@p.i");
  EXPECT_FALSE(exists("pwned"));
}

// The copy of such a source that the disk cuts short is a failed write:
// what was written would compile (the cut falls before the #error), but
// the source compiles as a whole or not at all.
TEST(DriverToolchain, AnOptionLikeSourceCopyCutShortFails) {
  TempDir dir;
  std::string padding;
  while (padding.size() < 96 * 1024) padding += "// a line of padding\n";
  write_file("@x.c", "int main(void) { return 0; }\n" + padding + "#error whole\n");
  write_file("c.rsp", "-c .\\@x.c");
  RunResult r = run({.program = CL, .args = {"@c.rsp"}, .file_size = 64 * 1024});
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.signal, 0);
  EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err.substr(0, 400);
  EXPECT_EQ(names_in(dir.path), (std::set<std::string>{"@x.c", "c.rsp"}));
}

// -Fi names the file that -P writes, in place of stem.i.
TEST(DriverToolchain, ClPreprocessesIntoTheFileNamed) {
  TempDir dir;
  write_file("prog.vp", "n = N;\n");
  write_file("cpp.rsp", "-nologo -C -P -DN=3 -Tc \"prog.vp\" -Fi\"my copy.i\"");
  ASSERT_EQ(run(CL, {"@cpp.rsp"}).status, 0);
  EXPECT_NE(read_file("my copy.i").find("n = 3;"), std::string::npos);
  EXPECT_FALSE(exists("prog.i"));
}

// A program or object appears only complete, and in place of whatever its
// name held: a planted link is replaced, never written through.  No
// scratch directory is left, whether the compiler succeeds or fails.
TEST(DriverToolchain, ClOutputsReplaceWhatTheirNamesHeld) {
  TempDir dir;
  mkdir("outside", 0755);
  write_file("outside/victim", "precious");
  write_file("a.c", "int main(void) { return 5; }\n");
  ASSERT_EQ(symlink(dir.file("outside/victim").c_str(), "a.obj"), 0);
  ASSERT_EQ(symlink(dir.file("outside/nowhere").c_str(), "a"), 0);
  write_file("c.rsp", "-c a.c");
  ASSERT_EQ(run(CL, {"@c.rsp"}).status, 0);
  write_file("l.rsp", link_response("a.obj", ""));
  ASSERT_EQ(run(CL, {"@l.rsp"}).status, 0);
  EXPECT_EQ(run(dir.file("a"), {}).status, 5);
  EXPECT_EQ(read_file("outside/victim"), "precious");
  EXPECT_FALSE(exists("outside/nowhere"));

  write_file("bad.c", "int main(void) { return undeclared(); }\n");
  write_file("b.rsp", "bad.c -Febad");
  EXPECT_NE(run(CL, {"@b.rsp"}).status, 0);
  EXPECT_FALSE(exists("bad"));
  for (const auto &entry : std::filesystem::directory_iterator(dir.path))
    EXPECT_NE(entry.path().filename().string().compare(0, 4, ".cl-"), 0) << entry.path();
}

TEST(DriverToolchain, HushrunSilencesTheErrorStream) {
  TempDir dir;
  write_file("a.c", "int main(void) { return 0; }\n");
  RunResult quiet = run(HUSHRUN, {"-nostderr", "call", CL, "-c", "-bogus", "a.c"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");
  RunResult loud = run(HUSHRUN, {CL, "-c", "-bogus", "a.c"});
  EXPECT_EQ(loud.err, "cl: ignoring unknown option '-bogus'\n");
  EXPECT_NE(run(HUSHRUN, {"-nostderr", CL, "missing.c"}).status, 0);
}

}  // namespace
