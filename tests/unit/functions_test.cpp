// Function definitions across passes and sources, and the generated main()
// of a program that is built and run with the global-variable file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/codes.h"
#include "core/assign_tmp.h"
#include "core/diag.h"
#include "core/grammar.hpp"
#include "core/machine.h"
#include "core/state.h"
#include "support/driver_support.h"

using namespace driver_test;

namespace {

// Translates one definition in the given pass, the way parse_loop does,
// with the maxima of the assignment temporaries set as a body that binds
// them would leave them.  Returns the C text.
std::string translate_definition(const std::string &source, int pass) {
  SourceInput input(source);
  FILE *out = tmpfile();
  out_file = out;
  translation_pass = pass;
  prog_reset();
  EXPECT_EQ(yyparse(), 1);
  gen.fresh.assign_tmp_max[SymClass::Integer] = 1;
  gen.fresh.assign_tmp_max[SymClass::Matrix] = 2;
  prog_execute(prog_base);
  assign_tmp_reset_max();
  translation_pass = 0;
  out_file = nullptr;
  std::string text = stream_text(out);
  fclose(out);
  return text;
}

// What the body needs declared is known at its end: the first pass
// collects it, the second writes it at the top of the body.
TEST(FunctionDefinitions, SecondPassDeclaresWhatTheFirstCollected) {
  const std::string source = "Func void fd_store(x) Real x; { print x -> \"fd.dat\"; }\n";
  const std::string decls =
      "\t/* print -> \"file\"  and  read <- \"file\" */\n\tFILE *vekt_fp;\n\n"
      "\tint Integer_assign_tmp1;\n\tMatrix Matrix_assign_tmp1, Matrix_assign_tmp2;\n";
  std::string first = translate_definition(source, 1);
  std::string second = translate_definition(source, 2);
  EXPECT_EQ(first.find("vekt_fp;"), std::string::npos) << first;
  EXPECT_EQ(first.find("_assign_tmp"), std::string::npos) << first;
  EXPECT_NE(second.find("\tList list_last = LIST_DEF;\n\n" + decls + "\n\tif ((vekt_fp"), std::string::npos) << second;
}

// Each file sets up the globals that it declares itself, and no later
// pass or source takes them for its own: a main() sets up those declared
// before it in its own pass, and the set-up at the end of a file holds
// those that no main() of the file sets up (a file that declares none has
// none).
TEST(FunctionDefinitions, GlobalsOfOneSourceStayOutOfTheNext) {
  TempDir dir;
  write_file("lib.vp", "Matrix lib_global;\nFunc void helper() { }\n");
  write_file("util.vp", "Func void other() { }\n");
  write_file("prog.vp", "Matrix own;\nFunc Integer main() { return 1; }\nMatrix after;\n");
  RunResult r = run(VEKC_BIN, {"-vp", "-nocpp", "lib.vp", "util.vp", "prog.vp"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "\"lib.vp\", , Global variables are defined in the file without main()\n");
  std::string prog = read_file("prog.c");
  EXPECT_NE(prog.find("\tListInit();\n\town=MAT_STC;\n\n#define VEKTMAIN\n"), std::string::npos) << prog;
  EXPECT_NE(prog.find("(void)\n{\n\tif (!after) after=MAT_STC;\n}\n"), std::string::npos) << prog;
  EXPECT_NE(read_file("lib.c").find("(void)\n{\n\tif (!lib_global) lib_global=MAT_STC;\n}\n"), std::string::npos);
  EXPECT_EQ(read_file("util.c").find("VKRT_GLOBALS"), std::string::npos);
}

// The whole road of a program: the translation of the global-variable file
// serves as VeKTGVAL.h, the generated main() initialises the globals,
// hands the command-line words to main and exits with its result.
TEST(FunctionDefinitions, GeneratedProgramRunsWithTheGlobalVariableFile) {
  TempDir dir;
  write_file("VeKTGVAL.vp", "Integer limit;\nFunc void VeKTGVAL()\n{\n  limit = 7;\n}\n");
  write_file("prog.vp",
             "extern Integer limit;\nMatrix G;\n"
             "Func Integer main(argc, args)\n  Integer argc;\n  List args;\n{\n"
             "  G = [1, 2];\n  print G;\n  print limit;\n  print args;\n  return argc + limit;\n}\n");
  ASSERT_EQ(run(VEKC_BIN, {"-vp", "-nocpp", "VeKTGVAL.vp", "prog.vp"}).status, 0);
  ASSERT_EQ(mkdir("inc", 0755), 0);
  write_file("inc/VeKTGVAL.h", read_file("VeKTGVAL.c"));

  std::vector<std::string> cl_args = {"-Iinc", "-I" + STAGED_INSTALL + "/include", "prog.c"};
  for (const char *lib : {"libvksig", "libvkctr", "libvkgra", "libvkmat", "libVeKT"})
    cl_args.push_back(STAGED_INSTALL + "/lib/" + lib + ".lib");
  cl_args.push_back("-Feprog");
  RunResult built = run(STAGED_VC + "/bin/cl.exe", cl_args);
  ASSERT_EQ(built.status, 0) << built.err;

  RunResult ran = run("./prog", {"a", "b"});
  EXPECT_EQ(ran.status, 10);
  EXPECT_EQ(ran.out, "G =\n           1           2\nlimit = 7\nVeKT_ARGUMENTS = {\n  \"./prog\"\n  \"a\"\n  \"b\"\n}\n");
}

}  // namespace
