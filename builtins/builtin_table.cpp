// The table of built-in functions and procedures, installed into the
// symbol table in row order.
#include "builtins/builtins.h"

int int_value_cell = 0;
double real_value_cell = 0.0;

const BuiltinEntry builtin_table[] = {
    {nullptr, 0, nullptr},
};
