// Whole programs as a user builds and runs them: one or more sources
// translated by the real vekc, compiled and linked with the runtime, and
// run, their output, messages and exit status compared; or refused with
// the message, 255 and no C file.  Each accepted program is built again
// from the C that vekc -vp leaves, with gcc and with clang, at -O0 and at
// -O2, each with the strict flags that cl gives generated C and linked
// with the staged runtime libraries, so that C one compiler takes and the
// other refuses, that links under one only, or whose undefined behaviour
// shows at one level, shows.  A compiler not found here is skipped, saying
// so.  Programs that end on a floating-point fault also run with SIGFPE
// ignored by their parent, as a shell's trap '' FPE leaves it.  A case
// may be run by vekcrt too, with the real-time runtime, and may translate
// each source in a run of its own.  A source VeKTGVAL.vp is the
// program's global-variable file: its C serves as VeKTGVAL.h, found
// before the installation's, and the programs are built from the C with
// cl, as its user builds them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/c_build.h"
#include "support/driver_support.h"

using namespace driver_test;
namespace fs = std::filesystem;

namespace {

struct Source {
  const char *file;
  const char *text;
};

// One program that the case builds and runs: its name, the stems of the
// sources it is made of (the first names it), what it prints and its exit
// status; with fault, it also runs with SIGFPE ignored and must end alike.
struct ProgramRun {
  const char *name;
  std::vector<const char *> parts;
  const char *out;
  int exit = 0;
  const char *err = "";
  bool fault = false;
};

struct WholeCase {
  const char *name;
  std::vector<Source> sources;
  std::vector<const char *> options;  // before the sources
  int status = 0;                     // of the translation
  const char *messages = "";          // of the translation
  std::vector<ProgramRun> runs;
  bool realtime_too = false;  // vekcrt builds and runs it alike
  bool apart = false;         // each source is translated by a run of its own (with -c, linked after)
};

const char *const FP_REPORT = "Floating point execption\n";

// A program whose source without main declares object globals, one of
// them also declared before main in the source of main.
const std::vector<Source> GLOBALS_IN_TWO_SOURCES = {
    {"m.vp", "Matrix shared;\nextern Matrix table;\nvoid fill();\nFunc void main()\n{\n  shared = [7];\n  fill();\n"
             "  print shared, table;\n}\n"},
    {"s.vp", "Matrix shared, table;\nList names;\nFunc void fill()\n{\n  table = [1, 2];\n  shared = [shared, 8];\n"
             "  names = {\"n\"};\n  print names;\n}\n"},
};
const char *const GLOBALS_IN_TWO_SOURCES_OUT =
    "names = {\n  \"n\"\n}\nshared =\n           7           8\ntable =\n           1           2\n";

const WholeCase whole_cases[] = {
    // C keeps main for the program's own, of type int.
    {"main_declared_at_file_scope",
     {{"m.vp", "void main();\nFunc void main()\n{\n  print 1;\n}\n"}},
     {},
     255,
     "\"m.vp\", line 1: \"main(UserProc,VoidFunc)\", Function main can not be declared\n"},
    {"main_declared_in_a_body",
     {{"m.vp", "Func void main()\n{\n  void main();\n  print 1;\n}\n"}},
     {},
     255,
     "\"m.vp\", in main(), \"main(UserProc,VoidFunc)\", Function main can not be declared\n"},
    {"integer_main_declared",
     {{"m.vp", "Integer main();\nFunc Integer main()\n{\n  return 0;\n}\n"}},
     {},
     255,
     "\"m.vp\", line 1: \"main(UserFunc,Integer)\", Function main can not be declared\n"},
    // A parameter named main is a parameter.
    {"parameter_named_main",
     {{"m.vp",
       "Func void apply(main)\n  void main();\n{\n  print 7;\n}\nFunc void hello()\n{\n}\n"
       "Func void main()\n{\n  apply(hello);\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "ans = 7\n"}}},

    // Variables and parameters named like what the C uses build and show
    // their names: each has a C name of its own.
    {"parameters_and_locals_named_like_the_library",
     {{"m.vp", "Func Real scaled(x, floor)\n  Real x, floor;\n{\n  return x + floor;\n}\n"
               "Func void main()\n{\n  Real round, remove, time;\n  round = 1.5;\n  remove = 5.0;\n  time = 3.0;\n"
               "  print scaled(round, remove), time;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "ans = 6.5\ntime = 3\n"}}},
    {"a_running_extreme_in_max_and_min",
     {{"m.vp", "Func void main()\n{\n  Matrix A;\n  Real max, min;\n  Integer i;\n  A = [4, -2, 9, 1];\n"
               "  max = A(1);\n  min = A(1);\n  for (i = 2; i <= length(A); i++) {\n    if (A(i) > max) {\n"
               "      max = A(i);\n    }\n    if (A(i) < min) {\n      min = A(i);\n    }\n  }\n  print max, min;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "max = 9\nmin = -2\n"}}},
    // abs(x) of a Real calls fabs, which the local hides only in the program.
    {"a_local_fabs_beside_abs",
     {{"m.vp", "Func void main()\n{\n  Real x, fabs;\n  x = -2.5;\n  fabs = abs(x);\n  print fabs;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "fabs = 2.5\n"}}},
    // The runtime calls time, cabs, csqrt and the floating-point
    // environment of the C library: globals of those names leave them alone.
    {"a_global_time_beside_rand_seed",
     {{"m.vp", "Real time;\nFunc void main()\n{\n  Real r;\n  time = 2.5;\n  r = rand(\"seed\");\n  print time;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "time = 2.5\n"}}},
    {"globals_named_like_the_complex_routines",
     {{"m.vp", "Real cabs, csqrt, clog, cexp, carg;\nFunc void main()\n{\n  Complex z;\n  cabs = 1.0;\n  z = (3, 4);\n"
               "  print abs(z), sqrt(z), cabs;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "ans = 5\nans = (2,1)\ncabs = 1\n"}}},
    {"globals_named_like_the_floating_point_environment",
     {{"m.vp", "Integer fesetenv, feclearexcept, fetestexcept, fegetenv;\nFunc void main()\n{\n  fesetenv = 1;\n"
               "  print fesetenv, 2.0 / 4.0;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "fesetenv = 1\nans = 0.5\n"}}},
    // clang knows these routines without their headers.
    {"globals_named_like_what_clang_knows",
     {{"m.vp", "Real clog;\nInteger isdigit;\nString wcslen;\nMatrix iswalpha;\nReal towupper, mbrtowc, strtoimax;\n"
               "Func void main()\n{\n  clog = 0.5;\n  isdigit = 7;\n  wcslen = \"w\";\n  print clog, isdigit, wcslen;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "clog = 0.5\nisdigit = 7\nwcslen = \"w\"\n"}}},
    // main() declares argc and arguments: globals of those names are set there.
    {"globals_named_like_what_main_declares",
     {{"m.vp", "Integer argc;\nList arguments;\nFunc void main(n, args)\n  Integer n;\n  List args;\n{\n"
               "  argc = n + 1;\n  arguments = {argc};\n  print argc, arguments;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "argc = 2\narguments = {\n  2\n}\n"}}},
    // A function of such a name is refused: it would take the routine's
    // place.
    {"a_function_time_the_clock_of_rand_seed",
     {{"m.vp", "Func Integer time()\n{\n  return 1;\n}\n"}},
     {},
     255,
     "\"m.vp\", line 1: \"time(UndefType,UndefClass)\", Name is reserved in the generated C\n"},
    {"a_function_cabs_which_abs_of_a_complex_calls",
     {{"m.vp", "Func Real cabs(x)\n  Real x;\n{\n  return 99.0;\n}\nFunc void main()\n{\n  print abs((3, 4));\n}\n"}},
     {},
     255,
     "\"m.vp\", line 1: \"cabs(UndefType,UndefClass)\", Name is reserved in the generated C\n"},
    {"a_function_of_the_runtime_libraries_alone",
     {{"m.vp", "Matrix vkrt_mat_new();\nFunc void main()\n{\n}\n"}},
     {},
     255,
     "\"m.vp\", line 1: \"vkrt_mat_new(UndefType,UndefClass)\", Name is reserved in the generated C\n"},
    // Messages name a variable as the program does.
    {"a_message_names_a_variable_as_the_program_does",
     {{"m.vp", "Func void main()\n{\n  Real round;\n  Matrix A;\n  A = [1];\n  round = A;\n}\n"}},
     {},
     255,
     "\"m.vp\", in main(), \"round(UnsetVar,Real)\", \"A(DefinedVar,Matrix)\", Confliction between left and "
     "right\n"},
    {"a_message_of_a_c_text_names_it_so_too",
     {{"m.vp", "Func void main()\n{\n  Real round;\n  round = 1.0;\n  switch (round) {\n  case 1:\n"
               "    round = 2.0;\n  }\n}\n"}},
     {},
     255,
     "\"m.vp\", in main(),  \"round\", switch condition must be an integer\n"},

    // A global declared in both sources, as a shared include of
    // declarations gives it, is one variable of the program.
    {"global_in_two_sources",
     {{"m.vp", "Real G;\nInteger N;\nvoid twice();\nFunc void main()\n{\n  G = 2.5;\n  N = 3;\n  twice();\n"
               "  print G, N;\n}\n"},
      {"s.vp", "Real G;\nInteger N;\nFunc void twice()\n{\n  G = G * 2;\n  N = N * 2;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m", "s"}, "G = 5\nN = 6\n"}}},

    // Two programs in one run, each with a main of its own class.
    {"two_programs_with_mains_of_two_classes",
     {{"p1.vp", "Func void main()\n{\n  print 1;\n}\n"},
      {"p2.vp", "Func Integer main()\n{\n  print 2;\n  return 3;\n}\n"}},
     {"-c"},
     0,
     "",
     {{"p1", {"p1"}, "ans = 1\n"}, {"p2", {"p2"}, "ans = 2\n", 3}}},
    // A function other than main keeps its class across sources.
    {"function_of_two_classes_in_two_sources",
     {{"p1.vp", "Func void f()\n{\n}\n"}, {"p2.vp", "Func Integer f()\n{\n  return 1;\n}\n"}},
     {"-c"},
     255,
     "\"p2.vp\", line 1: \"f(UserProc,VoidFunc)\", Redeclaration of function (Class)\n"},

    // An undeclared parameter is an int in C.
    {"undeclared_parameter",
     {{"m.vp", "Func Integer next(a, n)\n  Integer n;\n{\n  return n + 1;\n}\n"
               "Func void main()\n{\n  print next(7, 2);\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "ans = 3\n"}}},

    // A list split as a value to print is its copy of the list; as a value
    // to edit it is a List, which edit leaves alone.
    {"split_printed",
     {{"m.vp", "Func void main()\n{\n  List L;\n  Integer a, b;\n  L = {1, 2};\n  print {a, b} = L;\n"
               "  print a, b;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "LIST_TEMP = {\n  1\n  2\n}\na = 1\nb = 2\n"}}},
    {"split_edited",
     {{"m.vp", "Func void main()\n{\n  List L;\n  Integer a, b;\n  L = {3, 4};\n  edit {a, b} = L;\n"
               "  print a, b;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "a = 3\nb = 4\n"}}},

    // The smallest Integer divided by the constant -1 has no Integer
    // quotient: the division faults, as by zero; any other dividend is
    // divided.
    {"divided_by_minus_one",
     {{"m.vp", "Func void main()\n{\n  Integer k;\n  k = 7;\n  print k / -1;\n  k = -2147483647 - 1;\n"
               "  print k / -1;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "ans = -7\n", 254, FP_REPORT, true}}},
    {"left_divided_by_minus_one",
     {{"m.vp", "Func void main()\n{\n  Integer k;\n  k = 7;\n  print -1 \\ k;\n  k = -2147483647 - 1;\n"
               "  print -1 \\ k;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "ans = -7\n", 254, FP_REPORT, true}}},
    {"remainder_by_minus_one",
     {{"m.vp", "Func void main()\n{\n  Integer k;\n  k = 7;\n  print rem(k, -1);\n  k = -2147483647 - 1;\n"
               "  print rem(k, -1);\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "ans = 0\n", 254, FP_REPORT, true}}},
    // A zero divisor yields no value, however SIGFPE is disposed.
    {"divided_by_zero",
     {{"m.vp", "Func void main()\n{\n  Integer k, z;\n  z = 0;\n  k = 1 / z;\n  print k;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "", 254, FP_REPORT, true}}},

    // Every object global is set up before main's first statement, wherever it is declared.
    {"object_global_after_main",
     {{"m.vp", "void fill();\nFunc void main()\n{\n  fill();\n}\nMatrix late;\nFunc void fill()\n{\n  late = [1, 2];\n"
               "  print late;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "late =\n           1           2\n"}},
     true},
    {"object_globals_of_a_source_without_main", GLOBALS_IN_TWO_SOURCES, {}, 0, "",
     {{"m", {"m", "s"}, GLOBALS_IN_TWO_SOURCES_OUT}}, true},
    {"object_globals_of_a_source_without_main_apart", GLOBALS_IN_TWO_SOURCES, {"-c"}, 0, "",
     {{"m", {"m", "s"}, GLOBALS_IN_TWO_SOURCES_OUT}}, true, true},
    // The global-variable file's body sets its globals after their set-up;
    // one that main's source declares too keeps what the body gave it; the
    // source of main sets up its own after main beside them.
    {"object_globals_of_the_global_variable_file",
     {{"VeKTGVAL.vp", "Integer limit;\nMatrix gains, both;\nFunc void VeKTGVAL()\n{\n  limit = 2;\n  gains = [limit, 3];\n"
                      "  both = [5];\n}\n"},
      {"prog.vp", "extern Integer limit;\nextern Matrix gains;\nMatrix both;\nvoid show();\nFunc void main()\n{\n"
                  "  show();\n}\nString late;\nFunc void show()\n{\n  late = \"L\";\n  print limit, gains, both, late;\n}\n"}},
     {},
     0,
     "",
     {{"prog", {"prog"}, "limit = 2\ngains =\n           2           3\nboth =\n           5\nlate = \"L\"\n"}},
     true},
};

void PrintTo(const WholeCase &c, std::ostream *out) { *out << c.name; }

bool has_option(const WholeCase &c, const std::string &option) {
  for (const char *o : c.options)
    if (option == o) return true;
  return false;
}

const char *const GLOBAL_VAR_FILE = "VeKTGVAL.vp";

bool has_global_var_file(const WholeCase &c) {
  for (const Source &s : c.sources)
    if (std::string(s.file) == GLOBAL_VAR_FILE) return true;
  return false;
}

// The arguments of the translator's runs: one with every source, or one
// for each when the case translates them apart; keep_c stops each after
// the translation.
std::vector<std::vector<std::string>> translator_runs(const WholeCase &c, bool keep_c) {
  std::vector<std::string> options;
  for (const char *o : c.options)
    if (!keep_c || std::string(o) != "-c") options.push_back(o);
  if (keep_c) options.push_back("-vp");
  std::vector<std::vector<std::string>> runs;
  for (const Source &s : c.sources) {
    if (runs.empty() || c.apart) runs.push_back(options);
    runs.back().push_back(s.file);
  }
  return runs;
}

// The translation of a case: the first failing status, or 0, and the
// messages of all its runs.  The C of the global-variable file then
// serves as inc/VeKTGVAL.h.
RunResult translate(const WholeCase &c, bool realtime, bool keep_c) {
  RunResult all{.status = 0};
  for (const std::vector<std::string> &args : translator_runs(c, keep_c)) {
    RunResult r = run(realtime ? VEKCRT_BIN : VEKC_BIN, args);
    all.err += r.err;
    if (all.status == 0) all.status = r.status;
  }
  if (all.status == 0 && has_global_var_file(c)) {
    fs::create_directory("inc");
    write_file("inc/VeKTGVAL.h", read_file("VeKTGVAL.c"));
  }
  return all;
}

void write_sources(const WholeCase &c, const TempDir &dir) {
  for (const Source &s : c.sources) write_file(dir.file(s.file), s.text);
}

std::vector<std::string> c_files_in(const std::string &dir) {
  std::vector<std::string> found;
  for (const auto &entry : fs::directory_iterator(dir))
    if (entry.path().extension() == ".c") found.push_back(entry.path().filename().string());
  return found;
}

// Runs the built program, with SIGFPE ignored by its parent when asked.
RunResult run_program(const std::string &dir, const ProgramRun &p, bool fpe_ignored) {
  if (!fpe_ignored) return run({.program = dir + "/" + p.name, .dir = dir});
  return run({.program = "/bin/sh", .args = {"-c", std::string("trap '' FPE; exec ./") + p.name}, .dir = dir});
}

void expect_runs(const std::string &dir, const ProgramRun &p, const std::string &how) {
  for (bool fpe_ignored : {false, true}) {
    if (fpe_ignored && !p.fault) continue;
    RunResult r = run_program(dir, p, fpe_ignored);
    std::string where = how + ": " + p.name + (fpe_ignored ? " with SIGFPE ignored" : "");
    EXPECT_EQ(r.out, p.out) << where;
    EXPECT_EQ(r.err, p.err) << where;
    EXPECT_EQ(r.status, p.exit) << where;
  }
}

// The C files of a program, as vekc -vp leaves them.
std::vector<std::string> c_files_of(const ProgramRun &p) {
  std::vector<std::string> files;
  for (const char *part : p.parts) files.push_back(std::string(part) + ".c");
  return files;
}

// A program with a global-variable file, built from its C with cl as the
// translator builds it, but with the file's own VeKTGVAL.h first.
RunResult cl_build(const ProgramRun &p, bool realtime) {
  std::vector<std::string> args = {"-O2", "-DMSVC=12", "-D_CRT_SECURE_NO_DEPRECATE=1", "-Iinc",
                                   "-I" + STAGED_INSTALL + "/include"};
  if (realtime) args.push_back("-DVEKT_RT=1");
  for (const std::string &file : c_files_of(p)) args.push_back(file);
  for (const std::string &lib : runtime_library_paths(realtime)) args.push_back(lib);
  args.push_back(std::string("-Fe") + p.name);
  return run(STAGED_VC + "/bin/cl.exe", args);
}

std::vector<bool> builds_of(const WholeCase &c) {
  if (c.realtime_too) return {false, true};
  return {false};
}

struct WholeProgramTest : ::testing::TestWithParam<WholeCase> {};

}  // namespace

// vekc builds the programs from the sources, or refuses them; the C that
// vekc -vp leaves compiles and links under gcc and clang alike, with the
// strict flags, at -O0 and -O2, and the programs run as vekc's do.  So
// does vekcrt where the case asks.
TEST_P(WholeProgramTest, BuildsAndRunsAsTheUserDoes) {
  const WholeCase &c = GetParam();
  bool global_var_file = has_global_var_file(c);
  for (bool realtime : builds_of(c)) {
    const std::string how = realtime ? "vekcrt" : "vekc";
    TempDir dir;
    write_sources(c, dir);
    RunResult t = translate(c, realtime, global_var_file);
    EXPECT_EQ(t.status, c.status) << how;
    EXPECT_EQ(t.err, c.messages) << how;
    if (c.status != 0) {
      EXPECT_TRUE(c_files_in(dir.path).empty()) << how << ": a C file was left";
      continue;
    }
    for (const ProgramRun &p : c.runs) {
      if (global_var_file) {
        RunResult built = cl_build(p, realtime);
        ASSERT_EQ(built.status, 0) << how << ": " << p.name << ":\n" << built.err;
      } else if (has_option(c, "-c")) {
        // The objects are linked as a user links them.
        std::vector<std::string> objects;
        for (const char *part : p.parts) objects.push_back(std::string(part) + ".obj");
        RunResult link = run(realtime ? VEKCRT_BIN : VEKC_BIN, objects);
        ASSERT_EQ(link.status, 0) << how << ": " << link.err;
      }
      ASSERT_TRUE(exists(dir.file(p.name))) << how << ": " << p.name << " was not built:\n" << t.err;
      expect_runs(dir.path, p, how);
    }
  }

  if (c.status != 0) return;

  std::string missing;
  for (const CCompiler &cc : c_compilers)
    if (!installed(cc)) missing += std::string(" ") + cc.name;
  for (bool realtime : builds_of(c)) {
    TempDir dir;
    write_sources(c, dir);
    RunResult t = translate(c, realtime, true);
    ASSERT_EQ(t.status, 0) << t.err;
    std::vector<std::string> headers;
    if (global_var_file) headers.push_back("-Iinc");
    for (const CCompiler &cc : c_compilers) {
      if (!installed(cc)) continue;
      for (const char *level : {"-O0", "-O2"})
        for (const ProgramRun &p : c.runs) {
          std::string how = std::string(cc.name) + " " + level + (realtime ? " with the real-time runtime" : "");
          std::vector<std::string> extra = headers;
          extra.push_back(level);
          fs::remove(dir.file(p.name));
          RunResult b = run(cc.path, build_args(cc, realtime, c_files_of(p), p.name, extra), {{"LC_ALL", "C"}});
          ASSERT_EQ(b.status, 0) << how << " refused the C of " << p.name << ":\n" << b.err;
          expect_runs(dir.path, p, how);
        }
    }
  }
  if (!missing.empty()) GTEST_SKIP() << "not installed here:" << missing;
}

INSTANTIATE_TEST_SUITE_P(WholePrograms, WholeProgramTest, ::testing::ValuesIn(whole_cases),
                         [](const ::testing::TestParamInfo<WholeCase> &info) { return info.param.name; });
