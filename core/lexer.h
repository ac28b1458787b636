// The lexer: turns the current source into the parser's tokens, looking
// every name up in the symbol table and making Constant symbols for
// literals.  Characters come from a string input layer that holds one line
// at a time.
#pragma once

#include <cstdio>

struct Sym;

// A line marker sets src_path (the name that messages show) to the
// lexer's own copy of the file name it gives; the lexer frees that copy
// when the next marker replaces it.

// Lexer state; it persists across calls, sources and passes.
extern int at_line_start;   // the next token begins a line
extern int prompt_needed;   // a new console prompt is due
extern int expect_operand;  // the previous token did not end an operand
extern int bracket_depth;   // nesting of [ ... ]
extern int paren_depth;     // nesting of ( ... ) inside brackets
extern int last_char;       // the last character read
extern int stmt_counter;    // the statement number the console prompt shows
extern char prompt_buf[12];

constexpr int INPUT_TEXT_MAX = 512;

// String input.
int set_string(const char *text);
int string_getc();
void string_ungetc();
int input_getc(FILE *file);
int skip_blanks();
int skip_white();
int skip_comments();
int follow_operator(int c);
void line_directive();

int yylex();
