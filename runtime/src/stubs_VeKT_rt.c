/* Stand-ins of the real-time part of libVeKT. */
#include <realtime.h>
#include <conio.h>
#include "stub_frame.h"
#include "vk_realtime.def"
#include "vk_conio.def"
