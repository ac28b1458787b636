// The reserved names: one table of rows, each a name or a pattern of
// names, read by one small engine.
#include "core/reserved.h"

#include <array>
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
  FloatForms,     // a <math.h> function: the name, and the name with f or l
  Prefix,         // every name that begins with the text
  PrefixUpper,    // the text followed by a capital letter
  PrefixDigits,   // the text followed by digits alone
};

struct ReservedRow {
  NameForm form;
  const char *text;
};

// The keywords of C17, and the names the C compilers predefine in their
// GNU modes.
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
    // The implementation's own: a double underscore or an underscore and a
    // capital letter.
    {NameForm::Prefix, "__"},         {NameForm::PrefixUpper, "_"},
};

// What the C library headers that the runtime's headers and the generated
// C include declare, in ISO C17: <stdio.h>, <stdlib.h>, <string.h>,
// <math.h>, <signal.h>, <stdarg.h> (or <varargs.h>) and <float.h>.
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

// Every name and macro that the runtime's headers declare, read from them
// when the translator is built.
const char *const runtime_names[] = {
#include "core/runtime_names.inc"
};

// The table read once: the names of the Exact and FloatForms rows and of
// the runtime in one set; the rows of patterns, with a row for the
// temporaries of each class (its prefix and a number, from the class
// facts), filed by the first character of their text.
struct ReservedTable {
  std::deque<std::string> float_forms;  // the texts of the f and l forms
  std::unordered_set<std::string_view> exact;
  std::array<std::vector<ReservedRow>, 256> patterns;
};

void add_row(ReservedTable &table, const ReservedRow &row) {
  switch (row.form) {
    case NameForm::FloatForms:
      for (char suffix : {'f', 'l'}) table.exact.insert(table.float_forms.emplace_back(row.text) += suffix);
      [[fallthrough]];
    case NameForm::Exact: table.exact.insert(row.text); break;
    default: table.patterns[static_cast<unsigned char>(row.text[0])].push_back(row); break;
  }
}

template <size_t N>
void add_rows(ReservedTable &table, const ReservedRow (&rows)[N]) {
  for (const ReservedRow &row : rows) add_row(table, row);
}

const ReservedTable &reserved_table() {
  static const ReservedTable table = [] {
    ReservedTable t;
    t.exact.insert(std::begin(runtime_names), std::end(runtime_names));
    add_rows(t, c_keyword_rows);
    add_rows(t, c_library_rows);
    add_rows(t, generated_rows);
    for (int cls = SymClass::String; cls <= SymClass::List; ++cls)
      if (class_facts[cls].group == cls) add_row(t, {NameForm::PrefixDigits, class_facts[cls].tmp_prefix});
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

}  // namespace

bool is_reserved_c_name(std::string_view name) {
  if (name.empty()) return false;
  const ReservedTable &table = reserved_table();
  for (const ReservedRow &row : table.patterns[static_cast<unsigned char>(name[0])])
    if (fits_pattern(row, name)) return true;
  return table.exact.count(name) != 0;
}

void check_c_name(Sym *sym, std::string_view c_name) {
  if (is_reserved_c_name(c_name.empty() ? sym_c_view(sym) : c_name))
    symbol_error("Name is reserved in the generated C", sym);
}
