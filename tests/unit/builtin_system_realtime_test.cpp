// The system, timer, floating-point and socket built-ins, and the
// real-time and port built-ins, which write the real-time runtime's calls
// in vekcrt and stubs in vekc: each accepted call to its exact C in both
// builds, and the refused ones (refused alike in both).
#include "support/builtin_calls.h"

namespace {

using builtin_calls::Call;
using builtin_calls::Refusal;

// Statement and the C it becomes, one text for both builds. An omitted argument is filled in by
// the translator: socket_listen(n) passes 5, socket_shutdown(n) passes 2, socket_gets(n) passes
// 1024 and socket_bind(n) passes 0 with an empty string. A String is handed to a C routine through
// vkStringString, and a literal is first wrapped by vkStringStringDef. putenv gets a StringDup
// copy because the C library keeps the pointer it is handed. An expression statement is followed
// by a blank line, while a built-in that writes its own statement, such as settimer, ends with one
// newline.
const Call system_calls[] = {
    {"socket_bind(n);", "\tsocket_bind(n, (short int)0, \"\");\n\n"},
    {"socket_bind(n, m);", "\tsocket_bind(n, (short int)m, \"\");\n\n"},
    {"socket_bind(n, 80, s);", "\tsocket_bind(n, (short int)(signed int)80, vkStringString(s));\n\n"},
    {"socket_open(\"tcp\");", "\tsocket_open(vkStringString(vkStringStringDef(\"tcp\")));\n\n"},
    {"socket_close(n);", "\tsocket_close(n);\n\n"},
    {"socket_accept(n);", "\tsocket_accept(n);\n\n"},
    {"socket_listen(n);", "\tsocket_listen(n, 5);\n\n"},
    {"socket_listen(n, m);", "\tsocket_listen(n, m);\n\n"},
    {"socket_shutdown(n);", "\tsocket_shutdown(n, 2);\n\n"},
    {"socket_shutdown(n, m);", "\tsocket_shutdown(n, m);\n\n"},
    {"socket_connect(n, m, s);", "\tsocket_connect(n, (short int)m, vkStringString(s));\n\n"},
    {"s = socket_gets(n);", "\tvkStringSetName(vkStringAssign(s, vkStringSocketGets(n, 1024)), \"s\");\n\n"},
    {"socket_gets(n, m);", "\tvkStringSocketGets(n, m);\n\n"},
    {"socket_puts(n, s);", "\tsocket_puts(n, vkStringString(s));\n\n"},
    {"socket_read(n, m, s);", "\tMatSocketRead(n, m, vkStringString(s), 0);\n\n"},
    {"socket_read(n, m, s, n);", "\tMatSocketRead(n, m, vkStringString(s), n);\n\n"},
    {"socket_write(n, A, s);", "\tMatSocketWrite(n, A, vkStringString(s));\n\n"},
    {"socket_write(n, X, s);", "\tMatSocketWrite(n, X, vkStringString(s));\n\n"},
    {"socket_write(n, I, s);", "\tMatSocketWrite(n, I, vkStringString(s));\n\n"},
    {"socket_sendto(n, m, s, s);", "\tsocket_sendto(n, (short int)m, vkStringString(s), vkStringString(s));\n\n"},
    {"L = socket_recvfrom(n);", "\tListSetName(ListAssign(L, ListSocketRecvfrom(n)), \"L\");\n\n"},
    {"system(s);", "\tsystem_vekt(vkStringString(s));\n\n"},
    {"getenv(s);", "\tvkStringStringDef(getenv(vkStringString(s)));\n\n"},
    {"putenv(\"A=1\");", "\tputenv(StringDup(vkStringString(vkStringStringDef(\"A=1\"))));\n"},
    {"popen(s);", "\tProcessOpen(vkStringString(s));\n\n"},
    {"pclose(n);", "\tProcessClose(n);\n\n"},
    {"window_find(s);", "\tWindowFind(vkStringString(s));\n\n"},
    {"machine_endian();", "\tmachine_endian_get();\n\n"},
    {"x = version();", "\t(x = vekt_version(0.0));\n\n"},
    {"version(n);", "\tvekt_version((double)n);\n\n"},
    {"version(x);", "\tvekt_version(x);\n\n"},
    {"A = clock();", "\tMatSetName(MatAssign(A, MatGetTime()), \"A\");\n\n"},
    {"x = gettimer();", "\t(x = util_gettimer());\n\n"},
    {"settimer();", "\tutil_settimer();\n"},
    {"fpu_round_mode();", "\tfpu_round_mode();\n\n"},
    {"fpu_round_down();", "\tfpu_round_down();\n"},
    {"fpu_round_near();", "\tfpu_round_near();\n"},
    {"fpu_round_up();", "\tfpu_round_up();\n"},
    {"fpu_round_zero();", "\tfpu_round_zero();\n"},
};

// vekc writes no statement for a procedure; Outport and Outportb leave the
// indentation, so the next statement's line starts after it.
const Call realtime_calls[] = {
    {"rtStart();", "", "\trtOnceTry();\n\trtStart();\n"},
    {"rtStartRehearsal();", "", "\trtStartRehearsal();\n"},
    {"rtStop();", "", "\trtStop();\n\trtResetTask();\n"},
    {"rtStopRehearsal();", "", "\trtStopRehearsal();\n"},
    {"rtIsOnLine();", "\t0 /* rtIsOnLine() */;\n\n", "\trtIsOnLine();\n\n"},
    {"rtIsRehearsal();", "\t0 /* rtIsRehearsal() */;\n\n", "\trtIsRehearsal();\n\n"},
    {"rtIsRunning();", "\t0 /* rtIsRunning() */;\n\n", "\trtIsRunning();\n\n"},
    {"n = rtIsTimeOut();", "\t(n = 0 /* rtIsTimeOut() */);\n\n", "\t(n = rtIsTimeOut());\n\n"},
    {"rtSetTask(g);", "\t0 /* rtSetTask(g) */;\n\n", "\trtSetTask((void (*)(void))g);\n\n"},
    // the C name of a prefixed procedure, and a procedure parameter
    {"rtSetTask(cg);", "\t0 /* rtSetTask(cg) */;\n\n", "\trtSetTask((void (*)(void))ctrl_cg);\n\n"},
    {"rtSetBreak(gp);", "\t0 /* rtSetBreak((void (*)(void))gp) */;\n\n", "\trtSetBreak((void (*)(void))(*gp));\n\n"},
    {"rtSetBreak(g2);", "\t0 /* rtSetBreak((void (*)(void))g2) */;\n\n", "\trtSetBreak((void (*)(void))g2);\n\n"},
    {"x = rtSetClock(x);", "\t(x = 0 /* rtSetClock(x) */);\n\n", "\t(x = rtSetClock(x));\n\n"},
    // a "*/" in the argument must not end the stub's comment; an argument
    // that runs code still runs in the stub
    {"rtSetClock(x * length(\"a*/b\"));",
     "\t((void)((x * (double)strlen(\"a*/b\"))), 0 /* rtSetClock((x * (double)strlen(\"a* /b\"))) */);\n\n",
     "\trtSetClock((x * (double)strlen(\"a*/b\")));\n\n"},
    {"n = Inport(888);", "\t(n = 0);\n\n", "\t(n = inpw((unsigned short)((signed int)888)));\n\n"},
    {"Inportb(n);", "\t0;\n\n", "\t(unsigned char)inp((unsigned short)(n));\n\n"},
    {"Outport(888, n);", "\t", "\toutpw((unsigned short)(signed int)888, (unsigned short)n);\n"},
    {"Outportb(n, m);", "\t", "\toutp((unsigned short)n, (int)m);\n"},
};

// Each statement stands beside the name of the built-in that must refuse it. The cases cover too
// few or too many arguments, as in socket_bind() and clock(1), and arguments of the wrong class.
// An Integer is not widened everywhere: version(n) casts it to double, but rtSetClock(n) is
// refused although rtSetClock(x) is accepted above. A Real is not narrowed either, so Inport(x)
// and Outportb(n, x) are refused. rtSetTask takes the procedures g and cg, but neither f nor the
// Real x.
const Refusal refusals[] = {
    {"socket_bind();", "socket_bind"},
    {"socket_bind(n, s);", "socket_bind"},
    {"socket_bind(n, m, s, s);", "socket_bind"},
    {"socket_connect(n, m);", "socket_connect"},
    {"socket_read(n, m, s, x);", "socket_read"},
    {"socket_write(x, A, s);", "socket_write"},
    {"socket_write(n, s, s);", "socket_write"},
    {"socket_gets(s);", "socket_gets"},
    {"system(n);", "system"},
    {"putenv(n);", "putenv"},
    {"version(s);", "version"},
    {"clock(1);", "clock"},
    {"settimer(n);", "settimer"},
    {"fpu_round_up(1);", "fpu_round_up"},
    {"rtStart(1);", "rtStart"},
    {"rtStop(n);", "rtStop"},
    {"rtIsOnLine(n);", "rtIsOnLine"},
    {"rtSetTask(x);", "rtSetTask"},
    {"rtSetTask(f);", "rtSetTask"},
    {"rtSetTask();", "rtSetTask"},
    {"rtSetBreak(A);", "rtSetBreak"},
    {"rtSetClock(n);", "rtSetClock"},
    {"Inport(x);", "Inport"},
    {"Inportb();", "Inportb"},
    {"Outport(n);", "Outport"},
    {"Outportb(n, x);", "Outportb"},
};

}  // namespace

// Entries carry a single expected text here, so a difference between the two builds in one of
// these built-ins shows up as a mismatch. Tabs and newlines are part of the expected text.
TEST(BuiltinSystem, CallsToC) { builtin_calls::expect_calls(system_calls); }
// Entries carry two expected texts, vekc first and vekcrt second. In vekc a function still yields
// 0, so that an expression around it, as in n = rtIsTimeOut(), stays valid C, while a procedure
// such as rtStart() yields no text.
TEST(BuiltinRealtime, CallsToCInEachBuild) { builtin_calls::expect_calls(realtime_calls); }
// Refusal depends on the arguments and not on the build: rtStart(1) is refused in vekc as well,
// although an accepted rtStart() writes nothing there.
TEST(BuiltinSystemRealtime, RefusedCalls) { builtin_calls::expect_refused(refusals); }
