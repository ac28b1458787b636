/* poly.h - the short file name of polynomial.h. */
#include <polynomial.h>
