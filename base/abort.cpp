// The end of every translation error.
#include "base/abort.h"

void execerror_recovery() { throw TranslationAbort{}; }
