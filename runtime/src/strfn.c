/* strfn.c - the string built-ins: number and string conversions, character
 * codes, and searches for a character. */
#include "vkrt.h"

#include <limits.h>

/* The texts of vekt_itoa and ftoa live in a ring of buffers, so that a few
 * conversions in one expression do not overwrite each other before the
 * string made of each has copied it. */
#define TEXT_RING 8
static char text_ring[TEXT_RING][40];
static int text_next;

static char *ring_buffer(void)
{
	text_next = (text_next + 1) % TEXT_RING;
	return text_ring[text_next];
}

char *vekt_itoa(int n)
{
	char *buf = ring_buffer();
	snprintf(buf, sizeof text_ring[0], "%d", n);
	return buf;
}

/* A real reads as print shows it. */
char *ftoa(double x)
{
	return vkrt_real_text(x, ring_buffer(), sizeof text_ring[0]);
}

/* The number that the text begins with, after blanks; 0.0 when it begins
 * with none.  Inf and NaN read as they print. */
double stringToDouble(const char *text)
{
	return strtod(text ? text : "", 0);
}

/* The Integer that the text begins with, after blanks, as atoi reads it;
 * 0 when it begins with none.  Digits beyond the Integer range give its
 * nearer end, where atoi's result is undefined. */
int vekt_atoi(const char *text)
{
	long long n = strtoll(text ? text : "", 0, 10);

	return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : (int)n;
}

/* A copy that the caller keeps; putenv keeps the text it is given. */
char *StringDup(const char *text)
{
	return text ? vkrt_strdup(text) : 0;
}

/* The string of one character; the code 0 gives the empty string. */
vkString vkStringCharToString(int c)
{
	char text[2];

	if (c < 0 || c > 255)
		vkrt_error("vkStringCharToString", "Not a character code %d", c);
	text[0] = (char)c;
	text[1] = '\0';
	return vkStringStringDef(text);
}

/* The position of the first character of c in s, counted from 1; 0 when s
 * does not hold it or c is empty.  last: the last position instead. */
static int char_position(vkString s, vkString c, int last, const char *routine)
{
	const char *text, *found;

	vkrt_check(s, routine);
	vkrt_check(c, routine);
	if (vkStringString(c)[0] == '\0')
		return 0;
	text = vkStringString(s);
	found = last ? strrchr(text, vkStringString(c)[0]) : strchr(text, vkStringString(c)[0]);
	return found ? (int)(found - text) + 1 : 0;
}

int vkStringIndex(vkString s, vkString c)
{
	return char_position(s, c, 0, "vkStringIndex");
}

int vkStringLastIndex(vkString s, vkString c)
{
	return char_position(s, c, 1, "vkStringLastIndex");
}
