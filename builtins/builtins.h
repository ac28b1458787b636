// The table of built-in functions and procedures.  Each row names a
// built-in, says whether it is a function or a procedure, and gives the
// generator that checks the arguments and writes the runtime call.
#pragma once

struct Sym;

// args: the argument symbols in source order; argtext: their C texts joined
// by ", "; complex_arg: 1 when a Matrix or Array argument has MAT_COMPLEX
// elements.  Returns the result temporary, or null when the arguments do
// not fit.
using builtin_handler = Sym *(*)(int nargs, Sym **args, const char *argtext, int complex_arg);

struct BuiltinEntry {
  const char *name;
  int kind;  // SymKind::BuiltinFunc or SymKind::BuiltinProc
  builtin_handler handler;
};

// Ends with an all-zero row.
extern const BuiltinEntry builtin_table[];

// The cells whose content every Integer and Real result of a built-in or
// user-function call copies as its compile-time value.
extern int int_value_cell;
extern double real_value_cell;
