// The call instruction (op_call, in core/instructions.def): every call of
// a built-in or user function or procedure, and of a name never declared.
// It reaches a built-in through the handler that its symbol holds.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/diag.h"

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

// A call of a user function that a file translated before any
// definition gave its parameters: a later file may define the function,
// and the call must fit that definition as a call after it would.  Each
// holds the class group of its arguments (function_arg_class for a function)
// and the reports its check would have given where it stands.  Calls of
// one function whose arguments are of the same classes fare alike: only
// the first is kept, which is the one a check reports.
struct UncheckedCall {
  std::vector<int> given;
  HeldReport count_report;              // its count of fixed arguments differs
  std::vector<HeldReport> arg_reports;  // that argument's class differs
};
// The calls by function, in the order of their first use.
using UncheckedCallTable = std::unordered_map<const Sym *, std::vector<UncheckedCall>>;
struct UncheckedCalls {
  UncheckedCallTable this_pass;  // of the pass over the file being read
  UncheckedCallTable earlier;    // of the files read before it
};
extern UncheckedCalls unchecked_calls;

// What meets at a function-valued parameter: the class groups of each
// call through it in its function's body, and the functions given for it
// by the calls of that function (file-scope ones, which last the run).
// Each given function must take each such call, as a call of it by name
// must; whichever of the two comes second is checked against the first,
// so either order is checked in one pass.  Kept for the run, by the C name
// of the parameter's function and the parameter's place.
struct FunctionArgument {
  std::vector<std::vector<int>> calls;
  std::vector<const Sym *> given;
};
using FunctionArgumentTable = std::map<std::pair<std::string, int>, FunctionArgument>;
extern FunctionArgumentTable function_arguments;
// A definition of fn begins: the calls through its parameters are those
// its body is about to make.
void function_arguments_defined(const Sym *fn);

// A pass over a file (a source or a start-up file) begins.
void unchecked_calls_pass_begin();
// The file is done.  With kept (a source that translated), its calls that
// no definition could check wait for one of a later file; those of a
// start-up file, whose C is discarded, or of a source that failed the run
// already, go with it.
void unchecked_calls_file_done(bool kept);
// The definition of fn has recorded its parameters: the calls of the
// earlier files must fit them, or the first that does not is reported as
// it would have been where it stands.
void check_earlier_calls(const Sym *fn);
