// Extraction and indexed assignment through the real translator.  The C
// text of a table of statements comes from one translation of a procedure
// whose arguments are of every class and element kind: each statement
// leaves one chunk of the body (ended by a blank line), compared exactly.
// Each refused statement is translated alone and must end the source with
// exactly its message, status 255 and no C file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/driver_support.h"

using namespace driver_test;

namespace {

// The text stops inside the open body of t, so whoever appends statements must also append the
// closing brace. The arguments count as set from the start; the locals M, N, Y, n, q and E start
// unset, which the tables use to show a first store naming its target and to provoke "Variable may
// be used before set". The function g is there so that its bare name can be tried as an operand.
// Names, classes and the name t all recur in the expected strings, so a change here must be
// carried into the tables.
const char *const FIXTURE =
    "Func Integer g(x)\n  Real x;\n{\n  return 1;\n}\n"
    "Func void t(s, u, i, j, a, b, st, x, c, p, cp, r, A, B, CA, PA, RA, X, I, J, L, K)\n"
    "  String s, u;\n  Integer i, j, a, b, st;\n  Real x;\n  Complex c;\n  Polynomial p;\n"
    "  CoPolynomial cp;\n  Rational r;\n  Matrix A, B;\n  CoMatrix CA;\n  PoMatrix PA;\n  RaMatrix RA;\n"
    "  Array X;\n  Index I, J;\n  List L, K;\n"
    "{\n  Matrix M, N;\n  Array Y;\n  Integer n;\n  Polynomial q;\n  List E;\n\n";

// The statements' chunks of the body: what follows the marker statement,
// up to the clean-up at the end.
std::vector<std::string> body_chunks(const std::vector<std::string> &statements, const std::string &version) {
  std::string source = FIXTURE;
  // The marker is a statement of its own whose C text no table entry produces. It separates the
  // declarations and set-up code that come first in the body from the statements under test, so
  // the tables need not know how long that opening part is.
  source += "  54321;\n";
  // All statements go into one function body in the order given, so what an earlier one does to a
  // variable is still in force for a later one. After "M = CA(I);" the statement "M(i);" reads a
  // complex element. Reordering a table can therefore change the text expected of entries that
  // were not touched.
  for (const std::string &s : statements) source += "  " + s + "\n";
  source += "}\n";
  TempDir dir;
  write_file("idx.vp", source);
  RunResult res = run(VEKC_BIN, {"-nocpp", "-vp", version, "idx.vp"});
  // These are EXPECT and not ASSERT checks because a fatal googletest assertion may only stand in
  // a function returning void, and this one returns the chunks. Standard error must be empty too,
  // so a statement that translates but prints something also fails here.
  EXPECT_EQ(res.status, 0) << res.err;
  EXPECT_EQ(res.err, "");
  std::string c = read_file("idx.c");
  std::vector<std::string> chunks;
  // The search string is the marker as translated, with its cast and the blank line that ends its
  // chunk. If it is not found the result is empty, and the caller then reports a wrong number of
  // chunks instead of comparing unrelated text.
  size_t at = c.find("\t(signed int)54321;\n\n");
  if (at == std::string::npos) return chunks;
  // This moves past the marker's own chunk to the first character of the first tested statement.
  // The inner find cannot fail, since the text just matched at this position itself ends in a
  // blank line.
  at = c.find("\n\n", at) + 2;
  for (size_t end; (end = c.find("\n\n", at)) != std::string::npos; at = end + 2) {
    // The added 1 keeps the first of the two line ends, so a chunk ends in exactly one newline, as
    // the table strings do. For "\tMatGetVecValue(A, i);" followed by a blank line, with at = 0,
    // the blank line is found at end = 22 and the chunk takes 23 characters, the last being the
    // newline. The next chunk starts at end + 2, after both line ends.
    std::string chunk = c.substr(at, end - at + 1);
    // The clean-up at the end of the function is recognised by this call and is dropped, not
    // pushed, so it never counts as a statement. A tested statement whose own C text held "Frees("
    // would end the list early and show up as a wrong count.
    if (chunk.find("Frees(") != std::string::npos) break;
    chunks.push_back(chunk);
  }
  return chunks;
}

// One statement with the C text it must leave. The text is compared whole, so a tab, a trailing
// comma or a line end that differs is a failure. A statement that stores has several lines in one
// chunk; they may hold single line ends but no blank line, for that would split the chunk in two.
struct TextCase {
  const char *statement;
  const char *c;  // the chunk, tabs and line ends included
};

// Translates the whole table in one run and compares chunk k with case k. Matching is by position
// only, so each entry must hold one statement that leaves exactly one chunk. The statement and the
// version are added to a failure because the same table may be run for two versions.
void expect_texts(const std::vector<TextCase> &cases, const std::string &version) {
  std::vector<std::string> statements;
  for (const TextCase &c : cases) statements.push_back(c.statement);
  std::vector<std::string> chunks = body_chunks(statements, version);
  // The count is a fatal check because the loop below indexes chunks by the number of cases; with
  // too few chunks it would read past the end. A fatal failure leaves only this helper, so a test
  // that calls it twice still runs the second version.
  ASSERT_EQ(chunks.size(), cases.size());
  for (size_t k = 0; k < cases.size(); ++k) EXPECT_EQ(chunks[k], cases[k].c) << cases[k].statement << " " << version;
}

// One refused text with the end of its message. The message starts with the operands the
// translator names, built with OP and VAR, followed by the wording; the source name, the function
// and the final newline are added by expect_errors.
struct ErrorCase {
  const char *statement;
  const char *message;  // after "\"err.vp\", in t(), "
};

// Unlike the text tables, each case gets its own directory, source and translator run, because a
// refused statement ends the translation and nothing after it would be seen. Cases are thus
// independent and may be reordered freely. The checks are not fatal, so one wrong message does not
// hide the cases behind it.
void expect_errors(const std::vector<ErrorCase> &cases, const std::string &version = "-v5") {
  for (const ErrorCase &c : cases) {
    TempDir dir;
    // The entry is pasted in as it stands and may hold several statements on one line, such as "M
    // = PA * c; M(i) = r; (M, :);". The earlier ones then prepare the variables and must
    // themselves be accepted, since the expected message is that of the last one.
    write_file("err.vp", std::string(FIXTURE) + "  " + c.statement + "\n}\n");
    RunResult res = run(VEKC_BIN, {"-nocpp", "-vp", version, "err.vp"});
    EXPECT_EQ(res.status, 255) << c.statement;
    // The whole of standard error is compared, not searched, so a second message or a different
    // order of the named operands fails as well. For "A(x);" the full line is "err.vp" in quotes,
    // then in t(), then the operands A(DefinedVar,Matrix) and x(DefinedVar,Real), each quoted and
    // followed by a comma, then the wording.
    EXPECT_EQ(res.err, std::string("\"err.vp\", in t(), ") + c.message + "\n") << c.statement;
    EXPECT_FALSE(exists("err.c")) << c.statement;
  }
}

// Spells one operand the way a message prints it: OP("g", "UserFunc", "Integer") gives
// "g(UserFunc,Integer)", with the quotes, the comma and the space. It is a macro because it relies
// on adjacent string literals being joined, which lets several operands and the wording form one
// const char * initializer. The arguments must therefore be literals themselves. The trailing
// comma and space mean that operands and wording are written side by side with nothing between
// them.
#define OP(name, kind, cls) "\"" name "(" kind "," cls ")\", "
// The common case, a variable that already has a value, which holds for all arguments of t. Unset
// locals, undefined names, literals and functions print another kind word and need OP.
#define VAR(name, cls) OP(name, "DefinedVar", cls)

}  // namespace

// Elements by the element kind, with roles a, b and the step of ranges
// and the sign functions of rows and columns.
TEST(Indexing, ExtractionFromMatrices) {
  // The subscripts decide the C function. Integers and ranges alone pass plain numbers, a single j
  // beside a range becoming the triple j, j, 0. As soon as an Index or Array takes part, every
  // subscript is turned into a matrix: MatConst for an Integer, MatSeries for a range,
  // MatIndexOneElem for an Array. An open range ends at Rows(A)*Cols(A) when it is the only
  // subscript, else at Rows(A) or Cols(A). The step a:b leaves out is the sign of b-a, so 5:2
  // counts down; beside an Index it is spelled with int_sgn for rows and real_sgn for columns.
  const std::vector<TextCase> cases = {
      {"A(i);", "\tMatGetVecValue(A, i);\n"},
      {"I(i);", "\t(int)int_rint(MatGetVecValue(I, i));\n"},
      {"CA(i);", "\tC_MatGetVecValue(CA, i);\n"},
      {"PA(i);", "\tP_MatGetVecValue(PA, i);\n"},
      {"RA(i);", "\tR_MatGetVecValue(RA, i);\n"},
      {"A(I);", "\tMatGetVecSubMatrix(A, I);\n"},
      {"A(X);", "\tMatGetVecSubMatrix(A, MatIndexOneElem(X));\n"},
      {"A(a:);", "\tMatGetVecSubMatrix2(A, a, Rows(A)*Cols(A), 1);\n"},
      {"A(a:*);", "\tMatGetVecSubMatrix2(A, a, Rows(A)*Cols(A), 1);\n"},
      {"A(a:b);", "\tMatGetVecSubMatrix2(A, a, b, int_sgn(b-a));\n"},
      {"A(a:st:b);", "\tMatGetVecSubMatrix2(A, a, b, st);\n"},
      {"A(i, j);", "\tMatGetValue(A, i, j);\n"},
      {"I(i, j);", "\t(int)int_rint(MatGetValue(I, i, j));\n"},
      {"CA(i, j);", "\tC_MatGetValue(CA, i, j);\n"},
      {"PA(i, j);", "\tP_MatGetValue(PA, i, j);\n"},
      {"RA(i, j);", "\tR_MatGetValue(RA, i, j);\n"},
      {"A(i, J);", "\tMatGetSubMatrix(A, MatConst((double)i), J);\n"},
      {"A(i, X);", "\tMatGetSubMatrix(A, MatConst((double)i), MatIndexOneElem(X));\n"},
      {"A(I, j);", "\tMatGetSubMatrix(A, I, MatConst((double)j));\n"},
      {"A(I, J);", "\tMatGetSubMatrix(A, I, J);\n"},
      {"A(I, X);", "\tMatGetSubMatrix(A, I, MatIndexOneElem(X));\n"},
      {"A(X, j);", "\tMatGetSubMatrix(A, MatIndexOneElem(X), MatConst((double)j));\n"},
      {"A(X, X);", "\tMatGetSubMatrix(A, MatIndexOneElem(X), MatIndexOneElem(X));\n"},
      {"A(a:, j);", "\tMatGetSubMatrix2(A, a, Rows(A), 1, j, j, 0);\n"},
      {"A(a:b, j);", "\tMatGetSubMatrix2(A, a, b, int_sgn(b-a), j, j, 0);\n"},
      {"A(a:st:b, J);", "\tMatGetSubMatrix(A, MatSeries((double)a, (double)b, (double)st), J);\n"},
      {"A(a:b, I);", "\tMatGetSubMatrix(A, MatSeries((double)a, (double)b, (double)int_sgn(b-a)), I);\n"},
      {"A(a:, X);", "\tMatGetSubMatrix(A, MatSeries((double)a, (double)Rows(A), 1.0), MatIndexOneElem(X));\n"},
      {"A(i, a:st:b);", "\tMatGetSubMatrix2(A, i, i, 0, a, b, st);\n"},
      {"A(i, a:);", "\tMatGetSubMatrix2(A, i, i, 0, a, Cols(A), 1);\n"},
      {"A(I, a:b);", "\tMatGetSubMatrix(A, I, MatSeries((double)a, (double)b, real_sgn((double)(b-a))));\n"},
      {"A(X, a:);", "\tMatGetSubMatrix(A, MatIndexOneElem(X), MatSeries((double)a, (double)Cols(A), 1.0));\n"},
      {"A(a:b, a:);", "\tMatGetSubMatrix2(A, a, b, int_sgn(b-a), a, Cols(A), 1);\n"},
      {"A(a:st:b, a:b);", "\tMatGetSubMatrix2(A, a, b, st, a, b, int_sgn(b-a));\n"},
      {"A(i, :);", "\tMatRowVector(A, i);\n"},
      {"A(i, *);", "\tMatRowVector(A, i);\n"},
      {"A(I, :);", "\tMatGetSubMatrix(A, I, MatSeries(1.0, (double)Cols(A), 1.0));\n"},
      {"A(X, *);", "\tMatGetSubMatrix(A, MatIndexOneElem(X), MatSeries(1.0, (double)Cols(A), 1.0));\n"},
      {"A(a:b, :);", "\tMatGetSubMatrix2(A, a, b, int_sgn(b-a), 1, Cols(A), 1);\n"},
      {"A(:, j);", "\tMatColumnVector(A, j);\n"},
      {"A(*, J);", "\tMatGetSubMatrix(A, MatSeries(1.0, (double)Rows(A), 1.0), J);\n"},
      {"A(:, X);", "\tMatGetSubMatrix(A, MatSeries(1.0, (double)Rows(A), 1.0), MatIndexOneElem(X));\n"},
      {"A(:, a:);", "\tMatGetSubMatrix2(A, 1, Rows(A), 1, a, Cols(A), 1);\n"},
      {"A(*, a:st:b);", "\tMatGetSubMatrix2(A, 1, Rows(A), 1, a, b, st);\n"},
      // A matrix literal stands where a name does.
      {"[i, j](1);", "\tMatGetVecValue(MatRowVec(2,\n\t\t(double)i,\n\t\t(double)j), (signed int)1);\n"},
  };
  // Plain indexing does not depend on the language version.
  expect_texts(cases, "-v5");
  expect_texts(cases, "-v4");
}

// The kind of an extracted element or sub-matrix steers what follows it.
TEST(Indexing, ExtractedValuesKeepTheirKind) {
  // The entries work in pairs: an assignment gives the variable a new element kind, and the read
  // after it shows that kind in its prefix, C_, P_ or R_. The order matters, as N is first
  // polynomial and then complex. For the list elements the C text only says VKS_MATRIX or
  // VKS_ARRAY, so the kind named in "CoMatrix" or "RaArray" survives solely in the translator's
  // record, and the following read is what proves it was kept. In the last entry the complex
  // coefficient must be made a polynomial before it can be added.
  expect_texts(
      {
          {"M = CA(I);", "\tMatSetName(MatAssign(M, MatGetVecSubMatrix(CA, I)), \"M\");\n"},
          {"M(i);", "\tC_MatGetVecValue(M, i);\n"},
          {"N = PA(a:b, :, B);",
           "\tMatSetName(MatAssign(N, MatGetBlockSubMatrix(PA, MatSeries((double)a, (double)b, "
           "(double)int_sgn(b-a)), MatConst(1.0), Rows(B), Cols(PA))), \"N\");\n"},
          {"N(i);", "\tP_MatGetVecValue(N, i);\n"},
          {"N = L(i, CoMatrix);", "\tMatSetName(MatAssign(N, ((Matrix)ListGetElementP(L, i, VKS_MATRIX))), \"N\");\n"},
          {"N(i);", "\tC_MatGetVecValue(N, i);\n"},
          {"Y = L(i, RaArray);", "\tMatSetName(MatAssign(Y, ((Matrix)ListGetElementP(L, i, VKS_ARRAY))), \"Y\");\n"},
          {"Y(i, j);", "\tR_MatGetValue(Y, i, j);\n"},
          {"q = PA(i, j) + cp(i);", "\tPolySetName(PolyAssign(q, PolyAdd(P_MatGetValue(PA, i, j), C_PolyConst(C_PolyGetValue(cp, i)))), \"q\");\n"},
      },
      "-v5");
}

// Block numbers count from 1 in version 5 and from 0 in version 4, where
// the text adds 1 in both spellings of the Integer block number.
TEST(Indexing, BlockExtraction) {
  // One statement with its text for each version. Block (2, 3) of version 5 is block (1, 2) of
  // version 4, and both must cut the same elements. With a B of 2 by 2, version 5 gives rows
  // (2-1)*2+1 = 3 to 2*2 = 4 and columns (3-1)*2+1 = 5 to 3*2 = 6. Version 4 gives rows 1*2+1 = 3
  // to (1+1)*2 = 4 and columns 2*2+1 = 5 to (2+1)*2 = 6.
  struct BlockCase {
    const char *statement;
    const char *v5;
    const char *v4;
  };
  // In version 4 the shift goes to block numbers the user wrote: i+1 for an Integer, MatIncrement
  // around an Index or Array, and both written ends of a range, but not its step. The end of an
  // open range stays Rows(A)/Rows(B), for it is already a number counted from 1: with 6 rows in A
  // and 2 in B the last block is 3 in either version. A plain colon is also unshifted. It becomes
  // block 1 with the full Rows(A) or Cols(A) as block size, so that one block spans the whole
  // side.
  const std::vector<BlockCase> cases = {
      {"A(i, j, B);", "\tMatCut(A, ((i-1))*Rows(B)+1, ((j-1))*Cols(B)+1, ((i))*Rows(B), ((j))*Cols(B));\n",
       "\tMatCut(A, ((i))*Rows(B)+1, ((j))*Cols(B)+1, ((i)+1)*Rows(B), ((j)+1)*Cols(B));\n"},
      {"A(0, 0, B);",
       "\tMatCut(A, (((signed int)00-1))*Rows(B)+1, (((signed int)00-1))*Cols(B)+1, (((signed int)00))*Rows(B), "
       "(((signed int)00))*Cols(B));\n",
       "\tMatCut(A, (((signed int)00))*Rows(B)+1, (((signed int)00))*Cols(B)+1, (((signed int)00)+1)*Rows(B), "
       "(((signed int)00)+1)*Cols(B));\n"},
      {"A(i, J, B);", "\tMatGetBlockSubMatrix(A, MatConst((double)(i)), J, Rows(B), Cols(B));\n",
       "\tMatGetBlockSubMatrix(A, MatConst((double)(i+1)), MatIncrement(J), Rows(B), Cols(B));\n"},
      {"A(X, j, B);", "\tMatGetBlockSubMatrix(A, MatIndexOneElem(X), MatConst((double)(j)), Rows(B), Cols(B));\n",
       "\tMatGetBlockSubMatrix(A, MatIncrement(MatIndexOneElem(X)), MatConst((double)(j+1)), Rows(B), Cols(B));\n"},
      {"A(a:, j, B);",
       "\tMatGetBlockSubMatrix(A, MatSeries((double)a, (double)(Rows(A)/Rows(B)), 1.0), MatConst((double)j), Rows(B), "
       "Cols(B));\n",
       "\tMatGetBlockSubMatrix(A, MatSeries((double)a+1, (double)(Rows(A)/Rows(B)), 1.0), MatConst((double)j+1), "
       "Rows(B), Cols(B));\n"},
      {"A(a:b, I, B);",
       "\tMatGetBlockSubMatrix(A, MatSeries((double)a, (double)b, (double)int_sgn(b-a)), I, Rows(B), Cols(B));\n",
       "\tMatGetBlockSubMatrix(A, MatSeries((double)a+1, (double)b+1, (double)int_sgn(b-a)), MatIncrement(I), Rows(B), "
       "Cols(B));\n"},
      {"A(i, a:b, B);",
       "\tMatGetBlockSubMatrix(A, MatConst((double)i), MatSeries((double)a, (double)b, real_sgn((double)(b-a))), "
       "Rows(B), Cols(B));\n",
       "\tMatGetBlockSubMatrix(A, MatConst((double)i+1), MatSeries((double)a+1, (double)b+1, real_sgn((double)(b-a))), "
       "Rows(B), Cols(B));\n"},
      {"A(X, a:, B);",
       "\tMatGetBlockSubMatrix(A, MatIndexOneElem(X), MatSeries((double)a, (double)(Cols(A)/Cols(B)), 1.0), Rows(B), "
       "Cols(B));\n",
       "\tMatGetBlockSubMatrix(A, MatIncrement(MatIndexOneElem(X)), MatSeries((double)a+1, (double)(Cols(A)/Cols(B)), "
       "1.0), Rows(B), Cols(B));\n"},
      {"A(a:st:b, a:b, B);",
       "\tMatGetBlockSubMatrix(A, MatSeries((double)a, (double)b, (double)st), MatSeries((double)a, (double)b, "
       "(double)int_sgn(b-a)), Rows(B), Cols(B));\n",
       "\tMatGetBlockSubMatrix(A, MatSeries((double)a+1, (double)b+1, (double)st), MatSeries((double)a+1, (double)b+1, "
       "(double)int_sgn(b-a)), Rows(B), Cols(B));\n"},
      {"A(i, :, B);", "\tMatGetBlockSubMatrix(A, MatConst((double)i), MatConst(1.0), Rows(B), Cols(A));\n",
       "\tMatGetBlockSubMatrix(A, MatConst((double)i+1), MatConst(1.0), Rows(B), Cols(A));\n"},
      {"A(a:b, *, B);",
       "\tMatGetBlockSubMatrix(A, MatSeries((double)a, (double)b, (double)int_sgn(b-a)), MatConst(1.0), Rows(B), "
       "Cols(A));\n",
       "\tMatGetBlockSubMatrix(A, MatSeries((double)a+1, (double)b+1, (double)int_sgn(b-a)), MatConst(1.0), Rows(B), "
       "Cols(A));\n"},
      {"A(:, I, B);", "\tMatGetBlockSubMatrix(A, MatConst(1.0), I, Rows(A), Cols(B));\n",
       "\tMatGetBlockSubMatrix(A, MatConst(1.0), MatIncrement(I), Rows(A), Cols(B));\n"},
      {"A(:, a:st:b, B);",
       "\tMatGetBlockSubMatrix(A, MatConst(1.0), MatSeries((double)a, (double)b, (double)st), Rows(A), Cols(B));\n",
       "\tMatGetBlockSubMatrix(A, MatConst(1.0), MatSeries((double)a+1, (double)b+1, (double)st), Rows(A), Cols(B));\n"},
      // An Index is accepted but for A(i, j, B).
      {"I(i, :, B);", "\tMatGetBlockSubMatrix(I, MatConst((double)i), MatConst(1.0), Rows(B), Cols(I));\n",
       "\tMatGetBlockSubMatrix(I, MatConst((double)i+1), MatConst(1.0), Rows(B), Cols(I));\n"},
  };
  // A translator run has one version, so the three-column table is split into two ordinary ones.
  // Both keep the order of the cases, as expect_texts matches by position.
  std::vector<TextCase> v5, v4;
  for (const BlockCase &c : cases) {
    v5.push_back({c.statement, c.v5});
    v4.push_back({c.statement, c.v4});
  }
  expect_texts(v5, "-v5");
  expect_texts(v4, "-v4");
}

// A full range such as s(:) or L(:) leaves the variable itself with no call around it. A range
// from a to the end has its own cutting function, which takes the length as its end and no step. A
// typed list element is a cast of the pointer that the list returns; only Real and Integer are
// read through that pointer. The Co, Po or Ra part of a type name does not reach the C text, so
// CoPolynomial and PoMatrix give VKS_POLYNOMIAL and VKS_MATRIX.
TEST(Indexing, ExtractionFromPolynomialsStringsAndLists) {
  // A path into nested lists is passed as the number of subscripts followed by one group for each.
  // An Integer i gives 0, i, i, 1, an Index gives 1 and its name, and an Array gives 2 and its
  // name, without the MatIndexOneElem that a lone Array subscript gets. Thus L(I, X) becomes 2, 1,
  // I, 2, X. When a type follows the path, as in L(i, j, List), the subscripts are passed bare
  // after their count and the type comes last.
  expect_texts(
      {
          {"p(i);", "\tPolyGetValue(p, i);\n"},
          {"cp(i);", "\tC_PolyGetValue(cp, i);\n"},
          {"s(i);", "\tvkStringGetElem(s, i);\n"},
          {"s(I);", "\tvkStringGetSubString2(s, I);\n"},
          {"s(X);", "\tvkStringGetSubString2(s, MatIndexOneElem(X));\n"},
          {"s(:);", "\ts;\n"},
          {"s(a:);", "\tvkStringCut(s, a, vkStringLength(s));\n"},
          {"s(a:b);", "\tvkStringGetSubString(s, a, b, int_sgn(b-a));\n"},
          {"s(a:st:b);", "\tvkStringGetSubString(s, a, b, st);\n"},
          {"L(:);", "\tL;\n"},
          {"L(a:);", "\tListCut(L, a, ListLength(L));\n"},
          {"L(a:b);", "\tListGetSubElements2(L, a, b, int_sgn(b-a));\n"},
          {"L(a:st:b);", "\tListGetSubElements2(L, a, b, st);\n"},
          {"L(I);", "\tListGetSubElements(L, I);\n"},
          {"L(X);", "\tListGetSubElements(L, MatIndexOneElem(X));\n"},
          {"L(i, j);", "\tListGetDeepSubElement(L, 2, 0, i, i, 1, 0, j, j, 1);\n"},
          {"L(i, j, a);", "\tListGetDeepSubElement(L, 3, 0, i, i, 1, 0, j, j, 1, 0, a, a, 1);\n"},
          {"L(I, X);", "\tListGetDeepSubElement(L, 2, 1, I, 2, X);\n"},
          {"L(i, Real);", "\t(*(double *)ListGetElementP(L, i, VKS_REAL));\n"},
          {"L(i, Integer);", "\t(*(int *)ListGetElementP(L, i, VKS_INTEGER));\n"},
          {"L(i, String);", "\t((vkString)ListGetElementP(L, i, VKS_STRING));\n"},
          {"L(i, Complex);", "\t((Complex)ListGetElementP(L, i, VKS_COMPLEX));\n"},
          {"L(i, CoPolynomial);", "\t((Polynomial)ListGetElementP(L, i, VKS_POLYNOMIAL));\n"},
          {"L(i, CORational);", "\t((Rational)ListGetElementP(L, i, VKS_RATIONAL));\n"},
          {"L(i, PoMatrix);", "\t((Matrix)ListGetElementP(L, i, VKS_MATRIX));\n"},
          {"L(i, CoArray);", "\t((Matrix)ListGetElementP(L, i, VKS_ARRAY));\n"},
          {"L(i, Index);", "\t((Matrix)ListGetElementP(L, i, VKS_INDEX));\n"},
          {"L(i, j, List);", "\t((List)ListGetDeepElementP(L, 2, i, j, VKS_LIST));\n"},
          {"{i}(1, Integer);",
           "\t(*(int *)ListGetElementP(ListElementsDef(1,\n\t\tVKS_INTEGER, i), (signed int)1, VKS_INTEGER));\n"},
          {"{i}(;);", "\tListElementsDef(1,\n\t\tVKS_INTEGER, i);\n"},
      },
      "-v5");
}

// Each store writes its line at once, ending in a comma; the statement then
// writes the stored value.  An unset target is named by the store.
TEST(Indexing, AssignmentToMatrices) {
  // An open range hands over only its start, and a plain colon counts as start 1. Two such
  // subscripts give MatPut; one gives MatSetRowVecs or MatSetColVecs, with the other subscript as
  // a matrix, or the variant ending in 2 for a range beside a colon. With none, ranges and
  // Integers go as numbers, and here a single i becomes i, i, 1, where extraction writes i, i, 0.
  // An Integer is widened for the store, yet the statement's value stays j. The expression x * 2.0
  // needs a temporary because its text appears twice and must be computed once.
  const std::vector<TextCase> cases = {
      {"A(i) = j;", "\tMatSetVecValue(A, i, (double)j),\n\tj;\n"},
      {"A(i) = x;", "\tMatSetVecValue(A, i, x),\n\tx;\n"},
      {"A(I) = B;", "\tMatSetVecSubMatrix(A, I, B),\n\tB;\n"},
      {"A(X) = B;", "\tMatSetVecSubMatrix(A, MatIndexOneElem(X), B),\n\tB;\n"},
      {"A(a:) = B;", "\tMatSetSubVec(A, a, B),\n\tB;\n"},
      {"A(a:b) = B;", "\tMatSetVecSubMatrix2(A, a, b, int_sgn(b-a), B),\n\tB;\n"},
      {"A(a:st:b) = B;", "\tMatSetVecSubMatrix2(A, a, b, st, B),\n\tB;\n"},
      {"A(i, j) = j;", "\tMatSetValue(A, i, j, (double)j),\n\tj;\n"},
      {"A(i, j) = x;", "\tMatSetValue(A, i, j, x),\n\tx;\n"},
      {"A(i, J) = B;", "\tMatSetSubMatrix(A, MatConst((double)i), J, B),\n\tB;\n"},
      {"A(X, j) = B;", "\tMatSetSubMatrix(A, MatIndexOneElem(X), MatConst((double)j), B),\n\tB;\n"},
      {"A(I, X) = B;", "\tMatSetSubMatrix(A, I, MatIndexOneElem(X), B),\n\tB;\n"},
      {"A(I, J) = B;", "\tMatSetSubMatrix(A, I, J, B),\n\tB;\n"},
      {"A(a:, b:) = B;", "\tMatPut(A, a, b, B),\n\tB;\n"},
      {"A(a:b, a:st:b) = B;", "\tMatSetSubMatrix2(A, a, b, int_sgn(b-a), a, b, st, B),\n\tB;\n"},
      // One one-part range: rows or columns from its start.
      {"A(a:, a:b) = B;",
       "\tMatSetColVecs(A, a, MatSeries((double)a, (double)b, real_sgn((double)(b-a))), B),\n\tB;\n"},
      {"A(a:st:b, b:) = B;", "\tMatSetRowVecs(A, MatSeries((double)a, (double)b, (double)st), b, B),\n\tB;\n"},
      {"A(i, a:) = B;", "\tMatSetRowVecs(A, MatConst((double)i), a, B),\n\tB;\n"},
      {"A(I, a:) = B;", "\tMatSetRowVecs(A, I, a, B),\n\tB;\n"},
      {"A(X, a:) = B;", "\tMatSetRowVecs(A, MatIndexOneElem(X), a, B),\n\tB;\n"},
      {"A(i, a:b) = B;", "\tMatSetSubMatrix2(A, i, i, 1, a, b, int_sgn(b-a), B),\n\tB;\n"},
      {"A(I, a:b) = B;",
       "\tMatSetSubMatrix(A, I, MatSeries((double)a, (double)b, real_sgn((double)(b-a))), B),\n\tB;\n"},
      {"A(X, a:st:b) = B;",
       "\tMatSetSubMatrix(A, MatIndexOneElem(X), MatSeries((double)a, (double)b, (double)st), B),\n\tB;\n"},
      {"A(a:, j) = B;", "\tMatSetColVecs(A, a, MatConst((double)j), B),\n\tB;\n"},
      {"A(a:, J) = B;", "\tMatSetColVecs(A, a, J, B),\n\tB;\n"},
      {"A(a:b, j) = B;", "\tMatSetSubMatrix2(A, a, b, int_sgn(b-a), j, j, 1, B),\n\tB;\n"},
      {"A(a:b, X) = B;",
       "\tMatSetSubMatrix(A, MatSeries((double)a, (double)b, real_sgn((double)(b-a))), MatIndexOneElem(X), B),\n"
       "\tB;\n"},
      {"A(i, :) = B;", "\tMatSetRowVecs(A, MatConst((double)i), 1, B),\n\tB;\n"},
      {"A(I, *) = B;", "\tMatSetRowVecs(A, I, 1, B),\n\tB;\n"},
      {"A(:, j) = B;", "\tMatSetColVecs(A, 1, MatConst((double)j), B),\n\tB;\n"},
      {"A(*, X) = B;", "\tMatSetColVecs(A, 1, MatIndexOneElem(X), B),\n\tB;\n"},
      {"A(a:, :) = B;", "\tMatPut(A, a, 1, B),\n\tB;\n"},
      {"A(a:b, :) = B;", "\tMatSetRowVecs2(A, a, b, int_sgn(b-a), 1, B),\n\tB;\n"},
      {"A(:, a:) = B;", "\tMatPut(A, 1, a, B),\n\tB;\n"},
      {"A(:, a:st:b) = B;", "\tMatSetColVecs2(A, 1, a, b, st, B),\n\tB;\n"},
      // A computed value is stored through an assignment temporary.
      {"A(i, j) = x * 2.0;", "\tReal_assign_tmp1 = (x * 2.0),\n\tMatSetValue(A, i, j, Real_assign_tmp1),\n"
                             "\tReal_assign_tmp1;\n"},
      {"M(a:b, j) = B;", "\tMatSetName(MatSetSubMatrix2(M, a, b, int_sgn(b-a), j, j, 1, B), \"M\"),\n\tB;\n"},
      {"M(i) = x;", "\tMatSetVecValue(M, i, x),\n\tx;\n"},
      {"N(i, j) = c;", "\tMatSetName(MatSetValueC(N, i, j, c), \"N\"),\n\tc;\n"},
  };
  // None of these statements has a block number, so the same table must hold for both versions. M
  // and N are unset again in the second run, since each call translates a new source, and so their
  // first stores carry MatSetName both times.
  expect_texts(cases, "-v5");
  expect_texts(cases, "-v4");
}

// A scalar store raises the matrix's element kind, which the reads that
// follow show.
TEST(Indexing, ScalarStoresPromoteTheElementKind) {
  // The entries form one history of M and must keep their order. M starts real, and storing the
  // Integer j leaves it so. The Complex c makes it complex, p then makes it complex polynomial,
  // and r complex rational. The prefix of a read tells polynomial from rational but not whether
  // the kind is also complex. That is why N goes from real to rational directly: "(N, :)" is
  // accepted only because no complex value was stored, whereas the refused case below has a
  // complex factor in its history.
  expect_texts(
      {
          {"M = A;", "\tMatSetName(MatAssign(M, (MatIsVar(A) ? A : MatDup(A))), \"M\");\n"},
          {"M(i) = j;", "\tMatSetVecValue(M, i, (double)j),\n\tj;\n"},
          {"M(i);", "\tMatGetVecValue(M, i);\n"},
          {"M(i) = c;", "\tMatSetVecValueC(M, i, c),\n\tc;\n"},
          {"M(i);", "\tC_MatGetVecValue(M, i);\n"},
          {"M(i, j) = p;", "\tMatSetValueP(M, i, j, p),\n\tp;\n"},
          {"M(i, j);", "\tP_MatGetValue(M, i, j);\n"},
          {"M(i) = r;", "\tMatSetVecValueR(M, i, r),\n\tr;\n"},
          {"M(i);", "\tR_MatGetVecValue(M, i);\n"},
          // A complex rational matrix cannot be made complex again.
          {"N = A;", "\tMatSetName(MatAssign(N, (MatIsVar(A) ? A : MatDup(A))), \"N\");\n"},
          {"N(i) = r;", "\tMatSetVecValueR(N, i, r),\n\tr;\n"},
          {"(N, :);", "\tMatRealToComp(N);\n"},
      },
      "-v5");
  // A complex polynomial matrix plus a rational is a complex rational one.
  expect_errors({{"M = PA * c; M(i) = r; (M, :);", VAR("M", "Matrix") "Not appropriate element"}});
}

// Storing blocks differs from extracting them in how a plain colon is treated. Here it is start 1
// and the block size remains that of B, so A(I, :, B) passes Rows(B) and Cols(B), while the
// extraction A(i, :, B) passes Cols(A) as the width of a single block.
TEST(Indexing, BlockAssignment) {
  struct BlockCase {
    const char *statement;
    const char *v5;
    const char *v4;
  };
  // For A(i, j, B) only the upper left corner is computed. With 3 rows in B, block row 2 of
  // version 5 starts at (2-1)*3+1 = 4, and so does block row 1 of version 4, at 1*3+1 = 4.
  // Elsewhere version 4 adds 1 to each written start and end, also to the bare start of an open
  // range, but leaves steps and the 1 of a plain colon alone. Some texts break the line inside the
  // call; that is a single line end, so the chunk stays whole. M and N are still unset and get
  // their names from the store.
  const std::vector<BlockCase> cases = {
      {"A(i, j, B) = B;", "\tMatPut(A, ((i)-1)*Rows(B)+1, ((j)-1)*Cols(B)+1, B),\n\tB;\n",
       "\tMatPut(A, (i)*Rows(B)+1, (j)*Cols(B)+1, B),\n\tB;\n"},
      {"A(i, J, B) = B;", "\tMatSetBlockSubMatrix(A, MatConst((double)(i)),\n\t\tJ, Rows(B), Cols(B), B),\n\tB;\n",
       "\tMatSetBlockSubMatrix(A, MatConst((double)(i+1)),\n\t\tMatIncrement(J), Rows(B), Cols(B), B),\n\tB;\n"},
      {"A(X, j, B) = B;",
       "\tMatSetBlockSubMatrix(A, MatIndexOneElem(X),\n\t\tMatConst((double)(j)), Rows(B), Cols(B), B),\n\tB;\n",
       "\tMatSetBlockSubMatrix(A, MatIncrement(MatIndexOneElem(X)),\n\t\tMatConst((double)(j+1)), Rows(B), Cols(B), B),"
       "\n\tB;\n"},
      {"A(a:, j, B) = B;", "\tMatSetBlockColVecs(A, a, MatConst((double)j), Rows(B), Cols(B), B),\n\tB;\n",
       "\tMatSetBlockColVecs(A, a+1, MatConst((double)j+1), Rows(B), Cols(B), B),\n\tB;\n"},
      {"A(a:, J, B) = B;", "\tMatSetBlockColVecs(A, a, J, Rows(B), Cols(B), B),\n\tB;\n",
       "\tMatSetBlockColVecs(A, a+1, MatIncrement(J), Rows(B), Cols(B), B),\n\tB;\n"},
      {"A(a:b, j, B) = B;",
       "\tMatSetBlockSubMatrix(A, MatSeries((double)a, (double)b, real_sgn((double)(b-a))), MatConst((double)j), "
       "Rows(B), Cols(B), B),\n\tB;\n",
       "\tMatSetBlockSubMatrix(A, MatSeries((double)a+1, (double)b+1, real_sgn((double)(b-a))), MatConst((double)j+1), "
       "Rows(B), Cols(B), B),\n\tB;\n"},
      {"A(a:st:b, j, B) = B;",
       "\tMatSetBlockSubMatrix(A, MatSeries((double)a, (double)b, st), MatConst((double)j), Rows(B), Cols(B), B),\n"
       "\tB;\n",
       "\tMatSetBlockSubMatrix(A, MatSeries((double)a+1, (double)b+1, st), MatConst((double)j+1), Rows(B), Cols(B), B),"
       "\n\tB;\n"},
      {"A(a:st:b, X, B) = B;",
       "\tMatSetBlockSubMatrix(A, MatSeries((double)a, (double)b, (double)st), MatIndexOneElem(X), Rows(B), Cols(B), "
       "B),\n\tB;\n",
       "\tMatSetBlockSubMatrix(A, MatSeries((double)a+1, (double)b+1, (double)st), MatIncrement(MatIndexOneElem(X)), "
       "Rows(B), Cols(B), B),\n\tB;\n"},
      {"A(I, a:, B) = B;", "\tMatSetBlockRowVecs(A, I, a, Rows(B), Cols(B), B),\n\tB;\n",
       "\tMatSetBlockRowVecs(A, MatIncrement(I), a+1, Rows(B), Cols(B), B),\n\tB;\n"},
      {"A(i, a:b, B) = B;",
       "\tMatSetBlockSubMatrix(A, MatConst((double)i), MatSeries((double)a, (double)b, real_sgn((double)(b-a))), "
       "Rows(B), Cols(B), B),\n\tB;\n",
       "\tMatSetBlockSubMatrix(A, MatConst((double)i+1), MatSeries((double)a+1, (double)b+1, real_sgn((double)(b-a))), "
       "Rows(B), Cols(B), B),\n\tB;\n"},
      {"A(a:, b:, B) = B;", "\tMatPutBlock(A, a, b, Rows(B), Cols(B), B),\n\tB;\n",
       "\tMatPutBlock(A, a+1, b+1, Rows(B), Cols(B), B),\n\tB;\n"},
      {"A(a:, a:b, B) = B;",
       "\tMatSetBlockColVecs(A, a, MatSeries((double)a, (double)b, (double)int_sgn(b-a)), Rows(B), Cols(B), B),\n"
       "\tB;\n",
       "\tMatSetBlockColVecs(A, a+1, MatSeries((double)a+1, (double)b+1, (double)int_sgn(b-a)), Rows(B), Cols(B), B),"
       "\n\tB;\n"},
      {"A(a:st:b, b:, B) = B;",
       "\tMatSetBlockRowVecs(A, MatSeries((double)a, (double)b, (double)st), b, Rows(B), Cols(B), B),\n\tB;\n",
       "\tMatSetBlockRowVecs(A, MatSeries((double)a+1, (double)b+1, (double)st), b+1, Rows(B), Cols(B), B),\n\tB;\n"},
      {"A(a:b, a:st:b, B) = B;",
       "\tMatSetBlockSubMatrix(A, MatSeries((double)a, (double)b, (double)int_sgn(b-a)), MatSeries((double)a, "
       "(double)b, (double)st), Rows(B), Cols(B), B),\n\tB;\n",
       "\tMatSetBlockSubMatrix(A, MatSeries((double)a+1, (double)b+1, (double)int_sgn(b-a)), MatSeries((double)a+1, "
       "(double)b+1, (double)st), Rows(B), Cols(B), B),\n\tB;\n"},
      {"A(I, :, B) = B;", "\tMatSetBlockRowVecs(A, I, 1, Rows(B), Cols(B), B),\n\tB;\n",
       "\tMatSetBlockRowVecs(A, MatIncrement(I), 1, Rows(B), Cols(B), B),\n\tB;\n"},
      {"A(:, X, B) = B;", "\tMatSetBlockColVecs(A, 1, MatIndexOneElem(X), Rows(B), Cols(B), B),\n\tB;\n",
       "\tMatSetBlockColVecs(A, 1, MatIncrement(MatIndexOneElem(X)), Rows(B), Cols(B), B),\n\tB;\n"},
      {"A(a:, *, B) = B;", "\tMatPutBlock(A, a, 1, Rows(B), Cols(B), B),\n\tB;\n",
       "\tMatPutBlock(A, a+1, 1, Rows(B), Cols(B), B),\n\tB;\n"},
      {"A(a:b, :, B) = B;",
       "\tMatSetBlockRowVecs(A, MatSeries((double)a, (double)b, (double)int_sgn(b-a)), 1, Rows(B), Cols(B), B),\n"
       "\tB;\n",
       "\tMatSetBlockRowVecs(A, MatSeries((double)a+1, (double)b+1, (double)int_sgn(b-a)), 1, Rows(B), Cols(B), B),\n"
       "\tB;\n"},
      {"A(:, a:, B) = B;", "\tMatPutBlock(A, 1, a, Rows(B), Cols(B), B),\n\tB;\n",
       "\tMatPutBlock(A, 1, a+1, Rows(B), Cols(B), B),\n\tB;\n"},
      {"A(*, a:st:b, B) = B;",
       "\tMatSetBlockColVecs(A, 1, MatSeries((double)a, (double)b, (double)st), Rows(B), Cols(B), B),\n\tB;\n",
       "\tMatSetBlockColVecs(A, 1, MatSeries((double)a+1, (double)b+1, (double)st), Rows(B), Cols(B), B),\n\tB;\n"},
      {"M(i, j, B) = B;", "\tMatSetName(MatPut(M, ((i)-1)*Rows(B)+1, ((j)-1)*Cols(B)+1, B), \"M\"),\n\tB;\n",
       "\tMatSetName(MatPut(M, (i)*Rows(B)+1, (j)*Cols(B)+1, B), \"M\"),\n\tB;\n"},
      {"N(I, j, B) = B;",
       "\tMatSetName(MatSetBlockSubMatrix(N, I,\n\t\tMatConst((double)(j)), Rows(B), Cols(B), B), \"N\"),\n\tB;\n",
       "\tMatSetName(MatSetBlockSubMatrix(N, MatIncrement(I),\n\t\tMatConst((double)(j+1)), Rows(B), Cols(B), B), "
       "\"N\"),\n\tB;\n"},
  };
  // M and N occur once each in the table, and each version is translated from a new source, so the
  // naming by the first store is expected in both columns.
  std::vector<TextCase> v5, v4;
  for (const BlockCase &c : cases) {
    v5.push_back({c.statement, c.v5});
    v4.push_back({c.statement, c.v4});
  }
  expect_texts(v5, "-v5");
  expect_texts(v4, "-v4");
}

// Conversions affect what is stored, not the value of the statement. Storing j into a complex
// polynomial builds CompDef("", (double)j, 0.0), with a zero imaginary part, but the line after it
// is still j. Plain colons and open ranges again pass only a start, so s(:) = u and s(a:) = u are
// the same call with 1 and a.
TEST(Indexing, AssignmentToPolynomialsStringsAndLists) {
  // In s(x:b) the Real start is cut to an Integer and kept in a temporary, because the call names
  // it twice, once as the start and once in the step. The assignment to the temporary and the call
  // stand together in one pair of parentheses. For lists, a path holding an Index or Array uses
  // the same groups as extraction, and its store ends in a comma. A path of Integers ends in a
  // semicolon instead, yet no blank line follows it, so the store and the value still make one
  // chunk.
  expect_texts(
      {
          {"p(i) = x;", "\tPolySetValue(p, i, x),\n\tx;\n"},
          {"p(i) = j;", "\tPolySetValue(p, i, (double)j),\n\tj;\n"},
          {"cp(i) = j;", "\tC_PolySetValue(cp, i, CompDef(\"\", (double)j, 0.0)),\n\tj;\n"},
          {"cp(i) = x;", "\tC_PolySetValue(cp, i, CompDef(\"\", x, 0.0)),\n\tx;\n"},
          {"cp(i) = c;", "\tC_PolySetValue(cp, i, c),\n\tc;\n"},
          {"s(i) = u;", "\tvkStringSetElem(s, i, u),\n\tu;\n"},
          {"s(I) = u;", "\tvkStringSetSubString2(s, I, u),\n\tu;\n"},
          {"s(X) = u;", "\tvkStringSetSubString2(s, MatIndexOneElem(X), u),\n\tu;\n"},
          {"s(:) = u;", "\tvkStringPut(s, 1, u),\n\tu;\n"},
          {"s(a:) = u;", "\tvkStringPut(s, a, u),\n\tu;\n"},
          {"s(x:b) = u;",
           "\t(Integer_assign_tmp1 = (int)int_fix(x), vkStringSetSubString(s, Integer_assign_tmp1, b, "
           "int_sgn(b-Integer_assign_tmp1), u)),\n\tu;\n"},
          {"s(a:st:b) = u;", "\tvkStringSetSubString(s, a, b, st, u),\n\tu;\n"},
          {"L(i) = j;", "\tListSetElement(L, i, 2, j),\n\tj;\n"},
          {"L(i) = K;", "\tListSetElement(L, i, 10, K),\n\tK;\n"},
          {"L(I) = K;", "\tListSetSubElements(L, I, K),\n\tK;\n"},
          {"L(X) = K;", "\tListSetSubElements(L, MatIndexOneElem(X), K),\n\tK;\n"},
          // The store through Integers only is a statement of its own.
          {"L(i, j) = x;", "\tListSetDeepElement(L, 2, i, j, 3, x);\n\tx;\n"},
          {"L(i, j) = x * 2.0;",
           "\tReal_assign_tmp1 = (x * 2.0),\n\tListSetDeepElement(L, 2, i, j, 3, Real_assign_tmp1);\n"
           "\tReal_assign_tmp1;\n"},
          {"L(i, I) = K;", "\tListSetDeepSubElement(L, 2, 0, i, i, 1, 1, I, K),\n\tK;\n"},
          {"L(X, j, a) = K;", "\tListSetDeepSubElement(L, 3, 2, X, 0, j, j, 1, 0, a, a, 1, K),\n\tK;\n"},
          {"L(:) = K;", "\tListPut(L, 1, K),\n\tK;\n"},
          {"L(a:) = K;", "\tListPut(L, a, K),\n\tK;\n"},
          {"L(a:b) = K;", "\tListSetSubElements2(L, a, b, int_sgn(b-a), K),\n\tK;\n"},
          {"L(a:st:b) = K;", "\tListSetSubElements2(L, a, b, st, K),\n\tK;\n"},
      },
      "-v5");
}

// The messages, in the order of each form's checks.  Two bad operands pin
// the order.
TEST(Indexing, ExtractionErrors) {
  // Where two operands are bad, the message shows which check runs first. With a row range, A(x:b,
  // x) reports the single subscript; with a column range, A(x, x:b) reports the range. Swapping
  // the checks would keep every single-fault case passing and fail only these. A range message
  // names the matrix alone, never the part that is wrong, and its wording and capital letter
  // differ between the forms. In N(zz) the unset N is passed over because zz is undefined, and in
  // A(n, zz) the unset n likewise.
  expect_errors({
      {"A(x);", VAR("A", "Matrix") VAR("x", "Real") "Arguments must be integer, index or array"},
      {"A(x, j);", VAR("A", "Matrix") VAR("x", "Real") "Arguments must be integer, index or array"},
      {"A(i, s);", VAR("A", "Matrix") VAR("s", "String") "Arguments must be integer, index or array"},
      {"A(a:x);", VAR("A", "Matrix") "Incorrect range of columns"},
      {"A(x:b, j);", VAR("A", "Matrix") "Incorrect range of rows"},
      {"A(x:b, x);", VAR("A", "Matrix") VAR("x", "Real") "Argument must be integer, index or array"},
      {"A(x, x:b);", VAR("A", "Matrix") "Incorrect range of rows"},
      {"A(x:, a:b);", VAR("A", "Matrix") "incorrect range"},
      {"A(a:b, a:s);", VAR("A", "Matrix") "incorrect range"},
      {"A(x, :);", VAR("A", "Matrix") VAR("x", "Real") "Argument must be integer or index"},
      {"A(:, L);", VAR("A", "Matrix") VAR("L", "List") "Argument must be integer, index or array"},
      {"A(x:, :);", VAR("A", "Matrix") "Incorrect range of rows"},
      {"A(:, a:x);", VAR("A", "Matrix") "Incorrect range of rows"},
      // A row of strings is a String, never read as a matrix.
      {"[s, u](i);", OP("[s, u]", "TempVar", "String") "Argument must be matrix, array or index"},
      {"[s](a:b);", OP("[s]", "TempVar", "String") "Argument must be matrix, array or index"},
      {"[s](x, x);", OP("[s]", "TempVar", "String") "Argument must be matrix, array or index"},
      {"[s](:, j);", OP("[s]", "TempVar", "String") "Argument must be matrix, array or index"},
      // The operand checks come first; the one- and two-subscript element
      // forms check every operand defined before any is set.
      {"N(zz);", OP("zz", "UndefType", "UndefClass") "Undefined variable"},
      {"A(n, zz);", OP("zz", "UndefType", "UndefClass") "Undefined variable"},
      {"N(i, j);", OP("N", "UnsetVar", "Matrix") "Variable may be used before set"},
      {"A(a:n);", OP("n", "UnsetVar", "Integer") "Variable may be used before set"},
  });
}

TEST(Indexing, BlockExtractionErrors) {
  // The order of checks is not the same for mirrored forms. With a row range the subscript comes
  // first, then the block matrix, then the range: A(x:, x, X) reports x, A(x:, j, X) reports X,
  // and A(x:, j, B) the range. With a column range the range is reported before X, as A(i, x:, X)
  // shows. Beside a plain colon it turns round again: A(:, x:, X) reports X but A(x:, :, X) the
  // range. An Index is refused only when both block numbers are single subscripts.
  expect_errors({
      {"I(i, j, B);", VAR("I", "Index") "Argument must be matrix or array"},
      {"A(x, j, B);", VAR("A", "Matrix") VAR("x", "Real") "Arguments must be integer, index or array"},
      {"A(i, j, X);", VAR("A", "Matrix") VAR("X", "Array") "Arguments must be matrix"},
      {"A(i, :, X);", VAR("A", "Matrix") VAR("X", "Array") "Argument must be matrix"},
      {"A(x:, x, X);", VAR("A", "Matrix") VAR("x", "Real") "Argument must be integer, index or array"},
      {"A(x:, j, X);", VAR("A", "Matrix") VAR("X", "Array") "Argument must be matrix"},
      {"A(x:, j, B);", VAR("A", "Matrix") "Incorrect range of rows"},
      {"A(i, x:, X);", VAR("A", "Matrix") "Incorrect range of rows"},
      {"A(x, a:, X);", VAR("A", "Matrix") VAR("x", "Real") "Argument must be integer, index or array"},
      {"A(x:, a:, X);", VAR("A", "Matrix") "incorrect range"},
      {"A(:, x:, X);", VAR("A", "Matrix") VAR("X", "Array") "Argument must be matrix"},
      {"A(:, x:, B);", VAR("A", "Matrix") "Incorrect range of rows"},
      {"A(x:, :, X);", VAR("A", "Matrix") "Incorrect range of rows"},
      {"[s](i, j, B);", OP("[s]", "TempVar", "String") "Argument must be matrix or array"},
      {"[s](i, :, B);", OP("[s]", "TempVar", "String") "Argument must be matrix, array or index"},
  });
}

TEST(Indexing, ListStringAndCoefficientExtractionErrors) {
  // A Real range part is refused when a string is read, although the store s(x:b) = u accepts and
  // converts it. The typed form L(i, I, Real) wants a number for each subscript, while the untyped
  // path L(i, I) takes an Index. A missing subscript is reported before anything is said about the
  // list, so the unset E in the last entry draws no message of its own, and the type name Real is
  // printed as an undefined name.
  expect_errors({
      {"p(x);", VAR("p", "Polynomial") VAR("x", "Real") "Argument must be integer"},
      {"s(x);", VAR("s", "String") VAR("x", "Real") "Argument must be integer"},
      {"s(x:b);", VAR("s", "String") VAR("x", "Real") "Argument must be a number"},
      {"s(a:x:b);", VAR("s", "String") VAR("x", "Real") "Argument must be a number"},
      // The parts are checked from the last.
      {"s(x:c);", VAR("s", "String") VAR("c", "Complex") "Argument must be a number"},
      {"L(x:st:c);", VAR("L", "List") VAR("c", "Complex") "Argument must be a number"},
      {"L(i);", VAR("L", "List") VAR("i", "Integer") "Second argument (type) is required"},
      {"L(x);", VAR("L", "List") VAR("x", "Real") "Argument must be index or array"},
      {"L();", VAR("L", "List") "Argument is required"},
      {"L(, Real);", VAR("L", "List") OP("Real", "UndefType", "UndefClass") "Argument is required"},
      {"L(x, Real);", VAR("L", "List") VAR("x", "Real") "Argument must be a number"},
      // Paths into nested lists check their subscripts.
      {"L(i, s);", VAR("L", "List") VAR("s", "String") "Argument must be integer, index or array"},
      {"L(x, j);", VAR("L", "List") VAR("x", "Real") "Argument must be integer, index or array"},
      {"L(i, I, Real);", VAR("L", "List") VAR("I", "Index") "Argument must be a number"},
      {"L(i, zz);", OP("zz", "UndefType", "UndefClass") "Undefined variable"},
      // A function's name stands for no value of its result class.
      {"L(g);", VAR("L", "List") OP("g", "UserFunc", "Integer") "Argument must be index or array"},
      {"L(g, Real);", VAR("L", "List") OP("g", "UserFunc", "Integer") "Argument must be a number"},
      {"L(i, g);", VAR("L", "List") OP("g", "UserFunc", "Integer") "Argument must be integer, index or array"},
      // With no subscript the list is not checked first.
      {"E(, Real);", OP("E", "UnsetVar", "List") OP("Real", "UndefType", "UndefClass") "Argument is required"},
  });
}

TEST(Indexing, MatrixAssignmentErrors) {
  // The right-hand side helps to choose the message. For A(i) = B the subscript is named, since a
  // matrix would fit an Index, but for A(i) = s the string is named. For two subscripts A(i, j) =
  // B names B. An Index matrix takes Integers only. The pairs differing in one operand fix the
  // order of checks: A(x, a:) = x reports the right-hand side and A(x, a:) = B the subscript,
  // whereas A(a:, x) = s reports the subscript although its right-hand side is wrong too.
  expect_errors({
      {"A(x) = x;", VAR("A", "Matrix") VAR("x", "Real") "Arguments must be integer, index or array"},
      {"I(i) = x;", VAR("I", "Index") VAR("x", "Real") "Right hand-side must be integer"},
      {"A(I) = x;", VAR("A", "Matrix") VAR("x", "Real") "Right hand-side must be matrix, array, or index"},
      {"A(i) = B;", VAR("A", "Matrix") VAR("i", "Integer") "Argument must be index or array"},
      {"A(i) = s;", VAR("A", "Matrix") VAR("s", "String") "Not appropriate right hand side"},
      {"A(i) = L;", VAR("A", "Matrix") VAR("L", "List") "Not appropriate right hand side"},
      {"A(i, x) = x;", VAR("A", "Matrix") VAR("x", "Real") "Arguments must be integer, index or array"},
      {"A(I, j) = x;", VAR("A", "Matrix") VAR("x", "Real") "Right-hand side must be matrix, array, or index"},
      {"I(i, j) = x;", VAR("I", "Index") VAR("x", "Real") "Right hand-side must be integer"},
      {"A(i, j) = B;", VAR("A", "Matrix") VAR("B", "Matrix") "Not appropriate right hand side"},
      {"A(x:b) = B;", VAR("A", "Matrix") VAR("B", "Matrix") "Incorrect range"},
      {"A(a:b) = L;", VAR("A", "Matrix") VAR("L", "List") "Right-hand side must be matrix, array, or index"},
      {"A(x:, b:) = B;", VAR("A", "Matrix") VAR("B", "Matrix") "Incorrect range"},
      {"A(i, x:) = B;", VAR("A", "Matrix") VAR("B", "Matrix") "Incorrect range"},
      {"A(x, a:) = x;", VAR("A", "Matrix") VAR("x", "Real") "Right-hand side must be matrix, array, or index"},
      {"A(x, a:) = B;", VAR("A", "Matrix") VAR("x", "Real") "Arguments must be integer, index or array"},
      // The range comes before the other operands' classes.
      {"A(x:b, j) = s;", VAR("A", "Matrix") VAR("s", "String") "incorrect range"},
      {"A(a:, x) = s;", VAR("A", "Matrix") VAR("x", "Real") "Arguments must be integer, index or array"},
      {"A(x, :) = B;", VAR("A", "Matrix") VAR("x", "Real") "Arguments must be integer or index"},
      {"A(:, x) = x;", VAR("A", "Matrix") VAR("x", "Real") "Right-hand side must be matrix, array, or index"},
      {"A(:, x) = B;", VAR("A", "Matrix") VAR("x", "Real") "Argument must be integer, index or array"},
      {"A(x:, :) = B;", VAR("A", "Matrix") VAR("B", "Matrix") "incorrect range"},
      {"A(:, x:) = B;", VAR("A", "Matrix") VAR("B", "Matrix") "incorrect range"},
      {"A(i, j) = n;", OP("n", "UnsetVar", "Integer") "Variable may be used before set"},
  });
}

TEST(Indexing, BlockAssignmentErrors) {
  // The array X as block matrix and the Real x as subscript are combined to fix the order. A(x, :,
  // X) = x reports the right-hand side, and once that is a matrix, A(x, :, X) = B reports X before
  // the subscript x. Next to an open column range it is the other way round: A(x, a:, X) = B
  // reports x. With a row range and a plain colon the range is reported first, though the message
  // still names X.
  expect_errors({
      {"A(x, j, B) = B;", VAR("A", "Matrix") VAR("x", "Real") "Arguments must be integer or index"},
      {"A(i, j, X) = B;", VAR("A", "Matrix") VAR("X", "Array") "Arguments must be matrix"},
      {"A(i, j, B) = x;", VAR("A", "Matrix") VAR("x", "Real") "Right-hand side must be matrix, array, or index"},
      {"A(x:, j, B) = B;", VAR("A", "Matrix") VAR("B", "Matrix") "incorrect range"},
      {"A(a:, x, B) = B;", VAR("A", "Matrix") VAR("x", "Real") "Arguments must be integer, index or array"},
      {"A(a:, j, X) = B;", VAR("A", "Matrix") VAR("X", "Array") "Argument must be matrix"},
      {"A(i, x:, B) = B;", VAR("A", "Matrix") VAR("B", "Matrix") "Incorrect range"},
      {"A(x, a:, X) = B;", VAR("A", "Matrix") VAR("x", "Real") "Arguments must be integer, index or array"},
      {"A(x:, a:, B) = B;", VAR("A", "Matrix") "incorrect range"},
      {"A(x, :, X) = x;", VAR("A", "Matrix") VAR("x", "Real") "Right-hand side must be matrix, array, or index"},
      {"A(x, :, X) = B;", VAR("A", "Matrix") VAR("X", "Array") "Argument must be matrix"},
      {"A(:, x, B) = B;", VAR("A", "Matrix") VAR("x", "Real") "Argument must be integer, index or array"},
      {"A(x:, :, X) = B;", VAR("A", "Matrix") VAR("X", "Array") "incorrect range"},
      {"A(:, x:, B) = B;", VAR("A", "Matrix") VAR("B", "Matrix") "incorrect range"},
  });
}

TEST(Indexing, PolynomialStringAndListAssignmentErrors) {
  // An element store needs a polynomial that already has a value, so the unset q is refused, while
  // an unset matrix is accepted as a target in the tables above. Bounds differ by class: a list
  // range refuses the Real x that a string range converts, and a string range refuses only what is
  // no number, such as c. Errors in a path name the last subscript and the right-hand side instead
  // of the list. The name g is refused everywhere, even though its result class is Integer.
  expect_errors({
      {"p(x) = x;", VAR("p", "Polynomial") VAR("x", "Real") "Argument must be integer"},
      {"p(i) = s;", VAR("p", "Polynomial") VAR("s", "String") "Right-hand side must be a scalar"},
      {"p(i) = c;", VAR("p", "Polynomial") "Not a complex polynomial"},
      {"q(i) = x;", OP("q", "UnsetVar", "Polynomial") "Variable may be used before set"},
      {"s(x) = u;", VAR("s", "String") VAR("x", "Real") "Argument must be integer, index, or array"},
      {"s(i) = x;", VAR("s", "String") VAR("x", "Real") "Right-hand side must be a string"},
      {"s(a:b) = x;", VAR("s", "String") VAR("x", "Real") "Right-hand side must be a string"},
      {"s(c:b) = u;", VAR("s", "String") VAR("c", "Complex") "Argument must be a number"},
      {"L() = x;", VAR("L", "List") VAR("x", "Real") "Argument is required"},
      {"L(x) = x;", VAR("L", "List") VAR("x", "Real") "Argument must be integer, index or array"},
      {"L(I) = x;", VAR("L", "List") VAR("x", "Real") "Right-hand side must be a list"},
      {"L(i, I) = x;", VAR("I", "Index") VAR("x", "Real") "Argument must be integer, index, or array"},
      {"L(i, s) = K;", VAR("s", "String") VAR("K", "List") "Argument must be integer, index, or array"},
      {"L(a:b) = x;", VAR("L", "List") VAR("x", "Real") "Right-hand side must be a list"},
      {"L(x:b) = K;", VAR("L", "List") VAR("x", "Real") "Argument must be integer"},
      {"L(a:x:b) = K;", VAR("L", "List") VAR("x", "Real") "Argument must be integer"},
      {"L(g) = K;", VAR("L", "List") OP("g", "UserFunc", "Integer") "Argument must be integer, index or array"},
      {"L(i, g) = K;", OP("g", "UserFunc", "Integer") VAR("K", "List") "Argument must be integer, index, or array"},
  });
}

// A text beyond the -Nc limit is a translation error.
TEST(Indexing, TextBeyondTheBufferIsRefused) {
  // The sum starts at one character and grows by four each time, so it stops at 14001 characters,
  // which is 3501 terms. One such text is below the limit of 26214 given to the translator and two
  // together, 28002, are above it. The length and the option belong together: changing one without
  // the other could let the text fit, or make a single sum too long.
  std::string sum = "i";
  while (sum.size() < 14000) sum += " + i";
  TempDir dir;
  // Each part fits, the call that holds both ends (each computed once, for
  // the call names it twice) does not.
  write_file("long.vp", std::string(FIXTURE) + "  A(a:(" + sum + "), a:(" + sum + "));\n}\n");
  // This run does not go through expect_errors because it needs the -Nc option, which that helper
  // has no way to pass. The other checks are the same: status, complete message and no C file.
  RunResult res = run(VEKC_BIN, {"-nocpp", "-vp", "-Nc26214", "long.vp"});
  EXPECT_EQ(res.status, 255);
  // The two commas with only a space between them are expected: this message names no operand, and
  // the place where one would be printed stays empty.
  EXPECT_EQ(res.err, "\"long.vp\", in t(), , Expression is too long.  Use -Nc option.\n");
  EXPECT_FALSE(exists("long.c"));
}
