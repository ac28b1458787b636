// ODE built-ins: the solver calls and their four builders, OdeStop, OdeXY
// and the single-step integrators.  The source names a right-hand side
// written in the language (a user function returning a Matrix, or a user
// procedure); the generated call passes the time span, the initial state
// and that function's C name to a runtime solver, then the optional link
// (a second function of the same class), the step and tolerance positions,
// the step mode and whether the right-hand side is a procedure.
#include "builtins/family.h"
#include "base/template.h"
#include "core/functab.h"
#include "core/sym.h"
#include "core/template_call.h"
#include "core/text.h"
#include "core/operands.h"

namespace {

using namespace ClassBits;

// The texts a builder prepares, by step mode (0 fixed, 1 automatic).  U
// of the hybrid builders and S take the source's texts: U the step, t1 and
// t0 (plain: t1 and t0), S the step four times.
struct StepTexts {
  double H;  // the step of the plain builders, written with %g
  const char *L;
  const char *U_plain;
  const char *U_hybrid;
  const char *S;
};

const StepTexts step_texts[2] = {
    {0.04, "4.0E-2", "4.0E-2", "4.0E-2", "(%s < 4.0E-2 ? %s : %s/floor(%s/4.0E-2 + 0.5) + EPS*1.0E6)"},
    {1.0E-6, "EPS", "fabs(%s - %s)/5", "min(%s, fabs(%s - %s)/5)",
     "(%s < 1.0E-6 ? %s : %s/floor(%s/1.0E-6 + 0.5) + EPS*1.0E6)"},
};

// What follows the link in a solver call, by the number of arguments: the
// positions of the step and tolerances.  Fill letters: H, L, U and S the
// prepared texts; a lower-case letter the source argument of that letter.
struct Positions {
  int nargs;
  const char *tail;
  const char *fill;
};

const Positions plain_positions[] = {
    {4, ", %s, %s, max(1.0E-3,%s), 1.0E-3", "HLU"},
    {5, ", %s, %s, max(1.0E-3,%s), 1.0E-3", "HLU"},
    {6, ", %s, %s, max(1.0E-3,%s), 1.0E-3", "fLU"},
    {7, ", %s, %s, max(%s,%s), %s", "fLUgg"},
    {8, ", %s, %s, max(%s,%s), %s", "fhUgg"},
    {9, ", %s, %s, %s, %s", "fhig"},
};

// The five- and six-argument call breaks its line after the link.
const Positions hybrid_positions[] = {
    {5, ",\n %s, %s, max(1.0E-3,%s), 1.0E-3", "SLU"},
    {6, ",\n %s, %s, max(1.0E-3,%s), 1.0E-3", "SLU"},
    {7, ", %s, %s, max(1.0E-3,%s), 1.0E-3", "gLU"},
    {8, ", %s, %s, max(%s,%s), %s", "gLUhh"},
    {9, ", %s, %s, max(%s,%s), %s", "giUhh"},
    {10, ", %s, %s, %s, %s", "gijh"},
};

// One builder shape: the plain builders take t0, t1, x0 and the right-hand
// side; the hybrid builders take a step between t1 and x0.  The fixed-step
// forms take at most max_nargs[0] arguments, the automatic ones
// max_nargs[1].
struct Builder {
  int lead;  // Real arguments before the initial state
  int max_nargs[2];
  const Positions *positions;
  size_t position_count;
};

const Builder plain_builder = {2, {7, 9}, plain_positions, std::size(plain_positions)};
const Builder hybrid_builder = {3, {8, 10}, hybrid_positions, std::size(hybrid_positions)};

// Each %s of the template takes the next of the texts.
std::string substitute(const char *templ, const std::string *texts, size_t count) {
  std::string out;
  size_t next = 0;
  for (const char *p = templ; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      if (next < count) out += texts[next++];
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// A right-hand side: a user function that returns a Matrix, or a user
// procedure.
bool is_rhs(const Sym *s) { return sym_is_function(s) && (s->cls == SymClass::Matrix || s->cls == SymClass::VoidFunc); }

// A Matrix of the element kinds (the initial state: real or complex).
bool is_state(const Sym *s, unsigned kinds = Kind::RC) {
  return arg_bit(s) == MAT && ((1u << elem_kind(s)) & kinds);
}

bool is_real(const Sym *s) { return arg_bit(s) == REAL; }

Sym *build_solver(const Builder &b, const char *routine, int nargs, Sym **args, int mode) {
  const int x0 = b.lead, rhs = b.lead + 1, link = b.lead + 2;
  if (nargs < b.lead + 2 || nargs > b.max_nargs[mode]) return nullptr;
  for (int k = 0; k < b.lead; ++k)
    if (!is_real(args[k])) return nullptr;
  if (!is_state(args[x0]) || !is_rhs(args[rhs])) return nullptr;
  // The link is a function of the right-hand side's class; a String stands
  // for no link.
  std::string link_text = "(Matrix (*)())0";
  if (nargs > link) {
    const Sym *l = args[link];
    if (sym_is_function(l)) {
      if (l->cls != args[rhs]->cls) return nullptr;
      link_text = func_c_name(l);
    } else if (arg_bit(l) != STR) {
      return nullptr;
    }
  }
  for (int k = link + 1; k < nargs; ++k)
    if (!is_real(args[k])) return nullptr;

  const Positions *pos = nullptr;
  for (size_t p = 0; p < b.position_count; ++p)
    if (b.positions[p].nargs == nargs) pos = &b.positions[p];
  const StepTexts &st = step_texts[mode];
  // How often the call names each argument: those before the right-hand
  // side once, U the step (hybrid), t1 and t0, S the step four times, and
  // the letters of the positions.  One named more than once is computed once.
  TemplateCall call;
  call.in_place = true;
  for (int k = 0; k < nargs; ++k) call.add(args[k]);
  for (int k = 0; k <= x0; ++k) call.name(k);
  const int u_args_plain[] = {1, 0}, u_args_hybrid[] = {2, 1, 0};
  for (const char *f = pos->fill; *f; ++f) {
    if (*f == 'U') {
      const char *u = b.lead == 2 ? st.U_plain : st.U_hybrid;
      for (int k = 0; k < Template(u).texts; ++k) call.name(b.lead == 2 ? u_args_plain[k] : u_args_hybrid[k]);
    } else if (*f == 'S') {
      call.name(2, Template(st.S).texts);
    } else if (*f >= 'a' && *f <= 'z') {
      call.name(*f - 'a');
    }
  }
  std::string text;
  fill_template_call(text, call, [&](std::string &out) {
    const std::string t0 = args[0]->c_text, t1 = args[1]->c_text, step = args[2]->c_text;
    const std::string u_plain[] = {t1, t0}, u_hybrid[] = {step, t1, t0}, s[] = {step, step, step, step};
    std::string tails[5];
    size_t n = 0;
    for (const char *f = pos->fill; *f; ++f) {
      std::string &t = tails[n++];
      if (*f == 'H') t = strfmt("%g", st.H);
      else if (*f == 'L') t = st.L;
      else if (*f == 'U' && b.lead == 2) t = substitute(st.U_plain, u_plain, 2);
      else if (*f == 'U') t = substitute(st.U_hybrid, u_hybrid, 3);
      else if (*f == 'S') t = substitute(st.S, s, 4);
      else t = args[*f - 'a']->c_text;
    }
    out += strfmt("%s(", routine);
    for (int k = 0; k <= x0; ++k) out += strfmt("%s, ", args[k]->c_text);
    out += func_c_name(args[rhs]) + ", " + link_text + substitute(pos->tail, tails, n);
    out += strfmt(", %d, %d)", mode, args[rhs]->cls == SymClass::VoidFunc);
  });
  text_set(expr_buf, text);
  return new_result(expr_buf, SymClass::List, 0);
}

// The single-step integrators: N1 without a link, N2 with one.  What the
// fourth and fifth arguments are chooses the form.
enum Slot { None, Link, State, RealArg, AnyValue };

struct StepRow {
  int nargs;
  Slot d, e;
  bool linked;
  const char *tail;  // after "N(a, b, c, "
  const char *fill;
};

const StepRow step_rows[] = {
    {3, None, None, false, "MAT_NULL, 1.0E-7", ""},
    {4, Link, None, true, "%s, 1.0E-7", "d"},
    {4, State, None, false, "%s, 1.0E-7", "d"},
    {4, RealArg, None, false, "MAT_NULL, %s", "d"},
    {5, Link, AnyValue, true, "%s, %s", "de"},
    {5, State, RealArg, false, "%s, %s", "de"},
    {5, RealArg, State, false, "%s, %s", "ed"},  // the matrix first
};

// Whether s fits a slot of the integrator whose state is x and whose
// right-hand side is rhs.
bool slot_fits(Slot slot, const Sym *s, const Sym *x, const Sym *rhs) {
  switch (slot) {
    case Link: return sym_is_function(s) && s->cls == rhs->cls;
    case State: return is_state(s, 1u << elem_kind(x));
    case RealArg: return is_real(s);
    case AnyValue: return arg_bit(s) & ANY;
    default: return true;
  }
}

Sym *build_step(const char *plain, const char *linked, int nargs, Sym **args) {
  if (nargs < 3 || nargs > 5 || !is_real(args[0]) || !is_state(args[1]) || !is_rhs(args[2])) return nullptr;
  const Sym *rhs = args[2];
  // a fourth argument that is a function must be of the right-hand side's class
  if (nargs >= 4 && sym_is_function(args[3]) && args[3]->cls != rhs->cls) return nullptr;
  for (const StepRow &row : step_rows) {
    if (row.nargs != nargs || !slot_fits(row.d, nargs > 3 ? args[3] : nullptr, args[1], rhs) ||
        !slot_fits(row.e, nargs > 4 ? args[4] : nullptr, args[1], rhs))
      continue;
    // t, x and the right-hand side once each, and the letters of the tail.
    TemplateCall call;
    call.in_place = true;
    for (int k = 0; k < nargs; ++k) call.add(args[k]);
    for (int k = 0; k < 3; ++k) call.name(k);
    for (const char *f = row.fill; *f; ++f) call.name(*f - 'a');
    std::string text;
    fill_template_call(text, call, [&](std::string &out) {
      std::string texts[2];
      size_t n = 0;
      for (const char *f = row.fill; *f; ++f) {
        const Sym *s = args[*f - 'a'];
        texts[n++] = row.d == Link && *f == 'd' ? func_c_name(s) : s->c_text;
      }
      out += strfmt("%s(%s, %s, %s, ", row.linked ? linked : plain, args[0]->c_text, args[1]->c_text,
                    func_c_name(rhs).c_str()) +
             substitute(row.tail, texts, n) + strfmt(", %d)", rhs->cls == SymClass::VoidFunc);
    });
    text_set(expr_buf, text);
    return new_result(expr_buf, SymClass::Matrix, elem_kind(args[1]));
  }
  return nullptr;
}

constexpr BuiltinRow OdeXY_rows[] = {
    row0("ListMatOdeGetXY()", SymClass::List),
    row1(REAL, "ListMatOdeGetXY1(%s)", "a", SymClass::List),
    row2(REAL, REAL, "ListMatOdeGetXY2(%s)", "*", SymClass::List),
};

}  // namespace

// Each solver on its builder, in a step mode (0 fixed, 1 automatic).
#define SOLVER(name, builder, routine, mode)                 \
  Sym *bi_##name(int nargs, Sym **args, const char *, int) { \
    return build_solver(builder, routine, nargs, args, mode); \
  }
SOLVER(Ode, plain_builder, "ListMatOde", 0)
SOLVER(OdeAuto, plain_builder, "ListMatOde", 1)
SOLVER(Ode45, plain_builder, "ListMatOde45", 0)
SOLVER(Ode45Auto, plain_builder, "ListMatOde45", 1)
SOLVER(OdeHybrid, hybrid_builder, "ListMatOdeHybrid", 0)
SOLVER(OdeHybridAuto, hybrid_builder, "ListMatOdeHybrid", 1)
SOLVER(Ode45Hybrid, hybrid_builder, "ListMatOde45Hybrid", 0)
SOLVER(Ode45HybridAuto, hybrid_builder, "ListMatOde45Hybrid", 1)

Sym *bi_OdeStop(int nargs, Sym **, const char *, int) {
  if (nargs != 0) return nullptr;
  write_lines("MatOdeStop();\n");
  return new_result("MatOdeStop()", SymClass::String, 0);
}

BUILTIN_ROWS(OdeXY)

Sym *bi_rngkut4(int nargs, Sym **args, const char *, int) {
  return build_step("MatRungeKutta4", "MatRungeKutta4Link", nargs, args);
}

Sym *bi_rkf45(int nargs, Sym **args, const char *, int) { return build_step("MatRKF45", "MatRKF45Link", nargs, args); }
