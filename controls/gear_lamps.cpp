// Gear indicator: for each main gear leg a green lamp, steady while the leg is
// down and locked, and a red lamp that flashes while the leg travels. The test
// switch between them lights all four lamps for 26 updates and clicks (WAVE 10).
// Tokens 333 and 334 are the left and right leg extensions: below 50 up, above
// 16300 down and locked.
#include "controls/lamp_flash.h"
#include "module/gauge_builders.h"
#include "module/gauges.h"
#include "module/host_calls.h"
#include "services/click_sound.h"

enum : uint32_t { TOKEN_LEFT_GEAR_EXTENSION = 333, TOKEN_RIGHT_GEAR_EXTENSION = 334 };

static constexpr uint16_t GEAR_LAMPS_WAVE = 10;
static constexpr int32_t GEAR_LAMP_TEST_UPDATES = 27;  // the 27th ends it: 26 lit updates
static constexpr double GEAR_DOWN_LOCKED_ABOVE = 16300.0;
static constexpr double GEAR_UP_BELOW = 50.0;
static constexpr double GEAR_LEFT_RED_PERIOD_S = 0.51;
static constexpr double GEAR_RIGHT_RED_PERIOD_S = 0.52;
static constexpr double LAMP_LIT = 0.0;
static constexpr double LAMP_DARK = -1.0;

// 1 while the lamp test lights every lamp; the test switch's updates count it down.
static int32_t gear_lamp_test_active = 0;
static int32_t gear_lamp_test_countdown = 0;

static double FSAPI gear_lamps_test_switch(ICON* element);
static double FSAPI gear_lamps_right_red(ICON* element);
static double FSAPI gear_lamps_left_red(ICON* element);
static double FSAPI gear_lamps_green(ICON* element);
static int32_t FSAPI gear_lamps_lamp_test(MOUSE_CLICK* click, uint32_t mouse_flags);
static void FSAPI gear_lamps_service(GAUGEHDR* gauge, uint32_t service_id, uintptr_t extra);

namespace {

constinit CLICK_SOUND gear_lamps_sound = {};

const FAILURE_RECORD gear_lamp_failures[] = {
    {20, 3, 0},
    {0, 0, 0},
};

// ---- element chain, back to front --------------------------------------------------
extern ICON gear_test_switch;
extern ICON gear_right_red;
extern ICON gear_right_green;
extern ICON gear_left_red;
extern ICON gear_left_green;

ELEMENT_HEADER* gear_lamps_after_1[] = {&gear_test_switch.header, nullptr};
ELEMENT_HEADER* gear_lamps_after_2[] = {&gear_right_red.header, nullptr};
ELEMENT_HEADER* gear_lamps_after_3[] = {&gear_right_green.header, nullptr};
ELEMENT_HEADER* gear_lamps_after_4[] = {&gear_left_red.header, nullptr};
ELEMENT_HEADER* gear_lamps_after_5[] = {&gear_left_green.header, nullptr};

constinit STATIC_IMAGE gear_lamps_plate = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 2130, {0, 0}, {0, 0}, &gear_lamps_gauge,
                             gear_lamps_after_1, nullptr, 0x3),
};
constinit ICON gear_test_switch = {
    .header = element_header(ELEMENT_ICON, 2160, {64, 127}, {0, 0}, &gear_lamps_gauge,
                             gear_lamps_after_2, nullptr, 0x3),
    .source = token_source(0), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON, .scale = 1.0,
    .num_icons = 2, .update_cb = gear_lamps_test_switch,
};
constinit ICON gear_right_red = {
    .header = element_header(ELEMENT_ICON, 2150, {111, 43}, {0, 0}, &gear_lamps_gauge,
                             gear_lamps_after_3, gear_lamp_failures, 0x7),
    .source = token_source(TOKEN_RIGHT_GEAR_EXTENSION), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON,
    .scale = 1.0, .num_icons = 1, .update_cb = gear_lamps_right_red,
};
constinit ICON gear_right_green = {
    .header = element_header(ELEMENT_ICON, 2140, {128, 106}, {0, 0}, &gear_lamps_gauge,
                             gear_lamps_after_4, gear_lamp_failures, 0x7),
    .source = token_source(TOKEN_RIGHT_GEAR_EXTENSION), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON,
    .scale = 1.0, .num_icons = 1, .update_cb = gear_lamps_green,
};
constinit ICON gear_left_red = {
    .header = element_header(ELEMENT_ICON, 2150, {49, 43}, {0, 0}, &gear_lamps_gauge,
                             gear_lamps_after_5, gear_lamp_failures, 0x7),
    .source = token_source(TOKEN_LEFT_GEAR_EXTENSION), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON,
    .scale = 1.0, .num_icons = 1, .update_cb = gear_lamps_left_red,
};
constinit ICON gear_left_green = {
    .header = element_header(ELEMENT_ICON, 2140, {31, 106}, {0, 0}, &gear_lamps_gauge,
                             nullptr, gear_lamp_failures, 0x7),
    .source = token_source(TOKEN_LEFT_GEAR_EXTENSION), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON,
    .scale = 1.0, .num_icons = 1, .update_cb = gear_lamps_green,
};

ELEMENT_HEADER* gear_lamps_elements[] = {&gear_lamps_plate.header, nullptr};

// ---- mouse rectangles: the test switch -------------------------------------------------
MOUSERECT gear_lamps_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0xAB31),
    mouse_child_function({64, 127, 74, 50}, CURSOR_HAND, MOUSE_LEFTSINGLE, gear_lamps_lamp_test),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

// ---- callbacks -------------------------------------------------------------------------

// Counts the lamp test down: set at the first update after the click, cleared at the 27th.
static double FSAPI gear_lamps_test_switch(ICON*) {
    if (gear_lamp_test_countdown > 0) {
        --gear_lamp_test_countdown;
        gear_lamp_test_active = 1;
    }
    if (gear_lamp_test_countdown == 0) gear_lamp_test_active = 0;
    return gear_lamp_test_active != 0 ? 1.0 : 0.0;
}

// Flashing while the leg is between 50 and 16300 inclusive; dark when up or down and locked.
static double gear_red_lamp(double extension, double period_s) {
    if (gear_lamp_test_active != 0) return LAMP_LIT;
    double lamp = lamp_flash_lit(lookup_number(TOKEN_RUNNING_TIME_S), period_s) ? LAMP_LIT : LAMP_DARK;
    if (extension > GEAR_DOWN_LOCKED_ABOVE) lamp = LAMP_DARK;
    if (extension < GEAR_UP_BELOW) lamp = LAMP_DARK;
    return lamp;
}

static double FSAPI gear_lamps_right_red(ICON* element) {
    return gear_red_lamp(element->source.var_value.n, GEAR_RIGHT_RED_PERIOD_S);
}

static double FSAPI gear_lamps_left_red(ICON* element) {
    return gear_red_lamp(element->source.var_value.n, GEAR_LEFT_RED_PERIOD_S);
}

static double FSAPI gear_lamps_green(ICON* element) {
    if (gear_lamp_test_active != 0) return LAMP_LIT;
    return element->source.var_value.n > GEAR_DOWN_LOCKED_ABOVE ? LAMP_LIT : LAMP_DARK;
}

// A click during a running test starts the count again and clicks again.
static int32_t FSAPI gear_lamps_lamp_test(MOUSE_CLICK*, uint32_t) {
    gear_lamp_test_countdown = GEAR_LAMP_TEST_UPDATES;
    click_sound_play(&gear_lamps_sound);
    return 0;
}

static void FSAPI gear_lamps_service(GAUGEHDR*, uint32_t service_id, uintptr_t extra) {
    switch (service_id) {
    case PANEL_SERVICE_PRE_INSTALL:
        click_sound_install(&gear_lamps_sound, GEAR_LAMPS_WAVE, extra);
        break;
    case PANEL_SERVICE_PRE_KILL:
        click_sound_remove(&gear_lamps_sound);
        break;
    default:
        break;
    }
}

constinit GAUGEHDR gear_lamps_gauge =
    gauge_header("Gear_Lamps", 50, gear_lamps_elements, gear_lamps_mouse, gear_lamps_service);
