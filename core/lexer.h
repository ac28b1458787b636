// The lexer: turns the current source into the parser's tokens, looking
// every name up in the symbol table and making Constant symbols for
// literals.  Characters come from a string input layer that holds one line
// at a time.
#pragma once

#include <cstdio>

struct Sym;

constexpr int INPUT_TEXT_MAX = 512;

// The lexer's state.  It persists across calls, sources and passes; a
// source that a translation error abandons leaves it to lexer_reset.
// Two states compare equal when the lexer reads on from either alike:
// the fields in Fresh are left out, as each pass sets them before it reads
// them.  A new field is compared unless it is put into Fresh.
struct LexerState {
  // What one pass leaves here does not reach the next.
  struct Fresh {
    int stmt_counter = 1;      // the statement number the console prompt shows; set at each pass's start
    char prompt_buf[12] = {};  // " VeKT (n) " for the standard input; written before each prompt
    // Equal by construction: see above.
    bool operator==(const Fresh &) const { return true; }
  };
  int at_line_start = 1;   // the next token begins a line, so '#' starts a line marker
  int prompt_needed = 1;   // a new console prompt is due
  int expect_operand = 1;  // the previous token did not end an operand
  int bracket_depth = 0;   // nesting of [ ... ]
  int paren_depth = 0;     // nesting of ( ... ) inside brackets
  int last_char = '\n';    // the last character read
  bool read_hit_end = false;  // the last read found the end of the input
  Fresh fresh;

  bool operator==(const LexerState &) const = default;
};
// The one lexer of the run: lexer_reset starts it afresh at the start of
// the run and after a translation error; the driver sets stmt_counter to
// 1 for each pass.
extern LexerState lexer;

// Seeks the current input to its end, so that nothing more of an abandoned
// source is read, and gives the lexer its start state.
void lexer_reset();

// The parse of a file has ended: what was read ahead of it is given back,
// so that the file stands just behind the last text taken, as if it had
// been read a line at a time, and the next file is read afresh.
void lexer_input_done();

// A line marker sets src_path (the name that messages show) to the
// lexer's own copy of the file name it gives; the lexer frees that copy
// when the next marker replaces it.

// String input: the texts of the input one after the other, each at most
// one line of INPUT_TEXT_MAX - 1 characters, the current one behind the
// previous one, so that a character can be put back even right after a
// refill.  set_string loads the next text behind the current one;
// input_getc refills from the file when the text is used up, with the
// next line of the file (a longer line comes in pieces), read ahead in
// large blocks.
int set_string(const char *text);
int string_getc();
void string_ungetc();
int input_getc(FILE *file);
int skip_blanks();  // blanks and tabs
int skip_white();   // blanks, tabs and line ends, which it counts
// After a '/': skips the comments that follow; 0 at the end of the input,
// 1 when a token follows (a division's '/' is put back).
int skip_comments();
// The operator of two characters that begins with c, or c itself.
int follow_operator(int c);
// A line marker after the '#' at the start of a line; any other line that
// begins with '#' is skipped and counted.
void line_directive();
// The whole string input buffer: the previous text and the current one.
const char *string_buffer();
// Reads the rest of the current input line and starts the next token on a
// fresh line.
void discard_input_line();

// The next token; lexer_token_sym holds the symbol of a name or literal
// token until the next such token (the parser's yylex hands it on as the
// token's value, so that the lexer needs nothing of the parser).
int lexer_next_token();
extern Sym *lexer_token_sym;
