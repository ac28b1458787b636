/* The elementary functions of reals, complex numbers and matrices, element
 * by element, with the values each must give. */
#include <VeKTRC.h>

/* Calls the elementary functions on reals, Integers, complex numbers and matrices with arguments
   whose results are known, and prints each result under a short label. The helpers real(), comp(),
   mat() and row() differ in how they print: comp() and mat() first round values within 1e-12 of
   zero, while row() writes whole numbers digit by digit. The Integer edge cases come twice, first
   on scalars and at the end on matrix elements, so that the two sets of results can be compared. */
void execerror_recovery(void)
{
	exit(-1);
}

static void real(const char *name, double x)
{
	RealPrint(x, name);
}

static void comp(const char *name, Complex c)
{
	CompPrint(CompSetName(CompSetType(CompRoundToZero(c, 1e-12), COMP_VAR), name));
}

static void mat(const char *name, Matrix m)
{
	MatPrint(MatSetName(MatSetType(MatRoundToZero(m, 1e-12), MAT_VAR), name));
}

/* The elements of a row, each in full. */
static void row(const char *name, Matrix m)
{
	/* k starts at 1 because vector positions are 1-based; the loop bound is the column count, so m
	   must be a row. */
	int k;

	printf("%s =", name);
	for (k = 1; k <= Cols(m); k++)
		printf(" %.0f", MatGetVecValue(m, k));
	printf("\n");
}

int main(void)
{
	Matrix A = MatCatColumns(2, MatRowVec(2, 0.0, 1.0), MatRowVec(2, 4.0, 9.0));
	Matrix S = MatRowVec(4, -1.0, 2.0, -3.5, 0.0);
	Matrix C = MatRealAndImag(MatRowVec(3, 3.0, 0.0, -1.0), MatRowVec(3, 4.0, 2.0, 0.0));
	Complex z = CompDef("", 3.0, 4.0);

	/* reals and integers */
	real("fix", fix_to_zero(-2.7));
	printf("fact = %d\n", int_factorial(5));
	real("factorial", factorial(4.0));
	printf("finite = %d %d %d\n", isFinite(1.0), isFinite(Inf), isFinite(NaN));
	printf("inf = %d %d %d\n", isInf(1.0), isInf(-Inf), isInf(NaN));
	printf("nan = %d %d\n", isNaN(1.0), isNaN(NaN));
	real("round2z", round_to_zero(1e-20, EPS) + round_to_zero(0.5, EPS));

	/* Integers: a Real that no Integer holds is the nearer end of the
	 * range, NaN 0; products wrap; a shift count outside 0..31 gives 0 */
	printf("int_rint = %.0f %.0f %.0f %.0f %.0f %.0f %.0f\n", int_rint(3e10), int_rint(-3e10), int_rint(Inf),
	       int_rint(-Inf), int_rint(NaN), int_rint(2147483647.4), int_rint(-2.5));
	/* The first two lie just beyond the range and give its ends, 2147483647 and -2147483648; the
	   last is cut toward zero to -2. */
	printf("int_fix = %.0f %.0f %.0f\n", int_fix(2147483647.9), int_fix(-2147483648.9), int_fix(-2.7));
	/* 10 ^ 10 and (-10) ^ 11 are held at the ends of the range, while (-2) ^ 31 is exactly the
	   smallest Integer. 2 ^ -1 is 0.5 and truncates to 0; 0 ^ -1 is infinite in pow() and becomes
	   2147483647. */
	printf("int_power = %d %d %d %d %d\n", int_power(10, 10), int_power(-10, 11), int_power(-2, 31),
	       int_power(2, -1), int_power(0, -1));
	/* 13! is 6227020800, the first factorial too large for 32 bits; less 2 ^ 32 it is 1932053504. */
	printf("fact = %d\n", int_factorial(13));
	/* The last case loses its sign: the two low bits of -3 are 01, and moved up by 30 they give
	   1073741824. */
	printf("int_lshift = %d %d %d %d\n", int_lshift(1, 31), int_lshift(1, 40), int_lshift(1, -1),
	       int_lshift(-3, 30));
	/* Filling with ones keeps -1 at -1 for a count of 31, but a count of 32 is out of range and
	   gives 0. */
	printf("int_rshift = %d %d %d %d\n", int_rshift(-8, 1), int_rshift(1, 33), int_rshift(-1, 31),
	       int_rshift(-1, 32));

	/* complex numbers */
	real("abs", CompAbs(z));
	real("arg", CompArg(CompDef("", 0.0, 1.0)));
	real("re", CompRealPart(z));
	real("im", CompImagPart(z));
	comp("sgn", CompSgn(z));
	comp("sqrt", CompSqrt(CompDef("", -4.0, 0.0)));
	comp("exp", CompExp(CompDef("", 0.0, PI)));
	comp("log", CompLog(CompDef("", exp(1.0), 0.0)));
	comp("log10", CompLog10(CompDef("", 100.0, 0.0)));
	comp("sinh", CompSinh(CompDef("", 0.0, PI / 2)));
	comp("cos", CompCos(CompDef("", PI, 0.0)));
	comp("atan", CompAtan(CompDef("", 1.0, 0.0)));
	/* (1 + 2i)(3 - 4i) / 25 is 0.44 + 0.08i. */
	comp("div", CompDiv(CompDef("", 1.0, 2.0), z));
	comp("div1", CompDiv1(2.0, CompDef("", 0.0, 1.0)));
	comp("div2", CompDiv2(z, 2.0));
	comp("inv", CompInv(CompDef("", 0.0, 2.0)));
	comp("pow", CompPow(CompDef("", 1.0, 1.0), 4));
	comp("pow_neg", CompPow(CompDef("", 2.0, 0.0), -2));
	comp("pow2", CompPow2(CompDef("", 0.0, 1.0), CompDef("", 2.0, 0.0)));
	comp("ceil", CompCeil(CompDef("", 1.2, -1.5)));
	comp("floor", CompFloor(CompDef("", 1.2, -1.5)));
	comp("fix", CompFixToZero(CompDef("", 1.2, -1.5)));
	/* Halves go to the even neighbour, so the parts become 2 and 4. */
	comp("rint", CompRint(CompDef("", 2.5, 3.5)));
	printf("equal = %d %d\n", CompIsEqual(z, CompDef("", 3.0, 4.0)), CompIsNotEqual(z, CompDef("", 3.0, 4.0)));
	/* In the last two numbers only one part is infinite or NaN. */
	printf("finite = %d %d %d\n", CompIsFinite(z), CompIsInf(CompDef("", 1.0, Inf)), CompIsNaN(CompDef("", NaN, 0.0)));

	/* matrices, element by element */
	mat("sqrt", MatSqrtElem(A));
	mat("abs", MatAbsElem(S));
	mat("sgn", MatSgnElem(S));
	mat("arg", MatArgElem(S));
	mat("ceil", MatCeilElem(S));
	mat("rint", MatRintElem(MatRowVec(3, 0.5, 1.5, -2.5)));
	mat("sin", MatSinElem(MatRowVec(2, 0.0, PI / 2)));
	mat("exp", MatExpElem(MatRowVec(2, 0.0, 1.0)));
	mat("log10", MatLog10Elem(MatRowVec(2, 1.0, 1000.0)));
	mat("abs_c", MatAbsElem(C));
	mat("re", MatRealPart(C));
	mat("im", MatImagPart(C));
	mat("conj", MatConj(C));
	/* The roots are 2 + i, 1 + i and i; the last comes from a negative real element. */
	mat("sqrt_c", MatSqrtElem(C));
	mat("inv", MatInvElem(MatRowVec(2, 2.0, 4.0)));
	mat("pow", MatPowElem(MatRowVec(3, 1.0, -2.0, 3.0), 2));
	mat("pow_real", MatPowElemToReal(MatRowVec(2, 4.0, 9.0), 0.5));
	mat("pow_comp", MatPowElemToComp(MatRowVec(2, 1.0, -1.0), CompDef("", 0.5, 0.0)));
	mat("pow_each", MatPowElemEach(MatRowVec(2, 2.0, 3.0), MatRowVec(2, 3.0, 2.0)));
	/* With operands of either sign, this line and the next show which sign the remainder takes. */
	mat("rem", MatRemElem(MatRowVec(2, 7.0, -7.0), 3.0));
	mat("rem_each", MatRemElemEach(MatRowVec(2, 7.5, 9.0), MatRowVec(2, 2.0, -4.0)));
	mat("atan2", MatAtan2Elem(MatRowVec(2, 1.0, -1.0), MatRowVec(2, 1.0, 0.0)));
	/* In bits, 12 is 1100, 10 is 1010 and 6 is 0110: and gives 8 and 2, or 14 and 14, xor 6 and
	   12. */
	mat("and", MatBitAndElem(MatRowVec(2, 12.0, 10.0), MatRowVec(2, 10.0, 6.0)));
	mat("or", MatBitOrElem(MatRowVec(2, 12.0, 10.0), MatRowVec(2, 10.0, 6.0)));
	mat("xor", MatBitXorElem(MatRowVec(2, 12.0, 10.0), MatRowVec(2, 10.0, 6.0)));
	mat("lshift", MatBitLShiftElem(MatRowVec(2, 1.0, 3.0), 2));
	mat("rshift", MatBitRShiftElem(MatRowVec(2, 16.0, 5.0), 2));
	mat("comp", MatBitComplementElem(MatRowVec(2, 0.0, 5.0)));
	mat("finite", MatFiniteElem(MatRowVec(3, 1.0, Inf, NaN)));
	mat("isinf", MatInfElem(MatRowVec(3, 1.0, -Inf, NaN)));
	mat("isnan", MatNaNElem(MatRowVec(3, 1.0, Inf, NaN)));
	mat("round2z", MatRoundToZero(MatRowVec(2, 1e-20, 1.0), EPS));
	mat("apply", MatApply(MatRowVec(2, 1.7, -1.2), floor));
	/* The elements as the Integers above give them. */
	row("index", MatApply(MatRowVec(5, 3e10, -Inf, NaN, 2.5, -3.5), int_rint));
	/* Only the lowest bit survives a shift by 31, as the sign bit: 1, 2147483647 (from 3e10) and
	   -3 are odd and give -2147483648, NaN counts as 0. */
	row("lshift_out", MatBitLShiftElem(MatRowVec(4, 1.0, 3e10, NaN, -3.0), 31));
	row("lshift_far", MatBitLShiftElem(MatRowVec(2, 1.0, -1.0), 40));
	row("rshift_out", MatBitRShiftElem(MatRowVec(2, -8.0, 16.0), -1));
	/* 5.6 tells the conversions apart: rounded to 6 it shifts to 3, truncated to 5 it would give
	   2. */
	row("rshift_sign", MatBitRShiftElem(MatRowVec(2, -8.0, 5.6), 1));
	/* -1 has all bits set, so the result is the first operand as converted to an Integer. */
	row("and_big", MatBitAndElem(MatRowVec(3, 3e10, -3e10, NaN), MatRowVec(3, -1.0, -1.0, -1.0)));
	/* The complement swaps the two ends of the range: 2147483647 becomes -2147483648 and the
	   reverse. */
	row("comp_big", MatBitComplementElem(MatRowVec(2, 3e10, -Inf)));
	return 0;
}
