// The symbol table: one doubly linked list of Sym records from the head
// TOPSYM (oldest) to sym_head (newest).  Every name, literal, constant,
// keyword, function and intermediate result is a Sym.  A lookup finds the
// newest symbol of a C text, so a later symbol hides an earlier one.  The
// symbols whose C text is a name (letters, digits and '_', not beginning
// with a digit) are also filed in a table of names, so that looking a name
// up does not walk the list; the texts of literals and temporaries never
// are, and a lookup of such a text walks the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/codes.h"
#include "core/names.h"

struct Matrix;
struct Polynomial;
struct Rational;
struct Complex;
struct vkString;
struct List;
struct FuncNode;
struct BuiltinEntry;

union SymValue {
  int i;
  double d;
  void *p;
};

struct Sym {
  char *c_text;     // the C expression that yields the value; the lookup key
  char *c_ref;      // the C variable that holds it
  char *disp_text;  // source-like text for messages
  int16_t static_flag;
  int16_t kind;     // SymKind, or a keyword's token
  int16_t cls;      // SymClass, or a class keyword's token
  SymValue value;
  Sym *older;
  Sym *newer;
  // The table of names: the name of c_text (null when c_text is no name)
  // and the other symbols of that name, newest first.
  NameEntry *name;
  Sym *same_older;
  Sym *same_newer;
  // The symbols made during the current unit, whose texts may lie in the
  // unit's memory: the next of them, and which of the three texts do.
  Sym *unit_next;
  uint8_t unit_texts;
  bool in_unit;
  bool released;
  uint32_t serial;  // the order of making
  // The lengths of c_text and disp_text, kept with them.
  uint32_t c_length;
  uint32_t disp_length;
};

// Creation codes (beside the class codes 1 to 10 and the kinds above) that
// SymDef and SymSet take with a pointer to the value.
namespace SymCode {
constexpr int ConstReal = 278;
constexpr int ConstInteger = 279;
constexpr int ConstString = 280;
constexpr int ConstPolynomial = 281;
constexpr int ConstRational = 282;
constexpr int ConstList = 283;
constexpr int UnsetMatrix = 287;
constexpr int UnsetReal = 288;
constexpr int UnsetComplex = 289;
constexpr int UnsetInteger = 290;
constexpr int UnsetString = 291;
constexpr int UnsetPolynomial = 293;
constexpr int UnsetRational = 294;
constexpr int UnsetList = 295;
constexpr int UnsetArray = 296;
constexpr int UnsetIndex = 297;
}

extern Sym *sym_head;        // newest symbol
extern Sym *sym_top;         // the head TOPSYM
extern Sym *sym_scope_mark;  // newest symbol at the start of the current definition

// The makers and text setters say by their endings what text they take:
// none, a text ended by its terminator, copied; N, the n characters at
// text, copied; InRoom, a text of n characters built in a room of
// SymTextRoom, taken over without a copy; Entry, the text of a name entry;
// Of, the C text of another symbol.
//
// Sets kind, class and value by a creation code: for an Integer or Real
// code, a new name and a code of no class (a keyword's token) the value is
// copied from the int or double it points to (null: 0); the other codes
// keep the pointer (an object, a function's record, a handler).
Sym *SymSet(Sym *sym, int code, const void *value);
// A new newest symbol of the text, given its kind, class and value by
// SymSet.
Sym *SymDef(const char *text, int code, const void *value);
Sym *SymDefN(const char *text, size_t n, int code, const void *value);
// SymDef of a value object: code is a class code or a creation code of an
// object's class.
Sym *SymObjDef(const char *text, int code, void *object);
// Room for a text of n characters and its terminator where a new
// symbol's texts live, so that a text built there is taken without a copy
// by SymDefInRoom (as the new symbol's texts) or SymSetDispInRoom (as the
// display text of a symbol made during the current unit).
char *SymTextRoom(size_t n);
Sym *SymDefInRoom(char *text, size_t n, int code, const void *value);
// A new name (kind and class NewName, the value 0).
Sym *SymDefEntry(NameEntry *entry);
// Gives the rooms of the texts of a temporary that the operator engine
// has just released to later texts of the unit; its texts become null.
void SymRecycleTexts(Sym *sym);
Sym *SymLookup(const char *name);
// The entry of the name of n characters at text, whose hash (name_hash)
// is given, made when it is new, so that the lexer looks each name up
// without copying it.  When the entry has no symbol, the lexer makes a new
// name for it with SymDefEntry, which tells a watcher of the pass of the
// lookup (core/pass_watch.h).
NameEntry *SymNameEntry(const char *text, size_t n, uint32_t hash);
Sym *SymSetClass(Sym *sym, int cls);
Sym *SymSetKind(Sym *sym, int kind);
Sym *SymSetStatic(Sym *sym, int flag);
// The setters of the three texts; SymSetCText and SymSetCRef take a null
// text as empty.
Sym *SymSetCText(Sym *sym, const char *text);
Sym *SymSetCRef(Sym *sym, const char *text);
// The C text of another symbol as the C reference: a name's text, which
// lasts, is shared rather than copied.
Sym *SymSetCRefOf(Sym *sym, const Sym *of);
// Gives a variable its C name of its own (core/reserved.h) as its C text
// and C reference; the symbol stays filed under its name, and its display
// text stays the name.
Sym *SymSetOwnCName(Sym *sym, std::string_view own);
Sym *SymSetDispN(Sym *sym, const char *text, size_t n);
Sym *SymSetDispInRoom(Sym *sym, char *text, size_t n);
void SymUndef(Sym *sym);
void SymUndefFrom(Sym *sym);
void SymTmpUndef(Sym *sym);  // only a TempVar
void SymValueUndef(Sym *sym);
// Frees a function's record (FuncNodeFree); the newest symbol of its name,
// which may point at it, no longer does.
void SymFuncRecordFree(FuncNode *node);
// A new empty value for a class code or class keyword (for an Integer or
// Real, a pointer to 0); "Not suitable class" for any other code.
void *SymValueDef(int code);
// The same for a declared variable: the object is a named variable's
// (type 1), but a complex one's.
void *SymVarValueDef(int code);

// Temporaries of the kind of a model object: the element kind of a matrix
// (an Index is always real), the coefficients of a polynomial or rational.
Sym *SymMatTmpDef(const char *name, Matrix *model, int cls);
Sym *SymPolyTmpDef(const char *name, Polynomial *model);
Sym *SymRatTmpDef(const char *name, Rational *model);

void SymTopDef();
// A definition's scope: every symbol made after SymScopeBegin is released
// by SymScopeEnd, but those that SymScopeExempt moves before the mark (a
// defined function, a global declared inside).
void SymScopeBegin();
Sym *SymScopeExempt(Sym *sym);
void SymScopeEnd();
// Releases the symbols of a definition that a translation error abandoned:
// they must not outlive it, or the next source would see them as globals.
// The mark goes first, so that a release that reports cannot loop here.
void SymScopeUnwind();
// True when sym was made inside the current definition (newer than the mark).
bool SymInScope(const Sym *sym);
// The serial number the next symbol gets.
extern uint32_t sym_next_serial;

// The end of a top-level unit: the texts of the symbols made during it
// that outlive it move to memory that lasts, the records of those that did
// not are reused, and the unit's memory is given back.
void SymUnitEnd();
// The keywords, class keywords and constants, then the built-in table
// (ended by a row without a name).
void SymTableInit(const BuiltinEntry *builtins);

// ---- predicates ----
// A user function or procedure (declared, defined, or a function-valued
// parameter); not a built-in.
inline bool sym_is_function(const Sym *s) { return s->kind == SymKind::UserFunc || s->kind == SymKind::UserProc; }
inline bool sym_is_builtin(const Sym *s) { return s->kind == SymKind::BuiltinFunc || s->kind == SymKind::BuiltinProc; }
// A declared variable, set or not yet set.
inline bool sym_is_variable(const Sym *s) { return s->kind == SymKind::DefinedVar || s->kind == SymKind::UnsetVar; }

// A symbol's C and display texts with their lengths.
inline std::string_view sym_c_view(const Sym *s) { return {s->c_text, s->c_length}; }
inline std::string_view sym_disp_view(const Sym *s) { return {s->disp_text, s->disp_length}; }
// The name a lookup finds the symbol by: the name it is filed under, which
// is its C text but for a variable with a C name of its own; the C text of
// a symbol of no name.
inline const char *sym_name(const Sym *s) { return s->name ? s->name->text : s->c_text; }

// Typed views of a symbol's value.
inline Matrix *sym_mat(const Sym *s) { return static_cast<Matrix *>(s->value.p); }
inline Polynomial *sym_poly(const Sym *s) { return static_cast<Polynomial *>(s->value.p); }
inline Rational *sym_rat(const Sym *s) { return static_cast<Rational *>(s->value.p); }
inline Complex *sym_comp(const Sym *s) { return static_cast<Complex *>(s->value.p); }
inline vkString *sym_str(const Sym *s) { return static_cast<vkString *>(s->value.p); }
inline List *sym_list(const Sym *s) { return static_cast<List *>(s->value.p); }
inline FuncNode *sym_func(const Sym *s) { return static_cast<FuncNode *>(s->value.p); }
// The record of a user function's symbol; null for any other symbol.
inline FuncNode *sym_func_record(const Sym *s) { return sym_is_function(s) ? sym_func(s) : nullptr; }
// The C name of a user function or procedure, as its calls, its
// declaration and a built-in that is given it as an argument write it: its
// C reference ("(*f)" for a function-valued parameter), after the prefix of
// a require clause and "_".
std::string func_c_name(const Sym *fn);
// The class of the value a symbol stands for: a bare function or procedure
// name carries its result class but stands for no such value, so it gets 0.
inline int value_class(const Sym *s) { return sym_is_function(s) ? 0 : s->cls; }
