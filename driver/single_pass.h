// The second pass over a source repeats the first from the state the first
// left, and differs from it by the declarations that the first collected
// at the top of each function.  When the first pass leaves nothing that
// the second would see otherwise, the second can be left out: the first
// pass writes its C text as the second would, with those declarations in
// place, and afterwards the tables are made as the second pass would
// leave them.
//
// What the second pass could see otherwise, and so what keeps it:
//  - a message of the first pass (the second would print it again);
//  - a symbol that was there before the first pass and that it changed,
//    released or moved, or a change of the lexer's or the generation
//    state, or of the value cells of the built-ins;
//  - a symbol that the first pass made and left behind, unless it is a
//    global variable declared at the top level, a function defined, or a
//    function declared at the top level, made when its name was first
//    looked up, not looked up again while it was a new name, and as it was
//    at the end of the unit that declared it (a function's declarations
//    aside).
#pragma once

#include <string>

// Starts watching a first pass.
void single_pass_begin();
// At the end of a first pass that succeeded: true when the second pass
// can be left out, whose effect on the tables is then made.  The watch
// ends either way.
bool single_pass_finish();
// Ends the watch without a second pass left out (the first pass failed).
void single_pass_cancel();

// The check build (VEKT_CHECK_SINGLE_PASS) runs the second pass that
// single_pass_finish left out all the same, from the tables the first
// pass left, into a scratch file.  single_pass_finish then gives the
// second pass those tables, and this compares what that pass left (its
// status, its C text, the messages it printed and the tables) with what
// the single pass made, and aborts at any difference.
void single_pass_check(int status, const std::string &single_c, const std::string &second_c, long messages);
