// Helpers of the value-object tests.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <regex>
#include <string>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/state.h"
#include "objects/memory.h"
#include "objects/objects.h"
#include "support/test_support.h"

// Sets pool-limit variables for the life of the object.  The pools are
// emptied and the limits read again on the way in and on the way out.
struct PoolLimits {
  std::vector<std::string> names;
  PoolLimits(std::initializer_list<std::pair<const char *, const char *>> vars) {
    for (auto &[name, value] : vars) {
      setenv(name, value, 1);
      names.push_back(name);
    }
    objects_reread_limits();
  }
  PoolLimits(const PoolLimits &) = delete;
  PoolLimits &operator=(const PoolLimits &) = delete;
  ~PoolLimits() {
    for (auto &name : names) unsetenv(name.c_str());
    objects_reread_limits();
  }
};

// -withlog in a fresh working directory.
struct WithLog {
  TempDir dir;
  WithLog() { vekt_withlog_flag = 1; }
  ~WithLog() { vekt_withlog_flag = 0; }
  // The log with its time line checked and taken off.
  std::string entry() const {
    std::string log = read_file(dir.file("VeKT_log.txt"));
    size_t eol = log.find('\n');
    EXPECT_NE(eol, std::string::npos);
    std::string stamp = log.substr(0, eol + 1);
    EXPECT_TRUE(std::regex_match(stamp, std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] "
                                                   "[0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n")))
        << stamp;
    return log.substr(eol + 1);
  }
};

inline double *reals(Matrix *m) { return static_cast<double *>(m->data); }
inline Polynomial **polys(Matrix *m) { return static_cast<Polynomial **>(m->data); }
inline Rational **rats(Matrix *m) { return static_cast<Rational **>(m->data); }
inline double *coefs(Polynomial *p) { return static_cast<double *>(p->coef->data); }

// A real polynomial with the given coefficients, power 0 first.
inline Polynomial *poly_of(std::vector<double> c, const char *var = nullptr, const char *name = "") {
  Polynomial *p = PolyDef(name, static_cast<int>(c.size()) - 1, var);
  for (size_t k = 0; k < c.size(); ++k) coefs(p)[k] = c[k];
  return p;
}

// Runs fn, which must end in a translation error, and returns its message.
inline std::string report_of(const std::function<void()> &fn) {
  bool aborted = false;
  std::string err = capture_stderr(fn, &aborted);
  EXPECT_TRUE(aborted) << err;
  return err;
}
