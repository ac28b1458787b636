#include "support/mutator.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <vector>

#include "core/reserved.h"
#include "support/c_build.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// The tokens that the dictionary mutations put in: names that the C
// language, the C library, the runtime or the generated C already give a
// meaning, numbers at the edges of what C takes, and the escapes and
// character sequences that a C string literal treats apart.
const char *const c_keywords[] = {
    "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else", "enum", "extern",
    "float", "for", "goto", "if", "inline", "int", "long", "register", "restrict", "return", "short", "signed",
    "sizeof", "static", "struct", "switch", "typedef", "union", "unsigned", "void", "volatile", "while",
    "_Alignas", "_Alignof", "_Atomic", "_Bool", "_Complex", "_Generic", "_Imaginary", "_Noreturn",
    "_Static_assert", "_Thread_local", "_Pragma", "asm", "typeof", "__asm__", "__attribute__", "__extension__",
    "__inline__", "__restrict", "__typeof__", "__func__", "__FILE__", "__LINE__", "__STDC__",
    "__STDC_VERSION__", "defined", "main", "bool", "true", "false", "I", "complex"};

// Names of the C headers that the runtime headers include (stdio.h,
// stdlib.h, math.h, string.h, signal.h, stdarg.h, unistd.h), and of POSIX.
const char *const c_header_names[] = {
    "FILE", "NULL", "EOF", "BUFSIZ", "stdin", "stdout", "stderr", "fopen", "fclose", "fflush", "fprintf",
    "printf", "sprintf", "snprintf", "vprintf", "vfprintf", "fscanf", "scanf", "sscanf", "fgetc", "fgets",
    "fputc", "fputs", "getc", "getchar", "putc", "putchar", "puts", "gets", "ungetc", "fread", "fwrite",
    "fseek", "ftell", "rewind", "feof", "ferror", "perror", "remove", "rename", "tmpfile", "tmpnam", "setbuf",
    "popen", "pclose", "fileno", "getline", "dprintf", "size_t", "malloc", "calloc", "realloc", "free",
    "abort", "exit", "_Exit", "atexit", "getenv", "system", "bsearch", "qsort", "abs", "labs", "div", "ldiv",
    "div_t", "atoi", "atol", "atof", "strtod", "strtol", "strtoul", "rand", "srand", "random", "RAND_MAX",
    "EXIT_SUCCESS", "EXIT_FAILURE", "wchar_t", "setenv", "putenv", "mkstemp", "sin", "cos", "tan", "asin",
    "acos", "atan", "atan2", "sinh", "cosh", "tanh", "exp", "exp2", "expm1", "log", "log10", "log2", "log1p",
    "pow", "sqrt", "cbrt", "hypot", "fabs", "floor", "ceil", "round", "trunc", "rint", "lround", "fmod",
    "remainder", "fmax", "fmin", "fdim", "fma", "frexp", "ldexp", "modf", "erf", "erfc", "tgamma", "lgamma",
    "gamma", "j0", "j1", "y0", "y1", "jn", "yn", "copysign", "nan", "nextafter", "isnan", "isinf", "isfinite",
    "signbit", "HUGE_VAL", "INFINITY", "NAN", "M_PI", "M_E", "drem", "finite", "strlen", "strcpy", "strncpy",
    "strcat", "strcmp", "strncmp", "strchr", "strrchr", "strstr", "strtok", "strdup", "memcpy", "memmove",
    "memset", "memcmp", "strerror", "index", "rindex", "bzero", "signal", "raise", "sig_atomic_t", "SIGINT",
    "SIGFPE", "SIGSEGV", "SIGABRT", "SIGTERM", "SIG_DFL", "SIG_IGN", "SIG_ERR", "kill", "alarm", "va_list",
    "va_start", "va_arg", "va_end", "va_copy", "read", "write", "close", "sleep", "usleep", "access",
    "unlink", "getpid", "fork", "chdir", "getcwd", "rmdir", "pipe", "dup", "dup2", "lseek", "isatty",
    "optarg", "optind", "environ", "errno"};

// The generated C's own names.
const char *const generator_names[] = {
    "mat_last", "str_last", "comp_last", "poly_last", "rat_last", "list_last", "vekt_fp", "vekt_ap",
    "vekt_list", "vekt_die", "vekt_itoa", "vekt_return", "vekt_main_i", "vekt_fpecatch", "vekt_version",
    "vekt_withlog_flag", "vekt_bell", "vekt_remove", "vekt_mkdir", "vekt_verbose", "VektMain", "VektExit",
    "VektSetSignal", "VEKTMAIN", "execerror_recovery", "static_var_init", "Integer_assign_tmp1",
    "Real_assign_tmp1", "Real_assign_tmp2", "Complex_assign_tmp1", "Matrix_assign_tmp1", "Matrix_assign_tmp2",
    "Polynomial_assign_tmp1", "Rational_assign_tmp1", "List_assign_tmp1", "vkString_assign_tmp1", "argc",
    "argv", "nargs", "signo", "ftoa", "real_sgn", "int_sgn", "vektPower", "TOPSYM"};

// Names that begin with an underscore, which C reserves at file scope:
// the symbols of the start files and of the linker among them.
const char *const underscore_names[] = {
    "_", "_start", "_init", "_fini", "_edata", "_end", "_etext", "_exit", "_DYNAMIC", "_GLOBAL_OFFSET_TABLE_",
    "_IO_stdin_used", "__bss_start", "__data_start", "__dso_handle", "_x", "_n1", "_Foo", "__x"};

const char *const edge_numbers[] = {
    "0", "08", "09", "0x", "0X1F", "0b101", "1e", "1e+", "1e999", "1e-999", "1.2.3", "0x1p3", "0x.8", ".5e3",
    "5.", "1L", "1u", "1f", "2147483647", "2147483648", "4294967296", "9223372036854775808",
    "99999999999999999999", "0xFFFFFFFFFFFFFFFFF", "0777777777777777777777", "1e308", "2.5e-324"};

// As they would stand between the quotes of a string literal (the
// trigraphs written with "?\?" here, so that no C++ compiler reads them).
const char *const string_escapes[] = {
    R"(\)", R"(\\)", R"(\")", R"(\\")", R"(\\\")", "?\?=", "?\?/", "?\?'", "?\?(", "?\?)", "?\?!", "?\?<",
    "?\?>", "?\?-", "?\?/n", R"(\u12b)", R"(\u00e9)", R"(\u0041)", R"(\uD800)", R"(\u)", R"(\U0000)", R"(\U0001F600)",
    R"(\U00110000)", R"(\U)", R"(\x41)", R"(\x100)", R"(\x)", R"(\xg)", R"(\0)", R"(\7)", R"(\77)", R"(\777)",
    R"(\400)", R"(\8)", R"(\q)", R"(\e)", R"(\?)", R"(\')", R"(\%)", R"(\n)", R"(\t)", "\\\n", "%", "%s", "%n",
    "%%", "*/", "/*", "//", "\t", "\xc3\xa9", "'", "#", "\r"};

std::vector<std::string> words_of(const char *const *first, const char *const *last) { return {first, last}; }

// Group 1 of every match of the patterns in the files with the extension
// under dir.
std::vector<std::string> matches_in(const fs::path &dir, const std::string &extension,
                                    const std::vector<std::regex> &patterns) {
  std::vector<fs::path> files;
  if (fs::exists(dir))
    for (const auto &entry : fs::recursive_directory_iterator(dir))
      if (entry.path().extension() == extension) files.push_back(entry.path());
  std::set<std::string> found;
  for (const fs::path &f : files) {
    std::string text = read_file(f.string());
    for (const std::regex &pattern : patterns)
      for (std::sregex_iterator m(text.begin(), text.end(), pattern), end; m != end; ++m) found.insert((*m)[1]);
  }
  return {found.begin(), found.end()};
}

struct Dictionary {
  std::vector<std::vector<std::string>> names;  // one list a kind, each drawn from as often
  std::vector<std::string> numbers, escapes;
};

const Dictionary &dictionary() {
  static const Dictionary d = [] {
    const std::string name = "([A-Za-z_][A-Za-z_0-9]*)";
    Dictionary d;
    d.names.push_back(words_of(std::begin(c_keywords), std::end(c_keywords)));
    d.names.push_back(words_of(std::begin(c_header_names), std::end(c_header_names)));
    d.names.push_back(words_of(std::begin(generator_names), std::end(generator_names)));
    // The names of the whole C library, as the translator's table has them.
    d.names.push_back(c_library_names());
    // Every global symbol that the runtime's libraries define or call.
    if (!runtime_library_symbols().empty()) d.names.push_back(runtime_library_symbols());
    d.names.push_back(words_of(std::begin(underscore_names), std::end(underscore_names)));
    // The variables and the routines that the C and maths libraries export.
    for (const std::vector<std::string> *exported : {&c_library_symbols().variables, &c_library_symbols().routines})
      if (!exported->empty()) d.names.push_back(*exported);
    // The runtime's routines, from its declaration lists.
    d.names.push_back(matches_in(VEKT_RUNTIME_INCLUDE, ".def", {std::regex(R"(VK_(?:FN|STUB)\([^,]*,\s*)" + name)}));
    // The macros, types and structures of its headers.
    d.names.push_back(matches_in(VEKT_RUNTIME_INCLUDE, ".h",
                                 {std::regex(R"(#\s*define\s+)" + name), std::regex(R"(\}\s*)" + name + R"(\s*;)"),
                                  std::regex(R"(\(\s*\*\s*)" + name + R"(\s*\)\s*\()"),
                                  std::regex(R"(typedef[^;{(]*\b)" + name + R"(\s*;)"),
                                  std::regex(R"(struct\s+)" + name)}));
    // Every name in the C that the program tests expect.
    d.names.push_back(matches_in(fs::path(VEKT_SOURCE_DIR) / "tests" / "programs", ".c", {std::regex("\\b" + name)}));
    d.numbers = words_of(std::begin(edge_numbers), std::end(edge_numbers));
    d.escapes = words_of(std::begin(string_escapes), std::end(string_escapes));
    return d;
  }();
  return d;
}

const std::string &draw(const std::vector<std::string> &words, Rng &rng) { return words[rng.below(words.size())]; }

const std::string &draw_name(Rng &rng) {
  const Dictionary &d = dictionary();
  return draw(d.names[rng.below(d.names.size())], rng);
}

const std::string &draw_number(Rng &rng) { return draw(dictionary().numbers, rng); }

bool is_word_char(char c) { return isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

// A rough tokenization, enough to mutate by tokens: names and numbers,
// string literals, runs of white space, and single other characters.
std::vector<std::string> tokens_of(const std::string &text) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = i + 1;
    char c = text[i];
    if (isspace(static_cast<unsigned char>(c))) {
      while (j < text.size() && isspace(static_cast<unsigned char>(text[j]))) ++j;
    } else if (is_word_char(c)) {
      while (j < text.size() && is_word_char(text[j])) ++j;
    } else if (c == '"') {
      while (j < text.size() && text[j] != '"' && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
      j = std::min(j + 1, text.size());
    }
    tokens.push_back(text.substr(i, j - i));
    i = j;
  }
  return tokens;
}

bool is_solid(const std::string &t) { return !isspace(static_cast<unsigned char>(t[0])); }
bool is_name(const std::string &t) { return isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_'; }
bool is_digit(char c) { return isdigit(static_cast<unsigned char>(c)); }
bool is_number(const std::string &t) { return is_digit(t[0]) || (t[0] == '.' && t.size() > 1 && is_digit(t[1])); }
bool is_string(const std::string &t) { return t[0] == '"'; }

// The positions of the tokens of one kind.
std::vector<size_t> where(const std::vector<std::string> &tokens, bool (*kind)(const std::string &)) {
  std::vector<size_t> at;
  for (size_t i = 0; i < tokens.size(); ++i)
    if (kind(tokens[i])) at.push_back(i);
  return at;
}

std::string joined(const std::vector<std::string> &tokens) {
  std::string text;
  for (const std::string &t : tokens) text += t;
  return text;
}

// A change at one token of a kind, drawn from rng: change alters the
// tokens at index i and says what it did; a text with no such token stays
// as it is.
std::string at_a_token(std::string &text, Rng &rng, bool (*kind)(const std::string &),
                       const std::function<std::string(std::vector<std::string> &, size_t)> &change) {
  std::vector<std::string> tokens = tokens_of(text);
  std::vector<size_t> at = where(tokens, kind);
  if (at.empty()) return "";
  std::string note = change(tokens, at[rng.below(at.size())]);
  text = joined(tokens);
  return note;
}

// The mutations: each changes the text in place and returns what it put in
// or took out, for the report; a text too short for one stays as it is.
std::string drop_token(std::string &text, Rng &rng) {
  return at_a_token(text, rng, is_solid, [](std::vector<std::string> &tokens, size_t i) {
    std::string gone = tokens[i];
    tokens.erase(tokens.begin() + static_cast<ptrdiff_t>(i));
    return gone;
  });
}

std::string double_token(std::string &text, Rng &rng) {
  return at_a_token(text, rng, is_solid, [](std::vector<std::string> &tokens, size_t i) {
    tokens.insert(tokens.begin() + static_cast<ptrdiff_t>(i), tokens[i]);
    return tokens[i];
  });
}

// Swaps a token with one of the few that follow it, which keeps most of the
// statement's shape.
std::string swap_tokens(std::string &text, Rng &rng) {
  std::vector<std::string> tokens = tokens_of(text);
  std::vector<size_t> at = where(tokens, is_solid);
  if (at.size() < 2) return "";
  size_t k = rng.below(at.size() - 1);
  size_t m = std::min(at.size() - 1, k + 1 + rng.below(4));
  std::swap(tokens[at[k]], tokens[at[m]]);
  text = joined(tokens);
  return tokens[at[m]] + " " + tokens[at[k]];
}

std::string flip_byte(std::string &text, Rng &rng) {
  if (text.empty()) return "";
  size_t at = rng.below(text.size());
  text[at] ^= static_cast<char>(1u << rng.below(8));
  return "at " + std::to_string(at);
}

// Cuts a line at some column: mostly the rest of the line goes, sometimes
// the rest of the source.
std::string cut_line(std::string &text, Rng &rng) {
  if (text.empty()) return "";
  size_t at = rng.below(text.size());
  size_t end = text.find('\n', at);
  if (end == std::string::npos || rng.below(4) == 0) end = text.size();
  text.erase(at, end - at);
  return "at " + std::to_string(at);
}

// Copies a line to the start of another, near it or anywhere: declarations
// and statements met twice.
std::string copy_line(std::string &text, Rng &rng) {
  std::vector<size_t> starts = {0};
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '\n') starts.push_back(i + 1);
  size_t from = rng.below(starts.size());
  size_t to = rng.below(2) ? std::min(starts.size() - 1, from + rng.below(4)) : rng.below(starts.size());
  size_t end = text.find('\n', starts[from]);
  std::string line = end == std::string::npos ? text.substr(starts[from]) + "\n"
                                              : text.substr(starts[from], end + 1 - starts[from]);
  text.insert(starts[to], line);
  return "line " + std::to_string(from + 1) + " before line " + std::to_string(to + 1);
}

std::string insert_name(std::string &text, Rng &rng) {
  std::vector<std::string> tokens = tokens_of(text);
  std::vector<size_t> at = where(tokens, is_solid);
  const std::string &name = draw_name(rng);
  tokens.insert(tokens.begin() + static_cast<ptrdiff_t>(at.empty() ? 0 : at[rng.below(at.size())]), name + " ");
  text = joined(tokens);
  return name;
}

// Replaces a token of a kind with a word that pick draws.
std::string replace_token(std::string &text, Rng &rng, bool (*kind)(const std::string &),
                          const std::string &(*pick)(Rng &)) {
  return at_a_token(text, rng, kind, [&](std::vector<std::string> &tokens, size_t i) {
    std::string was = tokens[i];
    tokens[i] = pick(rng);
    return was + " to " + tokens[i];
  });
}

std::string replace_name(std::string &text, Rng &rng) { return replace_token(text, rng, is_name, draw_name); }
std::string replace_number(std::string &text, Rng &rng) { return replace_token(text, rng, is_number, draw_number); }

// Renames one name wherever it stands, which keeps a valid program valid
// but for the new name.
std::string rename_name(std::string &text, Rng &rng) {
  return at_a_token(text, rng, is_name, [&](std::vector<std::string> &tokens, size_t i) {
    std::string was = tokens[i];
    const std::string &name = draw_name(rng);
    for (std::string &t : tokens)
      if (t == was) t = name;
    return was + " to " + name;
  });
}

// Puts an escape into a string literal, anywhere between its quotes; in a
// source without one, a literal of the escape replaces a token.
std::string escape_in_string(std::string &text, Rng &rng) {
  std::vector<std::string> tokens = tokens_of(text);
  std::vector<size_t> at = where(tokens, is_string);
  const std::string &escape = draw(dictionary().escapes, rng);
  if (at.empty()) {
    at = where(tokens, is_solid);
    if (at.empty()) return "";
    tokens[at[rng.below(at.size())]] = "\"" + escape + "\"";
  } else {
    std::string &literal = tokens[at[rng.below(at.size())]];
    size_t end = literal.size() > 1 && literal.back() == '"' ? literal.size() - 1 : literal.size();
    literal.insert(1 + rng.below(end), escape);
  }
  text = joined(tokens);
  return escape;
}

struct MutationRow {
  const char *name;
  std::string (*apply)(std::string &, Rng &);
};

const MutationRow mutations[] = {
    {"drop a token", drop_token},
    {"double a token", double_token},
    {"swap two tokens", swap_tokens},
    {"flip a byte", flip_byte},
    {"cut a line", cut_line},
    {"copy a line", copy_line},
    {"insert a name", insert_name},
    {"replace a name", replace_name},
    {"rename a name throughout", rename_name},
    {"replace a number", replace_number},
    {"put an escape in a string", escape_in_string},
};

}  // namespace

void mutate(std::string &text, Rng &rng, std::string &what) {
  for (size_t n = 1 + rng.below(3); n > 0; --n) {
    const MutationRow &m = mutations[rng.below(std::size(mutations))];
    std::string note = m.apply(text, rng);
    if (note.size() > 60) note = note.substr(0, 60) + "...";
    what += std::string(" ") + m.name + (note.empty() ? "" : " (" + note + ")") + ";";
  }
}
