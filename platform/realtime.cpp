// The real-time timer, thread and priority controls.  The host runs no
// real-time control, so there is never a timer, a suspended thread or a
// raised priority to undo: each call succeeds and does nothing.
#include "platform/platform.h"

void platform_time_kill_event(unsigned) {}

void platform_time_end_period(unsigned) {}

void platform_resume_thread(void *) {}

bool platform_set_process_priority_normal() { return true; }

bool platform_set_thread_priority_normal() { return true; }

void platform_close_handle(void *) {}
