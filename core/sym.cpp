// The symbol table.
#include "core/sym.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/call.h"
#include "core/classes.h"
#include "core/diag.h"
#include "core/functab.h"
#include "objects/memory.h"
#include "objects/objects.h"

Sym *sym_head = nullptr;
Sym *sym_top = nullptr;
Sym *sym_scope_mark = nullptr;

namespace {

// How SymSet stores the value it is given.
enum class Store { Pointer, CopyInt, Copy8 };

// kind TempVar, unless the symbol is already a DefinedVar
constexpr int KIND_TEMP_UNLESS_DEFINED = -1;

struct SymCodeRow {
  int code;
  int kind;
  int cls;
  Store store;
};

// The creation codes: what kind, class and value a code gives a symbol.
// Any code not listed sets kind and class to the code and copies 8 bytes.
constexpr SymCodeRow sym_code_table[] = {
    {SymClass::String, KIND_TEMP_UNLESS_DEFINED, SymClass::String, Store::Pointer},
    {SymClass::Integer, KIND_TEMP_UNLESS_DEFINED, SymClass::Integer, Store::CopyInt},
    {SymClass::Real, KIND_TEMP_UNLESS_DEFINED, SymClass::Real, Store::Copy8},
    {SymClass::Complex, KIND_TEMP_UNLESS_DEFINED, SymClass::Complex, Store::Pointer},
    {SymClass::Polynomial, KIND_TEMP_UNLESS_DEFINED, SymClass::Polynomial, Store::Pointer},
    {SymClass::Rational, KIND_TEMP_UNLESS_DEFINED, SymClass::Rational, Store::Pointer},
    {SymClass::Matrix, KIND_TEMP_UNLESS_DEFINED, SymClass::Matrix, Store::Pointer},
    {SymClass::Array, KIND_TEMP_UNLESS_DEFINED, SymClass::Array, Store::Pointer},
    {SymClass::Index, KIND_TEMP_UNLESS_DEFINED, SymClass::Index, Store::Pointer},
    {SymClass::List, KIND_TEMP_UNLESS_DEFINED, SymClass::List, Store::Pointer},
    {SymKind::NewName, SymKind::NewName, SymKind::NewName, Store::Copy8},
    {SymKind::UserFunc, SymKind::UserFunc, SymKind::NewName, Store::Pointer},
    {SymKind::UserProc, SymKind::UserProc, SymKind::NewName, Store::Pointer},
    {SymCode::ConstReal, SymKind::Constant, SymClass::Real, Store::Copy8},
    {SymCode::ConstInteger, SymKind::Constant, SymClass::Integer, Store::CopyInt},
    {SymCode::ConstString, SymKind::Constant, SymClass::String, Store::Pointer},
    {SymCode::ConstPolynomial, SymKind::Constant, SymClass::Polynomial, Store::Pointer},
    {SymCode::ConstRational, SymKind::Constant, SymClass::Rational, Store::Pointer},
    {SymCode::ConstList, SymKind::Constant, SymClass::List, Store::Pointer},
    {SymCode::UnsetMatrix, SymKind::UnsetVar, SymClass::Matrix, Store::Pointer},
    {SymCode::UnsetReal, SymKind::UnsetVar, SymClass::Real, Store::Copy8},
    {SymCode::UnsetComplex, SymKind::UnsetVar, SymClass::Complex, Store::Pointer},
    {SymCode::UnsetInteger, SymKind::UnsetVar, SymClass::Integer, Store::CopyInt},
    {SymCode::UnsetString, SymKind::UnsetVar, SymClass::String, Store::Pointer},
    {SymCode::UnsetPolynomial, SymKind::UnsetVar, SymClass::Polynomial, Store::Pointer},
    {SymCode::UnsetRational, SymKind::UnsetVar, SymClass::Rational, Store::Pointer},
    {SymCode::UnsetList, SymKind::UnsetVar, SymClass::List, Store::Pointer},
    {SymCode::UnsetArray, SymKind::UnsetVar, SymClass::Array, Store::Pointer},
    {SymCode::UnsetIndex, SymKind::UnsetVar, SymClass::Index, Store::Pointer},
    {SymKind::BuiltinFunc, SymKind::BuiltinFunc, SymKind::BuiltinFunc, Store::Pointer},
    {SymKind::BuiltinProc, SymKind::BuiltinProc, SymKind::BuiltinProc, Store::Pointer},
};

constexpr int SYM_CODE_LIMIT = 400;

const SymCodeRow *sym_code_row(int code) {
  static const auto index = [] {
    std::array<const SymCodeRow *, SYM_CODE_LIMIT> rows{};
    for (const SymCodeRow &row : sym_code_table) rows[row.code] = &row;
    return rows;
  }();
  return code >= 0 && code < SYM_CODE_LIMIT ? index[code] : nullptr;
}

// What SymValueDef gives an Integer or a Real: a zero that SymSet copies.
const int int_zero = 0;
const double real_zero = 0.0;

struct NameToken {
  const char *name;
  int token;
};

constexpr NameToken keyword_table[] = {
    {"Func", Tok::FUNC},       {"break", Tok::BREAK},     {"case", Tok::CASE},
    {"chdir", Tok::CHDIR},     {"clear", Tok::CLEAR},     {"continue", Tok::CONTINUE},
    {"default", Tok::DEFAULT}, {"do", Tok::DO},           {"edit", Tok::EDIT},
    {"else", Tok::ELSE},       {"exit", Tok::EXIT},       {"extern", Tok::EXTERN},
    {"for", Tok::FOR},         {"if", Tok::IF},           {"pause", Tok::PAUSE},
    {"print", Tok::PRINT},     {"quit", Tok::QUIT},       {"read", Tok::READ},
    {"require", Tok::REQUIRE}, {"return", Tok::RETURN},   {"save", Tok::SAVE},
    {"static", Tok::STATIC},   {"switch", Tok::SWITCH},   {"while", Tok::WHILE},
    {"write", Tok::WRITE},
};

struct NameValue {
  const char *name;
  double value;
};

constexpr NameValue constant_table[] = {
    {"PI", 3.141592653589793},
};

// The name index: for each C text, the newest symbol of that text; the
// others follow through same_older in the order of the list.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
// The index's nodes come and go with every temporary: a free list keeps
// them instead of giving each back to the heap.
template <class T>
struct NodePool {
  using value_type = T;
  NodePool() = default;
  template <class U>
  NodePool(const NodePool<U> &) {}
  T *allocate(size_t n) {
    if (n != 1) return std::allocator<T>().allocate(n);
    if (!free_nodes()) return std::allocator<T>().allocate(1);
    FreeNode *node = free_nodes();
    free_nodes() = node->next;
    return reinterpret_cast<T *>(node);
  }
  void deallocate(T *p, size_t n) {
    if (n != 1) return std::allocator<T>().deallocate(p, n);
    FreeNode *node = reinterpret_cast<FreeNode *>(p);
    node->next = free_nodes();
    free_nodes() = node;
  }
  bool operator==(const NodePool &) const { return true; }

 private:
  union FreeNode {
    FreeNode *next;
    alignas(T) unsigned char storage[sizeof(T)];
  };
  static FreeNode *&free_nodes() {
    static FreeNode *head = nullptr;
    return head;
  }
};

// The keys are views of the indexed symbols' own C texts, so that filing a
// symbol copies no text; a key always views the text of the symbol it
// maps to.
std::unordered_map<std::string_view, Sym *, TextHash, std::equal_to<std::string_view>,
                   NodePool<std::pair<const std::string_view, Sym *>>>
    name_index;

// True when a lies newer than b in the symbol list.
bool lies_newer(const Sym *a, const Sym *b) {
  for (const Sym *s = b->newer; s; s = s->newer)
    if (s == a) return true;
  return false;
}

void index_remove(Sym *sym) {
  if (sym->same_older) sym->same_older->same_newer = sym->same_newer;
  if (sym->same_newer) {
    sym->same_newer->same_older = sym->same_older;
  } else {
    auto node = name_index.extract(std::string_view(sym->c_text));
    if (sym->same_older) {
      node.key() = sym->same_older->c_text;
      node.mapped() = sym->same_older;
      name_index.insert(std::move(node));
    }
  }
  sym->same_older = sym->same_newer = nullptr;
}

// Files sym under its C text at its place in the list order.  A new symbol
// is the newest, so the walk ends at once but for a moved or renamed one.
void index_insert(Sym *sym) {
  auto it = name_index.find(std::string_view(sym->c_text));
  if (it == name_index.end()) {
    name_index.emplace(sym->c_text, sym);
    return;
  }
  Sym *newer = nullptr;
  Sym *older = it->second;
  while (older && lies_newer(older, sym)) {
    newer = older;
    older = older->same_older;
  }
  sym->same_newer = newer;
  sym->same_older = older;
  if (older) older->same_newer = sym;
  if (newer) {
    newer->same_older = sym;
  } else {
    auto node = name_index.extract(it);
    node.key() = sym->c_text;
    node.mapped() = sym;
    name_index.insert(std::move(node));
  }
}

void unlink_sym(Sym *sym) {
  if (sym->newer) sym->newer->older = sym->older;
  else sym_head = sym->older;
  if (sym->older) sym->older->newer = sym->newer;
  sym->older = sym->newer = nullptr;
}

// The three texts of a new symbol are one copy of its name until one of
// them is replaced; a text is given back when no other field of the
// symbol still points to it.
bool text_shared(const Sym *sym, const char *const *field) {
  return (field != &sym->c_text && *field == sym->c_text) || (field != &sym->c_ref && *field == sym->c_ref) ||
         (field != &sym->disp_text && *field == sym->disp_text);
}

void replace_text(Sym *sym, char *&field, const char *text) {
  char *copy = StringDup(text ? text : "");
  if (!text_shared(sym, &field)) efree(field);
  field = copy;
}

}  // namespace

Sym *SymDef(const char *name, int code, const void *value) {
  Sym *sym = static_cast<Sym *>(emalloc(sizeof(Sym)));
  sym->c_text = StringDup(name);
  sym->c_ref = sym->c_text;
  sym->disp_text = sym->c_text;
  sym->static_flag = 0;
  sym->kind = 0;
  sym->cls = 0;
  sym->value.p = nullptr;
  sym->older = sym_head;
  sym->newer = nullptr;
  sym->same_older = sym->same_newer = nullptr;
  if (sym_head) sym_head->newer = sym;
  sym_head = sym;
  index_insert(sym);
  return SymSet(sym, code, value);
}

Sym *SymIntDef(const char *name, int code, int value) { return SymDef(name, code, &value); }

// A double's 8 bytes are copied, also into a symbol of a code that is no
// class (a keyword's value is 0).
Sym *SymRealDef(const char *name, int code, double value) { return SymDef(name, code, &value); }

Sym *SymObjDef(const char *name, int code, void *object) { return SymDef(name, code, object); }

Sym *SymNameDef(const char *name) { return SymRealDef(name, SymKind::NewName, 0.0); }

Sym *SymSet(Sym *sym, int code, const void *value) {
  const SymCodeRow *row = sym_code_row(code);
  SymCodeRow other = {code, code, code, Store::Copy8};
  if (!row) row = &other;
  if (row->kind != KIND_TEMP_UNLESS_DEFINED) sym->kind = static_cast<int16_t>(row->kind);
  else if (sym->kind != SymKind::DefinedVar) sym->kind = SymKind::TempVar;
  sym->cls = static_cast<int16_t>(row->cls);
  switch (row->store) {
    case Store::Pointer:
      sym->value.p = const_cast<void *>(value);
      break;
    case Store::CopyInt:
      sym->value.d = 0.0;
      sym->value.i = value ? *static_cast<const int *>(value) : 0;
      break;
    case Store::Copy8:
      if (value) memcpy(&sym->value, value, sizeof sym->value);
      else sym->value.d = 0.0;
      break;
  }
  return sym;
}

Sym *SymLookup(const char *name) {
  auto it = name_index.find(std::string_view(name));
  return it == name_index.end() ? nullptr : it->second;
}

Sym *SymSetClass(Sym *sym, int cls) {
  sym->cls = static_cast<int16_t>(cls);
  return sym;
}

Sym *SymSetKind(Sym *sym, int kind) {
  sym->kind = static_cast<int16_t>(kind);
  return sym;
}

Sym *SymSetStatic(Sym *sym, int flag) {
  sym->static_flag = static_cast<int16_t>(flag);
  return sym;
}

Sym *SymSetCText(Sym *sym, const char *text) {
  index_remove(sym);
  replace_text(sym, sym->c_text, text);
  index_insert(sym);
  return sym;
}

Sym *SymSetCRef(Sym *sym, const char *text) {
  replace_text(sym, sym->c_ref, text);
  return sym;
}

Sym *SymSetText(Sym *sym, const char *text) {
  replace_text(sym, sym->disp_text, text);
  return sym;
}

void SymUndef(Sym *sym) {
  index_remove(sym);
  unlink_sym(sym);
  if (sym->c_ref != sym->c_text) efree(sym->c_ref);
  if (sym->disp_text != sym->c_text && sym->disp_text != sym->c_ref) efree(sym->disp_text);
  efree(sym->c_text);
  SymValueUndef(sym);
  sym->kind = 0;
  sym->cls = 0;
  efree(sym);
}

void SymUndefFrom(Sym *sym) {
  while (sym) {
    Sym *newer = sym->newer;
    SymUndef(sym);
    sym = newer;
  }
}

void SymTmpUndef(Sym *sym) {
  if (sym && sym->kind == SymKind::TempVar) SymUndef(sym);
}

void SymValueUndef(Sym *sym) {
  if (sym->kind == SymKind::NewName) return;
  if (sym_is_function(sym)) {
    if (sym->value.p) FuncNodeFree(sym_func(sym));
    sym->value.p = nullptr;
    return;
  }
  if (!sym->value.p) return;
  switch (sym->cls) {
    case SymClass::Polynomial: PolyUndef(sym_poly(sym)); break;
    case SymClass::Rational: RatUndef(sym_rat(sym)); break;
    case SymClass::Matrix:
    case SymClass::Array:
    case SymClass::Index: MatUndef(sym_mat(sym)); break;
    case SymClass::List: ListUndef(sym_list(sym)); break;
    default: return;  // strings and complex numbers stay in their live lists
  }
  sym->value.p = nullptr;
}

namespace {

// The class keyword of a code: a class code 1 to 10 stands for its own
// keyword; null for a code that names no class of values (void among them).
const KeywordFacts *value_keyword(int code) {
  const KeywordFacts *k = keyword_facts_of(is_value_class(code) ? class_facts[code].keyword : code);
  if (!k || k->cls == SymClass::VoidFunc) compile_error("Not suitable class", "");
  return k;
}

}  // namespace

void *SymValueDef(int code) {
  const KeywordFacts *k = value_keyword(code);
  if (k->new_value) return k->new_value();
  return const_cast<void *>(k->cls == SymClass::Integer ? static_cast<const void *>(&int_zero) : &real_zero);
}

// A complex object keeps type 0; every other object becomes a named
// variable's.  An Integer or Real gets the zero like any other.
void *SymVarValueDef(int code) {
  const KeywordFacts *k = value_keyword(code);
  void *value = SymValueDef(code);
  if (k->new_value && k->cls != SymClass::Complex) set_value_type(k->cls, value, OBJ_VAR);
  return value;
}

Sym *SymMatTmpDef(const char *name, Matrix *model, int cls) {
  Matrix *object = nullptr;
  if (cls == SymClass::Index) object = matrix_value(MAT_REAL);
  else if (model && model->elem_class >= MAT_REAL && model->elem_class <= MAT_C_RATIONAL)
    object = matrix_value(model->elem_class);
  return SymObjDef(name, cls, object);
}

Sym *SymMatrixTmpDef(const char *name, Matrix *model) { return SymMatTmpDef(name, model, SymClass::Matrix); }
Sym *SymArrayTmpDef(const char *name, Matrix *model) { return SymMatTmpDef(name, model, SymClass::Array); }
Sym *SymIndexTmpDef(const char *name, Matrix *model) { return SymMatTmpDef(name, model, SymClass::Index); }

Sym *SymPolyTmpDef(const char *name, Polynomial *model) {
  return SymObjDef(name, SymClass::Polynomial, poly_value(model && model->coef_class));
}

Sym *SymRatTmpDef(const char *name, Rational *model) {
  return SymObjDef(name, SymClass::Rational, rat_value(model && model->coef_class));
}

void SymTopDef() {
  sym_head = nullptr;
  name_index.clear();
  sym_top = SymRealDef("TOPSYM", SymCode::ConstReal, 0.0);
}

void SymScopeBegin() { sym_scope_mark = sym_head; }

Sym *SymScopeExempt(Sym *sym) {
  Sym *mark = sym_scope_mark;
  if (!mark || sym == mark) return sym;
  index_remove(sym);
  unlink_sym(sym);
  sym->older = mark;
  sym->newer = mark->newer;
  if (mark->newer) mark->newer->older = sym;
  else sym_head = sym;
  mark->newer = sym;
  index_insert(sym);
  sym_scope_mark = sym;
  return sym;
}

void SymScopeEnd() {
  if (sym_scope_mark && sym_scope_mark->newer) SymUndefFrom(sym_scope_mark->newer);
  sym_scope_mark = nullptr;
}

void SymScopeUnwind() {
  Sym *mark = sym_scope_mark;
  sym_scope_mark = nullptr;
  if (mark && mark->newer) SymUndefFrom(mark->newer);
}

bool SymInScope(const Sym *sym) {
  if (!sym_scope_mark) return false;
  for (const Sym *s = sym_head; s && s != sym_scope_mark; s = s->older)
    if (s == sym) return true;
  return false;
}

void SymTableInit(const BuiltinEntry *builtins) {
  SymTopDef();
  for (const KeywordFacts &row : keyword_facts) SymSetKind(SymRealDef(row.name, row.token, 0.0), SymKind::ClassName);
  for (const NameToken &row : keyword_table) SymRealDef(row.name, row.token, 0.0);
  for (const NameValue &row : constant_table) SymRealDef(row.name, SymCode::ConstReal, row.value);
  SymIntDef("PID", SymCode::ConstInteger, 0);
  SymRealDef("EPS", SymCode::ConstReal, 2.22044605e-16);
  SymRealDef("Inf", SymCode::ConstReal, inf_value());
  SymRealDef("NaN", SymCode::ConstReal, nan_value());
  for (const BuiltinEntry *row = builtins; row->name; ++row)
    SymDef(row->name, row->kind, reinterpret_cast<const void *>(row->handler));
}
