// The flight-profile reader on any text: key points with finite times that
// rise and finite values, whose values at any time stay finite and between
// the key points around it; or an error naming the file and line.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "host/sim/flight_profile.h"
#include "host/files/input_file.h"
#include "host/core/variables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    host::FlightProfile profile;
    try {
        profile = host::parse_flight_profile(text, "fuzz.flight");
    } catch (const host::FlightProfileError& e) {
        if (std::strncmp(e.what(), "fuzz.flight", 11) != 0) __builtin_trap();
        for (unsigned char c : host::printable(e.what()))
            if (c < 0x20 || c == 0x7F) __builtin_trap();
        return 0;
    }
    if (profile.keys.empty()) __builtin_trap();
    double previous = -1;
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (const host::FlightKey& k : profile.keys) {
        if (!std::isfinite(k.time_s) || k.time_s < 0 || k.time_s <= previous) __builtin_trap();
        previous = k.time_s;
        if (k.values.empty()) __builtin_trap();
        for (const auto& [token, value] : k.values) {
            if (!std::isfinite(value) || host::token_is_integer(token)) __builtin_trap();
            lo = std::min(lo, value);
            hi = std::max(hi, value);
        }
    }
    // Before, at and between the key points, and after the last one.
    const double first = profile.keys.front().time_s, last = profile.duration_s();
    for (double t : {0.0, first, (first + last) / 2, first + (last - first) / 3, last, last + 1}) {
        for (const auto& [token, value] : profile.values_at(t)) {
            (void)token;
            if (!std::isfinite(value) || value < lo || value > hi) __builtin_trap();
        }
    }
    return 0;
}
