// The C declarations that the functions of the file being written see.  A
// function or an extern variable declared inside a function body stays
// known to the functions after it, but its C declaration is the body's
// alone; and what the files read before this one declared (the start-up
// files, the sources before it on the command line) stays known to it,
// but their C is not this file's.  A function that uses such a name
// without declaring it itself, while the file has no declaration of it at
// file scope, gets a declaration of its own at the head of its body, with
// the declarations that the first pass collects.  Sources whose C sees
// every declaration do not change.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/state.h"

struct Sym;

struct FileDecls {
  // The names declared at the file scope of the file, or defined in it, so
  // far in this pass.
  std::unordered_set<const Sym *> at_file_scope;
  // The names whose declarations so far stand only in function bodies.
  std::unordered_set<const Sym *> in_bodies_only;
  // The functions whose definitions have used a built-in so far in this
  // pass, by the built-in's serial (the table makes the built-ins first,
  // so their serials are small).  A global that a later body declares
  // with the name of one hides it from the start of the next pass, in the
  // functions before that body too; they get its declaration.
  std::vector<std::vector<Sym *>> builtin_users;
  // Those functions, each with the global it now needs declared, until
  // the definition that declared the global ends.
  std::vector<std::pair<Sym *, Sym *>> hiding_globals;
  // The serial of the first symbol that the file made: an older variable
  // or function was declared by the files read before it.  It changes only
  // between files, so that both passes over a file start from the same.
  uint32_t first_serial = 0;
};
// Emptied for each pass over a file (file_decls_reset, from parse_loop),
// but first_serial, which file_decls_file_done moves on after each file.
extern FileDecls file_decls;

// A pass over a file begins.
void file_decls_reset();
// A file is done (a start-up file, or a source after its last pass): what
// it declared is declared elsewhere for the files after it.
void file_decls_file_done();
// The name is declared at file scope, or a function of that name defined.
void note_file_scope_declaration(const Sym *sym);
// A function or an extern variable is declared in the current body.
void note_body_declaration(Sym *sym);

void note_use_declared_elsewhere(Sym *sym);
// A call of a built-in inside a definition.
void note_builtin_use(const Sym *builtin);
// Whether the name comes from a file read before this one (a start-up
// file, an earlier source) and this file has not declared or defined it
// at file scope so far in this pass.
bool from_earlier_file(const Sym *sym);
// The parser appends a symbol to the unit: inside a definition, a name
// whose declaration stands only in bodies or in other files is a use of it.
inline void note_name_use(Sym *sym) {
  if ((file_decls.first_serial || !file_decls.in_bodies_only.empty()) && gen.in_func_def)
    note_use_declared_elsewhere(sym);
}

// The names that the current definition uses and whose declarations it
// does not see, in the order of their first use; the definition's record
// of uses and declarations starts again.
std::vector<Sym *> take_unseen_declarations();
// The functions before the current definition that used a built-in which
// a global the definition declared now hides, each with that global; the
// list starts again.
std::vector<std::pair<Sym *, Sym *>> take_hiding_globals();

// Whether the header of the definition being parsed lists the name (the
// list lives from the header to the end of the body).
bool listed_in_header(const Sym *sym);
// Whether a declaration of the name in the definition being parsed would
// be a second one in the C block of the definition, which C refuses: the
// name is a parameter of the header (in the body, declared or not), a
// variable or a function-valued parameter of the definition, or, with
// body_declarations, a function or an extern variable that the body has
// declared.
bool declared_in_definition(const Sym *sym, bool body_declarations);
