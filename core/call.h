// The call instruction: every call of a built-in or user function or
// procedure, and of a name never declared.
#pragma once

void op_call();  // function symbol, argument count
