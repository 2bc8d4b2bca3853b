#include "host/sim/aircraft_model.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "host/sim/com_transponder_model.h"
#include "host/sim/radio_receivers.h"

namespace host {

namespace {

constexpr uint32_t TOKEN_RUNNING_TIME_S = 604;
constexpr uint32_t TOKEN_MAGNETO_1 = 132, TOKEN_MAGNETO_2 = 167;
constexpr uint32_t MAGNETO_BOTH = 3, MAGNETO_START = 4;
constexpr uint32_t TOKEN_STARTER = 401;

// The landing gear: the lever (token 331, 16000 or more down) and the left and
// right legs (tokens 333 and 334), 0 up to 16384 down and locked. Each leg runs
// its whole travel in its own time, so the two do not arrive together.
constexpr uint32_t TOKEN_GEAR_LEVER = 331, TOKEN_LEFT_GEAR = 333, TOKEN_RIGHT_GEAR = 334;
constexpr double GEAR_LEVER_DOWN_FROM = 16000.0, GEAR_DOWN = 16384.0;
constexpr double LEFT_GEAR_TRAVEL_S = 6.0, RIGHT_GEAR_TRAVEL_S = 6.5;

// ---- helpers the rules share ------------------------------------------------------

[[maybe_unused]] void add_clamped(Variables& vars, uint32_t token, double delta, double lo,
                                  double hi) {
    double v = vars.number(token) + delta;
    if (!std::isfinite(v)) v = lo;
    vars.set_number(token, std::fmin(hi, std::fmax(lo, v)));
}

// The altimeter setting: one knob step in millibars (token 75) within the setting
// range, and the same setting in inches of mercury (token 76) after it.
constexpr uint32_t TOKEN_PRESSURE_SETTING_MB = 75, TOKEN_PRESSURE_SETTING_INHG = 76;
constexpr double MB_PER_INHG = 33.8639;
void step_pressure_setting(Variables& vars, double delta_mb) {
    add_clamped(vars, TOKEN_PRESSURE_SETTING_MB, delta_mb, 900.0, 1100.0);
    vars.set_number(TOKEN_PRESSURE_SETTING_INHG, vars.number(TOKEN_PRESSURE_SETTING_MB) / MB_PER_INHG);
}

// A magneto selector (tokens 132 and 167): 0 off, 1 and 2 one magneto each,
// 3 both, 4 starter (both running). The first event of each pair switches the
// magneto of position 1 on or off, the second the one of position 2: with the
// lever's event table every click then moves the selector one position, up
// 0, 1, 2, 3 and down again. A value that is no position changes nothing.
constexpr uint32_t MAGNETO_OF_POSITION_1 = 1, MAGNETO_OF_POSITION_2 = 2;
void switch_magneto(Variables& vars, uint32_t token, uint32_t magneto) {
    uint32_t position = vars.unsigned_value(token);
    if (position > MAGNETO_START) return;
    if (position == MAGNETO_START) position = MAGNETO_BOTH;
    vars.set_unsigned(token, position ^ magneto);
}
// Sets a magneto selector; values that are not positions change nothing.
void set_magneto_selector(Variables& vars, uint32_t token, uint32_t position) {
    if (position <= MAGNETO_START) vars.set_unsigned(token, position);
}

// The engine's magneto switch (tokens 400 and 399, the magnetos labelled M1 and
// M2, each 0 or 1): positions 0, M1, M2, M1+2 from the bottom, one step up or down.
constexpr uint32_t TOKEN_MAGNETO_M2 = 399, TOKEN_MAGNETO_M1 = 400;

// Engine 1 has one pair of magnetos, shown by two selectors: the selector token
// (132) and the switch's two magnetos (400 for M1, 399 for M2). Whichever an
// event moves, the other follows, so that both levers show the same magnetos:
// selector position 1 is the magneto its lever labels M2 (token 399) alone,
// position 2 the one labelled M1 (token 400) alone, 3 both, and 4, the starter,
// runs both.
void magnetos_from_selector(Variables& vars) {
    uint32_t position = vars.unsigned_value(TOKEN_MAGNETO_1);
    if (position > MAGNETO_START) return;
    if (position == MAGNETO_START) position = MAGNETO_BOTH;
    vars.set_number(TOKEN_MAGNETO_M2, (position & MAGNETO_OF_POSITION_1) ? 1.0 : 0.0);
    vars.set_number(TOKEN_MAGNETO_M1, (position & MAGNETO_OF_POSITION_2) ? 1.0 : 0.0);
}

void step_engine_magnetos(Variables& vars, int delta) {
    int position = 2 * (vars.number(TOKEN_MAGNETO_M2) > 0.0 ? 1 : 0) +
                   (vars.number(TOKEN_MAGNETO_M1) > 0.0 ? 1 : 0);
    position = std::clamp(position + delta, 0, 3);
    vars.set_number(TOKEN_MAGNETO_M2, position / 2);
    vars.set_number(TOKEN_MAGNETO_M1, position % 2);
    vars.set_unsigned(TOKEN_MAGNETO_1, (position / 2) * MAGNETO_OF_POSITION_1 + (position % 2) * MAGNETO_OF_POSITION_2);
}

// A lever set by an event value of 0 (closed) to 16384 (full): the token holds
// value / 16384; larger values stand for full travel.
constexpr double LEVER_FULL_TRAVEL = 16384.0;
void set_lever(Variables& vars, uint32_t token, uint32_t value) {
    vars.set_number(token, std::fmin(double(value), LEVER_FULL_TRAVEL) / LEVER_FULL_TRAVEL);
}

// ---- the key-event table: one row per event, grouped by the gauges relying on it ----

const KeyEventRule kRules[] = {
    // id       name                      apply
    {0x00000, "none", [](Variables&, uint32_t) {}},

    // Magneto 1, Magneto 2 (Sollwick): the magneto selectors of engines 1 and 2.
    // Engine 1's switch magnetos (Magnetos_Switch) follow its selector.
    {0x10188, "MAGNETO1_SWITCH_1", [](Variables& v, uint32_t) { switch_magneto(v, TOKEN_MAGNETO_1, MAGNETO_OF_POSITION_1); magnetos_from_selector(v); }},
    {0x10189, "MAGNETO1_SWITCH_2", [](Variables& v, uint32_t) { switch_magneto(v, TOKEN_MAGNETO_1, MAGNETO_OF_POSITION_2); magnetos_from_selector(v); }},
    {0x1018C, "MAGNETO1_SET", [](Variables& v, uint32_t value) { set_magneto_selector(v, TOKEN_MAGNETO_1, value); magnetos_from_selector(v); }},
    {0x1018E, "MAGNETO2_SWITCH_1", [](Variables& v, uint32_t) { switch_magneto(v, TOKEN_MAGNETO_2, MAGNETO_OF_POSITION_1); }},
    {0x1018F, "MAGNETO2_SWITCH_2", [](Variables& v, uint32_t) { switch_magneto(v, TOKEN_MAGNETO_2, MAGNETO_OF_POSITION_2); }},
    {0x10192, "MAGNETO2_SET", [](Variables& v, uint32_t value) { set_magneto_selector(v, TOKEN_MAGNETO_2, value); }},

    // Directionnal_Gyro, Directionnal_Gyro_Small: the set course, whole degrees 0..359.
    {0x101FA, "GYRO_COURSE_SET", [](Variables& v, uint32_t value) { v.set_number(855, value % 360); }},
    // Landing_Indicator: the NAV1 course selection, whole degrees 0..359.
    {0x100B4, "NAV1_COURSE_SET", [](Variables& v, uint32_t value) { v.set_number(45, value % 360); }},
    // Radio_COM_SK10: COM1 (token 23) by 25 kHz channels with carry and by whole MHz,
    // within 118.000 .. 136.975, wrapping at the ends.
    {0x10382, "COM1_CHANNEL_DEC", [](Variables& v, uint32_t) { v.set_unsigned(23, com_step_channel(v.unsigned_value(23), -1)); }},
    {0x10383, "COM1_CHANNEL_INC", [](Variables& v, uint32_t) { v.set_unsigned(23, com_step_channel(v.unsigned_value(23), +1)); }},
    {0x10064, "COM1_MHZ_DEC", [](Variables& v, uint32_t) { v.set_unsigned(23, com_step_mhz(v.unsigned_value(23), -1)); }},
    {0x10065, "COM1_MHZ_INC", [](Variables& v, uint32_t) { v.set_unsigned(23, com_step_mhz(v.unsigned_value(23), +1)); }},
    // Radio_XPDR_FUG25A6: one digit of the code (token 38) up or down, 0 .. 7 wrapping.
    {0x10073, "XPDR_THOUSANDS_INC", [](Variables& v, uint32_t) { v.set_unsigned(38, xpdr_step_digit(v.unsigned_value(38), 0, +1)); }},
    {0x10074, "XPDR_HUNDREDS_INC", [](Variables& v, uint32_t) { v.set_unsigned(38, xpdr_step_digit(v.unsigned_value(38), 1, +1)); }},
    {0x10075, "XPDR_TENS_INC", [](Variables& v, uint32_t) { v.set_unsigned(38, xpdr_step_digit(v.unsigned_value(38), 2, +1)); }},
    {0x10076, "XPDR_UNITS_INC", [](Variables& v, uint32_t) { v.set_unsigned(38, xpdr_step_digit(v.unsigned_value(38), 3, +1)); }},
    {0x10397, "XPDR_THOUSANDS_DEC", [](Variables& v, uint32_t) { v.set_unsigned(38, xpdr_step_digit(v.unsigned_value(38), 0, -1)); }},
    {0x10398, "XPDR_HUNDREDS_DEC", [](Variables& v, uint32_t) { v.set_unsigned(38, xpdr_step_digit(v.unsigned_value(38), 1, -1)); }},
    {0x10399, "XPDR_TENS_DEC", [](Variables& v, uint32_t) { v.set_unsigned(38, xpdr_step_digit(v.unsigned_value(38), 2, -1)); }},
    {0x1039A, "XPDR_UNITS_DEC", [](Variables& v, uint32_t) { v.set_unsigned(38, xpdr_step_digit(v.unsigned_value(38), 3, -1)); }},
    // NAV_GPS_Switch: token 848 between 0 (NAV guidance) and 1 (GPS guidance).
    {0x10347, "NAV_GPS_TOGGLE", [](Variables& v, uint32_t) { v.set_number(848, v.number(848) >= 1.0 ? 0.0 : 1.0); }},
    // Altimeter: the pressure-setting knob, one millibar per step, 900..1100.
    {0x1015B, "KOHLSMAN_INC", [](Variables& v, uint32_t) { step_pressure_setting(v, +1.0); }},
    {0x1015C, "KOHLSMAN_DEC", [](Variables& v, uint32_t) { step_pressure_setting(v, -1.0); }},
    // Artificial_Horizon: the caging ring, token 825 between 0 (released) and 1 (caged).
    {0x10345, "GYRO_CAGE_TOGGLE", [](Variables& v, uint32_t) { v.set_number(825, v.number(825) != 0.0 ? 0.0 : 1.0); }},
    // Gear_Lever: the gear lever (token 331) between up (0) and down (16384); the
    // legs follow it frame by frame (advance).
    {0x10022, "GEAR_TOGGLE", [](Variables& v, uint32_t) { v.set_number(TOKEN_GEAR_LEVER, v.number(TOKEN_GEAR_LEVER) >= GEAR_LEVER_DOWN_FROM ? 0.0 : GEAR_DOWN); }},
    // Magnetos_Switch: the engine's magneto selector one position up or down; engine 1's
    // selector token (132) follows.
    {0x10062, "MAGNETO_DECR", [](Variables& v, uint32_t) { step_engine_magnetos(v, -1); }},
    {0x10063, "MAGNETO_INCR", [](Variables& v, uint32_t) { step_engine_magnetos(v, +1); }},
    // Starter_Knob: the starter engages while the button is held (the host repeats
    // the event); released, it springs back (advance).
    {0x102FC, "STARTER", [](Variables& v, uint32_t) { v.set_number(TOKEN_STARTER, 1.0); }},
    // Throttle_Quadrant: the throttle (token 558) and propeller-pitch (token 559) levers.
    {0x1011C, "THROTTLE_SET", [](Variables& v, uint32_t value) { set_lever(v, 558, value); }},
    {0x10183, "PROPELLER_SET", [](Variables& v, uint32_t value) { set_lever(v, 559, value); }},

    // Radio_ADF_EZ6: the ADF frequency (tokens 16, 18; host/radio_receivers.h) and its
    // identifier tone; the bearing (token 39) follows the station tuned.
    {0x1039E, "ADF_FRACT_INC_CARRY", [](Variables& v, uint32_t) { step_adf_frequency(v, +1); }},
    {0x1039D, "ADF_FRACT_DEC_CARRY", [](Variables& v, uint32_t) { step_adf_frequency(v, -1); }},
    {0x103EE, "ADF_WHOLE_INC", [](Variables& v, uint32_t) { step_adf_frequency(v, +10); }},
    {0x103EF, "ADF_WHOLE_DEC", [](Variables& v, uint32_t) { step_adf_frequency(v, -10); }},
    {0x1024A, "ADF_SET_PACKED", [](Variables& v, uint32_t value) { set_adf_frequency_packed(v, value); }},
    {0x1012C, "ADF_IDENT_OFF", [](Variables& v, uint32_t) { v.set_number(TOKEN_ADF_IDENT, 0.0); }},
    {0x10131, "ADF_IDENT_ON", [](Variables& v, uint32_t) { v.set_number(TOKEN_ADF_IDENT, 1.0); }},
    // Radio_NAV_E10K: the NAV1 frequency (token 24) and its identifier tone; the
    // beam tokens (40, 41, 46, 48) follow the station tuned.
    {0x1038E, "NAV1_FRACT_INC_CARRY", [](Variables& v, uint32_t) { step_nav1_fraction(v, +5); }},
    {0x1038D, "NAV1_FRACT_DEC_CARRY", [](Variables& v, uint32_t) { step_nav1_fraction(v, -5); }},
    {0x10069, "NAV1_WHOLE_INC", [](Variables& v, uint32_t) { step_nav1_whole(v, +1); }},
    {0x10068, "NAV1_WHOLE_DEC", [](Variables& v, uint32_t) { step_nav1_whole(v, -1); }},
    {0x10128, "NAV1_IDENT_OFF", [](Variables& v, uint32_t) { v.set_number(TOKEN_NAV1_IDENT, 0.0); }},
    {0x1012D, "NAV1_IDENT_ON", [](Variables& v, uint32_t) { v.set_number(TOKEN_NAV1_IDENT, 1.0); }},
};

}  // namespace

const KeyEventRule* find_key_event_rule(uint32_t id) {
    for (const KeyEventRule& r : kRules)
        if (r.id == id && id != 0) return &r;
    return nullptr;
}

const std::set<uint32_t>& model_tokens() {
    static const std::set<uint32_t> tokens = [] {
        std::set<uint32_t> touched;
        Variables scratch;
        scratch.watch(&touched);
        AircraftModel model(scratch);
        for (const KeyEventRule& r : kRules)
            for (uint32_t value : {0u, 8192u, 16384u}) r.apply(scratch, value);
        model.advance(1.0);
        scratch.watch(nullptr);
        return touched;
    }();
    return tokens;
}

bool AircraftModel::trigger(uint32_t id, uint32_t value) {
    if (log_.size() >= kLogLimit) {
        const size_t half = log_.size() / 2;
        log_.erase(log_.begin(), log_.begin() + long(half));
        dropped_ += half;
    }
    log_.push_back({id, value});
    for (std::vector<KeyEvent>* into : captures_) into->push_back({id, value});
    if (const CockpitEventRule* window_rule = find_cockpit_event_rule(id)) {
        window_rule->apply(cockpit_, value);
        return true;
    }
    const KeyEventRule* rule = find_key_event_rule(id);
    if (rule == nullptr) return false;
    rule->apply(vars_, value);
    return true;
}

void AircraftModel::advance(double seconds) {
    double t = vars_.number(TOKEN_RUNNING_TIME_S) + seconds;
    vars_.set_number(TOKEN_RUNNING_TIME_S, std::isfinite(t) ? t : 0.0);
    // The starter position of a magneto selector is spring-loaded: released,
    // the selector comes back to both magnetos.
    for (uint32_t token : {TOKEN_MAGNETO_1, TOKEN_MAGNETO_2})
        if (vars_.unsigned_value(token) == MAGNETO_START) vars_.set_unsigned(token, MAGNETO_BOTH);
    // So is the starter button.
    vars_.set_number(TOKEN_STARTER, 0.0);
    // The gear legs travel toward the lever's position.
    double target = vars_.number(TOKEN_GEAR_LEVER) >= GEAR_LEVER_DOWN_FROM ? GEAR_DOWN : 0.0;
    for (auto [token, travel_s] : {std::pair{TOKEN_LEFT_GEAR, LEFT_GEAR_TRAVEL_S},
                                   std::pair{TOKEN_RIGHT_GEAR, RIGHT_GEAR_TRAVEL_S}}) {
        double leg = vars_.number(token);
        if (!std::isfinite(leg)) leg = target;
        double step = std::isfinite(seconds) ? std::fabs(seconds) * GEAR_DOWN / travel_s : 0.0;
        leg = leg < target ? std::fmin(target, leg + step) : std::fmax(target, leg - step);
        vars_.set_number(token, leg);
    }
}

}  // namespace host
