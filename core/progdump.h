// A readable form of the program array, for tests and debugging.  Each word
// is shown by the instruction it is or by the operand it is for the
// instruction before it: a symbol by its C text, a count as a number, an
// address as @N (N words after `from`), an empty word as 0.  Words are
// separated by one blank.
#pragma once

#include <string>

#include "core/machine.h"

std::string prog_dump(const ProgWord *from, const ProgWord *to);
