/* conio.h - port input and output (real-time build). */
#ifndef VK_CONIO_H
#define VK_CONIO_H

#include <vkstype.h>

#define VK_DEF_FILE "vk_conio.def"
#include <vk_declare.h>

#endif
