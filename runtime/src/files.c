/* files.c - the files of a program: its descriptors, opening, closing and
 * the end-of-file test, access tests, directories, and line input.
 *
 * A descriptor is a small number that names an open stream: 0, 1 and 2 are
 * the standard input, output and error streams, and FileOpen hands out the
 * lowest free number from 3 on. */
#include "vkrt.h"

#include <sys/stat.h>
#include <unistd.h>

static FILE **streams;
static int stream_count;

static void open_standard(void)
{
	if (streams)
		return;
	stream_count = 8;
	streams = vkrt_alloc(sizeof *streams * (size_t)stream_count);
	streams[0] = stdin;
	streams[1] = stdout;
	streams[2] = stderr;
}

FILE *vkrt_file_stream(int fd, const char *routine)
{
	open_standard();
	if (fd < 0 || fd >= stream_count || !streams[fd])
		vkrt_error(routine, "File descriptor %d is not open", fd);
	return streams[fd];
}

int FileOpen(const char *path, const char *mode)
{
	FILE *fp;
	int fd;

	open_standard();
	fp = fopen(path, mode);
	if (!fp)
		return -1;
	for (fd = 3; fd < stream_count && streams[fd]; fd++)
		;
	if (fd == stream_count) {
		int k;
		streams = vkrt_realloc(streams, sizeof *streams * (size_t)stream_count * 2);
		for (k = stream_count; k < stream_count * 2; k++)
			streams[k] = 0;
		stream_count *= 2;
	}
	streams[fd] = fp;
	return fd;
}

/* The standard streams stay open: closing one flushes it. */
int FileClose(int fd)
{
	FILE *fp = vkrt_file_stream(fd, "FileClose");

	if (fd < 3)
		return fflush(fp) == 0 ? 0 : -1;
	streams[fd] = 0;
	return fclose(fp) == 0 ? 0 : -1;
}

int FileEOF(int fd)
{
	return feof(vkrt_file_stream(fd, "FileEOF")) != 0;
}

FILE *FilePointer(int fd, int writing)
{
	return vkrt_file_stream(fd, "FilePointer");
}

/* The mode names what to test: r read, w write, x execute, f existence
 * (also the empty mode); 0 when every test passes, else -1. */
int FileAccess(const char *path, const char *mode)
{
	int bits = F_OK;
	const char *m;

	for (m = mode; *m; m++) {
		switch (*m) {
		case 'r': bits |= R_OK; break;
		case 'w': bits |= W_OK; break;
		case 'x': bits |= X_OK; break;
		case 'f': break;
		default: vkrt_error("FileAccess", "Not appropriate mode \"%s\"", mode);
		}
	}
	return access(path, bits);
}

int vekt_mkdir(const char *path)
{
	return mkdir(path, 0777);
}

int vekt_remove(const char *path)
{
	return remove(path);
}

/* Reads at most length characters of one line from fp into a new string;
 * the line end stays when keep_end is set.  At the end of the input the
 * string is empty. */
static vkString read_line(FILE *fp, int length, int keep_end, const char *routine)
{
	vkString s;
	char *buf;
	int n;

	if (length < 1)
		vkrt_error(routine, "Not appropriate length %d", length);
	buf = vkrt_alloc((size_t)length + 1);
	if (!fgets(buf, length + 1, fp))
		buf[0] = '\0';
	n = (int)strlen(buf);
	if (!keep_end && n > 0 && buf[n - 1] == '\n')
		buf[--n] = '\0';
	s = vkStringStringDef(buf);
	free(buf);
	return s;
}

vkString vkStringFgets(int fd, int length)
{
	return read_line(vkrt_file_stream(fd, "vkStringFgets"), length, 1, "vkStringFgets");
}

vkString vkStringGets(int length)
{
	fflush(stdout);
	return read_line(stdin, length, 0, "vkStringGets");
}
