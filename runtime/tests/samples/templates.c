/*
 * The runtime calls of the generated C, one of each form, as the statement,
 * expression and built-in generators write them.  Compiled only.
 */
#include <VeKTRC.h>

/* Strings together runtime calls so that a compiler can check each form against the runtime's
   declarations. The work sits in one long function whose parameters cover the value types and
   serve again and again as operands and results; the types of a statement matter here, not the
   value it would compute. rhs and rhs_proc give the solver calls two kinds of callback, one
   returning a Matrix and one returning nothing. The old-style definitions carry no prototype, so a
   caller must pass a true double for t. */
Matrix rhs(t, x)
	double t;
	Matrix x;
{
	return (x);
}

void rhs_proc(t, x)
	double t;
	Matrix x;
{
}

/* The parameters are overwritten throughout, so a statement can't rely on the value or matrix
   shape an earlier one intended. When adding a form, keep only the C types of its operands right. */
void templates(s, i, j, x, z, p, r, A, L)
	vkString s;
	int i, j;
	double x;
	Complex z;
	Polynomial p;
	Rational r;
	Matrix A;
	List L;
{
	FILE *vekt_fp;
	/* Holds a copy of A taken before the chain of indexed assignments further down. Those calls
	   change A itself, so the copy keeps the right-hand side intact, and it is also the last
	   operand of the comma chain and thus its value. */
	Matrix Matrix_assign_tmp1;
	List vekt_list = LIST_DEF;
	/* The empty parentheses leave the argument types open, so one pointer type fits callbacks with
	   different parameter lists. A null pointer cast to this type fills a callback slot that has
	   no function. */
	Matrix (*f)() = (Matrix (*)())0;

	/* input, output and other statements */
	vkStringAssign(s, vkStringInput("s"));
	vkStringSetName(s, "s");
	vkStringAssign(s, vkStringEdit(s));
	/* An int is a plain value, so the result is stored with = and the name goes along as a string.
	   Objects instead go through an Assign call and then a SetName call. */
	i = IntegerInput("i");
	i = IntegerEdit(i, "i");
	x = RealInput("x");
	x = RealEdit(x, "x");
	CompAssign(z, CompInput("z"));
	CompSetName(z, "z");
	PolyAssign(p, PolyEdit(p));
	PolySetName(p, "p");
	RatAssign(r, RatInput("r"));
	RatSetName(r, "r");
	MatAssign(A, MatEdit(A));
	MatSetName(A, "A");
	vkStringFileSave(s, vkStringString(s), 0, 1);
	/* The int and double forms take the variable's name as an extra argument, because a plain
	   number has nowhere to carry one; the object forms omit it. */
	IntegerFileSave(i, vkStringString(s), "i", 1, 1);
	RealFileSave(x, vkStringString(s), "x", 1, 1);
	CompFileSave(z, vkStringString(s), 1, 1);
	PolyFileSave(p, vkStringString(s), 1, 1);
	RatFileSave(r, vkStringString(s), 1, 1);
	MatFileSave(A, vkStringString(s), 1, 1, "Array");
	ListFileSave(L, vkStringString(s), 1, 1);
	/* The doubled parentheses mark the assignment as intended inside the condition. If the open
	   gives null, the writes and the fclose are skipped together. */
	if ((vekt_fp = datafile_write_open(vkStringString(s)))) {
		vkStringWrite(s, vekt_fp);
		IntegerWrite(i, vekt_fp, "i");
		RealWrite(x, vekt_fp, "x");
		CompWrite(z, vekt_fp);
		PolyWrite(p, vekt_fp);
		RatWrite(r, vekt_fp);
		MatWrite(A, vekt_fp, INDEX_T);
		ListWrite(L, vekt_fp);
		fclose(vekt_fp);
	}
	/* A stream is read in sequence, so the reads keep the order of the writes above: s, i, x, z,
	   p, r, A, L. Changing one block means changing the other. */
	if ((vekt_fp = datafile_read_open(vkStringString(s)))) {
		vkStringSetType(vkStringSetName(vkStringRead(s, vekt_fp), "s"), STRING_VAR);
		/* A number is passed by address so that the call can store into it; the object forms pass
		   the object and use the returned one. */
		IntegerRead(&i, vekt_fp, "i");
		RealRead(&x, vekt_fp, "x");
		CompSetType(CompSetName(CompRead(z, vekt_fp), "z"), COMP_VAR);
		PolySetType(PolySetName(PolyRead(p, vekt_fp), "p"), POLY_VAR);
		RatSetType(RatSetName(RatRead(r, vekt_fp), "r"), RAT_VAR);
		/* The nesting runs from the inside out: read first, then name, then mark as a variable. */
		MatSetType(MatSetName(MatRead(A, vekt_fp, ARRAY_T), "A"), MAT_VAR);
		ListSetType(ListSetName(ListRead(L, vekt_fp), "L"), LIST_VAR);
		fclose(vekt_fp);
	}
	MatFileWrite(A, vkStringString(s));
	vkStringFileWrite(s, vkStringString(s));
	MatAssign(A, MatFileRead(vkStringString(s)));
	pause_sleep((char *)0, 0.0);
	pause_sleep(vkStringString(s), (double)i);
	PolyPrint(p);
	RatPrint(r);
	MatPrintIndex(A);

	/* assignments */
	vkStringSetName(vkStringAssign(s, (vkStringIsVar(s) ? s : vkStringDup(s))), "s");
	PolySetName(PolyAssign(p, PolyConst((double)i)), "p");
	PolySetName(PolyAssign(p, C_PolyConst(z)), "p");
	/* A value already marked as a variable is assigned as it is; anything else is duplicated
	   first, and the duplicate is what gets assigned. */
	PolySetName(PolyAssign(p, (PolyIsVar(p) ? p : PolyDup(p))), "p");
	RatSetName(RatAssign(r, RatConst(x)), "r");
	RatSetName(RatAssign(r, C_RatConst(z)), "r");
	RatSetName(RatAssign(r, RatNumeDef(p)), "r");
	RatSetName(RatAssign(r, (RatIsVar(r) ? r : RatDup(r))), "r");
	MatSetName(MatAssign(A, (MatIsVar(A) ? A : MatDup(A))), "A");
	ListSetName(ListAssign(L, (ListIsVar(L) ? L : ListDup(L))), "L");
	/* The element accessor returns a pointer whose meaning depends on the class asked for. Numbers
	   must be read through a cast and a dereference, while objects such as the polynomial below
	   are the pointer itself and need the cast alone. */
	i = *(int *)ListGetElementP(vekt_list, 1, VKS_INTEGER);
	x = *(double *)ListGetElementP(vekt_list, 2, VKS_REAL);
	PolyAssign(p, (Polynomial)ListGetElementP(vekt_list, 3, VKS_POLYNOMIAL));

	/* arithmetic and element-wise operators */
	s = vkStringAdd(s, s);
	s = vkStringMul(s, (int)int_fix(x));
	/* The digit tells which operand is the real number: 1 for the left, as here, and 2 for the
	   right, as in the subtraction below. CompDiv1 and CompDiv2 follow the same pattern. */
	z = CompAdd1((double)i, z);
	z = CompSub2(z, x);
	z = CompMul(z, z);
	p = PolyAdd(PolyConst((double)i), p);
	p = PolySub(p, C_PolyConst(z));
	r = RatMul(RatNumeDef(p), r);
	r = RatAdd(r, RatConst(x));
	A = MatAdd_double(A, (double)i);
	A = MatSub_double(A, x, 1);
	A = MatAdd_Complex(A, z);
	A = MatSub_Complex(A, z, 0);
	A = MatAdd_Polynomial(A, p);
	A = MatSub_Polynomial(A, p, 1);
	A = MatAdd_Rational(A, r);
	A = MatSub_Rational(A, r, 0);
	A = MatScale(A, (double)i);
	A = MatScaleC(A, z);
	A = MatScaleP(A, p);
	A = MatScaleR(A, r);
	L = ListCat(L, L);
	L = ListMul(L, i);
	/* Element-wise division is written as multiplication by the element-wise inverse. */
	A = MatMulElem(A, MatInvElem(A));
	/* A scalar raised to a matrix of powers first becomes a matrix of the same size filled with
	   that scalar. Rows(A) and Cols(A) are read before the assignment, so they describe the old A.
	   The next three lines repeat this for complex, polynomial and rational scalars. */
	A = MatPowElemEach(MatFillDef(Rows(A), Cols(A), (double)i), A);
	A = MatPowElemEach(C_MatFillDef(Rows(A), Cols(A), z), A);
	A = MatPowElemEach(P_MatFillDef(Rows(A), Cols(A), p), A);
	A = MatPowElemEach(R_MatFillDef(Rows(A), Cols(A), r), A);
	A = MatPowElem(A, i);
	A = MatPowElemToReal(A, x);
	A = MatPowElemToComp(A, z);

	/* comparisons */
	i = (MatIsPositive(MatSub(A, A)));
	i = (MatIsNegativeSemi(A)) + (MatIsPositiveSemi(A)) + (MatIsNegative(A));
	i = (MatIsZero(A)) + (MatIsNonZero(A)) + (MatIsEqual(A, A)) + (MatIsNotEqual(A, A));
	A = MatCompareElemD(A, (double)i, ">");
	A = MatCompareElemC(A, z, "==");
	A = MatCompareElemP(A, p, "!=");
	A = MatCompareElemR(A, r, "==");
	A = MatCompareElem(A, A, "&&");
	/* Equal strings compare as 0, so the ! is what turns equality into 1. */
	i = (!vkStringCompare(s, s)) + CompIsEqual(z, z) + CompIsNotEqual(z, z);
	i = PolyIsEqual(p, p) + PolyIsNotEqual(p, p) + RatIsEqual(r, r) + RatIsNotEqual(r, r);
	i = (ListIsEqual(L, L)) + (ListIsNotEqual(L, L));
	A = vkStringCompareElem(s, s, ">");
	/* The second argument is a class code that must match the C type of the value after it: 2 goes
	   with an int, 3 with a double, 1 with a string and 5 with a polynomial. A wrong pairing would
	   make the value be read as another type. */
	A = ListCompareElem2(L, 2, i, ">");
	A = ListCompareElem2(L, 3, x, "<");
	A = ListCompareElem2(L, 1, s, "==");
	A = ListCompareElem2(L, 5, p, "==");
	A = ListCompareElem(L, L, "&&");
	A = ListIsClass(L, 7);
	A = ListIsNotClass(L, 276);
	A = MatNotElem(A);
	A = ListNotElem(L);

	/* unary, division and power operators */
	s = vkStringReverse(s);
	z = CompNegate(CompInv(z));
	p = PolyNegate(PolyConj(p));
	r = RatNegate(RatConj(RatInv(RatDenoDef(p))));
	/* The tolerance is scaled by the size of the matrix, so it stays relative: a matrix of
	   Frobenius norm 5 gets 5*EPS. */
	A = MatInv(A, MatFrobNorm(A)*EPS);
	z = CompDiv1((double)i, CompDiv2(CompDiv(z, z), x));
	r = RatNumeDenoDef(PolyConst(x), p);
	/* Division by a number becomes multiplication by its reciprocal. The 1.0 keeps the division in
	   floating point: i = 4 gives 0.25, where 1/i in integers would give 0. */
	p = PolyMul(p, PolyConst(1.0/(double)i));
	p = PolyMul(p, C_PolyConst(CompInv(z)));
	r = RatDiv(C_RatConst(z), r);
	/* A number divided by a matrix is the inverse scaled by that number. */
	A = MatScale(MatInv(A, MatFrobNorm(A)*EPS), (double)i);
	A = MatScaleR(A, RatDenoDef(p));
	A = MatLinearEQ2(A, A, MatFrobNorm(A)*EPS);
	A = MatLinearEQ(A, A, MatFrobNorm(A)*EPS);
	z = CompMul2(z, (1.0/(double)i));
	p = PolyScale(p, (1.0/(double)i));
	p = PolyScaleC(p, CompInv(z));
	r = RatScale(r, 1.0/(x));
	r = RatScaleC(r, CompInv(z));
	i = int_power(i, i);
	/* The real base is widened to a complex number with a zero imaginary part, since both operands
	   here are complex. */
	z = CompPow2(CompDef("", (double)i,0.0), z);
	z = CompPow(z, (int)int_fix(x));
	p = PolyPow(p, i);
	/* A negative power of a polynomial is a rational, so p goes into the denominator and the
	   exponent loses its sign: i = -2 gives (1/p)^2. */
	r = RatPow(RatDenoDef(p), abs(i));
	r = RatPow(RatDenoDef(p), (int)int_fix(fabs(x)));
	p = PolyPow(p, (int)int_fix(x));
	A = MatPow(A, i);

	/* literals */
	A = MatRealAndImag(MatSameZDef(A), A);
	/* An imaginary literal has a zero real part, which must be of the same class as the imaginary
	   part. */
	p = PolyRealAndImag(PolyConst(0.0), p);
	r = RatRealAndImag(RatConst(0.0), r);
	p = PolyRealToComp(p);
	r = RatRealToComp(r);
	A = MatRealToComp(A);
	p = PolyFirst(1.0, "s");
	A = MatDef("",0,0);
	/* The count must equal the number of elements that follow, and the elements must already be of
	   the matrix's class; hence i is widened to a Complex by hand. */
	A = C_MatRowVec(2,
		CompDef("", (double)i, 0.0),
		z);
	A = P_MatRowVec(2,
		PolyConst((double)i),
		p);
	/* In a row of mixed classes each element is lifted to the widest one, here rational: the real,
	   the complex and the polynomial each get their own conversion. */
	A = R_MatRowVec(3,
		RatConst(x),
		C_RatConst(z),
		RatNumeDef(p));
	A = MatCatRows(4, MatConst((double)i), C_MatConst(z), P_MatConst(p), R_MatConst(r));
	A = MatCatColumns(2,
	A,
	A);
	/* Joined pieces are added from left to right, starting from the null string. */
	s = vkStringAdd(vkStringAdd(vkStringNull(), s), s);
	/* With no step given, the sign of the difference is used, so the series can run downwards:
	   from 5 to 2 the step is -1. With a step, the order is start, step, end in source terms, but
	   the end is passed second and the step third. */
	A = MatSeries((double)i, (double)j, real_sgn(j-(double)i));
	A = MatSeries((double)i, x, (double)j);
	/* The count is of pairs, not arguments: 4 is followed by four class codes, each with a value
	   of the matching type. */
	L = ListElementsDef(4,
		VKS_INTEGER, i,
		VKS_REAL, x,
		VKS_COMPLEX, z,
		VKS_LIST, L);

	/* conversions */
	s = vkStringStringDef(vekt_itoa(i));
	s = vkStringStringDef(ftoa(x));
	s = vkStringStringDef(CompToString(z, (char *)0, (char *)0));
	s = vkStringStringDef(PolyToString(p, (char **)0, 0, (p)->var));
	s = vkStringStringDef(MatMat2String(A));
	i = vekt_atoi(vkStringString(s)) + (int)int_rint(x) + (int)int_fix(CompRealPart(z));
	x = stringToDouble(vkStringString(s));
	A = MatString2Mat(vkStringString(s));
	/* The coefficient row is reversed on its way out of a polynomial and again on the way in,
	   three lines below, so [1 2 3] on one side is [3 2 1] on the other. */
	A = MatFlipLR(MatApply(PolyCoef(p), int_rint));
	A = MatApply(A, int_rint);
	L = ListSetElement(ListDef("", 1), 1, 3, x);
	p = PolySimplify(PolyCoefDef(MatFlipLR(A), (char *)0), EPS);
	r = RatNumeDef(PolyCoefDef(A, (char *)0));
	A = C_MatSetValue(C_MatDef("", 1, 1), 1, 1, z);
	A = MatCompToPoly(MatRealToPoly(MatRealToRat(MatCompToRat(MatPolyToRat(A)))));
	/* The name and the variable are set on a duplicate, so the operand itself is not the object
	   being relabelled. */
	p = PolySetVar(PolySetName(PolyDup(p), "p"), vkStringString(s));
	r = RatSetVar(RatSetName(RatDup(r), "r"), vkStringString(s));
	A = MatSetVar(MatSetName(MatDup(A), "A"), vkStringString(s));

	/* extraction */
	i = (int)int_rint(MatGetVecValue(A, i));
	/* The prefix gives the class of the result: P_ a polynomial, R_ a rational, C_ a complex
	   number, and none a double. */
	p = P_MatGetVecValue(A, i);
	r = R_MatGetVecValue(A, i);
	A = MatGetVecSubMatrix(A, MatIndexOneElem(A));
	/* An open-ended range stops at the number of elements, rows times columns: 6 for a 2 by 3
	   matrix. */
	A = MatGetVecSubMatrix2(A, i, Rows(A)*Cols(A), 1);
	p = P_MatGetValue(A, i, j);
	r = R_MatGetValue(A, i, j);
	A = MatGetSubMatrix(A, MatConst((double)i), MatIndexOneElem(A));
	/* Rows and columns each take a start, an end and a step. The single column j is passed as the
	   range j to j with step 0. */
	A = MatGetSubMatrix2(A, i, j, int_sgn(j-i), j, j, 0);
	A = MatGetSubMatrix(A, MatSeries((double)i, (double)Rows(A), 1.0), A);
	A = MatRowVector(A, i);
	A = MatColumnVector(A, j);
	A = MatGetBlockSubMatrix(A, MatConst((double)i), MatIncrement(MatIndexOneElem(A)), Rows(A), Cols(A));
	/* Cuts out block (i, j), counted from 1, as top row, left column, bottom row, right column.
	   For 2 by 3 blocks, block (2, 3) gives rows 3 to 4 and columns 7 to 9. */
	A = MatCut(A, ((i-1))*Rows(A)+1, ((j-1))*Cols(A)+1, ((i))*Rows(A), ((j))*Cols(A));
	x = PolyGetValue(p, i);
	z = C_PolyGetValue(p, i);
	s = vkStringGetElem(s, i);
	s = vkStringGetSubString2(s, MatIndexOneElem(A));
	s = vkStringCut(s, i, vkStringLength(s));
	s = vkStringGetSubString(s, i, j, int_sgn(j-i));
	L = ListCut(L, i, ListLength(L));
	L = ListGetSubElements2(L, i, j, int_sgn(j-i));
	L = ListGetSubElements(L, MatIndexOneElem(A));
	/* The 3 counts the index groups, each led by a tag that fixes what follows: 0 with i, i, 1,
	   then 1 with the matrix A, then 2 with the string s. The count and the groups must agree. */
	L = ListGetDeepSubElement(L, 3, 0, i, i, 1, 1, A, 2, s);
	/* Here the 2 is the depth, followed by one position for each level and then the class wanted,
	   which decides the cast. */
	x = (*(double *)ListGetDeepElementP(L, 2, i, j, VKS_REAL));
	L = ((List)ListGetDeepElementP(L, 2, i, j, VKS_LIST));

	/* indexed assignment */
	Matrix_assign_tmp1 = MatDup(A),
	MatSetName(MatSetVecValueP(A, i, p), "A"),
	MatSetVecValueR(A, i, r),
	MatSetVecSubMatrix(A, MatIndexOneElem(A), Matrix_assign_tmp1),
	MatSetSubVec(A, i, A),
	MatSetVecSubMatrix2(A, i, j, int_sgn(j-i), A),
	MatSetValueP(A, i, j, p),
	MatSetValueR(A, i, j, r),
	MatSetSubMatrix(A, MatConst((double)i), MatIndexOneElem(A), A),
	MatSetSubMatrix2(A, i, i, 1, i, j, int_sgn(j-i), A),
	MatPut(A, i, j, A),
	MatSetRowVecs(A, MatConst((double)i), j, A),
	MatSetColVecs(A, i, MatIndexOneElem(A), A),
	MatSetRowVecs2(A, i, j, int_sgn(j-i), 1, A),
	MatSetColVecs2(A, 1, i, j, int_sgn(j-i), A),
	MatPut(A, ((i)-1)*Rows(A)+1, ((j)-1)*Cols(A)+1, A),
	MatSetBlockSubMatrix(A, MatConst((double)(i)),
		MatIndexOneElem(A), Rows(A), Cols(A), A),
	MatSetBlockColVecs(A, i+1, MatConst((double)j+1), Rows(A), Cols(A), A),
	MatSetBlockRowVecs(A, MatSeries((double)i, (double)j, real_sgn((double)(j-i))), j, Rows(A), Cols(A), A),
	MatPutBlock(A, i, 1, Rows(A), Cols(A), A),
	PolySetValue(p, i, (double)j),
	C_PolySetValue(p, i, CompDef("", x, 0.0)),
	vkStringSetElem(s, i, s),
	vkStringSetSubString2(s, MatIndexOneElem(A), s),
	vkStringPut(s, 1, s),
	vkStringSetSubString(s, i, j, int_sgn(j-i), s),
	ListSetElement(L, i, 2, j),
	ListSetElement(L, i, 10, L),
	ListSetSubElements(L, MatIndexOneElem(A), L),
	ListSetDeepSubElement(L, 2, 0, i, i, 1, 1, A, L),
	ListPut(L, i, L),
	ListSetSubElements2(L, i, j, int_sgn(j-i), L),
	Matrix_assign_tmp1;
	/* After the depth 2 and the path i, j comes class code 3, which pairs with the double x. */
	ListSetDeepElement(L, 2, i, j, 3, x);

	/* elementary mathematics and reductions */
	x = sin((double)i) + atan2((double)i, x) + fabs(x) + ceil(x) + floor(x) + log10(x);
	z = CompSin(CompLog10(CompAtanh(CompSqrt(CompExp(CompLog(z))))));
	A = MatSinElem(MatLog10Elem(MatAtanhElem(MatLog(MatExp(MatSqrt(A))))));
	A = MatLogElem(MatExpElem(MatSqrtElem(MatAbsElem(MatArgElem(A)))));
	z = CompDef("", 0.0, 1.0);
	x = CompAbs(z) + CompArg(z) + CompImagPart(z) + real_sgn(x) + int_sgn((double)i);
	z = CompSgn(CompCeil(CompFloor(CompFixToZero(CompRint(z)))));
	p = PolyCeil(PolyFloor(PolyFixToZero(PolyRint(PolyRealPart(PolyImagPart(p))))));
	r = RatCeil(RatFloor(RatFixToZero(RatRint(RatRealPart(RatImagPart(r))))));
	A = MatSgnElem(MatCeilElem(MatFloorElem(MatFixToZeroElem(MatRintElem(A)))));
	A = MatAtan2Elem(MatRealPart(A), MatImagPart(MatConj(A)));
	x = fix_to_zero(x) + rint(x) + factorial(x) + int_factorial(i);
	A = MatBitAndElem(A, MatBitOrElem(A, MatBitXorElem(A, A)));
	A = MatBitLShiftElem(MatBitRShiftElem(MatBitComplementElem(A), i), i);
	i = (i & j) + (i | j) + (i ^ j) + int_lshift(i, j) + int_rshift(i, j) + (~ i);
	i = isFinite(x) + isInf(x) + isNaN(x) + CompIsFinite(z) + CompIsInf(z) + CompIsNaN(z);
	A = MatFiniteElem(MatInfElem(MatNaNElem(A)));
	i = PolyIsComplex(p) + RatIsComplex(r) + MatIsComplex(A) + PolyIsReal(p) + RatIsReal(r) + MatIsReal(A);
	i = (int)round_to_zero((double)i, EPS);
	x = round_to_zero(x, (double)i);
	z = CompRoundToZero(z, EPS);
	p = PolyRoundToZero(p, EPS);
	r = RatRoundToZero(r, x);
	A = MatRoundToZero(A, MatFrobNorm(A)*EPS);
	/* The remainder takes the quotient rounded towards zero, so it keeps the sign of the dividend:
	   -7 and 3 give -7 - 3*(-2) = -1. Each operand is parenthesised because whole expressions may
	   be pasted in, and the dividend and divisor are each evaluated twice. */
	x = ((x) - (x)*fix_to_zero((x)/(x)));
	/* A number on the left is first spread into a matrix of A's size; a number on the right, as
	   below, is passed directly. */
	A = MatRemElemEach(MatSameSizeFillDef(A, (double)i), A);
	A = MatRemElem(A, (double)i);
	/* These reductions return doubles, so an integer result is rounded before the cast; the cast
	   alone would turn 4.9999 into 4. */
	i = (int)int_rint(MatSumElem(A)) + (int)int_rint(MatMeanElem(A)) + (int)int_rint(MatProdElem(A));
	x = MatStdDevElem(A) + MatMaxElem(A) + MatMinElem(A) + C_MatStdDevElem(A);
	z = C_MatSumElem(A);
	z = C_MatMeanElem(A);
	z = C_MatProdElem(A);
	z = C_MatMaxElem(A);
	z = C_MatMinElem(A);
	p = P_MatSumElem(A);
	p = P_MatMeanElem(A);
	p = P_MatProdElem(A);
	r = R_MatSumElem(A);
	r = R_MatMeanElem(A);
	r = R_MatProdElem(A);
	A = MatCumSumElem(MatCumProdElem(A));
	A = MatSum(MatMean(MatProd(MatStdDev(MatMax(MatMin(A, 1), 0), 1), 0), 1), 0);
	A = MatCumSum(MatCumProd(MatAll(MatAny(MatFrobNorms(A, 1), 0), 1), 0), 1);
	L = ListMatMaximumElem(A);
	L = ListMatMinimumElem(A);
	L = ListMatMaximum(A, 1);
	L = ListMatMinimum(A, 0);
	L = ListMatSort(A, 9, 2);
	i = (! MatIsAnyZero(A)) + MatIsNonZero(A);
	A = MatFindNonZeroElem(A);
	x = MatFrobNorm(A) + MatInfNorm(A) + MatNorm(A, 2) + MatNorm(A, i);
	/* The larger of two integers is written in place, so the chosen operand is evaluated twice. */
	i = (((i) > (j)) ? (i) : (j));
	x = (((x) < (i)) ? (x) : (double)(i));
	/* Complex numbers have no order, so their moduli are compared, and a tie takes the second
	   operand. The duplicate makes the result separate from the operand it came from. */
	z = CompDup((CompAbs(z) > CompAbs(z)) ? (z) : (z));
	A = MatCompareElem(A, A, "max");

	/* construction and shape */
	A = MatZDef2(i, i);
	A = C_MatIDef2(Rows(A), Cols(A));
	/* No prefix stands for a complex polynomial, so the matrix is built as a polynomial one and
	   its class is changed afterwards. */
	A = MatSetClass(P_MatOneDef(Rows(A), Cols(A)),MAT_C_POLYNOMIAL);
	A = MatSetClass(R_MatZDef2(i, i), MAT_C_RATIONAL);
	/* The block form multiplies the counts by the block size: i = 2 with three rows gives six
	   rows. */
	A = P_MatIDef2((i)*Rows(A), (j)*Cols(A));
	A = MatSetClass(R_MatOneDef((i)*Rows(A), (j)*Cols(A)), MAT_C_RATIONAL);
	A = MatOneDef(i, j);
	A = C_MatZDef2(i, i);
	A = C_MatOneDef(i, i);
	A = P_MatZDef2(i, i);
	A = R_MatIDef2(i, i);
	A = MatVecToDiag(MatRowVec(2,
		(double)i,
		x));
	A = MatBlockDiag(3, MatConst((double)i), C_MatConst(z), A);
	L = ListMatSize(A);
	A = MatDiagToVec(MatDiagToVec2(MatVecToDiag2(A, i), i));
	A = MatFlipLR(MatFlipUD(A));
	A = MatRotateDown(MatRotateUp(MatRotateLeft(MatRotateRight(A, 1), i), (int)int_fix(x)), 1);
	A = MatShiftDown(MatShiftUp(MatShiftLeft(MatShiftRight(A, 1), i), 1), 1);
	/* The reshape works on a duplicate, so the operand keeps its own shape. */
	A = MatReshape(MatDup(A), i, j);
	A = MatVectorProduct(A, A);
	x = randu() + randn();
	i = randu_seed() + randn_seed() + srandu((long)i) + srandn((long)i);
	A = MatUniformRand(i, i);
	A = C_MatUniformRand(Rows(A), Cols(A));
	A = MatNormalRand(i, j);
	A = C_MatNormalRand(Rows(A), Cols(A));

	/* linear algebra and transforms */
	x = MatDeterm(A) + MatTrace(A);
	z = C_MatDeterm(A);
	z = C_MatTrace(A);
	p = P_MatDeterm(A);
	p = P_MatTrace(A);
	r = R_MatDeterm(A);
	r = R_MatTrace(A);
	L = ListMatBalance(A);
	L = ListMatHessenberg(A);
	L = ListMatLU(A, 0);
	L = ListMatQR(A, 1);
	L = ListMatSchur(A);
	L = ListMatSVD(A);
	L = ListMatEig(A);
	L = ListMatGEig(A, A);
	L = ListMatQZ(A, A);
	A = MatEigVal(MatEigVec(MatGEigVal(MatGEigVec(A, A), A)));
	A = MatPseudoInv(A, -1.0);
	A = MatKernel(A, x);
	i = MatRank(A, -1.0);
	A = MatSingVal(MatSingLeftVec(MatSingRightVec(A)));
	x = MatMaxSingVal(A) + MatMinSingVal(A);
	A = MatFFT(A, Rows(A)*Cols(A), 0);
	A = MatIFFT(A, i, 1);

	/* files, console, strings and lists */
	printf("%d %s\n", i, vkStringString(s));
	fflush(stdout);
	/* FilePrintf takes an integer file handle, aFilePrintf a file name or a name such as "stderr". */
	i = FilePrintf(i, "%g\n", x);
	i = aFilePrintf("out.txt", vkStringString(s), i, x);
	s = vkStringSprintf("%d", i);
	if (strlen("w")) { aFilePrintf("stderr", "w"); }
	/* An empty message neither prints nor ends the program. Any other one is used as the format
	   for the remaining arguments, and the program then exits with -1; the form above only prints. */
	if (vkStringLength(s) != 0) { aFilePrintf("stderr", vkStringString(s), x); exit(-1);}
	/* Mode 4 asks access for read permission, and 0 means it is granted. */
	i = access(vkStringString(s), 4) + FileAccess(vkStringString(s), vkStringString(s));
	i = chdir(vkStringString(s)) + vekt_mkdir(vkStringString(s)) + rmdir(vkStringString(s));
	i = vekt_remove(vkStringString(s)) + rename(vkStringString(s), vkStringString(s));
	i = FileOpen(vkStringString(s), vkStringString(s));
	i = FileClose(i) + FileEOF(i);
	s = vkStringFgets(i, 1023);
	s = vkStringGets(1023);
	L = ListFileScanf(i, vkStringString(s));
	L = ListFileNameScanf(vkStringString(s), vkStringString(s));
	L = ListScanf(vkStringString(s));
	/* The integer handle is turned into a stream first, with 0 for reading and 1 for writing in
	   the call below. */
	A = MatFread(FilePointer(i,0), i, vkStringString(s), 0);
	i = MatFwrite(FilePointer(i,1), A, vkStringString(s));
	i = one_getch() + kbhit() + ListMenu(L, 1);
	vekt_bell();
	kbhit_init();
	kbhit_term();
	util_disp_move(j, i);
	s = vkStringCharToString(i);
	i = vkStringIndex(s, s) + vkStringLastIndex(s, s);
	L = ListStringScanf(vkStringString(s), vkStringString(s));
	i = strlen("text") + vkStringLength(s) + MatLength(A) + ListLength(L);
	i = ListGetDeepLength(L, 2, i, j);
	L = ListGetClasses(L);
	i = ListGetDeepClass(L, 1, i);
	/* The 3 is the number of integers that follow. */
	L = ListMakeList(3, i, j, i);
	L = ListAppendElement(L, 3, x);
	L = ListAppendElement(L, 7, A);

	/* system, timers, floating-point unit and sockets */
	i = socket_bind(i, (short int)0, "") + socket_bind(i, (short int)j, vkStringString(s));
	i = socket_open(vkStringString(s)) + socket_close(i) + socket_accept(i);
	i = socket_listen(i, 5) + socket_shutdown(i, 2);
	/* The cast narrows the port to 16 bits. With the usual wrap-around, 40000 becomes -25536,
	   which still has the same bit pattern. */
	i = socket_connect(i, (short int)j, vkStringString(s));
	s = vkStringSocketGets(i, 1024);
	i = socket_puts(i, vkStringString(s));
	A = MatSocketRead(i, j, vkStringString(s), 0);
	i = MatSocketWrite(i, A, vkStringString(s));
	i = socket_sendto(i, (short int)j, vkStringString(s), vkStringString(s));
	L = ListSocketRecvfrom(i);
	i = system_vekt(vkStringString(s));
	s = vkStringStringDef(getenv(vkStringString(s)));
	/* putenv keeps the pointer it is given instead of copying the text, so it gets a duplicate
	   that must stay allocated while the variable is set. */
	putenv(StringDup(vkStringString(s)));
	i = ProcessOpen(vkStringString(s)) + ProcessClose(i) + WindowFind(vkStringString(s));
	i = machine_endian_get();
	x = vekt_version(0.0) + vekt_version((double)i);
	A = MatGetTime();
	x = util_gettimer();
	util_settimer();
	i = fpu_round_mode();
	fpu_round_down();
	fpu_round_near();
	fpu_round_up();
	fpu_round_zero();
	/* This form and the next reduce to the constant 0. The call stands only inside a comment, so
	   the function need not exist. */
	i = 0 /* rtIsOnLine() */;
	i = 0 /* rtSetTask(rhs_proc) */;

	/* polynomials and rationals */
	i = PolyDegree(p);
	A = PolyRoots(p);
	A = RatPoles(r);
	A = RatZeros(r);
	p = RatDeno(r);
	p = RatNume(r);
	A = MatDenoElem(MatNumeElem(A));
	z = COMP_NULL;
	p = PolyDerivative(p, 1);
	r = RatDerivative(r, i);
	A = MatDerivative(A, 1);
	p = PolyHigherShift(PolyLowerShift(p, 1), i);
	r = RatHigherShift(RatLowerShift(r, 1), i);
	A = MatHigherShift(MatLowerShift(A, 1), i);
	p = PolyFirst((double)i, (char *)0);
	p = C_PolyFirst(z, (char *)0);
	p = PolyIntegral(PolyConst(x), i);
	p = PolyIntegral(p, 1);
	A = MatIntegral(A, 1);
	/* The prefix gives the class of the result and the suffix that of the argument: no suffix for
	   a double, C for complex, P for a polynomial, R for a rational and M for a matrix. */
	x = PolyEval(p, (double)i);
	z = C_PolyEval(p, x);
	z = PolyEvalC(p, z);
	z = C_PolyEvalC(p, z);
	p = PolyEvalP(p, p);
	r = PolyEvalR(p, r);
	A = PolyEvalM(p, A);
	A = MatApplyPolyFunc(A, p);
	x = RatEval(r, (double)i);
	z = C_RatEval(r, x);
	z = RatEvalC(r, z);
	z = C_RatEvalC(r, z);
	r = RatEvalP(r, p);
	r = RatEvalR(r, r);
	A = RatEvalM(r, A);
	A = MatApplyRatFunc(A, r);
	A = MatEval(A, (double)i);
	A = MatEvalC(A, z);
	A = MatEvalP(A, p);
	A = MatEvalR(A, r);
	A = MatEvalM(A, A);
	A = MatEvalMElem(A, A);

	/* differential equations */
	L = ListMatOde(x, x, A, rhs_proc, (Matrix (*)())0, 0.04, 4.0E-2, max(1.0E-3,4.0E-2), 1.0E-3, 0, 1);
	/* This bound is a fifth of the interval but at least 1.0E-3: an interval of 10 gives 2, while
	   the empty one here gives 1.0E-3. */
	L = ListMatOde45(x, x, A, rhs, rhs, 1e-06, EPS, max(1.0E-3,fabs(x - x)/5), 1.0E-3, 1, 0);
	L = ListMatOde(x, x, A, rhs, f, x, x, max(x,x), x, 1, 0);
	/* When x reaches 4.0E-2, the step is chosen so that a whole number of steps fills x: 0.11
	   gives floor(3.25) = 3 steps of about 0.0367. The EPS term lengthens the step slightly. */
	L = ListMatOdeHybrid(x, x, x, A, rhs, (Matrix (*)())0,
 (x < 4.0E-2 ? x : x/floor(x/4.0E-2 + 0.5) + EPS*1.0E6), 4.0E-2, max(1.0E-3,4.0E-2), 1.0E-3, 0, 0);
	L = ListMatOde45Hybrid(x, x, x, A, rhs_proc, rhs_proc, x, x, x, x, 1, 1);
	MatOdeStop();
	L = ListMatOdeGetXY();
	L = ListMatOdeGetXY1(x);
	L = ListMatOdeGetXY2(x, x);
	A = MatRKF45(x, A, rhs, MAT_NULL, 1.0E-7, 0);
	A = MatRKF45Link(x, A, rhs_proc, rhs_proc, x, 1);
	A = MatRungeKutta4(x, A, rhs, A, x, 0);
	A = MatRungeKutta4Link(x, A, rhs, rhs, 1.0E-7, 0);

	/* the temporaries of a loop, and the end of a function */
	MatObjectTmpUndef();
	system("cls");
	/* The exit ends the process here, so control does not return to a caller. */
	exit(0);
}
