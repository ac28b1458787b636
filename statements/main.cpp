// The generated main(): written where the definition of the user's main
// begins.  It initialises the runtime's classes, masks floating-point
// exceptions, installs the signal handlers, initialises the global
// variables (its own file's and, through the second inclusion of
// VeKTGVAL.h, those of the global-variable file), hands the language
// version and log flag to the runtime, calls the user's function under the
// name VektMain and shuts the runtime's plotting down at every exit.
//
// The global-variable file VeKTGVAL.vp translates into the C text of
// VeKTGVAL.h: its prologue opens "#ifndef VEKTMAIN", its declarations
// follow, and the body of the pseudo-procedure VeKTGVAL stands between
// "#else" and "#endif" (statements/functions.cpp), so that the first
// inclusion takes the declarations and the second the initialisations.
//
// The global objects that this main() does not set up (declared after it,
// in a file without main, in the global-variable file) are set up by a
// routine at the end of the file that declares them, which the program
// registers with the runtime when it starts; the second inclusion of
// VeKTGVAL.h runs them all, after main()'s own globals and before the
// user's main.  So they are set up wherever the program's sources were
// translated, together or apart.
#include <string>

#include "base/codes.h"
#include "core/diag.h"
#include "core/functab.h"
#include "core/machine.h"
#include "core/output.h"
#include "core/state.h"
#include "core/sym.h"
#include "core/text.h"
#include "objects/memory.h"
#include "statements/statements.h"

namespace {

const char *const main_includes[] = {
    "#include <VeKTGVAL.h>\n\n", "/* for _controlfp() */\n", "#if MSVC || BCC || __DJGPP__ || WATCOM\n",
    "#include <float.h>\n",      "#endif\n\n",
};

// The user's function in each form: its prototype without and with
// arguments, the call, the end of main() and the header of VektMain.
struct MainFormText {
  const char *prototype;
  const char *prototype_args;
  const char *call;
  const char *call_args;
  const char *result_decl;
  const char *return_line;
  const char *header;
  const char *header_args;
};

const MainFormText int_form = {
    "static int VektMain(void);\n",   "static int VektMain(int argc, List args);\n",
    "\tvekt_return = VektMain();\n",   "\tvekt_return = VektMain(argc, arguments);\n",
    "\tint vekt_return;\n",            "\treturn vekt_return;\n",
    "static int VektMain(void)\n",    "static int VektMain(%s)\n",
};

const MainFormText void_form = {
    "static void VektMain(void);\n", "static void VektMain(int argc, List args);\n",
    "\tVektMain();\n",                "\tVektMain(argc, arguments);\n",
    nullptr,                         "\treturn 0;\n",
    "static void VektMain(void)\n",  "static void VektMain(%s)\n",
};

#ifdef VEKT_REALTIME
const char *const fpecatch_body[] = {"\trtStop();\n"};
#else
const char *const fpecatch_body[] = {
    "\tsignal(SIGFPE, SIG_IGN);\n",
    "\tfprintf(stderr, \"Floating point execption\\n\");\n",
};
#endif

// The stop signals, in the order in which they are ignored and caught.
const char *const stop_signals[] = {"SIGINT", "SIGTERM", "SIGQUIT", "SIGHUP"};

const char *const fpe_installer[] = {
    "#ifndef HAVE_NO_SIGFPE\n",
    "#ifdef __DJGPP__\n",
    "\tif ((signal_type)signal(SIGFPE, SIG_IGN) == SIG_ERR)\n",
    "\t\tfprintf(stderr, \"Can't catch SIGFPE\\n\");\n",
    "#else\n",
    "\tif ((signal_type)signal(SIGFPE, SIG_IGN) != SIG_IGN)\n",
    "\t\tif ((signal_type)signal(SIGFPE, (signal_type)vekt_fpecatch) == SIG_ERR)\n",
    "\t\t\tfprintf(stderr, \"Can't catch SIGFPE\\n\");\n",
    "#endif\n",
    "#endif\n",
};

const char *const fp_setup[] = {
    "#ifdef __DJGPP__\n",
    "\t/* ignore numerical exception */\n",
    "\t_fpreset();\n",
    "\t_clear87();\n",
    "\t_control87(MCW_EM, MCW_EM);\n",
    "#endif\n",
    "#if MSVC || WATCOM\n",
    "\t/* ignore numerical exception */\n",
    "\t_fpreset();\n",
    "\t_clearfp();\n",
    "\t_controlfp(MCW_EM, MCW_EM);\n",
    "#endif\n",
    "#if BCC\n",
    "\t/* ignore numerical exception */\n",
    "\t_fpreset();\n",
    "\t_clearfp();\n",
    "\t_controlfp(MCW_EM | MCW_PC, MCW_EM | MCW_PC);\n",
    "#endif\n",
};

const char *const class_inits[] = {
    "\n\tCompInit();\n", "\tvkStringInit();\n", "\tMatInit();\n", "\tPolyInit();\n", "\tRatInit();\n", "\tListInit();\n",
};

const char *const argument_list[] = {
    "\n\targuments = ListDef(\"VeKT_ARGUMENTS\", argc);\n",
    "\tListSetType(arguments, LIST_VAR);\n",
    "\tfor (vekt_main_i = 0; vekt_main_i < argc; vekt_main_i++)\n",
};

const char *const error_exit[] = {
    "/*\n",
    " *\tThis is called from MatError(), PolyError(),\n",
    " *\tRatError(), and ListError().\n",
    " */\n",
    "void execerror_recovery(void)\n",
    "{\n",
    "\tVektExit();\n",
    "\texit(-1);\n",
    "}\n\n",
};

const char *const exit_cleanup[] = {
    "static void VektExit(void)\n",
    "{\n",
    "#ifndef MSDOS\n",
    "#ifndef X68K\n",
    "#ifndef BSD_ON_WINDOWS\n",
    "#ifndef DOS4GW\n",
    "\tgraph_vgplot_quit(0);\n",
    "#endif\n",
    "#endif\n",
    "#endif\n",
    "#endif\n",
    "}\n\n",
};

void put(const char *text) { out_puts(text); }

template <size_t N>
void put_lines(const char *const (&lines)[N]) {
  for (const char *line : lines) put(line);
}

void write_signal_handlers() {
  put("#ifndef HAVE_NO_SIGFPE\n#ifndef __DJGPP__\nstatic void vekt_fpecatch(int signo);\n");
  put("\nstatic void vekt_fpecatch(int signo)\n{\n");
  put_lines(fpecatch_body);
  put("\texit(-2);\n}\n#endif\n#endif\n\n");

  put("static void vekt_die(int signo)\n{\n");
  for (const char *name : stop_signals)
    out_printf("#ifndef HAVE_NO_%s\n\tsignal(%s, SIG_IGN);\n#endif\n", name, name);
  put("\tVektExit();\n\texit(signo != 0);\n}\n\n");

  // A signal that was ignored when the program started stays ignored.
  put("static void VektSetSignal(void)\n{\n");
  put_lines(fpe_installer);
  for (const char *name : stop_signals)
    out_printf(
        "#ifndef HAVE_NO_%s\n"
        "\tif ((signal_type)signal(%s, SIG_IGN) != SIG_IGN)\n"
        "\t\tif ((signal_type)signal(%s, (signal_type)vekt_die) == SIG_ERR)\n"
        "\t\t\tfprintf(stderr, \"Can't catch %s\\n\");\n"
        "#endif\n",
        name, name, name, name);
  put("}\n\n");
}

}  // namespace

void emit_main(MainForm form, int count, Sym *fsym) {
  if (main_defined) compile_error("main() function was redefined", "");
  main_defined = 1;
  const MainFormText &text = form == MainForm::Int ? int_form : void_form;
  bool with_args = count != 0;

  put_lines(main_includes);
  put("static void vekt_die(int signo);\nstatic void VektSetSignal(void);\n");
  put(with_args ? text.prototype_args : text.prototype);
  put("static void VektExit(void);\n\n");
  write_signal_handlers();

  if (count != 0 && count != 2) symbol_error("Incorrect number of argument of main()", fsym);
  // The prototype above makes them an int and a List: a definition that
  // declares them otherwise conflicts with it.
  if (count == 2) {
    const FuncNode *node = sym_func_record(fsym);
    const int classes[] = {SymClass::Integer, SymClass::List};
    for (int k = 0; node && k < 2; ++k)
      if (node->args[k] && node->args[k]->cls != classes[k])
        symbol_error("Incorrect class of argument of main()", node->args[k]);
  }

  put("int main(int argc, char *argv[])\n{\n");
  if (text.result_decl) put(text.result_decl);
  if (with_args) put("\tint vekt_main_i;\n\tList arguments;\n");
  put_lines(fp_setup);
  put("\n\tEPS = pow(2.0, -52.0); /* Set machine epsilon */\n");
  put(vekt_version(0.0) == 4 ? "\tvekt_version(4.0); /* Set default version */\n"
                             : "\tvekt_version(5.0); /* Set default version */\n");
  out_printf("\tvekt_withlog_flag = %d;\n", vekt_withlog_flag);
  put_lines(class_inits);
  if (!global_init_text.empty()) {
    put(global_init_text.c_str());
    global_init_text.clear();
  }
  global_setup_text.clear();
  put("\n#define VEKTMAIN\n#include <VeKTGVAL.h>\n\n");
  if (with_args) {
    put_lines(argument_list);
    out_printf("\t\tListSetElement(arguments, vekt_main_i+1, %d, vkStringStringDef(argv[vekt_main_i]));\n\n",
            SymClass::String);
  }
  put("\tVektSetSignal();\n");
  put(with_args ? text.call_args : text.call);
  put("\tVektExit();\n");
  put(text.return_line);
  put("}\n\n");
  put_lines(error_exit);
  put_lines(exit_cleanup);

  if (list_buf.empty()) put(text.header);
  else out_printf(text.header_args, list_buf.c_str());
}

const char *const GLOBALS_SETUP_CALL = "\tvkrt_globals_setup();\n";

std::string global_setup_routine() {
  if (global_setup_text.empty()) return "";
  // The file of main() includes the global-variable file: their routines
  // are named apart.
  std::string name = global_file ? "vekt_gval_setup" : "vekt_global_setup";
  return "\n/* The global objects that no main() of this file sets up */\nstatic void " + name + "(void)\n{\n" +
         global_setup_text + "}\nVKRT_GLOBALS(" + name + ")\n";
}
