// The log file of -withlog.
#include "base/log.h"

const char *const LOG_FILE_NAME = "VeKT_log.txt";
int vekt_withlog_flag = 0;
