// Oil temperature: token 416 in degrees Rankine (491.67 + 1.8 x Celsius) on a
// face graduated 0 to 130 degrees Celsius over its upper half. Data only.
#include "module/gauge_builders.h"
#include "module/gauges.h"

enum : uint32_t { TOKEN_OIL_TEMPERATURE_R = 416 };

namespace {

// ---- needle table: values in Rankine -----------------------------------------------------
NONLINEARITY oil_temperature_table[] = {
    {{ 39, 83}, 489.87, 0},  // -1 C: stop below the scale
    {{ 39, 83}, 491.67, 0},  // 0 C
    {{ 95, 58}, 599.67, 0},  // 60 C
    {{163, 81}, 725.67, 0},  // 130 C
    {{163, 81}, 761.67, 0},  // 150 C: stop above the scale
};

const FAILURE_RECORD oil_temperature_needle_failures[] = {
    {2, 0, 0},
    {20, 2, 0},
    {0, 0, 0},
};

// ---- element chain, back to front --------------------------------------------------------
extern STATIC_IMAGE oil_temperature_face;
extern NEEDLE oil_temperature_needle;
extern STATIC_IMAGE oil_temperature_bezel;

ELEMENT_HEADER* oil_temperature_after_1[] = {&oil_temperature_needle.header, nullptr};
ELEMENT_HEADER* oil_temperature_after_2[] = {&oil_temperature_bezel.header, nullptr};

constinit STATIC_IMAGE oil_temperature_face = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 2460, {0, 0}, {0, 0}, &oil_temperature_gauge,
                             oil_temperature_after_1, nullptr, 0x4003),
};
constinit NEEDLE oil_temperature_needle = {
    .header = element_header(ELEMENT_NEEDLE, 2470, {100, 142}, {0, 2}, &oil_temperature_gauge,
                             oil_temperature_after_2, oil_temperature_needle_failures, 0x4083),
    .source = token_source(TOKEN_OIL_TEMPERATURE_R), .reference = {0, 2},
    .nonlinearity_table = oil_temperature_table, .nonlinearity_table_size = 5,
};
constinit STATIC_IMAGE oil_temperature_bezel = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 2480, {0, 0}, {0, 0}, &oil_temperature_gauge,
                             nullptr, nullptr, 0x3),
};

ELEMENT_HEADER* oil_temperature_elements[] = {&oil_temperature_face.header, nullptr};

// ---- mouse rectangles: one tooltip ---------------------------------------------------------
MOUSERECT oil_temperature_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_tooltip_id(0x30F0),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

static_assert(sizeof(oil_temperature_table) / sizeof(oil_temperature_table[0]) == 5);

constinit GAUGEHDR oil_temperature_gauge =
    gauge_header("Oil_Temperature", 100, oil_temperature_elements, oil_temperature_mouse, nullptr);
