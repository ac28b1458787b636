// The C declarations that the functions of the file being written see.
#include "core/file_decls.h"

#include <algorithm>

FileDecls file_decls;

namespace {

template <class T>
bool holds(const std::vector<T> &list, const Sym *sym) {
  return std::find(list.begin(), list.end(), sym) != list.end();
}

}  // namespace

void file_decls_reset() { file_decls = FileDecls{}; }

void note_file_scope_declaration(const Sym *sym) {
  file_decls.at_file_scope.insert(sym);
  std::erase(file_decls.in_bodies_only, sym);
}

void note_body_declaration(Sym *sym) {
  gen.body_declared.push_back(sym);
  if (!file_decls.at_file_scope.count(sym) && !holds(file_decls.in_bodies_only, sym))
    file_decls.in_bodies_only.push_back(sym);
}

void note_body_only_use(Sym *sym) {
  if (holds(file_decls.in_bodies_only, sym) && !holds(gen.body_only_used, sym)) gen.body_only_used.push_back(sym);
}

std::vector<Sym *> take_unseen_declarations() {
  std::vector<Sym *> unseen;
  for (Sym *sym : gen.body_only_used)
    if (!holds(gen.body_declared, sym)) unseen.push_back(sym);
  gen.body_only_used.clear();
  gen.body_declared.clear();
  return unseen;
}
