/* matrix.h - matrices, with the differential equations, transforms and
 * random numbers that work on them. */
#ifndef MATRIX_H
#define MATRIX_H

#include <vkstype.h>
#include <vkcomplex.h>

#define VK_DEF_FILE "vk_matrix.def"
#include <vk_declare.h>

#define VK_DEF_FILE "vk_ode.def"
#include <vk_declare.h>

#define VK_DEF_FILE "vk_signal.def"
#include <vk_declare.h>

#endif
