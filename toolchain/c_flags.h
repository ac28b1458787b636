// The flags with which the host compiler compiles generated C, written
// once: the stand-in cl includes this file, and the build
// (toolchain/c_flags.cmake, for the runtime's compile check and test
// programs and for the robustness test) and bench/translate_bench.py read
// the two definitions below from it, so a flag added here reaches every
// compile of generated C.  Each stands on one line, its flags separated
// by blanks.
#pragma once

// Strict C17.  A main() of any type but int is an error, as clang makes it
// anyway: gcc would otherwise build a program whose exit status is garbage.
// C17 has no implicit int, which newer compilers refuse by default.  A
// global variable is written without an initialiser in every file that
// declares it (the generated main() initialises it), and the target's
// compiler makes such definitions in several objects one variable: so do
// common symbols here (-fcommon), while a definition with an initialiser
// stays one of its own.  Integer + - * and negation wrap in two's
// complement (-fwrapv), as the language's Integers do: without it an
// overflow is undefined, and gcc and clang at -O2 make a loop that counts
// past the largest Integer run for ever or crash.
#define VEKT_C_FLAGS "-std=c17 -Werror=implicit-function-declaration -Werror=int-conversion -Werror=incompatible-pointer-types -Werror=main -Werror=implicit-int -fcommon -fwrapv"

// For clang besides.  The generated C puts every binary operator in
// parentheses of its own, left-nested, and every block in braces, so an
// expression of n operators nests n deep; clang refuses more than 256
// brackets by default.  1024 takes what the translator itself takes in a
// chain of powers or a nest of for loops, and stays below the depth of
// about 1,400 where clang runs out of its 8 MiB stack.
#define VEKT_CLANG_C_FLAGS "-fbracket-depth=1024"
