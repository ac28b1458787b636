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
#include <string_view>
#include <vector>

#include "support/c_build.h"
#include "support/driver_support.h"

using namespace driver_test;
using namespace std::string_view_literals;
namespace fs = std::filesystem;

namespace {

struct Source {
  const char *file;
  std::string_view text;  // a text of "..."sv may hold a NUL byte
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
const char *const STORE_BEFORE_COMPLEX =
    "Matrix g1;\nFunc void f2() { g1(2, 3) = g1(1, 1); }\nFunc void main() { g1 = [(1, 2), 3]; f2(); print g1; }\n";
const char *const G1_COMPLEX =
    "g1 =\n                   (1,2)                   (3,0)                   (0,0)\n"
    "                   (0,0)                   (0,0)                   (1,2)\n";
const char *const VARARGS_CALLEE =
    "Func Real twice(y)\n  Real y;\n{\n  return 2.0 * y;\n}\n"
    "Func Real scale(k, x, ...)\n  Integer k;\n  Real x;\n{\n  print nargs;\n  return k * x;\n}\n";
const char *const VARARGS_CALLER_MISFIT = "Real scale(...);\nFunc void main()\n{\n  print scale(3, 4);\n}\n";
const char *const VARARGS_MISFIT_REPORT =
    "\"caller.vp\", in main(), \"(signed int)4(Constant,Integer)\", Incompatible types in argument of scale()\n";
const char *const TWO_DEFINES =
    "#define N 3\n#define M 4\nFunc void main()\n{\n  Integer x;\n  x = 1;\n  x = ;\n}\n";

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
// A source without main() is warned of, and its globals are set up all the same.
const char *const GLOBALS_WITHOUT_MAIN = "\"s.vp\", , Global variables are defined in the file without main()\n";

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

    // Integer arithmetic has one result under every compiler and level: +,
    // -, * and negation wrap; a Real, an Index element or a power that no
    // Integer holds is the nearer end of the range, NaN 0; a shift by a
    // count outside 0..31 gives 0, also element by element.
    {"integer_sums_and_products_wrap",
     {{"m.vp", "Func void main()\n{\n  Integer a, n, m;\n  n = 0;\n"
               "  for (a = 2147483000; a > 0; a = a + 100) {\n    n++;\n  }\n  print n, a;\n  n = 0;\n"
               "  for (a = 1; a > 0; a = a * 3) {\n    n++;\n  }\n  print n, a;\n  m = 2147483647;\n"
               "  print m + 1, -(m + 1), m * 2, (-m - 1) - 1;\n  m++;\n  print m;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"},
       "n = 7\na = -2147483596\nn = 20\na = -808182895\nans = -2147483648\nans = -2147483648\nans = -2\n"
       "ans = 2147483647\nm = -2147483648\n"}}},
    {"reals_beyond_the_integers_saturate",
     {{"m.vp", "Func void main()\n{\n  Real x;\n  Complex z;\n  Index I;\n  x = 3e10;\n"
               "  print Integer(x), Integer(-x), Integer(3e10), Integer(Inf), Integer(-Inf), Integer(NaN), Integer(-2.5);\n"
               "  z = (x, 1);\n  print Integer(z);\n  I = Index([3e10, -Inf, NaN, 2.5]);\n"
               "  print I(1), I(2), I(3), I(4);\n  I = Index(-x);\n  print I(1);\n  I = Index([x, x]);\n"
               "  print sum(I);\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"},
       "ans = 2147483647\nans = -2147483648\nans = 2147483647\nans = 2147483647\nans = -2147483648\nans = 0\n"
       "ans = -2\nans = 2147483647\nans = 2147483647\nans = -2147483648\nans = 0\nans = 2\nans = -2147483648\n"
       "ans = 2147483647\n"}}},
    {"integer_powers_beyond_the_integers_saturate",
     {{"m.vp", "Func void main()\n{\n  Integer i, z;\n  i = 10;\n  z = 0;\n"
               "  print 10 ^ 10, i ^ 10, pow(i, 10), (-i) ^ 11, 2 ^ 31, 2 ^ 30, z ^ -1, 2 ^ -1;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"},
       "ans = 2147483647\nans = 2147483647\nans = 2147483647\nans = -2147483648\nans = 2147483647\n"
       "ans = 1073741824\nans = 2147483647\nans = 0\n"}}},
    {"shifts_by_a_count_outside_the_bits",
     {{"m.vp", "Func void main()\n{\n  Integer n;\n  Array X, Y;\n  n = 40;\n"
               "  print bit_lshift(1, 40), bit_lshift(1, n), bit_lshift(1, -1), bit_rshift(1, 33), bit_rshift(-8, n);\n"
               "  print bit_lshift(1, 31), bit_lshift(3, 31), bit_rshift(-8, 1), bit_rshift(-1, 31);\n"
               "  X = [1, -8, 3e10];\n  Y = bit_lshift(X, 31);\n  print Integer(Y(1)), Integer(Y(2)), Integer(Y(3));\n"
               "  Y = bit_lshift(X, n);\n  print Integer(Y(1)), Integer(Y(2)), Integer(Y(3));\n"
               "  Y = bit_rshift(X, 1);\n  print Integer(Y(1)), Integer(Y(2)), Integer(Y(3));\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"},
       "ans = 0\nans = 0\nans = 0\nans = 0\nans = 0\nans = -2147483648\nans = -2147483648\nans = -4\nans = -1\n"
       "ans = -2147483648\nans = 0\nans = -2147483648\nans = 0\nans = 0\nans = 0\nans = 0\nans = -4\n"
       "ans = 1073741823\n"}}},
    // Calls checked against their definitions: an undeclared parameter
    // takes what an Integer takes, a definition in a later source checks
    // the calls before it as one in an earlier source does, and omitted
    // variable arguments read 0.
    {"undeclared_parameter_given_a_real",
     {{"m.vp", "Func void g(a, b)\n  Real b;\n{\n  print b;\n}\nFunc void main()\n{\n  g(1.5, 7.25);\n}\n"}},
     {},
     255,
     "\"m.vp\", in main(), \"1.5(Constant,Real)\", Incompatible types in argument of g()\n"},
    {"undeclared_parameter_given_a_matrix",
     {{"m.vp", "Func void g(a, b)\n  Real b;\n{\n  print b;\n}\n"
               "Func void main()\n{\n  Matrix A;\n  A = [1, 2];\n  g(A, 7.25);\n}\n"}},
     {},
     255,
     "\"m.vp\", in main(), \"A(DefinedVar,Matrix)\", Incompatible types in argument of g()\n"},
    {"call_defined_in_a_later_source",
     {{"caller.vp", "Real g();\nFunc void main()\n{\n  print g(3);\n}\n"},
      {"callee.vp", "Func Real g(x)\n  Real x;\n{\n  return x;\n}\n"}},
     {},
     255,
     "\"caller.vp\", in main(), \"(signed int)3(Constant,Integer)\", Incompatible types in argument of g()\n"},
    {"call_defined_in_an_earlier_source",
     {{"callee.vp", "Func Real g(x)\n  Real x;\n{\n  return x;\n}\n"},
      {"caller.vp", "Real g();\nFunc void main()\n{\n  print g(3);\n}\n"}},
     {},
     255,
     "\"caller.vp\", in main(), \"(signed int)3(Constant,Integer)\", Incompatible types in argument of g()\n"},
    {"call_of_two_defined_in_a_later_source_with_one",
     {{"caller.vp", "Real g();\nFunc void main()\n{\n  print g(3.0, 4.0);\n}\n"},
      {"callee.vp", "Func Real g(x)\n  Real x;\n{\n  return x;\n}\n"}},
     {"-c"},
     255,
     "\"caller.vp\", in main(),  \"g()\", In correct number of arguments\n"},
    {"calls_that_fit_a_definition_in_a_later_source",
     {{"caller.vp", "Real g();\nvoid show();\nFunc void main()\n{\n  print g(2, 3.5);\n  show(g);\n}\n"},
      {"callee.vp", "Func Real g(n, x)\n  Real x;\n{\n  return x;\n}\n"
                    "Func void show(f)\n  Real f();\n{\n  print f(1, 0.5);\n}\n"}},
     {},
     0,
     "",
     {{"caller", {"caller", "callee"}, "ans = 3.5\nans = 0.5\n"}}},
    // A function given for a function-valued parameter must take the calls
    // through it, as a call by name must: the body before the call, the
    // call before the body, the two in two sources in either order.
    {"functions_given_that_take_the_calls_through_the_parameter",
     {{"m.vp", "Func Real sq(x)\n  Real x;\n{\n  return x * x;\n}\nFunc void show(A)\n  Matrix A;\n{\n  print A;\n}\n"
               "Func Real apply(f, x)\n  Real f();\n  Real x;\n{\n  return f(x);\n}\n"
               "Func void each(p, A)\n  void p();\n  Matrix A;\n{\n  p(A);\n}\n"
               "Func void main()\n{\n  print apply(sq, 3.0);\n  each(show, [1, 2]);\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "ans = 9\nans =\n           1           2\n"}}},
    {"function_given_after_the_calls_through_the_parameter",
     {{"m.vp", "Func Real sq(x)\n  Real x;\n{\n  return x * x;\n}\nFunc Real apply(f, n)\n  Real f();\n  Integer n;\n"
               "{\n  return f(n);\n}\nFunc void main()\n{\n  print apply(sq, 3);\n}\n"}},
     {},
     255,
     "\"m.vp\", in main(), \"sq(UserFunc,Real)\", Incompatible types in argument of sq()\n"},
    {"function_given_before_the_calls_through_the_parameter",
     {{"m.vp", "Real apply();\nFunc Real two(x, y)\n  Real x, y;\n{\n  return x * y;\n}\n"
               "Func void main()\n{\n  print apply(two, 3.0);\n}\n"
               "Func Real apply(f, x)\n  Real f();\n  Real x;\n{\n  return f(x);\n}\n"}},
     {},
     255,
     "\"m.vp\", in apply(),  \"two()\", In correct number of arguments\n"},
    {"function_given_in_a_source_before_the_calls_through_the_parameter",
     {{"caller.vp", "Real apply();\nFunc Real sq(x)\n  Real x;\n{\n  return x * x;\n}\n"
                    "Func void main()\n{\n  print apply(sq, 3);\n}\n"},
      {"callee.vp", "Func Real apply(f, n)\n  Real f();\n  Integer n;\n{\n  return f(n);\n}\n"}},
     {},
     255,
     "\"callee.vp\", in apply(), \"n(DefinedVar,Integer)\", Incompatible types in argument of sq()\n"},
    {"function_given_in_a_source_after_the_calls_through_the_parameter",
     {{"callee.vp", "Func Real apply(f, n)\n  Real f();\n  Integer n;\n{\n  return f(n);\n}\n"},
      {"caller.vp", "Real apply();\nFunc Real sq(x)\n  Real x;\n{\n  return x * x;\n}\n"
                    "Func void main()\n{\n  print apply(sq, 3);\n}\n"}},
     {},
     255,
     "\"caller.vp\", in main(), \"sq(UserFunc,Real)\", Incompatible types in argument of sq()\n"},
    {"omitted_variable_arguments_read_zero",
     {{"m.vp", "Func Real scale(k, x, ...)\n  Integer k;\n  Real x;\n{\n  print k, x;\n  return k * x;\n}\n"
               "Func void main()\n{\n  Real y;\n  y = scale(2);\n  y = scale();\n  print scale(3, 0.5);\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "k = 2\nx = 0\nk = 0\nx = 0\nk = 3\nx = 0.5\nans = 1.5\n"}}},
    // Temporaries that a later unit makes complex; # lines with -nocpp; a NUL in a string.
    {"a_store_before_the_global_turns_complex",
     {{"m.vp", STORE_BEFORE_COMPLEX}},
     {},
     0,
     "",
     {{"m", {"m"}, G1_COMPLEX}}},
    {"a_store_before_the_global_turns_complex_nocpp",
     {{"m.vp", STORE_BEFORE_COMPLEX}},
     {"-nocpp"},
     0,
     "",
     {{"m", {"m"}, G1_COMPLEX}}},
    {"a_message_after_two_defines",
     {{"m.vp", TWO_DEFINES}},
     {},
     255,
     "\"m.vp\", line 7, in main(),  \"x = 1;   x = ;\", syntax error\n"},
    {"a_message_after_two_defines_nocpp",
     {{"m.vp", TWO_DEFINES}},
     {"-nocpp"},
     255,
     "\"m.vp\", line 7, in main(),  \"x = 1;   x = ;\", syntax error\n"},
    {"a_nul_byte_in_a_string",
     {{"m.vp", "Func void main()\n{\n  print \"ab\0cd\";\n}\n"sv}},
     {},
     255,
     "\"m.vp\", line 3, in main(),  \"ab\", NUL character in a string\n"},
    {"a_nul_byte_in_a_string_nocpp",
     {{"m.vp", "Func void main()\n{\n  print \"ab\0cd\";\n}\n"sv}},
     {"-nocpp"},
     255,
     "\"m.vp\", line 3, in main(),  \"ab\", NUL character in a string\n"},
    // The format built-ins check their values: a constant format when translated, any other before the call.
    {"printf_of_an_integer_as_a_string",
     {{"m.vp", "Func void main()\n{\n  Integer n;\n  n = 5;\n  printf(\"%s\\n\", n);\n}\n"}},
     {},
     255,
     "\"m.vp\", in main(), \"n(DefinedVar,Integer)\", Not suitable value for \"%s\" in printf()\n"},
    {"printf_of_four_conversions_and_no_values",
     {{"m.vp", "Func void main()\n{\n  printf(\"%d %d %d %d\\n\");\n}\n"}},
     {},
     255,
     "\"m.vp\", in main(), \"\"%d %d %d %d\\n\"(Constant,String)\", Too few values for \"%d\" in printf()\n"},
    {"sprintf_of_an_integer_as_a_string",
     {{"m.vp", "Func void main()\n{\n  String s;\n  s = sprintf(\"%s\", 5);\n}\n"}},
     {},
     255,
     "\"m.vp\", in main(), \"(signed int)5(Constant,Integer)\", Not suitable value for \"%s\" in sprintf()\n"},
    {"percent_signs_print_as_before",
     {{"m.vp", "Func void main()\n{\n  Integer n;\n  Real x;\n  String s;\n  n = 7;\n  x = 2.5;\n"
               "  printf(\"100%% of %d is %5.1f%%\\n\", n, x);\n  s = sprintf(\"%d%%\", n);\n  print s;\n"
               "  fprintf(\"stdout\", \"%%%s%%\\n\", s);\n  warning(\"%d%% warned\\n\", n);\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "100% of 7 is   2.5%\ns = \"7%\"\n%7%%\n", 0, "7% warned\n"}}},
    {"formats_that_are_not_constant_and_fit",
     {{"m.vp", "Func void main()\n{\n  String f, g, s;\n  Integer n, fd;\n  Real x;\n  f = \"%s=%d\\n\";\n"
               "  g = \"%*.*f|%%\";\n  n = 3;\n  x = 3.14159;\n  printf(f, \"n\", n);\n  s = sprintf(g, 8, 2, x);\n"
               "  print s;\n  fd = 1;\n  fprintf(fd, f, \"fd\", fd);\n  fprintf(\"stdout\", f, \"path\", 2);\n"
               "  warning(f, \"w\", n);\n  error(f, \"e\", 4);\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "n=3\ns = \"    3.14|%\"\nfd=1\npath=2\n", 255, "w=3\ne=4\n"}}},
    {"printf_of_a_format_that_is_not_constant_and_does_not_fit",
     {{"m.vp", "Func void main()\n{\n  String f;\n  Integer n;\n  n = 5;\n  f = \"%s\\n\";\n  printf(f, \"first\");\n"
               "  printf(f, n);\n  printf(\"not reached\\n\");\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "first\n", 255, "Not suitable value 1 (Integer) for \"%s\" in printf().\n"}}},
    {"sprintf_of_a_format_that_is_not_constant_with_too_few_values",
     {{"m.vp", "Func void main()\n{\n  String f, s;\n  f = \"%d %d\";\n  s = sprintf(f, 1);\n  print s;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "", 255, "Too few values for \"%d\" in sprintf().\n"}}},
    {"fprintf_of_a_format_that_is_not_constant_with_an_unknown_conversion",
     {{"m.vp", "Func void main()\n{\n  String f;\n  f = \"50%\\n\";\n  fprintf(1, f);\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "", 255, "Unknown conversion \"%\\n\" in fprintf().\n"}}},
    {"warning_of_a_format_that_is_not_constant_with_a_count",
     {{"m.vp", "Func void main()\n{\n  String f;\n  Integer n;\n  n = 1;\n  f = \"%d%n\";\n  warning(f, n, n);\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "", 255, "Not allowed conversion \"%n\" in warning().\n"}}},
    {"error_of_a_format_that_is_not_constant_with_too_many_values",
     {{"m.vp", "Func void main()\n{\n  String f;\n  f = \"stopped\\n\";\n  error(f, 2.5);\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "", 255, "Too many values for the format in error().\n"}}},
    // A function with a result class that reaches its closing brace gives
    // no value: the program ends there.  A body that ends in a return, or
    // returns on the path it takes, runs as before.
    {"function_that_reaches_its_end",
     {{"m.vp", "Func Matrix twice(f)\n  Matrix f();\n{\n}\nFunc Matrix g()\n{\n  return [1 2];\n}\n"
               "Func Real half(x)\n  Real x;\n{\n  if (x > 0) {\n    return x / 2;\n  } else {\n    return 0.0;\n  }\n}\n"
               "Func Integer sign(n)\n  Integer n;\n{\n  if (n > 0) {\n    return 1;\n  }\n}\n"
               "Func void main()\n{\n  print half(3.0), half(-1.0), sign(4);\n  print twice(g);\n  print sign(-4);\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "ans = 1.5\nans = 0\nans = 1\n", 255, "Function returns no value in twice().\n"}},
     true},
    {"integer_main_that_reaches_its_end",
     {{"m.vp", "Func Integer main()\n{\n  print 1;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "ans = 1\n", 255, "Function returns no value in main().\n"}}},
    // Every object global is set up before main's first statement, wherever it is declared.
    {"object_global_after_main",
     {{"m.vp", "void fill();\nFunc void main()\n{\n  fill();\n}\nMatrix late;\nFunc void fill()\n{\n  late = [1, 2];\n"
               "  print late;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "late =\n           1           2\n"}},
     true},
    {"object_globals_of_a_source_without_main", GLOBALS_IN_TWO_SOURCES, {}, 0, GLOBALS_WITHOUT_MAIN,
     {{"m", {"m", "s"}, GLOBALS_IN_TWO_SOURCES_OUT}}, true},
    {"object_globals_of_a_source_without_main_apart", GLOBALS_IN_TWO_SOURCES, {"-c"}, 0, GLOBALS_WITHOUT_MAIN,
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
     "\"VeKTGVAL.vp\", , Global variables are defined in the file without main()\n",
     {{"prog", {"prog"}, "limit = 2\ngains =\n           2           3\nboth =\n           5\nlate = \"L\"\n"}},
     true},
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

    // A Real that a call or an operator takes as an int, and a text's digits
    // made an Integer, have one result beyond the range, NaN 0; counts and
    // shapes beyond it stop the program; the values given to the named
    // parameters of a variable-argument function, and functions given for
    // function-valued parameters, fit their classes.
    {"reals_taken_as_ints_beyond_the_range",
     {{"m.vp", "Func void main()\n{\n  String s, t;\n  Real big, nan;\n  Matrix A;\n  Complex z;\n  s = \"ab\";\n"
               "  big = 3e10;\n  nan = NaN;\n  t = s * 2.5;\n  print t;\n  t = s * nan;\n  print t;\n"
               "  t = \"\" * big;\n  print t;\n  A = [1, 2, 3];\n"
               "  print rotateRight(A, 1.5), rotateLeft(A, big), shiftRight(A, -big), shiftLeft(A, nan);\n"
               "  z = (0, 1);\n  print pow(z, 2.5), pow(z, big), pow(z, nan);\n"
               "  print Integer(\"99999999999\"), Integer(\"-99999999999\"), Integer(\" 42x\"), Integer(\"x\");\n"
               "  t = \"abcdef\";\n  t(2.9:4.2) = \"XYZ\";\n  print t;\n  print [1:nan], [nan:2:5];\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"},
       "t = \"abab\"\nt = \"\"\nt = \"\"\nans =\n           3           1           2\n"
       "ans =\n           2           3           1\nans =\n           0           0           0\n"
       "ans =\n           1           2           3\nans = (-1,0)\nans = (0,-1)\nans = (1,0)\n"
       "ans = 2147483647\nans = -2147483648\nans = 42\nans = 0\nt = \"aXYZef\"\nans = []\nans = []\n"}}},
    {"a_string_repeated_beyond_the_range",
     {{"m.vp", "Func void main()\n{\n  String s;\n  Real big;\n  s = \"ab\";\n  big = 3e10;\n  print 1;\n"
               "  s = s * big;\n  print s;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "ans = 1\n", 255, "Not appropriate count 2147483647 in vkStringMul().\n"}}},
    {"an_infinite_series",
     {{"m.vp", "Func void main()\n{\n  Real last;\n  last = Inf;\n  print [1:3];\n  print [1:last];\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "ans =\n           1           2           3\n", 255,
       "Too many elements from 1 to Inf by 1 in MatSeries().\n"}}},
    {"diagonals_outside_and_a_matrix_grown_beyond_the_range",
     {{"m.vp", "Func void main()\n{\n  Matrix A;\n  Integer n;\n  n = 65536;\n  A = [[1, 2], [3, 4]];\n"
               "  print diag2vec(A, -2147483647 - 1), diag2vec(A, 2147483647);\n  A(n, n) = 1;\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "ans = []\nans = []\n", 255, "Not appropriate column or row number 65536x65536 in MatSetValue().\n"}}},
    {"a_matrix_made_beyond_the_range",
     {{"m.vp", "Func void main()\n{\n  Matrix A;\n  Integer n;\n  n = 65536;\n  A = Z(n, n);\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "", 255, "Not appropriate column or row number 65536x65536 in MatZDef2().\n"}}},
    {"a_string_stored_past_the_last_position",
     {{"m.vp", "Func void main()\n{\n  String s;\n  s = \"abc\";\n  s(2147483647:) = \"xy\";\n}\n"}},
     {},
     0,
     "",
     {{"m", {"m"}, "", 255, "Not appropriate index 2147483648 in vkStringPut().\n"}}},
    {"variable_arguments_given_a_real_for_an_integer",
     {{"m.vp", "Func Real scale(k, x, ...)\n  Integer k;\n  Real x;\n{\n  return k * x;\n}\n"
               "Func void main()\n{\n  print scale(1.5);\n}\n"}},
     {},
     255,
     "\"m.vp\", in main(), \"1.5(Constant,Real)\", Incompatible types in argument of scale()\n"},
    {"variable_arguments_defined_after_the_call",
     {{"m.vp", "Real scale(...);\nFunc void main()\n{\n  Matrix A;\n  A = [1, 2];\n  print scale(2, A);\n}\n"
               "Func Real scale(k, x, ...)\n  Integer k;\n  Real x;\n{\n  return k * x;\n}\n"}},
     {},
     255,
     "\"m.vp\", in main(), \"A(DefinedVar,Matrix)\", Incompatible types in argument of scale()\n"},
    {"variable_arguments_given_a_number_for_a_function",
     {{"m.vp", "Func Real apply(f, n, ...)\n  Real f();\n  Integer n;\n{\n  return f(n);\n}\n"
               "Func Real twice(y)\n  Integer y;\n{\n  return 2.0 * y;\n}\n"
               "Func void main()\n{\n  print apply(twice, 4);\n  print apply(3, twice);\n}\n"}},
     {},
     255,
     "\"m.vp\", in main(), \"(signed int)3(Constant,Integer)\", Incompatible types in argument of apply()\n"},
    {"variable_arguments_defined_in_a_later_source",
     {{"caller.vp", VARARGS_CALLER_MISFIT}, {"callee.vp", VARARGS_CALLEE}},
     {},
     255,
     VARARGS_MISFIT_REPORT},
    {"variable_arguments_defined_in_an_earlier_source",
     {{"callee.vp", VARARGS_CALLEE}, {"caller.vp", VARARGS_CALLER_MISFIT}},
     {},
     255,
     VARARGS_MISFIT_REPORT},
    // A function given for a function-valued parameter is called through
    // it as a function of the parameter's class.
    {"a_real_function_for_an_integer_function",
     {{"m.vp", "Func Integer apply(f)\n  Integer f();\n{\n  return f(3);\n}\n"
               "Func Real half(y)\n  Integer y;\n{\n  return y / 2.0;\n}\n"
               "Func void main()\n{\n  print apply(half);\n}\n"}},
     {},
     255,
     "\"m.vp\", in main(), \"half(UserFunc,Real)\", Incompatible types in argument of apply()\n"},
    {"a_procedure_for_a_function_of_variable_arguments",
     {{"m.vp", "Func Real apply(f, ...)\n  Real f();\n{\n  return f(4);\n}\n"
               "Func void show(y)\n  Integer y;\n{\n  print y;\n}\n"
               "Func void main()\n{\n  print apply(show);\n}\n"}},
     {},
     255,
     "\"m.vp\", in main(), \"show(UserProc,VoidFunc)\", Incompatible types in argument of apply()\n"},
    {"variable_arguments_beyond_the_named_ones",
     {{"caller.vp", "Real scale(...);\nReal twice();\nFunc void main()\n{\n  Matrix A;\n  A = [1, 2];\n"
                    "  print scale(2, 1.5, \"extra\", A, {1}, twice);\n  print scale(3);\n  print scale();\n}\n"},
      {"callee.vp", VARARGS_CALLEE}},
     {},
     0,
     "",
     {{"caller", {"caller", "callee"}, "nargs = 6\nans = 3\nnargs = 1\nans = 0\nnargs = 0\nans = 0\n"}}},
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
  for (const Source &s : c.sources) write_file(dir.file(s.file), std::string(s.text));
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

// The optimisation levels at which each compiler builds the C.
const char *const optimisation_levels[] = {"-O0", "-O2"};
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
      for (const char *level : optimisation_levels)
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
