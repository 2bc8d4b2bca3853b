// Flashing lamps timed by the host's running time (token 604, seconds): a lamp
// of period P is lit in the second half of each period.
#pragma once

#include <math.h>
#include <stdint.h>

enum : uint32_t { TOKEN_RUNNING_TIME_S = 604 };

// fmod(time, period) > period / 2. fmod keeps the sign of a negative time, and a
// time that is not a finite number gives NaN: the lamp is dark in both cases.
inline bool lamp_flash_lit(double time_s, double period_s) {
    return fmod(time_s, period_s) > period_s / 2.0;
}
