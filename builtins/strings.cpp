// String and list built-ins: character codes, searches and reading by a
// format, lengths and classes (also of nested list elements), making and
// growing lists.
#include "builtins/family.h"
#include "core/sym.h"
#include "core/template_call.h"
#include "core/text.h"

namespace {

using namespace ClassBits;

constexpr BuiltinRow int2str_rows[] = {row1(INT, "vkStringCharToString(%s)", "a", SymClass::String)};
constexpr BuiltinRow strchr_rows[] = {row2(STR, STR, "vkStringIndex(%s)", "*", SymClass::Integer)};
constexpr BuiltinRow strrchr_rows[] = {row2(STR, STR, "vkStringLastIndex(%s)", "*", SymClass::Integer)};
constexpr BuiltinRow sscanf_rows[] = {
    row2(STR, STR, "ListStringScanf(vkStringString(%s), vkStringString(%s))", "ab", SymClass::List),
};
constexpr BuiltinRow length_rows[] = {
    // a string constant's length is the C library's strlen of its literal
    row1(STR, "strlen(%s)", "A", SymClass::Integer).when(Cond::Constant, 0),
    row1(STR, "vkStringLength(%s)", "a", SymClass::Integer),
    row1(MAI, "MatLength(%s)", "a", SymClass::Integer),
    row1(LIST, "ListLength(%s)", "a", SymClass::Integer),
};
constexpr BuiltinRow typeof_rows[] = {row1(LIST, "ListGetClasses(%s)", "a", SymClass::List)};

bool all_integers(int from, int nargs, Sym **args) {
  for (int k = from; k < nargs; ++k)
    if (arg_bit(args[k]) != INT) return false;
  return true;
}

// A list followed by one or more Integer indices: "ROUTINE(list, count,
// index, ...)", the length or the class of the element they reach.
Sym *nested_element(const char *routine, int nargs, Sym **args) {
  if (nargs < 2 || arg_bit(args[0]) != LIST || !all_integers(1, nargs, args)) return nullptr;
  text_set(expr_buf, strfmt("%s(%s, %d", routine, args[0]->c_text, nargs - 1));
  for (int k = 1; k < nargs; ++k) {
    text_append(expr_buf, ", ");
    text_append(expr_buf, args[k]->c_text);
  }
  text_append(expr_buf, ")");
  return new_result(expr_buf, SymClass::Integer, 0);
}

}  // namespace

BUILTIN_ROWS(int2str)
BUILTIN_ROWS(strchr)
BUILTIN_ROWS(strrchr)
BUILTIN_ROWS(sscanf)

Sym *bi_length(int nargs, Sym **args, const char *argtext, int complex_arg) {
  if (nargs != 1) return nested_element("ListGetDeepLength", nargs, args);
  return apply_rows({length_rows, std::size(length_rows)}, nargs, args, argtext, complex_arg);
}

Sym *bi_typeof(int nargs, Sym **args, const char *argtext, int complex_arg) {
  if (nargs != 1) return nested_element("ListGetDeepClass", nargs, args);
  return apply_rows({typeof_rows, std::size(typeof_rows)}, nargs, args, argtext, complex_arg);
}

// The sizes of a nested list: its length, the length of each element, ...
Sym *bi_makelist(int nargs, Sym **args, const char *argtext, int) {
  if (nargs < 1 || !all_integers(0, nargs, args)) return nullptr;
  text_set(expr_buf, strfmt("ListMakeList(%d, %s)", nargs, argtext));
  return new_result(expr_buf, SymClass::List, 0);
}

// The value may be of any class, but not a function's name, which is no
// value the list could hold.
Sym *bi_appendlist(int nargs, Sym **args, const char *, int) {
  if (nargs != 2 || arg_bit(args[0]) != LIST || !(arg_bit(args[1]) & ANY)) return nullptr;
  std::string code = std::to_string(args[1]->cls);
  text_set(expr_buf, fill_operands("ListAppendElement(%s, %d, %s)", "akb", {args[0], args[1]}, {{'k', code}}));
  return new_result(expr_buf, SymClass::List, 0);
}
