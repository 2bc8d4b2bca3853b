// Flashing lamps timed by the host's running time (token 604, seconds): a lamp
// of period P is lit in the second half of each period.
#pragma once

#include <math.h>
#include <stdint.h>

enum : uint32_t { TOKEN_RUNNING_TIME_S = 604 };

// fmod(time, period) > period / 2, defined for every time the host may hand
// over: a negative time flashes the same way (its remainder taken into
// [0, period)), and a time that is not a finite number keeps the lamp lit
// steadily, so that a warning never goes dark for want of a clock.
inline bool lamp_flash_lit(double time_s, double period_s) {
    if (!isfinite(time_s)) return true;
    double phase_s = fmod(time_s, period_s);
    if (phase_s < 0.0) phase_s += period_s;
    return phase_s > period_s / 2.0;
}
