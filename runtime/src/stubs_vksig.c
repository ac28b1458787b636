/* Stand-ins of libvksig. */
#include "stub_frame.h"
#include "vk_signal.def"
