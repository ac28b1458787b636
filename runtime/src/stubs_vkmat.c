/* Stand-ins of libvkmat. */
#include "stub_frame.h"
#include "vk_matrix.def"
