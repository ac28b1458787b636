// The table of built-in functions and procedures, installed into the
// symbol table in row order.
#include "builtins/builtins.h"

#include "base/codes.h"

namespace {
constexpr int FUNC = SymKind::BuiltinFunc;
constexpr int PROC = SymKind::BuiltinProc;
}  // namespace

#define BUILTIN_ROW(name, kind) {#name, kind, bi_##name},
const BuiltinEntry builtin_table[] = {
    BUILTIN_LIST(BUILTIN_ROW){nullptr, 0, nullptr},
};
#undef BUILTIN_ROW
