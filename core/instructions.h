// The declarations of every instruction routine of core/instructions.def.
// The grammar appends them to the program array; each routine lives in
// the folder its line names.
#pragma once

#define INST(routine, operands) void routine();
#include "core/instructions.def"
#undef INST
