/* vkcomplex.h - complex numbers. */
#ifndef VKCOMPLEX_H
#define VKCOMPLEX_H

#include <vkstype.h>

#define VK_DEF_FILE "vk_complex.def"
#include <vk_declare.h>

#endif
