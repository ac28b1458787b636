/*
 * VeKTRC.h - the header of the system start-up file VeKTRC.vp, included by
 * every generated C file: the prelude that the translation of VeKTRC.vp
 * begins with (VeKTRC.vp itself declares nothing).
 */
#ifndef VEKTRC_H
#define VEKTRC_H

#include <vektconf.h>

#include <stdio.h>

#ifndef SUNOS40
#include <stdlib.h>
#endif

#ifndef HAVE_NO_UNISTD_H
#include <unistd.h>
#endif

#ifndef HAVE_NO_SIGNAL
#include <signal.h>
#ifdef _ANSI_SOURCE
typedef	void (*signal_type)(int);
#else
typedef void (*signal_type)();
#endif
#ifdef NEWS_OS_421
#undef SIG_DFL
#undef SIG_IGN
#endif

#ifndef SIG_DFL
#define SIG_DFL (signal_type)0
#endif
#ifndef SIG_IGN
#define SIG_IGN (signal_type)1
#endif
#ifndef SIG_ERR
#define SIG_ERR (signal_type)-1
#endif
#endif

#ifdef HAVE_STDARG
#include <stdarg.h>
#else
#include <varargs.h>
#endif

#ifdef __DJGPP__
#include <sys/exceptn.h>
#endif

#include <matrix.h>
#ifdef VKSTR
#include <vkstring.h>
#endif
#ifdef POLY
#ifdef HAVE_SHORT_FILENAME
#include <poly.h>
#else
#include <polynomial.h>
#endif
#endif

#ifdef RAT
#include <rational.h>
#endif

#ifdef LST
#include <list.h>
#endif

#include <datafile.h>
#include <vkstype.h>
#include <vkSymbol.h>

#ifdef VEKT_RT
#include <realtime.h>
#ifdef __DJGPP__
#include <pc.h>
#endif
#ifdef LINUX
#include <sys/io.h>
#endif
#if MSVC || BCC
#include <conio.h>
#endif
#endif

#ifndef max
#define max(a,b)	((a) > (b) ? (a) : (b))
#endif
#ifndef min
#define min(a,b)	((a) < (b) ? (a) : (b))
#endif

#endif
