// The numbering that the lexer, the parser, the symbol table, the value
// objects and the code generators share.  Symbol kinds, symbol classes and
// token codes are one numbering: a token can be a class or a kind, and a
// symbol's kind or class can be a token.  core/codes_check.cpp ties the
// token numbers to the ones the grammar declares.
#pragma once

// Kind of a symbol (the `kind` field of a Sym).  A statement keyword's
// symbol carries its token (317 to 347) instead.
namespace SymKind {
constexpr int DefinedVar = 258;  // a variable that has a value
constexpr int TempVar = 259;     // an intermediate result
constexpr int Constant = 260;
constexpr int NewName = 261;     // a name not yet declared
constexpr int UnsetVar = 262;    // a declared variable not yet assigned
constexpr int UserFunc = 263;
constexpr int UserProc = 264;
constexpr int ClassName = 265;
constexpr int BuiltinFunc = 331;
constexpr int BuiltinProc = 332;
}

// Class of a symbol (the `cls` field).  1 to 10 are also the runtime's
// class numbers in the generated C (VKS_STRING to VKS_LIST).
namespace SymClass {
constexpr int String = 1;
constexpr int Integer = 2;
constexpr int Real = 3;
constexpr int Complex = 4;
constexpr int Polynomial = 5;
constexpr int Rational = 6;
constexpr int Matrix = 7;
constexpr int Array = 8;
constexpr int Index = 9;
constexpr int List = 10;
constexpr int VoidFunc = 276;
constexpr int BuiltinFunc = 331;
constexpr int BuiltinProc = 332;
}

// Tokens of the class keywords, held in `cls` of their ClassName symbols.
namespace ClassKeyword {
constexpr int String = 298;
constexpr int Integer = 299;
constexpr int Real = 300;
constexpr int Complex = 301;
constexpr int Index = 302;
constexpr int List = 303;
constexpr int Void = 304;  // the keyword `void`
constexpr int Polynomial = 305;
constexpr int CoPolynomial = 306;
constexpr int Rational = 307;
constexpr int CORational = 308;
constexpr int Matrix = 309;
constexpr int CoMatrix = 310;
constexpr int PoMatrix = 311;
constexpr int RaMatrix = 312;
constexpr int Array = 313;
constexpr int CoArray = 314;
constexpr int PoArray = 315;
constexpr int RaArray = 316;
}

// The lexer's token codes.  0 ends the input; a single character is its
// own code.
namespace Tok {
constexpr int NEWNAME = 258;
constexpr int STRVAL = 266;  // names and literals of the ten classes, String first
constexpr int INTVAL = 267;
constexpr int REALVAL = 268;
constexpr int COMPVAL = 269;
constexpr int POLYVAL = 270;
constexpr int RATVAL = 271;
constexpr int MATVAL = 272;
constexpr int ARRVAL = 273;
constexpr int IDXVAL = 274;
constexpr int LISTVAL = 275;
// class keywords: ClassKeyword::String (298) to ClassKeyword::RaArray (316)
constexpr int WHILE = 317;
constexpr int FOR = 318;
constexpr int DO = 319;
constexpr int SWITCH = 320;
constexpr int CASE = 321;
constexpr int DEFAULT = 322;
constexpr int IF = 323;
constexpr int ELSE = 324;
constexpr int BREAK = 325;
constexpr int CONTINUE = 326;
constexpr int RETURN = 327;
constexpr int USERFUNC = 328;
constexpr int USERPROC = 329;
constexpr int FUNC = 330;
constexpr int BLTINFUNC = 331;
constexpr int BLTINPROC = 332;
constexpr int EXTERN = 333;
constexpr int STATIC = 334;
constexpr int QUIT = 337;
constexpr int EXIT = 338;
constexpr int EDIT = 339;
constexpr int SAVE = 340;
constexpr int PAUSE = 341;
constexpr int CLEAR = 342;
constexpr int CHDIR = 343;
constexpr int REQUIRE = 344;
constexpr int READ = 345;
constexpr int WRITE = 346;
constexpr int PRINT = 347;
constexpr int CLASSDECL = 348;  // a class keyword (not void) followed by a name
constexpr int LARROW = 349;     // <-
constexpr int RARROW = 350;     // ->
constexpr int DBL_LT = 351;     // <<
constexpr int DBL_GT = 352;     // >>
constexpr int DOLLAR = 353;     // $
constexpr int ELLIPSIS = 354;   // ...
constexpr int DOT_OR = 355;     // .||
constexpr int OROR = 356;       // ||
constexpr int DOT_AND = 357;    // .&&
constexpr int ANDAND = 358;     // &&
constexpr int DOT_NE = 359;     // .!=
constexpr int DOT_EQ = 360;     // .==
constexpr int NE = 361;         // !=
constexpr int EQ = 362;         // ==
constexpr int DOT_LT = 363;     // .<
constexpr int DOT_GT = 364;     // .>
constexpr int DOT_LE = 365;     // .<=
constexpr int DOT_GE = 366;     // .>=
constexpr int LE = 367;         // <=
constexpr int GE = 368;         // >=
constexpr int DOT_NOT = 369;    // .!
constexpr int DOT_MINUS = 370;  // .-
constexpr int DOT_PLUS = 371;   // .+
constexpr int DOT_LDIV = 372;   // .\ (backslash)
constexpr int DOT_DIV = 373;    // ./
constexpr int DOT_MUL = 374;    // .*
constexpr int DOT_INV = 376;    // .~
constexpr int DOT_POW = 377;    // .^
constexpr int DEC = 378;        // --
constexpr int INC = 379;        // ++
}

// A symbol's kind and class share the token numbering where they meet.
static_assert(Tok::BLTINFUNC == SymKind::BuiltinFunc && Tok::BLTINPROC == SymKind::BuiltinProc);
static_assert(SymClass::BuiltinFunc == SymKind::BuiltinFunc && SymClass::BuiltinProc == SymKind::BuiltinProc);
// The typed-name token of class c is STRVAL - 1 + c.
static_assert(Tok::STRVAL - 1 + SymClass::String == Tok::STRVAL);
static_assert(Tok::STRVAL - 1 + SymClass::List == Tok::LISTVAL);
static_assert(Tok::USERFUNC == 328 && Tok::USERPROC == 329);

// Element kind of a matrix.  The complex bit is 1; polynomial and rational
// kinds come in a real and a complex form.
enum MatElemClass : int {
  MAT_REAL = 0,
  MAT_COMPLEX = 1,
  MAT_POLYNOMIAL = 2,
  MAT_C_POLYNOMIAL = 3,
  MAT_RATIONAL = 4,
  MAT_C_RATIONAL = 5,
};

// The type word of a value object: where the object sits.
enum ObjType : int {
  OBJ_TEMP = 0,      // temporary, or free in a pool
  OBJ_VAR = 1,       // named variable (MAT_VAR in generated code); sentinels
  OBJ_PART = 2,      // part of another object
  OBJ_ELEMENT = 3,   // element of a polynomial matrix; rational, matrix or list in a list
  OBJ_LIST_POLY = 4, // polynomial held in a list
};

// The element code of an empty list element.
constexpr int LIST_EMPTY_ELEMENT = SymKind::NewName;
