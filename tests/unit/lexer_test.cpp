// The lexer: tokens, literals, comments, line markers, comma insertion
// inside brackets, and its errors.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "base/codes.h"
#include "core/grammar.hpp"
#include "core/lexer.h"
#include "core/machine.h"
#include "core/state.h"
#include "core/sym.h"
#include "objects/objects.h"
#include "support/test_support.h"

namespace {

struct TokenName {
  int token;
  const char *name;
};

// Names of the tokens that are no single character.
const TokenName token_names[] = {
    {Tok::NEWNAME, "NEWNAME"},       {Tok::STRVAL, "STRVAL"},       {Tok::INTVAL, "INTVAL"},
    {Tok::REALVAL, "REALVAL"},       {Tok::COMPVAL, "COMPVAL"},     {Tok::POLYVAL, "POLYVAL"},
    {Tok::RATVAL, "RATVAL"},         {Tok::MATVAL, "MATVAL"},       {Tok::ARRVAL, "ARRVAL"},
    {Tok::IDXVAL, "IDXVAL"},         {Tok::LISTVAL, "LISTVAL"},     {Tok::USERFUNC, "USERFUNC"},
    {Tok::USERPROC, "USERPROC"},     {Tok::BLTINFUNC, "BLTINFUNC"}, {Tok::BLTINPROC, "BLTINPROC"},
    {Tok::CLASSDECL, "CLASSDECL"},   {Tok::LARROW, "LARROW"},       {Tok::RARROW, "RARROW"},
    {Tok::DBL_LT, "DBL_LT"},         {Tok::DBL_GT, "DBL_GT"},       {Tok::DOLLAR, "DOLLAR"},
    {Tok::ELLIPSIS, "ELLIPSIS"},     {Tok::DOT_OR, "DOT_OR"},       {Tok::OROR, "OROR"},
    {Tok::DOT_AND, "DOT_AND"},       {Tok::ANDAND, "ANDAND"},       {Tok::DOT_NE, "DOT_NE"},
    {Tok::DOT_EQ, "DOT_EQ"},         {Tok::NE, "NE"},               {Tok::EQ, "EQ"},
    {Tok::DOT_LT, "DOT_LT"},         {Tok::DOT_GT, "DOT_GT"},       {Tok::DOT_LE, "DOT_LE"},
    {Tok::DOT_GE, "DOT_GE"},         {Tok::LE, "LE"},               {Tok::GE, "GE"},
    {Tok::DOT_NOT, "DOT_NOT"},       {Tok::DOT_MINUS, "DOT_MINUS"}, {Tok::DOT_PLUS, "DOT_PLUS"},
    {Tok::DOT_LDIV, "DOT_LDIV"},     {Tok::DOT_DIV, "DOT_DIV"},     {Tok::DOT_MUL, "DOT_MUL"},
    {Tok::DOT_INV, "DOT_INV"},       {Tok::DOT_POW, "DOT_POW"},     {Tok::DEC, "DEC"},
    {Tok::INC, "INC"},
};

// Tokens that carry the symbol the lexer found or made.
bool carries_symbol(int token) {
  return token == Tok::NEWNAME || (token >= Tok::STRVAL && token <= Tok::LISTVAL) || token == Tok::USERFUNC ||
         token == Tok::USERPROC || token == Tok::BLTINFUNC || token == Tok::BLTINPROC || token == Tok::CLASSDECL;
}

std::string token_text(int token) {
  if (token == 0) return "$end";
  if (token < 256) return std::string(1, static_cast<char>(token));
  std::string text = std::to_string(token);
  for (const TokenName &t : token_names)
    if (t.token == token) text = t.name;
  if (carries_symbol(token)) text += ":" + std::string(lexer_token_sym->c_text);
  return text;
}

struct LexerTest : ::testing::Test {
  // The names and literals a test makes are released after it.
  Sym *mark = nullptr;
  void SetUp() override {
    lexer.bracket_depth = 0;
    lexer.paren_depth = 0;
    lexer.expect_operand = 1;
    src_path = nullptr;
    mark = sym_head;
  }
  void TearDown() override {
    lexer.bracket_depth = 0;
    lexer.paren_depth = 0;
    lexer.expect_operand = 1;
    src_path = nullptr;
    line_no = 2;
    if (mark->newer) SymUndefFrom(mark->newer);
  }

  // The tokens of a whole source, up to its end, separated by blanks.
  static std::string lex(const std::string &source) {
    SourceInput input(source);
    std::string text;
    for (int n = 0; n < 200; ++n) {
      int token = lexer_next_token();
      if (!text.empty()) text += ' ';
      text += token_text(token);
      if (token == 0) break;
    }
    return text;
  }

  // What lexing a source reports; *aborted tells whether it was an error.
  static std::string lex_error(const std::string &source, bool *aborted) {
    return capture_stderr([&source] { lex(source); }, aborted);
  }
};

struct LexCase {
  const char *source;
  const char *tokens;
};

void expect_lexes(const std::vector<LexCase> &cases) {
  for (const LexCase &c : cases) EXPECT_EQ(LexerTest::lex(c.source), c.tokens) << "source: " << c.source;
}

}  // namespace

TEST_F(LexerTest, StatementKeywordsGiveTheirTokens) {
  // chdir is left out: the built-in of that name hides the keyword.
  struct Keyword {
    const char *word;
    int token;
  } keywords[] = {
      {"Func", Tok::FUNC},       {"break", Tok::BREAK},     {"case", Tok::CASE},     {"clear", Tok::CLEAR},
      {"continue", Tok::CONTINUE}, {"default", Tok::DEFAULT}, {"do", Tok::DO},       {"edit", Tok::EDIT},
      {"else", Tok::ELSE},       {"exit", Tok::EXIT},       {"extern", Tok::EXTERN}, {"for", Tok::FOR},
      {"if", Tok::IF},           {"pause", Tok::PAUSE},     {"print", Tok::PRINT},   {"quit", Tok::QUIT},
      {"read", Tok::READ},       {"require", Tok::REQUIRE}, {"return", Tok::RETURN}, {"save", Tok::SAVE},
      {"static", Tok::STATIC},   {"switch", Tok::SWITCH},   {"while", Tok::WHILE},   {"write", Tok::WRITE},
  };
  for (const Keyword &k : keywords) {
    SourceInput input(std::string(k.word) + "\n");
    EXPECT_EQ(lexer_next_token(), k.token) << k.word;
    EXPECT_EQ(lexer_next_token(), 0);
  }
}

TEST_F(LexerTest, ClassKeywordsStartDeclarationsOnlyBeforeAName) {
  struct Keyword {
    const char *word;
    int token;
  } keywords[] = {
      {"String", ClassKeyword::String},         {"Integer", ClassKeyword::Integer},
      {"Real", ClassKeyword::Real},             {"Complex", ClassKeyword::Complex},
      {"Index", ClassKeyword::Index},           {"List", ClassKeyword::List},
      {"Polynomial", ClassKeyword::Polynomial}, {"CoPolynomial", ClassKeyword::CoPolynomial},
      {"Rational", ClassKeyword::Rational},     {"CORational", ClassKeyword::CORational},
      {"Matrix", ClassKeyword::Matrix},         {"CoMatrix", ClassKeyword::CoMatrix},
      {"PoMatrix", ClassKeyword::PoMatrix},     {"RaMatrix", ClassKeyword::RaMatrix},
      {"Array", ClassKeyword::Array},           {"CoArray", ClassKeyword::CoArray},
      {"PoArray", ClassKeyword::PoArray},       {"RaArray", ClassKeyword::RaArray},
  };
  for (const Keyword &k : keywords) {
    {
      SourceInput input(std::string(k.word) + "(x)\n");
      EXPECT_EQ(lexer_next_token(), k.token) << k.word;
      EXPECT_EQ(lexer_token_sym->cls, k.token);
    }
    {
      SourceInput input(std::string(k.word) + " _x\n");
      EXPECT_EQ(lexer_next_token(), Tok::CLASSDECL) << k.word;
      EXPECT_EQ(lexer_token_sym->cls, k.token);  // the value is the keyword's symbol
      EXPECT_EQ(lexer_next_token(), Tok::NEWNAME);
    }
  }
  expect_lexes({
      {"void f\n", "304 NEWNAME:f $end"},  // void never starts a declaration by itself
      {"Matrix\n  A;\n", "CLASSDECL:Matrix NEWNAME:A ; $end"},
      {"Matrix /* the class */ A;\n", "CLASSDECL:Matrix NEWNAME:A ; $end"},
      {"Matrix : x\n", "309 : NEWNAME:x $end"},
  });
}

TEST_F(LexerTest, NamesLookUpTheSymbolTableAndNewOnesAreMade) {
  Sym *proc = SymDef("lex_proc", SymKind::UserProc, nullptr);
  Sym *func = SymDef("lex_func", SymKind::UserFunc, nullptr);
  Sym *mat = SymSetKind(SymDef("lex_mat", SymClass::Matrix, nullptr), SymKind::DefinedVar);
  Sym *builtin = SymDef("lex_builtin", SymKind::BuiltinProc, nullptr);
  expect_lexes({
      {"lex_proc lex_func lex_mat lex_builtin\n",
       "USERPROC:lex_proc USERFUNC:lex_func MATVAL:lex_mat BLTINPROC:lex_builtin $end"},
      {"PI EPS PID\n", "REALVAL:PI REALVAL:EPS INTVAL:PID $end"},
      {"_a1 b_2\n", "NEWNAME:_a1 NEWNAME:b_2 $end"},
  });
  SourceInput input("lex_fresh_name\n");
  ASSERT_EQ(lexer_next_token(), Tok::NEWNAME);
  Sym *fresh = lexer_token_sym;
  EXPECT_EQ(fresh->kind, SymKind::NewName);
  EXPECT_EQ(SymLookup("lex_fresh_name"), fresh);
}

TEST_F(LexerTest, OperatorsOfOneTwoAndThreeCharacters) {
  expect_lexes({
      {"! # ' ( ) * + , - / : ; < = > [ \\ ] ^ { } ~ $\n",
       "! # ' ( ) * + , - / : ; < = > [ \\ ] ^ { } ~ DOLLAR $end"},
      {"<- -> << >> || && != == <= >= -- ++\n",
       "LARROW RARROW DBL_LT DBL_GT OROR ANDAND NE EQ LE GE DEC INC $end"},
      {"... .|| .&& .!= .== .< .> .<= .>= .! .- .+ .\\ ./ .* .~ .^\n",
       "ELLIPSIS DOT_OR DOT_AND DOT_NE DOT_EQ DOT_LT DOT_GT DOT_LE DOT_GE DOT_NOT DOT_MINUS DOT_PLUS DOT_LDIV "
       "DOT_DIV DOT_MUL DOT_INV DOT_POW $end"},
      {"a+b-c<d>e\n", "NEWNAME:a + NEWNAME:b - NEWNAME:c < NEWNAME:d > NEWNAME:e $end"},
      {".!x .! x\n", "DOT_NOT NEWNAME:x DOT_NOT NEWNAME:x $end"},
      {"a.*b\n", "NEWNAME:a DOT_MUL NEWNAME:b $end"},
  });
}

TEST_F(LexerTest, IntegerAndRealLiterals) {
  struct Number {
    const char *source;
    int token;
    const char *c_text;
    double value;
  } numbers[] = {
      {"42", Tok::INTVAL, "(signed int)42", 42},    {"0x1f", Tok::INTVAL, "(signed int)0x01f", 31},
      {"0X1F", Tok::INTVAL, "(signed int)0x01F", 31}, {"017", Tok::INTVAL, "(signed int)0017", 15},
      {"0", Tok::INTVAL, "(signed int)00", 0},      {"1.5e-3", Tok::REALVAL, "1.5e-3", 1.5e-3},
      {".5", Tok::REALVAL, ".5", 0.5},              {"2.", Tok::REALVAL, "2.", 2},
      {"0.25", Tok::REALVAL, "0.25", 0.25},         {"3E+2", Tok::REALVAL, "3E+2", 300},
      {"017.5", Tok::REALVAL, "017.5", 17.5},       {"08.5", Tok::REALVAL, "08.5", 8.5},
  };
  for (const Number &n : numbers) {
    SourceInput input(std::string(n.source) + "\n");
    ASSERT_EQ(lexer_next_token(), n.token) << n.source;
    Sym *sym = lexer_token_sym;
    EXPECT_STREQ(sym->c_text, n.c_text);
    EXPECT_STREQ(sym->disp_text, n.c_text);
    EXPECT_EQ(sym->kind, SymKind::Constant);
    if (n.token == Tok::INTVAL) EXPECT_EQ(sym->value.i, static_cast<int>(n.value)) << n.source;
    else EXPECT_DOUBLE_EQ(sym->value.d, n.value) << n.source;
    EXPECT_EQ(lexer_next_token(), 0);
  }
}

TEST_F(LexerTest, StringLiteralsKeepTheirTextAsWritten) {
  struct Text {
    const char *source;
    const char *content;
  } texts[] = {
      {"\"abc\"", "abc"},
      {"\"\"", ""},
      {"\"a\\nb\"", "a\\nb"},      // backslash sequences stay as written
      {"\"say \\\"hi\\\"\"", "say \\\"hi\\\""},  // a quote after a backslash stays in the text
  };
  for (const Text &t : texts) {
    gen.fresh.uses_string = 0;
    SourceInput input(std::string(t.source) + "\n");
    ASSERT_EQ(lexer_next_token(), Tok::STRVAL) << t.source;
    Sym *sym = lexer_token_sym;
    EXPECT_EQ(std::string(sym->c_text), "vkStringStringDef(\"" + std::string(t.content) + "\")");
    EXPECT_EQ(std::string(sym->disp_text), "\"" + std::string(t.content) + "\"");
    EXPECT_EQ(sym->kind, SymKind::Constant);
    EXPECT_EQ(sym->cls, SymClass::String);
    EXPECT_STREQ(sym_str(sym)->text, t.content);
    EXPECT_EQ(gen.fresh.uses_string, 1);
  }
}

TEST_F(LexerTest, CommentsAreSkippedAndCountLines) {
  expect_lexes({
      {"a /* x */ b\n", "NEWNAME:a NEWNAME:b $end"},
      {"a // x\nb\n", "NEWNAME:a NEWNAME:b $end"},
      {"a /* x */ /* y */ // z\n b\n", "NEWNAME:a NEWNAME:b $end"},
      {"a / b\n", "NEWNAME:a / NEWNAME:b $end"},
      {"/* x */ / b\n", "/ NEWNAME:b $end"},
      {"a // reads lib/*.vp\nb\n", "NEWNAME:a NEWNAME:b $end"},
      {"a /", "NEWNAME:a / $end"},  // the division is kept at the end of the input
      {"Matrix /", "309 / $end"},
      {"a //", "NEWNAME:a $end"},
      {"a /**/ b /*/ c */ d\n", "NEWNAME:a NEWNAME:b NEWNAME:d $end"},
  });
  SourceInput input("/* one\n two */ a\n// three\nb\n");
  ASSERT_EQ(lexer_next_token(), Tok::NEWNAME);
  EXPECT_EQ(line_no - 1, 2);
  ASSERT_EQ(lexer_next_token(), Tok::NEWNAME);
  EXPECT_EQ(line_no - 1, 4);
}

TEST_F(LexerTest, LineMarkersSetTheNameAndLineOfMessages) {
  struct Marker {
    const char *source;
    const char *path;  // null: unchanged (none)
    int line;          // of the token after the marker
  } markers[] = {
      {"# 12 \"a.vp\"\nx\n", "a.vp", 12},
      {"#line 7 \"b.vp\" 2\nx\n", "b.vp", 7},
      {"  #  30 \"c.vp\"\nx\n", "c.vp", 30},
      // A number alone changes nothing, nor a name alone or an unclosed one:
      // such a line counts as any other, and so does a directive that no
      // preprocessor took (-nocpp).
      {"# 12\nx\n", nullptr, 2},
      {"# \"d.vp\"\nx\n", nullptr, 2},
      {"# 5 \"e.vp\nx\n", nullptr, 2},
      {"#define N 3\n  #  include \"f.vp\"\n#\n#if N // c\nx\n", nullptr, 5},
      {"#define N 3\n# 8 \"g.vp\"\nx\n", "g.vp", 8},
      {"#define N 3\r\n#pragma p\rx\n", nullptr, 3},
      {"# 3 \"C:\\\\dir\\\\\\\\f.vp\"\nx\n", "C:\\dir\\f.vp", 3},  // a run of backslashes is one
      // A lone backslash before n or r is a line end of the name; after a
      // run, or before anything else, it is a backslash.
      {"# 4 \"a\\nb\\rc.vp\"\nx\n", "a\nb\rc.vp", 4},
      {"# 5 \"d\\\\n\\x.vp\"\nx\n", "d\\n\\x.vp", 5},
  };
  for (const Marker &m : markers) {
    src_path = nullptr;
    SourceInput input(m.source);
    ASSERT_EQ(lexer_next_token(), Tok::NEWNAME) << m.source;
    EXPECT_STREQ(lexer_token_sym->c_text, "x");
    if (m.path) EXPECT_STREQ(src_path, m.path) << m.source;
    else EXPECT_EQ(src_path, nullptr) << m.source;
    EXPECT_EQ(line_no - 1, m.line) << m.source;
  }
  // A marker further down the source, after a token that ends its line.
  src_path = nullptr;
  SourceInput input("a\n# 40 \"f.vp\"\nb\n");
  ASSERT_EQ(lexer_next_token(), Tok::NEWNAME);
  ASSERT_EQ(lexer_next_token(), Tok::NEWNAME);
  EXPECT_STREQ(lexer_token_sym->c_text, "b");
  EXPECT_STREQ(src_path, "f.vp");
  EXPECT_EQ(line_no - 1, 40);
}

TEST_F(LexerTest, CrLfLineEndsReadAsLineEnds) {
  expect_lexes({{"a\r\n# 9 \"g.vp\"\r\n/* c */ b\r\n", "NEWNAME:a NEWNAME:b $end"}});
  EXPECT_STREQ(src_path, "g.vp");
}

// What each token of a source shows: the token, its line and the text a
// report would show, or the report that ended the source.
std::string lex_record() {
  std::string record;
  for (int n = 0; n < 400; ++n) {
    int token = 0;
    bool aborted = false;
    std::string said = capture_stderr([&token] { token = lexer_next_token(); }, &aborted);
    if (aborted) return record + said;
    record += token_text(token) + "@" + std::to_string(line_no - 1) + " [" + string_buffer() + "]\n";
    if (token == 0) break;
  }
  return record;
}

// The source in a pipe, which the lexer reads a line at a time.
struct PipeInput {
  explicit PipeInput(const std::string &text) {
    int fds[2];
    if (pipe(fds) != 0) ADD_FAILURE() << "pipe";
    // The texts here fit a pipe's buffer, so one write before reading does.
    if (write(fds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size())) ADD_FAILURE() << "write";
    close(fds[1]);
    lexer_reset();
    src_file = fdopen(fds[0], "r");
    line_no = 2;
  }
  ~PipeInput() {
    if (src_file) fclose(src_file);
    src_file = nullptr;
  }
};

// A line ends at LF, CR LF or a lone CR; a NUL byte is a byte like any
// other; a byte-order mark at the start of a source is skipped.  The block
// reader of a regular file and the line reader of a pipe cut the same
// texts, with the same line numbers, at the limit of a text too.
TEST_F(LexerTest, LineEndsNulBytesAndByteOrderMarksAlikeInBothReaders) {
  const std::string nul("x // n\0te\ny\n", 12);
  const std::string upto_limit(509, 'a');  // a name of 509 and a blank: 510
  expect_lexes({
      {"// note\rb\rc\r", "NEWNAME:b NEWNAME:c $end"},
      {"a\r\rb\r\nc", "NEWNAME:a NEWNAME:b NEWNAME:c $end"},
      {"\xEF\xBB\xBF" "a\n", "NEWNAME:a $end"},
  });
  EXPECT_EQ(lex(nul), "NEWNAME:x NEWNAME:y $end");
  const std::string sources[] = {
      "// note\rb\r\r\nc /* d\r e */ f\r\n  g",
      nul,
      "\xEF\xBB\xBF" "a\nb c\n",
      "a\n\xEF\xBB\xBF b\n",  // a mark further on is no character of a token
      upto_limit + " \r\nb\r\n",
      upto_limit + " \rb\n",
      upto_limit + "  \nb\n",
      upto_limit + " ;;\r\nb\n",
      "\xEF\xBB\xBF" + upto_limit + "  \r\nb\n",
      "x = 1 / 2\n/",
  };
  for (const std::string &source : sources) {
    std::string from_file, from_pipe;
    {
      SourceInput input(source);
      from_file = lex_record();
    }
    {
      PipeInput input(source);
      from_pipe = lex_record();
    }
    EXPECT_EQ(from_file, from_pipe) << "source: " << source;
  }
  // The lines that the texts cut at the limit end on.
  SourceInput input(upto_limit + " \r\nb\n");
  ASSERT_EQ(lexer_next_token(), Tok::NEWNAME);
  ASSERT_EQ(lexer_next_token(), Tok::NEWNAME);
  EXPECT_STREQ(lexer_token_sym->c_text, "b");
  EXPECT_EQ(line_no - 1, 2);
}

TEST_F(LexerTest, CommasAreInsertedBetweenOperandsInsideBrackets) {
  expect_lexes({
      {"[1 2]\n", "[ INTVAL:(signed int)1 , INTVAL:(signed int)2 ] $end"},
      {"[1, 2]\n", "[ INTVAL:(signed int)1 , INTVAL:(signed int)2 ] $end"},
      {"[a' b]\n", "[ NEWNAME:a ' , NEWNAME:b ] $end"},
      {"[f(1) 2]\n", "[ NEWNAME:f ( INTVAL:(signed int)1 ) , INTVAL:(signed int)2 ] $end"},
      {"[a -b]\n", "[ NEWNAME:a - NEWNAME:b ] $end"},
      {"[a (b)]\n", "[ NEWNAME:a ( NEWNAME:b ) ] $end"},
      {"[a !b]\n", "[ NEWNAME:a , ! NEWNAME:b ] $end"},
      {"[(a b)]\n", "[ ( NEWNAME:a NEWNAME:b ) ] $end"},
      {"[a .5 \"s\" $]\n",
       "[ NEWNAME:a , REALVAL:.5 , STRVAL:vkStringStringDef(\"s\") , DOLLAR ] $end"},
      {"[[1 2][3 4]]\n",
       "[ [ INTVAL:(signed int)1 , INTVAL:(signed int)2 ] [ INTVAL:(signed int)3 , INTVAL:(signed int)4 ] ] $end"},
      {"[a\nb]\n", "[ NEWNAME:a , NEWNAME:b ] $end"},
      {"a b\n", "NEWNAME:a NEWNAME:b $end"},  // outside brackets nothing is inserted
  });
}

TEST_F(LexerTest, TheEndOfInputAfterATokenWithoutALineEnd) {
  expect_lexes({
      {"abc", "NEWNAME:abc $end"},
      {"12", "INTVAL:(signed int)12 $end"},
      {"", "$end"},
  });
  SourceInput input("x");
  EXPECT_EQ(lexer_next_token(), Tok::NEWNAME);
  EXPECT_EQ(lexer_next_token(), 0);
  EXPECT_EQ(lexer_next_token(), 0);
}

TEST_F(LexerTest, ErrorsAreReportedWithTheirTexts) {
  const std::string long_name(512, 'n');
  const std::string long_text(512, 's');
  struct Error {
    std::string source;
    std::string message;
  } errors[] = {
      {long_name + "\n", " \"" + long_name.substr(0, 511) + "\", Name too long\n"},
      {"\"" + long_text + "\"\n", " \"" + long_text.substr(0, 511) + "\", String too long\n"},
      {"\"abc\n", " \"\", Missing quote\n"},
      {"\"abc", " \"\", Missing quote\n"},
      {"\"a\\\\\" b\n", " \"\", Missing quote\n"},  // the quote after a backslash never closes
      {"a .= b\n", ", '.=' is not defined\n"},
      {"a .& b\n", ", '.&' is not defined\n"},
      {"a .| b\n", ", '.|' is not defined\n"},
      {"a .. b\n", ", Double dots is not defined\n"},
      {"[a)]\n", " \"[a)]\", Too many parentheses ')'\n"},
      {"  a @ b\n", " \"a @ b\", Undefined Character '@'(40)\n"},
      {"1.2.3\n", " \"1.2.3\", Malformed number\n"},
      {"08\n", " \"08\", Malformed number\n"},
      {"1e+;\n", " \"1e+\", Malformed number\n"},
      {"x = .;\n", " \".\", Malformed number\n"},
      {"a /* never closed\n b\n", " \"\", Missing '*/'\n"},
      {std::string("a \0 b\n", 6), " \"a \", Undefined Character '\\0'(0)\n"},
      // A NUL would cut the string's C: the text shows the string up to it.
      {std::string("\"ab\0cd\"\n", 8), " \"ab\", NUL character in a string\n"},
      {std::string("\"\0\"\n", 4), " \"\", NUL character in a string\n"},
  };
  for (const Error &e : errors) {
    bool aborted = false;
    EXPECT_EQ(lex_error(e.source, &aborted), e.message) << e.source;
    EXPECT_TRUE(aborted) << e.source;
  }
  // A text that does not fit the string input.
  bool aborted = false;
  EXPECT_EQ(capture_stderr([] { set_string(std::string(512, 'x').c_str()); }, &aborted),
            "\nset_string(...) : String is too long\n");
  EXPECT_TRUE(aborted);
  set_string("");
}

TEST_F(LexerTest, AnErrorAbandonsTheRestOfTheSource) {
  SourceInput input("a .= b c\nd\n");
  ASSERT_EQ(lexer_next_token(), Tok::NEWNAME);
  bool aborted = false;
  capture_stderr([] { lexer_next_token(); }, &aborted);
  EXPECT_TRUE(aborted);
  EXPECT_EQ(lexer_next_token(), 0);
}
