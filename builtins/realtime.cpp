// Real-time and port built-ins: the built-ins whose C differs between the
// builds.  The real-time build writes the calls of the real-time runtime
// and the port instructions; the standard build accepts the same arguments
// and writes stubs: a function gives the constant 0 (with the call it
// stands for in a comment), a procedure writes no statement; arguments
// whose text runs code still run.  Each row holds both texts; the build
// switch chooses one.
#include <string>

#include "builtins/family.h"
#include "core/assign_tmp.h"
#include "core/functab.h"
#include "core/machine.h"
#include "core/state.h"
#include "core/template_call.h"
#include "core/text.h"

namespace {

using namespace ClassBits;

#ifdef VEKT_REALTIME
constexpr bool realtime_build = true;
#else
constexpr bool realtime_build = false;
#endif

// What the standard build writes for a procedure: nothing, or only the
// indentation of the current level (the next statement's line then starts
// after it).
enum StdProc { WritesNothing, WritesIndent };

// A procedure's rt text is its lines, each ending in "\n".  The std text
// of a function is the stub, whose one %s takes the argument's text.  A
// procedure argument (FUNC) must be a user procedure, passed by its C name.
struct RtRow {
  BuiltinRow rt;
  Template std;
  StdProc std_proc;
};

constexpr RtRow rtStart_rows[] = {{row0("rtOnceTry();\nrtStart();\n", SymClass::Integer), nullptr, WritesNothing}};
constexpr RtRow rtStartRehearsal_rows[] = {{row0("rtStartRehearsal();\n", SymClass::Integer), nullptr, WritesNothing}};
constexpr RtRow rtStop_rows[] = {{row0("rtStop();\nrtResetTask();\n", SymClass::Integer), nullptr, WritesNothing}};
constexpr RtRow rtStopRehearsal_rows[] = {{row0("rtStopRehearsal();\n", SymClass::Integer), nullptr, WritesNothing}};
constexpr RtRow rtIsOnLine_rows[] = {{row0("rtIsOnLine()", SymClass::Integer), "0 /* rtIsOnLine() */", WritesNothing}};
constexpr RtRow rtIsRehearsal_rows[] = {
    {row0("rtIsRehearsal()", SymClass::Integer), "0 /* rtIsRehearsal() */", WritesNothing}};
constexpr RtRow rtIsRunning_rows[] = {{row0("rtIsRunning()", SymClass::Integer), "0 /* rtIsRunning() */", WritesNothing}};
constexpr RtRow rtIsTimeOut_rows[] = {{row0("rtIsTimeOut()", SymClass::Integer), "0 /* rtIsTimeOut() */", WritesNothing}};
constexpr RtRow rtSetTask_rows[] = {
    {row1(FUNC, "rtSetTask((void (*)(void))%s)", "a", SymClass::Integer), "0 /* rtSetTask(%s) */", WritesNothing}};
constexpr RtRow rtSetBreak_rows[] = {{row1(FUNC, "rtSetBreak((void (*)(void))%s)", "a", SymClass::Integer),
                                      "0 /* rtSetBreak((void (*)(void))%s) */", WritesNothing}};
constexpr RtRow rtSetClock_rows[] = {
    {row1(REAL, "rtSetClock(%s)", "*", SymClass::Real), "0 /* rtSetClock(%s) */", WritesNothing}};
constexpr RtRow Inport_rows[] = {{row1(INT, "inpw((unsigned short)(%s))", "*", SymClass::Integer), "0", WritesNothing}};
constexpr RtRow Inportb_rows[] = {
    {row1(INT, "(unsigned char)inp((unsigned short)(%s))", "*", SymClass::Integer), "0", WritesNothing}};
constexpr RtRow Outport_rows[] = {
    {row2(INT, INT, "outpw((unsigned short)%s, (unsigned short)%s);\n", "ab", SymClass::Integer), nullptr, WritesIndent}};
constexpr RtRow Outportb_rows[] = {
    {row2(INT, INT, "outp((unsigned short)%s, (int)%s);\n", "ab", SymClass::Integer), nullptr, WritesIndent}};

// The text inside a stub's comment: a "*/" in it would end the comment.
std::string comment_safe(std::string text) {
  for (size_t at = 0; (at = text.find("*/", at)) != std::string::npos; at += 3) text.replace(at, 2, "* /");
  return text;
}

// The row that fits; a function given as the argument must be a procedure.
const RtRow *fit(const RtRow &row, int nargs, Sym **args) {
  if (!fit_row({&row.rt, 1}, nargs, args)) return nullptr;
  if (row.rt.cls[0] == FUNC && !is_procedure(args[0])) return nullptr;
  return &row;
}

// The real-time build's text: the template filled by the row, a procedure
// by its C name, with its require prefix.
void rt_text(const RtRow &row, Sym **args, const char *argtext) {
  const bool procedure = row.rt.cls[0] == FUNC;
  const std::string name = procedure ? func_c_name(args[0]) : std::string();
  std::string filled;
  fill_call_text(filled, row.rt.templ, procedure ? "*" : row.rt.args, args, row.rt.nargs,
                procedure ? name.c_str() : argtext);
  text_set(expr_buf, filled);
}

// The standard build's stubs do not evaluate the arguments (a function's
// shows them in a comment): the stub's frame has the arguments as
// operands that it never names, so that one whose text runs code still
// runs once, in order, as the binding's terms "(void)(text), ".
void add_stub_operands(TemplateCall &call, int nargs, Sym **args) {
  for (int k = 0; k < nargs; ++k) call.add(args[k]);
}

template <size_t N>
Sym *rt_function(const RtRow (&rows)[N], int nargs, Sym **args, const char *argtext) {
  for (const RtRow &row : rows) {
    if (!fit(row, nargs, args)) continue;
    if (realtime_build) {
      rt_text(row, args, argtext);
    } else {
      const std::string inside = comment_safe(argtext);
      TemplateCall call;
      add_stub_operands(call, nargs, args);
      call.letters.set('*', inside);
      std::string stub;
      fill_template_call(stub, call, row.std, "*");
      text_set(expr_buf, stub);
    }
    return new_result(expr_buf, row.rt.result, 0);
  }
  return nullptr;
}

template <size_t N>
Sym *rt_procedure(const RtRow (&rows)[N], int nargs, Sym **args, const char *argtext) {
  for (const RtRow &row : rows) {
    if (!fit(row, nargs, args)) continue;
    rt_text(row, args, argtext);
    if (realtime_build) {
      write_lines(expr_buf);
    } else if (row.std_proc == WritesIndent) {
      // No statement continues the comma expression of a store among the
      // arguments: it ends here.
      close_assign_line();
      // The arguments that run code, as a statement of their own.
      TemplateCall call;
      add_stub_operands(call, nargs, args);
      std::string binding = binding_statement(call);
      if (!binding.empty()) write_lines(binding);
      emit_indent(gen.indent_level);
    }
    return new_result(expr_buf, SymClass::Integer, 0);
  }
  return nullptr;
}

}  // namespace

#define RT_FUNCTION(name) \
  Sym *bi_##name(int nargs, Sym **args, const char *argtext, int) { \
    return rt_function(name##_rows, nargs, args, argtext); \
  }
#define RT_PROCEDURE(name) \
  Sym *bi_##name(int nargs, Sym **args, const char *argtext, int) { \
    return rt_procedure(name##_rows, nargs, args, argtext); \
  }

RT_PROCEDURE(rtStart)
RT_PROCEDURE(rtStartRehearsal)
RT_PROCEDURE(rtStop)
RT_PROCEDURE(rtStopRehearsal)
RT_FUNCTION(rtIsOnLine)
RT_FUNCTION(rtIsRehearsal)
RT_FUNCTION(rtIsRunning)
RT_FUNCTION(rtIsTimeOut)
RT_FUNCTION(rtSetTask)
RT_FUNCTION(rtSetBreak)
RT_FUNCTION(rtSetClock)
RT_FUNCTION(Inport)
RT_FUNCTION(Inportb)
RT_PROCEDURE(Outport)
RT_PROCEDURE(Outportb)
