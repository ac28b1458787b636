// The real-time build's value objects: its MATRIX_SIZE_MAX default, the
// class locks around the pools, and rtStop.
#include <unistd.h>

#include <functional>

#include "objects/rtlock.h"
#include "unit/objects_support.h"

TEST(RealTimeObjects, MatrixSizeMaxDefaultsTo50000) {
  struct Case {
    const char *value;
    long long bound;
  } cases[] = {{nullptr, 50000}, {"-5", 50000}, {"abc", 50000}, {"12", 12}};
  for (const Case &c : cases) {
    if (c.value) {
      PoolLimits limits({{"MATRIX_SIZE_MAX", c.value}});
      EXPECT_EQ(objects_bound(SymClass::Matrix), c.bound) << c.value;
    } else {
      objects_reread_limits();
      EXPECT_EQ(objects_bound(SymClass::Matrix), c.bound);
    }
  }
  Matrix *big = MatDef("", 200, 250);
  MatUndef(big);
  EXPECT_EQ(objects_pooled(SymClass::Matrix, 6 * 50000), 1);
}

TEST(RealTimeObjects, DefsHoldTheirClassLockAndTheLocksOfTheirParts) {
  // Each Def holds its class's lock and retakes it around the pool; the
  // parts it makes take their own class's locks inside.
  struct Case {
    const char *what;
    std::function<void()> run;
    std::vector<std::pair<int, int>> least_peaks;  // lock, deepest nesting at least
  } cases[] = {
      {"MatDef", [] { MatUndef(MatDef("", 1, 2)); }, {{LOCK_MATRIX, 3}}},
      {"PolyDef", [] { PolyUndef(PolyDef("", 2, nullptr)); }, {{LOCK_POLYNOMIAL, 2}, {LOCK_MATRIX, 2}}},
      {"RatDef", [] { RatUndef(RatDef("", 1, 1)); }, {{LOCK_RATIONAL, 2}, {LOCK_POLYNOMIAL, 2}, {LOCK_MATRIX, 2}}},
      {"CompDup", [] {
         Complex *c = CompDef("", 1, 1);
         CompUndef(CompDup(c));
         CompUndef(c);
       },
       {{LOCK_COMPLEX, 3}}},
      {"vkStringStringDef", [] { vkStringUndef(vkStringStringDef("abc")); }, {{LOCK_STRING, 3}}},
      {"ListDup", [] {
         List *l = ListDef("", 1);
         vkString *s = vkStringStringDef("x");
         ListSetObject(l, 1, SymClass::String, &s);
         ListUndef(ListDup(l));
         ListUndef(l);
         vkStringUndef(s);
       },
       {{LOCK_LIST, 3}, {LOCK_STRING, 3}}},
  };
  for (const Case &c : cases) {
    for (int lock : {0, 3, 4, 5, 6, 7}) class_lock_peak(lock);
    c.run();
    for (auto [lock, least] : c.least_peaks) EXPECT_GE(class_lock_peak(lock), least) << c.what << " lock " << lock;
    // Everything was released: the nesting is back to 0.
    for (int lock : {0, 3, 4, 5, 6, 7}) EXPECT_EQ(class_lock_peak(lock), 0) << c.what << " lock " << lock;
  }
}

// A Def that runs MatInit itself makes the locks while it works: its own
// guard took none and must leave none.
TEST(RealTimeObjects, AGuardLeavesOnlyTheLockItTook) {
  class_locks_forget_for_tests();
  class_lock_peak(LOCK_MATRIX);
  {
    ClassLockGuard outer(LOCK_MATRIX);
    class_locks_create();
    ClassLockGuard inner(LOCK_MATRIX);
  }
  EXPECT_EQ(class_lock_peak(LOCK_MATRIX), 1);
  EXPECT_EQ(class_lock_peak(LOCK_MATRIX), 0);  // the nesting after the guards
  // A leave without an enter leaves nothing.
  class_unlock(LOCK_MATRIX);
  EXPECT_EQ(class_lock_peak(LOCK_MATRIX), 0);
}

TEST(RealTimeObjects, NumbersWithoutALockDoNothing) {
  for (int n : {1, 2, 8, -1}) {
    class_lock(n);
    class_unlock(n);
    EXPECT_EQ(class_lock_peak(n), 0);
  }
}

TEST(RealTimeObjects, ReportsReadAsInTheStandardBuild) {
  EXPECT_FALSE(rt_is_running());
  EXPECT_EQ(report_of([] { MatDef("", -1, 2); }),
            "\nMatDef(\"\", -1, 2) : Not appropriate column or row number in MatDef().\n");
  EXPECT_NE(report_of([] { efree(nullptr); }).find(" : Invalid memory free\n"), std::string::npos);
}

TEST(RealTimeObjects, RtStopEndsRealTimeControlOnlyWhenItRuns) {
  rtStop();
  EXPECT_FALSE(rt_is_running());
  rt_set_running_for_tests(1);
  EXPECT_TRUE(rt_is_running());
  rtStop();
  EXPECT_FALSE(rt_is_running());
  EXPECT_FALSE(rt_pool_off());
}

TEST(RealTimeObjects, StopMessageWaitsForOneKey) {
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  ASSERT_EQ(write(keys[1], "kx", 2), 2);
  close(keys[1]);
  int saved_stdin = dup(STDIN_FILENO);
  dup2(keys[0], STDIN_FILENO);
  close(keys[0]);
  std::string err = capture_stderr([] { rt_stop_message(); });
  char rest = 0;
  ASSERT_EQ(read(STDIN_FILENO, &rest, 1), 1);
  dup2(saved_stdin, STDIN_FILENO);
  close(saved_stdin);
  EXPECT_EQ(err, "\nReal-time control was stopped.\nHit any key to continue.\n");
  EXPECT_EQ(rest, 'x');  // one key was read, no more
}
