// File and console built-ins: access tests and directories, opening,
// closing, reading and writing files by the runtime's descriptors, keys and
// the cursor.  Every accepted call is one row; the shorter calls carry the
// defaults in their templates (access mode 4, line length 1023, no byte
// swap 0, first menu choice 1).
#include "builtins/family.h"

namespace {

using namespace ClassBits;

constexpr BuiltinRow access_rows[] = {
    row1(STR, "access(vkStringString(%s), 4)", "a", SymClass::Integer),
    row2(STR, INT, "access(vkStringString(%s), %s)", "ab", SymClass::Integer),
    row2(STR, STR, "FileAccess(vkStringString(%s), vkStringString(%s))", "ab", SymClass::Integer),
};
constexpr BuiltinRow chdir_rows[] = {row1(STR, "chdir(vkStringString(%s))", "a", SymClass::Integer)};
constexpr BuiltinRow mkdir_rows[] = {row1(STR, "vekt_mkdir(vkStringString(%s))", "a", SymClass::Integer)};
constexpr BuiltinRow rmdir_rows[] = {row1(STR, "rmdir(vkStringString(%s))", "a", SymClass::Integer)};
constexpr BuiltinRow remove_rows[] = {row1(STR, "vekt_remove(vkStringString(%s))", "a", SymClass::Integer)};
constexpr BuiltinRow rename_rows[] = {
    row2(STR, STR, "rename(vkStringString(%s), vkStringString(%s))", "ab", SymClass::Integer),
};
constexpr BuiltinRow fopen_rows[] = {
    row2(STR, STR, "FileOpen(vkStringString(%s), vkStringString(%s))", "ab", SymClass::Integer),
};
constexpr BuiltinRow fclose_rows[] = {row1(INT, "FileClose(%s)", "a", SymClass::Integer)};
constexpr BuiltinRow feof_rows[] = {row1(INT, "FileEOF(%s)", "a", SymClass::Integer)};
constexpr BuiltinRow fgets_rows[] = {
    row1(INT, "vkStringFgets(%s, 1023)", "a", SymClass::String),
    row2(INT, INT, "vkStringFgets(%s)", "*", SymClass::String),
};
constexpr BuiltinRow gets_rows[] = {
    row0("vkStringGets(1023)", SymClass::String),
    row1(INT, "vkStringGets(%s)", "a", SymClass::String),
};
constexpr BuiltinRow fscanf_rows[] = {
    row2(INT, STR, "ListFileScanf(%s, vkStringString(%s))", "ab", SymClass::List),
    row2(STR, STR, "ListFileNameScanf(vkStringString(%s), vkStringString(%s))", "ab", SymClass::List),
};
constexpr BuiltinRow scanf_rows[] = {row1(STR, "ListScanf(vkStringString(%s))", "a", SymClass::List)};
constexpr BuiltinRow fread_rows[] = {
    row3(INT, INT, STR, "MatFread(FilePointer(%s,0), %s, vkStringString(%s), 0)", "abc", SymClass::Matrix, MAT_REAL),
    row4(INT, INT, STR, INT, "MatFread(FilePointer(%s,0), %s, vkStringString(%s), %s)", "abcd", SymClass::Matrix, MAT_REAL),
};
// Without a statement terminator of its own, so that the call serves in an
// expression as well as in a statement.
constexpr BuiltinRow fwrite_rows[] = {
    row3(INT, MAT, STR, "MatFwrite(FilePointer(%s,1), %s, vkStringString(%s))", "abc", SymClass::Integer),
};
constexpr BuiltinRow getch_rows[] = {row0("one_getch()", SymClass::Integer)};
constexpr BuiltinRow kbhit_rows[] = {row0("kbhit()", SymClass::Integer)};
constexpr BuiltinRow menu_rows[] = {
    row1(LIST, "ListMenu(%s, 1)", "a", SymClass::Integer),
    row2(LIST, INT, "ListMenu(%s)", "*", SymClass::Integer),
};
constexpr BuiltinRow bell_rows[] = {row0("vekt_bell();", SymClass::Integer).as_statement()};
constexpr BuiltinRow kbhit_init_rows[] = {row0("kbhit_init();", SymClass::Integer).as_statement()};
constexpr BuiltinRow kbhit_term_rows[] = {row0("kbhit_term();", SymClass::Integer).as_statement()};
// x and y in the source, the row first in the call.
constexpr BuiltinRow gotoxy_rows[] = {row2(INT, INT, "util_disp_move(%s, %s);", "ba", SymClass::Integer).as_statement()};

}  // namespace

BUILTIN_ROWS(access)
BUILTIN_ROWS(chdir)
BUILTIN_ROWS(mkdir)
BUILTIN_ROWS(rmdir)
BUILTIN_ROWS(remove)
BUILTIN_ROWS(rename)
BUILTIN_ROWS(fopen)
BUILTIN_ROWS(fclose)
BUILTIN_ROWS(feof)
BUILTIN_ROWS(fgets)
BUILTIN_ROWS(gets)
BUILTIN_ROWS(fscanf)
BUILTIN_ROWS(scanf)
BUILTIN_ROWS(fread)
BUILTIN_ROWS(fwrite)
BUILTIN_ROWS(getch)
BUILTIN_ROWS(kbhit)
BUILTIN_ROWS(menu)
BUILTIN_ROWS(bell)
BUILTIN_ROWS(kbhit_init)
BUILTIN_ROWS(kbhit_term)
BUILTIN_ROWS(gotoxy)

