/* system.c - language version, floating-point unit and scalar helpers. */
#define _GNU_SOURCE 1	/* feenableexcept, fedisableexcept */
#include "vkrt.h"

#include <fenv.h>
#include <limits.h>
#include <signal.h>
#include <strings.h>
#include <unistd.h>

double EPS = 2.220446049250313e-16;
int vekt_withlog_flag;

static int language_version = 4;

double vekt_version(double version)
{
	if (version == 4.0)
		language_version = 4;
	else if (version == 5.0)
		language_version = 5;
	return language_version;
}

/* The control and status bits of the generated main()'s floating-point calls
 * beside the host's exception flags. */
static const struct {
	unsigned int bit;
	int except;
} fp_bits[] = {
	{ _EM_INEXACT, FE_INEXACT },
	{ _EM_UNDERFLOW, FE_UNDERFLOW },
	{ _EM_OVERFLOW, FE_OVERFLOW },
	{ _EM_ZERODIVIDE, FE_DIVBYZERO },
	{ _EM_INVALID, FE_INVALID },
};

#define FP_BIT_COUNT (sizeof fp_bits / sizeof fp_bits[0])

/* The host starts with every exception masked. */
static unsigned int control_word = MCW_EM;

void _fpreset(void)
{
	fesetenv(FE_DFL_ENV);
	control_word = MCW_EM;
}

unsigned int _clearfp(void)
{
	unsigned int status = 0;
	size_t i;

	for (i = 0; i < FP_BIT_COUNT; i++)
		if (fetestexcept(fp_bits[i].except))
			status |= fp_bits[i].bit;
	feclearexcept(FE_ALL_EXCEPT);
	return status;
}

unsigned int _controlfp(unsigned int value, unsigned int mask)
{
	size_t i;

	control_word = (control_word & ~mask) | (value & mask);
	for (i = 0; i < FP_BIT_COUNT; i++) {
		if (!(mask & fp_bits[i].bit))
			continue;
		if (control_word & fp_bits[i].bit)
			fedisableexcept(fp_bits[i].except);
		else
			feenableexcept(fp_bits[i].except);
	}
	return control_word;
}

int int_sgn(double x)
{
	return (x > 0) - (x < 0);
}

double real_sgn(double x)
{
	return (x > 0) - (x < 0);
}

double vektPower(double x, double y)
{
	return pow(x, y);
}

/* Integer division and remainder.  A zero divisor, and the quotient of
 * INT_MIN by -1 that no int holds, raise SIGFPE, as the processor's own
 * division does where it traps: the program ends with the generated main()'s
 * floating-point report, whether or not a C compiler saw the divisor.  Where
 * the signal comes back (ignored since the program started, blocked, or
 * caught by a handler that returns), the program ends here the same way:
 * neither routine ever gives a value for such a division. */
static void divisor_fault(int a, int b)
{
	if (b != 0 && !(b == -1 && a == INT_MIN))
		return;
	raise(SIGFPE);
#ifdef VEKT_RT
	rtStop();
#else
	fprintf(stderr, "Floating point execption\n");
#endif
	exit(-2);
}

int int_divide(int a, int b)
{
	divisor_fault(a, b);
	return a / b;
}

int int_remainder(int a, int b)
{
	divisor_fault(a, b);
	return a % b;
}

/* A Real as an Integer.  C's conversion of a double that no int holds is
 * undefined (compilers give INT_MIN, INT_MAX or any number), so the value is
 * brought into the Integer range first: beyond it, the nearer end of the
 * range; NaN, 0.  int_fix truncates toward zero, int_rint rounds as rint
 * does; both give a double that an int holds exactly, so that MatApply can
 * take them for the elements of an Index. */
double int_fix(double x)
{
	if (isnan(x))
		return 0.0;
	if (x >= (double)INT_MAX)
		return (double)INT_MAX;
	if (x <= (double)INT_MIN)
		return (double)INT_MIN;
	return trunc(x);
}

double int_rint(double x)
{
	return int_fix(rint(x));
}

/* A function with a result class that reaches its closing brace: C gives
 * its caller no value, so the program ends here. */
_Noreturn void vekt_no_return(const char *function)
{
	vkrt_error(function, "Function returns no value");
}

/* An Integer to an Integer power: the real power, brought into the range
 * as an Integer() of it is (10 ^ 10 is the largest Integer). */
int int_power(int a, int b)
{
	return (int)int_fix(vektPower((double)a, (double)b));
}

/* Shifts of an Integer's 32 bits.  A count outside 0..31 shifts every bit
 * out and gives 0, whatever the sign; a left shift moves bits into and out
 * of the sign bit (1 << 31 is the smallest Integer), and a right shift of a
 * negative number fills with ones. */
int int_lshift(int a, int n)
{
	return n < 0 || n > 31 ? 0 : (int)((unsigned int)a << n);
}

int int_rshift(int a, int n)
{
	return n < 0 || n > 31 ? 0 : a >> n;
}

void RealPrint(double x, const char *name)
{
	char text[32];

	printf("%s = %s\n", name ? name : "ans", vkrt_real_text(x, text, sizeof text));
}

/* Whether a command is "cls", in any case, with blanks around it. */
static int is_cls(const char *command)
{
	size_t n;

	command += strspn(command, " \t");
	n = strcspn(command, " \t");
	return n == 3 && strncasecmp(command, "cls", 3) == 0 && command[n + strspn(command + n, " \t")] == '\0';
}

/* system() of the generated C (vkSymbol.h).  "cls" clears the screen as the
 * translator does for the command processor's cls: the escape sequence that
 * homes the cursor and clears, on a standard output that is a terminal
 * only.  Any other command runs through the C library's system. */
int vekt_c_system(const char *command)
{
	if (command && is_cls(command)) {
		if (isatty(STDOUT_FILENO))
			fputs("\033[H\033[2J", stdout);
		fflush(stdout);
		return 0;
	}
	return (system)(command);
}
