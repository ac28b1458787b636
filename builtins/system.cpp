// System, timer, floating-point and socket built-ins: the environment,
// commands and processes, windows, the byte order, the language version,
// the clock and an interval timer, the rounding mode, and sockets.  Every
// accepted call is one row; the shorter calls carry the defaults in their
// templates (port 0, host "", backlog 5, shutdown mode 2, line length
// 1024).
#include "builtins/family.h"

namespace {

using namespace ClassBits;

// The letters after a template say which arguments fill its %s marks, in order: with "ab" the
// first argument goes into the first mark and the second into the next. Arguments s and 80 thus
// give socket_bind(s, (short int)80, ""). The port passes through a short int, so with 16 bits
// 40000 becomes -25536, which has the same bit pattern.
constexpr BuiltinRow socket_bind_rows[] = {
    row1(INT, "socket_bind(%s, (short int)0, \"\")", "a", SymClass::Integer),
    row2(INT, INT, "socket_bind(%s, (short int)%s, \"\")", "ab", SymClass::Integer),
    row3(INT, INT, STR, "socket_bind(%s, (short int)%s, vkStringString(%s))", "abc", SymClass::Integer),
};
constexpr BuiltinRow socket_open_rows[] = {row1(STR, "socket_open(vkStringString(%s))", "a", SymClass::Integer)};
constexpr BuiltinRow socket_close_rows[] = {row1(INT, "socket_close(%s)", "a", SymClass::Integer)};
constexpr BuiltinRow socket_accept_rows[] = {row1(INT, "socket_accept(%s)", "a", SymClass::Integer)};
// With "*" a single %s stands for two arguments: it takes the whole argument list, already joined
// with ", " by op_call. Arguments s and 10 give socket_listen(s, 10), while s alone gives
// socket_listen(s, 5). The form fits only where the arguments need no cast or conversion between
// them.
constexpr BuiltinRow socket_listen_rows[] = {
    row1(INT, "socket_listen(%s, 5)", "a", SymClass::Integer),
    row2(INT, INT, "socket_listen(%s)", "*", SymClass::Integer),
};
constexpr BuiltinRow socket_shutdown_rows[] = {
    row1(INT, "socket_shutdown(%s, 2)", "a", SymClass::Integer),
    row2(INT, INT, "socket_shutdown(%s)", "*", SymClass::Integer),
};
constexpr BuiltinRow socket_connect_rows[] = {
    row3(INT, INT, STR, "socket_connect(%s, (short int)%s, vkStringString(%s))", "abc", SymClass::Integer),
};
// Unlike the other socket calls that take a bare socket number, this one yields a String, so its
// result can stand where a text is expected.
constexpr BuiltinRow socket_gets_rows[] = {
    row1(INT, "vkStringSocketGets(%s, 1024)", "a", SymClass::String),
    row2(INT, INT, "vkStringSocketGets(%s)", "*", SymClass::String),
};
constexpr BuiltinRow socket_puts_rows[] = {row2(INT, STR, "socket_puts(%s, vkStringString(%s))", "ab", SymClass::Integer)};
// Without a fourth argument a literal 0 is written in its place, so both rows reach the same
// runtime function with the same number of arguments. MAT_REAL gives the element class of the
// resulting matrix.
constexpr BuiltinRow socket_read_rows[] = {
    row3(INT, INT, STR, "MatSocketRead(%s, %s, vkStringString(%s), 0)", "abc", SymClass::Matrix, MAT_REAL),
    row4(INT, INT, STR, INT, "MatSocketRead(%s, %s, vkStringString(%s), %s)", "abcd", SymClass::Matrix, MAT_REAL),
};
constexpr BuiltinRow socket_write_rows[] = {
    row3(INT, MAI, STR, "MatSocketWrite(%s, %s, vkStringString(%s))", "abc", SymClass::Integer),
};
constexpr BuiltinRow socket_sendto_rows[] = {
    row4(INT, INT, STR, STR, "socket_sendto(%s, (short int)%s, vkStringString(%s), vkStringString(%s))", "abcd",
         SymClass::Integer),
};
constexpr BuiltinRow socket_recvfrom_rows[] = {row1(INT, "ListSocketRecvfrom(%s)", "a", SymClass::List)};

constexpr BuiltinRow system_rows[] = {row1(STR, "system_vekt(vkStringString(%s))", "a", SymClass::Integer)};
// The C getenv returns a null pointer for an unset variable, so its result goes through
// vkStringStringDef instead of standing in the expression directly.
constexpr BuiltinRow getenv_rows[] = {row1(STR, "vkStringStringDef(getenv(vkStringString(%s)))", "a", SymClass::String)};
// The runtime keeps a duplicate of the text, which putenv holds on to.
constexpr BuiltinRow putenv_rows[] = {
    row1(STR, "putenv(StringDup(vkStringString(%s)));", "a", SymClass::Integer).as_statement(),
};
constexpr BuiltinRow popen_rows[] = {row1(STR, "ProcessOpen(vkStringString(%s))", "a", SymClass::Integer)};
// The process is named by an Integer, the class that popen's row yields.
constexpr BuiltinRow pclose_rows[] = {row1(INT, "ProcessClose(%s)", "a", SymClass::Integer)};
constexpr BuiltinRow window_find_rows[] = {row1(STR, "WindowFind(vkStringString(%s))", "a", SymClass::Integer)};
constexpr BuiltinRow machine_endian_rows[] = {row0("machine_endian_get()", SymClass::Integer)};
// The rows differ by argument type because the runtime function is always handed a double: an
// integer 2 is written as (double)2, a real goes in unchanged, and no argument at all becomes 0.0.
constexpr BuiltinRow version_rows[] = {
    row0("vekt_version(0.0)", SymClass::Real),
    row1(INT, "vekt_version((double)%s)", "a", SymClass::Real),
    row1(REAL, "vekt_version(%s)", "a", SymClass::Real),
};
constexpr BuiltinRow clock_rows[] = {row0("MatGetTime()", SymClass::Matrix, MAT_REAL)};
constexpr BuiltinRow gettimer_rows[] = {row0("util_gettimer()", SymClass::Real)};
// A row marked as_statement carries its own semicolon, since its text is a complete C statement.
// The rows without the mark have none, because their text is placed inside a larger expression, as
// gettimer's is.
constexpr BuiltinRow settimer_rows[] = {row0("util_settimer();", SymClass::Integer).as_statement()};
// Reading the mode is an expression with an Integer value; the four rows that follow change it and
// are statements.
constexpr BuiltinRow fpu_round_mode_rows[] = {row0("fpu_round_mode()", SymClass::Integer)};
constexpr BuiltinRow fpu_round_down_rows[] = {row0("fpu_round_down();", SymClass::Integer).as_statement()};
constexpr BuiltinRow fpu_round_near_rows[] = {row0("fpu_round_near();", SymClass::Integer).as_statement()};
constexpr BuiltinRow fpu_round_up_rows[] = {row0("fpu_round_up();", SymClass::Integer).as_statement()};
constexpr BuiltinRow fpu_round_zero_rows[] = {row0("fpu_round_zero();", SymClass::Integer).as_statement()};

}  // namespace

// Each name here matches a _rows array above, so a new or renamed array needs its line in this
// list as well.
BUILTIN_ROWS(socket_bind)
BUILTIN_ROWS(socket_open)
BUILTIN_ROWS(socket_close)
BUILTIN_ROWS(socket_accept)
BUILTIN_ROWS(socket_listen)
BUILTIN_ROWS(socket_shutdown)
BUILTIN_ROWS(socket_connect)
BUILTIN_ROWS(socket_gets)
BUILTIN_ROWS(socket_puts)
BUILTIN_ROWS(socket_write)
BUILTIN_ROWS(socket_recvfrom)
BUILTIN_ROWS(system)
BUILTIN_ROWS(getenv)
BUILTIN_ROWS(putenv)
BUILTIN_ROWS(popen)
BUILTIN_ROWS(pclose)
BUILTIN_ROWS(window_find)
BUILTIN_ROWS(machine_endian)
BUILTIN_ROWS(version)
BUILTIN_ROWS(clock)
BUILTIN_ROWS(gettimer)
BUILTIN_ROWS(settimer)
BUILTIN_ROWS(fpu_round_mode)
BUILTIN_ROWS(fpu_round_down)
BUILTIN_ROWS(fpu_round_near)
BUILTIN_ROWS(fpu_round_up)
BUILTIN_ROWS(fpu_round_zero)

BUILTIN_ROWS(socket_read)
BUILTIN_ROWS(socket_sendto)
