// The host preprocessor reads a source as C, and C reads some of the
// language's text otherwise than the translator's lexer does: it has no //
// comments in its traditional mode (so a "/*" in one opens a comment that
// swallows what follows), it ends a string at a quote after a doubled
// backslash, and it reads "./*", the operator "./" before a '*', as the
// start of a comment.  The
// stand-ins therefore hand it a shielded copy of the source, in which every
// comment, every string literal and every NUL byte that the lexer would
// read is replaced by a mask that the host passes through untouched, and
// put the text back into what it writes.  What it still does to the text
// is its own work: directives, the macros it defines, and the joining of
// a line that ends in a backslash with the next.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A directive line of a source, by the lines it spans (counted from 1).
struct ShieldDirective {
  bool include;      // #include, #include_next, #import
  bool ends_branch;  // #elif, #else, #endif
  int first_line, last_line;
};

// What a mask stands for: the text, and whether it opens a comment, goes
// on with one (a line of a block comment after its first), or is a literal.
enum class MaskKind { CommentOpening, CommentRest, Literal };

struct ShieldMask {
  MaskKind kind;
  std::string text;
};

struct Shielded {
  // The byte that opens and closes a mask: one the source does not hold,
  // or else one whose every occurrence in the source is masked as well.
  char mark = 0;
  bool mark_in_source = false;
  std::string text;  // the source, its byte-order mark gone, its line ends LF, with the masks
  std::vector<ShieldMask> masks;
  int trailing_line_ends = 0;  // the line ends after the source's last other character
  std::vector<ShieldDirective> directives;
};

// Without shortcuts, every line is read token by token (for the test that
// holds the shortcuts equal to that).
Shielded shield_source(std::string_view source, bool shortcuts = true);

// A part of what the host wrote, [begin, end), to be written otherwise.
struct HostEdit {
  size_t begin, end;
  std::string text;
};

// What the host wrote, with the text of every mask put back (a comment
// shows as a blank unless comments are kept), the edits made (in order,
// none overlapping) and ending with as many line ends as the source: the
// host adds one to a last line that has none.  The text is written into
// room's memory (the shielded text, say, once the host has read it).
std::string unshield(std::string_view output, const Shielded &shielded, bool keep_comments,
                     const std::vector<HostEdit> &edits, std::string room = {});

// The shielded text with line markers (naming the file as marker_name)
// that make a host which reports a missing #include on the line after the
// directive report the directive's own line: each #include gets a marker
// before it and one after, and each directive that ends a branch one
// after, so that lines past a skipped #include count right again.
std::string with_include_line_markers(const Shielded &shielded, const std::string &marker_name);
