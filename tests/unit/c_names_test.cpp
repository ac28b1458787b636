// The names of a program as the generated C has them, from the real
// translator: a function whose name the C already uses is refused, a
// variable of such a name gets a C name of its own and builds, runs and
// shows its own name, a name is declared once in a definition's C block,
// the functions and externs declared in one body reach the C of the bodies
// after it, what earlier files declared reaches the C of a later one, and
// a second program of a run may define what the first defined.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/sym.h"
#include "support/c_build.h"
#include "support/driver_support.h"
#include "support/test_support.h"

using driver_test::exists;

namespace {

// Where a name stands in a source ({n} is the name), and the place that
// the report names.
struct NameForm {
  const char *source;
  const char *place;
};

const NameForm definition = {"Func Integer {n}(n)\n  Integer n;\n{\n  return n;\n}\n", "line 1: "};
const NameForm prototype = {"Matrix {n}();\n", "line 1: "};
const NameForm procedure = {"void {n}();\n", "line 1: "};
const NameForm varargs = {"Real {n}(...);\n", "line 1: "};
const NameForm body_function = {"Func void f()\n{\n  List {n}();\n}\n", "in f(), "};
const NameForm body_extern_function = {"Func void f()\n{\n  extern Integer {n}();\n}\n", "in f(), "};

// Each "{n}" of the template as the name, each "{k}" as the number and
// each "{2k}" as twice that.
std::string fill(const char *templ, const std::string &name, int k = 0) {
  return fill_marks(templ, {{"{n}", name}, {"{k}", std::to_string(k)}, {"{2k}", std::to_string(2 * k)}});
}

struct ReservedCase {
  const NameForm *form;
  const char *name;
};

// A function of a name that the C already uses, in each of the places
// where a program names one: the C keywords, the generator's own names,
// the runtime's (declared in its headers, or defined or called by its
// libraries alone), the whole C library's and what a C compiler knows.
const ReservedCase reserved_cases[] = {
    // C keywords that the language does not reserve
    {&definition, "long"}, {&prototype, "union"}, {&procedure, "struct"}, {&body_function, "signed"},
    {&definition, "inline"}, {&varargs, "double"}, {&prototype, "_Bool"}, {&procedure, "__x"},
    // the generator's own names
    {&definition, "VektMain"}, {&procedure, "VektExit"}, {&procedure, "VektSetSignal"}, {&definition, "vekt_die"},
    {&procedure, "execerror_recovery"}, {&prototype, "Matrix_assign_tmp12"}, {&body_function, "MSVC"},
    {&prototype, "mat_last"}, {&procedure, "static_var_init"}, {&definition, "vekt_user_f"},
    // what the runtime's headers declare
    {&definition, "factorial"}, {&body_function, "MatPrint"}, {&prototype, "MAT_DEF"}, {&procedure, "signal_type"},
    {&definition, "randu"}, {&prototype, "vkrt_object"},
    // what the runtime's libraries define or call and no header declares
    {&definition, "vkrt_alloc"}, {&prototype, "vkrt_mat_new"}, {&procedure, "vkrt_error"},
    {&body_extern_function, "vkrt_shown_name"}, {&prototype, "fedisableexcept"}, {&procedure, "feenableexcept"},
    // the C library: the headers the C includes, and the rest
    {&definition, "div"}, {&procedure, "signal"}, {&prototype, "hypot"}, {&procedure, "free"}, {&definition, "strlen"},
    {&definition, "time"}, {&definition, "cabs"}, {&prototype, "csqrtf"}, {&procedure, "fesetenv"},
    {&varargs, "difftime"}, {&definition, "isdigit"}, {&prototype, "wcslen"}, {&body_function, "towupper"},
    {&procedure, "setlocale"}, {&definition, "thrd_create"}, {&prototype, "int32_t"}, {&procedure, "errno"},
    {&body_extern_function, "longjmp"}, {&definition, "atomic_fetch_add"}, {&prototype, "mbrtoc16"},
    // what clang declares itself
    {&procedure, "vfork"},
    // what C reserves at file scope: every name that begins with '_'
    {&definition, "_init"}, {&procedure, "_start"}, {&prototype, "_fini"}, {&body_extern_function, "_edata"},
    {&varargs, "_"}, {&body_function, "_x1"},
    // the variables of the C and maths libraries
    {&definition, "optind"}, {&procedure, "environ"}, {&prototype, "signgam"}, {&body_function, "timezone"},
};

TEST(CNames, FunctionsOfNamesTheCUsesAreRefused) {
  for (const ReservedCase &c : reserved_cases) {
    TempDir dir;
    write_file("e.vp", fill(c.form->source, c.name));
    RunResult r = run(VEKC_BIN, {"-vp", "-nocpp", "e.vp"});
    EXPECT_EQ(r.status, 255) << c.name;
    EXPECT_EQ(r.err, std::string("\"e.vp\", ") + c.form->place + "\"" + c.name +
                         "(UndefType,UndefClass)\", Name is reserved in the generated C\n")
        << c.name;
    EXPECT_FALSE(exists("e.c")) << c.name;
  }
}

// Translates prog.vp in the working directory with -vp, builds its C with
// every C compiler installed, strictly, linked with the runtime, runs each
// program and expects what it prints.
void expect_runs(const std::string &what, const std::string &out) {
  RunResult r = run(VEKC_BIN, {"-vp", "prog.vp"});
  ASSERT_EQ(r.status, 0) << what << ":\n" << r.err;
  for (const CCompiler &cc : c_compilers) {
    if (!installed(cc)) continue;
    RunResult built = run(cc.path, build_args(cc, false, {"prog.c"}, "prog"), {{"LC_ALL", "C"}});
    ASSERT_EQ(built.status, 0) << what << " under " << cc.name << ":\n" << built.err;
    RunResult ran = run("./prog", {});
    EXPECT_EQ(ran.status, 0) << what << " under " << cc.name << ":\n" << ran.err;
    EXPECT_EQ(ran.out, out) << what << " under " << cc.name;
  }
}

// Where a variable of a name stands in a program: what it adds at file
// scope and to main, and what that prints ({n}: the name, {k}: the
// number of the case, {2k}: twice that).
struct VarForm {
  const char *file_scope;
  const char *in_main;
  const char *out;
};

const VarForm global_var = {"Integer {n};\n", "  {n} = {k};\n  print {n};\n", "{n} = {k}\n"};
const VarForm local_var = {"Func void local{k}()\n{\n  Real {n};\n  {n} = {k}.5;\n  print {n};\n}\n",
                           "  local{k}();\n", "{n} = {k}.5\n"};
const VarForm parameter = {"Func Integer param{k}(x, {n})\n  Integer x, {n};\n{\n  return {n} - x;\n}\n",
                           "  print param{k}(0, {k});\n", "ans = {k}\n"};
const VarForm static_local = {"Func void static{k}()\n{\n  static Integer {n};\n  {n} = {n} + {k};\n  print {n};\n}\n",
                              "  static{k}();\n  static{k}();\n", "{n} = {k}\n{n} = {2k}\n"};
const VarForm body_extern = {"Integer {n};\nFunc void extern{k}()\n{\n  extern Integer {n};\n  {n} = {k};\n}\n",
                             "  extern{k}();\n  print {n};\n", "{n} = {k}\n"};
const VarForm function_parameter = {"Func Integer call{k}({n})\n  Integer {n}();\n{\n  return {n}({k});\n}\n",
                                    "  print call{k}(same);\n", "ans = {k}\n"};
const VarForm string_local = {"Func void string{k}()\n{\n  String {n};\n  {n} = \"s{k}\";\n  print {n};\n}\n",
                              "  string{k}();\n", "{n} = \"s{k}\"\n"};

struct VarCase {
  const VarForm *form;
  const char *name;
};

// Variables and parameters of names that the C already uses, of each kind
// that the functions above show and in every place: each keeps its name in
// the program and in what it prints.
const VarCase var_cases[] = {
    // C keywords that the language does not reserve
    {&local_var, "double"}, {&local_var, "char"}, {&global_var, "goto"}, {&parameter, "sizeof"},
    {&local_var, "auto"}, {&static_local, "register"}, {&global_var, "short"}, {&parameter, "unsigned"},
    {&local_var, "volatile"}, {&global_var, "restrict"}, {&local_var, "_Bool"}, {&local_var, "_Generic"},
    {&global_var, "__x"}, {&body_extern, "typedef"}, {&function_parameter, "int"}, {&global_var, "linux"},
    // the generator's own names
    {&local_var, "mat_last"}, {&local_var, "str_last"}, {&static_local, "comp_last"}, {&parameter, "poly_last"},
    {&global_var, "rat_last"}, {&body_extern, "list_last"}, {&string_local, "vekt_fp"}, {&local_var, "vekt_list"},
    {&parameter, "vekt_ap"}, {&local_var, "static_var_init"}, {&local_var, "Real_assign_tmp1"},
    {&global_var, "Matrix_assign_tmp12"}, {&string_local, "vkString_assign_tmp3"},
    {&parameter, "Integer_assign_tmp2"}, {&global_var, "VektMain"}, {&local_var, "VektExit"},
    {&function_parameter, "vekt_die"}, {&global_var, "execerror_recovery"}, {&local_var, "VEKTMAIN"},
    {&global_var, "vekt_return"}, {&global_var, "vekt_main_i"},
    {&global_var, "argc"}, {&global_var, "argv"}, {&local_var, "vekt_user_x"}, {&global_var, "vekt_user_"},
    // the runtime's names, declared in its headers or in its libraries alone
    {&global_var, "factorial"}, {&local_var, "MatPrint"}, {&global_var, "vekt_withlog_flag"},
    {&local_var, "MATRIX_H"}, {&parameter, "VKS_LIST"}, {&global_var, "randu"}, {&parameter, "vkrt_object"},
    {&local_var, "vkString"}, {&global_var, "signal_type"}, {&global_var, "vkrt_alloc"},
    {&body_extern, "vkrt_error"}, {&global_var, "vkrt_mat_new"}, {&global_var, "fedisableexcept"},
    {&global_var, "feenableexcept"},
    // the C library's, among them what the runtime calls and what clang knows
    {&local_var, "strlen"}, {&parameter, "fmax"}, {&global_var, "remainder"}, {&local_var, "stdout"},
    {&local_var, "FILE"}, {&body_extern, "NULL"}, {&global_var, "EOF"}, {&local_var, "MAT_DEF"},
    {&global_var, "malloc"}, {&local_var, "sinf"}, {&global_var, "SIGINT"}, {&local_var, "DBL_MAX"},
    {&local_var, "va_list"}, {&local_var, "max"}, {&local_var, "min"}, {&local_var, "round"},
    {&parameter, "floor"}, {&local_var, "remove"}, {&local_var, "printf"}, {&local_var, "exp"},
    {&local_var, "abs"}, {&function_parameter, "sqrt"}, {&global_var, "time"}, {&global_var, "cabs"},
    {&global_var, "csqrt"}, {&global_var, "clog"}, {&global_var, "fesetenv"}, {&global_var, "feclearexcept"},
    {&global_var, "fetestexcept"}, {&global_var, "isdigit"}, {&global_var, "wcslen"}, {&global_var, "iswalpha"},
    {&global_var, "towupper"}, {&global_var, "mbrtowc"}, {&global_var, "errno"}, {&global_var, "setjmp"},
    {&global_var, "difftime"}, {&static_local, "localtime"}, {&global_var, "int32_t"}, {&global_var, "vfork"},
    {&parameter, "thrd_create"}, {&body_extern, "atomic_load"},
    // what C reserves at file scope, and what the C and maths libraries
    // export, which a local or a parameter keeps in the C
    {&global_var, "_fini"}, {&body_extern, "_edata"}, {&global_var, "_"}, {&local_var, "_start"},
    {&parameter, "_init"}, {&static_local, "_n"}, {&function_parameter, "_f"}, {&global_var, "opterr"},
    {&body_extern, "optopt"}, {&local_var, "optind"}, {&static_local, "daylight"}, {&global_var, "index"},
    {&local_var, "basename"},
};

// One program of all of them, built with each compiler and run.
TEST(CNames, VariablesOfNamesTheCUsesBuildAndShowTheirNames) {
  TempDir dir;
  std::string file_scope = "Func Integer same(x)\n  Integer x;\n{\n  return x;\n}\n", in_main, out;
  int k = 1;
  for (const VarCase &c : var_cases) {
    file_scope += fill(c.form->file_scope, c.name, k);
    in_main += fill(c.form->in_main, c.name, k);
    out += fill(c.form->out, c.name, k);
    ++k;
  }
  write_file("prog.vp", file_scope + "Func void main()\n{\n" + in_main + "}\n");
  expect_runs("the variables", out);
}

// Every global symbol of the runtime's libraries, read from them here:
// each is a global variable of one program that builds and runs (but the
// names the language itself takes: its keywords, built-ins and
// constants), and each is refused as a function.
TEST(CNames, TheRuntimeLibrariesSymbolsAreGlobalsButNoFunctions) {
  const std::vector<std::string> &symbols = runtime_library_symbols();
  ASSERT_GT(symbols.size(), 500u) << "nm read too few symbols of the runtime's libraries";
  std::vector<std::string> names;
  for (const std::string &name : symbols)
    if (!SymLookup(name.c_str())) names.push_back(name);  // not the language's own
  EXPECT_GT(names.size(), 500u);
  TempDir dir;
  std::string globals, sets, out;
  std::vector<std::string> sources;
  for (size_t k = 1; k <= names.size(); ++k) {
    const std::string &name = names[k - 1];
    globals += "Integer " + name + ";\n";
    sets += "  " + name + " = " + std::to_string(k) + ";\n  print " + name + ";\n";
    out += name + " = " + std::to_string(k) + "\n";
    sources.push_back("f" + std::to_string(k) + ".vp");
    write_file(sources.back(), "Integer " + name + "();\n");
  }
  write_file("prog.vp", globals + "Func void main()\n{\n" + sets + "}\n");
  expect_runs("the runtime's symbols as globals", out);

  std::vector<std::string> args = {"-nocpp", "-vp"};
  args.insert(args.end(), sources.begin(), sources.end());
  RunResult r = run(VEKC_BIN, args);
  EXPECT_EQ(r.status, 255);
  std::string expected;
  for (size_t k = 1; k <= names.size(); ++k) {
    expected += "\"" + sources[k - 1] + "\", line 1: \"" + names[k - 1] +
                "(UndefType,UndefClass)\", Name is reserved in the generated C\n";
    EXPECT_FALSE(exists("f" + std::to_string(k) + ".c")) << names[k - 1];
  }
  EXPECT_EQ(r.err, expected);
}

// What the C and maths libraries that programs link export, read from
// them here: a global of each of their names (but the language's own) is
// a variable of the program that starts at 0, where one joined to the
// library's symbol would start at the library's value (optind at 1) and
// change with it; and each of their variables is refused as a function,
// which would take the variable's place for the library too.
TEST(CNames, TheCLibrariesSymbolsAreGlobalsOfTheirOwn) {
  const LibrarySymbols &symbols = c_library_symbols();
  ASSERT_GT(symbols.variables.size(), 20u) << "nm read too few variables of the C and maths libraries";
  ASSERT_GT(symbols.routines.size(), 1000u) << "nm read too few routines of the C and maths libraries";
  std::set<std::string> exported(symbols.variables.begin(), symbols.variables.end());
  exported.insert(symbols.routines.begin(), symbols.routines.end());
  TempDir dir;
  std::string globals, sets, out;
  size_t k = 0;
  for (const std::string &name : exported) {
    if (SymLookup(name.c_str())) continue;  // the language's own
    ++k;
    globals += "Integer " + name + ";\n";
    sets += "  print " + name + ";\n  " + name + " = " + std::to_string(k) + ";\n  print " + name + ";\n";
    out += name + " = 0\n" + name + " = " + std::to_string(k) + "\n";
  }
  write_file("prog.vp", globals + "Func void main()\n{\n" + sets + "}\n");
  expect_runs("the C and maths libraries' symbols as globals", out);

  std::vector<std::string> args = {"-nocpp", "-vp"}, sources;
  std::string expected;
  for (const std::string &name : symbols.variables) {
    if (SymLookup(name.c_str())) continue;
    sources.push_back("f" + std::to_string(sources.size() + 1) + ".vp");
    write_file(sources.back(), "Integer " + name + "();\n");
    expected += "\"" + sources.back() + "\", line 1: \"" + name +
                "(UndefType,UndefClass)\", Name is reserved in the generated C\n";
  }
  args.insert(args.end(), sources.begin(), sources.end());
  RunResult r = run(VEKC_BIN, args);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.err, expected);
  for (const std::string &source : sources)
    EXPECT_FALSE(exists(source.substr(0, source.size() - 3) + ".c")) << source;
}

// Whole sources that are refused, each with its message.
TEST(CNames, DeclarationsTheCCannotTakeAreRefused) {
  const struct {
    const char *source;
    const char *err;
  } cases[] = {
      // A prefix of a require clause makes the C name.
      {"Matrix last() require \"lib/mat/last.vp\";\n",
       "\"e.vp\", line 1: \"last(UserFunc,Matrix)\", Name is reserved in the generated C\n"},
      // A function-valued parameter declared twice, in either form.
      {"Func Real apply(x, f)\n  Real x;\n  Real f();\n  Real f();\n{\n  return f(x);\n}\n",
       "\"e.vp\", line 4: \"f(UserFunc,Real)\", Redeclaration of variable\n"},
      {"Func Real apply(x, f)\n  Real x;\n  Real f();\n  Real f(...);\n{\n  return f(x);\n}\n",
       "\"e.vp\", line 4: \"f(UserFunc,Real)\", Redeclaration of variable\n"},
      // A parameter that the header lists, declared or not, stands in the
      // definition's C block: no declaration in the body may name it.
      {"Func void f(a)\n{\n  Matrix a;\n}\n",
       "\"e.vp\", in f(), \"a(UndefType,UndefClass)\", Redeclaration of variable\n"},
      {"Func void f(a)\n{\n  static Real a;\n}\n",
       "\"e.vp\", in f(), \"a(UndefType,UndefClass)\", Redeclaration of variable\n"},
      {"Func void f(a)\n{\n  extern Real a;\n}\n",
       "\"e.vp\", in f(), \"a(UndefType,UndefClass)\", Redeclaration of variable\n"},
      {"Func void f(a)\n{\n  void a();\n}\n",
       "\"e.vp\", in f(), \"a(UndefType,UndefClass)\", Redeclaration of variable\n"},
      {"Func Real apply(x, f)\n  Real x;\n{\n  Real f();\n  return f(x);\n}\n",
       "\"e.vp\", in apply(), \"f(UndefType,UndefClass)\", Redeclaration of variable\n"},
      {"Func Matrix g()\n{\n  return [1];\n}\nFunc void f(g)\n{\n  Real g;\n}\n",
       "\"e.vp\", in f(), \"g(UndefType,UndefClass)\", Redeclaration of variable\n"},
      {"Func Real f(f)\n{\n  Real f;\n  return 1.0;\n}\n",
       "\"e.vp\", in f(), \"f(UndefType,UndefClass)\", Redeclaration of variable\n"},
      {"Func void f(a)\n  Matrix a;\n{\n  extern Matrix a;\n}\n",
       "\"e.vp\", in f(), \"a(DefinedVar,Matrix)\", Redeclaration of variable\n"},
      {"Func void f(a, ...)\n  Matrix a;\n{\n  extern Integer nargs;\n}\n",
       "\"e.vp\", in f(), \"nargs(DefinedVar,Integer)\", Redeclaration of variable\n"},
      // A parameter hides a global of its name, declared or not, as in C.
      {"Matrix a;\nFunc void f(a)\n{\n  print a;\n}\n",
       "\"e.vp\", in f(), \"a(UndefType,UndefClass)\", Undefined variable\n"},
      {"Func void f()\n{\n  extern Real b;\n}\nFunc void g(b)\n{\n  print b;\n}\n",
       "\"e.vp\", in g(), \"b(UndefType,UndefClass)\", Undefined variable\n"},
      // A function-valued parameter declared again in the body.
      {"Func Real apply(x, f)\n  Real x;\n  Real f();\n{\n  Real f();\n  return x;\n}\n",
       "\"e.vp\", in apply(), \"f(UserFunc,Real)\", Redeclaration of variable\n"},
      {"Func Real apply(x, f)\n  Real x;\n  Real f();\n{\n  extern Real f();\n  return x;\n}\n",
       "\"e.vp\", in apply(), \"f(UserFunc,Real)\", Redeclaration of variable\n"},
      {"Func void apply(p)\n  void p();\n{\n  void p();\n}\n",
       "\"e.vp\", in apply(), \"p(UserProc,VoidFunc)\", Redeclaration of variable\n"},
      // An extern and a local of one name in one body, in either order.
      {"Func void f()\n{\n  extern Matrix b;\n  Real b;\n}\n",
       "\"e.vp\", in f(), \"b(DefinedVar,Matrix)\", Redeclaration of variable\n"},
      {"Func void f()\n{\n  extern Matrix b;\n  Matrix b;\n}\n",
       "\"e.vp\", in f(), \"b(DefinedVar,Matrix)\", Redeclaration of variable\n"},
      {"Func void f()\n{\n  extern Matrix b;\n  static Matrix b;\n}\n",
       "\"e.vp\", in f(), \"b(DefinedVar,Matrix)\", Redeclaration of variable\n"},
      {"Func void f()\n{\n  Matrix b;\n  extern Matrix b;\n}\n",
       "\"e.vp\", in f(), \"b(UnsetVar,Matrix)\", Redeclaration of variable\n"},
      {"Func void f()\n{\n  static Real b;\n  extern Real b;\n}\n",
       "\"e.vp\", in f(), \"b(DefinedVar,Real)\", Redeclaration of variable\n"},
      // A local after a function that the body declared.
      {"Func void f()\n{\n  Real a();\n  Real a;\n}\n",
       "\"e.vp\", in f(), \"a(UserFunc,Real)\", Redeclaration of variable\n"},
      {"Func void f()\n{\n  Real a();\n  static Real a;\n}\n",
       "\"e.vp\", in f(), \"a(UserFunc,Real)\", Redeclaration of variable\n"},
      {"Func void f()\n{\n  void a();\n  Matrix a;\n}\n",
       "\"e.vp\", in f(), \"a(UserProc,VoidFunc)\", Redeclaration of variable\n"},
      {"Func void f()\n{\n  extern Real a();\n  String a;\n}\n",
       "\"e.vp\", in f(), \"a(UserFunc,Real)\", Redeclaration of variable\n"},
      // One file still defines a function once.
      {"Func void f()\n{\n}\nFunc void f()\n{\n}\n", "\"e.vp\", line 4: \"f(UserProc,VoidFunc)\", Redefinition of function\n"},
      // The program's main is C's static VektMain, and C's own main has its
      // name: it is neither called nor passed.
      {"Func void main()\n{\n}\nFunc void g()\n{\n  main();\n}\n",
       "\"e.vp\", in g(),  \"main()\", Function main can not be called\n"},
      {"Func Integer main()\n{\n  return main() + 1;\n}\n",
       "\"e.vp\", in main(),  \"main()\", Function main can not be called\n"},
      {"Func void apply(p)\n  void p();\n{\n  p();\n}\nFunc void main()\n{\n  apply(main);\n}\n",
       "\"e.vp\", in main(), \"main(UserProc,VoidFunc)\", Function main can not be an argument\n"},
      // C keeps main for a function of the file that returns an int.
      {"Real main();\n", "\"e.vp\", line 1: \"main(UserFunc,Real)\", Incorrect class of main()\n"},
      {"Func void f()\n{\n  Matrix main();\n}\n",
       "\"e.vp\", in f(), \"main(UserFunc,Matrix)\", Incorrect class of main()\n"},
      // A constant keeps its own refusal.
      {"Func void f()\n{\n  Real EPS;\n}\n",
       "\"e.vp\", in f(), \"EPS(Constant,Real)\", Name of constant is used for variable or function\n"},
  };
  for (const auto &c : cases) {
    TempDir dir;
    write_file("e.vp", c.source);
    RunResult r = run(VEKC_BIN, {"-vp", "-nocpp", "e.vp"});
    EXPECT_EQ(r.status, 255) << c.source;
    EXPECT_EQ(r.err, c.err) << c.source;
    EXPECT_FALSE(exists("e.c")) << c.source;
  }
}

// A global named main is a variable of its own in a source without the
// program's main, which another source defines: they link and run.
TEST(CNames, AGlobalNamedMainIsAVariable) {
  TempDir dir;
  write_file("lib.vp", "Real main;\nFunc void set_main()\n{\n  main = 2.5;\n  print main;\n}\n");
  write_file("prog.vp", "void set_main();\nFunc void main()\n{\n  set_main();\n}\n");
  for (const char *source : {"lib.vp", "prog.vp"}) {
    RunResult r = run(VEKC_BIN, {"-nocpp", "-c", source});
    ASSERT_EQ(r.status, 0) << source << ":\n" << r.err;
  }
  RunResult link = run(VEKC_BIN, {"lib.obj", "prog.obj", "-Feprog"});
  ASSERT_EQ(link.status, 0) << link.err;
  EXPECT_EQ(run(dir.file("prog"), {}).out, "main = 2.5\n");
}

// Names beside the patterns stay the program's: they translate and
// compile.
TEST(CNames, NamesBesideThePatternsStayFree) {
  TempDir dir;
  write_file("free.vp",
             "Real Vektor, vekt, SIGMA;\n"
             "Func Real Real_assign_tmp(Real_assign_tmpx, mat_lastx)\n  Real Real_assign_tmpx, mat_lastx;\n{\n"
             "  Matrix strength, index, FLT, x0, y1, ctrl_f, Vekt_a;\n  strength = [1];\n"
             "  return Real_assign_tmpx + mat_lastx;\n}\n");
  RunResult r = run(VEKC_BIN, {"-nocpp", "-c", "free.vp"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(exists("free.obj"));
}

// The body of a C function in a generated file: from its header to the
// first closing brace at the start of a line.
std::string body_of(const std::string &c, const std::string &header) {
  size_t start = c.find("\n" + header + "\n");
  if (start == std::string::npos) return "";
  return c.substr(start, c.find("\n}\n", start) - start);
}

size_t count_of(const std::string &text, const std::string &part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The C of the program tests of declarations in bodies (which build and
// run them): a function that uses a function or an extern variable
// declared only in another body declares it once; a function that
// declares it itself, sees its declaration at file scope, or hides it with
// a local or a parameter, gets none; and the single pass without the
// preprocessor writes what two passes write.
TEST(CNames, BodyDeclarationsReachTheBodiesAfterThem) {
  const struct {
    const char *source;
    const char *declaration;
    struct {
      const char *header;
      size_t count;
    } bodies[5];  // the unused ones have no header
  } cases[] = {
      {"body_function", "\tMatrix g();\n",
       {{"void q()", 1}, {"Matrix twice(f)", 0}, {"static void VektMain(void)", 1}, {"void r()", 0}}},
      {"body_extern", "\textern Matrix EA;\n",
       {{"void f()", 1}, {"void g()", 1}, {"void h()", 0}, {"static void VektMain(void)", 0}}},
      // A local or a parameter of the name hides the global: no extern.
      {"body_names_hidden", "\textern double scale;\n",
       {{"void set_scale()", 2}, {"double local_scale()", 0}, {"double param_scale(scale)", 0},
        {"double apply_scale(scale, x)", 0}, {"static void VektMain(void)", 1}}},
  };
  static const std::regex time_line("Generated by vekc [^\n]*");
  for (const auto &c : cases) {
    TempDir dir;
    std::string file = std::string(c.source) + ".vp";
    write_file(file, read_file(std::string(VEKT_SOURCE_DIR) + "/tests/programs/declarations/" + file));
    RunResult twice = run(VEKC_BIN, {"-vp", file});
    ASSERT_EQ(twice.status, 0) << twice.err;
    std::string two_passes = read_file(std::string(c.source) + ".c");
    RunResult once = run(VEKC_BIN, {"-vp", "-nocpp", file});
    ASSERT_EQ(once.status, 0) << once.err;
    std::string one_pass = read_file(std::string(c.source) + ".c");
    EXPECT_EQ(std::regex_replace(one_pass, time_line, ""), std::regex_replace(two_passes, time_line, ""))
        << c.source;
    for (const auto &b : c.bodies) {
      if (!b.header) continue;
      std::string body = body_of(two_passes, b.header);
      ASSERT_FALSE(body.empty()) << b.header;
      EXPECT_EQ(count_of(body, c.declaration), b.count) << b.header << body;
    }
  }
}

// Two programs in one run, each with its main and a function of the same
// name, and a program that defines a function the user start-up file
// defines: each builds and runs, its definitions with the declarations of
// its own.
TEST(CNames, AFileMayDefineWhatAnotherDefined) {
  TempDir dir;
  // Each half declares the file pointer of its data-file statement once.
  write_file("prog1.vp", "Func Real half(x)\n  Real x;\n{\n  if (x < 0.0) {\n    print x -> \"neg.dat\";\n  }\n"
                         "  return x / 2.0;\n}\nFunc void main()\n{\n  print half(3.0);\n}\n");
  write_file("prog2.vp", "Func Real half(x)\n  Real x;\n{\n  Real y;\n  if (x < 0.0) {\n    print x -> \"neg.dat\";\n  }\n"
                         "  y = x * 0.5;\n  return y;\n}\nFunc void main()\n{\n  print half(5.0) + 1.0;\n}\n");
  RunResult r = run(VEKC_BIN, {"-nocpp", "-c", "prog1.vp", "prog2.vp"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char *prog : {"prog1", "prog2"}) {
    RunResult link = run(VEKC_BIN, {std::string(prog) + ".obj"});
    ASSERT_EQ(link.status, 0) << link.err;
  }
  EXPECT_EQ(run(dir.file("prog1"), {}).out, "ans = 1.5\n");
  EXPECT_EQ(run(dir.file("prog2"), {}).out, "ans = 3.5\n");

  write_file("_vektrc", "Func Real half(x)\n  Real x;\n{\n  return 0.0;\n}\n");
  r = run(VEKC_BIN, {"-nocpp", "prog1.vp"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(run(dir.file("prog1"), {}).out, "ans = 1.5\n");
}

}  // namespace

// What the start-up files or an earlier source of the run declared, and a
// later source uses without declaring it: each function that uses it
// declares it at the head of its body, once, and one that hides it with a
// local or a parameter does not; the single pass writes what two passes write; each run compiles
// its C strictly (-c), and the objects link into a program that does what
// the source says.  The start-up files' own C goes nowhere, so the
// definitions come from a source of their own.
TEST(CNames, WhatEarlierFilesDeclaredReachesItsUses) {
  struct Body {
    const char *header;
    const char *declaration;
    size_t count;
  };
  const struct {
    const char *name;
    std::vector<std::pair<const char *, const char *>> files;
    std::vector<std::vector<std::string>> runs;  // the last translates prog.vp
    std::vector<Body> bodies;                    // of prog.c
    const char *out;
  } cases[] = {
      {"the start-up files",
       {{"_vektrc", "Func void helper()\n{\n  print 1;\n}\nInteger level;\n"},
        {"VeKTRC.vp", "Real half(...) require \"lib/ctrl/half.vp\";\n"},
        {"lib.vp", "Integer level;\nFunc void helper()\n{\n  print 2;\n}\n"
                   "Func Real half(x, ...)\n  Real x;\n{\n  return x / 2.0;\n}\n"},
        {"prog.vp", "Func void main()\n{\n  helper();\n  level = 3;\n  print level, half(5.0);\n}\n"}},
       {{"lib.vp"}, {"prog.vp"}},
       {{"static void VektMain(void)", "\tvoid helper();\n", 1},
        {"static void VektMain(void)", "\textern int level;\n", 1},
        {"static void VektMain(void)", "\tdouble ctrl_half(int, ...);\n", 1}},
       "ans = 2\nlevel = 3\nans = 2.5\n"},
      {"an earlier source",
       {{"lib.vp", "Integer count;\nFunc void bump()\n{\n  count = count + 1;\n}\n"},
        {"prog.vp", "Func void twice()\n{\n  bump();\n  bump();\n}\n"
                    "Func Integer own(count)\n  Integer count;\n{\n  Integer bump;\n  bump = count;\n  return bump;\n}\n"
                    "Func void main()\n{\n  twice();\n  print count, own(5);\n}\n"}},
       {{"lib.vp", "prog.vp"}},
       {{"void twice()", "\tvoid bump();\n", 1},
        {"int own(count)", "\tvoid bump();\n", 0},
        {"int own(count)", "\textern int count;\n", 0},
        {"static void VektMain(void)", "\textern int count;\n", 1},
        {"static void VektMain(void)", "\tvoid bump();\n", 0}},
       "count = 2\nans = 5\n"},
  };
  static const std::regex time_line("Generated by vekc [^\n]*");
  for (const auto &c : cases) {
    TempDir dir;
    for (const auto &[name, text] : c.files) write_file(name, text);
    std::vector<std::string> last = c.runs.back();
    last.insert(last.begin(), "-vp");
    ASSERT_EQ(run(VEKC_BIN, last).status, 0) << c.name;
    std::string two_passes = read_file("prog.c");
    last.insert(last.begin(), "-nocpp");
    ASSERT_EQ(run(VEKC_BIN, last).status, 0) << c.name;
    EXPECT_EQ(std::regex_replace(read_file("prog.c"), time_line, ""), std::regex_replace(two_passes, time_line, ""))
        << c.name;
    for (const Body &b : c.bodies) {
      std::string body = body_of(two_passes, b.header);
      ASSERT_FALSE(body.empty()) << c.name << ": " << b.header;
      EXPECT_EQ(count_of(body, b.declaration), b.count) << c.name << ": " << b.header << body;
    }

    std::vector<std::string> objects;
    for (const std::vector<std::string> &sources : c.runs) {
      std::vector<std::string> args = {"-nocpp", "-c"};
      args.insert(args.end(), sources.begin(), sources.end());
      RunResult r = run(VEKC_BIN, args);
      ASSERT_EQ(r.status, 0) << c.name << r.err;
      for (const std::string &source : sources) objects.push_back(source.substr(0, source.size() - 3) + ".obj");
    }
    objects.push_back("-Feprog");
    RunResult link = run(VEKC_BIN, objects);
    ASSERT_EQ(link.status, 0) << c.name << link.err;
    EXPECT_EQ(run(dir.file("prog"), {}).out, c.out) << c.name;
  }
}

// A global of the global-variable file, translated earlier in the run:
// each function of a later source that uses it declares it, so that its C
// compiles with the installation's VeKTGVAL.h, which declares nothing, and
// with the file's own translation as VeKTGVAL.h, whose main() then sets
// it before the program's main runs.  The file's VeKTGVAL body, which
// main() takes in, declares what it uses too: the list it splits, an
// assignment temporary and a global of the user start-up file; the single
// pass writes what two passes write.
TEST(CNames, GlobalsOfTheGlobalVariableFileReachTheirUses) {
  TempDir dir;
  write_file("_vektrc", "Integer level;\n");
  write_file("VeKTGVAL.vp", "Integer limit;\nFunc void VeKTGVAL()\n{\n  Matrix A;\n  {limit} = {7};\n  level = limit - 4;\n"
                            "  A = [1, 2];\n  A(2) = limit * 2;\n  print A;\n}\n");
  write_file("prog.vp", "Integer level;\nFunc Integer twice()\n{\n  return 2 * limit;\n}\n"
                        "Func void main()\n{\n  print limit, twice(), level;\n}\n");
  RunResult r = run(VEKC_BIN, {"-nocpp", "-c", "VeKTGVAL.vp", "prog.vp"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(run(VEKC_BIN, {"-vp", "VeKTGVAL.vp", "prog.vp"}).status, 0);
  std::string two_passes = read_file("VeKTGVAL.c");
  ASSERT_EQ(run(VEKC_BIN, {"-nocpp", "-vp", "VeKTGVAL.vp", "prog.vp"}).status, 0);
  static const std::regex time_line("Generated by vekc [^\n]*");
  std::string values = read_file("VeKTGVAL.c");
  EXPECT_EQ(std::regex_replace(values, time_line, ""), std::regex_replace(two_passes, time_line, ""));
  EXPECT_NE(values.find("#else\n\t/* For splitting a list */\n\tList vekt_list = LIST_DEF;\n\n\tint Integer_assign_tmp1;\n\textern int level;\n\tMatrix A=MAT_DEF;\n"),
            std::string::npos)
      << values;
  std::string prog = read_file("prog.c");
  for (const char *header : {"int twice()", "static void VektMain(void)"})
    EXPECT_EQ(count_of(body_of(prog, header), "\textern int limit;\n"), 1u) << header << prog;
  EXPECT_EQ(count_of(prog, "\textern int level;\n"), 0u) << prog;

  ASSERT_EQ(mkdir("inc", 0755), 0);
  write_file("inc/VeKTGVAL.h", values);
  std::vector<std::string> cl_args = {"-Iinc", "-I" + driver_test::STAGED_INSTALL + "/include", "prog.c"};
  for (const char *lib : {"libvksig", "libvkctr", "libvkgra", "libvkmat", "libVeKT"})
    cl_args.push_back(driver_test::STAGED_INSTALL + "/lib/" + lib + ".lib");
  cl_args.push_back("-Feprog");
  RunResult built = run(driver_test::STAGED_VC + "/bin/cl.exe", cl_args);
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(run("./prog", {}).out, "A =\n           1          14\nlimit = 7\nans = 14\nlevel = 3\n");
}
