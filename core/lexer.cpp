// The lexer: the string input layer and the token reader.
#include "core/lexer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/diag.h"
#include "core/line_editor.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/text.h"
#include "objects/memory.h"
#include "objects/objects.h"

LexerState lexer;

namespace {

// The lexer's copy of the file name that the last line marker gave.  It
// outlives a reset of the lexer: src_path may still point at it.  Only the
// next marker frees it.
char *marker_name = nullptr;

// The string input in one buffer: the previous text [prev, cur), the
// current one [cur, end) with the cursor pos, and behind them the bytes of
// the file read ahead [raw, raw_end), which become texts: up to a line end
// or INPUT_TEXT_MAX - 1 bytes, whichever comes first.  LF, CR LF and a
// lone CR each end a line and read as LF (a CR LF counts as one line end
// even when its LF lies just beyond the limit); a NUL byte is a byte like
// any other.  The first text of a file loses a UTF-8 byte-order mark.
// The lexer owns the one input; lexer_reset and lexer_input_done (the end
// of each parse) empty it, and its buffer lasts the run.
struct Input {
  char *buf = nullptr;
  size_t size = 0;
  size_t prev = 0, cur = 0, end = 0, pos = 0;
  size_t raw = 0, raw_end = 0;
  size_t clean = 0;  // how many bytes from raw on are known to hold no CR
  FILE *raw_file = nullptr;  // the file the bytes read ahead come from
  bool by_lines = false;     // a file that cannot give back what was read ahead
  bool file_start = false;   // the next text is the first of its file
};
Input in;

constexpr size_t READ_BLOCK = 64 * 1024;
constexpr size_t TEXT_LIMIT = INPUT_TEXT_MAX - 1;

void input_reserve(size_t size) {
  if (size <= in.size) return;
  size_t grown = in.size ? in.size : READ_BLOCK + 4 * INPUT_TEXT_MAX;
  while (grown < size) grown *= 2;
  in.buf = static_cast<char *>(in.buf ? erealloc(in.buf, static_cast<int>(grown)) : emalloc(static_cast<int>(grown)));
  in.size = grown;
}

// Moves the previous text, the current one and what follows to the front.
void input_compact() {
  size_t shift = in.prev;
  if (!shift) return;
  memmove(in.buf, in.buf + shift, in.raw_end - shift);
  in.prev = 0;
  in.cur -= shift;
  in.end -= shift;
  in.pos -= shift;
  in.raw -= shift;
  in.raw_end -= shift;
}

// The current text becomes the previous one, and the n bytes at text (no
// part of the buffer, or the bytes read ahead) the current one, with the
// cursor at its start.
void place_text(const char *text, size_t n, bool read_ahead) {
  if (!read_ahead) input_compact();
  size_t at = in.end;
  if (in.raw == in.raw_end) {
    input_reserve(at + n);
    in.raw = in.raw_end = at + n;
  } else if (!read_ahead && at + n > in.raw) {
    size_t shift = at + n - in.raw;
    input_reserve(in.raw_end + shift);
    memmove(in.buf + in.raw + shift, in.buf + in.raw, in.raw_end - in.raw);
    in.raw += shift;
    in.raw_end += shift;
  }
  if (n && text != in.buf + at) memmove(in.buf + at, text, n);
  in.prev = in.cur;
  in.cur = at;
  in.end = at + n;
  in.pos = at;
}

constexpr char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

// Reads the next text of a file that is read a line at a time, cut as the
// block reader cuts its texts.  A terminal is read through the console
// line editor; a standard input that is no terminal is read like a file.
bool read_line(FILE *file, char *line, size_t *n) {
  if (file == stdin && isatty(fileno(stdin))) {
    const char *typed = read_console_line(lexer.fresh.prompt_buf);
    if (!typed) return false;
    snprintf(line, INPUT_TEXT_MAX, "%s\n", typed);
    *n = strlen(line);
    return true;
  }
  size_t got = 0;
  for (int c; got < TEXT_LIMIT && (c = getc(file)) != EOF;) {
    if (c == '\r') {
      int next = getc(file);
      if (next != '\n' && next != EOF) ungetc(next, file);
      c = '\n';
    }
    line[got++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  *n = got;
  return got > 0;
}

// A file is read ahead only when what was read ahead can be given back:
// a regular file other than the standard input.
bool reads_by_lines(FILE *file) {
  struct stat st;
  return file == stdin || fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode);
}

// The bytes from raw on up to the first CR, or all of them.
size_t clean_extent(size_t from) {
  const char *start = in.buf + in.raw;
  const char *cr = static_cast<const char *>(memchr(start + from, '\r', in.raw_end - in.raw - from));
  return cr ? static_cast<size_t>(cr - start) : in.raw_end - in.raw;
}

// Cuts the next text from the bytes read ahead: *n bytes at the returned
// place, which may differ from what it takes of them (a CR LF reads as
// LF).  Null when none is left.
char *cut_text(FILE *file, size_t *n) {
  // One byte beyond a text, so that a CR at its end finds its LF.
  if (in.raw_end - in.raw <= TEXT_LIMIT) {
    input_compact();
    for (;;) {
      input_reserve(in.raw_end + READ_BLOCK);
      size_t got = fread(in.buf + in.raw_end, 1, in.size - in.raw_end, file);
      in.raw_end += got;
      if (got == 0 || in.raw_end - in.raw > TEXT_LIMIT) break;
    }
    // One scan of what was read for a CR, so that the lines before it need
    // none of their own.
    in.clean = clean_extent(in.clean);
  }
  size_t avail = in.raw_end - in.raw;
  if (!avail) return nullptr;
  char *line = in.buf + in.raw;
  size_t limit = avail < TEXT_LIMIT ? avail : TEXT_LIMIT;
  const char *nl = static_cast<const char *>(memchr(line, '\n', limit));
  size_t taken = nl ? static_cast<size_t>(nl - line) + 1 : limit;
  *n = taken;
  if (taken <= in.clean) {
    in.clean -= taken;
    in.raw += taken;
    return line;
  }
  // The text ends at the CR that the scan found.
  size_t cr = in.clean;
  line[cr] = '\n';
  *n = cr + 1;
  in.raw += cr + 1 < avail && line[cr + 1] == '\n' ? cr + 2 : cr + 1;
  in.clean = clean_extent(0);
  return line;
}

// The next text of a file; false when the file has none.
bool refill(FILE *file) {
  if (file != in.raw_file) {
    in.raw = in.raw_end = in.end;
    in.clean = 0;
    in.raw_file = file;
    in.by_lines = reads_by_lines(file);
    in.file_start = ftell(file) <= 0;
  }
  char line[INPUT_TEXT_MAX];
  char *text = line;
  size_t n = 0;
  if (in.by_lines ? !read_line(file, line, &n) : !(text = cut_text(file, &n))) return false;
  if (in.file_start) {
    in.file_start = false;
    if (n >= 3 && memcmp(text, BYTE_ORDER_MARK, 3) == 0) {
      text += 3;
      n -= 3;
    }
  }
  place_text(text, n, !in.by_lines);
  return true;
}

}  // namespace

const char *string_buffer() {
  static std::string text;
  text.assign(in.buf ? in.buf + in.prev : "", in.end - in.prev);
  return text.c_str();
}

void lexer_reset() {
  if (src_file) fseek(src_file, 0, SEEK_END);
  lexer = LexerState{};
  in.prev = in.cur = in.end = in.pos = in.raw = in.raw_end = in.clean = 0;
  in.raw_file = nullptr;
}

void lexer_input_done() {
  if (in.raw_file && in.raw_end > in.raw) fseek(in.raw_file, -static_cast<long>(in.raw_end - in.raw), SEEK_CUR);
  // Nor does a report in the next file show a text of this one.
  in.prev = in.cur = in.pos = in.end;
  in.raw = in.raw_end = in.end;
  in.clean = 0;
  in.raw_file = nullptr;
}

int set_string(const char *text) {
  size_t n = strlen(text);
  if (n >= INPUT_TEXT_MAX) error_message("set_string(...)", "String is too long", 1);
  place_text(text, n, false);
  return static_cast<int>(n);
}

int string_getc() {
  if (in.pos < in.end) {
    lexer.read_hit_end = false;
    return static_cast<unsigned char>(in.buf[in.pos++]);
  }
  lexer.read_hit_end = true;
  return -1;
}

void string_ungetc() {
  if (lexer.read_hit_end) return;
  if (in.pos > in.prev) --in.pos;
}

void discard_input_line() {
  if (lexer.last_char != '\n' && lexer.last_char != -1) {
    int c;
    do c = input_getc(src_file);
    while (c != '\n' && c != -1);
  }
  set_string("");
  lexer.prompt_needed = 1;
  lexer.at_line_start = 1;
}

int input_getc(FILE *file) {
  int c = string_getc();
  if (c == -1) {
    if (!file || !refill(file)) {
      lexer.last_char = -1;
      return -1;
    }
    c = string_getc();
  }
  lexer.last_char = c;
  return c;
}

namespace {

// input_getc of the source, the common case without a call.
inline int next_char() {
  if (in.pos < in.end) {
    lexer.read_hit_end = false;
    int c = static_cast<unsigned char>(in.buf[in.pos++]);
    lexer.last_char = c;
    return c;
  }
  return input_getc(src_file);
}

}  // namespace

int skip_blanks() {
  int c;
  do c = next_char();
  while (c == ' ' || c == '\t');
  return c;
}

int skip_white() {
  int c;
  for (;;) {
    c = next_char();
    if (c == '\n') {
      ++line_no;
      lexer.prompt_needed = 1;
      lexer.at_line_start = 1;
    } else if (c != ' ' && c != '\t' && c != '\r') {
      return c;
    }
  }
}

namespace {

constexpr bool is_digit(int c) { return c >= '0' && c <= '9'; }

int end_of_input() {
  lexer.at_line_start = 1;
  lexer.prompt_needed = 1;
  return 0;
}

// A token that ends an operand; inside parentheses within brackets no
// comma is ever inserted, so the state stays.
void end_operand() {
  if (lexer.paren_depth <= 0) lexer.expect_operand = 0;
}

// Inside brackets an operand that directly follows another one starts a
// new element: [1 2] reads as [1, 2].
bool comma_due() { return lexer.bracket_depth > 0 && lexer.expect_operand == 0; }

// The operand's first character is put back for the next token.
int insert_comma() {
  string_ungetc();
  lexer.expect_operand = 1;
  return ',';
}

// A comment that the end of the input leaves open is an error, so that
// what follows it is never dropped unseen.
void skip_block_comment() {
  int prev = 0;
  for (;;) {
    int c = next_char();
    if (c == -1) compile_error("Missing '*/'", "");
    if (c == '\n') {
      ++line_no;
      lexer.at_line_start = 1;
    }
    if (prev == '*' && c == '/') return;
    prev = c;
  }
}

void skip_line_comment() {
  int c;
  do c = next_char();
  while (c != '\n' && c != -1);
  ++line_no;
  lexer.at_line_start = 1;
}

void set_marker_name(const std::string &name) {
  char *copy = StringDup(name.c_str());
  if (marker_name) efree(marker_name);
  marker_name = copy;
  src_path = copy;
}

// After '#' at the start of a line: a marker that the preprocessor wrote,
// "# N" or "#line N".  A line that begins with '#' and 'l' but does not
// go on with "ine" loses the characters read so far.
bool marker_word() {
  int c = next_char();
  if (c != 'l') {
    string_ungetc();
    return true;
  }
  for (const char *rest = "ine"; *rest; ++rest) {
    c = next_char();
    if (c != *rest) {
      string_ungetc();
      return false;
    }
  }
  return true;
}

// ---- operators ----

// Two-character operators.  Those that an operand must follow set
// expect_operand; the others leave it as it is.
struct PairRule {
  char first;
  char second;
  int token;
  bool operand_next;
};

constexpr PairRule pair_rules[] = {
    {'!', '=', Tok::NE, true},       {'&', '&', Tok::ANDAND, true},  {'=', '=', Tok::EQ, true},
    {'|', '|', Tok::OROR, true},     {'<', '=', Tok::LE, true},      {'>', '=', Tok::GE, true},
    {'+', '+', Tok::INC, false},     {'-', '-', Tok::DEC, false},    {'-', '>', Tok::RARROW, false},
    {'<', '-', Tok::LARROW, false},  {'<', '<', Tok::DBL_LT, false}, {'>', '>', Tok::DBL_GT, false},
};

// What a single character does to the lexer's state before it is a token.
enum class CharEffect {
  Bang,          // comma insertion, then a two-character operator
  EndsOperand,   // a postfix operator
  Dollar,        // comma insertion; the polynomial variable
  Logical,       // an operand must follow; then a two-character operator
  OpenParen,
  CloseParen,
  Operator,      // an operand must follow
  Follow,        // a two-character operator may begin
  Plain,
  OpenBracket,
  CloseBracket,
};

struct CharRule {
  char c;
  CharEffect effect;
};

constexpr CharRule char_rules[] = {
    {'!', CharEffect::Bang},         {'#', CharEffect::EndsOperand},  {'\'', CharEffect::EndsOperand},
    {'~', CharEffect::EndsOperand},  {'$', CharEffect::Dollar},       {'&', CharEffect::Logical},
    {'=', CharEffect::Logical},      {'|', CharEffect::Logical},      {'(', CharEffect::OpenParen},
    {')', CharEffect::CloseParen},   {'*', CharEffect::Operator},     {',', CharEffect::Operator},
    {'/', CharEffect::Operator},     {':', CharEffect::Operator},     {'\\', CharEffect::Operator},
    {'^', CharEffect::Operator},     {'+', CharEffect::Follow},       {'-', CharEffect::Follow},
    {'<', CharEffect::Follow},       {'>', CharEffect::Follow},       {';', CharEffect::Plain},
    {'{', CharEffect::Plain},        {'}', CharEffect::Plain},        {'[', CharEffect::OpenBracket},
    {']', CharEffect::CloseBracket},
};

// What follows a '.': the token, an optional third character with the
// token it makes (without it the token stands alone, or error is
// reported), and the effect on expect_operand.
enum class DotEffect { OperandNext, Unchanged, EndsOperand };

struct DotRule {
  char second;
  int token;
  char third;
  int token_with_third;
  const char *error;
  DotEffect effect;
};

constexpr DotRule dot_rules[] = {
    {'!', Tok::DOT_NOT, '=', Tok::DOT_NE, nullptr, DotEffect::OperandNext},
    {'&', 0, '&', Tok::DOT_AND, "'.&' is not defined", DotEffect::OperandNext},
    {'*', Tok::DOT_MUL, 0, 0, nullptr, DotEffect::OperandNext},
    {'+', Tok::DOT_PLUS, 0, 0, nullptr, DotEffect::OperandNext},
    {'-', Tok::DOT_MINUS, 0, 0, nullptr, DotEffect::OperandNext},
    {'/', Tok::DOT_DIV, 0, 0, nullptr, DotEffect::OperandNext},
    {'\\', Tok::DOT_LDIV, 0, 0, nullptr, DotEffect::OperandNext},
    {'^', Tok::DOT_POW, 0, 0, nullptr, DotEffect::OperandNext},
    {'.', 0, '.', Tok::ELLIPSIS, "Double dots is not defined", DotEffect::Unchanged},
    {'<', Tok::DOT_LT, '=', Tok::DOT_LE, nullptr, DotEffect::OperandNext},
    {'>', Tok::DOT_GT, '=', Tok::DOT_GE, nullptr, DotEffect::OperandNext},
    {'=', 0, '=', Tok::DOT_EQ, "'.=' is not defined", DotEffect::OperandNext},
    {'|', 0, '|', Tok::DOT_OR, "'.|' is not defined", DotEffect::OperandNext},
    {'~', Tok::DOT_INV, 0, 0, nullptr, DotEffect::EndsOperand},
};

int read_number(int c);

int dot_token(const DotRule &rule, int token) {
  if (rule.effect == DotEffect::OperandNext) lexer.expect_operand = 1;
  else if (rule.effect == DotEffect::EndsOperand) end_operand();
  return token;
}

int read_dot() {
  int c2 = next_char();
  for (const DotRule &rule : dot_rules) {
    if (rule.second != c2) continue;
    if (rule.third) {
      if (next_char() == rule.third) return dot_token(rule, rule.token_with_third);
      if (rule.error) compile_error(rule.error, nullptr);
      string_ungetc();
    }
    return dot_token(rule, rule.token);
  }
  // Anything else: the '.' begins a number.
  string_ungetc();
  if (comma_due()) return insert_comma();
  return read_number('.');
}

// The rule of each character (null for a character of no token), so that
// the dispatch is one look-up.
const std::array<const CharRule *, 256> char_rule_of = [] {
  std::array<const CharRule *, 256> rules{};
  for (const CharRule &r : char_rules) rules[static_cast<unsigned char>(r.c)] = &r;
  return rules;
}();

int read_single(int c) {
  const CharRule *rule = char_rule_of[static_cast<unsigned char>(c)];
  if (!rule) {
    // A NUL byte, which no message text can hold, shows as \0.
    char msg[64];
    if (c == 0) snprintf(msg, sizeof msg, "Undefined Character '\\0'(%0x)", c);
    else snprintf(msg, sizeof msg, "Undefined Character '%c'(%0x)", c, c);
    yyerror(msg);
  }
  switch (rule->effect) {
    case CharEffect::Bang:
      if (comma_due()) return insert_comma();
      return follow_operator(c);
    case CharEffect::EndsOperand:
      end_operand();
      return c;
    case CharEffect::Dollar:
      if (comma_due()) return insert_comma();
      gen.fresh.uses_poly = 1;
      end_operand();
      return Tok::DOLLAR;
    case CharEffect::Logical:
      lexer.expect_operand = 1;
      return follow_operator(c);
    case CharEffect::OpenParen:
      if (lexer.bracket_depth > 0) {
        ++lexer.paren_depth;
        lexer.expect_operand = 1;
      }
      return c;
    case CharEffect::CloseParen:
      if (lexer.bracket_depth > 0) {
        if (--lexer.paren_depth < 0) yyerror("Too many parentheses ')'");
        end_operand();
      }
      return c;
    case CharEffect::Operator:
      lexer.expect_operand = 1;
      return c;
    case CharEffect::Follow:
      return follow_operator(c);
    case CharEffect::Plain:
      return c;
    case CharEffect::OpenBracket:
      ++lexer.bracket_depth;
      lexer.expect_operand = 1;
      return c;
    case CharEffect::CloseBracket:
      --lexer.bracket_depth;
      end_operand();
      return c;
  }
  return c;
}

// ---- names, strings and numbers ----

// The token of a name: functions and new names by kind, a class keyword
// that a name follows as the start of a declaration, the typed token of a
// variable or constant of the ten classes, or else the symbol's class (a
// keyword's own token, a built-in's kind).
int name_token(Sym *sym) {
  if (sym->kind == SymKind::UserFunc) return Tok::USERFUNC;
  if (sym->kind == SymKind::UserProc) return Tok::USERPROC;
  if (sym->kind == SymKind::NewName) return Tok::NEWNAME;
  int cls = sym->cls;
  if (cls >= ClassKeyword::String && cls <= ClassKeyword::RaArray && cls != ClassKeyword::Void) {
    int c = skip_white();
    if (c == '/') {
      if (!skip_comments()) return 0;
      c = lexer.last_char;
    }
    string_ungetc();
    if (is_name_start(c)) return Tok::CLASSDECL;
  }
  if (cls >= SymClass::String && cls <= SymClass::List) return Tok::STRVAL - 1 + cls;
  return cls;
}

// The newest symbol of the name, or a new name.
int name_symbol_token(NameEntry *entry) {
  Sym *sym = entry->newest ? entry->newest : SymDefEntry(entry);
  lexer_token_sym = sym;
  end_operand();
  return name_token(sym);
}

int read_name(int c) {
  if (comma_due()) return insert_comma();
  // The common case: the name and the character behind it lie in the
  // current text, where c was read last.  That character is read and put
  // back, as the loop below does.
  const char *first = in.buf + in.pos - 1;
  const char *end = in.buf + in.end;
  const char *p = first + 1;
  uint32_t hash = name_hash_step(NAME_HASH_START, static_cast<unsigned char>(*first));
  for (; p < end && name_char_table[static_cast<unsigned char>(*p)]; ++p)
    hash = name_hash_step(hash, static_cast<unsigned char>(*p));
  if (p < end) {
    in.pos = static_cast<size_t>(p - in.buf);
    lexer.last_char = static_cast<unsigned char>(*p);
    lexer.read_hit_end = false;
    return name_symbol_token(SymNameEntry(first, static_cast<size_t>(p - first), hash));
  }
  char name[INPUT_TEXT_MAX];
  int n = 0;
  while (is_name_char(c)) {
    if (n == INPUT_TEXT_MAX - 1) {
      name[n] = '\0';
      compile_error("Name too long", name);
    }
    name[n++] = static_cast<char>(c);
    c = next_char();
  }
  name[n] = '\0';
  string_ungetc();
  size_t length = static_cast<size_t>(n);
  return name_symbol_token(SymNameEntry(name, length, name_hash(name, length)));
}

// The backslash sequences whose digits C limits: the letter after the
// backslash (0 for an octal digit, which counts among the digits), the
// base, the fewest and the most digits, the largest value, and whether it
// names a universal character.
struct EscapeForm {
  char lead;
  int base;
  int least, most;
  unsigned long limit;
  bool universal;
};
constexpr EscapeForm escape_forms[] = {
    {0, 8, 1, 3, 0377, false},
    {'x', 16, 1, INT_MAX, 0xFF, false},
    {'u', 16, 4, 4, 0x10FFFF, true},
    {'U', 16, 8, 8, 0x10FFFF, true},
};

int digit_in_base(int c, int base) {
  int v = is_digit(c) ? c - '0' : isxdigit(c) ? tolower(c) - 'a' + 10 : -1;
  return v < base ? v : -1;
}

// C takes no universal character below 00A0 but $, @ and `, and none of
// the surrogates.
bool universal_allowed(unsigned long v) {
  if (v < 0xA0) return v == 0x24 || v == 0x40 || v == 0x60;
  return v < 0xD800 || v > 0xDFFF;
}

// The end of the backslash sequence at text[i]; one whose value C cannot
// hold is refused.
size_t escape_end(const char *text, size_t n, size_t i) {
  int c = static_cast<unsigned char>(text[i + 1]);
  // An unknown letter stands for itself in gcc's C, but clang reads \o as
  // the start of an octal sequence in braces, and refuses it without them.
  if (c == 'o') compile_error("Unknown escape sequence", "\\o");
  for (const EscapeForm &form : escape_forms) {
    if (form.lead ? c != form.lead : digit_in_base(c, form.base) < 0) continue;
    size_t first = form.lead ? i + 2 : i + 1, end = first;
    unsigned long value = 0;  // once beyond the limit, it stays there
    int d;
    while (end < n && end - first < static_cast<size_t>(form.most) &&
           (d = digit_in_base(static_cast<unsigned char>(text[end]), form.base)) >= 0) {
      if (value <= form.limit) value = value * static_cast<unsigned long>(form.base) + static_cast<unsigned long>(d);
      ++end;
    }
    std::string sequence(text + i, end - i);
    if (end - first < static_cast<size_t>(form.least)) compile_error("Incomplete escape sequence", sequence.c_str());
    if (value > form.limit) compile_error("Escape sequence out of range", sequence.c_str());
    if (form.universal && !universal_allowed(value))
      compile_error("Not a valid universal character", sequence.c_str());
    return end;
  }
  return i + 2;
}

// The C literal, in its quotes, of a string's characters as the source
// holds them: C's backslash sequences, but no trigraphs.  So a quote that
// follows an escaped backslash gets a backslash of its own, and the second
// of two question marks that would begin a trigraph is escaped; any other
// literal is the characters as they stand.
std::string string_c_literal(const char *text, size_t n) {
  std::string literal = "\"";
  for (size_t i = 0; i < n;) {
    if (text[i] == '"') {
      literal += "\\\"";
      ++i;
    } else if (text[i] == '\\' && i + 1 < n) {
      size_t end = escape_end(text, n, i);
      literal.append(text + i, end - i);
      i = end;
    } else {
      literal += text[i++];
    }
  }
  break_trigraphs(literal, 1);
  return literal += '"';
}

// A string literal, after its opening quote.  Backslash sequences stay as
// written; a quote right after a backslash never closes the string.
int read_string() {
  if (comma_due()) return insert_comma();
  char text[INPUT_TEXT_MAX];
  int n = 0;
  int prev = 0;
  for (;;) {
    int c = next_char();
    // No C literal holds a line end (a lone CR is one too).
    if (c == '\n' || c == -1) compile_error("Missing quote", "");
    // Nor a raw NUL, which would end the runtime's text there and lose the
    // rest of the string: refused, showing the string up to it.
    if (c == '\0') {
      text[n] = '\0';
      compile_error("NUL character in a string", text);
    }
    if (c == '"' && prev != '\\') break;
    if (n == INPUT_TEXT_MAX - 1) {
      text[n] = '\0';
      compile_error("String too long", text);
    }
    text[n++] = static_cast<char>(c);
    prev = c;
  }
  text[n] = '\0';
  // The display text, the C literal in its quotes, lies inside the C text.
  static constexpr char CALL[] = "vkStringStringDef(";
  std::string literal = string_c_literal(text, static_cast<size_t>(n));
  std::string c_text;
  c_text.reserve(sizeof CALL + literal.size() + 1);
  c_text.append(CALL).append(literal).append(")");
  Sym *sym = SymDefN(c_text.data(), c_text.size(), SymCode::ConstString, vkStringStringDef(text));
  SymSetDispN(sym, c_text.data() + sizeof CALL - 1, literal.size());
  gen.fresh.uses_string = 1;
  lexer_token_sym = sym;
  end_operand();
  return Tok::STRVAL;
}

// The token of a number constant's symbol.
int number_token(Sym *sym) {
  lexer_token_sym = sym;
  end_operand();
  return sym->cls == SymClass::Real ? Tok::REALVAL : Tok::INTVAL;
}

// An Integer constant's token, for every path that reads one.  Its C text,
// written into the symbol's own room, is a cast, the mark of the base (""
// decimal, "0" octal, "0x" hexadecimal) and the digits as read (an octal or
// hexadecimal constant's begin with its 0), so that C gives every constant
// the class int it has here, whatever its base and size.  Inlined: most
// tokens that are numbers come through the fast decimal path.
[[gnu::always_inline]] inline int integer_token(std::string_view mark, std::string_view digits, int value) {
  static constexpr std::string_view CAST = "(signed int)";
  size_t n = CAST.size() + mark.size() + digits.size();
  char *text = SymTextRoom(n);
  char *p = text;
  memcpy(p, CAST.data(), CAST.size());
  p += CAST.size();
  for (char m : mark) *p++ = m;
  memcpy(p, digits.data(), digits.size());
  text[n] = '\0';
  return number_token(SymDefInRoom(text, n, SymCode::ConstInteger, &value));
}

// The value of an Integer constant's digits.  One beyond the int range
// (as written, hexadecimal and octal too) would give C whose value is not
// the one written, and a negation that cannot be taken.
int int_value(const std::string &text, int base, const std::string &written) {
  errno = 0;
  unsigned long long value = strtoull(text.c_str(), nullptr, base);
  if (errno == ERANGE || value > INT_MAX) compile_error("Integer too large", written.c_str());
  return static_cast<int>(value);
}

// The value of decimal digits, as int_value gives it, without a conversion
// call: the lexer reads most integers this way.
// Out of line, so that the digit loop stays small.
[[noreturn, gnu::cold]] void decimal_too_large(std::string_view digits) {
  compile_error("Integer too large", std::string(digits).c_str());
}

int decimal_value(std::string_view digits) {
  unsigned long long value = 0;
  for (char d : digits) {
    value = value * 10 + static_cast<unsigned>(d - '0');
    if (value > INT_MAX) decimal_too_large(digits);
  }
  return static_cast<int>(value);
}

// A decimal number is digits with at most one '.' and at least one digit,
// then optionally e or E, a sign and at least one digit.  Anything else
// would give C text that does not compile.
bool well_formed_decimal(const std::string &text) {
  size_t exp = text.find_first_of("eE");
  std::string mantissa = text.substr(0, exp);
  if (mantissa.find_first_of("0123456789") == std::string::npos) return false;
  if (mantissa.find('.') != mantissa.rfind('.')) return false;
  if (exp == std::string::npos) return true;
  size_t digits = exp + 1;
  if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
  return digits < text.size();
}

// Collects the rest of a decimal number whose first characters are in
// text: digits, '.', e or E, and after the exponent mark an optional sign
// and digits only.
int read_decimal(std::string text) {
  bool exponent = false;
  for (;;) {
    int c = next_char();
    if (is_digit(c) || (!exponent && c == '.')) {
      text += static_cast<char>(c);
    } else if (!exponent && (c == 'e' || c == 'E')) {
      text += static_cast<char>(c);
      exponent = true;
      c = next_char();
      if (c == '+' || c == '-' || is_digit(c)) text += static_cast<char>(c);
      else string_ungetc();
    } else {
      string_ungetc();
      break;
    }
  }
  if (!well_formed_decimal(text)) compile_error("Malformed number", text.c_str());
  if (text.find_first_of(".eE") != std::string::npos) {
    double value = strtod(text.c_str(), nullptr);
    return number_token(SymDef(text.c_str(), SymCode::ConstReal, &value));
  }
  return integer_token("", text, decimal_value(text));
}

// The value of digits with one '.', at most 15 digits in all: their
// integer over a power of ten, both exact doubles, so that the one rounding
// of the division gives what strtod gives.
double short_decimal_value(const char *first, const char *end) {
  static constexpr double powers_of_ten[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                             1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  long long digits = 0;
  int after_point = -1;
  for (const char *d = first; d < end; ++d) {
    if (*d == '.') {
      after_point = 0;
      continue;
    }
    digits = digits * 10 + (*d - '0');
    if (after_point >= 0) ++after_point;
  }
  return static_cast<double>(digits) / powers_of_ten[after_point < 0 ? 0 : after_point];
}

// The common case: a decimal integer, or digits with one '.' and more
// digits, that lies in the current text with the character behind it,
// where c was read last.  That character is read and put back, as
// read_decimal does; the texts and values are read_decimal's.
int read_plain_decimal(int c, bool *done) {
  *done = false;
  const char *first = in.buf + in.pos - 1;
  const char *end = in.buf + in.end;
  const char *p = first + 1;
  while (p < end && is_digit(static_cast<unsigned char>(*p))) ++p;
  bool real = p < end && *p == '.';
  if (real)
    for (++p; p < end && is_digit(static_cast<unsigned char>(*p));) ++p;
  if (p >= end || *p == '.' || *p == 'e' || *p == 'E' || p - first > 64) return 0;
  *done = true;
  in.pos = static_cast<size_t>(p - in.buf);
  lexer.last_char = static_cast<unsigned char>(*p);
  lexer.read_hit_end = false;
  // The C text is written straight into the symbol's own room.
  size_t n = static_cast<size_t>(p - first);
  if (real) {
    char *text = SymTextRoom(n);
    memcpy(text, first, n);
    text[n] = '\0';
    double number = n <= 16 ? short_decimal_value(first, p) : strtod(text, nullptr);
    return number_token(SymDefInRoom(text, n, SymCode::ConstReal, &number));
  }
  std::string_view digits(first, n);
  return integer_token("", digits, decimal_value(digits));
}

// A number that begins with 0: hexadecimal after 0x, a decimal fraction
// or exponent (0.5, 017.5), or else octal.
int read_zero_number() {
  // The common case: a lone 0 in the current text, whose next character
  // the code below would read and put back.
  if (in.pos < in.end) {
    int next = static_cast<unsigned char>(in.buf[in.pos]);
    if (next == '.') {
      // 0.5 and the like: a plain decimal as any other.
      bool done;
      int token = read_plain_decimal('0', &done);
      if (done) return token;
    } else if (next != 'x' && next != 'X' && !is_digit(next) && next != 'e' && next != 'E') {
      lexer.last_char = next;
      lexer.read_hit_end = false;
      return integer_token("0", "0", 0);
    }
  }
  int c = next_char();
  std::string text = "0";
  if (c == 'x' || c == 'X') {
    for (c = next_char(); isxdigit(c); c = next_char()) text += static_cast<char>(c);
    string_ungetc();
    return integer_token("0x", text, int_value(text, 16, "0x" + text.substr(1)));
  }
  for (; is_digit(c); c = next_char()) text += static_cast<char>(c);
  string_ungetc();
  if (c == '.' || c == 'e' || c == 'E') return read_decimal(text);
  if (text.find_first_of("89") != std::string::npos) compile_error("Malformed number", text.c_str());
  return integer_token("0", text, int_value(text, 8, text));
}

int read_number(int c) {
  if (c == '0') return read_zero_number();
  if (c != '.') {
    bool done;
    int token = read_plain_decimal(c, &done);
    if (done) return token;
  }
  return read_decimal(std::string(1, static_cast<char>(c)));
}

}  // namespace

int skip_comments() {
  for (;;) {
    int c = next_char();
    if (c == '*') {
      skip_block_comment();
    } else if (c == '/') {
      skip_line_comment();
    } else {
      // A division: the caller puts the '/' back too, even when it is the
      // last character of the input.
      if (c == -1) lexer.read_hit_end = false;
      else string_ungetc();
      lexer.last_char = '/';
      return 1;
    }
    c = skip_white();
    if (c == -1) {
      end_of_input();
      return 0;
    }
    if (c != '/') return 1;
  }
}

int follow_operator(int c) {
  // The rules of each first character, looked up once.
  static const auto rules_of = [] {
    std::array<std::array<const PairRule *, 4>, 256> rules{};
    for (const PairRule &rule : pair_rules) {
      auto &slot = rules[static_cast<unsigned char>(rule.first)];
      for (const PairRule *&r : slot)
        if (!r) {
          r = &rule;
          break;
        }
    }
    return rules;
  }();
  int c2 = next_char();
  for (const PairRule *rule : rules_of[static_cast<unsigned char>(c)]) {
    if (!rule) break;
    if (rule->second == c2) {
      if (rule->operand_next) lexer.expect_operand = 1;
      return rule->token;
    }
  }
  string_ungetc();
  if (c == '!' || c == '+' || c == '-' || c == '<' || c == '>') lexer.expect_operand = 1;
  return c;
}

// A line marker: the number N of the next line and, in double quotes, the
// file name that messages show.  A marker without both changes neither,
// and its line counts as any other.
void line_directive() {
  bool marked = false;
  int c = skip_blanks();
  if (is_digit(c)) {
    long number = 0;
    for (; is_digit(c); c = next_char())
      if (number < INT_MAX / 10) number = number * 10 + (c - '0');
    string_ungetc();
    c = skip_blanks();
    if (c == '"') {
      std::string name;
      for (c = next_char(); c != '"' && c != '\n' && c != -1;) {
        if (c != '\\') {
          name += static_cast<char>(c);
          c = next_char();
          continue;
        }
        // A run of backslashes stands for one; a lone one before n or r
        // for the line end that no marker can hold as it is.
        int run = 0;
        for (; c == '\\'; c = next_char()) ++run;
        if (run == 1 && (c == 'n' || c == 'r')) {
          name += c == 'n' ? '\n' : '\r';
          c = next_char();
        } else {
          name += '\\';
        }
      }
      if (c == '"') {
        line_no = static_cast<int>(number) + 1;
        set_marker_name(name);
        marked = true;
      }
    }
  }
  while (c != '\n' && c != -1) c = next_char();
  // Any other line that begins with '#' (a directive that no preprocessor
  // took, with -nocpp) is a line of the source all the same: counted, so
  // that messages name the line that the preprocessor's markers would.
  if (!marked && c == '\n') ++line_no;
  lexer.prompt_needed = 1;
  lexer.at_line_start = 1;
  set_string("");
}

namespace {

// The token that begins with c.
int token_at(int c) {
  if (c == '.') return read_dot();
  if (is_digit(c)) {
    if (comma_due()) return insert_comma();
    return read_number(c);
  }
  if (is_name_start(c)) return read_name(c);
  if (c == '"') return read_string();
  return read_single(c);
}

}  // namespace

Sym *lexer_token_sym = nullptr;

int lexer_next_token() {
  lexer.fresh.prompt_buf[0] = '\0';
  for (;;) {
    int c;
    for (;;) {
      if (lexer.prompt_needed && !src_path) {
        snprintf(lexer.fresh.prompt_buf, sizeof lexer.fresh.prompt_buf, " VeKT (%d) ", lexer.fresh.stmt_counter);
        lexer.prompt_needed = 0;
      }
      c = skip_blanks();
      if (c == -1) return end_of_input();
      if (c != '\n') break;
      ++line_no;
      lexer.at_line_start = 1;
      lexer.prompt_needed = 1;
    }
    if (c == '/' && skip_comments() == 0) return 0;
    // The common case: c begins the token.  Putting it back and reading
    // it again, as below, would come to the same.
    if (c != '/' && c != '\r' && c != '#') {
      lexer.at_line_start = 0;
      return token_at(c);
    }
    string_ungetc();

    if (lexer.at_line_start) {
      lexer.at_line_start = 0;
      c = skip_white();
      if (c == '#') {
        if (marker_word()) line_directive();
        continue;
      }
      if (c == -1) return end_of_input();
      string_ungetc();
    }

    c = skip_white();
    if (c == -1) return end_of_input();
    return token_at(c);
  }
}
