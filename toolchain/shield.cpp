// The shielded copy of a source that the host preprocessor reads, and the
// text put back into what it writes.  The scan follows the translator's
// lexer: a // comment runs to the line end, a block comment to the first
// "*/", a string from a double quote to the next one that no backslash
// precedes or to the line end; a name, a number and the operator "./" are
// read whole, so that no '/' of theirs begins a comment (and the '/' of a
// "./" before a '*' is masked, where the host would begin one).  A line
// ends at LF, CR LF or a lone CR.  A backslash with only blanks between it
// and a line end joins two lines, for the host as for C: the scan reads
// through it, and leaves it to the host, in a mask too.
#include "toolchain/shield.h"

#include <algorithm>
#include <cstring>

namespace {

// Bytes that a source seldom holds and the host copies as they are: the
// mark is the first of them that the source lacks.
const unsigned char mark_candidates[] = {1,  2,  3,  4,  5,  6,  7,  8,  14, 15, 16, 17, 18, 19, 20, 21,
                                         22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 127};

const char BYTE_ORDER_MARK[] = "\xEF\xBB\xBF";

// Directives by their names: those that include a file, and those that
// end a branch of a conditional.
struct DirectiveName {
  const char *name;
  bool include;
  bool ends_branch;
};

const DirectiveName directive_names[] = {
    {"include", true, false}, {"include_next", true, false}, {"import", true, false},
    {"elif", false, true},    {"else", false, true},         {"endif", false, true},
};

bool is_name_start(char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_name_char(char c) { return is_name_start(c) || is_digit(c); }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The characters after which a '.' is an operator of the lexer's, not the
// start of a number.
bool follows_dot_operator(char c) { return c && strchr("!&*+-/\\^.<>=|~", c); }

// The length of the line end at i: 2 for CR LF, 1 for LF or a lone CR,
// 0 for none.
size_t line_end_at(const std::string &s, size_t i) {
  if (i >= s.size()) return 0;
  if (s[i] == '\n') return 1;
  if (s[i] != '\r') return 0;
  return i + 1 < s.size() && s[i + 1] == '\n' ? 2 : 1;
}

// The length of the join at i: a backslash, blanks, a line end; 0 for none.
size_t join_at(const std::string &s, size_t i) {
  if (i >= s.size() || s[i] != '\\') return 0;
  size_t j = i + 1;
  while (j < s.size() && (s[j] == ' ' || s[j] == '\t' || s[j] == '\f' || s[j] == '\v')) ++j;
  size_t end = line_end_at(s, j);
  return end ? j + end - i : 0;
}

// The line ends at the end of a text, and where they begin.
int trailing_line_ends(const std::string &s, size_t *begin) {
  size_t k = s.size();
  int count = 0;
  for (;;) {
    if (k >= 2 && s[k - 2] == '\r' && s[k - 1] == '\n') k -= 2;
    else if (k >= 1 && (s[k - 1] == '\n' || s[k - 1] == '\r')) --k;
    else break;
    ++count;
  }
  if (begin) *begin = k;
  return count;
}

struct Scanner {
  const std::string &src;
  Shielded &out;
  size_t done;  // what has been written to out.text, or masked

  // The position of the character at or after i, past any joins.
  size_t at(size_t i) const {
    while (size_t n = join_at(src, i)) i += n;
    return i;
  }
  // The character at i (a position that at() gave), or 0 at the end.
  char ch(size_t i) const { return i < src.size() ? src[i] : 0; }
  bool ended(size_t i) const { return i >= src.size(); }
  size_t next(size_t i) const { return at(i + 1); }

  // Appends src from i to j with every line end written as LF, so that the
  // host counts lines as the lexer does (one host reads LF CR as one).
  void append(size_t i, size_t j) {
    while (i < j) {
      size_t cr = src.find('\r', i);
      if (cr >= j) cr = j;
      out.text.append(src, i, cr - i);
      if (cr == j) break;
      out.text += '\n';
      i = cr + line_end_at(src, cr);
    }
  }

  void copy_to(size_t j) {
    append(done, j);
    done = j;
  }

  // Writes what lies from done to j as masks, or leaves it out (drop),
  // with the joins and line ends in it written as they are.
  void mask_to(size_t j, MaskKind kind, bool drop = false) {
    size_t piece = done;
    auto flush = [&](size_t k) {
      if (k > piece && !drop) {
        out.text += out.mark;
        out.text += std::to_string(out.masks.size());
        out.text += out.mark;
        out.masks.push_back({kind, src.substr(piece, k - piece)});
        if (kind == MaskKind::CommentOpening) kind = MaskKind::CommentRest;
      }
    };
    for (size_t k = done; k < j;) {
      size_t n = join_at(src, k);
      if (!n) n = line_end_at(src, k);
      if (!n) {
        ++k;
        continue;
      }
      flush(k);
      append(k, k + n);
      k += n;
      piece = k;
    }
    flush(j);
    done = j;
  }

  // ---- the lexer's tokens that hold a '/' or could be read as one ----

  size_t name_end(size_t i) const {
    while (is_name_char(ch(i))) i = next(i);
    return i;
  }

  // Digits with '.', e or E once and then a sign and digits; 0x and hex
  // digits.  i is the first character, a digit or '.'.
  size_t number_end(size_t i) const {
    char first = ch(i);
    i = next(i);
    if (first == '0' && (ch(i) == 'x' || ch(i) == 'X')) {
      for (i = next(i); is_hex_digit(ch(i));) i = next(i);
      return i;
    }
    bool exponent = false;
    for (;;) {
      char c = ch(i);
      if (is_digit(c) || (!exponent && c == '.')) {
        i = next(i);
      } else if (!exponent && (c == 'e' || c == 'E')) {
        exponent = true;
        i = next(i);
        if (ch(i) == '+' || ch(i) == '-' || is_digit(ch(i))) i = next(i);
      } else {
        return i;
      }
    }
  }

  // From the '/' of "//" to the line end.
  size_t line_comment_end(size_t i) const {
    while (!ended(i) && !line_end_at(src, i)) i = next(i);
    return i;
  }

  // From the '/' of "/*" past the first "*/" after it, or to the end.
  size_t block_comment_end(size_t i) const {
    char prev = 0;
    for (i = next(next(i)); !ended(i); i = next(i)) {
      char c = src[i];
      if (prev == '*' && c == '/') return i + 1;
      prev = c;
    }
    return src.size();
  }

  // From the opening quote past the closing one, or to the line end.
  size_t string_end(size_t i) const {
    char prev = 0;
    for (i = next(i); !ended(i) && !line_end_at(src, i); i = next(i)) {
      char c = src[i];
      if (c == '"' && prev != '\\') return i + 1;
      prev = c;
    }
    return i;
  }

  // ---- directives ----

  // A directive line, from its '#' to its line end: the host reads it as it
  // stands, but for its // comments, which go (as comments in a directive
  // do in C) so that no "/*" in one opens a comment.
  size_t directive(size_t i) {
    ShieldDirective d{false, false, 0, 0};
    d.first_line = line_of(i);
    size_t j = i = next(i);
    while (is_blank(ch(j))) j = next(j);
    size_t word = j;
    j = name_end(j);
    std::string name;
    for (size_t k = word; k < j; k = next(k)) name += src[k];
    for (const DirectiveName &row : directive_names)
      if (name == row.name) {
        d.include = row.include;
        d.ends_branch = row.ends_branch;
      }
    if (d.include) {
      while (is_blank(ch(j))) j = next(j);
      if (ch(j) == '<')
        for (j = next(j); !ended(j) && !line_end_at(src, j) && ch(j) != '>';) j = next(j);
    }
    for (;;) {
      if (ended(j) || line_end_at(src, j)) break;
      char c = src[j];
      size_t after = next(j);
      if (c == '"') {
        for (j = after; !ended(j) && !line_end_at(src, j) && ch(j) != '"';)
          j = ch(j) == '\\' && !line_end_at(src, next(j)) ? next(next(j)) : next(j);
        if (ch(j) == '"') j = next(j);
      } else if (c == '/' && ch(after) == '*') {
        j = at(block_comment_end(j));
      } else if (c == '/' && ch(after) == '/') {
        copy_to(j);
        j = line_comment_end(j);
        mask_to(j, MaskKind::Literal, true);
      } else {
        j = after;
      }
    }
    d.last_line = line_of(j);
    out.directives.push_back(d);
    return j;
  }

  std::vector<size_t> line_starts;  // where each line begins
  int line_of(size_t i) const {
    return static_cast<int>(std::upper_bound(line_starts.begin(), line_starts.end(), i) - line_starts.begin());
  }

  void scan() {
    line_starts.push_back(0);
    for (size_t k = 0; k < src.size(); ++k)
      if (size_t n = line_end_at(src, k)) {
        k += n - 1;
        line_starts.push_back(k + 1);
      }
    bool line_start = true;
    size_t i = done;
    for (;;) {
      i = at(i);
      if (ended(i)) break;
      if (line_start) {
        line_start = false;
        size_t j = i;
        while (is_blank(ch(j))) j = next(j);
        if (ch(j) == '#') {
          i = directive(j);
          continue;
        }
      }
      char c = src[i];
      if (size_t n = line_end_at(src, i)) {
        i += n;
        line_start = true;
      } else if (is_name_start(c)) {
        i = name_end(i);
      } else if (is_digit(c)) {
        i = number_end(i);
      } else if (c == '.') {
        // "..." and "./" are read whole; a '.' before another operator
        // character is one by itself; any other '.' begins a number.
        size_t j = next(i);
        char c2 = ch(j);
        if (c2 == '.') {
          i = ch(next(j)) == '.' ? next(next(j)) : next(j);
        } else if (c2 == '/') {
          // Its '/' and a '*' behind it would open a comment for the host.
          i = next(j);
          if (ch(i) == '*') {
            copy_to(j);
            mask_to(j + 1, MaskKind::Literal);
          }
        } else if (follows_dot_operator(c2)) {
          i = j;
        } else {
          i = number_end(i);
        }
      } else if (c == '/' && (ch(next(i)) == '/' || ch(next(i)) == '*')) {
        copy_to(i);
        i = ch(next(i)) == '/' ? line_comment_end(i) : block_comment_end(i);
        mask_to(i, MaskKind::CommentOpening);
      } else if (c == '"') {
        copy_to(i);
        i = string_end(i);
        mask_to(i, MaskKind::Literal);
      } else if (c == '\0') {
        copy_to(i);
        mask_to(++i, MaskKind::Literal);
      } else {
        ++i;
      }
    }
    copy_to(src.size());
  }
};

// Whether the line at [begin, end) of a text is a line marker or another
// line of the host's own that begins with '#'.
bool is_hash_line(const std::string &s, size_t begin, size_t end) { return begin < end && s[begin] == '#'; }

}  // namespace

Shielded shield_source(const std::string &source) {
  Shielded shielded;
  for (unsigned char c : mark_candidates)
    if (source.find(static_cast<char>(c)) == std::string::npos) {
      shielded.mark = static_cast<char>(c);
      break;
    }
  if (!shielded.mark) return shielded;
  shielded.trailing_line_ends = trailing_line_ends(source, nullptr);
  size_t start = source.compare(0, 3, BYTE_ORDER_MARK) == 0 ? 3 : 0;
  Scanner scanner{source, shielded, start, {}};
  scanner.scan();
  return shielded;
}

std::string unshield(const std::string &output, const Shielded &shielded, bool keep_comments) {
  std::string text;
  text.reserve(output.size());
  for (size_t i = 0; i < output.size(); ++i) {
    size_t close = output[i] == shielded.mark ? output.find(shielded.mark, i + 1) : std::string::npos;
    size_t index = 0;
    bool mask = close != std::string::npos && close > i + 1 && close - i <= 10;
    for (size_t k = i + 1; mask && k < close; ++k) {
      mask = is_digit(output[k]);
      index = index * 10 + static_cast<size_t>(output[k] - '0');
    }
    if (!mask || index >= shielded.masks.size()) {
      text += output[i];
      continue;
    }
    const ShieldMask &m = shielded.masks[index];
    if (keep_comments || m.kind == MaskKind::Literal) text += m.text;
    else if (m.kind == MaskKind::CommentOpening) text += ' ';
    i = close;
  }
  // The text ends as the source does: the host's line ends after the last
  // line go, unless that line is one of its own (a marker), whose line
  // end stays.
  size_t body_end = 0;
  trailing_line_ends(text, &body_end);
  size_t last_line = text.find_last_of("\r\n", body_end ? body_end - 1 : 0);
  last_line = last_line == std::string::npos || body_end == 0 ? 0 : last_line + 1;
  if (is_hash_line(text, last_line, body_end)) body_end += line_end_at(text, body_end);
  text.erase(body_end);
  text.append(static_cast<size_t>(shielded.trailing_line_ends), '\n');
  return text;
}

std::string with_include_line_markers(const Shielded &shielded, const std::string &marker_name) {
  const std::string &s = shielded.text;
  std::vector<const ShieldDirective *> before(1), after(1);  // by line
  auto grow = [](std::vector<const ShieldDirective *> &v, size_t line) {
    if (v.size() <= line) v.resize(line + 1);
  };
  for (const ShieldDirective &d : shielded.directives) {
    if (d.include) {
      grow(before, static_cast<size_t>(d.first_line));
      before[static_cast<size_t>(d.first_line)] = &d;
    }
    if (d.include || d.ends_branch) {
      grow(after, static_cast<size_t>(d.last_line));
      after[static_cast<size_t>(d.last_line)] = &d;
    }
  }
  auto marker = [&](int line) { return "# " + std::to_string(line) + " \"" + marker_name + "\"\n"; };
  std::string text;
  int line = 1;
  for (size_t i = 0; i <= s.size();) {
    if (static_cast<size_t>(line) < before.size() && before[static_cast<size_t>(line)])
      text += marker(line - 1);
    size_t end = i;
    while (end < s.size() && !line_end_at(s, end)) ++end;
    size_t n = line_end_at(s, end);
    text.append(s, i, end + n - i);
    if (static_cast<size_t>(line) < after.size() && after[static_cast<size_t>(line)]) {
      if (!n) text += '\n';
      text += marker(line + 1);
    }
    if (!n) break;
    i = end + n;
    ++line;
  }
  return text;
}
