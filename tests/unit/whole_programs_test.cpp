// Whole programs as a user builds and runs them: one or more sources
// translated by the real vekc, compiled and linked with the runtime, and
// run, their output, messages and exit status compared; or refused with
// the message, 255 and no C file.  Each accepted program is built again
// from the C that vekc -vp leaves, with gcc and with clang, at -O0 and at
// -O2, each with the strict flags that cl gives generated C and linked
// with the staged runtime libraries, so that C one compiler takes and the
// other refuses, that links under one only, or whose undefined behaviour
// shows as outputs that differ between them, shows.  A compiler not found here is
// skipped, saying so.  Programs that end on a floating-point fault also
// run with SIGFPE ignored by their parent, as a shell's trap '' FPE
// leaves it.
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
};

const char *const FP_REPORT = "Floating point execption\n";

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

    // Names that the link knows: a global named like a symbol of the start
    // files, the linker or the C and maths libraries is a variable of its
    // own, which starts at 0 and which no library routine writes; a
    // function of such a name is refused, but for one named like a
    // library's routine alone.
    {"globals_named_like_the_start_files_symbols",
     {{"m.vp", "Integer _start, _init, _fini, _edata;\nFunc void main()\n{\n  print _start, _init, _fini, _edata;\n"
               "  _start = 1;\n  _init = 2;\n  _fini = 3;\n  _edata = 4;\n  print _start, _init, _fini, _edata;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "_start = 0\n_init = 0\n_fini = 0\n_edata = 0\n_start = 1\n_init = 2\n_fini = 3\n_edata = 4\n"}}},
    {"a_function_named_init",
     {{"m.vp", "Func Integer _init()\n{\n  return 1;\n}\nFunc void main()\n{\n  print _init();\n}\n"}},
     {},
     255,
     "\"m.vp\", line 1: \"_init(UndefType,UndefClass)\", Name is reserved in the generated C\n"},
    {"locals_and_parameters_beginning_with_an_underscore",
     {{"m.vp", "Func Integer twice(_n)\n  Integer _n;\n{\n  Integer _start;\n  _start = 2 * _n;\n  return _start;\n}\n"
               "Func void main()\n{\n  print twice(21);\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "ans = 42\n"}}},
    // The C library starts optind and opterr at 1 and environ at the
    // environment; lgamma, which no built-in calls (fact calls tgamma),
    // would set signgam.
    {"globals_named_like_the_library_variables",
     {{"m.vp", "Integer optind, opterr, optopt, signgam, environ;\nFunc void main()\n{\n"
               "  print optind, opterr, optopt, signgam, environ;\n  optind = 5;\n  print optind, fact(3.0), signgam;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "optind = 0\nopterr = 0\noptopt = 0\nsigngam = 0\nenviron = 0\noptind = 5\nans = 6\nsigngam = 0\n"}}},
    {"a_function_named_optind",
     {{"m.vp", "Integer optind();\nFunc void main()\n{\n}\n"}},
     {},
     255,
     "\"m.vp\", line 1: \"optind(UndefType,UndefClass)\", Name is reserved in the generated C\n"},
    {"functions_named_like_the_library_routines",
     {{"m.vp", "Func Integer index(x)\n  Integer x;\n{\n  return x + 1;\n}\nFunc void dirname()\n{\n  print 2;\n}\n"
               "Func String basename(s)\n  String s;\n{\n  return s;\n}\n"
               "Func void main()\n{\n  print index(2);\n  dirname();\n  print basename(\"b\");\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "ans = 3\nans = 2\nb"}}},
};

void PrintTo(const WholeCase &c, std::ostream *out) { *out << c.name; }

bool has_option(const WholeCase &c, const std::string &option) {
  for (const char *o : c.options)
    if (option == o) return true;
  return false;
}

std::vector<std::string> translator_args(const WholeCase &c, bool keep_c) {
  std::vector<std::string> args;
  for (const char *o : c.options)
    if (!keep_c || std::string(o) != "-c") args.push_back(o);
  if (keep_c) args.push_back("-vp");
  for (const Source &s : c.sources) args.push_back(s.file);
  return args;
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

struct WholeProgramTest : ::testing::TestWithParam<WholeCase> {};

}  // namespace

// vekc builds the programs from the sources, or refuses them; the C that
// vekc -vp leaves compiles and links under gcc and clang alike, at -O0 and
// -O2, with the strict flags, and the programs run as vekc's do.
TEST_P(WholeProgramTest, BuildsAndRunsAsTheUserDoes) {
  const WholeCase &c = GetParam();
  {
    TempDir dir;
    write_sources(c, dir);
    RunResult t = run(VEKC_BIN, translator_args(c, false));
    EXPECT_EQ(t.status, c.status);
    EXPECT_EQ(t.err, c.messages);
    if (c.status != 0) {
      EXPECT_TRUE(c_files_in(dir.path).empty()) << "a C file was left";
      return;
    }
    for (const ProgramRun &p : c.runs) {
      // With -c the objects are linked as a user links them.
      if (has_option(c, "-c")) {
        std::vector<std::string> objects;
        for (const char *part : p.parts) objects.push_back(std::string(part) + ".obj");
        RunResult link = run(VEKC_BIN, objects);
        ASSERT_EQ(link.status, 0) << link.err;
      }
      ASSERT_TRUE(exists(dir.file(p.name))) << p.name << " was not built:\n" << t.err;
      expect_runs(dir.path, p, "vekc");
    }
  }

  TempDir dir;
  write_sources(c, dir);
  RunResult t = run(VEKC_BIN, translator_args(c, true));
  ASSERT_EQ(t.status, 0) << t.err;
  std::string missing;
  for (const CCompiler &cc : c_compilers) {
    if (!installed(cc)) {
      missing += std::string(" ") + cc.name;
      continue;
    }
    for (const char *level : {"-O0", "-O2"})
      for (const ProgramRun &p : c.runs) {
        fs::remove(dir.file(p.name));
        RunResult b = run(cc.path, build_args(cc, false, c_files_of(p), p.name, {level}), {{"LC_ALL", "C"}});
        std::string how = std::string(cc.name) + " " + level;
        ASSERT_EQ(b.status, 0) << how << " refused the C of " << p.name << ":\n" << b.err;
        expect_runs(dir.path, p, how);
      }
  }
  if (!missing.empty()) GTEST_SKIP() << "not installed here:" << missing;
}

INSTANTIATE_TEST_SUITE_P(WholePrograms, WholeProgramTest, ::testing::ValuesIn(whole_cases),
                         [](const ::testing::TestParamInfo<WholeCase> &info) { return info.param.name; });
