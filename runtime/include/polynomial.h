/* polynomial.h - polynomials. */
#ifndef POLYNOMIAL_H
#define POLYNOMIAL_H

#include <vkstype.h>

/* Names the table that the next include turns into prototypes. */
#define VK_DEF_FILE "vk_poly.def"
#include <vk_declare.h>

#endif
