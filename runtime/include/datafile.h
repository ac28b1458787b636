/* datafile.h - data files, numbered files and directories. */
#ifndef DATAFILE_H
#define DATAFILE_H

#include <vkstype.h>

#define VK_DEF_FILE "vk_datafile.def"
#include <vk_declare.h>

#endif
