/* Builds the browser's C math functions for the desktop (scripts/web-setup). The C library's
   own math.h comes first; the browser library's internal kernels are then renamed, because the
   desktop header already declares functions of those names with other signatures. */
#include_next <math.h>
#define __sin browser_math_kernel_sin
#define __cos browser_math_kernel_cos
#define __tan browser_math_kernel_tan
#define __sinl browser_math_kernel_sinl
#define __cosl browser_math_kernel_cosl
#define __tanl browser_math_kernel_tanl
#define __expo2 browser_math_expo2
#define __expo2f browser_math_expo2f
