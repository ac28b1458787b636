// Floating-point controls.  On the host every exception is masked by
// default; these keep it so and clear the sticky status flags.
#include <cfenv>

#include "platform/platform.h"

void platform_fpreset() { fesetenv(FE_DFL_ENV); }

void platform_clearfp() { feclearexcept(FE_ALL_EXCEPT); }

void platform_mask_fp_exceptions() {
#if defined(__GLIBC__)
  fedisableexcept(FE_ALL_EXCEPT);
#endif
}
