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
// mark is the first of them that the source lacks, or else the one it
// holds least often, whose own occurrences are then masked too.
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

constexpr bool is_name_start(char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_name_char(char c) { return is_name_start(c) || is_digit(c); }
bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// What the scan makes of a byte: a name goes on over name characters, and
// a byte that begins nothing (neither a name, a number, a line end, a
// comment, a string, a join, a '.' nor a NUL) is passed over with the
// run of such bytes behind it.
enum ByteKind : unsigned char { PLAIN, NAME_CHAR, OTHER };
constexpr bool begins_something(char c) {
  return c == '\n' || c == '\r' || c == '/' || c == '"' || c == '.' || c == '\\' || c == '\0';
}
struct ByteKinds {
  ByteKind of[256] = {};
  constexpr ByteKinds() {
    for (int c = 0; c < 256; ++c) {
      char b = static_cast<char>(c);
      of[c] = is_name_char(b) ? NAME_CHAR : begins_something(b) ? OTHER : PLAIN;
    }
  }
  ByteKind operator[](char c) const { return of[static_cast<unsigned char>(c)]; }
};
constexpr ByteKinds byte_kinds;

// The characters after which a '.' is an operator of the lexer's, not the
// start of a number.
bool follows_dot_operator(char c) { return c && strchr("!&*+-/\\^.<>=|~", c); }

// The length of the line end at i: 2 for CR LF, 1 for LF or a lone CR,
// 0 for none.
size_t line_end_at(std::string_view s, size_t i) {
  if (i >= s.size()) return 0;
  if (s[i] == '\n') return 1;
  if (s[i] != '\r') return 0;
  return i + 1 < s.size() && s[i + 1] == '\n' ? 2 : 1;
}

// The length of the join at i: a backslash, blanks, a line end; 0 for none.
size_t join_at(std::string_view s, size_t i) {
  if (i >= s.size() || s[i] != '\\') return 0;
  size_t j = i + 1;
  while (j < s.size() && (s[j] == ' ' || s[j] == '\t' || s[j] == '\f' || s[j] == '\v')) ++j;
  size_t end = line_end_at(s, j);
  return end ? j + end - i : 0;
}

// The line ends at the end of a text, and where they begin.
int trailing_line_ends(std::string_view s, size_t *begin) {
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
  std::string_view src;
  Shielded &out;
  size_t done;  // what has been written to out.text, or masked
  bool shortcuts;
  // The bytes after which a line may need more than a copy: those that
  // begin a comment, a string, a join, a NUL or a CR line end, the mark
  // when the source holds it, and the LF that ends the line.
  bool stops_clean_line[256] = {};

  // The position of the character at or after i, past any joins.
  size_t at(size_t i) const {
    while (i < src.size() && src[i] == '\\')
      if (size_t n = join_at(src, i)) i += n;
      else break;
    return i;
  }
  // The character at i (a position that at() gave), or 0 at the end.
  char ch(size_t i) const { return i < src.size() ? src[i] : 0; }
  bool ended(size_t i) const { return i >= src.size(); }
  size_t next(size_t i) const { return at(i + 1); }

  // Appends src from i to j with every line end written as LF, so that the
  // host counts lines as the lexer does (one host reads LF CR as one).  The
  // search for a CR stops at j: a source without one is copied in pieces
  // whose cost is their own length.
  void append(size_t i, size_t j) {
    while (i < j) {
      const void *found = memchr(src.data() + i, '\r', j - i);
      size_t cr = found ? static_cast<size_t>(static_cast<const char *>(found) - src.data()) : j;
      out.text.append(src.data() + i, cr - i);
      if (cr == j) break;
      out.text += '\n';
      i = cr + line_end_at(src, cr);
    }
  }

  // Copies what lies from done to j; where the source holds the mark
  // itself, each of its occurrences becomes a mask of its own, so that no
  // text of the source reads as a mask.
  void copy_to(size_t j) {
    while (out.mark_in_source && done < j) {
      const void *found = memchr(src.data() + done, out.mark, j - done);
      if (!found) break;
      size_t k = static_cast<size_t>(static_cast<const char *>(found) - src.data());
      append(done, k);
      done = k;
      mask_to(k + 1, MaskKind::Literal);
    }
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
        out.masks.push_back({kind, std::string(src.substr(piece, k - piece))});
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
    for (;;) {
      while (i < src.size() && byte_kinds[src[i]] == NAME_CHAR) ++i;
      size_t j = at(i);
      if (j == i || !is_name_char(ch(j))) return j;
      i = j;
    }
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

  // The line of i, counted from 1.  The scan asks for lines in the order of
  // their places, so the count goes on from where it stood: the lines
  // cost one look at the text up to the last directive, whatever their
  // number.
  size_t counted_to = 0;  // the lines before counted_to are counted
  int lines_before = 0;
  int line_of(size_t i) {
    if (i < counted_to) counted_to = lines_before = 0;
    while (counted_to < i) {
      size_t n = line_end_at(src, counted_to);
      if (!n) {
        ++counted_to;
      } else if (counted_to + n <= i) {
        counted_to += n;
        ++lines_before;
      } else {
        break;  // i is the LF of a CR LF, on the CR's line
      }
    }
    return lines_before + 1;
  }

  // The end of the line at i (past its LF, or the end of the text) when
  // the line holds no byte of stops_clean_line but its LF; i otherwise.
  // Such a line is copied as it stands, whatever its tokens, so the scan
  // passes over it whole: a shortcut of reading its tokens, which the
  // shield's test holds equal to that.
  size_t clean_line_end(size_t i) const {
    size_t k = i;
    while (k < src.size() && !stops_clean_line[static_cast<unsigned char>(src[k])]) ++k;
    if (k == src.size()) return k;
    return src[k] == '\n' ? k + 1 : i;
  }

  void scan() {
    out.text.reserve(src.size() + src.size() / 8);
    for (char c : {'\n', '\r', '/', '"', '\\', '\0'}) stops_clean_line[static_cast<unsigned char>(c)] = true;
    if (out.mark_in_source) stops_clean_line[static_cast<unsigned char>(out.mark)] = true;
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
        if (size_t end = shortcuts ? clean_line_end(i) : i; end != i) {
          i = end;
          line_start = true;
          continue;
        }
      }
      char c = src[i];
      ByteKind kind = byte_kinds[c];
      if (kind == PLAIN) {
        do ++i;
        while (i < src.size() && byte_kinds[src[i]] == PLAIN);
      } else if (kind == NAME_CHAR) {
        i = is_digit(c) ? number_end(i) : name_end(i);
      } else if (size_t n = line_end_at(src, i)) {
        i += n;
        line_start = true;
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
bool is_hash_line(std::string_view s, size_t begin, size_t end) { return begin < end && s[begin] == '#'; }

}  // namespace

Shielded shield_source(std::string_view source, bool shortcuts) {
  Shielded shielded;
  for (unsigned char c : mark_candidates)
    if (source.find(static_cast<char>(c)) == std::string::npos) {
      shielded.mark = static_cast<char>(c);
      break;
    }
  if (!shielded.mark) {
    size_t count[256] = {};
    for (unsigned char c : source) ++count[c];
    unsigned char mark = mark_candidates[0];
    for (unsigned char c : mark_candidates)
      if (count[c] < count[mark]) mark = c;
    shielded.mark = static_cast<char>(mark);
    shielded.mark_in_source = true;
  }
  shielded.trailing_line_ends = trailing_line_ends(source, nullptr);
  size_t start = source.substr(0, 3) == BYTE_ORDER_MARK ? 3 : 0;
  Scanner scanner{source, shielded, start, shortcuts};
  scanner.scan();
  return shielded;
}

std::string unshield(std::string_view output, const Shielded &shielded, bool keep_comments,
                     const std::vector<HostEdit> &edits, std::string room) {
  std::string text = std::move(room);
  text.clear();
  text.reserve(output.size() + output.size() / 8);
  const char *out = output.data();
  size_t size = output.size();
  auto edit = edits.begin();
  for (size_t i = 0; i < size;) {
    // The text up to the next mark or edit as it stands; then a mask, the
    // mark, one to nine digits and the mark, looked for no further than
    // that, or the edit.
    size_t stop = edit == edits.end() ? size : edit->begin;
    const void *found = memchr(out + i, shielded.mark, stop - i);
    size_t at = found ? static_cast<size_t>(static_cast<const char *>(found) - out) : stop;
    text.append(out + i, at - i);
    if (at == stop) {
      if (stop == size) break;
      text += edit->text;
      i = edit->end;
      ++edit;
      continue;
    }
    size_t close = at + 1, index = 0, end = std::min(stop, at + 11);
    for (; close < end && is_digit(out[close]); ++close) index = index * 10 + static_cast<size_t>(out[close] - '0');
    if (close == at + 1 || close >= end || out[close] != shielded.mark || index >= shielded.masks.size()) {
      text += out[at];
      i = at + 1;
      continue;
    }
    const ShieldMask &m = shielded.masks[index];
    if (keep_comments || m.kind == MaskKind::Literal) text += m.text;
    else if (m.kind == MaskKind::CommentOpening) text += ' ';
    i = close + 1;
  }
  // The text ends as the source does: the host's line ends after the last
  // line go, unless that line is one of its own (a marker), whose line
  // end stays.  Which line that is, what the host wrote tells: a line of
  // the source's that begins with '#' once unshielded (in a comment) began
  // with a mark there.
  size_t host_end = 0;
  trailing_line_ends(output, &host_end);
  size_t last_line = output.find_last_of("\r\n", host_end ? host_end - 1 : 0);
  last_line = last_line == std::string::npos || host_end == 0 ? 0 : last_line + 1;
  size_t body_end = 0;
  trailing_line_ends(text, &body_end);
  if (is_hash_line(output, last_line, host_end)) body_end += line_end_at(text, body_end);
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
