// Low-fuel lamp: a red lamp that flashes (period 0.5 s) below a tenth of the
// tank and burns steadily below a twentieth. Token 289 is the tank level,
// 8388608 full.
#include "controls/lamp_flash.h"
#include "module/gauge_builders.h"
#include "module/gauges.h"
#include "module/host_calls.h"

// Each update, the lamp icon takes the tank level from token 289, and low_fuel_light_lamp maps it
// to image 0 (lit) or -1 (dark). The flash phase comes from lamp_flash_lit on the host's running
// time, so the gauge keeps no state of its own between updates. The housing image is drawn first
// and chains to the lamp; the mouse list gives only the parent rectangle, with no click actions.
enum : uint32_t { TOKEN_FUEL_TANK_LEVEL = 289 };

static constexpr double LOW_FUEL_STEADY_BELOW = 419430.0;   // a twentieth of 8388608, cut
static constexpr double LOW_FUEL_FLASHING_BELOW = 838860.0; // a tenth, cut
static constexpr double LOW_FUEL_FLASH_PERIOD_S = 0.5;
static constexpr double LAMP_LIT = 0.0;
static constexpr double LAMP_DARK = -1.0;

static double FSAPI low_fuel_light_lamp(ICON* element);

namespace {

const FAILURE_RECORD low_fuel_lamp_failures[] = {
    {20, 3, 0},
    {0, 0, 0},
};

// ---- element chain, back to front --------------------------------------------------
extern ICON low_fuel_lamp;

ELEMENT_HEADER* low_fuel_after_1[] = {&low_fuel_lamp.header, nullptr};

constinit STATIC_IMAGE low_fuel_housing = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 1420, {0, 0}, {0, 0}, &low_fuel_light_gauge,
                             low_fuel_after_1, nullptr, 0x3),
};
constinit ICON low_fuel_lamp = {
    .header = element_header(ELEMENT_ICON, 1430, {0, 0}, {0, 0}, &low_fuel_light_gauge, nullptr,
                             low_fuel_lamp_failures, 0x7),
    .source = token_source(TOKEN_FUEL_TANK_LEVEL), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON,
    .scale = 1.0, .num_icons = 1, .update_cb = low_fuel_light_lamp,
};

ELEMENT_HEADER* low_fuel_elements[] = {&low_fuel_housing.header, nullptr};

MOUSERECT low_fuel_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0xAB2B),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

// ---- callbacks -------------------------------------------------------------------------

static double FSAPI low_fuel_light_lamp(ICON* element) {
    double level = element->source.var_value.n;
    // This test comes before the flashing band, so a level under 419430 always burns steadily.
    // Example: 600000 passes this test and falls into the flashing band; at running time 0.3 s,
    // fmod gives 0.3, which is above 0.25, so the lamp is lit.
    if (level < LOW_FUEL_STEADY_BELOW) return LAMP_LIT;
    if (level < LOW_FUEL_FLASHING_BELOW)
        return lamp_flash_lit(lookup_number(TOKEN_RUNNING_TIME_S), LOW_FUEL_FLASH_PERIOD_S) ? LAMP_LIT
                                                                                             : LAMP_DARK;
    return LAMP_DARK;
}

constinit GAUGEHDR low_fuel_light_gauge =
    gauge_header("Low_Fuel_Light", 15, low_fuel_elements, low_fuel_mouse, nullptr);
