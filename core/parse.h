// The parse of a source, above the machine, the grammar and the lexer.
#pragma once

// Parses and executes one top-level unit after another; 0 at the end of
// the input, -1 when a translation error abandoned the source.
int parse_loop();
// Resets what a translation error leaves half done, each by the module
// that owns it: the lexer and the rest of its input, the generation state
// of the function being written, and the scope of its definition.  Every
// handler of TranslationAbort inside a translation calls it.
void recover_from_abort();
