// The log file of -withlog, to which the reports with a text and the
// value objects' reports are appended as well.
#pragma once

extern const char *const LOG_FILE_NAME;  // "VeKT_log.txt", in the working directory
extern int vekt_withlog_flag;            // 1 with -withlog; set once a run from the command line
