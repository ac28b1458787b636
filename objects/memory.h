// Memory routines and small system helpers shared by the whole translator.
// A memory failure is fatal for the current source: it is reported as
// "\n%s : %s\n" and ends in execerror_recovery().
#pragma once

#include <cstdio>

void *emalloc(int size);                 // null only for a size of 0
void *erealloc(void *block, int size);
void efree(void *block);
char *StringDup(const char *text);       // null for null
// Reports memory that the C++ library could not have (a std::bad_alloc)
// as the routines above report theirs; whoever caught it ends the source
// or the run as a translation error does.
void report_out_of_memory();

// Writes "\n%s : %s\n"; when fatal is not 0, continues in execerror_recovery.
void error_message(const char *call, const char *cause, int fatal);

void vekt_bell();
double vekt_version(double v);           // 4.0 or 5.0 set it; returns the current one
void log_time_stamp(FILE *out);          // ctime() form, with its newline
// An entry of the log of -withlog (base/log.h): the log opened to append
// to, with the time line written.  Null when it cannot be written as a
// regular file of the working directory (a link, a FIFO, a device, a
// directory, no room to make it).
FILE *log_entry_begin();
// Closes the log: false when it was never open or a write to it failed.
bool log_entry_end(FILE *log);
void short_path_name(char *path);        // in place

char *RealToText(double x, char *buffer, const char *templ);
double inf_value();                      // log(0.0): negative infinity
double nan_value();                      // sqrt(-1.0)
int isInf(double x);
int isNaN(double x);
