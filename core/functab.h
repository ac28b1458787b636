// The function table: one FuncNode per user function or procedure, reached
// through the function's symbol, chained from the sentinel TOPFUNC.  The
// record carries what the call and the definition instructions need across
// the two passes over a source.
#pragma once

#include <string>

#include "core/classes.h"

struct Sym;

constexpr int FUNC_VARARGS = 1;     // flags bit 0: variable argument count
constexpr int FUNC_ARGS_KNOWN = 2;  // flags bit 1: arg_classes holds the definition's parameters
// What arg_classes records of a function-valued parameter, and what a call
// gives for a function: a number below 0 by the class group of its result
// (VoidFunc for a procedure), the C type that a call through the parameter
// reads.
constexpr int function_arg_class(int cls) { return -1 - class_group(cls); }

struct FuncNode {
  char *name;
  int nargs;        // fixed arguments
  int ret_class;    // ClassKeyword token of the result; 304 for a procedure; 0 unknown
  char *prefix;     // from require: the C name is prefix_name
  int flags;
  Sym **args;       // nargs slots, filled by the function header
  char *body;       // one-byte marker: a definition was read in the current file
  char *extra_decls;  // declarations collected by pass 1, written by pass 2
  // Where extra_decls declares the assignment temporaries that the last
  // pass to end the definition counted: tmp_decls_size characters from
  // tmp_decls_at (-1 while no pass has).
  int tmp_decls_at;
  int tmp_decls_size;
  // nargs entries: each parameter's class group as the definition's header
  // found it (function_arg_class of a function's, Integer's for an
  // undeclared one, an int in the C; 0 takes any), once FUNC_ARGS_KNOWN is
  // set; the calls are checked against it.
  int *arg_classes;
  FuncNode *older;
  FuncNode *newer;
};

// The records last the run (FuncTableInit makes the sentinel at its
// start); what a file defined is forgotten after it (FuncTableSourceDone).
extern FuncNode *func_top;     // the sentinel TOPFUNC
extern FuncNode *func_newest;  // the newest record

void FuncTableInit();
// A source, or a start-up file, is done: the definitions it read are no
// longer ones of the file being read, so that the next file may define
// those functions again (its own C file defines them) and starts their
// collected declarations anew.
void FuncTableSourceDone();
FuncNode *FuncNodeDef(const char *name, int ret_class, char *body, int nargs, const char *prefix,
                      const char *extra_decls);
// Frees a record; SymFuncRecordFree also clears the symbol that points at it.
void FuncNodeFree(FuncNode *node);
// Marks that a definition was read (the marker comes from emalloc).
void FuncNodeSetBody(FuncNode *node, char *marker);
void FuncNodeSetFlags(FuncNode *node, int flags);
// Records the classes of the definition's parameters (nargs entries).
void FuncNodeSetArgClasses(FuncNode *node, const int *classes);
// Appends declarations for the next pass to extra_decls.
void FuncNodeAppendText(FuncNode *node, const char *text);
// Appends the declarations that the definition's end collected, whose
// assignment temporaries stand tmp_at characters into them, tmp_size long.
void FuncNodeAppendOwnDecls(FuncNode *node, const std::string &text, size_t tmp_at, size_t tmp_size);
// The prefix of a require clause's path: its last directory's name.
void FuncNodeSetPrefix(FuncNode *node, const char *path);
// Cuts a path, in place, to the name of its last directory ("" for none).
void path_directory(char *path);

// Parse-time declarations of functions.  A negative count means a variable
// argument count with that many fixed arguments.
void declare_function(Sym *class_keyword, Sym *name, int count);
void declare_procedure(Sym *name, int count);
// C keeps the name main for its program, which must return an int: a
// function of that C name, declared or defined, is an Integer or a void
// one ("Incorrect class of main()").
void check_main_class(Sym *name, int cls);
// A function-valued parameter; returns the symbol that stands for it.
Sym *declare_function_argument(Sym *name, int varargs);
// A function declarator outside a parameter list.
Sym *SymDeclareFunc(Sym *name, int varargs);
// Inside a definition, a new name of the symbol's text that hides it until
// the definition ends; outside, the symbol itself.
Sym *local_symbol(Sym *sym);
