/* vkSymbol.h - the system: language version, floating-point unit, numbers,
 * console, processes, timers, sockets and plotting. */
#ifndef VKSYMBOL_H
#define VKSYMBOL_H

#include <vkstype.h>

#define VK_DEF_FILE "vk_system.def"
#include <vk_declare.h>

#define VK_DEF_FILE "vk_graph.def"
#include <vk_declare.h>

/* The generated C clears the screen with system("cls"), a command of the
 * home system's command processor that no shell here knows: its calls of
 * the C library's system go through the runtime, which clears the screen
 * itself and hands every other command on. */
#define system(command) vekt_c_system(command)

#endif
