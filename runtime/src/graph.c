/* graph.c - plotting.  This runtime opens no plot windows, so shutting the
 * plotting down at exit has nothing to close. */
#include "vkrt.h"

void graph_vgplot_quit(int status)
{
	(void)status;
}
