/*
 * vektconf.h - configuration of the runtime for the generated C.
 *
 * The prologue of every generated file tests these names.  This runtime is
 * built for Linux with an ISO C17 compiler.
 */
#ifndef VEKTCONF_H
#define VEKTCONF_H

/* <stdarg.h> exists; there is no <varargs.h>. */
#define HAVE_STDARG 1

/* The generated C needs nothing of <unistd.h> but access, chdir and rmdir,
 * which vkstype.h declares itself.  Leaving the header out keeps POSIX names
 * such as link or sleep free for user globals. */
#define HAVE_NO_UNISTD_H 1

/* Every value class of the language is present. */
#define VKSTR 1
#define POLY 1
#define RAT 1
#define LST 1

#endif
