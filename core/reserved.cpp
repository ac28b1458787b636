// The reserved names: one table of rows, each a name or a pattern of
// names, read by one small engine.
#include "core/reserved.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/classes.h"
#include "core/diag.h"
#include "core/sym.h"

namespace {

enum class NameForm {
  Exact,          // the name itself
  FloatForms,     // a <math.h> or <complex.h> function: the name, and the name with f or l
  Prefix,         // every name that begins with the text
  PrefixUpper,    // the text followed by a capital letter
  PrefixDigits,   // the text followed by digits alone
  Widths,         // the text with its '@' as each width of <stdint.h>: 8, 16, 32, 64
};

struct ReservedRow {
  NameForm form;
  const char *text;
};

// The keywords of C17, and the names the C compilers predefine in their
// GNU modes or know without a header.
const ReservedRow c_keyword_rows[] = {
    {NameForm::Exact, "auto"},        {NameForm::Exact, "break"},       {NameForm::Exact, "case"},
    {NameForm::Exact, "char"},        {NameForm::Exact, "const"},       {NameForm::Exact, "continue"},
    {NameForm::Exact, "default"},     {NameForm::Exact, "do"},          {NameForm::Exact, "double"},
    {NameForm::Exact, "else"},        {NameForm::Exact, "enum"},        {NameForm::Exact, "extern"},
    {NameForm::Exact, "float"},       {NameForm::Exact, "for"},         {NameForm::Exact, "goto"},
    {NameForm::Exact, "if"},          {NameForm::Exact, "inline"},      {NameForm::Exact, "int"},
    {NameForm::Exact, "long"},        {NameForm::Exact, "register"},    {NameForm::Exact, "restrict"},
    {NameForm::Exact, "return"},      {NameForm::Exact, "short"},       {NameForm::Exact, "signed"},
    {NameForm::Exact, "sizeof"},      {NameForm::Exact, "static"},      {NameForm::Exact, "struct"},
    {NameForm::Exact, "switch"},      {NameForm::Exact, "typedef"},     {NameForm::Exact, "union"},
    {NameForm::Exact, "unsigned"},    {NameForm::Exact, "void"},        {NameForm::Exact, "volatile"},
    {NameForm::Exact, "while"},       {NameForm::Exact, "_Alignas"},    {NameForm::Exact, "_Alignof"},
    {NameForm::Exact, "_Atomic"},     {NameForm::Exact, "_Bool"},       {NameForm::Exact, "_Complex"},
    {NameForm::Exact, "_Generic"},    {NameForm::Exact, "_Imaginary"},  {NameForm::Exact, "_Noreturn"},
    {NameForm::Exact, "_Static_assert"}, {NameForm::Exact, "_Thread_local"},
    {NameForm::Exact, "linux"},       {NameForm::Exact, "unix"},
    // a routine that clang declares itself, beside C's library below
    {NameForm::Exact, "vfork"},
    // The implementation's own: a double underscore or an underscore and a
    // capital letter.
    {NameForm::Prefix, "__"},         {NameForm::PrefixUpper, "_"},
};

// The C library, in ISO C17.  First what the headers that the runtime's
// headers and the generated C include declare, their macros and types
// too: <stdio.h>, <stdlib.h>, <string.h>, <math.h>, <signal.h>,
// <stdarg.h> (or <varargs.h>) and <float.h>.
const ReservedRow c_library_rows[] = {
    // types and macros of several headers
    {NameForm::Exact, "NULL"}, {NameForm::Exact, "size_t"}, {NameForm::Exact, "wchar_t"},
    // <stdio.h>
    {NameForm::Exact, "FILE"}, {NameForm::Exact, "fpos_t"}, {NameForm::Exact, "BUFSIZ"}, {NameForm::Exact, "EOF"},
    {NameForm::Exact, "FILENAME_MAX"}, {NameForm::Exact, "FOPEN_MAX"}, {NameForm::Exact, "L_tmpnam"},
    {NameForm::Exact, "SEEK_CUR"}, {NameForm::Exact, "SEEK_END"}, {NameForm::Exact, "SEEK_SET"},
    {NameForm::Exact, "TMP_MAX"}, {NameForm::Exact, "stdin"}, {NameForm::Exact, "stdout"},
    {NameForm::Exact, "stderr"}, {NameForm::Exact, "clearerr"}, {NameForm::Exact, "fclose"},
    {NameForm::Exact, "feof"}, {NameForm::Exact, "ferror"}, {NameForm::Exact, "fflush"},
    {NameForm::Exact, "fgetc"}, {NameForm::Exact, "fgetpos"}, {NameForm::Exact, "fgets"},
    {NameForm::Exact, "fopen"}, {NameForm::Exact, "fprintf"}, {NameForm::Exact, "fputc"},
    {NameForm::Exact, "fputs"}, {NameForm::Exact, "fread"}, {NameForm::Exact, "freopen"},
    {NameForm::Exact, "fscanf"}, {NameForm::Exact, "fseek"}, {NameForm::Exact, "fsetpos"},
    {NameForm::Exact, "ftell"}, {NameForm::Exact, "fwrite"}, {NameForm::Exact, "getc"},
    {NameForm::Exact, "getchar"}, {NameForm::Exact, "perror"}, {NameForm::Exact, "printf"},
    {NameForm::Exact, "putc"}, {NameForm::Exact, "putchar"}, {NameForm::Exact, "puts"},
    {NameForm::Exact, "remove"}, {NameForm::Exact, "rename"}, {NameForm::Exact, "rewind"},
    {NameForm::Exact, "scanf"}, {NameForm::Exact, "setbuf"}, {NameForm::Exact, "setvbuf"},
    {NameForm::Exact, "snprintf"}, {NameForm::Exact, "sprintf"}, {NameForm::Exact, "sscanf"},
    {NameForm::Exact, "tmpfile"}, {NameForm::Exact, "tmpnam"}, {NameForm::Exact, "ungetc"},
    {NameForm::Exact, "vfprintf"}, {NameForm::Exact, "vfscanf"}, {NameForm::Exact, "vprintf"},
    {NameForm::Exact, "vscanf"}, {NameForm::Exact, "vsnprintf"}, {NameForm::Exact, "vsprintf"},
    {NameForm::Exact, "vsscanf"},
    // <stdlib.h>
    {NameForm::Exact, "div_t"}, {NameForm::Exact, "ldiv_t"}, {NameForm::Exact, "lldiv_t"},
    {NameForm::Exact, "EXIT_FAILURE"}, {NameForm::Exact, "EXIT_SUCCESS"}, {NameForm::Exact, "MB_CUR_MAX"},
    {NameForm::Exact, "RAND_MAX"}, {NameForm::Exact, "abort"}, {NameForm::Exact, "abs"},
    {NameForm::Exact, "aligned_alloc"}, {NameForm::Exact, "at_quick_exit"}, {NameForm::Exact, "atexit"},
    {NameForm::Exact, "atof"}, {NameForm::Exact, "atoi"}, {NameForm::Exact, "atol"}, {NameForm::Exact, "atoll"},
    {NameForm::Exact, "bsearch"}, {NameForm::Exact, "calloc"}, {NameForm::Exact, "div"}, {NameForm::Exact, "exit"},
    {NameForm::Exact, "free"}, {NameForm::Exact, "getenv"}, {NameForm::Exact, "labs"}, {NameForm::Exact, "ldiv"},
    {NameForm::Exact, "llabs"}, {NameForm::Exact, "lldiv"}, {NameForm::Exact, "malloc"}, {NameForm::Exact, "mblen"},
    {NameForm::Exact, "mbstowcs"}, {NameForm::Exact, "mbtowc"}, {NameForm::Exact, "qsort"},
    {NameForm::Exact, "quick_exit"}, {NameForm::Exact, "rand"}, {NameForm::Exact, "realloc"},
    {NameForm::Exact, "srand"}, {NameForm::Exact, "strtod"}, {NameForm::Exact, "strtof"},
    {NameForm::Exact, "strtol"}, {NameForm::Exact, "strtold"}, {NameForm::Exact, "strtoll"},
    {NameForm::Exact, "strtoul"}, {NameForm::Exact, "strtoull"}, {NameForm::Exact, "system"},
    {NameForm::Exact, "wcstombs"}, {NameForm::Exact, "wctomb"},
    // <string.h>
    {NameForm::Exact, "memchr"}, {NameForm::Exact, "memcmp"}, {NameForm::Exact, "memcpy"},
    {NameForm::Exact, "memmove"}, {NameForm::Exact, "memset"}, {NameForm::Exact, "strcat"},
    {NameForm::Exact, "strchr"}, {NameForm::Exact, "strcmp"}, {NameForm::Exact, "strcoll"},
    {NameForm::Exact, "strcpy"}, {NameForm::Exact, "strcspn"}, {NameForm::Exact, "strerror"},
    {NameForm::Exact, "strlen"}, {NameForm::Exact, "strncat"}, {NameForm::Exact, "strncmp"},
    {NameForm::Exact, "strncpy"}, {NameForm::Exact, "strpbrk"}, {NameForm::Exact, "strrchr"},
    {NameForm::Exact, "strspn"}, {NameForm::Exact, "strstr"}, {NameForm::Exact, "strtok"},
    {NameForm::Exact, "strxfrm"},
    // <math.h>: its types and macros, the FP_ macros, and the functions
    {NameForm::Exact, "float_t"}, {NameForm::Exact, "double_t"}, {NameForm::Exact, "HUGE_VAL"},
    {NameForm::Exact, "HUGE_VALF"}, {NameForm::Exact, "HUGE_VALL"}, {NameForm::Exact, "INFINITY"},
    {NameForm::Exact, "NAN"}, {NameForm::Exact, "MATH_ERRNO"}, {NameForm::Exact, "MATH_ERREXCEPT"},
    {NameForm::Exact, "math_errhandling"}, {NameForm::Exact, "fpclassify"}, {NameForm::Exact, "isfinite"},
    {NameForm::Exact, "isgreater"}, {NameForm::Exact, "isgreaterequal"}, {NameForm::Exact, "isinf"},
    {NameForm::Exact, "isless"}, {NameForm::Exact, "islessequal"}, {NameForm::Exact, "islessgreater"},
    {NameForm::Exact, "isnan"}, {NameForm::Exact, "isnormal"}, {NameForm::Exact, "isunordered"},
    {NameForm::Exact, "signbit"}, {NameForm::Prefix, "FP_"},
    {NameForm::FloatForms, "acos"}, {NameForm::FloatForms, "asin"}, {NameForm::FloatForms, "atan"},
    {NameForm::FloatForms, "atan2"}, {NameForm::FloatForms, "cos"}, {NameForm::FloatForms, "sin"},
    {NameForm::FloatForms, "tan"}, {NameForm::FloatForms, "acosh"}, {NameForm::FloatForms, "asinh"},
    {NameForm::FloatForms, "atanh"}, {NameForm::FloatForms, "cosh"}, {NameForm::FloatForms, "sinh"},
    {NameForm::FloatForms, "tanh"}, {NameForm::FloatForms, "exp"}, {NameForm::FloatForms, "exp2"},
    {NameForm::FloatForms, "expm1"}, {NameForm::FloatForms, "frexp"}, {NameForm::FloatForms, "ilogb"},
    {NameForm::FloatForms, "ldexp"}, {NameForm::FloatForms, "log"}, {NameForm::FloatForms, "log10"},
    {NameForm::FloatForms, "log1p"}, {NameForm::FloatForms, "log2"}, {NameForm::FloatForms, "logb"},
    {NameForm::FloatForms, "modf"}, {NameForm::FloatForms, "scalbn"}, {NameForm::FloatForms, "scalbln"},
    {NameForm::FloatForms, "cbrt"}, {NameForm::FloatForms, "fabs"}, {NameForm::FloatForms, "hypot"},
    {NameForm::FloatForms, "pow"}, {NameForm::FloatForms, "sqrt"}, {NameForm::FloatForms, "erf"},
    {NameForm::FloatForms, "erfc"}, {NameForm::FloatForms, "lgamma"}, {NameForm::FloatForms, "tgamma"},
    {NameForm::FloatForms, "ceil"}, {NameForm::FloatForms, "floor"}, {NameForm::FloatForms, "nearbyint"},
    {NameForm::FloatForms, "rint"}, {NameForm::FloatForms, "lrint"}, {NameForm::FloatForms, "llrint"},
    {NameForm::FloatForms, "round"}, {NameForm::FloatForms, "lround"}, {NameForm::FloatForms, "llround"},
    {NameForm::FloatForms, "trunc"}, {NameForm::FloatForms, "fmod"}, {NameForm::FloatForms, "remainder"},
    {NameForm::FloatForms, "remquo"}, {NameForm::FloatForms, "copysign"}, {NameForm::FloatForms, "nan"},
    {NameForm::FloatForms, "nextafter"}, {NameForm::FloatForms, "nexttoward"}, {NameForm::FloatForms, "fdim"},
    {NameForm::FloatForms, "fmax"}, {NameForm::FloatForms, "fmin"}, {NameForm::FloatForms, "fma"},
    // <signal.h>: its type, its routines, the SIG_ macros and the signals
    // (those of ISO C, and those the C library defines besides)
    {NameForm::Exact, "sig_atomic_t"}, {NameForm::Exact, "signal"}, {NameForm::Exact, "raise"},
    {NameForm::Prefix, "SIG_"}, {NameForm::Exact, "SIGABRT"}, {NameForm::Exact, "SIGFPE"},
    {NameForm::Exact, "SIGILL"}, {NameForm::Exact, "SIGINT"}, {NameForm::Exact, "SIGSEGV"},
    {NameForm::Exact, "SIGTERM"}, {NameForm::Exact, "SIGALRM"}, {NameForm::Exact, "SIGBUS"},
    {NameForm::Exact, "SIGCHLD"}, {NameForm::Exact, "SIGCLD"}, {NameForm::Exact, "SIGCONT"},
    {NameForm::Exact, "SIGHUP"}, {NameForm::Exact, "SIGIO"}, {NameForm::Exact, "SIGIOT"},
    {NameForm::Exact, "SIGKILL"}, {NameForm::Exact, "SIGPIPE"}, {NameForm::Exact, "SIGPOLL"},
    {NameForm::Exact, "SIGPROF"}, {NameForm::Exact, "SIGPWR"}, {NameForm::Exact, "SIGQUIT"},
    {NameForm::Exact, "SIGRTMAX"}, {NameForm::Exact, "SIGRTMIN"}, {NameForm::Exact, "SIGSTKFLT"},
    {NameForm::Exact, "SIGSTOP"}, {NameForm::Exact, "SIGSYS"}, {NameForm::Exact, "SIGTRAP"},
    {NameForm::Exact, "SIGTSTP"}, {NameForm::Exact, "SIGTTIN"}, {NameForm::Exact, "SIGTTOU"},
    {NameForm::Exact, "SIGURG"}, {NameForm::Exact, "SIGUSR1"}, {NameForm::Exact, "SIGUSR2"},
    {NameForm::Exact, "SIGVTALRM"}, {NameForm::Exact, "SIGWINCH"}, {NameForm::Exact, "SIGXCPU"},
    {NameForm::Exact, "SIGXFSZ"},
    // <stdarg.h>, and <varargs.h> where it stands in
    {NameForm::Exact, "va_list"}, {NameForm::Exact, "va_start"}, {NameForm::Exact, "va_arg"},
    {NameForm::Exact, "va_end"}, {NameForm::Exact, "va_copy"}, {NameForm::Exact, "va_alist"},
    {NameForm::Exact, "va_dcl"},
    // <float.h>
    {NameForm::Prefix, "FLT_"}, {NameForm::Prefix, "DBL_"}, {NameForm::Prefix, "LDBL_"},
    {NameForm::Exact, "DECIMAL_DIG"},
};

// Then the rest of the library: every name of external linkage that its
// other headers declare (C reserves them whether a header is included or
// not, the C compilers know many of them, and the runtime's libraries
// call some) and the types they define.  Their macros are left out: a
// header that the C does not include defines none (bool, I, assert, EDOM
// and the like stay free).
const ReservedRow c_library_external_rows[] = {
    // <complex.h>
    {NameForm::FloatForms, "cacos"}, {NameForm::FloatForms, "casin"}, {NameForm::FloatForms, "catan"},
    {NameForm::FloatForms, "ccos"}, {NameForm::FloatForms, "csin"}, {NameForm::FloatForms, "ctan"},
    {NameForm::FloatForms, "cacosh"}, {NameForm::FloatForms, "casinh"}, {NameForm::FloatForms, "catanh"},
    {NameForm::FloatForms, "ccosh"}, {NameForm::FloatForms, "csinh"}, {NameForm::FloatForms, "ctanh"},
    {NameForm::FloatForms, "cexp"}, {NameForm::FloatForms, "clog"}, {NameForm::FloatForms, "cabs"},
    {NameForm::FloatForms, "cpow"}, {NameForm::FloatForms, "csqrt"}, {NameForm::FloatForms, "carg"},
    {NameForm::FloatForms, "cimag"}, {NameForm::FloatForms, "conj"}, {NameForm::FloatForms, "cproj"},
    {NameForm::FloatForms, "creal"},
    // <ctype.h>
    {NameForm::Exact, "isalnum"}, {NameForm::Exact, "isalpha"}, {NameForm::Exact, "isblank"},
    {NameForm::Exact, "iscntrl"}, {NameForm::Exact, "isdigit"}, {NameForm::Exact, "isgraph"},
    {NameForm::Exact, "islower"}, {NameForm::Exact, "isprint"}, {NameForm::Exact, "ispunct"},
    {NameForm::Exact, "isspace"}, {NameForm::Exact, "isupper"}, {NameForm::Exact, "isxdigit"},
    {NameForm::Exact, "tolower"}, {NameForm::Exact, "toupper"},
    // <errno.h>: errno, a macro or a name of external linkage
    {NameForm::Exact, "errno"},
    // <fenv.h>
    {NameForm::Exact, "fenv_t"}, {NameForm::Exact, "fexcept_t"}, {NameForm::Exact, "feclearexcept"},
    {NameForm::Exact, "fegetexceptflag"}, {NameForm::Exact, "feraiseexcept"}, {NameForm::Exact, "fesetexceptflag"},
    {NameForm::Exact, "fetestexcept"}, {NameForm::Exact, "fegetround"}, {NameForm::Exact, "fesetround"},
    {NameForm::Exact, "fegetenv"}, {NameForm::Exact, "feholdexcept"}, {NameForm::Exact, "fesetenv"},
    {NameForm::Exact, "feupdateenv"},
    // <inttypes.h>
    {NameForm::Exact, "imaxdiv_t"}, {NameForm::Exact, "imaxabs"}, {NameForm::Exact, "imaxdiv"},
    {NameForm::Exact, "strtoimax"}, {NameForm::Exact, "strtoumax"}, {NameForm::Exact, "wcstoimax"},
    {NameForm::Exact, "wcstoumax"},
    // <locale.h>
    {NameForm::Exact, "setlocale"}, {NameForm::Exact, "localeconv"},
    // <setjmp.h>: setjmp, a macro or a name of external linkage
    {NameForm::Exact, "jmp_buf"}, {NameForm::Exact, "setjmp"}, {NameForm::Exact, "longjmp"},
    // <stdatomic.h>: its types, the orders, and the generic functions
    {NameForm::Exact, "memory_order"}, {NameForm::Exact, "memory_order_relaxed"},
    {NameForm::Exact, "memory_order_consume"}, {NameForm::Exact, "memory_order_acquire"},
    {NameForm::Exact, "memory_order_release"}, {NameForm::Exact, "memory_order_acq_rel"},
    {NameForm::Exact, "memory_order_seq_cst"}, {NameForm::Exact, "atomic_flag"}, {NameForm::Exact, "atomic_bool"},
    {NameForm::Exact, "atomic_char"}, {NameForm::Exact, "atomic_schar"}, {NameForm::Exact, "atomic_uchar"},
    {NameForm::Exact, "atomic_short"}, {NameForm::Exact, "atomic_ushort"}, {NameForm::Exact, "atomic_int"},
    {NameForm::Exact, "atomic_uint"}, {NameForm::Exact, "atomic_long"}, {NameForm::Exact, "atomic_ulong"},
    {NameForm::Exact, "atomic_llong"}, {NameForm::Exact, "atomic_ullong"}, {NameForm::Exact, "atomic_char16_t"},
    {NameForm::Exact, "atomic_char32_t"}, {NameForm::Exact, "atomic_wchar_t"},
    {NameForm::Widths, "atomic_int_least@_t"}, {NameForm::Widths, "atomic_uint_least@_t"},
    {NameForm::Widths, "atomic_int_fast@_t"}, {NameForm::Widths, "atomic_uint_fast@_t"},
    {NameForm::Exact, "atomic_intptr_t"}, {NameForm::Exact, "atomic_uintptr_t"}, {NameForm::Exact, "atomic_size_t"},
    {NameForm::Exact, "atomic_ptrdiff_t"}, {NameForm::Exact, "atomic_intmax_t"},
    {NameForm::Exact, "atomic_uintmax_t"}, {NameForm::Exact, "atomic_init"}, {NameForm::Exact, "kill_dependency"},
    {NameForm::Exact, "atomic_thread_fence"}, {NameForm::Exact, "atomic_signal_fence"},
    {NameForm::Exact, "atomic_is_lock_free"}, {NameForm::Exact, "atomic_store"},
    {NameForm::Exact, "atomic_store_explicit"}, {NameForm::Exact, "atomic_load"},
    {NameForm::Exact, "atomic_load_explicit"}, {NameForm::Exact, "atomic_exchange"},
    {NameForm::Exact, "atomic_exchange_explicit"}, {NameForm::Exact, "atomic_compare_exchange_strong"},
    {NameForm::Exact, "atomic_compare_exchange_strong_explicit"}, {NameForm::Exact, "atomic_compare_exchange_weak"},
    {NameForm::Exact, "atomic_compare_exchange_weak_explicit"}, {NameForm::Exact, "atomic_fetch_add"},
    {NameForm::Exact, "atomic_fetch_add_explicit"}, {NameForm::Exact, "atomic_fetch_sub"},
    {NameForm::Exact, "atomic_fetch_sub_explicit"}, {NameForm::Exact, "atomic_fetch_or"},
    {NameForm::Exact, "atomic_fetch_or_explicit"}, {NameForm::Exact, "atomic_fetch_xor"},
    {NameForm::Exact, "atomic_fetch_xor_explicit"}, {NameForm::Exact, "atomic_fetch_and"},
    {NameForm::Exact, "atomic_fetch_and_explicit"}, {NameForm::Exact, "atomic_flag_test_and_set"},
    {NameForm::Exact, "atomic_flag_test_and_set_explicit"}, {NameForm::Exact, "atomic_flag_clear"},
    {NameForm::Exact, "atomic_flag_clear_explicit"},
    // <stddef.h>
    {NameForm::Exact, "ptrdiff_t"}, {NameForm::Exact, "max_align_t"},
    // <stdint.h>
    {NameForm::Widths, "int@_t"}, {NameForm::Widths, "uint@_t"}, {NameForm::Widths, "int_least@_t"},
    {NameForm::Widths, "uint_least@_t"}, {NameForm::Widths, "int_fast@_t"}, {NameForm::Widths, "uint_fast@_t"},
    {NameForm::Exact, "intptr_t"}, {NameForm::Exact, "uintptr_t"}, {NameForm::Exact, "intmax_t"},
    {NameForm::Exact, "uintmax_t"},
    // <threads.h>: its types, the enumeration constants, the functions
    {NameForm::Exact, "cnd_t"}, {NameForm::Exact, "thrd_t"}, {NameForm::Exact, "tss_t"}, {NameForm::Exact, "mtx_t"},
    {NameForm::Exact, "tss_dtor_t"}, {NameForm::Exact, "thrd_start_t"}, {NameForm::Exact, "once_flag"},
    {NameForm::Exact, "mtx_plain"}, {NameForm::Exact, "mtx_recursive"}, {NameForm::Exact, "mtx_timed"},
    {NameForm::Exact, "thrd_timedout"}, {NameForm::Exact, "thrd_success"}, {NameForm::Exact, "thrd_busy"},
    {NameForm::Exact, "thrd_error"}, {NameForm::Exact, "thrd_nomem"}, {NameForm::Exact, "call_once"},
    {NameForm::Exact, "cnd_broadcast"}, {NameForm::Exact, "cnd_destroy"}, {NameForm::Exact, "cnd_init"},
    {NameForm::Exact, "cnd_signal"}, {NameForm::Exact, "cnd_timedwait"}, {NameForm::Exact, "cnd_wait"},
    {NameForm::Exact, "mtx_destroy"}, {NameForm::Exact, "mtx_init"}, {NameForm::Exact, "mtx_lock"},
    {NameForm::Exact, "mtx_timedlock"}, {NameForm::Exact, "mtx_trylock"}, {NameForm::Exact, "mtx_unlock"},
    {NameForm::Exact, "thrd_create"}, {NameForm::Exact, "thrd_current"}, {NameForm::Exact, "thrd_detach"},
    {NameForm::Exact, "thrd_equal"}, {NameForm::Exact, "thrd_exit"}, {NameForm::Exact, "thrd_join"},
    {NameForm::Exact, "thrd_sleep"}, {NameForm::Exact, "thrd_yield"}, {NameForm::Exact, "tss_create"},
    {NameForm::Exact, "tss_delete"}, {NameForm::Exact, "tss_get"}, {NameForm::Exact, "tss_set"},
    // <time.h>
    {NameForm::Exact, "clock_t"}, {NameForm::Exact, "time_t"}, {NameForm::Exact, "clock"},
    {NameForm::Exact, "difftime"}, {NameForm::Exact, "mktime"}, {NameForm::Exact, "time"},
    {NameForm::Exact, "timespec_get"}, {NameForm::Exact, "asctime"}, {NameForm::Exact, "ctime"},
    {NameForm::Exact, "gmtime"}, {NameForm::Exact, "localtime"}, {NameForm::Exact, "strftime"},
    // <uchar.h>
    {NameForm::Exact, "char16_t"}, {NameForm::Exact, "char32_t"}, {NameForm::Exact, "mbrtoc16"},
    {NameForm::Exact, "c16rtomb"}, {NameForm::Exact, "mbrtoc32"}, {NameForm::Exact, "c32rtomb"},
    // <wchar.h>
    {NameForm::Exact, "wint_t"}, {NameForm::Exact, "mbstate_t"}, {NameForm::Exact, "fwprintf"},
    {NameForm::Exact, "fwscanf"}, {NameForm::Exact, "swprintf"}, {NameForm::Exact, "swscanf"},
    {NameForm::Exact, "vfwprintf"}, {NameForm::Exact, "vfwscanf"}, {NameForm::Exact, "vswprintf"},
    {NameForm::Exact, "vswscanf"}, {NameForm::Exact, "vwprintf"}, {NameForm::Exact, "vwscanf"},
    {NameForm::Exact, "wprintf"}, {NameForm::Exact, "wscanf"}, {NameForm::Exact, "fgetwc"},
    {NameForm::Exact, "fgetws"}, {NameForm::Exact, "fputwc"}, {NameForm::Exact, "fputws"},
    {NameForm::Exact, "fwide"}, {NameForm::Exact, "getwc"}, {NameForm::Exact, "getwchar"},
    {NameForm::Exact, "putwc"}, {NameForm::Exact, "putwchar"}, {NameForm::Exact, "ungetwc"},
    {NameForm::Exact, "wcstod"}, {NameForm::Exact, "wcstof"}, {NameForm::Exact, "wcstold"},
    {NameForm::Exact, "wcstol"}, {NameForm::Exact, "wcstoll"}, {NameForm::Exact, "wcstoul"},
    {NameForm::Exact, "wcstoull"}, {NameForm::Exact, "wcscpy"}, {NameForm::Exact, "wcsncpy"},
    {NameForm::Exact, "wmemcpy"}, {NameForm::Exact, "wmemmove"}, {NameForm::Exact, "wcscat"},
    {NameForm::Exact, "wcsncat"}, {NameForm::Exact, "wcscmp"}, {NameForm::Exact, "wcscoll"},
    {NameForm::Exact, "wcsncmp"}, {NameForm::Exact, "wcsxfrm"}, {NameForm::Exact, "wmemcmp"},
    {NameForm::Exact, "wcschr"}, {NameForm::Exact, "wcscspn"}, {NameForm::Exact, "wcspbrk"},
    {NameForm::Exact, "wcsrchr"}, {NameForm::Exact, "wcsspn"}, {NameForm::Exact, "wcsstr"},
    {NameForm::Exact, "wcstok"}, {NameForm::Exact, "wmemchr"}, {NameForm::Exact, "wcslen"},
    {NameForm::Exact, "wmemset"}, {NameForm::Exact, "wcsftime"}, {NameForm::Exact, "btowc"},
    {NameForm::Exact, "wctob"}, {NameForm::Exact, "mbsinit"}, {NameForm::Exact, "mbrlen"},
    {NameForm::Exact, "mbrtowc"}, {NameForm::Exact, "wcrtomb"}, {NameForm::Exact, "mbsrtowcs"},
    {NameForm::Exact, "wcsrtombs"},
    // <wctype.h>
    {NameForm::Exact, "wctrans_t"}, {NameForm::Exact, "wctype_t"}, {NameForm::Exact, "iswalnum"},
    {NameForm::Exact, "iswalpha"}, {NameForm::Exact, "iswblank"}, {NameForm::Exact, "iswcntrl"},
    {NameForm::Exact, "iswdigit"}, {NameForm::Exact, "iswgraph"}, {NameForm::Exact, "iswlower"},
    {NameForm::Exact, "iswprint"}, {NameForm::Exact, "iswpunct"}, {NameForm::Exact, "iswspace"},
    {NameForm::Exact, "iswupper"}, {NameForm::Exact, "iswxdigit"}, {NameForm::Exact, "iswctype"},
    {NameForm::Exact, "wctype"}, {NameForm::Exact, "towlower"}, {NameForm::Exact, "towupper"},
    {NameForm::Exact, "towctrans"}, {NameForm::Exact, "wctrans"},
};

// The names of the translator's own making, beside the temporaries of
// each class (added from the class facts) and what the runtime declares
// for it (the pool markers, execerror_recovery): those that begin with
// vekt_ or with Vekt and a capital (vekt_fp, vekt_list, vekt_ap, vekt_die,
// VektMain, VektExit, ...), and the few others (VEKTMAIN is a macro that
// main() defines before it takes in the global-variable file).
const ReservedRow generated_rows[] = {
    {NameForm::Prefix, "vekt_"},      {NameForm::PrefixUpper, "Vekt"}, {NameForm::Exact, "static_var_init"},
    {NameForm::Exact, "LIST_TEMP"},   {NameForm::Exact, "VEKTMAIN"},
    // the macros that the compile line of the generated C defines (the
    // driver's -DMSVC=12 -D_CRT_SECURE_NO_DEPRECATE=1, and -DVEKT_RT=1 in
    // the real-time build; the underscore and capital are C's own above)
    {NameForm::Exact, "MSVC"},        {NameForm::Exact, "VEKT_RT"},
};

// The names that C reserves at file scope alone: every name that begins
// with an underscore (the linker's and the start files' _start, _init,
// _fini, _edata among them).  A global variable of such a name gets a C
// name of its own and a function is refused; a local or a parameter,
// which C puts in a block, keeps it.
const ReservedRow file_scope_rows[] = {
    {NameForm::Exact, "_"}, {NameForm::Prefix, "_"},
};

// The names of the C main() that the generated C writes, which a global
// variable may not keep: main is C's, and main() gives its own parameters
// and its list of arguments their names (a global of such a name would be
// hidden there, where the globals are set).  A function of the program
// may take them (its main is C's VektMain), and so may a local.
const ReservedRow main_variable_rows[] = {
    {NameForm::Exact, "main"}, {NameForm::Exact, "argc"}, {NameForm::Exact, "argv"}, {NameForm::Exact, "arguments"},
};

// What the C library and the maths library, which every program links,
// export, read from them when the translator is built.  A global of the
// program (a common symbol) of such a name would be joined to the
// library's symbol, so it gets a C name of its own.  A function of the
// name of one of their variables is refused, as it would take the
// variable's place for the library too; one named like one of their
// routines stays the program's, as C17 does not reserve it (index,
// dirname, basename).
const char *const c_library_variables[] = {
#include "core/library_variables.inc"
};
const char *const c_library_routines[] = {
#include "core/library_routines.inc"
};

// Every name and macro that the runtime's headers declare, read from them
// when the translator is built.
const char *const runtime_names[] = {
#include "core/runtime_names.inc"
};

// Every global symbol that the runtime's libraries define or call (the
// routines of the C library they call among them), read from the built
// libraries when the translator is built.
const char *const runtime_symbols[] = {
#include "core/runtime_symbols.inc"
};

// A table read once: the names of the Exact, FloatForms and Widths rows
// (and of the runtime) in one set; the rows of patterns filed by the
// first character of their text.
struct ReservedTable {
  std::deque<std::string> forms;  // the texts of the f and l forms and of the widths
  std::unordered_set<std::string_view> exact;
  std::array<std::vector<ReservedRow>, 256> patterns;
};

void add_row(ReservedTable &table, const ReservedRow &row) {
  switch (row.form) {
    case NameForm::FloatForms:
      for (char suffix : {'f', 'l'}) table.exact.insert(table.forms.emplace_back(row.text) += suffix);
      [[fallthrough]];
    case NameForm::Exact: table.exact.insert(row.text); break;
    case NameForm::Widths:
      for (const char *width : {"8", "16", "32", "64"}) {
        std::string &name = table.forms.emplace_back(row.text);
        table.exact.insert(name.replace(name.find('@'), 1, width));
      }
      break;
    default: table.patterns[static_cast<unsigned char>(row.text[0])].push_back(row); break;
  }
}

template <size_t N>
void add_rows(ReservedTable &table, const ReservedRow (&rows)[N]) {
  for (const ReservedRow &row : rows) add_row(table, row);
}

// The one table of the names the C uses, with a row for the temporaries of
// each class (its prefix and a number, from the class facts).
const ReservedTable &reserved_table() {
  static const ReservedTable table = [] {
    ReservedTable t;
    t.exact.insert(std::begin(runtime_names), std::end(runtime_names));
    t.exact.insert(std::begin(runtime_symbols), std::end(runtime_symbols));
    add_rows(t, c_keyword_rows);
    add_rows(t, c_library_rows);
    add_rows(t, c_library_external_rows);
    add_rows(t, generated_rows);
    for (int cls = SymClass::String; cls <= SymClass::List; ++cls)
      if (class_facts[cls].group == cls) add_row(t, {NameForm::PrefixDigits, class_facts[cls].tmp_prefix});
    return t;
  }();
  return table;
}

// The names that a function and a global variable may not keep, but a
// local and a parameter may.
const ReservedTable &file_scope_table() {
  static const ReservedTable table = [] {
    ReservedTable t;
    t.exact.insert(std::begin(c_library_variables), std::end(c_library_variables));
    add_rows(t, file_scope_rows);
    return t;
  }();
  return table;
}

// The names that only a global variable may not keep.
const ReservedTable &global_variable_table() {
  static const ReservedTable table = [] {
    ReservedTable t;
    t.exact.insert(std::begin(c_library_routines), std::end(c_library_routines));
    add_rows(t, main_variable_rows);
    return t;
  }();
  return table;
}

bool fits_pattern(const ReservedRow &row, std::string_view name) {
  std::string_view text = row.text;
  if (name.size() <= text.size() || name.substr(0, text.size()) != text) return false;
  std::string_view rest = name.substr(text.size());
  switch (row.form) {
    case NameForm::PrefixUpper: return rest[0] >= 'A' && rest[0] <= 'Z';
    case NameForm::PrefixDigits: return rest.find_first_not_of("0123456789") == std::string_view::npos;
    default: return true;
  }
}

bool in_table(const ReservedTable &table, std::string_view name) {
  if (name.empty()) return false;
  for (const ReservedRow &row : table.patterns[static_cast<unsigned char>(name[0])])
    if (fits_pattern(row, name)) return true;
  return table.exact.count(name) != 0;
}

bool is_name_char_at(std::string_view text, size_t i) {
  return i < text.size() && is_name_char(static_cast<unsigned char>(text[i]));
}

}  // namespace

bool is_reserved_c_name(std::string_view name) {
  return in_table(reserved_table(), name) || in_table(file_scope_table(), name);
}

void check_c_name(Sym *sym, std::string_view c_name) {
  if (is_reserved_c_name(c_name.empty() ? std::string_view(sym_name(sym)) : c_name))
    symbol_error("Name is reserved in the generated C", sym);
}

bool needs_own_c_name(std::string_view name, bool global) {
  if (in_table(reserved_table(), name)) return true;
  return global && (in_table(file_scope_table(), name) || in_table(global_variable_table(), name));
}

Sym *give_own_c_name(Sym *sym, bool global) {
  std::string_view name = sym_name(sym);
  if (!needs_own_c_name(name, global)) return sym;
  std::string own;
  own.reserve(OWN_C_NAME_PREFIX.size() + name.size());
  (own += OWN_C_NAME_PREFIX) += name;
  return SymSetOwnCName(sym, own);
}

bool has_own_c_name(const Sym *sym) { return strcmp(sym->c_text, sym_name(sym)) != 0; }

std::string_view shown_text(std::string_view c_text, std::string &room) {
  size_t at = c_text.find(OWN_C_NAME_PREFIX);
  if (at == std::string_view::npos) return c_text;
  // Outside the string literals, a prefix that begins a name goes.
  room.clear();
  bool quoted = false;
  for (size_t i = 0; i < c_text.size(); ++i) {
    char c = c_text[i];
    if (quoted && c == '\\' && i + 1 < c_text.size()) {
      room += c;
      c = c_text[++i];
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c_text.compare(i, OWN_C_NAME_PREFIX.size(), OWN_C_NAME_PREFIX) == 0 &&
               (i == 0 || !is_name_char_at(c_text, i - 1))) {
      i += OWN_C_NAME_PREFIX.size() - 1;
      continue;
    }
    room += c;
  }
  return room;
}

std::string shown_text(std::string_view c_text) {
  std::string room;
  return std::string(shown_text(c_text, room));
}

std::vector<std::string> c_library_names() {
  ReservedTable t;
  add_rows(t, c_library_rows);
  add_rows(t, c_library_external_rows);
  std::vector<std::string> names(t.exact.begin(), t.exact.end());
  std::sort(names.begin(), names.end());
  return names;
}
