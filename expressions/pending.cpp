// The placeholders of the instructions that core/instructions.def marks
// PENDING: each reports the construct it stands for.
#include "core/diag.h"
#include "core/instructions.h"

#define INST(routine, operands)
#define PENDING(routine, operands, construct) \
  void routine() { compile_error(construct " is not translated yet", nullptr); }
#include "core/instructions.def"
#undef INST
#undef PENDING
