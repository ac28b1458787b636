/* mathfn.c - the elementary functions of real and complex numbers that the
 * generated C calls beside those of the C library. */
#include "vkmat.h"

/* Unwraps a Complex into C's own complex type after vkrt_check has seen it; the Comp functions
   below pass their own name as routine, so an error names the built-in that was called. */
double complex vkrt_cval(Complex c, const char *routine)
{
	vkrt_check(c, routine);
	return CMPLX(c->re, c->im);
}

Complex vkrt_comp(double complex z)
{
	return CompDef("", creal(z), cimag(z));
}

/* Reals and integers. */
double fix_to_zero(double x)
{
	/* Drops the fraction towards zero: -2.7 gives -2, where floor would give -3. */
	return trunc(x);
}

int int_factorial(int n)
{
	int f = 1;

	if (n < 0)
		vkrt_error("int_factorial", "Negative argument %d", n);
	/* Multiplies from n downwards: 4 gives 4*3*2 = 24. For 0 and 1 the loop does not run and f
	   stays 1. */
	while (n > 1)
		f *= n--;
	return f;
}

double factorial(double x)
{
	/* Gamma(x + 1) equals x! for whole x, so 5 gives tgamma(6) = 120; fractions are accepted too. */
	return tgamma(x + 1.0);
}

int isFinite(double x)
{
	return isfinite(x) != 0;
}

int isInf(double x)
{
	return isinf(x) != 0;
}

int isNaN(double x)
{
	return isnan(x) != 0;
}

/* A value within tol of zero is zero. */
double round_to_zero(double x, double tol)
{
	/* The comparison is strict, so a tol of 0 changes nothing, and a NaN fails it and comes back
	   as NaN. */
	return fabs(x) < tol ? 0.0 : x;
}

/* Complex numbers. */
Complex CompDiv(Complex a, Complex b)
{
	return vkrt_comp(vkrt_cval(a, "CompDiv") / vkrt_cval(b, "CompDiv"));
}

Complex CompDiv1(double a, Complex b)
{
	return vkrt_comp(a / vkrt_cval(b, "CompDiv1"));
}

Complex CompDiv2(Complex a, double b)
{
	return vkrt_comp(vkrt_cval(a, "CompDiv2") / b);
}

Complex CompInv(Complex c)
{
	return vkrt_comp(1.0 / vkrt_cval(c, "CompInv"));
}

/* c to the integer power n by squaring; a negative n inverts. */
Complex CompPow(Complex c, int n)
{
	double complex z = vkrt_cval(c, "CompPow"), r = 1.0;
	/* Negating as unsigned is defined even for INT_MIN, whose positive value an int cannot hold. */
	unsigned int k = n < 0 ? 0u - (unsigned int)n : (unsigned int)n;

	for (; k; k >>= 1) {
		/* Each set bit of k multiplies in the current square: for n = 5, binary 101, r takes z and
		   then z^4. An exponent of 0 leaves r at 1. */
		if (k & 1)
			r *= z;
		z *= z;
	}
	return vkrt_comp(n < 0 ? 1.0 / r : r);
}

Complex CompPow2(Complex c, Complex e)
{
	return vkrt_comp(cpow(vkrt_cval(c, "CompPow2"), vkrt_cval(e, "CompPow2")));
}

int CompIsEqual(Complex a, Complex b)
{
	return vkrt_cval(a, "CompIsEqual") == vkrt_cval(b, "CompIsEqual");
}

int CompIsNotEqual(Complex a, Complex b)
{
	/* A NaN in either number makes them unequal, so such a number differs even from itself. */
	return vkrt_cval(a, "CompIsNotEqual") != vkrt_cval(b, "CompIsNotEqual");
}

double CompRealPart(Complex c)
{
	return creal(vkrt_cval(c, "CompRealPart"));
}

double CompImagPart(Complex c)
{
	return cimag(vkrt_cval(c, "CompImagPart"));
}

double CompAbs(Complex c)
{
	return cabs(vkrt_cval(c, "CompAbs"));
}

double CompArg(Complex c)
{
	return carg(vkrt_cval(c, "CompArg"));
}

/* The functions from one complex number to another. */
#define COMPLEX_FN(name, f) \
	Complex name(Complex c) \
	{ \
		return vkrt_comp(f(vkrt_cval(c, #name))); \
	}
COMPLEX_FN(CompSgn, vkrt_csgn)
COMPLEX_FN(CompSin, csin)
COMPLEX_FN(CompCos, ccos)
COMPLEX_FN(CompTan, ctan)
COMPLEX_FN(CompAsin, casin)
COMPLEX_FN(CompAcos, cacos)
COMPLEX_FN(CompAtan, catan)
COMPLEX_FN(CompSinh, csinh)
COMPLEX_FN(CompCosh, ccosh)
COMPLEX_FN(CompTanh, ctanh)
COMPLEX_FN(CompAsinh, casinh)
COMPLEX_FN(CompAcosh, cacosh)
COMPLEX_FN(CompAtanh, catanh)
COMPLEX_FN(CompLog, clog)
COMPLEX_FN(CompLog10, vkrt_clog10)
COMPLEX_FN(CompExp, cexp)
COMPLEX_FN(CompSqrt, csqrt)
COMPLEX_FN(CompCeil, vkrt_cceil)
COMPLEX_FN(CompFloor, vkrt_cfloor)
COMPLEX_FN(CompFixToZero, vkrt_ctrunc)
COMPLEX_FN(CompRint, vkrt_crint)
#undef COMPLEX_FN

int CompIsFinite(Complex c)
{
	double complex z = vkrt_cval(c, "CompIsFinite");
	return isfinite(creal(z)) && isfinite(cimag(z));
}

int CompIsInf(Complex c)
{
	double complex z = vkrt_cval(c, "CompIsInf");
	/* One infinite part is enough, while CompIsFinite needs both parts finite. */
	return isinf(creal(z)) || isinf(cimag(z));
}

int CompIsNaN(Complex c)
{
	double complex z = vkrt_cval(c, "CompIsNaN");
	return isnan(creal(z)) || isnan(cimag(z));
}

Complex CompRoundToZero(Complex c, double tol)
{
	double complex z = vkrt_cval(c, "CompRoundToZero");
	/* The parts are rounded separately, not by the size of the number: 3 + 1e-12i with tol 1e-9
	   becomes 3 + 0i. */
	return CompDef("", round_to_zero(creal(z), tol), round_to_zero(cimag(z), tol));
}
