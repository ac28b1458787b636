// The call instruction (op_call, in core/instructions.def): every call of
// a built-in or user function or procedure, and of a name never declared.
// It reaches a built-in through the handler that its symbol holds.
#pragma once

struct Sym;

// The generator of a built-in.  args: the argument symbols in source
// order; argtext: their C texts joined by ", "; complex_arg: 1 when a
// Matrix or Array argument that is no function has MAT_COMPLEX elements.
// Returns the result temporary, or null when the arguments do not fit.
using builtin_handler = Sym *(*)(int nargs, Sym **args, const char *argtext, int complex_arg);

// One row of the built-in table (builtins/): SymTableInit installs each
// row as a symbol whose kind and class are `kind` and whose value is the
// handler.
struct BuiltinEntry {
  const char *name;
  int kind;  // SymKind::BuiltinFunc or SymKind::BuiltinProc
  builtin_handler handler;
};

// The cells whose content every Integer and Real result of a built-in or
// user-function call copies as its compile-time value.  A built-in's row
// sets one for its one result, and both are 0 again once the result is
// made.
extern int int_value_cell;
extern double real_value_cell;
