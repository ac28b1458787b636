/* format.c - formatted output to strings and files.  The values follow the
 * format as C passes them: int for Integer, double for Real, char * for
 * String. */
#include "vkrt.h"

#include <stdarg.h>

vkString vkStringSprintf(const char *format, ...)
{
	va_list ap, again;
	vkString s;
	int n;

	va_start(ap, format);
	va_copy(again, ap);
	n = vsnprintf(0, 0, format, ap);
	va_end(ap);
	if (n < 0) {
		va_end(again);
		vkrt_error("vkStringSprintf", "Not appropriate format \"%s\"", format);
	}
	s = vkStringDef("", n);
	vsnprintf(s->text, (size_t)n + 1, format, again);
	va_end(again);
	return s;
}

int FilePrintf(int fd, const char *format, ...)
{
	FILE *fp = vkrt_file_stream(fd, "FilePrintf");
	va_list ap;
	int n;

	va_start(ap, format);
	n = vfprintf(fp, format, ap);
	va_end(ap);
	return n;
}

/* Appends to the file named path; "stdout" and "stderr" name the standard
 * streams.  -1 when the file cannot be opened. */
int aFilePrintf(const char *path, const char *format, ...)
{
	FILE *fp;
	va_list ap;
	int n;

	if (!strcmp(path, "stdout"))
		fp = stdout;
	else if (!strcmp(path, "stderr")) {
		fflush(stdout);
		fp = stderr;
	} else if (!(fp = fopen(path, "a")))
		return -1;
	va_start(ap, format);
	n = vfprintf(fp, format, ap);
	va_end(ap);
	if (fp != stdout && fp != stderr && fclose(fp) != 0)
		n = -1;
	return n;
}
