// The function table: FuncNode records and their chain.
#include "core/functab.h"

#include <cstring>

#include "objects/memory.h"

// Keeps function records in a doubly linked chain that starts at a sentinel and grows at
// func_newest. FuncTableInit must run before the first FuncNodeDef, since it resets func_newest
// and would cut earlier records off the chain. A record owns its strings, arrays and marker:
// define_function copies out what it needs, frees the old record and adds a new one at the end.
FuncNode *func_top = nullptr;
FuncNode *func_newest = nullptr;

void FuncTableInit() {
  func_top = static_cast<FuncNode *>(emalloc(sizeof(FuncNode)));
  memset(func_top, 0, sizeof *func_top);
  func_top->name = StringDup("TOPFUNC");
  func_newest = func_top;
}

void FuncTableSourceDone() {
  // Clearing the marker is enough: define_function carries extra_decls over only from a record
  // whose body is set.
  for (FuncNode *node = func_top->newer; node; node = node->newer) FuncNodeSetBody(node, nullptr);
}

// The strings are copied, but body is taken over as it is and later released with efree.
FuncNode *FuncNodeDef(const char *name, int ret_class, char *body, int nargs, const char *prefix,
                      const char *extra_decls) {
  FuncNode *node = static_cast<FuncNode *>(emalloc(sizeof(FuncNode)));
  node->name = StringDup(name);
  node->nargs = nargs;
  node->ret_class = ret_class;
  node->prefix = StringDup(prefix);
  node->flags = 0;
  node->args = nullptr;
  if (nargs > 0) {
    node->args = static_cast<Sym **>(emalloc(nargs * static_cast<int>(sizeof(Sym *))));
    for (int i = 0; i < nargs; ++i) node->args[i] = nullptr;
  }
  node->body = body;
  node->extra_decls = StringDup(extra_decls);
  node->tmp_decls_at = -1;
  node->tmp_decls_size = 0;
  node->arg_classes = nullptr;
  if (nargs > 0) {
    node->arg_classes = static_cast<int *>(emalloc(nargs * static_cast<int>(sizeof(int))));
    for (int i = 0; i < nargs; ++i) node->arg_classes[i] = 0;
  }
  node->older = func_newest;
  node->newer = nullptr;
  if (func_newest) func_newest->newer = node;
  func_newest = node;
  return node;
}

void FuncNodeFree(FuncNode *node) {
  // Freeing the newest record moves func_newest back, so the next FuncNodeDef links to a live one.
  if (node->newer) node->newer->older = node->older;
  else func_newest = node->older;
  if (node->older) node->older->newer = node->newer;
  if (node->body) efree(node->body);
  if (node->args) efree(node->args);
  if (node->arg_classes) efree(node->arg_classes);
  if (node->name) efree(node->name);
  if (node->prefix) efree(node->prefix);
  if (node->extra_decls) efree(node->extra_decls);
  efree(node);
}

void FuncNodeSetBody(FuncNode *node, char *marker) {
  if (node->body) efree(node->body);
  node->body = marker;
}

// Replaces all flags, so it must come before FuncNodeSetArgClasses, whose bit it would otherwise
// drop.
void FuncNodeSetFlags(FuncNode *node, int flags) { node->flags = flags; }

void FuncNodeSetArgClasses(FuncNode *node, const int *classes) {
  for (int i = 0; i < node->nargs; ++i) node->arg_classes[i] = classes[i];
  node->flags |= FUNC_ARGS_KNOWN;
}

void FuncNodeAppendText(FuncNode *node, const char *text) {
  if (!node->extra_decls) {
    node->extra_decls = StringDup(text);
    return;
  }
  size_t old_len = strlen(node->extra_decls);
  size_t add = strlen(text);
  node->extra_decls = static_cast<char *>(erealloc(node->extra_decls, static_cast<int>(old_len + add + 1)));
  memcpy(node->extra_decls + old_len, text, add + 1);
}

void FuncNodeAppendOwnDecls(FuncNode *node, const std::string &text, size_t tmp_at, size_t tmp_size) {
  // Measured before the append, because tmp_at counts from the start of text: with 40 characters
  // present, a tmp_at of 12 is stored as 52.
  size_t before = node->extra_decls ? strlen(node->extra_decls) : 0;
  FuncNodeAppendText(node, text.c_str());
  node->tmp_decls_at = static_cast<int>(before + tmp_at);
  node->tmp_decls_size = static_cast<int>(tmp_size);
}

void FuncNodeSetPrefix(FuncNode *node, const char *path) {
  if (node->prefix) efree(node->prefix);
  node->prefix = nullptr;
  if (!path) return;
  // Works on a copy, as path_directory cuts in place; "x.h" leaves it empty and the prefix null.
  char *dir = StringDup(path);
  path_directory(dir);
  if (*dir) node->prefix = dir;
  else efree(dir);
}

// The text between the last two '/', or everything before the only '/',
// or the empty text when there is none.
void path_directory(char *path) {
  char *last = strrchr(path, '/');
  if (!last) {
    *path = '\0';
    return;
  }
  *last = '\0';
  char *before = strrchr(path, '/');
  // For "lib/mat/x.h" the cut leaves "lib/mat", and "mat" moves to the front with its terminator;
  // the ranges may overlap, hence memmove.
  if (before) memmove(path, before + 1, strlen(before + 1) + 1);
}
