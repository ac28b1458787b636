/* list.h - lists. */
#ifndef LIST_H
#define LIST_H

#include <vkstype.h>

/* Set right before the include, since vk_declare.h undefines it after reading. */
#define VK_DEF_FILE "vk_list.def"
#include <vk_declare.h>

#endif
