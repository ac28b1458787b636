/* Stand-ins of libvkctr. */
#include "stub_frame.h"
#include "vk_poly.def"
#include "vk_rational.def"
#include "vk_ode.def"
