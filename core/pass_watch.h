// The hooks through which a watcher of a translation pass (the driver's
// single pass) sees what the pass does.  The watcher installs them for the
// pass it watches; otherwise every one is null, and the translation pays a
// test of a pointer at each place.
#pragma once

#include <string>

struct Sym;
struct NameEntry;

struct PassWatch {
  // The program looked a name up; made is the new name that the lexer
  // made for it at once because none was there (null otherwise).  The
  // symbol table calls it at its lookups, not where it files a symbol.
  void (*name_lookup)(NameEntry *entry, const Sym *made);
  // A symbol outlives the unit that made it: called at the unit's end.
  void (*unit_survivor)(Sym *sym);
  // The text of a definition's body reaches the place where the
  // declarations that the first pass collects stand.
  void (*body_decls_here)();
  // The definition of fn ends with those declarations.
  void (*body_end)(Sym *fn, const std::string &decls);
};
extern PassWatch pass_watch;

inline void watch_body_decls_here() {
  if (pass_watch.body_decls_here) pass_watch.body_decls_here();
}
inline void watch_body_end(Sym *fn, const std::string &decls) {
  if (pass_watch.body_end) pass_watch.body_end(fn, decls);
}
