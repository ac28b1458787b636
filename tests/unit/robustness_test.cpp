// Robustness: the translators, run over thousands of sources mutated from
// the program tests, the examples, a few generated sources and a small
// corpus of their own, never crash, never hang, never trip a sanitizer,
// and end every run with 0 and a C file or with 255, a message and no C
// file; and the C of every source they accept compiles with gcc and with
// clang, each with the strict flags and the headers of the runtime, and
// links with the runtime's libraries.  The mutations are drawn from a
// fixed generator and from the tree's own files (seeds, and names of the
// C library, of the runtime and of the expected C), so every run of
// the test on one tree translates the same sources.  Built with -DVEKT_SANITIZE=ON, VEKC_BIN is
// the instrumented translator, which is what finds the memory faults.
//
// The same test makes the large runs; environment variables steer it:
//   VEKT_FUZZ_MUTANTS  how many mutants (default 3000)
//   VEKT_FUZZ_FIRST    the number of the first (default 0)
//   VEKT_FUZZ_JOBS     how many children run at once (default: one a core)
//   VEKT_FUZZ_KEEP     a directory that receives every mutant with a fault:
//                      NUMBER.vp, NUMBER.c when there is C, and
//                      NUMBER.CHECK.txt with what was run and what it said
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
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
// support/c_build.h builds generated C.  A call of a function that the
// source declares but does not define stays unresolved and ld only warns,
// as a program of several sources links it from another.
std::vector<std::string> mutant_build_args(const CCompiler &cc, const Job &job, bool with_stub) {
  std::vector<std::string> files = {"mutant.c"};
  if (with_stub) files.push_back("stub_main.c");
  return build_args(cc, job.realtime, files, "mutant", {"-Wl,--warn-unresolved-symbols"});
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

// Builds the C of the chosen translations with the compiler.
std::vector<RunResult> build_all(const CCompiler &cc, const std::vector<Job> &jobs,
                                 const std::vector<Translation> &outcomes, const std::vector<size_t> &chosen) {
  TempDir dir;
  std::vector<RunResult> results(chosen.size());
  run_in_directories(
      chosen.size(), dir.path,
      [&](size_t n, const std::string &run_dir) {
        const std::string &c = outcomes[chosen[n]].c;
        write_file(run_dir + "/mutant.c", c);
        bool with_stub = !defines_main(c);
        if (with_stub) write_file(run_dir + "/stub_main.c", stub_main);
        return Command{.program = cc.path, .args = mutant_build_args(cc, jobs[chosen[n]], with_stub),
                       .env = {{"LC_ALL", "C"}}, .dir = run_dir, .deadline = compile_timeout};
      },
      [&](size_t n, const std::string &, const RunResult &result) { results[n] = result; });
  return results;
}

// Shows the first few faults in full and keeps every one in the
// VEKT_FUZZ_KEEP directory; counts them.
struct FaultLog {
  const std::vector<Job> &jobs;
  size_t first;  // the number of mutant 0 of jobs
  int count = 0;
  static constexpr int shown_max = 5;

  // A fault of mutant i in a check: "translate", or a compiler's name.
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

// Every mutant translates soundly, and the C of every accepted one compiles
// with each compiler that is installed (CCompilers.Installed reports a
// missing one as skipped) and links with the runtime.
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

  for (const CCompiler &cc : c_compilers) {
    if (!installed(cc)) {
      std::cout << cc.name << ": not installed, no C compiled with it\n";
      continue;
    }
    std::vector<RunResult> results = build_all(cc, jobs, outcomes, chosen);
    size_t compiled = 0, linked = 0;
    for (size_t n = 0; n < chosen.size(); ++n) {
      BuildOutcome b = build_outcome(results[n]);
      compiled += b.compiled;
      if (b.fault.empty()) {
        ++linked;
        continue;
      }
      const std::string &c = outcomes[chosen[n]].c;
      std::string command = translate_command(jobs[chosen[n]]) + " && " + cc.name;
      for (const std::string &a : mutant_build_args(cc, jobs[chosen[n]], !defines_main(c))) command += " " + a;
      log.add(chosen[n], cc.name, b.fault + " under " + cc.name, command, results[n].err, outcomes[chosen[n]]);
    }
    std::cout << cc.name << ": the C of " << chosen.size() << " accepted mutants, " << compiled << " compiled, "
              << linked << " linked with the runtime\n";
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
