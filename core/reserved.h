// The names that a program may not give its variables, parameters and
// functions, because the generated C already uses them: the C keywords and
// what the C library headers that the runtime's headers include declare,
// the names the runtime's headers declare, and the names the translator
// makes itself.
#pragma once

#include <string_view>

struct Sym;

bool is_reserved_c_name(std::string_view name);

// Refuses the symbol when its C name (its C text, or c_name when given)
// is reserved: "Name is reserved in the generated C".
void check_c_name(Sym *sym, std::string_view c_name = {});
