// The ADF and NAV1 receivers of the stand-in host's aircraft model: the
// frequencies in the packed decimal form the gauges read, the steps and sets
// the radio key events make (with the host's carry and wrap-around rules), the
// identifier tones, and the few stations the receivers can pick up, which set
// the ADF bearing and the NAV1 beam tokens whenever a tuning event lands on one.
#pragma once

#include <cstdint>
#include <optional>

#include "host/core/variables.h"

namespace host {

// ---- ADF: token 16 holds hundreds, tens and units (0x0345 for 345 kHz), token
// 18 holds 256 x the thousands digit plus the tenths digit. -----------------------------
constexpr uint32_t TOKEN_ADF_HTU = 16, TOKEN_ADF_THOUSANDS_TENTHS = 18;
constexpr uint32_t TOKEN_ADF_BEARING_DEG = 39;
constexpr uint32_t TOKEN_ADF_IDENT = 880;   // identifier tone: 1 heard, 0 off
// The receiver's range: 100.0 to 1799.9 kHz, in tenths.
constexpr uint32_t ADF_LOWEST_TENTHS = 1000, ADF_HIGHEST_TENTHS = 17999;
// Bearing shown when no station is received: the needle rests at 3 o'clock.
constexpr double ADF_NO_STATION_BEARING_DEG = 90.0;

// The frequency in tenths of a kHz, or nothing when the tokens hold no decimal digits.
std::optional<uint32_t> adf_frequency_tenths(const Variables& vars);
// Writes a frequency of 0 to 1999.9 kHz into tokens 16 and 18 and points the
// bearing (token 39) at the station received there.
void set_adf_frequency_tenths(Variables& vars, uint32_t tenths);
// One step of `delta_tenths`, carrying into the kHz digits; past an end of the
// range the frequency comes round from the other end. A frequency outside the
// range (set by hand) steps without wrapping while the tokens can hold it.
void step_adf_frequency(Variables& vars, int delta_tenths);
// Sets the frequency from packed decimal tenths (0x4100 for 410.0 kHz, 0x17500
// for 1750.0); a value with a digit above 9, or outside the range, changes nothing.
void set_adf_frequency_packed(Variables& vars, uint32_t packed);

// ---- NAV1: token 24 holds the frequency less 100 MHz as four decimal digits
// (0x1080 for 110.80 MHz). ----------------------------------------------------------------
constexpr uint32_t TOKEN_NAV1_FREQUENCY = 24;
constexpr uint32_t TOKEN_NAV1_LOCALIZER = 40, TOKEN_NAV1_GLIDE_PATH = 41;
constexpr uint32_t TOKEN_NAV1_FLAGS = 46, TOKEN_NAV1_BEAM_COURSE = 48;
constexpr uint32_t TOKEN_NAV1_IDENT = 881;  // identifier tone: 1 heard, 0 off
constexpr uint32_t NAV1_FLAG_LANDING_BEAM = 0x80;
// The NAV band: 108.00 to 117.95 MHz, in hundredths.
constexpr uint32_t NAV1_LOWEST_HUNDREDTHS = 10800, NAV1_HIGHEST_HUNDREDTHS = 11795;

std::optional<uint32_t> nav1_frequency_hundredths(const Variables& vars);
// Writes a frequency of 100.00 to 199.99 MHz into token 24 and sets the beam
// tokens (40, 41, 46, 48) from the station received there.
void set_nav1_frequency_hundredths(Variables& vars, uint32_t hundredths);
// 0.05 MHz steps carry into the megahertz; from 117.95 up comes 108.00 and
// from 108.00 down 117.95.
void step_nav1_fraction(Variables& vars, int delta_hundredths);
// Whole-MHz steps keep the decimals; 117 up gives 108 and 108 down gives 117.
void step_nav1_whole(Variables& vars, int delta_mhz);

}  // namespace host
