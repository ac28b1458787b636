/* realtime.h - real-time control (real-time build). */
#ifndef REALTIME_H
#define REALTIME_H

#include <vkstype.h>

#define VK_DEF_FILE "vk_realtime.def"
#include <vk_declare.h>

#endif
