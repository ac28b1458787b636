// What the file, string, list, system, socket, real-time, polynomial and
// ODE built-ins share beyond the frame.
#pragma once

#include <string_view>

#include "builtins/frame.h"

// Writes each statement line of the text (each ending in "\n") at the
// current indentation: the statements of a procedure that writes more than
// one.  The continuation lines of an argument keep the tabs they have.
void write_lines(std::string_view text);

// A user procedure's name (the argument of rtSetTask and rtSetBreak).
bool is_procedure(const Sym *s);
