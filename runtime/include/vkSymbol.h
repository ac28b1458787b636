/* vkSymbol.h - the system: language version, floating-point unit, numbers,
 * console, processes, timers, sockets and plotting. */
#ifndef VKSYMBOL_H
#define VKSYMBOL_H

#include <vkstype.h>

#define VK_DEF_FILE "vk_system.def"
#include <vk_declare.h>

#define VK_DEF_FILE "vk_graph.def"
#include <vk_declare.h>

#endif
