// The names that the generated C already uses, in one table: the C
// keywords, the external names of the whole C library and the types and
// macros of the C headers that the generated C includes, every name the
// runtime's headers declare and every global symbol its libraries define
// or call (both read when the translator is built), and the names the
// translator writes itself.  A function of such a name is refused; a
// variable or a parameter keeps the name in the program but gets a C name
// of its own, by one rule, and every text of the program that shows a
// name (print, messages, the names of the runtime's objects) shows the
// program's name.  Beside them stand the names that only file scope
// takes: those that C reserves there (every name that begins with an
// underscore) and the variables that the C and maths libraries export,
// which a function may not take and a global variable may not keep; and
// the names that only a global variable may not keep: those of C's main()
// and the routines that those libraries export (read from them when the
// translator is built).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Sym;

// Whether a function may not take the name: a reserved name, or one that
// only file scope takes.
bool is_reserved_c_name(std::string_view name);

// Refuses the symbol of a function when its C name (its C text, or c_name
// when given) is one that a function may not take: "Name is reserved in
// the generated C".
void check_c_name(Sym *sym, std::string_view c_name = {});

// The one rule of a variable's C name of its own: the name after
// OWN_C_NAME_PREFIX.  The prefix begins with vekt_, so no name that a
// program keeps in the C begins with it (a name that begins with vekt_ is
// reserved and gets a C name of its own too), and the translator writes
// no other name that begins with it.  The rule is the same in every
// source, so that the declarations of a global in several sources and in
// the global-variable file name one C variable.
inline constexpr std::string_view OWN_C_NAME_PREFIX = "vekt_user_";

// Whether a variable of the name gets a C name of its own: a reserved
// name, and for a global also a name that only file scope takes and a
// name of C's main() (main itself, the names of its parameters and of its
// list of arguments) or of a routine of the C and maths libraries, which
// a function of the program and a local may still take.
bool needs_own_c_name(std::string_view name, bool global);
// Gives a variable or a parameter whose name needs it its C name of its
// own (its C text and C reference); the symbol keeps its name, under which
// a lookup finds it, and its display text.  Giving it again changes
// nothing.
Sym *give_own_c_name(Sym *sym, bool global = false);
// Whether the symbol's C text is a C name of its own.
bool has_own_c_name(const Sym *sym);
// A C text as a program shows it: every C name of its own in it, outside
// the string literals, as the program's name.  A text without one comes
// back as it is; a changed one is built in room.
std::string_view shown_text(std::string_view c_text, std::string &room);
std::string shown_text(std::string_view c_text);

// The exact names of the table's rows of the C library (the forms of the
// <math.h> and <complex.h> functions included), sorted, for the tests.
std::vector<std::string> c_library_names();
