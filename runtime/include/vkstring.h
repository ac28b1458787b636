/* vkstring.h - strings. */
#ifndef VKSTRING_H
#define VKSTRING_H

#include <vkstype.h>

/* vk_declare.h needs this name set and clears it afterwards. */
#define VK_DEF_FILE "vk_string.def"
#include <vk_declare.h>

#endif
