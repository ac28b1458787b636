// Built-in calls through the real translators.  Each call is one statement
// in a function body whose parameters hold a value of every class; the C
// that the statement becomes is compared exactly, in vekc and in vekcrt.
// A refused call must end the run with -1 and "Not appropriate arguments"
// (or the message given), and leave no C file.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/driver_support.h"
#include "support/process.h"
#include "support/test_support.h"

namespace builtin_calls {

// The functions the calls may name: Matrix functions f and f2, procedures
// g and g2, a Real function h, the prefixed cf and cg (their C names are
// ctrl_cf and ctrl_cg), and the function-valued parameters fp and gp.
inline const char *const prelude =
    "Matrix f(), f2();\nvoid g(), g2();\nReal h();\n"
    "Matrix cf() require \"lib/ctrl/cf.vp\";\nvoid cg() require \"lib/ctrl/cg.vp\";\n";
inline const char *const head =
    "Func void t(s, n, m, x, y, e1, e2, e3, e4, z, p, cp, r, cr, A, C, PM, RM, X, CX, PX, RX, I, L, fp, gp)\n"
    "String s;\nInteger n, m;\nReal x, y, e1, e2, e3, e4;\nComplex z;\nPolynomial p;\nCoPolynomial cp;\n"
    "Rational r;\nCORational cr;\nMatrix A;\nCoMatrix C;\nPoMatrix PM;\nRaMatrix RM;\nArray X;\nCoArray CX;\n"
    "PoArray PX;\nRaArray RX;\nIndex I;\nList L;\nMatrix fp();\nvoid gp();\n{\n";
// The statements that enclose the cases, and their C.
inline const char *const first_mark = "  n = 1001;\n";
inline const char *const last_mark = "  n = 1002;\n";
inline const std::string first_mark_c = "\t(n = (signed int)1001);\n\n";
inline const std::string last_mark_c = "\t(n = (signed int)1002);\n\n";

struct Call {
  const char *source;  // one statement
  const char *c;       // its C in vekc, tabs and line ends included
  const char *c_rt;    // its C in vekcrt; null: the same as in vekc
};

struct Refusal {
  const char *source;
  const char *name;  // the built-in that refuses
};

inline RunResult translate(bool realtime, const std::string &body, std::string *c_text) {
  TempDir dir;
  write_file(dir.file("e.vp"), std::string(prelude) + head + body + "}\n");
  RunResult r = run(realtime ? VEKCRT_BIN : VEKC_BIN, {"-vp", "-nocpp", "e.vp"});
  *c_text = driver_test::exists(dir.file("e.c")) ? read_file(dir.file("e.c")) : std::string();
  return r;
}

// All calls of the table in one function, in both builds.
template <size_t N>
void expect_calls(const Call (&calls)[N]) {
  std::string body = first_mark;
  for (const Call &c : calls) body += std::string("  ") + c.source + "\n";
  body += last_mark;
  for (bool realtime : {false, true}) {
    const char *build = realtime ? "vekcrt" : "vekc";
    std::string c_text;
    RunResult r = translate(realtime, body, &c_text);
    ASSERT_EQ(r.status, 0) << build << ": " << r.err;
    size_t at = c_text.find(first_mark_c);
    ASSERT_NE(at, std::string::npos) << build << ":\n" << c_text;
    at += first_mark_c.size();
    for (const Call &c : calls) {
      std::string expected = realtime && c.c_rt ? c.c_rt : c.c;
      std::string got = c_text.substr(at, expected.size());
      EXPECT_EQ(got, expected) << build << ": " << c.source;
      if (got != expected) {
        // resynchronise on the next statement of the expected text
        size_t next = c_text.find(expected, at);
        if (next == std::string::npos) return;
        at = next;
      }
      at += expected.size();
    }
    EXPECT_EQ(c_text.compare(at, last_mark_c.size(), last_mark_c), 0)
        << build << ": after the last call:\n" << c_text.substr(at, 200);
  }
}

template <size_t N>
void expect_refused(const Refusal (&refusals)[N]) {
  for (const Refusal &c : refusals)
    for (bool realtime : {false, true}) {
      std::string c_text;
      RunResult r = translate(realtime, std::string("  ") + c.source + "\n", &c_text);
      const char *build = realtime ? "vekcrt" : "vekc";
      EXPECT_EQ(r.status, 255) << build << ": " << c.source;
      EXPECT_EQ(r.err, std::string("\"e.vp\", in t(),  \"") + c.name + "()\", Not appropriate arguments\n")
          << build << ": " << c.source;
      EXPECT_TRUE(c_text.empty()) << build << ": " << c.source << " left e.c";
    }
}

}  // namespace builtin_calls
