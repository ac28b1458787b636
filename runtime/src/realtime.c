/* realtime.c - real-time control.  Nothing here starts real-time control,
 * so stopping it, as every exit of a real-time program does, has nothing to
 * stop. */
#include "vkrt.h"
#include <realtime.h>

void rtStop(void)
{
}
