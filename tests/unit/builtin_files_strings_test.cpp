// The formatting, file, console, string and list built-ins: each accepted
// call to its exact C in both builds (error is the one that differs), and
// the refused ones.
#include "support/builtin_calls.h"

namespace {

using builtin_calls::Call;
using builtin_calls::Refusal;

// A function call is written as an expression statement, "\tTEXT;\n\n"; a
// built-in procedure writes its own lines.
const Call format_calls[] = {
    {"printf(\"n=%d %s\\n\", n, s);", "\tprintf(\"n=%d %s\\n\", n, vkStringString(s));\n\tfflush(stdout);\n"},
    // a format that is not constant goes to the runtime's checked variant,
    // with the built-in's name and the values' classes
    {"printf(s, x, \"lit\");",
     "\tPrintfChecked(\"printf\", \"rs\", vkStringString(s), x, \"lit\");\n\tfflush(stdout);\n"},
    {"printf(\"plain\");", "\tprintf(\"plain\");\n\tfflush(stdout);\n"},
    // A matrix literal's rows keep their own tabs inside the statement.
    {"printf(\"%g\", sum([1, 2]));",
     "\tprintf(\"%g\", MatSumElem(MatRowVec(2,\n\t\t(double)(signed int)1,\n\t\t(double)(signed int)2)));\n"
     "\tfflush(stdout);\n"},
    {"fprintf(n, \"%g\", x);", "\tFilePrintf(n, \"%g\", x);\n\n"},
    {"fprintf(\"out.txt\", s, n);", "\taFilePrintfChecked(\"fprintf\", \"i\", \"out.txt\", vkStringString(s), n);\n\n"},
    {"fprintf(n, s);", "\tFilePrintfChecked(\"fprintf\", \"\", n, vkStringString(s));\n\n"},
    {"n = fprintf(s, \"%d\", n);", "\t(n = aFilePrintf(vkStringString(s), \"%d\", n));\n\n"},
    {"s = sprintf(\"%d-%g\", n, x);",
     "\tvkStringSetName(vkStringAssign(s, vkStringSprintf(\"%d-%g\", n, x)), \"s\");\n\n"},
    {"sprintf(s);", "\tvkStringSprintfChecked(\"sprintf\", \"\", vkStringString(s));\n\n"},
    // each star takes an Integer; %% takes nothing; the format ends at \0
    {"printf(\"%-*.*f%%\", n, m, x);", "\tprintf(\"%-*.*f%%\", n, m, x);\n\tfflush(stdout);\n"},
    {"printf(\"%c%hd%lf %s\\0%d\", n, m, x, s);",
     "\tprintf(\"%c%hd%lf %s\\0%d\", n, m, x, vkStringString(s));\n\tfflush(stdout);\n"},
    {"warning(\"w %d\", n);", "\tif (strlen(\"w %d\")) { aFilePrintf(\"stderr\", \"w %d\", n); }\n"},
    {"warning(s);",
     "\tif (vkStringLength(s)) { aFilePrintfChecked(\"warning\", \"\", \"stderr\", vkStringString(s)); }\n"},
    {"error();", "\texit(-1);\n", "\trtStop(); exit(-1);\n"},
    {"error(\"bad %d\", n);", "\tif (strlen(\"bad %d\") != 0) { aFilePrintf(\"stderr\", \"bad %d\", n); exit(-1);}\n",
     "\tif (strlen(\"bad %d\") != 0) { rtStop();aFilePrintf(\"stderr\", \"bad %d\", n); exit(-1);}\n"},
    {"error(s, x);",
     "\tif (vkStringLength(s) != 0) { aFilePrintfChecked(\"error\", \"r\", \"stderr\", vkStringString(s), x); "
     "exit(-1);}\n",
     "\tif (vkStringLength(s) != 0) { rtStop();aFilePrintfChecked(\"error\", \"r\", \"stderr\", vkStringString(s), x); "
     "exit(-1);}\n"},
};

// A String variable reaches C as vkStringString(s), while a literal is first made into a string
// object, so the "w" of fopen becomes vkStringString(vkStringStringDef("w")). An argument left out
// is written as a bare default: mode 4 for access, 1023 for fgets and gets, 1 for menu, 0 for
// fread. The class of the second argument picks the function for access: an Integer goes to
// access(), a String to FileAccess(). fread asks FilePointer for n with 0 and fwrite with 1.
// gotoxy swaps its arguments, so gotoxy(10, 5) becomes util_disp_move(5, 10) with the casts.
const Call file_calls[] = {
    {"access(s);", "\taccess(vkStringString(s), 4);\n\n"},
    {"access(s, n);", "\taccess(vkStringString(s), n);\n\n"},
    {"access(s, \"r\");", "\tFileAccess(vkStringString(s), vkStringString(vkStringStringDef(\"r\")));\n\n"},
    {"n = chdir(s);", "\t(n = chdir(vkStringString(s)));\n\n"},
    {"mkdir(s);", "\tvekt_mkdir(vkStringString(s));\n\n"},
    {"rmdir(s);", "\trmdir(vkStringString(s));\n\n"},
    {"remove(s);", "\tvekt_remove(vkStringString(s));\n\n"},
    {"rename(s, s);", "\trename(vkStringString(s), vkStringString(s));\n\n"},
    {"n = fopen(s, \"w\");", "\t(n = FileOpen(vkStringString(s), vkStringString(vkStringStringDef(\"w\"))));\n\n"},
    {"fclose(n);", "\tFileClose(n);\n\n"},
    {"feof(n);", "\tFileEOF(n);\n\n"},
    {"fgets(n);", "\tvkStringFgets(n, 1023);\n\n"},
    {"fgets(n, m);", "\tvkStringFgets(n, m);\n\n"},
    {"gets();", "\tvkStringGets(1023);\n\n"},
    {"gets(n);", "\tvkStringGets(n);\n\n"},
    {"fscanf(n, \"%d\");", "\tListFileScanf(n, vkStringString(vkStringStringDef(\"%d\")));\n\n"},
    {"fscanf(s, s);", "\tListFileNameScanf(vkStringString(s), vkStringString(s));\n\n"},
    {"scanf(s);", "\tListScanf(vkStringString(s));\n\n"},
    {"fread(n, m, s);", "\tMatFread(FilePointer(n,0), m, vkStringString(s), 0);\n\n"},
    {"fread(n, m, s, 1);", "\tMatFread(FilePointer(n,0), m, vkStringString(s), (signed int)1);\n\n"},
    // written once whether the call is a statement or a value
    {"fwrite(n, A, s);", "\tMatFwrite(FilePointer(n,1), A, vkStringString(s));\n\n"},
    {"n = fwrite(n, A, \"double\");",
     "\t(n = MatFwrite(FilePointer(n,1), A, vkStringString(vkStringStringDef(\"double\"))));\n\n"},
    {"getch();", "\tone_getch();\n\n"},
    {"kbhit();", "\tkbhit();\n\n"},
    {"menu(L);", "\tListMenu(L, 1);\n\n"},
    {"menu(L, n);", "\tListMenu(L, n);\n\n"},
    {"bell();", "\tvekt_bell();\n"},
    {"kbhit_init();", "\tkbhit_init();\n"},
    {"kbhit_term();", "\tkbhit_term();\n"},
    {"gotoxy(10, 5);", "\tutil_disp_move((signed int)5, (signed int)10);\n"},
};

// strchr and strrchr pass the string objects themselves, where sscanf passes vkStringString of
// both. length picks its function by the operand: strlen for a literal, vkStringLength for a
// String variable, MatLength or ListLength for the others. The variadic list functions are told
// how many values follow, so length(L, n, 2) passes 2 before n and 2, and makelist(n, 3) passes 2
// before its elements. appendlist writes a number that depends on the value's class: 3 for the
// Real x, 1 for a string, 5 for p, and 10 when the value is itself the result of appendlist.
const Call string_list_calls[] = {
    {"int2str(n);", "\tvkStringCharToString(n);\n\n"},
    {"strchr(s, \"a\");", "\tvkStringIndex(s, vkStringStringDef(\"a\"));\n\n"},
    {"strrchr(s, s);", "\tvkStringLastIndex(s, s);\n\n"},
    {"sscanf(s, \"%d %s\");",
     "\tListStringScanf(vkStringString(s), vkStringString(vkStringStringDef(\"%d %s\")));\n\n"},
    {"length(\"abc\");", "\tstrlen(\"abc\");\n\n"},
    {"length(s);", "\tvkStringLength(s);\n\n"},
    {"length(A);", "\tMatLength(A);\n\n"},
    {"length(I);", "\tMatLength(I);\n\n"},
    {"length(L);", "\tListLength(L);\n\n"},
    {"length(L, n, 2);", "\tListGetDeepLength(L, 2, n, (signed int)2);\n\n"},
    {"typeof(L);", "\tListGetClasses(L);\n\n"},
    {"n = typeof(L, 1);", "\t(n = ListGetDeepClass(L, 1, (signed int)1));\n\n"},
    {"L = makelist(n, 3);", "\tListSetName(ListAssign(L, ListMakeList(2, n, (signed int)3)), \"L\");\n\n"},
    {"appendlist(L, x);", "\tListAppendElement(L, 3, x);\n\n"},
    {"appendlist(L, \"s\");", "\tListAppendElement(L, 1, vkStringStringDef(\"s\"));\n\n"},
    {"appendlist(L, I);", "\tListAppendElement(L, 9, I);\n\n"},
    {"appendlist(L, appendlist(L, p));", "\tListAppendElement(L, 10, ListAppendElement(L, 5, p));\n\n"},
};

// Each row is a call and the name of the built-in it calls. Many rows differ from an accepted call
// in one respect, which shows where the limit lies: fopen(s) lacks the mode, fwrite(n, X, s) has
// an Array where the Matrix A is taken, int2str(x) has a Real for an Integer, and length(L, x) has
// a Real as an index. fprintf(x, "a") fails on its first argument, which may be an Integer or a
// String but not a Real.
const Refusal refusals[] = {
    {"printf();", "printf"},
    {"printf(n);", "printf"},
    {"printf(\"%d\", A);", "printf"},
    {"printf(\"%d\", f);", "printf"},
    {"fprintf(n);", "fprintf"},
    {"fprintf(x, \"a\");", "fprintf"},
    {"fprintf(n, n);", "fprintf"},
    {"fprintf(\"f\", \"%d\", L);", "fprintf"},
    {"sprintf();", "sprintf"},
    {"warning();", "warning"},
    {"error(n);", "error"},
    {"error(\"a\", z);", "error"},
    {"access(n);", "access"},
    {"access(s, x);", "access"},
    {"fopen(s);", "fopen"},
    {"fgets(x);", "fgets"},
    {"gets(s);", "gets"},
    {"fscanf(s);", "fscanf"},
    {"fread(n, m);", "fread"},
    {"fread(n, m, s, x);", "fread"},
    {"fwrite(n, X, s);", "fwrite"},
    {"fwrite(x, A, s);", "fwrite"},
    {"getch(1);", "getch"},
    {"menu(A);", "menu"},
    {"bell(1);", "bell"},
    {"gotoxy(1);", "gotoxy"},
    {"gotoxy(x, 1);", "gotoxy"},
    {"int2str(x);", "int2str"},
    {"strchr(s);", "strchr"},
    {"sscanf(s, n);", "sscanf"},
    {"length();", "length"},
    {"length(n);", "length"},
    {"length(n, 1);", "length"},
    {"length(L, x);", "length"},
    {"typeof(n);", "typeof"},
    {"typeof(n, 1);", "typeof"},
    {"typeof(L, s);", "typeof"},
    {"makelist();", "makelist"},
    {"makelist(n, x);", "makelist"},
    {"appendlist(L);", "appendlist"},
    {"appendlist(A, n);", "appendlist"},
    // a function's name is no value a list could hold
    {"appendlist(L, f);", "appendlist"},
    {"appendlist(L, g);", "appendlist"},
};

// A constant format that does not fit its values: the message names the
// value at fault, or else the format, and the built-in (after "\"e.vp\",
// in t(), ").
struct FormatRefusal {
  // One statement without indent or line end, which the test adds. The C++ literal is unescaped
  // once, so \\n here is still a backslash and an n when the translator reads it.
  const char *source;
  // The expected text without its prefix and final newline. An operand is shown as its C text with
  // its kind and class, so the constant 5 appears as (signed int)5, and a constant format keeps
  // its own quotes inside the quotes of the message.
  const char *message;
};

// Values are taken from left to right, and a star takes one before its conversion does. In "%*d"
// with x, n the star meets the Real x, so x is named although n would suit the d. In "%.*f" with n
// the star uses up n and nothing is left for the f, so the format is named. A surplus is reported
// at its first value: "%d" takes n and m is left over, while "%%d" takes none and n is already too
// many. A conversion that is malformed or not allowed names the format even when a value is there,
// as for "%n" and "%-5.".
const FormatRefusal format_refusals[] = {
    {"printf(\"%s\\n\", n);", "\"n(DefinedVar,Integer)\", Not suitable value for \"%s\" in printf()"},
    {"printf(\"%d %d %d %d\\n\");", "\"\"%d %d %d %d\\n\"(Constant,String)\", Too few values for \"%d\" in printf()"},
    {"s = sprintf(\"%s\", 5);", "\"(signed int)5(Constant,Integer)\", Not suitable value for \"%s\" in sprintf()"},
    {"fprintf(n, \"%5.1d\", x);", "\"x(DefinedVar,Real)\", Not suitable value for \"%5.1d\" in fprintf()"},
    {"fprintf(\"f\", \"%g\", n);", "\"n(DefinedVar,Integer)\", Not suitable value for \"%g\" in fprintf()"},
    // a long, a pointer, a wide string: no value is one
    {"printf(\"%ld\", n);", "\"n(DefinedVar,Integer)\", Not suitable value for \"%ld\" in printf()"},
    {"printf(\"%p\", s);", "\"s(DefinedVar,String)\", Not suitable value for \"%p\" in printf()"},
    {"printf(\"%ls\", s);", "\"s(DefinedVar,String)\", Not suitable value for \"%ls\" in printf()"},
    {"printf(\"%*d\", x, n);", "\"x(DefinedVar,Real)\", Not suitable value for \"%*d\" in printf()"},
    {"printf(\"%.*f\", n);", "\"\"%.*f\"(Constant,String)\", Too few values for \"%.*f\" in printf()"},
    {"warning(\"%d\", n, m);", "\"m(DefinedVar,Integer)\", Too many values for the format in warning()"},
    {"error(\"%%d\", n);", "\"n(DefinedVar,Integer)\", Too many values for the format in error()"},
    {"error(\"%n\", n);", "\"\"%n\"(Constant,String)\", Not allowed conversion \"%n\" in error()"},
    {"printf(\"%hf\", x);", "\"\"%hf\"(Constant,String)\", Unknown conversion \"%hf\" in printf()"},
    {"printf(\"50%\\n\");", "\"\"50%\\n\"(Constant,String)\", Unknown conversion \"%\\n\" in printf()"},
    {"printf(\"%\\u00e9\");", "\"\"%\\u00e9\"(Constant,String)\", Unknown conversion \"%\\303\" in printf()"},
    {"printf(\"%5%\");", "\"\"%5%\"(Constant,String)\", Unknown conversion \"%5%\" in printf()"},
    {"printf(\"%\");", "\"\"%\"(Constant,String)\", Incomplete conversion \"%\" in printf()"},
    {"sprintf(\"%-5.\", n);", "\"\"%-5.\"(Constant,String)\", Incomplete conversion \"%-5.\" in sprintf()"},
    // C reads the escapes: \045 is a percent sign
    {"printf(\"\\045d\");", "\"\"\\045d\"(Constant,String)\", Too few values for \"%d\" in printf()"},
};

}  // namespace

// The rows for error carry a third string, the C of the build that calls rtStop() before it exits.
// In the expected C an empty message to warning prints nothing, and an empty one to error neither
// prints nor exits, whereas error() without arguments exits unconditionally.
TEST(BuiltinFormat, CallsToC) { builtin_calls::expect_calls(format_calls); }
// The layout counts as well as the call: a function's statement ends with a blank line, but bell,
// kbhit_init, kbhit_term and gotoxy are procedures and end with a single newline.
TEST(BuiltinFiles, CallsToC) { builtin_calls::expect_calls(file_calls); }
// An assigned Integer is a plain C assignment, as in (n = ListGetDeepClass(...)), while a list
// goes through ListAssign and ListSetName, which is also given the variable's name.
TEST(BuiltinStringsLists, CallsToC) { builtin_calls::expect_calls(string_list_calls); }
TEST(BuiltinFilesStrings, RefusedCalls) { builtin_calls::expect_refused(refusals); }

// A constant format can be checked against its values while translating, so a misfit ends the run
// there. Formats known only at run time are not refused here; they become calls of the Checked
// functions in format_calls.
TEST(BuiltinFormat, ConstantFormatsThatDoNotFitAreRefused) {
  // Each row runs in both builds, and the expected message is the same for the two.
  for (const FormatRefusal &c : format_refusals)
    for (bool realtime : {false, true}) {
      // Declared inside the loop, so that the check for emptiness below cannot see the C of an
      // earlier run.
      std::string c_text;
      RunResult r = builtin_calls::translate(realtime, std::string("  ") + c.source + "\n", &c_text);
      const char *build = realtime ? "vekcrt" : "vekc";
      // EXPECT and not ASSERT, so that after a wrong status the message and the output are still
      // compared and the remaining rows still run.
      EXPECT_EQ(r.status, 255) << build << ": " << c.source;
      // The whole error output is compared, so a second message after the first fails too. The
      // first row expects "e.vp", in t(), "n(DefinedVar,Integer)", Not suitable value for "%s" in
      // printf() and a newline.
      EXPECT_EQ(r.err, std::string("\"e.vp\", in t(), ") + c.message + "\n") << build << ": " << c.source;
      // A refused source must leave no C behind, not even the part before the bad call.
      EXPECT_TRUE(c_text.empty()) << build << ": " << c.source << " left e.c";
    }
}
