// The symbol table.
#include "core/sym.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "builtins/builtins.h"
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

// Zero cells: the value of a new Integer or Real, and of keywords.
const double zero_cell = 0.0;
const int int_zero_cell = 0;
const double var_zero_cell = 0.0;
const int var_int_zero_cell = 0;

struct NameToken {
  const char *name;
  int token;
};

constexpr NameToken class_keyword_table[] = {
    {"Matrix", ClassKeyword::Matrix},         {"CoMatrix", ClassKeyword::CoMatrix},
    {"PoMatrix", ClassKeyword::PoMatrix},     {"RaMatrix", ClassKeyword::RaMatrix},
    {"Array", ClassKeyword::Array},           {"CoArray", ClassKeyword::CoArray},
    {"PoArray", ClassKeyword::PoArray},       {"RaArray", ClassKeyword::RaArray},
    {"Index", ClassKeyword::Index},           {"Complex", ClassKeyword::Complex},
    {"Polynomial", ClassKeyword::Polynomial}, {"CoPolynomial", ClassKeyword::CoPolynomial},
    {"Rational", ClassKeyword::Rational},     {"CORational", ClassKeyword::CORational},
    {"List", ClassKeyword::List},             {"Real", ClassKeyword::Real},
    {"Integer", ClassKeyword::Integer},       {"String", ClassKeyword::String},
    {"void", ClassKeyword::Void},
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
std::unordered_map<std::string, Sym *, TextHash, std::equal_to<>> name_index;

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
    auto it = name_index.find(std::string_view(sym->c_text));
    if (sym->same_older) it->second = sym->same_older;
    else name_index.erase(it);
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
  if (newer) newer->same_older = sym;
  else it->second = sym;
}

void unlink_sym(Sym *sym) {
  if (sym->newer) sym->newer->older = sym->older;
  else sym_head = sym->older;
  if (sym->older) sym->older->newer = sym->newer;
  sym->older = sym->newer = nullptr;
}

void replace_text(char *&field, const char *text) {
  char *copy = StringDup(text ? text : "");
  efree(field);
  field = copy;
}

}  // namespace

Sym *SymDef(const char *name, int code, const void *value) {
  Sym *sym = static_cast<Sym *>(emalloc(sizeof(Sym)));
  sym->c_text = StringDup(name);
  sym->c_ref = StringDup(name);
  sym->disp_text = StringDup(name);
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
  replace_text(sym->c_text, text);
  index_insert(sym);
  return sym;
}

Sym *SymSetCRef(Sym *sym, const char *text) {
  replace_text(sym->c_ref, text);
  return sym;
}

Sym *SymSetText(Sym *sym, const char *text) {
  replace_text(sym->disp_text, text);
  return sym;
}

void SymUndef(Sym *sym) {
  index_remove(sym);
  unlink_sym(sym);
  efree(sym->c_text);
  efree(sym->c_ref);
  efree(sym->disp_text);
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
  if (sym->kind == SymKind::UserFunc || sym->kind == SymKind::UserProc) {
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

void *SymValueDef(int code) {
  switch (code) {
    case SymClass::String:
    case ClassKeyword::String: return vkStringDef("", -1);
    case SymClass::Integer:
    case ClassKeyword::Integer: return const_cast<int *>(&int_zero_cell);
    case SymClass::Real:
    case ClassKeyword::Real: return const_cast<double *>(&zero_cell);
    case SymClass::Complex:
    case ClassKeyword::Complex: return CompDef("", 0, 0);
    case SymClass::Polynomial:
    case ClassKeyword::Polynomial: return PolyDef("", -1, nullptr);
    case ClassKeyword::CoPolynomial: return C_PolyDef("", -1, nullptr);
    case SymClass::Rational:
    case ClassKeyword::Rational: return RatDef("", -1, -1);
    case ClassKeyword::CORational: return C_RatDef("", -1, -1);
    case SymClass::Matrix:
    case SymClass::Array:
    case SymClass::Index:
    case ClassKeyword::Matrix:
    case ClassKeyword::Array:
    case ClassKeyword::Index: return MatDef("", 0, 0);
    case ClassKeyword::CoMatrix:
    case ClassKeyword::CoArray: return C_MatDef("", 0, 0);
    case ClassKeyword::PoMatrix:
    case ClassKeyword::PoArray: return P_MatDef("", 0, 0);
    case ClassKeyword::RaMatrix:
    case ClassKeyword::RaArray: return R_MatDef("", 0, 0);
    case SymClass::List:
    case ClassKeyword::List: return ListDef("", 0);
    default: compile_error("Not suitable class", "");
  }
}

void *SymVarValueDef(int code) {
  switch (code) {
    case SymClass::Integer:
    case ClassKeyword::Integer: return const_cast<int *>(&var_int_zero_cell);
    case SymClass::Real:
    case ClassKeyword::Real: return const_cast<double *>(&var_zero_cell);
    default: break;
  }
  void *object = SymValueDef(code);
  switch (code) {
    case SymClass::String:
    case ClassKeyword::String: MatSetType(static_cast<vkString *>(object), OBJ_VAR); break;
    case SymClass::Polynomial:
    case ClassKeyword::Polynomial:
    case ClassKeyword::CoPolynomial: MatSetClass(static_cast<Polynomial *>(object), OBJ_VAR); break;
    case SymClass::Rational:
    case ClassKeyword::Rational:
    case ClassKeyword::CORational: MatSetType(static_cast<Rational *>(object), OBJ_VAR); break;
    case SymClass::List:
    case ClassKeyword::List: ListSetType(static_cast<List *>(object), OBJ_VAR); break;
    case SymClass::Complex:
    case ClassKeyword::Complex: break;  // a complex object keeps type 0
    default: MatSetType(static_cast<Matrix *>(object), OBJ_VAR); break;
  }
  return object;
}

Sym *SymMatTmpDef(const char *name, Matrix *model, int cls) {
  Matrix *object = nullptr;
  if (cls == SymClass::Index) {
    object = MatDef("", 0, 0);
  } else if (model) {
    switch (model->elem_class) {
      case MAT_REAL: object = MatDef("", 0, 0); break;
      case MAT_COMPLEX: object = C_MatDef("", 0, 0); break;
      case MAT_POLYNOMIAL: object = P_MatDef("", 0, 0); break;
      case MAT_C_POLYNOMIAL: object = MatSetClass(P_MatDef("", 0, 0), MAT_C_POLYNOMIAL); break;
      case MAT_RATIONAL: object = R_MatDef("", 0, 0); break;
      case MAT_C_RATIONAL: object = MatSetClass(R_MatDef("", 0, 0), MAT_C_RATIONAL); break;
      default: break;
    }
  }
  return SymDef(name, cls, object);
}

Sym *SymMatrixTmpDef(const char *name, Matrix *model) { return SymMatTmpDef(name, model, SymClass::Matrix); }
Sym *SymArrayTmpDef(const char *name, Matrix *model) { return SymMatTmpDef(name, model, SymClass::Array); }
Sym *SymIndexTmpDef(const char *name, Matrix *model) { return SymMatTmpDef(name, model, SymClass::Index); }

Sym *SymPolyTmpDef(const char *name, Polynomial *model) {
  Polynomial *object = model && model->coef_class ? C_PolyDef("", -1, nullptr) : PolyDef("", -1, nullptr);
  return SymDef(name, SymClass::Polynomial, object);
}

Sym *SymRatTmpDef(const char *name, Rational *model) {
  Rational *object = model && model->coef_class ? C_RatDef("", -1, -1) : RatDef("", -1, -1);
  return SymDef(name, SymClass::Rational, object);
}

void SymTopDef() {
  sym_head = nullptr;
  name_index.clear();
  sym_top = SymDef("TOPSYM", SymCode::ConstReal, &zero_cell);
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

bool SymInScope(const Sym *sym) {
  if (!sym_scope_mark) return false;
  for (const Sym *s = sym_head; s && s != sym_scope_mark; s = s->older)
    if (s == sym) return true;
  return false;
}

void SymTableInit() {
  SymTopDef();
  for (const NameToken &row : class_keyword_table)
    SymSetKind(SymDef(row.name, row.token, &zero_cell), SymKind::ClassName);
  for (const NameToken &row : keyword_table) SymDef(row.name, row.token, &zero_cell);
  for (const NameValue &row : constant_table) SymDef(row.name, SymCode::ConstReal, &row.value);
  SymDef("PID", SymCode::ConstInteger, &int_zero_cell);
  const double eps = 2.22044605e-16;
  SymDef("EPS", SymCode::ConstReal, &eps);
  const double inf = inf_value();
  SymDef("Inf", SymCode::ConstReal, &inf);
  const double nan = nan_value();
  SymDef("NaN", SymCode::ConstReal, &nan);
  for (const BuiltinEntry *row = builtin_table; row->name; ++row)
    SymDef(row->name, row->kind, reinterpret_cast<const void *>(row->handler));
}
