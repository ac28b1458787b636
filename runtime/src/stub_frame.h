/*
 * stub_frame.h - turns the routine tables that a library file includes after
 * this header into the definitions of their stand-ins: each stops the
 * program with a message naming the routine.
 */
#include "vkrt.h"

#define VK_FN(result, name, params)
#define VK_STUB(result, name, params) result name params { vkrt_unavailable(#name); }
