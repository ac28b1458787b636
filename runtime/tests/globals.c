/* The set-ups of global objects that the files of a program register, in
 * the form the translator writes them: main() runs each once, however
 * often it asks, and a global that main() or another file's set-up has
 * made already is neither made again nor reset. */
#include "vkrt.h"

void execerror_recovery(void)
{
	exit(-1);
}

Matrix shared, first_only, second_only;
static int first_runs, second_runs;

static void first_setup(void)
{
	first_runs++;
	if (!shared) shared=MAT_STC;
	if (!first_only) first_only=MAT_STC;
}
VKRT_GLOBALS(first_setup)

static void second_setup(void)
{
	second_runs++;
	if (!shared) shared=MAT_STC;
	if (!second_only) second_only=MAT_STC;
	if (!first_only) first_only=MAT_STC;
}
VKRT_GLOBALS(second_setup)

int main(void)
{
	Matrix own;

	MatInit();
	shared=MAT_STC;
	own = shared;
	vkrt_globals_setup();
	vkrt_globals_setup();
	printf("runs %d %d\n", first_runs, second_runs);
	printf("shared kept %d\n", shared == own);
	printf("live matrices %ld\n", vkrt_live_count(shared->head.klass));
	MatSetName(MatAssign(first_only, MatRowVec(2, 1.0, 2.0)), "first_only");
	MatPrint(first_only);
	MatPrint(second_only);
	return 0;
}
