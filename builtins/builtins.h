// The table of built-in functions and procedures.  Each row names a
// built-in, says whether it is a function or a procedure, and gives the
// generator that checks the arguments and writes the runtime call (the
// row and handler types are the call instruction's, core/call.h).  A
// handler is given the arguments in source order, which it neither frees
// nor pushes; a procedure writes its statements and still returns a
// temporary, which the caller drops.
#pragma once

#include "builtins/builtin_list.h"
#include "core/call.h"

// 243 rows, then an all-zero row.
extern const BuiltinEntry builtin_table[];

#define BUILTIN_DECLARE(name, kind) Sym *bi_##name(int nargs, Sym **args, const char *argtext, int complex_arg);
BUILTIN_LIST(BUILTIN_DECLARE)
#undef BUILTIN_DECLARE
