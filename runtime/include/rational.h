/* rational.h - rationals. */
#ifndef RATIONAL_H
#define RATIONAL_H

#include <vkstype.h>

/* The guard above keeps this table from being declared twice. */
#define VK_DEF_FILE "vk_rational.def"
#include <vk_declare.h>

#endif
