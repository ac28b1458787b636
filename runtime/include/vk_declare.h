/*
 * vk_declare.h - turns one routine table (a .def file) into prototypes.
 *
 * Each table lists the routines of one part of the runtime, one line each:
 *   VK_FN(result, name, (parameters))    a routine that runs for real
 *   VK_STUB(result, name, (parameters))  a stand-in that stops the program
 * and, in vk_base.def, the shared types and variables:
 *   VK_TYPE(type, name)                  a type name
 *   VK_VAR(type, name)                   a variable
 * A header sets VK_DEF_FILE to its table and includes this file.  The
 * library reads the same tables again to define the stand-ins, so a
 * prototype and its definition can never disagree; the translator reads
 * them to keep the names they declare from the names of a program.
 */
#define VK_FN(result, name, params) result name params;
#define VK_STUB(result, name, params) result name params;
#define VK_TYPE(type, name) typedef type name;
#define VK_VAR(type, name) extern type name;
#include VK_DEF_FILE
#undef VK_FN
#undef VK_STUB
#undef VK_TYPE
#undef VK_VAR
#undef VK_DEF_FILE
