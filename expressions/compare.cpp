// The comparison and logical operators, plain and element-wise.
#include <string>
#include <vector>

#include "core/classes.h"
#include "core/instructions.h"
#include "core/state.h"
#include "core/sym.h"
#include "expressions/optable.h"

using namespace ClassBits;

namespace {

// Turns comparisons and logical operators into C text through class tables, as the arithmetic
// operators do. The plain operators use constant tables with a column for each operator, while the
// dotted binary ones get a table each, built at first use by filling an operator's texts into
// shared patterns. The operators && and || also use the stack gen.operand_stores: op_cond_operand
// opens an entry for the right operand, and the operator takes it off and puts the assignments
// collected there in front of that operand's C text. The entry must therefore be opened before the
// operator runs.
constexpr const char *CANT_COMPARE = "Can't compare these variables";
// Given by the rows that catch a matrix compared with a number that is not the constant zero. They
// have the same classes as the RightZero and LeftZero rows and must stay after them, or the zero
// comparisons would be refused too.
constexpr const char *NOT_ZERO = "Number must be zero";

// >, >=, < and <= (the columns).  A matrix compares as a whole only with
// the constant zero; a scalar on the left of an Array is mirrored.
constexpr OpRow relational_rows[] = {
    {NUM, NUM, {"(%s > %s)", "(%s >= %s)", "(%s < %s)", "(%s <= %s)"}, "LR", SymClass::Integer},
    {.left = MAT,
     .right = NUM,
     .templ = {"(MatIsPositive(%s))", "(MatIsPositiveSemi(%s))", "(MatIsNegative(%s))", "(MatIsNegativeSemi(%s))"},
     .args = "L",
     .cls = SymClass::Integer,
     .test = Test::RightZero},
    {.left = NUM,
     .right = MAT,
     .templ = {"(MatIsNegative(%s))", "(MatIsNegativeSemi(%s))", "(MatIsPositive(%s))", "(MatIsPositiveSemi(%s))"},
     .args = "R",
     .cls = SymClass::Integer,
     .test = Test::LeftZero},
    {.left = MAT, .right = NUM, .error = NOT_ZERO},
    {.left = NUM, .right = MAT, .error = NOT_ZERO},
    {MAT,
     MAT,
     {"(MatIsPositive(MatSub(%s, %s)))", "(MatIsPositiveSemi(MatSub(%s, %s)))", "(MatIsNegative(MatSub(%s, %s)))",
      "(MatIsNegativeSemi(MatSub(%s, %s)))"},
     "LR",
     SymClass::Integer},
    {ARR,
     INT,
     {"MatCompareElemD(%s, (double)%s, \">\")", "MatCompareElemD(%s, (double)%s, \">=\")",
      "MatCompareElemD(%s, (double)%s, \"<\")", "MatCompareElemD(%s, (double)%s, \"<=\")"},
     "LR",
     SymClass::Array},
    {ARR,
     REAL,
     {"MatCompareElemD(%s, %s, \">\")", "MatCompareElemD(%s, %s, \">=\")", "MatCompareElemD(%s, %s, \"<\")",
      "MatCompareElemD(%s, %s, \"<=\")"},
     "LR",
     SymClass::Array},
    {INT,
     ARR,
     {"MatCompareElemD(%s, (double)%s, \"<\")", "MatCompareElemD(%s, (double)%s, \"<=\")",
      "MatCompareElemD(%s, (double)%s, \">\")", "MatCompareElemD(%s, (double)%s, \">=\")"},
     "RL",
     SymClass::Array},
    {REAL,
     ARR,
     {"MatCompareElemD(%s, %s, \"<\")", "MatCompareElemD(%s, %s, \"<=\")", "MatCompareElemD(%s, %s, \">\")",
      "MatCompareElemD(%s,%s, \">=\")"},
     "RL",
     SymClass::Array},
    {ARR,
     ARR,
     {"MatCompareElem(%s, %s, \">\")", "MatCompareElem(%s, %s, \">=\")", "MatCompareElem(%s, %s, \"<\")",
      "MatCompareElem(%s, %s, \"<=\")"},
     "LR",
     SymClass::Array},
};
// The columns are >, >=, < and <=, which op_gt to op_le pick as 0 to 3. With the number on the
// left the test is turned round: 0 > A becomes MatIsNegative(A), and for an Array a, 2 > a becomes
// MatCompareElemD(a, (double)2, "<"). Two matrices are compared by the sign of their difference,
// so A > B asks whether A - B is positive. Only the Array rows give an Array; the rest give one
// Integer.
constexpr OpTable relational_table =
    op_table(relational_rows, CANT_COMPARE, "(%s > %s)", "(%s >= %s)", "(%s < %s)", "(%s <= %s)");

// == and != (the columns).
constexpr OpRow equality_rows[] = {
    {STR, STR, {"(!vkStringCompare(%s, %s))", "vkStringCompare(%s, %s)"}, "LR", SymClass::Integer},
    {NUM, NUM, {"(%s == %s)", "(%s != %s)"}, "LR", SymClass::Integer},
    {COMP, COMP, {"CompIsEqual(%s, %s)", "CompIsNotEqual(%s, %s)"}, "LR", SymClass::Integer},
    {POLY, POLY, {"PolyIsEqual(%s, %s)", "PolyIsNotEqual(%s, %s)"}, "LR", SymClass::Integer},
    {RAT, RAT, {"RatIsEqual(%s, %s)", "RatIsNotEqual(%s, %s)"}, "LR", SymClass::Integer},
    {.left = MAT,
     .right = NUM,
     .templ = {"(MatIsZero(%s))", "(MatIsNonZero(%s))"},
     .args = "L",
     .cls = SymClass::Integer,
     .test = Test::RightZero},
    {.left = NUM,
     .right = MAT,
     .templ = {"(MatIsZero(%s))", "(MatIsNonZero(%s))"},
     .args = "R",
     .cls = SymClass::Integer,
     .test = Test::LeftZero},
    {.left = MAT, .right = NUM, .error = NOT_ZERO},
    {.left = NUM, .right = MAT, .error = NOT_ZERO},
    {MAT, MAT, {"(MatIsEqual(%s, %s))", "(MatIsNotEqual(%s, %s))"}, "LR", SymClass::Integer},
    {IDX, IDX, {"(MatIsEqual(%s, %s))", "(MatIsNotEqual(%s, %s))"}, "LR", SymClass::Integer},
    {LIST, LIST, {"(ListIsEqual(%s, %s))", "(ListIsNotEqual(%s, %s))"}, "LR", SymClass::Integer},
    {INT, CNAME, {"(%s == %d)", "(%s != %d)"}, "Lr", SymClass::Integer},
    {CNAME, INT, {"(%d == %s)", "(%d != %s)"}, "lR", SymClass::Integer},
    {ARR, INT, {"MatCompareElemD(%s, (double)%s, \"==\")", "MatCompareElemD(%s, (double)%s, \"!=\")"}, "LR",
     SymClass::Array},
    {ARR, REAL, {"MatCompareElemD(%s, %s, \"==\")", "MatCompareElemD(%s, %s, \"!=\")"}, "LR", SymClass::Array},
    {ARR, COMP, {"MatCompareElemC(%s, %s, \"==\")", "MatCompareElemC(%s, %s, \"!=\")"}, "LR", SymClass::Array},
    {INT, ARR, {"MatCompareElemD(%s, (double)%s, \"==\")", "MatCompareElemD(%s, (double)%s, \"!=\")"}, "RL",
     SymClass::Array},
    {REAL, ARR, {"MatCompareElemD(%s, %s, \"==\")", "MatCompareElemD(%s, %s, \"!=\")"}, "RL", SymClass::Array},
    {COMP, ARR, {"MatCompareElemC(%s, %s, \"==\")", "MatCompareElemC(%s, %s, \"!=\")"}, "RL", SymClass::Array},
    {ARR, ARR, {"MatCompareElem(%s, %s, \"==\")", "MatCompareElem(%s, %s, \"!=\")"}, "LR", SymClass::Array},
};
// A whole comparison gives an Integer, one with an Array gives an Array of element results. The
// small letters in the argument strings fill a %d with a number taken from that operand, where the
// capitals fill a %s with its text; this is how an Integer is compared with a class name. Equality
// needs no mirrored operator, so the rows with the Array on the right only swap the arguments.
constexpr OpTable equality_table = op_table(equality_rows, CANT_COMPARE, "(%s == %s)", "(%s != %s)");

// && and || (the columns).
constexpr OpRow logical_rows[] = {
    {NUM, NUM, {"(%s && %s)", "(%s || %s)"}, "LR", SymClass::Integer},
    {ARR, ARR, {"MatCompareElem(%s, %s, \"&&\")", "MatCompareElem(%s, %s, \"||\")"}, "LR", SymClass::Array},
};
// Only the number row becomes a C && or || that can skip its right side. In the Array row both
// texts are arguments of one call, so C evaluates both.
constexpr OpTable logical_table = op_table(logical_rows, CANT_COMPARE, "(%s && %s)", "(%s || %s)");

// ! and .! (one column each).
constexpr OpRow not_rows[] = {
    {INT, 0, {"(%s == 0)"}, "X", SymClass::Integer},
    {REAL, 0, {"(%s == 0.0)"}, "X", SymClass::Integer},
    {ARR, 0, {"MatNotElem(%s)"}, "X", SymClass::Array},
};
// Unlike !, the dotted form also takes a Matrix and a List, and its result is an Array in each
// case.
constexpr OpRow dot_not_rows[] = {
    {MA, 0, {"MatNotElem(%s)"}, "X", SymClass::Array},
    {LIST, 0, {"ListNotElem(%s)"}, "X", SymClass::Array},
};
constexpr OpTable not_table = op_table(not_rows, "Only number can be used", "(! %s)");
constexpr OpTable dot_not_table = op_table(dot_not_rows, "Only number can be used", "(.! %s)");

// ---- the element-wise families, generated from one list ----

// The families a pattern row belongs to.
constexpr unsigned REL = 1, EQU = 2, LOGIC = 4, ALL = REL | EQU | LOGIC;

// A row of the element-wise comparisons with its operator left open:
// {op} is the operator's text, {mirror} its text for a scalar written
// second, {isclass} the list's class test.
struct DotPattern {
  // Class masks, so one pattern can accept several classes, as STR | SCALAR does.
  unsigned left, right;
  const char *templ;
  const char *args;
  // A set of family bits: the pattern gives a row to an operator when the operator's own family
  // bit is in it.
  unsigned families;
};

// A List with a number is split over two patterns, one for REL and LOGIC and a wider one for EQU,
// because equality also accepts strings and the other scalars. The families do not overlap, so a
// number meets one of the two for a given operator. Patterns with {isclass} belong to EQU alone,
// the family whose operators supply that text.
constexpr DotPattern dot_patterns[] = {
    {STR, STR, "vkStringCompareElem(%s, %s, \"{op}\")", "LR", REL | EQU},
    {MAI, INT, "MatCompareElemD(%s, (double)%s, \"{op}\")", "LR", REL | EQU},
    {MA, REAL, "MatCompareElemD(%s, %s, \"{op}\")", "LR", REL | EQU},
    {MA, COMP, "MatCompareElemC(%s, %s, \"{op}\")", "LR", REL | EQU},
    {MA, POLY, "MatCompareElemP(%s, %s, \"{op}\")", "LR", EQU},
    {MA, RAT, "MatCompareElemR(%s, %s, \"{op}\")", "LR", EQU},
    {MA, MA, "MatCompareElem(%s, %s, \"{op}\")", "LR", ALL},
    {IDX, IDX, "MatCompareElem(%s, %s, \"{op}\")", "LR", EQU},
    {INT, MAI, "MatCompareElemD(%s, (double)%s, \"{mirror}\")", "RL", REL | EQU},
    {REAL, MA, "MatCompareElemD(%s, %s, \"{mirror}\")", "RL", REL | EQU},
    {COMP, MA, "MatCompareElemC(%s, %s, \"{mirror}\")", "RL", REL | EQU},
    {POLY, MA, "MatCompareElemP(%s, %s, \"{mirror}\")", "RL", EQU},
    {RAT, MA, "MatCompareElemR(%s, %s, \"{mirror}\")", "RL", EQU},
    {LIST, NUM, "ListCompareElem2(%s, %d, %s, \"{op}\")", "LrR", REL | LOGIC},
    {LIST, STR | SCALAR, "ListCompareElem2(%s, %d, %s, \"{op}\")", "LrR", EQU},
    {NUM, LIST, "ListCompareElem2(%s, %d, %s, \"{mirror}\")", "RlL", REL | LOGIC},
    {STR | SCALAR, LIST, "ListCompareElem2(%s, %d, %s, \"{mirror}\")", "RlL", EQU},
    {LIST, LIST, "ListCompareElem(%s, %s, \"{op}\")", "LR", ALL},
    {LIST, CNAME, "{isclass}(%s, %d)", "Lr", EQU},
    {CNAME, LIST, "{isclass}(%s, %d)", "Rl", EQU},
};

struct DotOperator {
  const char *text;
  // Used where the operands are swapped in the call: 2 .>= a is written as MatCompareElemD(a,
  // (double)2, "<="). The equality and logical operators are their own mirror.
  const char *mirror;
  const char *isclass;
  unsigned family;
  const char *display;
};

// Indexes both dot_operators and the vector from dot_tables, so the order here must match the
// order of the operator list. DOT_OPS is their number and must stay last.
enum DotOp { DOT_GT, DOT_GE, DOT_LT, DOT_LE, DOT_EQ, DOT_NE, DOT_AND, DOT_OR, DOT_OPS };

constexpr DotOperator dot_operators[DOT_OPS] = {
    {">", "<", "", REL, "(%s .> %s)"},
    {">=", "<=", "", REL, "(%s .>= %s)"},
    {"<", ">", "", REL, "(%s .< %s)"},
    {"<=", ">=", "", REL, "(%s .<= %s)"},
    {"==", "==", "ListIsClass", EQU, "(%s .== %s)"},
    {"!=", "!=", "ListIsNotClass", EQU, "(%s .!= %s)"},
    {"&&", "&&", "", LOGIC, "(%s .&& %s)"},
    {"||", "||", "", LOGIC, "(%s .|| %s)"},
};

// The search goes on after the inserted text, so a replacement is not scanned again. The text to
// look for must not be empty, or the loop would not end.
void replace_all(std::string &text, const std::string &from, const std::string &to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// Owns what its table points to: the rows point into the template strings, and the table is made
// from the rows' storage. Moving it keeps those buffers in place, but the pointers in a copy would
// still lead to the original.
struct DotTable {
  std::vector<std::string> templates;
  std::vector<OpRow> rows;
  OpTable table;
};

// The rows of one element-wise operator: the patterns of its family with
// its texts filled in.  Every row gives a real Array.
DotTable make_dot_table(const DotOperator &op) {
  DotTable t;
  // Room for every pattern, so that no string moves while the list is filled.
  t.templates.reserve(std::size(dot_patterns));
  for (const DotPattern &p : dot_patterns) {
    if (!(p.families & op.family)) continue;
    std::string text = p.templ;
    replace_all(text, "{op}", op.text);
    replace_all(text, "{mirror}", op.mirror);
    replace_all(text, "{isclass}", op.isclass);
    t.templates.push_back(text);
  }
  // The rows are made in a second pass, when the template list no longer grows, because each row
  // keeps a c_str() pointer. This loop must skip the same patterns as the first, or n would pair a
  // row with another pattern's text. For .&& four patterns pass: two matrix operands, a List with
  // a number in either order, and two Lists.
  size_t n = 0;
  for (const DotPattern &p : dot_patterns) {
    if (!(p.families & op.family)) continue;
    OpRow row{p.left, p.right, {t.templates[n++].c_str()}, p.args, SymClass::Array, MAT_REAL};
    t.rows.push_back(row);
  }
  t.table = make_op_table(t.rows.data(), t.rows.size(), CANT_COMPARE, op.display);
  return t;
}

// The right operand of && or ||, which C evaluates only when the left one
// does not decide: the indexed assignments inside it come before its own
// C in one comma expression, so that they run only when it does.  A
// variable or constant operand is not changed: a new temporary holds that
// text.
Sym *with_operand_stores(Sym *r) {
  if (gen.operand_stores.empty()) return r;  // words not made by the grammar
  std::string stores = std::move(gen.operand_stores.back());
  // The entry comes off even when it is empty or the operand's class is refused later; otherwise
  // an enclosing && or || would take the entry of this one.
  gen.operand_stores.pop_back();
  if (stores.empty()) return r;
  // Nothing is put between the two parts, so the stored text must already end in its comma: stores
  // of "s, " before an operand b give "(s, b)". The text is complete before the symbol it was read
  // from can be changed.
  std::string text = "(" + stores + std::string(sym_c_view(r)) + ")";
  if (r->kind == SymKind::TempVar) return SymSetCText(r, text.c_str());
  Sym *copy;
  // The copy also gets the operand's value, so a constant keeps it under the new text.
  if (is_number_class(r->cls)) copy = SymDefN(text.data(), text.size(), r->cls, &r->value);
  else if (is_matrix_class(r->cls)) copy = SymMatTmpDef(text.c_str(), sym_mat(r), r->cls);
  else return r;  // no operand of && or ||: refused with its class
  // The copy shows the operand as it was written, without the assignments placed in its C text.
  std::string_view shown = sym_disp_view(r);
  return SymSetDispN(copy, shown.data(), shown.size());
}

// The stores are joined to the right operand before the table is searched, so the template
// receives the finished comma expression. The left operand needs none of this, as C evaluates it
// in any case.
void logical(int col) {
  Sym *l, *r;
  pop_operands(&l, &r);
  apply_binary(logical_table, col, l, with_operand_stores(r));
}

// The tables of the element-wise comparisons, made at the first use.
const std::vector<DotTable> &dot_tables() {
  // Built once and not changed afterwards, so the pointers to its tables that compare_tables hands
  // out stay valid until the program ends.
  static const std::vector<DotTable> tables = [] {
    std::vector<DotTable> all;
    all.reserve(DOT_OPS);
    for (const DotOperator &o : dot_operators) all.push_back(make_dot_table(o));
    return all;
  }();
  return tables;
}

// Each operator has a table of its own with one column, hence the fixed column 0.
void dot_compare(DotOp op) { binary_op(dot_tables()[op].table, 0); }

}  // namespace

void op_gt() { binary_op(relational_table, 0); }
void op_ge() { binary_op(relational_table, 1); }
void op_lt() { binary_op(relational_table, 2); }
void op_le() { binary_op(relational_table, 3); }
void op_eq() { binary_op(equality_table, 0); }
void op_ne() { binary_op(equality_table, 1); }
// Opens an empty entry for the right operand of && or ||. Entries nest: in a && (b && c) the inner
// operator takes off the later one, and the outer finds its own again.
void op_cond_operand() { gen.operand_stores.emplace_back(); }
void op_and() { logical(0); }
void op_or() { logical(1); }
void op_not() { unary_op(not_table, 0, UnaryValue::Zero); }

void op_dot_gt() { dot_compare(DOT_GT); }
void op_dot_ge() { dot_compare(DOT_GE); }
void op_dot_lt() { dot_compare(DOT_LT); }
void op_dot_le() { dot_compare(DOT_LE); }
void op_dot_eq() { dot_compare(DOT_EQ); }
void op_dot_ne() { dot_compare(DOT_NE); }
// The dotted logical operators take nothing from gen.operand_stores, so no entry may be opened for
// them. Both operands become arguments of one call and are always evaluated.
void op_dot_and() { dot_compare(DOT_AND); }
void op_dot_or() { dot_compare(DOT_OR); }
void op_dot_not() { unary_op(dot_not_table, 0, UnaryValue::Zero); }

void compare_tables(std::vector<NamedOpTable> &out) {
  out.push_back({"relational", &relational_table});
  out.push_back({"equality", &equality_table});
  out.push_back({"logical", &logical_table});
  out.push_back({"not", &not_table});
  out.push_back({"dot_not", &dot_not_table});
  // Asking for the list builds the dotted tables if no operator has done so yet. They are named by
  // their display text, such as "(%s .> %s)".
  for (size_t op = 0; op < DOT_OPS; ++op) out.push_back({dot_operators[op].display, &dot_tables()[op].table});
}
