/* The grammar of the language.  Each call of yyparse reads one top-level
   unit, a declaration or a function definition, and returns 1 once its
   last token (';' or '}') is read, without reading further; at the end of
   the input it returns 0.  The actions append the unit's words to the
   program array; a few act at parse time (declarations, the function
   scope, switch depth, quit). */
%{
// Errors leave yyparse by an exception thrown from yyerror and the other
// reporters; a stack grown with alloca goes with the frame.
#define YYSTACK_USE_ALLOCA 1
#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

#include <cstdlib>

#include "core/diag.h"
#include "core/grammar_actions.h"
#include "core/instructions.h"
#include "core/lexer.h"
#include "core/state.h"
#include "core/sym.h"

// yyparse returns 1 after a unit: Bison's abort path gives that value.
#define UNIT_READ YYABORT
%}

%code {
// The lexer's token, with the symbol of a name or literal as its value.
int yylex() {
  int token = lexer_next_token();
  yylval.sym = lexer_token_sym;
  return token;
}
}

%code requires {
struct Sym;
union ProgWord;
// An index form: the kinds of its subscripts (SubscriptKind), whether a
// third subscript (a block size) follows, and the part counts of ranges
// (p1 also the count of a list index's expressions).  Kept to 8 bytes, so
// that a semantic value is copied whole, never rebuilt from pieces.
struct IndexForm {
  unsigned char first;
  unsigned char second;
  unsigned char block;
  unsigned char p2;  // a second subscript's range: at most 3 parts
  int p1;
};
inline IndexForm index_form(int first, int second, int block, int p1, int p2) {
  return IndexForm{static_cast<unsigned char>(first), static_cast<unsigned char>(second),
                   static_cast<unsigned char>(block), static_cast<unsigned char>(p2), p1};
}
}

%union {
  Sym *sym;
  int num;
  ProgWord *addr;
  IndexForm index;
}

%token <sym> NEWNAME 258
%token <sym> STRVAL 266 INTVAL 267 REALVAL 268 COMPVAL 269 POLYVAL 270 RATVAL 271
%token <sym> MATVAL 272 ARRVAL 273 IDXVAL 274 LISTVAL 275
%token <sym> K_STRING 298 K_INTEGER 299 K_REAL 300 K_COMPLEX 301 K_INDEX 302 K_LIST 303
%token <sym> K_VOID 304 K_POLYNOMIAL 305 K_COPOLYNOMIAL 306 K_RATIONAL 307 K_CORATIONAL 308
%token <sym> K_MATRIX 309 K_COMATRIX 310 K_POMATRIX 311 K_RAMATRIX 312 K_ARRAY 313
%token <sym> K_COARRAY 314 K_POARRAY 315 K_RAARRAY 316
%token <sym> WHILE 317 FOR 318 DO 319 SWITCH 320 CASE 321 DEFAULT 322 IF 323 ELSE 324
%token <sym> BREAK 325 CONTINUE 326 RETURN 327 USERFUNC 328 USERPROC 329 FUNC 330
%token <sym> BLTINFUNC 331 BLTINPROC 332 EXTERN 333 STATIC 334 QUIT 337 EXIT 338 EDIT 339
%token <sym> SAVE 340 PAUSE 341 CLEAR 342 CHDIR 343 REQUIRE 344 READ 345 WRITE 346 PRINT 347
%token <sym> CLASSDECL 348
%token LARROW 349 RARROW 350 DBL_LT 351 DBL_GT 352 DOLLAR 353 ELLIPSIS 354
%token DOT_OR 355 OROR 356 DOT_AND 357 ANDAND 358 DOT_NE 359 DOT_EQ 360 NE 361 EQ 362
%token DOT_LT 363 DOT_GT 364 DOT_LE 365 DOT_GE 366 LE 367 GE 368 DOT_NOT 369
%token DOT_MINUS 370 DOT_PLUS 371 DOT_LDIV 372 DOT_DIV 373 DOT_MUL 374 DOT_INV 376
%token DOT_POW 377 DEC 378 INC 379

%type <num> declarator_list expression_list range rows
%type <sym> function_name func_named declarator value_name class_keyword matrix_name list_name
%type <addr> statement_list block case_list end_mark else_open else_close
%type <addr> if_head while_head do_head switch_head for_head if_statement
%type <index> matrix_index subscript str_index list_index

/* From the loosest to the tightest binding.  An assignment's target is a
   name, so a = b = c nests to the right by itself; a range is no
   expression, so ':' binds loosest by itself ((x = y) : z); prefix and
   postfix operators need no associativity. */
%precedence '='
%left OROR DOT_OR
%left ANDAND DOT_AND
%left EQ NE DOT_EQ DOT_NE
%left '<' '>' LE GE DOT_LT DOT_GT DOT_LE DOT_GE
%left '+' '-' DOT_PLUS DOT_MINUS
%left '*' '/' '\\' DOT_MUL DOT_DIV DOT_LDIV
%precedence '!' DOT_NOT UMINUS
%right '^' DOT_POW
%precedence '~' '#' '\'' DOT_INV
%nonassoc INC DEC

%define api.token.prefix {T_}
%expect 0

%%

program
  : units
  ;

units
  : %empty
  | units function_definition  { unit_done(); UNIT_READ; }
  | units declaration          { unit_done(); UNIT_READ; }
  ;

/* ---- declarations ---- */

declaration
  : CLASSDECL declarator_list ';'                   { end_declaration($1, $2, 0, nullptr); }
  | K_VOID declarator_list ';'                      { end_declaration($1, $2, 0, nullptr); }
  | EXTERN CLASSDECL declarator_list ';'            { end_declaration($2, $3, 1, nullptr); }
  | EXTERN K_VOID declarator_list ';'               { end_declaration($2, $3, 1, nullptr); }
  | STATIC CLASSDECL declarator_list ';'            { end_declaration($2, $3, 2, nullptr); }
  | CLASSDECL declarator_list REQUIRE STRVAL ';'    { end_declaration($1, $2, 0, $4); }
  | K_VOID declarator_list REQUIRE STRVAL ';'       { end_declaration($1, $2, 0, $4); }
  ;

declarator_list
  : %empty                          { $$ = 0; }
  | declarator                      { $$ = 1; }
  | declarator_list ',' declarator  { $$ = $1 + 1; }
  ;

declarator
  : function_name '(' ')'           { $$ = declarator_function($1, 0); }
  | function_name '(' ELLIPSIS ')'  { $$ = declarator_function($1, 1); }
  | value_name                      { $$ = declarator_name($1); }
  | BLTINFUNC                       { $$ = declarator_hiding($1); }
  | BLTINPROC                       { $$ = declarator_hiding($1); }
  | USERFUNC                        { $$ = declarator_hiding($1); }
  | USERPROC                        { $$ = declarator_hiding($1); }
  ;

value_name
  : NEWNAME | MATVAL | ARRVAL | IDXVAL | COMPVAL | REALVAL | INTVAL | STRVAL | POLYVAL | RATVAL | LISTVAL
  ;

/* ---- function definitions ---- */

func_keyword
  : FUNC  { gen.in_func_def = 1; SymScopeBegin(); }
  ;

function_definition
  : func_head declaration_list func_body_open '{' function_body '}'  { end_function(); }
  ;

/* The function's name is known before its parameter list is read, so
   that a parameter of the same name is a parameter of its own in both
   passes; the function is declared once the list is read. */
func_named
  : func_keyword CLASSDECL function_name  { $$ = function_named($2, $3); }
  | func_keyword K_VOID function_name     { $$ = function_named($2, $3); }
  ;

func_head
  : func_named '(' declarator_list ')'               { begin_function($1, $3); }
  | func_named '(' declarator_list ',' ELLIPSIS ')'  { begin_function($1, -$3); }
  ;

func_body_open
  : %empty  { open_function_body(); }
  ;

function_body
  : declaration_list body_start statement_list
  ;

body_start
  : %empty  { emit(op_func_args_init); }
  ;

declaration_list
  : %empty
  | declaration_list declaration
  ;

function_name
  : NEWNAME
  | USERFUNC
  | USERPROC
  | BLTINFUNC  { builtin_redefined($1); }
  | BLTINPROC  { builtin_redefined($1); }
  ;

/* ---- statements ---- */

statement
  : expression ';'                                  { emit(op_expr_stmt); }
  | QUIT ';'                                        { quit_translator(); }
  | EXIT expression_list ';'                        { emit_count(op_exit, $2); }
  | PAUSE expression_list ';'                       { emit_count(op_pause, $2); }
  | CLEAR ';'                                       { emit(op_clear); }
  | BREAK ';'                                       { emit(op_break); }
  | CONTINUE ';'                                    { emit(op_continue); }
  | RETURN ';'                                      { emit(op_return); }
  | RETURN expression ';'                           { emit(op_return_value); }
  | USERPROC '(' expression_list ')' ';'            { emit_sym_count(op_call, $1, $3); }
  | BLTINPROC '(' expression_list ')' ';'           { emit_builtin_call($1, $3); }
  | EDIT expression_list ';'                        { emit_count(op_edit, $2); }
  | PRINT expression_list ';'                       { emit_count(op_print, $2); }
  | READ expression_list ';'                        { emit_count(op_read, $2); }
  | PRINT expression_list RARROW expression ';'     { emit_count(op_print_datafile, $2); }
  | READ expression_list LARROW expression ';'      { emit_count(op_read_datafile, $2); }
  | PRINT expression DBL_GT expression ';'          { emit(op_file_write); }
  | READ expression DBL_LT expression ';'           { emit(op_file_read); }
  | SAVE expression_list ';'                        { emit_count(op_save, $2); }
  | while_head condition block end_mark             { $1[1].addr = $3; $1[2].addr = $4; }
  | switch_head condition '{' case_list '}' end_mark
      { $1[1].addr = $4; $1[2].addr = $6; --gen.switch_depth; }
  | do_head block end_mark while_head condition ';' end_mark
      { $1[1].addr = $2; $1[2].addr = $7; $1[3].addr = $4; }
  | for_head '(' for_part ';' for_part ';' for_part ')' block end_mark
      { $1[1].addr = $9; $1[2].addr = $10; }
  | if_statement
  ;

statement_list
  : %empty                    { $$ = prog_next; }
  | statement_list statement  { $$ = $1; }
  ;

block
  : '{' statement_list '}'  { $$ = $2; }
  ;

condition
  : '(' expression ')'  { prog_append_end(); }
  ;

end_mark
  : %empty  { $$ = emit_end(); }
  ;

/* The head of a control statement appends its instruction with empty
   slots, which the statement fills once it is complete. */
if_head: IF          { $$ = emit_head(op_if, 3); } ;
while_head: WHILE    { $$ = emit_head(op_while, 2); } ;
do_head: DO          { $$ = emit_head(op_do_while, 3); } ;
switch_head: SWITCH  { $$ = emit_head(op_switch, 2); ++gen.switch_depth; } ;
for_head: FOR        { $$ = emit_head(op_for, 2); } ;

/* Braces stand around every then- and else-block, so an else belongs to
   the one if before it; an else-if nests the inner if in the else slot. */
if_statement
  : if_head condition block end_mark
      { $1[1].addr = $3; $1[3].addr = $4; $$ = $1; }
  | if_head condition block else_head else_open block else_close
      { $1[1].addr = $3; $1[2].addr = $5; $1[3].addr = $7; $$ = $1; }
  | if_head condition block else_head if_statement end_mark
      { $1[1].addr = $3; $1[2].addr = $5; $1[3].addr = $6; $$ = $1; }
  ;

else_head
  : ELSE  { prog_append_end(); }
  ;

else_open
  : %empty  { $$ = prog_append_inst(op_block_open); }
  ;

else_close
  : %empty  { emit(op_block_close); $$ = emit_end(); }
  ;

for_part
  : expression  { prog_append_end(); }
  | %empty      { prog_append_end(); }
  ;

case_list
  : %empty               { $$ = prog_next; }
  | case_list case_clause  { $$ = $1; }
  ;

case_clause
  : case_label statement_list
  ;

case_label
  : CASE INTVAL ':'         { emit_sym_count(op_case_label, $2, 0); }
  | CASE '-' INTVAL ':'     { emit_sym_count(op_case_label, $3, 1); }
  | CASE class_keyword ':'  { emit_sym_count(op_case_label, $2, 0); }
  | DEFAULT ':'             { emit_sym_count(op_case_label, nullptr, 0); }
  ;

/* ---- expressions ---- */

expression
  : value_name                         { emit_push($1); }
  | DOLLAR                             { emit(op_push_poly_variable); }
  | '(' expression ',' all_mark ')'    { gen.fresh.uses_complex = 1; emit(op_make_complex_real); }
  | '(' all_mark ',' expression ')'    { gen.fresh.uses_complex = 1; emit(op_make_complex_imag); }
  | '(' expression ',' expression ')'  { gen.fresh.uses_complex = 1; emit(op_make_complex_pair); }
  | '(' expression ')'
  | matrix_literal
  | list_literal
  | increment
  | assignment
  | USERFUNC '(' expression_list ')'   { emit_sym_count(op_call, $1, $3); }
  | BLTINFUNC '(' expression_list ')'  { emit_builtin_call($1, $3); }
  | NEWNAME '(' expression_list ')'    { emit_sym_count(op_call, $1, $3); }
  | class_keyword '(' expression ')'   { emit_sym(op_convert_class, $1); }
  | class_keyword '(' expression ',' expression ')'  { emit_sym(op_convert_class_named, $1); }

  | matrix_name matrix_index     { emit_matrix_index($2, false); }
  | matrix_literal matrix_index  { emit_matrix_index($2, false); }
  | POLYVAL '(' expression ')'   { emit_push($1); emit(op_extract_poly_coef); }
  | STRVAL str_index             { emit_push($1); emit_string_index($2, false); }
  | list_name list_index         { emit_list_index($2, false); }
  | list_literal list_index      { emit_list_index($2, false); }
  | list_name '(' ':' ')'        { emit_count(op_extract_list_slice, 0); }
  | list_literal '(' ';' ')'     { emit_count(op_extract_list_slice, 0); }
  | list_name '(' expression_list ',' class_keyword ')'
      { emit_push($5); emit_count(op_extract_list_typed, $3); }
  | list_literal '(' expression_list ',' class_keyword ')'
      { emit_push($5); emit_count(op_extract_list_typed, $3); }

  | expression '+' expression        { emit(op_add); }
  | expression '-' expression        { emit(op_sub); }
  | expression '*' expression        { emit(op_mul); }
  | expression '/' expression        { emit(op_div); }
  | expression '\\' expression       { emit(op_left_div); }
  | expression '^' expression        { emit(op_pow); }
  | expression '>' expression        { emit(op_gt); }
  | expression GE expression         { emit(op_ge); }
  | expression '<' expression        { emit(op_lt); }
  | expression LE expression         { emit(op_le); }
  | expression EQ expression         { emit(op_eq); }
  | expression NE expression         { emit(op_ne); }
  | class_keyword EQ expression      { emit_push($1); emit(op_eq); }
  | expression EQ class_keyword      { emit_push($3); emit(op_eq); }
  | class_keyword NE expression      { emit_push($1); emit(op_ne); }
  | expression NE class_keyword      { emit_push($3); emit(op_ne); }
  | expression ANDAND cond_operand expression  { emit(op_and); }
  | expression OROR cond_operand expression    { emit(op_or); }
  | expression '~'                   { emit(op_inv); }
  | expression '#'                   { emit(op_conj_trans); }
  | expression '\''                  { emit(op_trans); }
  | '-' expression %prec UMINUS      { emit(op_negate); }
  | '!' expression                   { emit(op_not); }
  | expression DOT_PLUS expression   { emit(op_dot_add); }
  | expression DOT_MINUS expression  { emit(op_dot_sub); }
  | expression DOT_MUL expression    { emit(op_dot_mul); }
  | expression DOT_DIV expression    { emit(op_dot_div); }
  | expression DOT_LDIV expression   { emit(op_dot_left_div); }
  | expression DOT_POW expression    { emit(op_dot_pow); }
  | expression DOT_INV               { emit(op_dot_inv); }
  | expression DOT_GT expression     { emit(op_dot_gt); }
  | expression DOT_GE expression     { emit(op_dot_ge); }
  | expression DOT_LT expression     { emit(op_dot_lt); }
  | expression DOT_LE expression     { emit(op_dot_le); }
  | expression DOT_EQ expression     { emit(op_dot_eq); }
  | expression DOT_NE expression     { emit(op_dot_ne); }
  | class_keyword DOT_EQ expression  { emit_push($1); emit(op_dot_eq); }
  | expression DOT_EQ class_keyword  { emit_push($3); emit(op_dot_eq); }
  | class_keyword DOT_NE expression  { emit_push($1); emit(op_dot_ne); }
  | expression DOT_NE class_keyword  { emit_push($3); emit(op_dot_ne); }
  | expression DOT_AND expression    { emit(op_dot_and); }
  | expression DOT_OR expression     { emit(op_dot_or); }
  | DOT_NOT expression               { emit(op_dot_not); }
  ;

/* C evaluates the right operand of && and || only sometimes: the stores
   inside it must become part of its C. */
cond_operand
  : %empty  { emit(op_cond_operand); }
  ;

all_mark
  : '*'
  | ':'
  ;

/* Literals. */
row
  : '[' expression_list ']'  { gen.fresh.uses_matrix = 1; emit_count(op_make_matrix_row, $2); }
  | '[' range ']'            { gen.fresh.uses_matrix = 1; emit_count(op_make_series_literal, $2); }
  ;

rows
  : row row   { $$ = 2; }
  | rows row  { $$ = $1 + 1; }
  ;

matrix_literal
  : '[' rows ']'  { emit_count(op_make_matrix_literal, $2); }
  | row
  ;

list_literal
  : '{' expression_list '}'  { gen.fresh.uses_list = 1; emit_count(op_make_list_literal, $2); }
  ;

/* A name that is indexed lies below its indices on the stack. */
matrix_name
  : MATVAL  { emit_push($1); }
  | ARRVAL  { emit_push($1); }
  | IDXVAL  { emit_push($1); }
  ;

list_name
  : LISTVAL  { emit_push($1); }
  ;

/* Index forms.  The subscripts of a matrix are checked against the forms
   of the language when the index is complete. */
matrix_index
  : '(' subscript ')'
      { $$ = index_form($2.first, SUB_NONE, 0, $2.p1, 0); }
  | '(' subscript ',' subscript ')'
      { $$ = index_form($2.first, $4.first, 0, $2.p1, $4.p1); }
  | '(' subscript ',' subscript ',' expression ')'
      { $$ = index_form($2.first, $4.first, 1, $2.p1, $4.p1); }
  ;

subscript
  : expression  { $$ = index_form(SUB_ELEM, SUB_NONE, 0, 0, 0); }
  | range       { $$ = index_form(SUB_RANGE, SUB_NONE, 0, $1, 0); }
  | all_mark    { $$ = index_form(SUB_ALL, SUB_NONE, 0, 0, 0); }
  ;

str_index
  : '(' expression ')'  { $$ = index_form(SUB_ELEM, SUB_NONE, 0, 0, 0); }
  | '(' range ')'       { $$ = index_form(SUB_RANGE, SUB_NONE, 0, $2, 0); }
  | '(' ':' ')'         { $$ = index_form(SUB_ALL, SUB_NONE, 0, 0, 0); }
  ;

list_index
  : '(' expression_list ')'  { $$ = index_form(SUB_ELEM, SUB_NONE, 0, $2, 0); }
  | '(' range ')'            { $$ = index_form(SUB_RANGE, SUB_NONE, 0, $2, 0); }
  ;

range
  : expression ':' expression                 { $$ = 2; }
  | expression ':' expression ':' expression  { $$ = 3; }
  | expression ':' '*'                        { $$ = 1; }
  | expression ':'                            { $$ = 1; }
  ;

increment
  : INC expression  { emit(op_pre_inc); }
  | expression INC  { emit(op_post_inc); }
  | DEC expression  { emit(op_pre_dec); }
  | expression DEC  { emit(op_post_dec); }
  ;

/* The assigned expression's words follow those of the target's indices. */
assignment
  : value_name '=' expression                  { emit_push($1); emit(op_assign); }
  | matrix_name matrix_index '=' expression    { emit_matrix_index($2, true); }
  | POLYVAL '(' expression ')' '=' expression  { emit_push($1); emit(op_assign_poly_coef); }
  | STRVAL str_index '=' expression            { emit_push($1); emit_string_index($2, true); }
  | list_name list_index '=' expression        { emit_list_index($2, true); }
  | list_name '(' ':' ')' '=' expression       { emit_count(op_assign_list_slice, 0); }
  | '{' expression_list '}' '=' expression
      { gen.fresh.uses_list_split = 1; gen.fresh.uses_list = 1; emit_count(op_assign_list_split, $2); }
  ;

/* A user function can be passed by name; a built-in cannot. */
expression_list
  : %empty                          { $$ = 0; }
  | expression                      { $$ = 1; }
  | USERFUNC                        { emit_push($1); $$ = 1; }
  | USERPROC                        { emit_push($1); $$ = 1; }
  | BLTINFUNC                       { builtin_redefined($1); }
  | BLTINPROC                       { builtin_redefined($1); }
  | expression_list ',' expression  { $$ = $1 + 1; }
  | expression_list ',' USERFUNC    { emit_push($3); $$ = $1 + 1; }
  | expression_list ',' USERPROC    { emit_push($3); $$ = $1 + 1; }
  | expression_list ',' BLTINFUNC   { builtin_redefined($3); }
  | expression_list ',' BLTINPROC   { builtin_redefined($3); }
  ;

class_keyword
  : K_STRING | K_INTEGER | K_REAL | K_COMPLEX | K_POLYNOMIAL | K_COPOLYNOMIAL | K_RATIONAL
  | K_CORATIONAL | K_MATRIX | K_COMATRIX | K_POMATRIX | K_RAMATRIX | K_ARRAY | K_COARRAY
  | K_POARRAY | K_RAARRAY | K_INDEX | K_LIST
  ;

%%
