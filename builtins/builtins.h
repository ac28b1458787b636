// The table of built-in functions and procedures.  Each row names a
// built-in, says whether it is a function or a procedure, and gives the
// generator that checks the arguments and writes the runtime call (the
// row and handler types are the call instruction's, core/call.h).
#pragma once

#include "core/call.h"

// Ends with an all-zero row.
extern const BuiltinEntry builtin_table[];
