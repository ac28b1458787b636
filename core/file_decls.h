// The C declarations that the functions of the file being written see.  A
// function or an extern variable declared inside a function body stays
// known to the functions after it, but its C declaration is the body's
// alone: a later function that uses it without declaring it itself, while
// the file has no declaration of it at file scope, gets a declaration of
// its own at the head of its body, with the declarations that the first
// pass collects.  Sources whose C sees every declaration do not change.
#pragma once

#include <unordered_set>
#include <vector>

#include "core/state.h"

struct Sym;

struct FileDecls {
  // The names declared at the file scope of the file, or defined in it, so
  // far in this pass.
  std::unordered_set<const Sym *> at_file_scope;
  // The names whose declarations so far stand only in function bodies.
  std::vector<Sym *> in_bodies_only;
};
extern FileDecls file_decls;

// A pass over a file begins.
void file_decls_reset();
// The name is declared at file scope, or a function of that name defined.
void note_file_scope_declaration(const Sym *sym);
// A function or an extern variable is declared in the current body.
void note_body_declaration(Sym *sym);

void note_body_only_use(Sym *sym);
// The parser appends a symbol to the unit: inside a definition, a name of
// in_bodies_only is a use of it.
inline void note_name_use(Sym *sym) {
  if (!file_decls.in_bodies_only.empty() && gen.in_func_def) note_body_only_use(sym);
}

// The names that the current definition uses and whose declarations it
// does not see, in the order of their first use; the definition's record
// of uses and declarations starts again.
std::vector<Sym *> take_unseen_declarations();
