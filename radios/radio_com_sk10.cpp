// COM transceiver (COM1): a whole-MHz disc and a fraction disc seen through the
// reading window, the large tuning knob, the rotary main switch and the green
// power lamp. The frequency is the host's (token 23, packed decimal); the gauge
// reads it before every update and changes it only by key events: a left click
// on a half of the knob steps one 25 kHz channel, a right click one MHz. The main
// switch gates the tuning and lights the lamp; the discs follow the host either way.
#include <math.h>

#include "module/gauge_builders.h"
#include "module/gauges.h"
#include "module/host_calls.h"
#include "module/panel_state.h"
#include "module/radio_switches.h"
#include "radios/packed_decimal.h"
#include "services/click_sound.h"

enum : uint32_t {
    TOKEN_COM1_FREQUENCY_BCD = 23,
    COM1_FROM_110_MHZ = 0x1000,  // token values from here read 110 MHz and up
    COM1_FROM_120_MHZ = 0x2000,
    COM1_FROM_130_MHZ = 0x3000,
    KEY_COM_CHANNEL_DOWN = 0x10382,  // 66434
    KEY_COM_CHANNEL_UP = 0x10383,    // 66435
    KEY_COM_MHZ_DOWN = 0x10064,      // 65636
    KEY_COM_MHZ_UP = 0x10065,        // 65637
};

static constexpr uint16_t COM1_WAVE = 30;
static constexpr double COM1_DISC_FIRST_MHZ = 118.0;         // the MHz disc's mark at 12 o'clock at rest
static constexpr double COM1_HIGHEST_STEP_UP_MHZ = 135.975;   // a channel up is allowed up to here
static constexpr double COM1_LOWEST_STEP_DOWN_MHZ = 118.025;  // a channel down is allowed down to here
static constexpr double COM1_HIGHEST_MHZ_UP = 135.0;          // whole MHz below this may go up
static constexpr double COM1_LOWEST_MHZ_DOWN = 118.0;         // whole MHz above this may go down
static constexpr double COM1_KNOB_CHANNEL_STEP = 4.5;         // knob turn per channel step
static constexpr double COM1_KNOB_MHZ_STEP = 180.0;           // knob turn per MHz step

// As last read from the host: whole MHz, and hundredths of a MHz (0 to 99; the
// displays add 0.5 to a reading ending in 2 or 7, see com1_display_mhz).
static double com1_whole_mhz = 0.0;
static double com1_hundredths = 0.0;
// Rotation value of the tuning knob; never wrapped or clamped.
static double com1_tuning_knob = 0.0;

static double FSAPI com1_mhz_disc(SPRITE* element);
static double FSAPI com1_fraction_disc(SPRITE* element);
static double FSAPI com1_knob(SPRITE* element);
static double FSAPI com1_switch_image(ICON* element);
static double FSAPI com1_power_lamp(ICON* element);
static int32_t FSAPI com1_tune_down(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI com1_tune_up(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI com1_main_switch_click(MOUSE_CLICK* click, uint32_t mouse_flags);
static double FSAPI com1_tooltip_mhz(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*);
static const char* FSAPI com1_tooltip_switch(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*);
static void FSAPI com1_service(GAUGEHDR* gauge, uint32_t service_id, uintptr_t extra);

namespace {

constinit CLICK_SOUND com1_sound = {};

const FAILURE_RECORD com1_lamp_failures[] = {
    {21, 3, 0},
    {9, 0, 0},
    {0, 0, 0},
};

// ---- element chain, back to front --------------------------------------------------
extern SPRITE com1_mhz_disc_sprite;
extern SPRITE com1_fraction_disc_sprite;
extern STATIC_IMAGE com1_front_plate;
extern SPRITE com1_knob_sprite;
extern ICON com1_switch_icon;
extern ICON com1_lamp_icon;

ELEMENT_HEADER* com1_after_1[] = {&com1_mhz_disc_sprite.header, nullptr};
ELEMENT_HEADER* com1_after_2[] = {&com1_fraction_disc_sprite.header, nullptr};
ELEMENT_HEADER* com1_after_3[] = {&com1_front_plate.header, nullptr};
ELEMENT_HEADER* com1_after_4[] = {&com1_knob_sprite.header, nullptr};
ELEMENT_HEADER* com1_after_5[] = {&com1_switch_icon.header, nullptr};
ELEMENT_HEADER* com1_after_6[] = {&com1_lamp_icon.header, nullptr};

constinit STATIC_IMAGE com1_back_plate = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 2230, {0, 0}, {0, 0}, &radio_com_gauge,
                             com1_after_1, nullptr, 0x4003),
};
// Marks 118 to 136 clockwise from 12 o'clock, 9 degrees per MHz (window 2241).
constinit SPRITE com1_mhz_disc_sprite = {
    .header = element_header(ELEMENT_SPRITE, 2240, {158, 10}, {178, 178}, &radio_com_gauge,
                             com1_after_2, nullptr, 0x4083),
    .source_x = token_source(0), .scale_x = 0.0,
    .source_y = token_source(0), .scale_y = 0.0,
    .source_0 = token_source(0), .scale_0 = 9.0,  // degrees per MHz
    .texture_scale_x = 1.0f, .texture_scale_y = 1.0f,
    .update_0_cb = com1_mhz_disc,
};
// 0.0 to 0.9 four times round the rim, 90 degrees per MHz (window 2251).
constinit SPRITE com1_fraction_disc_sprite = {
    .header = element_header(ELEMENT_SPRITE, 2250, {158, 28}, {178, 178}, &radio_com_gauge,
                             com1_after_3, nullptr, 0x4083),
    .source_x = token_source(0), .scale_x = 0.0,
    .source_y = token_source(0), .scale_y = 0.0,
    .source_0 = token_source(0), .scale_0 = 90.0,  // degrees per MHz
    .texture_scale_x = 1.0f, .texture_scale_y = 1.0f,
    .update_0_cb = com1_fraction_disc,
};
constinit STATIC_IMAGE com1_front_plate = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 2290, {0, 0}, {0, 0}, &radio_com_gauge,
                             com1_after_4, nullptr, 0x3),
};
// Turns the other way from its value (window 2261).
constinit SPRITE com1_knob_sprite = {
    .header = element_header(ELEMENT_SPRITE, 2260, {88, 166}, {175, 253}, &radio_com_gauge,
                             com1_after_5, nullptr, 0x83),
    .source_x = token_source(0), .scale_x = 0.0,
    .source_y = token_source(0), .scale_y = 0.0,
    .source_0 = token_source(0), .scale_0 = -1.0,
    .texture_scale_x = 1.0f, .texture_scale_y = 1.0f,
    .update_0_cb = com1_knob,
};
constinit ICON com1_switch_icon = {  // image 2270 off, 2271 on
    .header = element_header(ELEMENT_ICON, 2270, {5, 6}, {0, 0}, &radio_com_gauge,
                             com1_after_6, nullptr, 0x3),
    .source = token_source(0), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON, .scale = 1.0,
    .num_icons = 2, .update_cb = com1_switch_image,
};
constinit ICON com1_lamp_icon = {
    .header = element_header(ELEMENT_ICON, 2280, {313, 293}, {0, 0}, &radio_com_gauge,
                             nullptr, com1_lamp_failures, 0x7),
    .source = token_source(0), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON, .scale = 1.0,
    .num_icons = 1, .update_cb = com1_power_lamp,
};

ELEMENT_HEADER* com1_elements[] = {&com1_back_plate.header, nullptr};

// ---- tooltip arguments, shared by the three tooltips --------------------------------
const TOOLTIP_ARG com1_tooltip_args[] = {
    tooltip_number(com1_tooltip_mhz),
    tooltip_text(com1_tooltip_switch),
};
constexpr uint32_t COM1_TOOLTIP_ARG_COUNT = sizeof(com1_tooltip_args) / sizeof(com1_tooltip_args[0]);
static_assert(COM1_TOOLTIP_ARG_COUNT == 2);

constexpr const char* COM1_FREQUENCY_TOOLTIP = "Communications Radio COM1 - %1!07.3f! MHz";

// ---- mouse rectangles ----------------------------------------------------------------
constexpr uint32_t COM1_TUNE_FLAGS = MOUSE_LEFTSINGLE | MOUSE_RIGHTSINGLE | MOUSE_DOWN_REPEAT;  // 0xA0200000

MOUSERECT com1_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_parent({90, 0, 260, 90}),
    mouse_tooltip_format(COM1_FREQUENCY_TOOLTIP, com1_tooltip_args, COM1_TOOLTIP_ARG_COUNT),
    mouse_end(),
    mouse_parent({0, 90, 350, 270}),
    mouse_tooltip_format(COM1_FREQUENCY_TOOLTIP, com1_tooltip_args, COM1_TOOLTIP_ARG_COUNT),
    mouse_end(),
    mouse_parent({0, 0, 90, 90}),
    mouse_tooltip_format("COM1 main switch (%2!s!)", com1_tooltip_args, COM1_TOOLTIP_ARG_COUNT),
    mouse_end(),
    mouse_child_function({88, 166, 87, 174}, CURSOR_DOWNARROW, COM1_TUNE_FLAGS, com1_tune_down),
    mouse_child_function({175, 166, 87, 174}, CURSOR_UPARROW, COM1_TUNE_FLAGS, com1_tune_up),
    mouse_child_function({5, 6, 80, 80}, CURSOR_HAND, MOUSE_LEFTSINGLE, com1_main_switch_click),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

static_assert(COM1_TUNE_FLAGS == 0xA0200000u);

// ---- reading the frequency -------------------------------------------------------------

// Whole MHz (0x1812 gives 118, 0x2550 gives 125, 0x3697 gives 136): from 0x3000
// 130 + ((v - 0x3000) >> 8), from 0x2000 120 + ((v - 0x2000) >> 8), from 0x1000
// 110 + ((v - 0x1000) >> 8). Below 0x1000, where that reading would wrap round,
// 100 plus the second 4-bit group (9 above 9).
static double com_read_whole_mhz(uint32_t token) {
    uint32_t v = lookup_unsigned(token);
    if (v >= COM1_FROM_130_MHZ) return 130.0 + ((v - COM1_FROM_130_MHZ) >> 8);
    if (v >= COM1_FROM_120_MHZ) return 120.0 + ((v - COM1_FROM_120_MHZ) >> 8);
    if (v >= COM1_FROM_110_MHZ) return 110.0 + ((v - COM1_FROM_110_MHZ) >> 8);
    return 100.0 + packed_digit(v, 2);
}

// Hundredths of a MHz from the low byte w: from 16 up its two 4-bit groups as two
// decimal digits, 10 x (w / 16) + w mod 16 (0x1812 gives 12, 0x1897 gives 97);
// below 16 w itself (0x1805 gives 5).
static double com_read_hundredths(uint32_t token) {
    uint32_t w = lookup_unsigned(token) % 256;
    if (w >= 16) return 10.0 * (w / 16) + w % 16;
    return w;
}

// The host keeps two decimals, so a 25 kHz channel such as 118.125 comes as
// 118.12: a reading ending in 2 or 7 gets its half hundredth back, once (12.5
// no longer ends in 2). Returns the displayed frequency in MHz.
static double com1_display_mhz() {
    double last_digit = com1_hundredths - 10.0 * floor(com1_hundredths / 10.0);
    if (last_digit == 2.0 || last_digit == 7.0) com1_hundredths += 0.5;
    return com1_whole_mhz + com1_hundredths / 100.0;
}

// ---- callbacks -------------------------------------------------------------------------

static double FSAPI com1_mhz_disc(SPRITE*) { return com1_display_mhz() - COM1_DISC_FIRST_MHZ; }

static double FSAPI com1_fraction_disc(SPRITE*) {
    com1_display_mhz();
    return com1_hundredths / 100.0;
}

static double FSAPI com1_knob(SPRITE*) { return com1_tuning_knob; }

static double FSAPI com1_switch_image(ICON*) { return radio_switch_image(com1_main_switch); }

static double FSAPI com1_power_lamp(ICON*) { return radio_power_lamp(com1_main_switch); }

// The frequency as a click sees it: read afresh, two decimals, no display adjustment.
static double com1_read_for_tuning() {
    com1_hundredths = com_read_hundredths(TOKEN_COM1_FREQUENCY_BCD);
    com1_whole_mhz = com_read_whole_mhz(TOKEN_COM1_FREQUENCY_BCD);
    return com1_whole_mhz + com1_hundredths / 100.0;
}

// Left click: one channel; right click: one MHz. The left bit is tested first.
static int32_t FSAPI com1_tune_up(MOUSE_CLICK*, uint32_t mouse_flags) {
    if (mouse_flags & MOUSE_LEFTSINGLE) {
        double f_mhz = com1_read_for_tuning();
        if (f_mhz <= COM1_HIGHEST_STEP_UP_MHZ && com1_main_switch != 0) {
            trigger_key_event(KEY_COM_CHANNEL_UP, 0);
            com1_tuning_knob += COM1_KNOB_CHANNEL_STEP;
        }
    } else if (mouse_flags & MOUSE_RIGHTSINGLE) {
        com1_whole_mhz = com_read_whole_mhz(TOKEN_COM1_FREQUENCY_BCD);
        if (com1_whole_mhz < COM1_HIGHEST_MHZ_UP && com1_main_switch != 0) {
            trigger_key_event(KEY_COM_MHZ_UP, 0);
            com1_tuning_knob += COM1_KNOB_MHZ_STEP;
        }
    }
    return 0;
}

static int32_t FSAPI com1_tune_down(MOUSE_CLICK*, uint32_t mouse_flags) {
    if (mouse_flags & MOUSE_LEFTSINGLE) {
        double f_mhz = com1_read_for_tuning();
        if (f_mhz >= COM1_LOWEST_STEP_DOWN_MHZ && com1_main_switch != 0) {
            trigger_key_event(KEY_COM_CHANNEL_DOWN, 0);
            com1_tuning_knob -= COM1_KNOB_CHANNEL_STEP;
        }
    } else if (mouse_flags & MOUSE_RIGHTSINGLE) {
        com1_whole_mhz = com_read_whole_mhz(TOKEN_COM1_FREQUENCY_BCD);
        if (com1_whole_mhz > COM1_LOWEST_MHZ_DOWN && com1_main_switch != 0) {
            trigger_key_event(KEY_COM_MHZ_DOWN, 0);
            com1_tuning_knob -= COM1_KNOB_MHZ_STEP;
        }
    }
    return 0;
}

static int32_t FSAPI com1_main_switch_click(MOUSE_CLICK*, uint32_t) {
    radio_switch_flip(&com1_main_switch, &com1_sound);
    return 0;
}

static double FSAPI com1_tooltip_mhz(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*) {
    return com1_display_mhz();
}

static const char* FSAPI com1_tooltip_switch(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*) {
    return radio_switch_text(com1_main_switch);
}

static void FSAPI com1_service(GAUGEHDR*, uint32_t service_id, uintptr_t extra) {
    switch (service_id) {
    case PANEL_SERVICE_PRE_INSTALL:
        click_sound_install(&com1_sound, COM1_WAVE, extra);
        break;
    case PANEL_SERVICE_PRE_UPDATE:
        com1_whole_mhz = com_read_whole_mhz(TOKEN_COM1_FREQUENCY_BCD);
        com1_hundredths = com_read_hundredths(TOKEN_COM1_FREQUENCY_BCD);
        break;
    case PANEL_SERVICE_PRE_KILL:
        click_sound_remove(&com1_sound);
        break;
    default:
        break;
    }
}

constinit GAUGEHDR radio_com_gauge =
    gauge_header("Radio_COM_SK10", 100, com1_elements, com1_mouse, com1_service);
