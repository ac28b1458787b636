// What the file, string, list, system, socket, real-time, polynomial and
// ODE built-ins share beyond the frame.
#pragma once

#include <string_view>

#include "builtins/frame.h"

// Writes each statement line of the text (each ending in "\n") at the
// current indentation: the statements of a procedure that writes more than
// one.  The continuation lines of an argument keep the tabs they have.
void write_lines(std::string_view text);

// A call of four arguments: the frame's row (made by row4) checks a, b and
// c; d must have one of the classes of d_classes.
constexpr BuiltinRow row4(unsigned a, unsigned b, unsigned c, const char *templ, const char *args, int result,
                          int kind = 0) {
  BuiltinRow r = row3(a, b, c, templ, args, result, kind);
  r.nargs = 4;
  return r;
}
Sym *apply_four(const BuiltinRow &row, unsigned d_classes, Sym **args, const char *argtext, int complex_arg);

// A user procedure's name (the argument of rtSetTask and rtSetBreak).
bool is_procedure(const Sym *s);

// eval's routines, one for each class of the function evaluated.
Sym *bi_eval_polynomial(int nargs, Sym **args, const char *argtext, int complex_arg);
Sym *bi_eval_rational(int nargs, Sym **args, const char *argtext, int complex_arg);
Sym *bi_eval_matrix(int nargs, Sym **args, const char *argtext, int complex_arg);

// The ODE call builders: the handler's arguments and the step mode (0
// fixed, 1 automatic).
Sym *gen_ode(int nargs, Sym **args, const char *argtext, int complex_arg, int mode);
Sym *gen_ode45(int nargs, Sym **args, const char *argtext, int complex_arg, int mode);
Sym *gen_ode_hybrid(int nargs, Sym **args, const char *argtext, int complex_arg, int mode);
Sym *gen_ode45_hybrid(int nargs, Sym **args, const char *argtext, int complex_arg, int mode);
