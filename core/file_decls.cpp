// The C declarations that the functions of the file being written see.
#include "core/file_decls.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/sym.h"

FileDecls file_decls;

namespace {

template <class T>
bool holds(const std::vector<T> &list, const Sym *sym) {
  return std::find(list.begin(), list.end(), sym) != list.end();
}

// Whether the C declarations of the name stand only elsewhere: in function
// bodies, or in the files read before this one, while this file's file
// scope declares it not.  Every variable or function that an earlier file
// made outlives it: a global, or a function.
bool declared_elsewhere(const Sym *sym) {
  bool earlier = sym->serial < file_decls.first_serial &&
                 (sym_is_function(sym) || sym->kind == SymKind::DefinedVar);
  return (earlier || file_decls.in_bodies_only.count(sym)) && !file_decls.at_file_scope.count(sym);
}

}  // namespace

void file_decls_reset() {
  uint32_t first_serial = file_decls.first_serial;
  file_decls = FileDecls{};
  file_decls.first_serial = first_serial;
}

void file_decls_file_done() { file_decls.first_serial = sym_next_serial; }

void note_file_scope_declaration(const Sym *sym) {
  file_decls.at_file_scope.insert(sym);
  file_decls.in_bodies_only.erase(sym);
}

void note_body_declaration(Sym *sym) {
  gen.fresh.body_declared.push_back(sym);
  if (!file_decls.at_file_scope.count(sym)) file_decls.in_bodies_only.insert(sym);
  if (sym->kind != SymKind::DefinedVar || SymInScope(sym)) return;
  // A global that hides a built-in the earlier definitions used: in the
  // next pass they name the global.
  for (const Sym *older = sym->same_older; older; older = older->same_older) {
    if (!sym_is_builtin(older)) continue;
    if (older->serial < file_decls.builtin_users.size()) {
      for (Sym *fn : std::exchange(file_decls.builtin_users[older->serial], {}))
        if (fn != gen.fresh.cur_func) file_decls.hiding_globals.emplace_back(fn, sym);
    }
    break;
  }
}

// Some instructions take no symbol.
void note_use_declared_elsewhere(Sym *sym) {
  if (sym && declared_elsewhere(sym) && !holds(gen.fresh.body_only_used, sym)) gen.fresh.body_only_used.push_back(sym);
}

void note_builtin_use(const Sym *builtin) {
  if (builtin->serial >= file_decls.builtin_users.size()) file_decls.builtin_users.resize(builtin->serial + 1);
  // The uses of one definition come together: each function once.
  std::vector<Sym *> &users = file_decls.builtin_users[builtin->serial];
  if (users.empty() || users.back() != gen.fresh.cur_func) users.push_back(gen.fresh.cur_func);
}

bool from_earlier_file(const Sym *sym) {
  return sym->serial < file_decls.first_serial && !file_decls.at_file_scope.count(sym);
}

std::vector<Sym *> take_unseen_declarations() {
  std::vector<Sym *> unseen;
  for (Sym *sym : gen.fresh.body_only_used)
    if (!holds(gen.fresh.body_declared, sym)) unseen.push_back(sym);
  gen.fresh.body_only_used.clear();
  gen.fresh.body_declared.clear();
  return unseen;
}

std::vector<std::pair<Sym *, Sym *>> take_hiding_globals() { return std::exchange(file_decls.hiding_globals, {}); }

bool listed_in_header(const Sym *sym) {
  for (const Sym *param : gen.fresh.header_params)
    if (strcmp(sym_name(param), sym_name(sym)) == 0) return true;
  return false;
}

bool declared_in_definition(const Sym *sym, bool body_declarations) {
  if (!gen.in_arg_decls && listed_in_header(sym)) return true;
  if ((sym_is_variable(sym) || sym_is_function(sym)) && SymInScope(sym)) return true;
  return body_declarations && holds(gen.fresh.body_declared, sym);
}
