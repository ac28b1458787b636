// Robustness: the translator, run over a few thousand sources mutated from
// the program tests and from a small corpus of its own, never crashes,
// never hangs, never trips a sanitizer, and ends every run with 0 or with
// 255 and a message; and the C of every source it accepts compiles with
// the tool chain's strict flags (each run compiles with -c).  The
// mutations are drawn from a fixed generator, so every run of the test
// translates the same sources.  Built with -DVEKT_SANITIZE=ON, VEKC_BIN is
// the instrumented translator, which is what finds the memory faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <regex>
#include <thread>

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

// The corpus, then every program test's source in name order.
std::vector<Seed> seeds() {
  std::vector<Seed> all;
  for (const CorpusSource &c : corpus) all.push_back({std::string("corpus/") + c.name, c.text});
  std::vector<fs::path> files;
  fs::path root = fs::path(VEKT_SOURCE_DIR) / "tests" / "programs";
  if (fs::exists(root))
    for (const auto &entry : fs::recursive_directory_iterator(root))
      if (entry.path().extension() == ".vp") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path &f : files) all.push_back({fs::relative(f, root).string(), read_file(f.string())});
  return all;
}

struct Job {
  std::string what;  // the seed and the mutations, for the report
  std::string source;
  bool preprocess;   // run the C preprocessor (no -nocpp)
};

constexpr int mutant_count = 3000;
constexpr uint64_t mutation_seed = 0x5EED0F7E57ull;

// Mutant k: the seed k modulo their number, one to three mutations drawn
// from a generator seeded by k; every eighth goes through the preprocessor.
std::vector<Job> mutants(const std::vector<Seed> &from) {
  std::vector<Job> jobs;
  for (int k = 0; k < mutant_count; ++k) {
    const Seed &seed = from[static_cast<size_t>(k) % from.size()];
    Rng rng{mutation_seed + static_cast<uint64_t>(k)};
    Job job{"mutant " + std::to_string(k) + " of " + seed.name + ":", seed.text, k % 8 == 7};
    mutate(job.source, rng, job.what);
    jobs.push_back(job);
  }
  return jobs;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr auto run_timeout = std::chrono::seconds(120);
#else
constexpr auto run_timeout = std::chrono::seconds(20);
#endif

// Runs the translator on every job, several at once, each in a fresh
// directory under base; a run past the timeout is killed with its children.
std::vector<RunResult> translate_all(const std::vector<Job> &jobs, const std::string &base) {
  struct Running {
    size_t index;
    std::unique_ptr<Child> child;
  };
  std::vector<RunResult> outcomes(jobs.size());
  std::vector<Running> running;
  size_t width = std::max(2u, std::thread::hardware_concurrency());
  size_t next = 0;
  auto dir_of = [&](size_t i) { return base + "/run" + std::to_string(i); };

  while (next < jobs.size() || !running.empty()) {
    while (next < jobs.size() && running.size() < width) {
      std::string dir = dir_of(next);
      fs::create_directory(dir);
      write_file(dir + "/mutant.vp", jobs[next].source);
      Command command{.program = VEKC_BIN, .args = {"-c"}, .dir = dir, .deadline = run_timeout};
      if (!jobs[next].preprocess) command.args.push_back("-nocpp");
      command.args.push_back("mutant.vp");
      running.push_back({next, std::make_unique<Child>(command)});
      ++next;
    }

    bool reaped = false;
    for (size_t r = 0; r < running.size();) {
      if (!running[r].child->done()) {
        ++r;
        continue;
      }
      outcomes[running[r].index] = running[r].child->result;
      std::error_code ignored;
      fs::remove_all(dir_of(running[r].index), ignored);
      running.erase(running.begin() + static_cast<ptrdiff_t>(r));
      reaped = true;
    }
    if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return outcomes;
}

// What is wrong with an outcome, or "" when it is sound.
std::string fault_of(const RunResult &o) {
  if (o.timed_out) return "no end within the timeout";
  if (o.signal) return std::string("killed by signal ") + strsignal(o.signal);
  for (const char *sign : {"runtime error:", "AddressSanitizer", "LeakSanitizer"})
    if (o.err.find(sign) != std::string::npos) return std::string("sanitizer report (") + sign + ")";
  if (o.status != 0 && o.status != 255) return "exit status " + std::to_string(o.status);
  if (o.status == 255 && o.err.find_first_not_of(" \t\r\n") == std::string::npos) return "status 255 without a message";
  // An accepted source whose C does not compile.  The one refusal left to
  // the compiler by design: a function named main of a class other than
  // Integer or void is an ordinary function, and strict C wants an int
  // main.
  static const std::regex non_int_main("error: [^\n]*'main'[^\n]*'int'");
  if (o.err.find("The compiler failed") != std::string::npos && !std::regex_search(o.err, non_int_main))
    return "C that does not compile";
  return "";
}

}  // namespace

// The seeds of our own translate cleanly, so their mutants start from
// programs that reach every part of the translator.
TEST(Robustness, CorpusTranslates) {
  TempDir dir;
  std::vector<Job> jobs;
  for (const CorpusSource &c : corpus) {
    jobs.push_back({c.name, c.text, false});
    jobs.push_back({c.name, c.text, true});
  }
  std::vector<RunResult> outcomes = translate_all(jobs, dir.path);
  for (size_t i = 0; i < jobs.size(); ++i)
    EXPECT_EQ(outcomes[i].status, 0) << jobs[i].what << (jobs[i].preprocess ? " (preprocessed)" : "") << ":\n"
                                     << outcomes[i].err;
}

TEST(Robustness, MutatedSourcesEndCleanly) {
  TempDir dir;
  std::vector<Job> jobs = mutants(seeds());
  std::vector<RunResult> outcomes = translate_all(jobs, dir.path);

  constexpr int shown_max = 5;
  int faults = 0;
  for (size_t i = 0; i < jobs.size(); ++i) {
    std::string fault = fault_of(outcomes[i]);
    if (fault.empty()) continue;
    if (++faults > shown_max) continue;
    ADD_FAILURE() << jobs[i].what << " " << fault << "\n"
                  << "command: vekc -c " << (jobs[i].preprocess ? "" : "-nocpp ") << "mutant.vp\n"
                  << "standard error:\n" << outcomes[i].err.substr(0, 4000) << "\n"
                  << "mutant.vp:\n" << jobs[i].source;
  }
  EXPECT_EQ(faults, 0) << "runs with a fault (the first " << shown_max << " are shown above)";
}
