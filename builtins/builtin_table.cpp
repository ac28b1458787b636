// The table of built-in functions and procedures, installed into the
// symbol table in row order.
#include "builtins/builtins.h"

const BuiltinEntry builtin_table[] = {
    {nullptr, 0, nullptr},
};
