/* Stand-ins of libVeKT. */
#include "stub_frame.h"
#include "vk_system.def"
#include "vk_complex.def"
#include "vk_string.def"
#include "vk_list.def"
#include "vk_datafile.def"
