/* format.c - formatted output to strings and files.  The values follow the
 * format as C passes them: int for Integer, double for Real, char * for
 * String.
 *
 * A format that the translator could not check (one that is not a
 * constant) goes to a checked variant of its routine, which is given the
 * name of the built-in that calls it and the letters of the values'
 * classes ('s' a String, 'i' an Integer, 'r' a Real), and ends the program
 * as the other runtime errors do before it prints anything when the
 * format does not fit them.  The rule is the translator's for a constant
 * format (builtins/format_rule.h there), and a test drives both with one
 * table of formats: a conversion is "%", flags of "-+ #0",
 * a width (digits or "*", which takes an Integer), a precision ("." and
 * digits, none, or "*"), a length modifier and the conversion, which the
 * table of format_rows.def pairs with the length modifier (the translator
 * reads it too); "%%" takes no value. */
#include "vkrt.h"

#include <stdarg.h>

/* What a conversion reads, by its length modifier (format_rows.def); a
 * null length stands for any. */
#define NO_VALUE '-'
#define REFUSED '!'
#define ANY_LENGTH 0
static const struct conversion_row {
	const char *length;
	const char *conversions;
	char takes;
} conversion_rows[] = {
#define FORMAT_ROW(length, conversions, takes) {length, conversions, takes},
#include "format_rows.def"
#undef FORMAT_ROW
};
#define CONVERSION_ROWS (sizeof conversion_rows / sizeof conversion_rows[0])
static const char flags[] = "-+ #0";

static int is_one_of(const char *set, char c)
{
	return c && strchr(set, c);
}

/* The longest length modifier of the rows at the start of rest. */
static size_t length_modifier(const char *rest)
{
	size_t longest = 0, n, k;

	for (k = 0; k < CONVERSION_ROWS; k++) {
		const char *length = conversion_rows[k].length;
		n = length ? strlen(length) : 0;
		if (n > longest && !strncmp(rest, length, n))
			longest = n;
	}
	return longest;
}

static const struct conversion_row *conversion_row(const char *length, size_t n, char conversion)
{
	size_t k;

	for (k = 0; k < CONVERSION_ROWS; k++) {
		const struct conversion_row *row = &conversion_rows[k];
		if ((!row->length || (strlen(row->length) == n && !strncmp(row->length, length, n)))
		    && is_one_of(row->conversions, conversion))
			return row;
	}
	return 0;
}

/* The digits or the star of a width or a precision; 1 for a star. */
static int skip_count(const char *format, size_t *i)
{
	if (format[*i] == '*') {
		++*i;
		return 1;
	}
	while (format[*i] >= '0' && format[*i] <= '9')
		++*i;
	return 0;
}

/* A conversion's text: where it ends, its stars, what it converts. */
struct conversion {
	size_t at, end;
	int stars;
	const struct conversion_row *row;
	int fault;		/* VKRT_FORMAT_UNKNOWN, _INCOMPLETE or _REFUSED */
};

static struct conversion read_conversion(const char *format, size_t at)
{
	struct conversion conv = {at, 0, 0, 0, VKRT_FORMAT_FITS};
	size_t i = at + 1, length_at;

	while (is_one_of(flags, format[i]))
		i++;
	conv.stars += skip_count(format, &i);
	if (format[i] == '.') {
		i++;
		conv.stars += skip_count(format, &i);
	}
	length_at = i;
	i += length_modifier(format + i);
	if (!format[i]) {
		conv.end = i;
		conv.fault = VKRT_FORMAT_INCOMPLETE;
		return conv;
	}
	conv.end = i + 1;
	conv.row = conversion_row(format + length_at, i - length_at, format[i]);
	if (!conv.row)
		conv.fault = VKRT_FORMAT_UNKNOWN;
	else if (conv.row->takes == REFUSED)
		conv.fault = VKRT_FORMAT_REFUSED;
	return conv;
}

static struct vkrt_format_verdict verdict(int fault, const struct conversion *conv, int value)
{
	struct vkrt_format_verdict v;

	v.fault = fault;
	v.at = conv->at;
	v.length = conv->end - conv->at;
	v.value = value;
	return v;
}

struct vkrt_format_verdict vkrt_check_format(const char *format, const char *values)
{
	struct vkrt_format_verdict fits = {VKRT_FORMAT_FITS, 0, 0, -1};
	size_t i, nvalues = strlen(values), next = 0;
	int k;

	for (i = 0; format[i]; i++) {
		struct conversion conv;

		if (format[i] != '%')
			continue;
		if (format[i + 1] == '%') {
			i++;
			continue;
		}
		conv = read_conversion(format, i);
		if (conv.fault != VKRT_FORMAT_FITS)
			return verdict(conv.fault, &conv, -1);
		/* each star takes an int, then the conversion its own type */
		for (k = 0; k <= conv.stars; k++, next++) {
			char takes = k < conv.stars ? 'i' : conv.row->takes;
			if (next >= nvalues)
				return verdict(VKRT_FORMAT_TOO_FEW, &conv, -1);
			if (values[next] != takes)
				return verdict(VKRT_FORMAT_MISMATCH, &conv, (int)next);
		}
		i = conv.end - 1;
	}
	if (next < nvalues) {
		fits.fault = VKRT_FORMAT_TOO_MANY;
		fits.at = i;
		fits.value = (int)next;
	}
	return fits;
}

/* The reports of a format's faults; a mismatch names the value too. */
static const struct {
	int fault;
	const char *text;
	int shows_conversion;
} fault_messages[] = {
	{VKRT_FORMAT_MISMATCH, "Not suitable value", 1},
	{VKRT_FORMAT_TOO_FEW, "Too few values for", 1},
	{VKRT_FORMAT_TOO_MANY, "Too many values for the format", 0},
	{VKRT_FORMAT_REFUSED, "Not allowed conversion", 1},
	{VKRT_FORMAT_UNKNOWN, "Unknown conversion", 1},
	{VKRT_FORMAT_INCOMPLETE, "Incomplete conversion", 1},
};

static const struct {
	char letter;
	const char *word;
} value_classes[] = {{'s', "String"}, {'i', "Integer"}, {'r', "Real"}};

static const char *class_word(char letter)
{
	size_t k;

	for (k = 0; k < sizeof value_classes / sizeof value_classes[0]; k++)
		if (value_classes[k].letter == letter)
			return value_classes[k].word;
	return "?";
}

/* A conversion as the report shows it: printable ASCII as it stands,
 * \n, \t, and \ with three octal digits for any other byte. */
static char *shown_conversion(const char *conv, size_t n)
{
	char *shown = vkrt_alloc(4 * n + 1), *to = shown;
	size_t k;

	for (k = 0; k < n; k++) {
		unsigned char c = (unsigned char)conv[k];
		if (c == '\n' || c == '\t') {
			*to++ = '\\';
			*to++ = c == '\n' ? 'n' : 't';
		} else if (c < 0x20 || c > 0x7E) {
			*to++ = '\\';
			*to++ = (char)('0' + (c >> 6));
			*to++ = (char)('0' + ((c >> 3) & 7));
			*to++ = (char)('0' + (c & 7));
		} else
			*to++ = (char)c;
	}
	*to = 0;
	return shown;
}

/* Ends the program, reporting for the built-in routine, when the format
 * does not fit the values. */
static void check_values(const char *routine, const char *values, const char *format)
{
	struct vkrt_format_verdict v = vkrt_check_format(format, values);
	char *shown;
	size_t k = 0;

	if (v.fault == VKRT_FORMAT_FITS)
		return;
	while (fault_messages[k].fault != v.fault)
		k++;
	shown = shown_conversion(format + v.at, v.length);
	if (v.fault == VKRT_FORMAT_MISMATCH)
		vkrt_error(routine, "%s %d (%s) for \"%s\"", fault_messages[k].text, v.value + 1,
			   class_word(values[v.value]), shown);
	if (fault_messages[k].shows_conversion)
		vkrt_error(routine, "%s \"%s\"", fault_messages[k].text, shown);
	vkrt_error(routine, "%s", fault_messages[k].text);
}

static vkString string_vprintf(const char *format, va_list ap)
{
	va_list again;
	vkString s;
	int n;

	va_copy(again, ap);
	n = vsnprintf(0, 0, format, ap);
	if (n < 0) {
		va_end(again);
		vkrt_error("vkStringSprintf", "Not appropriate format \"%s\"", format);
	}
	s = vkStringDef("", n);
	vsnprintf(s->text, (size_t)n + 1, format, again);
	va_end(again);
	return s;
}

vkString vkStringSprintf(const char *format, ...)
{
	va_list ap;
	vkString s;

	va_start(ap, format);
	s = string_vprintf(format, ap);
	va_end(ap);
	return s;
}

vkString vkStringSprintfChecked(const char *routine, const char *values, const char *format, ...)
{
	va_list ap;
	vkString s;

	check_values(routine, values, format);
	va_start(ap, format);
	s = string_vprintf(format, ap);
	va_end(ap);
	return s;
}

int PrintfChecked(const char *routine, const char *values, const char *format, ...)
{
	va_list ap;
	int n;

	check_values(routine, values, format);
	va_start(ap, format);
	n = vprintf(format, ap);
	va_end(ap);
	return n;
}

static int file_vprintf(int fd, const char *format, va_list ap)
{
	return vfprintf(vkrt_file_stream(fd, "FilePrintf"), format, ap);
}

int FilePrintf(int fd, const char *format, ...)
{
	va_list ap;
	int n;

	va_start(ap, format);
	n = file_vprintf(fd, format, ap);
	va_end(ap);
	return n;
}

int FilePrintfChecked(const char *routine, const char *values, int fd, const char *format, ...)
{
	va_list ap;
	int n;

	check_values(routine, values, format);
	va_start(ap, format);
	n = file_vprintf(fd, format, ap);
	va_end(ap);
	return n;
}

/* Appends to the file named path; "stdout" and "stderr" name the standard
 * streams.  -1 when the file cannot be opened. */
static int path_vprintf(const char *path, const char *format, va_list ap)
{
	FILE *fp;
	int n;

	if (!strcmp(path, "stdout"))
		fp = stdout;
	else if (!strcmp(path, "stderr")) {
		fflush(stdout);
		fp = stderr;
	} else if (!(fp = fopen(path, "a")))
		return -1;
	n = vfprintf(fp, format, ap);
	if (fp != stdout && fp != stderr && fclose(fp) != 0)
		n = -1;
	return n;
}

int aFilePrintf(const char *path, const char *format, ...)
{
	va_list ap;
	int n;

	va_start(ap, format);
	n = path_vprintf(path, format, ap);
	va_end(ap);
	return n;
}

int aFilePrintfChecked(const char *routine, const char *values, const char *path, const char *format, ...)
{
	va_list ap;
	int n;

	check_values(routine, values, format);
	va_start(ap, format);
	n = path_vprintf(path, format, ap);
	va_end(ap);
	return n;
}
