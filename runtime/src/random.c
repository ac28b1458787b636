/* random.c - uniformly distributed numbers in [0, 1) and normally
 * distributed ones (mean 0, deviation 1), each from a generator of its own
 * that starts from a fixed seed, so that a program gives the same numbers
 * every run until it seeds them. */
#include "vkmat.h"

#include <time.h>

struct generator {
	unsigned long long state;
	long seed;
};

static struct generator uniform = { 0, 1 }, normal = { 0, 1 };

static void seed(struct generator *g, long s)
{
	g->seed = s;
	g->state = (unsigned long long)s * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull;
}

/* xorshift64*: 53 random bits as a number in [0, 1). */
static double next(struct generator *g)
{
	if (!g->state)
		seed(g, g->seed);
	g->state ^= g->state >> 12;
	g->state ^= g->state << 25;
	g->state ^= g->state >> 27;
	return (double)((g->state * 0x2545F4914F6CDD1Dull) >> 11) / 9007199254740992.0;
}

/* Box and Muller's transform of two uniform numbers. */
static double gaussian(struct generator *g)
{
	double u = next(g), v = next(g);
	return sqrt(-2.0 * log(1.0 - u)) * cos(2.0 * 3.14159265358979323846 * v);
}

static double draw(struct generator *g)
{
	return g == &normal ? gaussian(g) : next(g);
}

/* Seeds from the clock and gives the seed. */
static int seed_from_clock(struct generator *g)
{
	long s = (long)(time(0) & 0x7fffffff);
	seed(g, s);
	return (int)s;
}

static Matrix random_matrix(const char *routine, struct generator *g, int rows, int cols, int cplx)
{
	Matrix m = vkrt_mat_new(routine, rows, cols, cplx);
	int k;

	for (k = 0; k < vkrt_mat_count(m); k++) {
		double re = draw(g);
		vkrt_mat_put(m, k, re, cplx ? draw(g) : 0.0);
	}
	return m;
}

double randu(void)
{
	return next(&uniform);
}

int randu_seed(void)
{
	return seed_from_clock(&uniform);
}

int srandu(long s)
{
	seed(&uniform, s);
	return (int)s;
}

Matrix MatUniformRand(int rows, int cols)
{
	return random_matrix("MatUniformRand", &uniform, rows, cols, 0);
}

Matrix C_MatUniformRand(int rows, int cols)
{
	return random_matrix("C_MatUniformRand", &uniform, rows, cols, 1);
}

double randn(void)
{
	return gaussian(&normal);
}

int randn_seed(void)
{
	return seed_from_clock(&normal);
}

int srandn(long s)
{
	seed(&normal, s);
	return (int)s;
}

Matrix MatNormalRand(int rows, int cols)
{
	return random_matrix("MatNormalRand", &normal, rows, cols, 0);
}

Matrix C_MatNormalRand(int rows, int cols)
{
	return random_matrix("C_MatNormalRand", &normal, rows, cols, 1);
}
