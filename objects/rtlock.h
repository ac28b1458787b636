// Real-time support of the real-time build: one re-entrant lock per value
// class around its pools, and rtStop, which ends real-time control.  The
// translator never starts real-time control, so only the locking acts.
// The standard build has none of it: the guards below compile to nothing.
#pragma once

// Class numbers of the locks.
enum ClassLockId : int {
  LOCK_MATRIX = 0,
  LOCK_COMPLEX = 3,
  LOCK_STRING = 4,
  LOCK_POLYNOMIAL = 5,
  LOCK_RATIONAL = 6,
  LOCK_LIST = 7,
};

#ifdef VEKT_REALTIME
// class_lock tells whether it took the lock: before MatInit made the locks
// it takes none.  class_unlock leaves a lock that this thread holds.
bool class_lock(int number);
void class_unlock(int number);
void class_locks_create();
int rt_is_running();
int rt_pool_off();
void rtStop();
void rt_reset();
void rt_stop_message();
void rt_null_handler();

// Test hooks: the deepest nesting of a lock on this thread since the last
// call, and the running flag, which nothing in the translator sets.
int class_lock_peak(int number);
void rt_set_running_for_tests(int value);
// Back to the state before MatInit made the locks.
void class_locks_forget_for_tests();

// Holds a class lock for the life of the guard, and leaves it only when it
// took it: a Def that runs MatInit itself makes the locks while it works.
struct ClassLockGuard {
  int number;
  bool taken;
  explicit ClassLockGuard(int n) : number(n), taken(class_lock(n)) {}
  ~ClassLockGuard() {
    if (taken) class_unlock(number);
  }
  ClassLockGuard(const ClassLockGuard &) = delete;
  ClassLockGuard &operator=(const ClassLockGuard &) = delete;
};
#define VEKT_CLASS_LOCK(n) ClassLockGuard vekt_class_lock_guard_(n)
#define VEKT_RT_STOP() rtStop()
#else
#define VEKT_CLASS_LOCK(n) ((void)0)
#define VEKT_RT_STOP() ((void)0)
#endif
