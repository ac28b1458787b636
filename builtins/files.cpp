// File and console built-ins: access tests and directories, opening,
// closing, reading and writing files by the runtime's descriptors, keys and
// the cursor.  Every accepted call is one row; the shorter calls carry the
// defaults in their templates (access mode 4, line length 1023, no byte
// swap 0, first menu choice 1).
#include "builtins/family.h"

namespace {

using namespace ClassBits;

constexpr BuiltinRow access_rows[] = {
    row1(STR, "access(vkStringString(%s), 4)", "a", Res::INT),
    row2(STR, INT, "access(vkStringString(%s), %s)", "ab", Res::INT),
    row2(STR, STR, "FileAccess(vkStringString(%s), vkStringString(%s))", "ab", Res::INT),
};
constexpr BuiltinRow chdir_rows[] = {row1(STR, "chdir(vkStringString(%s))", "a", Res::INT)};
constexpr BuiltinRow mkdir_rows[] = {row1(STR, "vekt_mkdir(vkStringString(%s))", "a", Res::INT)};
constexpr BuiltinRow rmdir_rows[] = {row1(STR, "rmdir(vkStringString(%s))", "a", Res::INT)};
constexpr BuiltinRow remove_rows[] = {row1(STR, "vekt_remove(vkStringString(%s))", "a", Res::INT)};
constexpr BuiltinRow rename_rows[] = {
    row2(STR, STR, "rename(vkStringString(%s), vkStringString(%s))", "ab", Res::INT),
};
constexpr BuiltinRow fopen_rows[] = {
    row2(STR, STR, "FileOpen(vkStringString(%s), vkStringString(%s))", "ab", Res::INT),
};
constexpr BuiltinRow fclose_rows[] = {row1(INT, "FileClose(%s)", "a", Res::INT)};
constexpr BuiltinRow feof_rows[] = {row1(INT, "FileEOF(%s)", "a", Res::INT)};
constexpr BuiltinRow fgets_rows[] = {
    row1(INT, "vkStringFgets(%s, 1023)", "a", Res::STR),
    row2(INT, INT, "vkStringFgets(%s)", "*", Res::STR),
};
constexpr BuiltinRow gets_rows[] = {
    row0("vkStringGets(1023)", Res::STR),
    row1(INT, "vkStringGets(%s)", "a", Res::STR),
};
constexpr BuiltinRow fscanf_rows[] = {
    row2(INT, STR, "ListFileScanf(%s, vkStringString(%s))", "ab", Res::LIST),
    row2(STR, STR, "ListFileNameScanf(vkStringString(%s), vkStringString(%s))", "ab", Res::LIST),
};
constexpr BuiltinRow scanf_rows[] = {row1(STR, "ListScanf(vkStringString(%s))", "a", Res::LIST)};
constexpr BuiltinRow fread_rows[] = {
    row3(INT, INT, STR, "MatFread(FilePointer(%s,0), %s, vkStringString(%s), 0)", "abc", Res::MAT, MAT_REAL),
    row4(INT, INT, STR, INT, "MatFread(FilePointer(%s,0), %s, vkStringString(%s), %s)", "abcd", Res::MAT, MAT_REAL),
};
// Without a statement terminator of its own, so that the call serves in an
// expression as well as in a statement.
constexpr BuiltinRow fwrite_rows[] = {
    row3(INT, MAT, STR, "MatFwrite(FilePointer(%s,1), %s, vkStringString(%s))", "abc", Res::INT),
};
constexpr BuiltinRow getch_rows[] = {row0("one_getch()", Res::INT)};
constexpr BuiltinRow kbhit_rows[] = {row0("kbhit()", Res::INT)};
constexpr BuiltinRow menu_rows[] = {
    row1(LIST, "ListMenu(%s, 1)", "a", Res::INT),
    row2(LIST, INT, "ListMenu(%s)", "*", Res::INT),
};
constexpr BuiltinRow bell_rows[] = {row0("vekt_bell();", Res::INT).as_statement()};
constexpr BuiltinRow kbhit_init_rows[] = {row0("kbhit_init();", Res::INT).as_statement()};
constexpr BuiltinRow kbhit_term_rows[] = {row0("kbhit_term();", Res::INT).as_statement()};
// x and y in the source, the row first in the call.
constexpr BuiltinRow gotoxy_rows[] = {row2(INT, INT, "util_disp_move(%s, %s);", "ba", Res::INT).as_statement()};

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

