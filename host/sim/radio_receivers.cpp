#include "host/sim/radio_receivers.h"

#include <cstdlib>

namespace host {

namespace {

// ---- stations the receivers pick up -------------------------------------------------------

// A beacon: its frequency and its bearing from the nose of the aircraft on the
// ground. The receiver hears it within half a kHz either side.
struct AdfStation {
    uint32_t tenths;
    double bearing_deg;
};
constexpr AdfStation kAdfStations[] = {
    {2450, 210.0},
    {3500, 0.0},     // the frequency the host starts on: dead ahead, as token 39 starts
    {4100, 65.0},
    {5200, 140.0},
    {8500, 300.0},
    {12500, 35.0},
};
constexpr uint32_t ADF_RECEPTION_TENTHS = 5;

// A landing beam: exactly tuned, it sets the course and both deviations.
struct LandingBeam {
    uint32_t hundredths;
    double course_deg;
    double localizer;   // -127..127
    double glide_path;  // -120..120
};
constexpr LandingBeam kLandingBeams[] = {
    {10950, 270.0, 24.0, -18.0},
    {11030, 90.0, -40.0, 12.0},
};
constexpr double BEAM_COURSE_UNITS_PER_DEG = 65536.0 / 360.0;

// ---- packed decimal -------------------------------------------------------------------------

// The number whose decimal digits are the nibbles of `packed`; nothing when a
// nibble is above 9.
std::optional<uint32_t> from_packed(uint32_t packed) {
    uint32_t result = 0, place = 1;
    for (uint32_t rest = packed; rest != 0; rest >>= 4) {
        uint32_t digit = rest & 0xF;
        if (digit > 9) return std::nullopt;
        result += digit * place;
        place *= 10;
    }
    return result;
}

uint32_t to_packed(uint32_t number) {
    uint32_t result = 0;
    for (uint32_t shift = 0; number != 0 && shift < 32; shift += 4, number /= 10)
        result |= (number % 10) << shift;
    return result;
}

// Steps within [lo, hi] coming round at the ends; outside it, a plain step
// within [lo_any, hi_any], and no step beyond that.
std::optional<uint32_t> step_with_wrap(uint32_t value, int delta, uint32_t lo, uint32_t hi,
                                       uint32_t lo_any, uint32_t hi_any) {
    if (value >= lo && value <= hi) {
        long long size = (long long)hi - lo + 1;
        long long offset = ((long long)value - lo + delta) % size;
        if (offset < 0) offset += size;
        return uint32_t(lo + offset);
    }
    long long next = (long long)value + delta;
    if (next < (long long)lo_any || next > (long long)hi_any) return std::nullopt;
    return uint32_t(next);
}

void point_adf_bearing(Variables& vars, uint32_t tenths) {
    for (const AdfStation& s : kAdfStations) {
        if ((uint32_t)std::llabs((long long)tenths - s.tenths) <= ADF_RECEPTION_TENTHS) {
            vars.set_number(TOKEN_ADF_BEARING_DEG, s.bearing_deg);
            return;
        }
    }
    vars.set_number(TOKEN_ADF_BEARING_DEG, ADF_NO_STATION_BEARING_DEG);
}

// Without a landing beam the needles centre and the flag goes; the last course stays.
void receive_landing_beam(Variables& vars, uint32_t hundredths) {
    for (const LandingBeam& b : kLandingBeams) {
        if (b.hundredths == hundredths) {
            vars.set_unsigned(TOKEN_NAV1_FLAGS, NAV1_FLAG_LANDING_BEAM);
            vars.set_number(TOKEN_NAV1_BEAM_COURSE, b.course_deg * BEAM_COURSE_UNITS_PER_DEG);
            vars.set_number(TOKEN_NAV1_LOCALIZER, b.localizer);
            vars.set_number(TOKEN_NAV1_GLIDE_PATH, b.glide_path);
            return;
        }
    }
    vars.set_unsigned(TOKEN_NAV1_FLAGS, 0);
    vars.set_number(TOKEN_NAV1_LOCALIZER, 0.0);
    vars.set_number(TOKEN_NAV1_GLIDE_PATH, 0.0);
}

constexpr uint32_t ADF_TOKENS_HIGHEST_TENTHS = 19999;  // what tokens 16 and 18 can hold
constexpr uint32_t NAV1_TOKEN_BASE_HUNDREDTHS = 10000;  // token 24 counts from 100.00 MHz
constexpr uint32_t NAV1_TOKEN_HIGHEST_HUNDREDTHS = 19999;
constexpr uint32_t NAV1_BAND_TOP_HUNDREDTHS = 11799;    // the band's last MHz, all decimals

}  // namespace

// ---- ADF ------------------------------------------------------------------------------------

std::optional<uint32_t> adf_frequency_tenths(const Variables& vars) {
    uint32_t htu = vars.unsigned_value(TOKEN_ADF_HTU);
    uint32_t high = vars.unsigned_value(TOKEN_ADF_THOUSANDS_TENTHS);
    uint32_t thousands = high >> 8, tenths = high & 0xFF;
    auto whole = from_packed(htu);
    if (!whole || *whole > 999 || thousands > 1 || tenths > 9) return std::nullopt;
    return (thousands * 1000 + *whole) * 10 + tenths;
}

void set_adf_frequency_tenths(Variables& vars, uint32_t tenths) {
    if (tenths > ADF_TOKENS_HIGHEST_TENTHS) return;
    uint32_t whole = tenths / 10;
    vars.set_unsigned(TOKEN_ADF_HTU, to_packed(whole % 1000));
    vars.set_unsigned(TOKEN_ADF_THOUSANDS_TENTHS, (whole / 1000) * 256 + tenths % 10);
    point_adf_bearing(vars, tenths);
}

void step_adf_frequency(Variables& vars, int delta_tenths) {
    auto now = adf_frequency_tenths(vars);
    if (!now) return;
    auto next = step_with_wrap(*now, delta_tenths, ADF_LOWEST_TENTHS, ADF_HIGHEST_TENTHS, 0,
                               ADF_TOKENS_HIGHEST_TENTHS);
    if (next) set_adf_frequency_tenths(vars, *next);
}

void set_adf_frequency_packed(Variables& vars, uint32_t packed) {
    auto tenths = from_packed(packed);
    if (!tenths || *tenths < ADF_LOWEST_TENTHS || *tenths > ADF_HIGHEST_TENTHS) return;
    set_adf_frequency_tenths(vars, *tenths);
}

// ---- NAV1 -----------------------------------------------------------------------------------

std::optional<uint32_t> nav1_frequency_hundredths(const Variables& vars) {
    uint32_t v = vars.unsigned_value(TOKEN_NAV1_FREQUENCY);
    auto n = from_packed(v);
    if (!n || *n > 9999) return std::nullopt;
    return NAV1_TOKEN_BASE_HUNDREDTHS + *n;
}

void set_nav1_frequency_hundredths(Variables& vars, uint32_t hundredths) {
    if (hundredths < NAV1_TOKEN_BASE_HUNDREDTHS || hundredths > NAV1_TOKEN_HIGHEST_HUNDREDTHS) return;
    vars.set_unsigned(TOKEN_NAV1_FREQUENCY, to_packed(hundredths - NAV1_TOKEN_BASE_HUNDREDTHS));
    receive_landing_beam(vars, hundredths);
}

void step_nav1_fraction(Variables& vars, int delta_hundredths) {
    auto now = nav1_frequency_hundredths(vars);
    if (!now) return;
    // The band counted to 117.99, so that 117.95 up is 108.00 and 108.00 down 117.95.
    auto next = step_with_wrap(*now, delta_hundredths, NAV1_LOWEST_HUNDREDTHS,
                               NAV1_BAND_TOP_HUNDREDTHS, NAV1_TOKEN_BASE_HUNDREDTHS,
                               NAV1_TOKEN_HIGHEST_HUNDREDTHS);
    if (next) set_nav1_frequency_hundredths(vars, *next);
}

void step_nav1_whole(Variables& vars, int delta_mhz) {
    auto now = nav1_frequency_hundredths(vars);
    if (!now) return;
    uint32_t decimals = *now % 100;
    auto whole = step_with_wrap(*now / 100, delta_mhz, NAV1_LOWEST_HUNDREDTHS / 100,
                                NAV1_HIGHEST_HUNDREDTHS / 100, NAV1_TOKEN_BASE_HUNDREDTHS / 100,
                                NAV1_TOKEN_HIGHEST_HUNDREDTHS / 100);
    if (whole) set_nav1_frequency_hundredths(vars, *whole * 100 + decimals);
}

}  // namespace host
