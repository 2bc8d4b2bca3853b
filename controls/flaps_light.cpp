// Flaps position lamp: an amber lamp whose brightness tells the flap position
// (token 330) in four steps, dark with the flaps up. A click, repeated while the
// button is held, runs a lamp test of 27 lamp updates; the tooltip names the
// position the lamp last showed.
#include "module/gauge_builders.h"
#include "module/gauges.h"

enum : uint32_t { TOKEN_FLAPS_POSITION = 330 };

static constexpr int32_t FLAPS_LAMP_TEST_UPDATES = 27;

// Image indices of the flap lamp; -1 is no image (dark). During the lamp test the
// lamp returns 4, one past the icon's four images.
enum : int32_t {
    FLAPS_LAMP_UP = -1,
    FLAPS_LAMP_10 = 0,
    FLAPS_LAMP_16 = 1,
    FLAPS_LAMP_25 = 2,
    FLAPS_LAMP_FULL = 3,
    FLAPS_LAMP_TEST = 4,
};

// Thresholds on token 330: above each, the lamp shows at least that step.
struct FLAPS_STEP {
    double above;
    int32_t image;
};

// The image index last returned by the flap lamp (-1 to 4).
static int32_t flaps_lamp_state = FLAPS_LAMP_UP;
static int32_t flaps_lamp_test_active = 0;
static int32_t flaps_lamp_test_countdown = 0;

static double FSAPI flaps_light_lamp(ICON* element);
static int32_t FSAPI flaps_light_lamp_test(MOUSE_CLICK* click, uint32_t mouse_flags);
static const char* FSAPI flaps_light_position_name(double, uint32_t, const char*, MODULE_VAR*,
                                                   GAUGEHDR*);

namespace {

// ---- flap steps, brightest first ------------------------------------------------------
constexpr FLAPS_STEP flaps_steps[] = {
    {15500.0, FLAPS_LAMP_FULL},
    {11500.0, FLAPS_LAMP_25},
    { 7200.0, FLAPS_LAMP_16},
    { 4500.0, FLAPS_LAMP_10},
};
static_assert(sizeof(flaps_steps) / sizeof(flaps_steps[0]) == 4);

// Tooltip texts by image index 0 to 4 (single-byte text, 0xB0 the degree sign).
constexpr const char* flaps_position_names[] = {"10\xB0", "16\xB0", "25\xB0", "full", "lamp test"};
static_assert(sizeof(flaps_position_names) / sizeof(flaps_position_names[0]) == FLAPS_LAMP_TEST + 1);
constexpr const char* FLAPS_POSITION_UP_NAME = "up";

const FAILURE_RECORD flaps_lamp_failures[] = {
    {20, 0, 0},
    {0, 0, 0},
};

// ---- element chain, back to front --------------------------------------------------
extern ICON flaps_lamp;

ELEMENT_HEADER* flaps_light_after_1[] = {&flaps_lamp.header, nullptr};

constinit STATIC_IMAGE flaps_housing = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 2380, {0, 0}, {0, 0}, &flaps_light_gauge,
                             flaps_light_after_1, nullptr, 0x3),
};
constinit ICON flaps_lamp = {
    .header = element_header(ELEMENT_ICON, 2390, {0, 0}, {0, 0}, &flaps_light_gauge, nullptr,
                             flaps_lamp_failures, 0x7),
    .source = token_source(TOKEN_FLAPS_POSITION), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON,
    .scale = 1.0, .num_icons = 4, .update_cb = flaps_light_lamp,
};

ELEMENT_HEADER* flaps_light_elements[] = {&flaps_housing.header, nullptr};

// ---- tooltip arguments ---------------------------------------------------------------
const TOOLTIP_ARG flaps_tooltip_args[] = {
    tooltip_text(flaps_light_position_name),
};

// ---- mouse rectangles: the whole lamp runs the test ------------------------------------
MOUSERECT flaps_light_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_tooltip_format("Flaps position light (%1!s!)", flaps_tooltip_args, 1),
    mouse_child_function({0, 0, 67, 43}, CURSOR_HAND, MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT,
                         flaps_light_lamp_test),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

// ---- callbacks -------------------------------------------------------------------------

// The step for a flap position; 4500 or less (and a position that is not a number) is up.
static int32_t flaps_step(double position) {
    for (const FLAPS_STEP& step : flaps_steps)
        if (position > step.above) return step.image;
    return FLAPS_LAMP_UP;
}

static double FSAPI flaps_light_lamp(ICON* element) {
    if (flaps_lamp_test_active != 0) {
        --flaps_lamp_test_countdown;
        if (flaps_lamp_test_countdown <= 0) flaps_lamp_test_active = 0;
        flaps_lamp_state = FLAPS_LAMP_TEST;
        return double(FLAPS_LAMP_TEST);
    }
    flaps_lamp_state = flaps_step(element->source.var_value.n);
    return double(flaps_lamp_state);
}

// A click during the test starts the 27 updates again. No sound.
static int32_t FSAPI flaps_light_lamp_test(MOUSE_CLICK*, uint32_t) {
    flaps_lamp_test_countdown = FLAPS_LAMP_TEST_UPDATES;
    flaps_lamp_test_active = 1;
    return 0;
}

static const char* FSAPI flaps_light_position_name(double, uint32_t, const char*, MODULE_VAR*,
                                                   GAUGEHDR*) {
    if (flaps_lamp_state < FLAPS_LAMP_10 || flaps_lamp_state > FLAPS_LAMP_TEST)
        return FLAPS_POSITION_UP_NAME;
    return flaps_position_names[flaps_lamp_state];
}

constinit GAUGEHDR flaps_light_gauge =
    gauge_header("Flaps_Light", 30, flaps_light_elements, flaps_light_mouse, nullptr);
