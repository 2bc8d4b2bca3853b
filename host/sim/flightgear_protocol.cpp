/*
 * Maps one fixed table of FlightGear properties onto host tokens in both directions.
 * read_flightgear_datagram splits a tab-separated datagram into one clamped value per table row,
 * matched by position. apply_flightgear_reading then turns those values into token values through
 * apply_row, leaving the fuel rows for last because the level is a fraction of the tanks' summed
 * capacity. The other way, flightgear_writes compares two variable sets and, for each writable row
 * whose tokens differ, turns the new tokens back into a property value through row_value. A
 * datagram's field order is the table's row order, so adding, removing or moving a row changes the
 * protocol.
 */
#include "host/sim/flightgear_protocol.h"

#include <algorithm>
#include <cmath>

#include "host/files/number_text.h"
#include "host/sim/com_transponder_model.h"
#include "host/sim/radio_receivers.h"

namespace host {

namespace {

constexpr uint32_t TOKEN_COM1 = 23, TOKEN_XPDR = 38;
constexpr uint32_t TOKEN_FUEL_LEVEL = 289, TOKEN_FUEL_CAPACITY_GAL = 290;
constexpr uint32_t TOKEN_MAGNETO_M2 = 399, TOKEN_MAGNETO_M1 = 400;

// The key switch's position (0 off, 1 the magneto the switch labels M1, 2 M2,
// 3 both) as engine 1's selector token holds it, and back: the stand-in keeps
// the selector's position 1 for M2 alone and 2 for M1 alone, so the two
// single-magneto positions trade places; the swap is its own inverse.
uint32_t selector_of_switch(uint32_t position) {
    // Bit 0 moves to bit 1 and bit 1 to bit 0: position 1 becomes 2, 2 becomes 1, and 0 and 3 stay
    // as they are.
    return ((position & 1u) << 1) | ((position & 2u) >> 1);
}

constexpr double FUEL_FULL = 8388608.0;  // token 289 of a full tank

// Unit factors the table uses.
constexpr double PSF_PER_INHG = 70.7328;          // as the manifold dial's tables count an inch
constexpr double PSF_PER_PSI = 144.0;
constexpr double RANKINE_MINUS_FAHRENHEIT = 459.67;
// 1000 ft/min becomes 1300.48 token units.
constexpr double VS_TOKEN_PER_FPM = 256.0 * 0.00508;  // 1/256 m/s per ft/min
constexpr double MB_PER_INHG = 33.8639;
constexpr double LEVER_FULL = 16384.0;
// A course of 90 degrees becomes 16384.
constexpr double BEAM_COURSE_PER_DEG = 65536.0 / 360.0;
// Two standard rates become 1536.
constexpr double TURN_TOKEN_PER_STANDARD_RATE = 256.0 * 3.0;  // the pointer's table in degrees per second
constexpr double BALL_TOKEN_PER_UNIT = 12.7;      // FlightGear's ball +-10 over the tube's +-127
constexpr double LOCALIZER_PER_NORM = 127.0;
constexpr double GLIDE_PATH_PER_NORM = 120.0;

using F = FgForm;

// property                                                   unit        lo_unit  hi_unit   token  token_per_unit  token_offset  form  writable
const std::vector<FgProperty> kProperties = {
    {"/instrumentation/airspeed-indicator/indicated-speed-kt", "knots",        0.0,   1000.0,  61, 1.0, 0.0, F::linear, false},
    {"/instrumentation/altimeter/indicated-altitude-ft",       "feet",     -2000.0, 100000.0,  74, 1.0, 0.0, F::linear, false},
    {"/instrumentation/altimeter/setting-inhg",                "inHg",        26.0,     33.0,  76, 1.0, 0.0, F::linear, true},
    {"/instrumentation/altimeter/setting-inhg",                "inHg",        26.0,     33.0,  75, MB_PER_INHG, 0.0, F::linear, false},
    {"/instrumentation/vertical-speed-indicator/indicated-speed-fpm", "ft/min", -20000.0, 20000.0, 65, VS_TOKEN_PER_FPM, 0.0, F::linear, false},
    {"/instrumentation/attitude-indicator/indicated-pitch-deg", "degrees",   -90.0,     90.0,  78, 1.0, 0.0, F::linear, false},
    {"/instrumentation/attitude-indicator/indicated-roll-deg", "degrees",   -180.0,    180.0,  80, 1.0, 0.0, F::linear, false},
    {"/instrumentation/turn-indicator/indicated-turn-rate",    "standard rates", -5.0,  5.0,  70, TURN_TOKEN_PER_STANDARD_RATE, 0.0, F::linear, false},
    {"/instrumentation/slip-skid-ball/indicated-slip-skid",    "ball units",  -10.0,    10.0,  69, BALL_TOKEN_PER_UNIT, 0.0, F::linear, false},
    {"/instrumentation/heading-indicator/indicated-heading-deg", "degrees",  -360.0,    720.0,  84, 1.0, 0.0, F::linear, false},
    {"/engines/engine[0]/rpm",                                 "rpm",          0.0,   5000.0, 390, 1.0, 0.0, F::linear, false},
    {"/engines/engine[0]/mp-osi",                              "inHg",         0.0,     80.0, 391, PSF_PER_INHG, 0.0, F::linear, false},
    {"/engines/engine[0]/oil-temperature-degf",                "degF",      -100.0,    600.0, 416, 1.0, RANKINE_MINUS_FAHRENHEIT, F::linear, false},
    {"/engines/engine[0]/cht-degf",                            "degF",      -100.0,   1000.0, 417, 1.0, RANKINE_MINUS_FAHRENHEIT, F::linear, false},
    {"/engines/engine[0]/oil-pressure-psi",                    "psi",          0.0,    300.0, 418, PSF_PER_PSI, 0.0, F::linear, false},
    {"/consumables/fuel/total-fuel-gal_us",                    "US gallons",   0.0,  10000.0, TOKEN_FUEL_LEVEL, 1.0, 0.0, F::fuel_gallons, false},
    {"/consumables/fuel/tank[0]/capacity-gal_us",              "US gallons",   0.0,  10000.0, TOKEN_FUEL_CAPACITY_GAL, 1.0, 0.0, F::fuel_capacity, false},
    {"/consumables/fuel/tank[1]/capacity-gal_us",              "US gallons",   0.0,  10000.0, TOKEN_FUEL_CAPACITY_GAL, 1.0, 0.0, F::fuel_capacity, false},
    {"/surface-positions/flap-pos-norm",                       "0..1",         0.0,      1.0, 330, 16383.0, 0.0, F::linear, false},
    {"/controls/gear/gear-down",                               "0 up, 1 down", 0.0,      1.0, 331, LEVER_FULL, 0.0, F::linear, true},
    {"/gear/gear[1]/position-norm",                            "0..1",         0.0,      1.0, 333, LEVER_FULL, 0.0, F::linear, false},
    {"/gear/gear[2]/position-norm",                            "0..1",         0.0,      1.0, 334, LEVER_FULL, 0.0, F::linear, false},
    {"/sim/alarms/stall-warning",                              "0 or 1",       0.0,      1.0,  67, 1.0, 0.0, F::linear, false},
    {"/instrumentation/adf/frequencies/selected-khz",          "kHz",        100.0,   1799.9,  TOKEN_ADF_HTU, 1.0, 0.0, F::adf_khz, true},
    {"/instrumentation/adf/indicated-bearing-deg",             "degrees",   -360.0,    360.0,  TOKEN_ADF_BEARING_DEG, 1.0, 0.0, F::linear, false},
    {"/instrumentation/nav[0]/frequencies/selected-mhz",       "MHz",        108.0,   117.95,  TOKEN_NAV1_FREQUENCY, 1.0, 0.0, F::nav_mhz, true},
    {"/instrumentation/nav[0]/heading-needle-deflection-norm", "-1..1",       -1.0,      1.0,  TOKEN_NAV1_LOCALIZER, LOCALIZER_PER_NORM, 0.0, F::linear, false},
    {"/instrumentation/nav[0]/gs-needle-deflection-norm",      "-1..1",       -1.0,      1.0,  TOKEN_NAV1_GLIDE_PATH, GLIDE_PATH_PER_NORM, 0.0, F::linear, false},
    {"/instrumentation/nav[0]/gs-in-range",                    "0 or 1",       0.0,      1.0,  TOKEN_NAV1_FLAGS, NAV1_FLAG_LANDING_BEAM, 0.0, F::flag_bits, false},
    {"/instrumentation/nav[0]/radials/target-radial-deg",      "degrees",      0.0,    360.0,  TOKEN_NAV1_BEAM_COURSE, BEAM_COURSE_PER_DEG, 0.0, F::linear, false},
    {"/instrumentation/nav[0]/radials/selected-deg",           "degrees",      0.0,    360.0,  45, 1.0, 0.0, F::linear, true},
    {"/instrumentation/comm[0]/frequencies/selected-mhz",      "MHz",        118.0,  136.975,  TOKEN_COM1, 1.0, 0.0, F::com_mhz, true},
    {"/instrumentation/transponder/id-code",                   "code",         0.0,   7777.0,  TOKEN_XPDR, 1.0, 0.0, F::xpdr_code, true},
    // The c172p's key switch: its systems set the engine's magnetos from it.
    {"/controls/switches/magnetos",                            "0..3",         0.0,      3.0,  TOKEN_MAGNETO_M1, 1.0, 0.0, F::magnetos, true},
    {"/controls/switches/magnetos",                            "0..3",         0.0,      3.0, 132, 1.0, 0.0, F::magneto_selector, true},
    {"/controls/switches/starter",                             "0 or 1",       0.0,      1.0, 401, 1.0, 0.0, F::linear, true},
    {"/controls/engines/engine[0]/throttle",                   "0..1",         0.0,      1.0, 558, 1.0, 0.0, F::linear, true},
    {"/controls/engines/engine[0]/propeller-pitch",            "0..1",         0.0,      1.0, 559, 1.0, 0.0, F::linear, true},
    {"/controls/engines/engine[0]/propeller-pitch",            "0..1",         0.0,      1.0, 394, 1.0, 0.0, F::linear, false},
    {"/autopilot/settings/heading-bug-deg",                    "degrees",   -360.0,    720.0, 855, 1.0, 0.0, F::linear, true},
};

// 1234 becomes 0x1234 and 0 stays 0. The shift limit keeps at most the lowest eight decimal
// digits.
uint32_t to_packed(uint32_t number) {
    uint32_t result = 0;
    for (uint32_t shift = 0; number != 0 && shift < 32; shift += 4, number /= 10)
        result |= (number % 10) << shift;
    return result;
}

// 0x7700 gives 7700. Any 4-bit group above 9 makes the whole value unreadable and gives nullopt.
std::optional<uint32_t> from_packed(uint32_t packed) {
    uint32_t result = 0, place = 1;
    for (uint32_t rest = packed; rest != 0; rest >>= 4) {
        if ((rest & 0xF) > 9) return std::nullopt;
        result += (rest & 0xF) * place;
        place *= 10;
    }
    return result;
}

// The tokens a row drives.
std::vector<uint32_t> row_tokens(const FgProperty& p) {
    // The ADF and magneto rows each drive two tokens. Both the token lists and the change test in
    // flightgear_writes go through this, so a row's extra token is never missed.
    switch (p.form) {
    case F::adf_khz: return {TOKEN_ADF_HTU, TOKEN_ADF_THOUSANDS_TENTHS};
    case F::magnetos: return {TOKEN_MAGNETO_M1, TOKEN_MAGNETO_M2};
    default: return {p.token};
    }
}

// Only these lower-case spellings count. The byte filter in read_flightgear_datagram lets no other
// letters through, apart from the exponent's e.
bool is_nonfinite_word(std::string_view w) {
    return w == "nan" || w == "-nan" || w == "inf" || w == "-inf" || w == "+inf" || w == "+nan";
}

// A value's place on the row: wrapped angles stay as FlightGear gives them.
uint32_t round_to_unsigned(double v, double hi) {
    // Clamping before lround keeps the cast in range: -3.2 becomes 0, and 17999.4 at hi 17999
    // becomes 17999.
    v = std::clamp(v, 0.0, hi);
    return uint32_t(std::lround(v));
}

void apply_row(const FgProperty& p, double v, Variables& vars) {
    switch (p.form) {
    case F::linear:
        // Oil at 180 degF becomes 180 + 459.67 = 639.67.
        vars.set_number(p.token, v * p.token_per_unit + p.token_offset);
        break;
    case F::adf_khz: {
        // 1234.5 kHz gives tenths 12345 and whole 1234, so the first token gets to_packed(234) =
        // 0x234 and the second 1 x 256 + 5 = 261.
        uint32_t tenths = round_to_unsigned(v * 10.0, 17999.0);
        uint32_t whole = tenths / 10;
        vars.set_unsigned(TOKEN_ADF_HTU, to_packed(whole % 1000));
        vars.set_unsigned(TOKEN_ADF_THOUSANDS_TENTHS, (whole / 1000) * 256 + tenths % 10);
        break;
    }
    case F::nav_mhz:
        // 110.50 MHz becomes 11050 - 10000 = 1050 and is packed as 0x1050. Values from
        // read_flightgear_datagram are already within 108 to 117.95, so the hundredths stay at
        // 10800 or above.
        vars.set_unsigned(TOKEN_NAV1_FREQUENCY, to_packed(round_to_unsigned(v * 100.0, 19999.0) - 10000));
        break;
    case F::com_mhz: {
        // 25 kHz channels from 118.000 MHz.
        int channel = int(std::lround((v - 118.0) * 40.0));
        vars.set_unsigned(TOKEN_COM1, com_pack_channel(std::clamp(channel, 0, COM_CHANNELS - 1)));
        break;
    }
    case F::xpdr_code: {
        // Digits above 7 are no code's: such a value leaves the code as it was.
        uint32_t code = round_to_unsigned(v, 7777.0);
        uint32_t packed = to_packed(code);
        bool octal = true;
        for (uint32_t rest = packed; rest != 0; rest >>= 4) octal = octal && (rest & 0xF) <= 7;
        if (octal) vars.set_unsigned(TOKEN_XPDR, packed);
        break;
    }
    case F::magnetos: {
        // Position 3 sets both tokens to 1, position 2 only M2, and position 1 only M1.
        uint32_t position = round_to_unsigned(v, 3.0);
        vars.set_number(TOKEN_MAGNETO_M1, position % 2);
        vars.set_number(TOKEN_MAGNETO_M2, position / 2);
        break;
    }
    case F::magneto_selector:
        // Switch position 1 is stored as selector 2, and 2 as selector 1.
        vars.set_unsigned(p.token, selector_of_switch(round_to_unsigned(v, 3.0)));
        break;
    case F::flag_bits: {
        // token_per_unit holds the bit mask. Only those bits change; the token's other bits stay
        // as they were.
        uint32_t bits = uint32_t(p.token_per_unit);
        uint32_t now = vars.unsigned_value(p.token);
        vars.set_unsigned(p.token, v >= 0.5 ? (now | bits) : (now & ~bits));
        break;
    }
    // The level needs the summed capacity of every tank, so it cannot be set one row at a time.
    case F::fuel_gallons:
    case F::fuel_capacity:
        break;  // both at once, after the rows
    }
}

// The property's value that `vars` stands for, for a writable row.
std::optional<double> row_value(const FgProperty& p, const Variables& vars) {
    switch (p.form) {
    case F::linear: {
        // The inverse of the linear case: 639.67 on the oil row gives 180 again, clamped into the
        // row's range.
        double v = (vars.number(p.token) - p.token_offset) / p.token_per_unit;
        if (!std::isfinite(v)) return std::nullopt;
        return std::clamp(v, p.lo_unit, p.hi_unit);
    }
    case F::adf_khz: {
        // A nullopt from the receiver reader means no write is made for this row.
        auto tenths = adf_frequency_tenths(vars);
        if (!tenths) return std::nullopt;
        return *tenths / 10.0;
    }
    case F::nav_mhz: {
        auto hundredths = nav1_frequency_hundredths(vars);
        if (!hundredths) return std::nullopt;
        return *hundredths / 100.0;
    }
    case F::com_mhz:
        // Channel 140 gives 118 + 3.5 = 121.5 MHz.
        return 118.0 + com_channel_of(vars.unsigned_value(TOKEN_COM1)) * 0.025;
    case F::xpdr_code: {
        // Only the low 16 bits hold the code. A group above 9 gives no value, so no write is made.
        auto code = from_packed(vars.unsigned_value(TOKEN_XPDR) & 0xFFFF);
        if (!code) return std::nullopt;
        return double(*code);
    }
    case F::magnetos:
        // M1 on and M2 off give 1; both on give 3. This is the inverse of the magnetos case in
        // apply_row.
        return 2.0 * (vars.number(TOKEN_MAGNETO_M2) > 0.0) + 1.0 * (vars.number(TOKEN_MAGNETO_M1) > 0.0);
    case F::magneto_selector:
        // The starter position (4) holds both magnetos; the starter is its own property.
        return double(selector_of_switch(std::min<uint32_t>(vars.unsigned_value(p.token), 3)));
    // The fuel and flag rows give no value here. None of those rows is marked writable in the
    // table.
    default:
        return std::nullopt;
    }
}

bool same_value(const Variables& a, const Variables& b, uint32_t token) {
    // NaN counts as equal to NaN, so a number token that stays NaN is not taken for a change.
    if (token_is_integer(token)) return a.unsigned_value(token) == b.unsigned_value(token);
    double x = a.number(token), y = b.number(token);
    return x == y || (std::isnan(x) && std::isnan(y));
}

}  // namespace

const std::vector<FgProperty>& flightgear_properties() { return kProperties; }

const std::vector<uint32_t>& flightgear_tokens() {
    // Built once, on the first call. sort and unique leave one entry for a token driven by several
    // rows, such as 290 from the two tank rows.
    static const std::vector<uint32_t> tokens = [] {
        std::vector<uint32_t> all;
        for (const FgProperty& p : kProperties)
            for (uint32_t t : row_tokens(p)) all.push_back(t);
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }();
    return tokens;
}

const std::vector<uint32_t>& flightgear_writable_tokens() {
    // The same construction, limited to the rows marked writable.
    static const std::vector<uint32_t> tokens = [] {
        std::vector<uint32_t> all;
        for (const FgProperty& p : kProperties)
            if (p.writable)
                for (uint32_t t : row_tokens(p)) all.push_back(t);
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }();
    return tokens;
}

std::optional<FgReading> read_flightgear_datagram(std::string_view bytes, std::string* error) {
    auto refuse = [&](std::string why) -> std::optional<FgReading> {
        if (error != nullptr) *error = std::move(why);
        return std::nullopt;
    };
    if (bytes.empty()) return refuse("an empty datagram");
    if (bytes.size() > kFgDatagramLimit)
        return refuse("a datagram of " + std::to_string(bytes.size()) + " bytes (at most " +
                      std::to_string(kFgDatagramLimit) + ")");
    // FlightGear ends each datagram with its line separator.
    if (bytes.back() == '\n') bytes.remove_suffix(1);
    // Only the bytes of decimal numbers and of nan and inf pass. The refusal names the first other
    // byte in hex.
    for (unsigned char c : bytes)
        if (!(c == '\t' || c == '.' || c == '-' || c == '+' || (c >= '0' && c <= '9') || c == 'e' ||
              c == 'E' || c == 'n' || c == 'a' || c == 'i' || c == 'f'))
            return refuse("a byte 0x" + std::string(1, "0123456789abcdef"[c >> 4]) +
                          std::string(1, "0123456789abcdef"[c & 0xF]) + " that no number has");
    FgReading reading;
    reading.values.reserve(kProperties.size());
    size_t start = 0;
    // A datagram ending in a tab still gives one last, empty field to parse. Each table row has
    // its own field, so a property listed twice, such as the altimeter setting, arrives twice.
    while (start <= bytes.size()) {
        size_t tab = bytes.find('\t', start);
        std::string_view field = bytes.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
        // Checked before each field is parsed, so the first field past the table refuses the
        // datagram.
        if (reading.values.size() == kProperties.size())
            return refuse("more than the " + std::to_string(kProperties.size()) + " fields of the protocol");
        const FgProperty& row = kProperties[reading.values.size()];
        double v = 0.0;
        // A NaN or infinite field, like an out-of-range one below, leaves that row empty but does
        // not refuse the datagram.
        if (is_nonfinite_word(field)) {
            reading.values.push_back(std::nullopt);
            ++reading.refused;
        } else {
            DecimalRead r = parse_decimal(std::string(field), &v);
            if (r == DecimalRead::malformed)
                return refuse("field " + std::to_string(reading.values.size() + 1) + " (" + row.property +
                              ") is not a number");
            if (r == DecimalRead::too_large) {
                reading.values.push_back(std::nullopt);
                ++reading.refused;
            } else {
                double clamped = std::clamp(v, row.lo_unit, row.hi_unit);
                if (clamped != v) ++reading.clamped;
                reading.values.push_back(clamped);
            }
        }
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    // Too few fields refuse the datagram here; too many are caught inside the loop.
    if (reading.values.size() != kProperties.size())
        return refuse(std::to_string(reading.values.size()) + " fields, the protocol has " +
                      std::to_string(kProperties.size()));
    return reading;
}

void apply_flightgear_reading(const FgReading& reading, Variables& vars) {
    std::optional<double> fuel_gal;
    double capacity_gal = 0.0;
    bool capacity_known = true;
    // Bounded by both sizes, so a reading shorter than the table applies only the rows it has.
    for (size_t i = 0; i < kProperties.size() && i < reading.values.size(); ++i) {
        const FgProperty& p = kProperties[i];
        const std::optional<double>& v = reading.values[i];
        if (p.form == F::fuel_gallons) {
            fuel_gal = v;
        } else if (p.form == F::fuel_capacity) {
            if (v)
                capacity_gal += *v;
            else
                capacity_known = false;
        } else if (v) {
            // An empty value is skipped, so its tokens keep their last values.
            apply_row(p, *v, vars);
        }
    }
    // If any tank's capacity is missing, or the sum is zero, tokens 289 and 290 stay as they were,
    // and the level is never divided by zero. Example: tanks of 26 and 26 gallons with 13 on board
    // set 290 to 52 and 289 to 0.25 x FUEL_FULL.
    if (capacity_known && capacity_gal > 0.0) {
        vars.set_number(TOKEN_FUEL_CAPACITY_GAL, capacity_gal);
        if (fuel_gal) vars.set_number(TOKEN_FUEL_LEVEL, std::clamp(*fuel_gal / capacity_gal, 0.0, 1.0) * FUEL_FULL);
    }
}

std::vector<FgWrite> flightgear_writes(const Variables& before, const Variables& after) {
    std::vector<FgWrite> writes;
    for (const FgProperty& p : kProperties) {
        if (!p.writable) continue;
        bool changed = false;
        // A row counts as changed when any of the tokens it drives differs.
        for (uint32_t t : row_tokens(p)) changed = changed || !same_value(before, after, t);
        if (!changed) continue;
        // Two rows may stand for one property (the key switch, seen by both magneto
        // selectors): it is written once, from the first.
        bool written = std::any_of(writes.begin(), writes.end(), [&](const FgWrite& w) { return w.property == p.property; });
        if (written) continue;
        // A row with no readable value is left out, and a later row for the same property may then
        // still be written.
        if (auto v = row_value(p, after)) writes.push_back({p.property, *v});
    }
    return writes;
}

}  // namespace host
