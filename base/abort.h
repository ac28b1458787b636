// The end of every translation error.  The reporter that found the error
// has printed it; execerror_recovery then throws TranslationAbort, which
// parse_loop catches (the source's pass fails) and the driver catches
// outside a parse (the run fails).  The recovery resets nothing itself:
// whoever catches the abort resets what it owns.
#pragma once

// The one exception type of translation errors.  Deliberately not derived
// from std::exception, so that no generic handler swallows it.
struct TranslationAbort {};

[[noreturn]] void execerror_recovery();
