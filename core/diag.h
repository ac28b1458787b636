// Diagnostics: operand checks, error and warning reports, the log file and
// the recovery that abandons the current source.  A translation error is
// reported once and then thrown as TranslationAbort, which parse_loop turns
// into -1; outside a parse the driver catches it and fails the run.
#pragma once

struct Sym;

// The one exception type of translation errors.  Deliberately not derived
// from std::exception, so that no generic handler swallows it.
struct TranslationAbort {};

extern const char *const LOG_FILE_NAME;  // "VeKT_log.txt"

Sym *verify_defined(Sym *sym);
void verify_defined2(Sym *a, Sym *b);
void verify_defined3(Sym *a, Sym *b, Sym *c);
Sym *verify_set(Sym *sym);
void verify_set2(Sym *a, Sym *b);
void verify_set3(Sym *a, Sym *b, Sym *c);

[[noreturn]] void symbol_error(const char *msg, Sym *sym);
[[noreturn]] void symbols_error(const char *msg, Sym *a, Sym *b);
[[noreturn]] void compile_error(const char *msg, const char *text);
void print_error(const char *msg, const char *text);
void print_symbol_error(const char *msg, Sym *a, Sym *b);
[[noreturn]] void yyerror(const char *msg);
[[noreturn]] void execerror_recovery();

const char *class_name(const Sym *sym);
const char *kind_name(const Sym *sym);

// Reads the rest of the current input line and starts the next token on a
// fresh line.
void discard_input_line();
