// Real-time support of the real-time build: the class locks and rtStop.
// The translator never starts real-time control, so rtStop returns at once
// wherever the translator calls it, and the locks never contend.
#ifdef VEKT_REALTIME

#include "objects/rtlock.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/platform.h"

namespace {

constexpr int LOCK_SLOTS = 8;

// Re-entrant: a class's pool take enters the lock its Def already holds.
std::recursive_mutex class_locks[LOCK_SLOTS];
bool locks_made = false;

// Nesting of each lock on this thread, and its peak since last asked.
thread_local int lock_depth[LOCK_SLOTS];
thread_local int lock_peak[LOCK_SLOTS];

bool names_lock(int number) {
  return number == LOCK_MATRIX || (number >= LOCK_COMPLEX && number <= LOCK_LIST);
}

// Real-time state.
int running = 0;
int running_second = 0;
int pools_off = 0;
void *suspended_thread = nullptr;
unsigned timer_period = 0;
unsigned timer_id = 0;
void (*cycle_handler)() = rt_null_handler;
void (*stop_handler)() = rt_stop_message;

}  // namespace

void class_locks_create() { locks_made = true; }

bool class_lock(int number) {
  if (!locks_made || !names_lock(number)) return false;
  class_locks[number].lock();
  if (++lock_depth[number] > lock_peak[number]) lock_peak[number] = lock_depth[number];
  return true;
}

// A leave without an enter on this thread would release a mutex it does
// not own.
void class_unlock(int number) {
  if (!names_lock(number) || lock_depth[number] == 0) return;
  --lock_depth[number];
  class_locks[number].unlock();
}

int class_lock_peak(int number) {
  if (number < 0 || number >= LOCK_SLOTS) return 0;
  int peak = lock_peak[number];
  lock_peak[number] = lock_depth[number];
  return peak;
}

int rt_is_running() { return running; }

int rt_pool_off() { return pools_off; }

void rt_null_handler() {}

void rt_reset() {
  running = 0;
  running_second = 0;
  pools_off = 0;
  cycle_handler = rt_null_handler;
  stop_handler = rt_stop_message;
}

void rtStop() {
  if (!running) return;
  platform_time_kill_event(timer_id);
  platform_time_end_period(timer_period);
  running = 0;
  platform_resume_thread(suspended_thread);
  if (!platform_set_process_priority_normal()) {
    fprintf(stderr, "\n\nrtStop(): Error for SetPriorityClass()\n\n");
    exit(-3);
  }
  if (!platform_set_thread_priority_normal()) {
    fprintf(stderr, "\n\nrtStop(): Error for SetThreadPriority()\n\n");
    exit(-3);
  }
  platform_close_handle(suspended_thread);
  rt_reset();
}

void rt_stop_message() {
  rtStop();
  fprintf(stderr, "\nReal-time control was stopped.\n");
  fprintf(stderr, "Hit any key to continue.\n");
  platform_getch();
}

void rt_set_running_for_tests(int value) { running = value; }

void class_locks_forget_for_tests() { locks_made = false; }

#endif  // VEKT_REALTIME
