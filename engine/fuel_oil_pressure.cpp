// Fuel and oil pressure: one face with two half scales in kg/cm2, fuel 0 to 1 on
// the left, oil 0 to 10 on the right, both rising from bottom to top; one needle
// each on a common pivot. Tokens 418 (oil) and 425 (fuel) are pressures in pounds
// per square foot; 2050.82 psf make one kg/cm2. Data only.
#include "module/gauge_builders.h"
#include "module/gauges.h"

enum : uint32_t { TOKEN_OIL_PRESSURE_PSF = 418, TOKEN_FUEL_PRESSURE_PSF = 425 };

namespace {

// ---- needle tables -----------------------------------------------------------------------
// Oil: stored from the highest value down, its points still clockwise, so the
// needle turns anticlockwise as the pressure rises.
NONLINEARITY oil_pressure_table[] = {
    {{115,  42},  41016.4, 0},  // 20: stop above the scale
    {{115,  42},  20508.2, 0},  // 10
    {{117, 161},      0.0, 0},  // 0
    {{117, 161},  -2050.82, 0}, // -1: stop below the scale
};

NONLINEARITY fuel_pressure_table[] = {
    {{ 86, 160}, -2050.82, 0},  // -1: stop below the scale
    {{ 86, 160},     0.0,  0},  // 0
    {{ 84,  43},  2050.82, 0},  // 1
    {{ 84,  43},  4101.64, 0},  // 2: stop above the scale
};

const FAILURE_RECORD pressure_needle_failures[] = {
    {2, 0, 0},
    {20, 2, 0},
    {0, 0, 0},
};

// ---- element chain, back to front --------------------------------------------------------
extern STATIC_IMAGE pressure_face;
extern NEEDLE oil_pressure_needle;
extern NEEDLE fuel_pressure_needle;
extern STATIC_IMAGE pressure_bezel;

ELEMENT_HEADER* pressure_after_1[] = {&oil_pressure_needle.header, nullptr};
ELEMENT_HEADER* pressure_after_2[] = {&fuel_pressure_needle.header, nullptr};
ELEMENT_HEADER* pressure_after_3[] = {&pressure_bezel.header, nullptr};

constinit STATIC_IMAGE pressure_face = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 1200, {0, 0}, {0, 0}, &fuel_oil_pressure_gauge,
                             pressure_after_1, nullptr, 0x4003),
};
constinit NEEDLE oil_pressure_needle = {
    .header = element_header(ELEMENT_NEEDLE, 1210, {100, 100}, {27, 8}, &fuel_oil_pressure_gauge,
                             pressure_after_2, pressure_needle_failures, 0x4083),
    .source = token_source(TOKEN_OIL_PRESSURE_PSF), .reference = {27, 8},
    .nonlinearity_table = oil_pressure_table, .nonlinearity_table_size = 4,
};
constinit NEEDLE fuel_pressure_needle = {
    .header = element_header(ELEMENT_NEEDLE, 1210, {100, 100}, {27, 8}, &fuel_oil_pressure_gauge,
                             pressure_after_3, pressure_needle_failures, 0x4083),
    .source = token_source(TOKEN_FUEL_PRESSURE_PSF), .reference = {27, 8},
    .nonlinearity_table = fuel_pressure_table, .nonlinearity_table_size = 4,
};
constinit STATIC_IMAGE pressure_bezel = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 1220, {0, 0}, {0, 0}, &fuel_oil_pressure_gauge,
                             nullptr, nullptr, 0x3),
};

ELEMENT_HEADER* pressure_elements[] = {&pressure_face.header, nullptr};

// ---- mouse rectangles: the fuel half by help id, the oil half by tooltip --------------------
MOUSERECT pressure_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_parent({0, 0, 100, 200}, 0xAB2C),
    mouse_end(),
    mouse_parent({100, 0, 100, 200}),
    mouse_tooltip_id(0x3109),
    mouse_end(),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

static_assert(sizeof(oil_pressure_table) / sizeof(oil_pressure_table[0]) == 4);
static_assert(sizeof(fuel_pressure_table) / sizeof(fuel_pressure_table[0]) == 4);

constinit GAUGEHDR fuel_oil_pressure_gauge =
    gauge_header("Fuel_Oil_Pressure", 100, pressure_elements, pressure_mouse, nullptr);
