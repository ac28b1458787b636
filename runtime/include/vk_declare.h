/*
 * vk_declare.h - turns one routine table (a .def file) into prototypes.
 *
 * Each table lists the routines of one part of the runtime, one line each:
 *   VK_FN(result, name, (parameters))    a routine that runs for real
 *   VK_STUB(result, name, (parameters))  a stand-in that stops the program
 * A header sets VK_DEF_FILE to its table and includes this file.  The
 * library reads the same tables again to define the stand-ins, so a
 * prototype and its definition can never disagree.
 */
#define VK_FN(result, name, params) result name params;
#define VK_STUB(result, name, params) result name params;
#include VK_DEF_FILE
#undef VK_FN
#undef VK_STUB
#undef VK_DEF_FILE
