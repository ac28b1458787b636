// Diagnostics: operand checks, error and warning reports and the log file.
// A translation error is reported once and then ends in
// execerror_recovery, which throws TranslationAbort (base/abort.h).
#pragma once

#include <string>

#include "base/abort.h"
#include "base/log.h"

struct Sym;

Sym *verify_defined(Sym *sym);
void verify_defined2(Sym *a, Sym *b);
void verify_defined3(Sym *a, Sym *b, Sym *c);
Sym *verify_set(Sym *sym);
void verify_set2(Sym *a, Sym *b);
// An operand whose value is used: verify_defined, then verify_set.
Sym *verify_value(Sym *sym);
// An operand that names a class: the class code of a class-name symbol (class_of_keyword of its keyword);
// any other symbol is reported as "Not suitable class name".
int class_of_classname(Sym *sym);

[[noreturn]] void symbol_error(const char *msg, Sym *sym);
[[noreturn]] void symbols_error(const char *msg, Sym *a, Sym *b);
[[noreturn]] void compile_error(const char *msg, const char *text);
// The messages print_error and print_symbol_error have printed, every
// report of the run: what a pass reported is the difference.
extern long messages_printed;
void print_error(const char *msg, const char *text);
void print_symbol_error(const char *msg, Sym *a, Sym *b);
[[noreturn]] void yyerror(const char *msg);
// The texts that print_error and print_symbol_error write.
std::string error_report(const char *msg, const char *text);
std::string symbol_report(const char *msg, const Sym *a, const Sym *b);

// A report made where its fault was met and given later, where it is
// known to be one: as compile_error or symbol_error would have given it
// there, to the log too when it is one with a text.
struct HeldReport {
  std::string text;
  bool with_text;  // compile_error's kind, which -withlog logs
};
HeldReport hold_compile_error(const char *msg, const char *text);
HeldReport hold_symbol_error(const char *msg, const Sym *sym);
[[noreturn]] void held_error(const HeldReport &report);

const char *class_name(const Sym *sym);
const char *kind_name(const Sym *sym);
