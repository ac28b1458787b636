// Robustness: the translators, run over thousands of sources mutated from
// the program tests, the examples, a few generated sources and a small
// corpus of their own, never crash, never hang, never trip a sanitizer,
// and end every run with 0 and a C file or with 255, a message and no C
// file; the C of every source they accept compiles with gcc and with
// clang, each with the strict flags and the headers of the runtime, and
// links with the runtime's libraries; and the two programs so built, one
// at -O0 and the other at -O2, end alike (the same exit status, or the
// same signal) and print the same on their standard output and error, so
// that C whose behaviour is undefined shows.  The mutations are drawn from
// a fixed generator and from the tree's own files (seeds, and names of the
// C library, of the runtime and of the expected C), so every run of the
// test on one tree translates the same sources.  Built with
// -DVEKT_SANITIZE=ON, VEKC_BIN is the instrumented translator, which is
// what finds the memory faults.
//
// Each program runs alone in a fresh directory, its standard input from
// /dev/null, in a fixed environment (PATH, LC_ALL=C, TZ=UTC0 and nothing
// else) and with a deadline of a few seconds.  So a program reads the same
// under both builds: the random numbers start from a fixed seed, a
// relative file name names a file of its own directory, and the clocks,
// timers, processes and sockets of the runtime are stand-ins that stop it
// alike.  Not compared, and counted apart:
//   - a program whose C calls a routine whose result comes from outside
//     the program (randu_seed and randn_seed seed from the clock);
//   - two programs that both ran out of time: alike, whatever each had
//     printed by then;
//   - two programs that differ where the source calls a function that it
//     declares but does not define: the test links it with the name left
//     unresolved, and the call goes nowhere;
//   - two programs that stop, alike but for the message, at two errors of
//     the runtime (or two routines that it lacks) in the arguments of one
//     call: C leaves unspecified which argument runs first;
//   - two programs that differ where a compiler reports that the C reads an
//     Integer or Real local of the program before it sets it: the language
//     gives such a variable no value until then (its C declaration has no
//     initialiser), so they may print anything.  The C's own variables and
//     the parameters that a function of variable arguments fills are no
//     excuse.
// Any other difference is a fault of the run: undefined behaviour of the
// generated C, or of the runtime where the two programs hand it different
// values (both link the same runtime libraries, which the build's C
// compiler made; ./scripts/test --clang makes them with clang).
//
// The same test makes the large runs; environment variables steer it:
//   VEKT_FUZZ_MUTANTS  how many mutants (default 3000)
//   VEKT_FUZZ_FIRST    the number of the first (default 0)
//   VEKT_FUZZ_JOBS     how many children run at once (default: one a core)
//   VEKT_FUZZ_KEEP     a directory that receives every mutant with a fault:
//                      NUMBER.vp, NUMBER.c when there is C, and
//                      NUMBER.CHECK.txt with what was run and what it said
//                      (NUMBER.run.txt: what each program printed)
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>

#include "core/reserved.h"
#include "support/c_build.h"
#include "support/mutator.h"
#include "support/process.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Seeds of our own, valid programs that reach declarations, functions,
// control flow, assignments, calls, operators, literals and the input and
// output statements, so that their mutants get deep into the translator.
struct CorpusSource {
  const char *name;
  const char *text;
};

const CorpusSource corpus[] = {
    {"decls", R"(// Globals, prototypes and a main that uses them.
Integer count;
Real scale;
Matrix table, weights;
String title;
extern Integer shared_flag;
Matrix filter(), blend(...);
Real gain(...) require "lib/ctrl/gain.vp";
void report(), tracer(...);

Func Matrix combine(A, B, n)
  Matrix A, B;
  Integer n;
{
  static Integer calls;
  Matrix C;
  Integer i;
  C = A;
  for (i = 0; i < n; i++) {
    C = C + B * 0.5;
  }
  calls = 1;
  count = count + 1;
  return C;
}

Func void main()
{
  Matrix M;
  Real g;
  M = [[1 2][3 4]];
  table = combine(M, M', 3);
  g = gain(M, 2);
  report();
  tracer(M, g, "done");
  print table, g;
}
)"},
    {"control", R"(Func Integer classify(n, x)
  Integer n;
  Real x;
{
  Integer k, i;
  Real y;
  k = 0;
  y = x;
  if (n > 10) {
    k = 1;
  } else if (n == 10) {
    k = 2;
  } else {
    k = 3;
  }
  while (k < 100 && y > 0.001) {
    k = k * 2 + 1;
    y = y / 2.0;
    if (k == 7) {
      continue;
    }
    if (k > 50 || y < 0.1) {
      break;
    }
  }
  do {
    k--;
  } while (k > 0);
  for (i = 0; i < n; i++) {
    switch (i) {
      case 0:
        k++;
        break;
      case -1:
        k--;
        break;
      case 3:
        continue;
      default:
        k = k + i;
    }
  }
  for (;;) {
    break;
  }
  return k;
}

Func void walk(A)
  Matrix A;
{
  Integer i;
  i = 0;
  while (i < 4) {
    i++;
    A = A * 2;
  }
  return;
}
)"},
    {"exprs", R"(Func void exprs(i, x, c, p, r, A, X, I, s, L)
  Integer i;
  Real x;
  Complex c;
  Polynomial p;
  Rational r;
  Matrix A;
  Array X;
  Index I;
  String s;
  List L;
{
  Integer j;
  Real y;
  Complex d;
  Polynomial q;
  Rational t;
  Matrix B, C;
  Array Y;
  String u;
  List K;
  j = i * 3 + 0x1F - 017 / 2;
  y = x ^ 2 + 1.5e-3 * i - .25;
  y = -x * -2.0 + (x - y) / (y + 1.0);
  d = c * c + (1, -2) - (x, *) + (*, y);
  q = p * p - 2 * $ + (3, 4) * $ ^ 2;
  t = q / p + r * r;
  B = A * A' + A # - A~ + [1 2 3]' * [4 5 6];
  C = [[1 2][3 4]] \ [[5][6]];
  Y = X .* X ./ (X .+ 1) .- X .^ 2 .\ X;
  Y = X .~;
  Y = [1:10] + [0:0.5:3];
  j = (i < 3) && (x >= 2.0) || !(i != 4);
  Y = (X .< 2) .&& (X .>= 0) .|| .!(X .== 1);
  u = s + "tail \"quoted\"\n";
  K = {i, x, c, A, s, {1, 2}};
  j++;
  --j;
  ++i;
  y = x = 4;
  print j, y, d, q, t, B, C, Y, u, K;
}
)"},
    {"indexing", R"(Func Matrix pick(A, B, I, X, L, s, p, i, j, k)
  Matrix A, B;
  Index I;
  Array X;
  List L;
  String s;
  Polynomial p;
  Integer i, j, k;
{
  Matrix M, N;
  Real y;
  String t;
  List K;
  y = A(i, j) + A(k) + p(i);
  M = A(i:, j) + A(I, X) + A(1:2:k, :) + A(*, j:k);
  N = A(i, j, B) + A(i:j, :, B) + A(:, I, B);
  M(i, j) = y * 2.0;
  M(I) = N;
  M(1:k, j:) = A(:, 1:2);
  M(i, :, B) = [[1, 2][3, 4]](1, :);
  N(i, j, B) = M;
  (M(X) = A * B) + (N(:, k) = A + B);
  t = s(2:) + s(i) + s(:);
  s(1:2) = t(I);
  K = L(i, j) + L(2:k) + L(I);
  L(i, j) = L(1, Real) * 2.0;
  L(k) = {1, "a"}(2, String);
  L(1:2) = K;
  p(0) = y;
  return M(1:i, :);
}
)"},
    {"calls", R"(Matrix outer(), many(...);
Integer choose(...);
void emit(...);

Func Real twice(x)
  Real x;
{
  return x * 2.0;
}

Func Matrix apply(A, f, n)
  Matrix A;
  Matrix f();
  Integer n;
{
  Matrix B;
  B = f(A);
  return B * n;
}

Func void run(A, L, name)
  Matrix A;
  List L;
  String name;
{
  Matrix B, C;
  Integer n, m;
  Real y;
  String s;
  n = choose(1, 2, 3);
  y = twice(twice(1.5));
  B = apply(A, outer, n);
  C = many(A, B, y, name);
  emit(B, C, n);
  {B, m, s} = L;
  print B -> name;
  read C, n <- "data.vpd";
  print A >> name;
  read B << name;
  save A, n, y, "saved.dat";
  pause "wait", y;
  clear;
  if (n < 0) {
    exit n;
  }
}
)"},
};

struct Seed {
  std::string name;
  std::string text;
};

// The .vp files under root, in name order, each named by prefix and its
// path below root.
void add_sources(std::vector<Seed> &all, const fs::path &root, const std::string &prefix) {
  std::vector<fs::path> files;
  if (fs::exists(root))
    for (const auto &entry : fs::recursive_directory_iterator(root))
      if (entry.path().extension() == ".vp") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path &f : files) all.push_back({prefix + fs::relative(f, root).string(), read_file(f.string())});
}

// The corpus, the program tests, the examples and the generated sources.
std::vector<Seed> seeds() {
  std::vector<Seed> all;
  for (const CorpusSource &c : corpus) all.push_back({std::string("corpus/") + c.name, c.text});
  add_sources(all, fs::path(VEKT_SOURCE_DIR) / "tests" / "programs", "tests/programs/");
  add_sources(all, fs::path(VEKT_SOURCE_DIR) / "examples", "examples/");
  add_sources(all, VEKT_GENERATED_SEEDS, "generated/");
  return all;
}

// A number steered by an environment variable.
size_t knob(const char *name, size_t fallback) {
  const char *text = getenv(name);
  if (!text || !*text) return fallback;
  char *end = nullptr;
  unsigned long long n = strtoull(text, &end, 10);
  if (*end) {
    ADD_FAILURE() << name << "=" << text << " is not a number";
    return fallback;
  }
  return static_cast<size_t>(n);
}

struct Job {
  std::string what;  // the mutant's number, seed and mutations, for the report
  std::string source;
  bool preprocess;   // run the C preprocessor (no -nocpp)
  bool realtime;     // translated by vekcrt, its C compiled for the real-time runtime
};

constexpr uint64_t mutation_seed = 0x5EED0F7E57ull;

// Mutant k: the seed k modulo their number, one to three mutations drawn
// from a generator seeded by k; every eighth goes through the preprocessor,
// every fourth is translated by vekcrt.
Job mutant(const std::vector<Seed> &from, size_t k) {
  const Seed &seed = from[k % from.size()];
  Rng rng{mutation_seed + k};
  Job job{"mutant " + std::to_string(k) + " of " + seed.name + ":", seed.text, k % 8 == 7, k % 4 == 1};
  mutate(job.source, rng, job.what);
  return job;
}

std::vector<Job> mutants(size_t first, size_t count) {
  std::vector<Seed> from = seeds();
  std::vector<Job> all;
  for (size_t k = first; k < first + count; ++k) all.push_back(mutant(from, k));
  return all;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr auto run_timeout = std::chrono::seconds(120);
#else
constexpr auto run_timeout = std::chrono::seconds(20);
#endif
constexpr auto compile_timeout = std::chrono::seconds(120);

// Runs count children, VEKT_FUZZ_JOBS at once, each in a fresh directory
// under base: start writes the files of child i there and gives its
// command; finish takes its outcome and reads what it left before the
// directory goes, so that thousands of runs hold the disk of a few.
void run_in_directories(size_t count, const std::string &base,
                        const std::function<Command(size_t, const std::string &)> &start,
                        const std::function<void(size_t, const std::string &, const RunResult &)> &finish) {
  auto dir_of = [&](size_t i) { return base + "/run" + std::to_string(i); };
  run_all(
      count,
      [&](size_t i) {
        fs::create_directory(dir_of(i));
        return start(i, dir_of(i));
      },
      [&](size_t i, const RunResult &result) {
        finish(i, dir_of(i), result);
        std::error_code ignored;
        fs::remove_all(dir_of(i), ignored);
      },
      knob("VEKT_FUZZ_JOBS", 0));
}

struct Translation {
  RunResult run;
  bool left_c = false;
  std::string c;  // the C file it left
};

std::vector<std::string> translate_args(const Job &job) {
  std::vector<std::string> args = {"-vp"};
  if (!job.preprocess) args.push_back("-nocpp");
  args.push_back("mutant.vp");
  return args;
}

std::string translate_command(const Job &job) {
  std::string text = job.realtime ? "vekcrt" : "vekc";
  for (const std::string &a : translate_args(job)) text += " " + a;
  return text;
}

std::vector<Translation> translate_all(const std::vector<Job> &jobs) {
  TempDir dir;
  std::vector<Translation> outcomes(jobs.size());
  run_in_directories(
      jobs.size(), dir.path,
      [&](size_t i, const std::string &run_dir) {
        write_file(run_dir + "/mutant.vp", jobs[i].source);
        return Command{.program = jobs[i].realtime ? VEKCRT_BIN : VEKC_BIN, .args = translate_args(jobs[i]),
                       .dir = run_dir, .deadline = run_timeout};
      },
      [&](size_t i, const std::string &run_dir, const RunResult &result) {
        outcomes[i].run = result;
        outcomes[i].left_c = fs::exists(run_dir + "/mutant.c");
        if (outcomes[i].left_c) outcomes[i].c = read_file(run_dir + "/mutant.c");
      });
  return outcomes;
}

bool accepted(const Translation &t) { return t.run.status == 0 && t.left_c; }

// What is wrong with a translation, or "" when it is sound.
std::string translation_fault(const Translation &t) {
  const RunResult &o = t.run;
  if (o.timed_out) return "no end within the timeout";
  if (o.signal) return std::string("killed by signal ") + strsignal(o.signal);
  for (const char *sign : {"runtime error:", "AddressSanitizer", "LeakSanitizer"})
    if (o.err.find(sign) != std::string::npos) return std::string("sanitizer report (") + sign + ")";
  if (o.status != 0 && o.status != 255) return "exit status " + std::to_string(o.status);
  if (o.status == 255 && o.err.find_first_not_of(" \t\r\n") == std::string::npos) return "status 255 without a message";
  if (o.status == 255 && t.left_c) return "status 255 and a C file left";
  if (o.status == 0 && !t.left_c) return "status 0 and no C file";
  return "";
}

// The C of a source without a main() links with one of these (as a
// program of several sources links it from another): a main, and the
// routine through which the runtime's failures end a program.
const char *const stub_main =
    "void execerror_recovery(void);\n"
    "void execerror_recovery(void) {}\n"
    "int main(void) { return 0; }\n";

bool defines_main(const std::string &c) { return c.find("\nint main(int argc, char *argv[])\n") != std::string::npos; }

// The build of accepted C, compiled and linked with the runtime as
// support/c_build.h builds generated C, at an optimisation level, into
// the program named.  A call of a function that the source declares but
// does not define stays unresolved and ld only warns, as a program of
// several sources links it from another.
std::vector<std::string> mutant_build_args(const CCompiler &cc, const char *level, const Job &job, bool with_stub,
                                           const std::string &program) {
  std::vector<std::string> files = {"mutant.c"};
  if (with_stub) files.push_back("stub_main.c");
  return build_args(cc, job.realtime, files, program, {level, "-Wl,--warn-unresolved-symbols"});
}

// The names that a build left unresolved.
std::vector<std::string> unresolved_names(const std::string &messages) {
  static const std::regex undefined("undefined reference to `([A-Za-z_][A-Za-z_0-9]*)'");
  std::vector<std::string> names;
  for (std::sregex_iterator m(messages.begin(), messages.end(), undefined), end; m != end; ++m)
    names.push_back((*m)[1]);
  return names;
}

// How a build of accepted C went: whether its C compiled, and what is
// wrong with it ("" when it is sound).  A name left unresolved is a fault
// when the program may not define it (a name of the runtime or of the C
// library, which a function of the program cannot take): the runtime
// lacks what the C calls.
struct BuildOutcome {
  bool compiled = false;
  std::string fault;
};

BuildOutcome build_outcome(const RunResult &r) {
  if (r.timed_out) return {false, "no end of the build within the timeout"};
  if (r.signal) return {false, std::string("compiler killed by signal ") + strsignal(r.signal)};
  bool link_failed = r.err.find("ld returned") != std::string::npos ||
                     r.err.find("linker command failed") != std::string::npos;
  if (r.status != 0) return {link_failed, link_failed ? "C that does not link" : "C that does not compile"};
  for (const std::string &name : unresolved_names(r.err))
    if (is_reserved_c_name(name) && name.compare(0, OWN_C_NAME_PREFIX.size(), OWN_C_NAME_PREFIX) != 0)
      return {true, "C that calls " + name + ", which the runtime does not define"};
  return {true, ""};
}

// One build of a mutant's C: a compiler and an optimisation level.  Its
// program stands alone in a directory of its name, and runs there.
struct Variant {
  const CCompiler *cc;
  const char *level;
  std::string name() const { return std::string(cc->name) + " " + level; }
  std::string dir() const { return std::string(cc->name) + level; }
};

// The builds of mutant k: one by each compiler that is installed, gcc at
// -O2 and clang at -O0, or the other way round, as drawn by the mutant's
// number (so a mutant is built alike whichever piece of a large run holds
// it, and the mutants of each kind, every fourth for vekcrt, get both).
// The two programs differ both in the compiler and in the level, so C
// whose behaviour is undefined shows whether the two compilers read it
// differently or an optimiser takes liberties with it; and by turns each
// optimiser meets the other compiler's plain reading, for the cost of the
// one pair of builds that the link check makes anyway.  All four builds
// find little more at twice the cost, and two at -O0 miss what only an
// optimiser makes of undefined C (a loop whose int overflows runs for
// ever at -O2 and ends at -O0 under either compiler).
std::vector<Variant> variants_of(size_t k, const std::vector<const CCompiler *> &present) {
  size_t turn = Rng{k}.below(2);
  std::vector<Variant> variants;
  for (size_t c = 0; c < present.size(); ++c) variants.push_back({present[c], (turn + c) % 2 ? "-O0" : "-O2"});
  return variants;
}

// How each program runs: alone in a directory of its own, as ./mutant (so
// that its argv[0] is the same under each build), with its standard input
// from /dev/null and an environment that holds nothing of the test's;
// under limits of memory and of the size of a file it writes, so that a
// runaway mutant ends soon and alike under every build.  One that ends
// under one build and not under the other within the deadline runs
// again, both builds, with a longer one, before it counts as differing.
constexpr auto program_timeout = std::chrono::seconds(5);
constexpr auto program_second_timeout = std::chrono::seconds(30);
constexpr rlim_t program_memory = rlim_t(1) << 30;
constexpr rlim_t program_output = rlim_t(1) << 20;
const EnvChanges program_environment = {{"PATH", "/usr/bin:/bin"}, {"LC_ALL", "C"}, {"TZ", "UTC0"}};

Command program_command(const std::string &dir, std::chrono::seconds deadline) {
  return Command{.program = "./mutant", .env = program_environment, .env_alone = true, .dir = dir,
                 .deadline = deadline, .address_space = program_memory, .file_size = program_output};
}

// Routines whose result comes from outside the program and its input: a
// mutant whose C calls one runs, but what its programs print is not
// compared.
struct UnsteadyRoutine {
  const char *name;
  const char *why;
};

const UnsteadyRoutine unsteady_routines[] = {
    {"randu_seed", "the random numbers seeded from the clock"},
    {"randn_seed", "the random numbers seeded from the clock"},
};

bool is_name_char(char c) { return isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Why the programs of the C are not compared, or "".
std::string unsteady_reason(const std::string &c) {
  for (const UnsteadyRoutine &r : unsteady_routines) {
    std::string call = std::string(r.name) + "(";
    for (size_t at = c.find(call); at != std::string::npos; at = c.find(call, at + 1))
      if (at == 0 || !is_name_char(c[at - 1])) return r.why;
  }
  return "";
}

// A program whose source calls a function that it declares but does not
// define links only because the test leaves the name unresolved (a program
// of several sources links it from another); the call goes nowhere, and
// how it fails, or whether the program starts at all, is the loader's.
const char *const undefined_function_reason = "a call of a function that the program does not define";

const char *const unset_local_reason = "an Integer or Real local read before it is set, which the compilers report";

// The warnings of an uninitialised use, from gcc at -O2 (which follows
// values through inlined calls) and from clang (which follows every path
// of a function).
const char *const uninitialised_warnings[] = {"-O2", "-Wuninitialized", "-Wmaybe-uninitialized",
                                               "-Wsometimes-uninitialized", "-Wconditional-uninitialized"};

// Whether a compiler reports that the C reads an Integer or Real local of
// the program before it sets it: the language leaves such a variable's
// value undefined until then (the C declares it without an initialiser),
// so programs that read it may print anything.  The C's own variables,
// whose names are the translator's, are no excuse, nor are the parameters
// that a function of variable arguments fills from its arguments.
bool reads_unset_local(const std::string &c, const std::vector<RunResult> &reports) {
  static const std::regex uninitialised("'([A-Za-z_][A-Za-z_0-9]*)' (?:is|may be) (?:used )?uninitialized");
  for (const RunResult &r : reports)
    for (std::sregex_iterator m(r.err.begin(), r.err.end(), uninitialised), end; m != end; ++m) {
      std::string name = (*m)[1];
      bool own = is_reserved_c_name(name) && name.compare(0, OWN_C_NAME_PREFIX.size(), OWN_C_NAME_PREFIX) != 0;
      if (!own && !std::regex_search(c, std::regex("if \\(nargs >= [0-9]+\\) " + name + " = "))) return true;
    }
  return false;
}

const char *const runtime_stops_reason = "two that stopped at two errors of the runtime, in C's order of the arguments";

// Whether two programs ended alike, each stopped by the runtime (a routine
// names itself in its message, "... in Routine()." or, for one that this
// runtime lacks, "Routine() is not available in this runtime."), and
// differ only in that message: where two arguments of one call each stop
// the program, C leaves unspecified which runs first, and gcc and clang
// take them in opposite orders.
bool stopped_at_runtime_errors(const RunResult &a, const RunResult &b) {
  static const std::regex stop("(?:.* in [A-Za-z_][A-Za-z_0-9]*\\(\\)|[A-Za-z_][A-Za-z_0-9]*\\(\\) is not available "
                               "in this runtime)\\.\n");
  // The lines before the last, and whether the last is a stop's.
  auto split = [](const std::string &err) -> std::pair<std::string, bool> {
    size_t line = err.size() < 2 ? std::string::npos : err.rfind('\n', err.size() - 2);
    size_t last = line == std::string::npos ? 0 : line + 1;
    return {err.substr(0, last), std::regex_match(err.substr(last), stop)};
  };
  auto [before_a, stopped_a] = split(a.err);
  auto [before_b, stopped_b] = split(b.err);
  return !a.timed_out && !b.timed_out && a.status == b.status && a.signal == b.signal && a.out == b.out &&
         stopped_a && stopped_b && before_a == before_b;
}

std::string how_it_ended(const RunResult &r) {
  if (r.timed_out) return "no end within the deadline";
  if (r.signal) return std::string("killed by signal ") + strsignal(r.signal);
  return "exit status " + std::to_string(r.status);
}

// What two runs of a program differ in, "" when nothing.  Two that both
// ran out of time are alike, whatever each had printed by then.
std::string run_difference(const RunResult &a, const RunResult &b) {
  if (a.timed_out && b.timed_out) return "";
  std::string parts;
  auto add = [&](bool differs, const char *what) {
    if (differs) parts += (parts.empty() ? "" : ", ") + std::string(what);
  };
  add(a.timed_out != b.timed_out || a.status != b.status || a.signal != b.signal, "end");
  add(a.out != b.out, "standard output");
  add(a.err != b.err, "standard error");
  return parts.empty() ? "" : "programs that differ in their " + parts;
}

// Shows the first few faults in full and keeps every one in the
// VEKT_FUZZ_KEEP directory; counts them.
struct FaultLog {
  const std::vector<Job> &jobs;
  size_t first;  // the number of mutant 0 of jobs
  int count = 0;
  static constexpr int shown_max = 5;

  // A fault of mutant i in a check: "translate", a compiler's name or
  // "run".
  void add(size_t i, const std::string &check, const std::string &fault, const std::string &command,
           const std::string &messages, const Translation &t) {
    const Job &job = jobs[i];
    if (++count <= shown_max)
      ADD_FAILURE() << job.what << " " << fault << "\n"
                    << "command: " << command << "\n"
                    << "messages:\n" << messages.substr(0, 4000) << "\n"
                    << "mutant.vp:\n" << job.source.substr(0, 6000);
    const char *keep = getenv("VEKT_FUZZ_KEEP");
    if (!keep || !*keep) return;
    fs::create_directories(keep);
    std::string stem = std::string(keep) + "/" + std::to_string(first + i);
    write_file(stem + ".vp", job.source);
    if (t.left_c) write_file(stem + ".c", t.c);
    write_file(stem + "." + check + ".txt", job.what + " " + fault + "\ncommand: " + command + "\n" + messages);
  }
};

// What the builds of the accepted mutants gave, by compiler, and what
// their programs did.
struct BuildCounts {
  size_t compiled = 0, linked = 0;
};

struct RunCounts {
  size_t built = 0;      // built soundly by every variant
  size_t run = 0;        // run under every variant
  size_t compared = 0;   // whose outputs were compared
  size_t equal = 0;      // the timed out among them
  size_t differing = 0;  // a fault each
  size_t timed_out = 0;  // under every variant
  std::map<std::string, size_t> left_out;  // run but not compared, by the reason
};

// The build and run of the accepted mutants: what they start from and
// what they tally.
struct ProgramCheck {
  const std::vector<Job> &jobs;
  const std::vector<Translation> &outcomes;
  const std::vector<const CCompiler *> &present;
  FaultLog &log;
  size_t width;  // children at once
  std::map<std::string, BuildCounts> builds;
  RunCounts runs;
  // Told of every mutant whose programs ran (its number into jobs), what
  // came of it ("equal", "timed out", "differing" or why it was left out)
  // and how the first variant's program ended.
  std::function<void(size_t, const std::string &, const RunResult &)> observe;
};

std::vector<const CCompiler *> installed_compilers() {
  std::vector<const CCompiler *> present;
  for (const CCompiler &cc : c_compilers)
    if (installed(cc)) present.push_back(&cc);
  return present;
}

// Accepted mutants built and run at a time, each in a directory of its own
// that holds its C and its programs until all of the batch have run: the
// disk of a few hundred programs.
constexpr size_t batch_size = 400;

// The programs of the mutants (directories of the batch), every variant's,
// run with the deadline.
std::vector<RunResult> run_programs(const std::vector<std::string> &dirs, const std::vector<size_t> &mutants,
                                    const std::vector<std::vector<Variant>> &variants, std::chrono::seconds deadline,
                                    size_t width) {
  size_t per = variants.empty() ? 0 : variants[0].size();
  std::vector<RunResult> results(mutants.size() * per);
  run_all(
      results.size(),
      [&](size_t r) {
        size_t m = mutants[r / per];
        return program_command(dirs[m] + "/" + variants[m][r % per].dir(), deadline);
      },
      [&](size_t r, const RunResult &result) { results[r] = result; }, width);
  return results;
}

// Builds the C of each mutant of the batch (numbers into jobs) under its
// variants, then runs the programs of those that every variant built
// soundly and compares what they did.
void build_and_run(ProgramCheck &check, const std::vector<size_t> &batch) {
  TempDir dir;
  std::vector<std::vector<Variant>> variants;
  std::vector<std::string> dirs;
  for (size_t m = 0; m < batch.size(); ++m) {
    variants.push_back(variants_of(check.log.first + batch[m], check.present));
    dirs.push_back(dir.path + "/" + std::to_string(m));
    fs::create_directory(dirs[m]);
    const std::string &c = check.outcomes[batch[m]].c;
    write_file(dirs[m] + "/mutant.c", c);
    if (!defines_main(c)) write_file(dirs[m] + "/stub_main.c", stub_main);
    for (const Variant &v : variants[m]) fs::create_directory(dirs[m] + "/" + v.dir());
  }
  size_t per = check.present.size();
  auto build_args_of = [&](size_t m, const Variant &v) {
    return mutant_build_args(*v.cc, v.level, check.jobs[batch[m]], !defines_main(check.outcomes[batch[m]].c),
                             v.dir() + "/mutant");
  };
  auto build_command = [&](size_t m, const Variant &v) {
    std::string command = v.cc->name;
    for (const std::string &a : build_args_of(m, v)) command += " " + a;
    return command;
  };

  std::vector<RunResult> builds(batch.size() * per);
  run_all(
      builds.size(),
      [&](size_t b) {
        const Variant &v = variants[b / per][b % per];
        return Command{.program = v.cc->path, .args = build_args_of(b / per, v), .env = {{"LC_ALL", "C"}},
                       .dir = dirs[b / per], .deadline = compile_timeout};
      },
      [&](size_t b, const RunResult &result) { builds[b] = result; }, check.width);

  std::vector<size_t> to_run;  // into batch
  std::vector<bool> incomplete(batch.size());  // linked with names left unresolved
  for (size_t m = 0; m < batch.size(); ++m) {
    bool sound = true;
    for (size_t k = 0; k < per; ++k) {
      const Variant &v = variants[m][k];
      incomplete[m] = incomplete[m] || !unresolved_names(builds[m * per + k].err).empty();
      BuildOutcome b = build_outcome(builds[m * per + k]);
      BuildCounts &counts = check.builds[v.cc->name];
      counts.compiled += b.compiled;
      counts.linked += b.fault.empty();
      if (b.fault.empty()) continue;
      sound = false;
      size_t i = batch[m];
      check.log.add(i, v.cc->name, b.fault + " under " + v.name(),
                    translate_command(check.jobs[i]) + " && " + build_command(m, v), builds[m * per + k].err,
                    check.outcomes[i]);
    }
    check.runs.built += sound;
    if (sound && per > 1) to_run.push_back(m);
  }

  std::vector<RunResult> programs = run_programs(dirs, to_run, variants, program_timeout, check.width);
  std::vector<size_t> again, again_at;  // into batch, into to_run
  for (size_t r = 0; r < to_run.size(); ++r) {
    size_t timed_out = 0;
    for (size_t k = 0; k < per; ++k) timed_out += programs[r * per + k].timed_out;
    if (timed_out && timed_out < per) {
      again.push_back(to_run[r]);
      again_at.push_back(r);
    }
  }
  std::vector<RunResult> second = run_programs(dirs, again, variants, program_second_timeout, check.width);
  for (size_t a = 0; a < again.size(); ++a)
    for (size_t k = 0; k < per; ++k) programs[again_at[a] * per + k] = second[a * per + k];

  for (size_t r = 0; r < to_run.size(); ++r) {
    size_t m = to_run[r], i = batch[m];
    const RunResult *ran = &programs[r * per];
    const std::string &c = check.outcomes[i].c;
    ++check.runs.run;
    std::string left_out = unsteady_reason(c);
    std::string fault;
    for (size_t k = 1; k < per && fault.empty(); ++k) fault = run_difference(ran[0], ran[k]);
    if (left_out.empty() && !fault.empty() && incomplete[m]) left_out = undefined_function_reason;
    if (left_out.empty() && !fault.empty() && per == 2 && stopped_at_runtime_errors(ran[0], ran[1]))
      left_out = runtime_stops_reason;
    if (left_out.empty() && !fault.empty()) {
      std::vector<RunResult> reports;
      for (const Variant &v : variants[m]) {
        std::vector<std::string> args = compile_args(*v.cc, check.jobs[i].realtime, "mutant.c", "/dev/null");
        args.insert(args.end(), std::begin(uninitialised_warnings), std::end(uninitialised_warnings));
        reports.push_back(run(Command{.program = v.cc->path, .args = args, .env = {{"LC_ALL", "C"}}, .dir = dirs[m],
                                      .deadline = compile_timeout}));
      }
      if (reads_unset_local(c, reports)) left_out = unset_local_reason;
    }
    if (check.observe) {
      std::string verdict = !left_out.empty() ? left_out : !fault.empty() ? "differing" : "equal";
      check.observe(i, verdict == "equal" && ran[0].timed_out ? "timed out" : verdict, ran[0]);
    }
    if (!left_out.empty()) {
      ++check.runs.left_out[left_out];
      continue;
    }
    ++check.runs.compared;
    if (fault.empty()) {
      ++check.runs.equal;
      check.runs.timed_out += ran[0].timed_out;
      continue;
    }
    ++check.runs.differing;
    std::string command = translate_command(check.jobs[i]), messages;
    for (size_t k = 0; k < per; ++k) command += " && " + build_command(m, variants[m][k]);
    for (size_t k = 0; k < per; ++k) {
      const Variant &v = variants[m][k];
      command += std::string(k ? "; " : " && ") + "(cd " + v.dir() + " && ./mutant)";
      messages += "--- " + v.name() + ": " + how_it_ended(ran[k]) + "\n--- standard output:\n" + ran[k].out +
                  "\n--- standard error:\n" + ran[k].err + "\n";
    }
    check.log.add(i, "run", fault + " between " + variants[m][0].name() + " and " + variants[m][1].name(), command,
                  messages, check.outcomes[i]);
  }
}

}  // namespace

// The seeds of our own translate cleanly, so their mutants start from
// programs that reach every part of the translator.
TEST(Robustness, CorpusTranslates) {
  std::vector<Job> jobs;
  for (const CorpusSource &c : corpus)
    for (bool preprocess : {false, true}) jobs.push_back({c.name, c.text, preprocess, false});
  std::vector<Translation> outcomes = translate_all(jobs);
  for (size_t i = 0; i < jobs.size(); ++i)
    EXPECT_EQ(outcomes[i].run.status, 0) << jobs[i].what << (jobs[i].preprocess ? " (preprocessed)" : "") << ":\n"
                                         << outcomes[i].run.err;
}

// The programs of a few sources run under both builds: one that prints
// and ends with a status of its own (translated by either translator) is
// compared and equal; one that prints for ever is stopped at the limit of
// its output, alike under both; one that never ends times out under both;
// one that seeds the random numbers from the clock is left out, and so
// are one that prints an Integer and a Real it may not have set, one
// that calls a function it does not define, and two that stop at one of
// two routines this runtime lacks or at one of two errors of the runtime,
// should their programs differ.
TEST(Robustness, ProgramsRunSideBySide) {
  std::vector<const CCompiler *> present = installed_compilers();
  if (present.size() < 2) GTEST_SKIP() << "the programs run side by side under two compilers";
  const char *const steady = "Func Integer main()\n{\n  print 1 + 2;\n  return 3;\n}\n";
  std::vector<Job> jobs = {
      {"steady", steady, false, false},
      {"steady in vekcrt", steady, false, true},
      {"printing for ever", "Func void main()\n{\n  while (1) {\n    print \"again\";\n  }\n}\n", false, false},
      {"never ending", "Func void main()\n{\n  Integer i;\n  i = 0;\n  while (1) {\n    i = i + 1;\n  }\n}\n", false,
       false},
      {"clock", "Func void main()\n{\n  Integer s;\n  s = rand(\"seed\");\n  print s;\n}\n", false, false},
      {"unset", "Func void main()\n{\n  Integer k, n;\n  Real x;\n  n = 3;\n  if (n > 5) {\n    k = 1;\n    x = 2.0;\n"
                "  }\n  print k, x;\n}\n", false, false},
      {"undefined", "Matrix g();\nFunc void main()\n{\n  print 1;\n  print g();\n}\n", false, false},
      {"stand-ins", "Func void main()\n{\n  Matrix Z;\n  print 1;\n  Z = [3, -$];\n}\n", false, false},
      {"runtime errors", "Func Real f(x, y)\n  Real x, y;\n{\n  return x + y;\n}\nFunc void main()\n{\n  Matrix A;\n"
                         "  A = [1, 2];\n  print 1;\n  print f(A(5), A(7));\n}\n", false, false},
  };
  std::vector<Translation> outcomes = translate_all(jobs);
  for (size_t i = 0; i < jobs.size(); ++i)
    ASSERT_TRUE(accepted(outcomes[i])) << jobs[i].what << ":\n" << outcomes[i].run.err;
  FaultLog log{jobs, 0};
  std::map<size_t, std::pair<std::string, RunResult>> seen;
  ProgramCheck check{jobs, outcomes, present, log, 0};
  check.observe = [&](size_t i, const std::string &verdict, const RunResult &r) { seen[i] = {verdict, r}; };
  build_and_run(check, {0, 1, 2, 3, 4, 5, 6, 7, 8});
  for (size_t i : {0, 1}) {
    EXPECT_EQ(seen[i].first, "equal") << jobs[i].what;
    EXPECT_EQ(seen[i].second.out, "ans = 3\n") << jobs[i].what;
    EXPECT_EQ(seen[i].second.status, 3) << jobs[i].what;
  }
  EXPECT_EQ(seen[2].first, "equal");
  EXPECT_EQ(seen[2].second.signal, SIGXFSZ);
  EXPECT_EQ(seen[3].first, "timed out");
  EXPECT_EQ(seen[4].first, unsteady_routines[0].why);
  EXPECT_TRUE(seen[5].first == "equal" || seen[5].first == unset_local_reason) << seen[5].first;
  EXPECT_TRUE(seen[6].first == "equal" || seen[6].first == undefined_function_reason) << seen[6].first;
  for (size_t i : {7, 8}) {
    EXPECT_TRUE(seen[i].first == "equal" || seen[i].first == runtime_stops_reason) << jobs[i].what << seen[i].first;
    EXPECT_EQ(seen[i].second.status, 255) << jobs[i].what;
  }
  EXPECT_EQ(check.runs.run, jobs.size());
  EXPECT_EQ(log.count, 0);
}

// Every mutant translates soundly; the C of every accepted one compiles
// with each compiler that is installed (CCompilers.Installed reports a
// missing one as skipped) and links with the runtime; and the programs
// that gcc and clang build of it end alike and print the same.
TEST(Robustness, MutatedSourcesEndCleanly) {
  size_t first = knob("VEKT_FUZZ_FIRST", 0);
  std::vector<Job> jobs = mutants(first, knob("VEKT_FUZZ_MUTANTS", 3000));
  std::vector<Translation> outcomes = translate_all(jobs);
  FaultLog log{jobs, first};
  std::vector<size_t> chosen;
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (accepted(outcomes[i])) chosen.push_back(i);
    std::string fault = translation_fault(outcomes[i]);
    if (!fault.empty()) log.add(i, "translate", fault, translate_command(jobs[i]), outcomes[i].run.err, outcomes[i]);
  }
  std::cout << jobs.size() << " mutants: " << chosen.size() << " accepted, " << jobs.size() - chosen.size()
            << " refused; " << log.count << " with a fault of the translator\n";

  std::vector<const CCompiler *> present = installed_compilers();
  for (const CCompiler &cc : c_compilers)
    if (!installed(cc)) std::cout << cc.name << ": not installed, no C compiled with it\n";
  ProgramCheck check{jobs, outcomes, present, log, knob("VEKT_FUZZ_JOBS", 0)};
  if (!present.empty())
    for (size_t n = 0; n < chosen.size(); n += batch_size)
      build_and_run(check, {chosen.begin() + n, chosen.begin() + std::min(n + batch_size, chosen.size())});
  for (const CCompiler *cc : present)
    std::cout << cc->name << " (-O0 and -O2 by turns): the C of " << chosen.size() << " accepted mutants, "
              << check.builds[cc->name].compiled << " compiled, " << check.builds[cc->name].linked
              << " linked with the runtime\n";
  const RunCounts &r = check.runs;
  if (present.size() < 2) {
    std::cout << "programs: none run, for want of two compilers\n";
  } else {
    std::cout << "programs of " << chosen.size() << " accepted mutants: " << r.built << " built, " << r.run
              << " run, " << r.compared << " compared, " << r.equal << " equal, " << r.differing << " differing; "
              << r.timed_out << " timed out under both (counted as equal)\n";
    for (const auto &[why, count] : r.left_out)
      std::cout << "programs run, not compared: " << count << ", " << why << "\n";
  }
  EXPECT_EQ(log.count, 0) << "runs with a fault (the first " << FaultLog::shown_max << " are shown above)";
}

// The compilers that the C of the accepted mutants is compiled with.
class CCompilers : public testing::TestWithParam<CCompiler> {};

TEST_P(CCompilers, Installed) {
  const CCompiler &cc = GetParam();
  if (!installed(cc))
    GTEST_SKIP() << cc.name << " is not installed: the robustness test compiles the C of no mutant with it";
  RunResult r = run(cc.path, {"--version"});
  EXPECT_EQ(r.status, 0) << cc.name << " (" << cc.path << ") does not run:\n" << r.err;
}

INSTANTIATE_TEST_SUITE_P(Robustness, CCompilers, testing::ValuesIn(c_compilers),
                         [](const testing::TestParamInfo<CCompiler> &info) { return std::string(info.param.name); });
