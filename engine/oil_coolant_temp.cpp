// Oil and coolant temperature: normally the oil temperature (token 416, degrees
// Rankine) on a face graduated 0 to 130 degrees Celsius; for 54 needle updates
// after a push on the button at the top right, the second temperature (token
// 417) on the same scale. A push during that time starts the 54 again.
#include "engine/engine_state.h"
#include "module/gauge_builders.h"
#include "module/gauges.h"
#include "module/host_calls.h"

enum : uint32_t { TOKEN_OIL_TEMPERATURE_R = 416, TOKEN_SECOND_TEMPERATURE_R = 417 };

static constexpr int32_t SECOND_TEMP_UPDATES = 54;

int32_t second_temp_countdown = 0;

static double FSAPI oil_coolant_temp_select(NEEDLE* element);
static int32_t FSAPI oil_coolant_temp_button(MOUSE_CLICK* click, uint32_t mouse_flags);

namespace {

// ---- needle table: values in Rankine -----------------------------------------------------
NONLINEARITY oil_coolant_table[] = {
    {{ 41, 78}, 489.87, 0},  // -1 C: stop below the scale
    {{ 41, 78}, 491.67, 0},  // 0 C
    {{ 91, 60}, 581.67, 0},  // 50 C
    {{143, 67}, 671.67, 0},  // 100 C
    {{172, 83}, 725.67, 0},  // 130 C
    {{172, 83}, 851.67, 0},  // 200 C: stop above the scale
};

const FAILURE_RECORD oil_coolant_needle_failures[] = {
    {2, 0, 0},
    {20, 2, 0},
    {0, 0, 0},
};

// ---- element chain, back to front --------------------------------------------------------
extern STATIC_IMAGE oil_coolant_face;
extern NEEDLE oil_coolant_needle;
extern STATIC_IMAGE oil_coolant_front;

ELEMENT_HEADER* oil_coolant_after_1[] = {&oil_coolant_needle.header, nullptr};
ELEMENT_HEADER* oil_coolant_after_2[] = {&oil_coolant_front.header, nullptr};

constinit STATIC_IMAGE oil_coolant_face = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 1270, {0, 0}, {0, 0}, &oil_coolant_temp_gauge,
                             oil_coolant_after_1, nullptr, 0x4003),
};
constinit NEEDLE oil_coolant_needle = {
    .header = element_header(ELEMENT_NEEDLE, 1280, {106, 143}, {0, 2}, &oil_coolant_temp_gauge,
                             oil_coolant_after_2, oil_coolant_needle_failures, 0x4083),
    .source = token_source(TOKEN_OIL_TEMPERATURE_R), .reference = {0, 2},
    .nonlinearity_table = oil_coolant_table, .nonlinearity_table_size = 6,
    .update_cb = oil_coolant_temp_select,
};
constinit STATIC_IMAGE oil_coolant_front = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 1290, {0, 0}, {0, 0}, &oil_coolant_temp_gauge,
                             nullptr, nullptr, 0x3),
};

ELEMENT_HEADER* oil_coolant_elements[] = {&oil_coolant_face.header, nullptr};

// ---- mouse rectangles: the push button at the top right -------------------------------------
MOUSERECT oil_coolant_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_tooltip_id(0x30F1),
    mouse_child_function({152, 0, 48, 48}, CURSOR_HAND, MOUSE_LEFTSINGLE, oil_coolant_temp_button),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

static_assert(sizeof(oil_coolant_table) / sizeof(oil_coolant_table[0]) == 6);

// ---- callbacks -------------------------------------------------------------------------

// The countdown only ever runs down to 0 and is set back to 54 by the button.
static double FSAPI oil_coolant_temp_select(NEEDLE* element) {
    if (second_temp_countdown > 0) {
        --second_temp_countdown;
        return lookup_number(TOKEN_SECOND_TEMPERATURE_R);
    }
    return element->source.var_value.n;
}

static int32_t FSAPI oil_coolant_temp_button(MOUSE_CLICK*, uint32_t) {
    second_temp_countdown = SECOND_TEMP_UPDATES;
    return 0;
}

constinit GAUGEHDR oil_coolant_temp_gauge =
    gauge_header("Oil_Coolant_Temp", 100, oil_coolant_elements, oil_coolant_mouse, nullptr);
