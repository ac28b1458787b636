// The rule of formats and their values (see format_rule.h).
#include "builtins/format_rule.h"

#include <cstring>

#include "base/codes.h"

namespace {

// The classes of values and their letters: a String goes into the C
// argument list as a char *, an Integer as an int, a Real as a double.
struct FormatValue {
  int cls;
  char letter;
};
constexpr FormatValue format_values[] = {
    {SymClass::String, 's'},
    {SymClass::Integer, 'i'},
    {SymClass::Real, 'r'},
};

// What a conversion reads, by its length modifier: the runtime's table,
// which its check of a format that is not constant reads too.  A null
// length stands for any.
constexpr char NO_VALUE = '-';
constexpr char REFUSED = '!';
constexpr const char *ANY_LENGTH = nullptr;
struct ConversionRow {
  const char *length;
  const char *conversions;
  char takes;
};
constexpr ConversionRow conversion_rows[] = {
#define FORMAT_ROW(length, conversions, takes) {length, conversions, takes},
#include "runtime/src/format_rows.def"
#undef FORMAT_ROW
};

constexpr const char *FLAGS = "-+ #0";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_one_of(const char *set, char c) { return c && strchr(set, c); }

// The longest length modifier of the rows at the start of rest.
size_t length_modifier(std::string_view rest) {
  size_t longest = 0;
  for (const ConversionRow &row : conversion_rows) {
    size_t n = row.length ? strlen(row.length) : 0;
    if (n > longest && rest.substr(0, n) == row.length) longest = n;
  }
  return longest;
}

const ConversionRow *conversion_row(std::string_view length, char conversion) {
  for (const ConversionRow &row : conversion_rows)
    if ((!row.length || length == row.length) && is_one_of(row.conversions, conversion)) return &row;
  return nullptr;
}

// The digits or the star of a width or a precision; whether it was a star.
bool skip_count(std::string_view format, size_t &i) {
  if (i < format.size() && format[i] == '*') {
    ++i;
    return true;
  }
  while (i < format.size() && is_digit(format[i])) ++i;
  return false;
}

// The engine reads a conversion in two steps: its text (where it ends,
// which stars it has, what it converts) and then the values it takes.
struct Conversion {
  size_t at = 0, end = 0;
  int stars = 0;
  const ConversionRow *row = nullptr;
  FormatFault fault = FormatFault::None;  // Unknown, Incomplete or Refused
};

Conversion read_conversion(std::string_view format, size_t at) {
  Conversion conv;
  conv.at = at;
  size_t i = at + 1;
  while (i < format.size() && is_one_of(FLAGS, format[i])) ++i;
  conv.stars += skip_count(format, i);
  if (i < format.size() && format[i] == '.') conv.stars += skip_count(format, ++i);
  size_t length_at = i;
  i += length_modifier(format.substr(i));
  if (i >= format.size()) {
    conv.end = format.size();
    conv.fault = FormatFault::Incomplete;
    return conv;
  }
  conv.end = i + 1;
  conv.row = conversion_row(format.substr(length_at, i - length_at), format[i]);
  if (!conv.row) conv.fault = FormatFault::Unknown;
  else if (conv.row->takes == REFUSED) conv.fault = FormatFault::Refused;
  return conv;
}

FormatVerdict verdict(FormatFault fault, const Conversion &conv, int value = -1) {
  return {fault, conv.at, conv.end - conv.at, value};
}

}  // namespace

char format_value_letter(int cls) {
  for (const FormatValue &v : format_values)
    if (v.cls == cls) return v.letter;
  return 0;
}

FormatVerdict check_format(std::string_view format, std::string_view values) {
  size_t next = 0;  // the next value
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 < format.size() && format[i + 1] == '%') {
      ++i;
      continue;
    }
    Conversion conv = read_conversion(format, i);
    if (conv.fault != FormatFault::None) return verdict(conv.fault, conv);
    // each star takes an int, then the conversion its own type
    for (int k = 0; k <= conv.stars; ++k, ++next) {
      char takes = k < conv.stars ? 'i' : conv.row->takes;
      if (next >= values.size()) return verdict(FormatFault::TooFew, conv);
      if (values[next] != takes) return verdict(FormatFault::Mismatch, conv, static_cast<int>(next));
    }
    i = conv.end - 1;
  }
  if (next < values.size()) return {FormatFault::TooMany, format.size(), 0, static_cast<int>(next)};
  return {};
}

namespace {

// The simple escapes of C and the characters they stand for.
constexpr char simple_escapes[] = "''\"\"?\?\\\\a\ab\bf\fn\nr\rt\tv\v";

int digit_value(char c, int base) {
  int v = is_digit(c) ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
  return v < base ? v : -1;
}

// The number of at most most digits of the base from i on; i moves past them.
unsigned long read_digits(std::string_view text, size_t &i, int base, size_t most) {
  unsigned long value = 0;
  for (size_t n = 0; n < most && i < text.size() && digit_value(text[i], base) >= 0; ++n, ++i)
    value = value * static_cast<unsigned long>(base) + static_cast<unsigned long>(digit_value(text[i], base));
  return value;
}

void append_utf8(std::string &out, unsigned long c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  int extra = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
  static constexpr unsigned char lead[] = {0, 0xC0, 0xE0, 0xF0};
  out += static_cast<char>(lead[extra] | (c >> (6 * extra)));
  for (int k = extra - 1; k >= 0; --k) out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
}

}  // namespace

std::string literal_chars(std::string_view literal) {
  std::string out;
  if (literal.size() >= 2 && literal.front() == '"' && literal.back() == '"')
    literal = literal.substr(1, literal.size() - 2);
  for (size_t i = 0; i < literal.size();) {
    char c = literal[i++];
    if (c == '\\' && i < literal.size()) {
      char e = literal[i++];
      const char *simple = nullptr;
      for (const char *p = simple_escapes; *p; p += 2)
        if (*p == e) simple = p;
      if (simple) c = simple[1];
      else if (digit_value(e, 8) >= 0) c = static_cast<char>(read_digits(literal, --i, 8, 3));
      else if (e == 'x') c = static_cast<char>(read_digits(literal, i, 16, std::string_view::npos));
      else if (e == 'u' || e == 'U') {
        append_utf8(out, read_digits(literal, i, 16, e == 'u' ? 4 : 8));
        continue;
      } else c = e;  // an unknown escape stands for its letter
    }
    if (c == '\0') break;
    out += c;
  }
  return out;
}

std::string shown_conversion(std::string_view conv) {
  std::string shown;
  for (char c : conv) {
    auto u = static_cast<unsigned char>(c);
    if (c == '\n') shown += "\\n";
    else if (c == '\t') shown += "\\t";
    else if (u < 0x20 || u > 0x7E) {
      char octal[5] = {'\\', static_cast<char>('0' + (u >> 6)), static_cast<char>('0' + ((u >> 3) & 7)),
                       static_cast<char>('0' + (u & 7)), 0};
      shown += octal;
    } else shown += c;
  }
  return shown;
}
