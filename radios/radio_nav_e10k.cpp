// NAV1 receiver: two concentric scale discs, whole megahertz and decimals, each
// seen through a small window, a tuning knob, a main switch with its power lamp
// and an identifier-tone switch. The host owns the frequency (token 24, packed
// decimal less 100 MHz); the receiver reads it before every update and changes
// it only by key events, keeping it within 108.00 to 117.95 MHz. The identifier
// tone is switched only when a switch is clicked.
#include "module/gauge_builders.h"
#include "module/gauges.h"
#include "module/host_calls.h"
#include "module/panel_state.h"
#include "module/radio_switches.h"
#include "services/click_sound.h"

enum : uint32_t {
    TOKEN_NAV1_FREQUENCY = 24,      // packed decimal less 100 MHz: 0x1795 is 117.95
    EVENT_NAV1_TONE_OFF = 0x10128,  // 65832
    EVENT_NAV1_TONE_ON = 0x1012D,   // 65837
    EVENT_NAV1_FINE_UP = 0x1038E,   // 66446, +0.05 MHz
    EVENT_NAV1_FINE_DOWN = 0x1038D, // 66445, -0.05 MHz
    EVENT_NAV1_WHOLE_UP = 0x10069,  // 65641, +1 MHz
    EVENT_NAV1_WHOLE_DOWN = 0x10068,// 65640, -1 MHz
    NAV_ABOVE_110_FLAG = 0x1000,
};

static constexpr uint16_t NAV_CLICK_WAVE = 30;
static constexpr double NAV_LOWEST_MHZ = 108.0;
// Limits in hundredths of a MHz, so that no decimal fraction is compared.
static constexpr double NAV_FINE_UP_UNTIL = 11790.0;    // 117.90: one more step to 117.95
static constexpr double NAV_FINE_DOWN_FROM = 10805.0;   // 108.05: one more step to 108.00
static constexpr double NAV_WHOLE_UP_BELOW_MHZ = 117.0;
static constexpr double NAV_WHOLE_DOWN_ABOVE_MHZ = 108.0;
static constexpr double NAV_KNOB_FINE_STEP = 4.5;       // degrees per 0.05 MHz step
static constexpr double NAV_KNOB_WHOLE_STEP = 180.0;    // degrees per MHz step

// The receiver's state; the cached frequency parts read 0 until the first refresh.
static double nav1_whole_mhz = 0.0;
static double nav1_hundredths = 0.0;  // 0 to 95 for the NAV band
static double nav1_tuning_knob = 0.0;

static double FSAPI nav_megahertz_disc(SPRITE* element);
static double FSAPI nav_decimals_disc(SPRITE* element);
static double FSAPI nav_tuning_knob(SPRITE* element);
static double FSAPI nav_tone_switch_image(ICON* element);
static double FSAPI nav_main_switch_image(ICON* element);
static double FSAPI nav_power_lamp(ICON* element);
static int32_t FSAPI nav_tune_down(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI nav_tune_up(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI nav_main_switch_click(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI nav_tone_switch_click(MOUSE_CLICK* click, uint32_t mouse_flags);
static double FSAPI nav_frequency_number(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*);
static const char* FSAPI nav_tone_text(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*);
static const char* FSAPI nav_main_text(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*);
static void FSAPI nav_service(GAUGEHDR* gauge, uint32_t service_id, uintptr_t extra);

namespace {

constinit CLICK_SOUND nav_sound = {};

const FAILURE_RECORD nav_lamp_failures[] = {
    {21, 3, 0},
    {14, 0, 0},
    {0, 0, 0},
};

// ---- element chain, back to front ------------------------------------------------------
extern STATIC_IMAGE nav_face;
extern SPRITE nav_megahertz;
extern SPRITE nav_decimals;
extern STATIC_IMAGE nav_front_plate;
extern SPRITE nav_knob;
extern ICON nav_tone;
extern ICON nav_main;
extern ICON nav_lamp;

ELEMENT_HEADER* nav_after_1[] = {&nav_megahertz.header, nullptr};
ELEMENT_HEADER* nav_after_2[] = {&nav_decimals.header, nullptr};
ELEMENT_HEADER* nav_after_3[] = {&nav_front_plate.header, nullptr};
ELEMENT_HEADER* nav_after_4[] = {&nav_knob.header, nullptr};
ELEMENT_HEADER* nav_after_5[] = {&nav_tone.header, nullptr};
ELEMENT_HEADER* nav_after_6[] = {&nav_main.header, nullptr};
ELEMENT_HEADER* nav_after_7[] = {&nav_lamp.header, nullptr};

constinit STATIC_IMAGE nav_face = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 2300, {0, 0}, {0, 0}, &radio_nav_e10k_gauge,
                             nav_after_1, nullptr, 0x4003),
};
// The discs turn only: 9 degrees per MHz, and 90 degrees per whole MHz of decimals.
constinit SPRITE nav_megahertz = {  // window 2311
    .header = element_header(ELEMENT_SPRITE, 2310, {161, 20}, {177, 163}, &radio_nav_e10k_gauge,
                             nav_after_2, nullptr, 0x4083),
    .source_x = token_source(0), .scale_x = 0.0,
    .source_y = token_source(0), .scale_y = 0.0,
    .source_0 = token_source(0), .scale_0 = 9.0,
    .texture_scale_x = 1.0f, .texture_scale_y = 1.0f,
    .update_0_cb = nav_megahertz_disc,
};
constinit SPRITE nav_decimals = {  // window 2321
    .header = element_header(ELEMENT_SPRITE, 2320, {161, 35}, {177, 163}, &radio_nav_e10k_gauge,
                             nav_after_3, nullptr, 0x4083),
    .source_x = token_source(0), .scale_x = 0.0,
    .source_y = token_source(0), .scale_y = 0.0,
    .source_0 = token_source(0), .scale_0 = 90.0,
    .texture_scale_x = 1.0f, .texture_scale_y = 1.0f,
    .update_0_cb = nav_decimals_disc,
};
constinit STATIC_IMAGE nav_front_plate = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 2360, {0, 0}, {0, 0}, &radio_nav_e10k_gauge,
                             nav_after_4, nullptr, 0x3),
};
// The knob turns the other way: clockwise as the frequency rises.
constinit SPRITE nav_knob = {  // window 2331
    .header = element_header(ELEMENT_SPRITE, 2330, {3, 24}, {88, 109}, &radio_nav_e10k_gauge,
                             nav_after_5, nullptr, 0x83),
    .source_x = token_source(0), .scale_x = 0.0,
    .source_y = token_source(0), .scale_y = 0.0,
    .source_0 = token_source(0), .scale_0 = -1.0,
    .texture_scale_x = 1.0f, .texture_scale_y = 1.0f,
    .update_0_cb = nav_tuning_knob,
};
constinit ICON nav_tone = {  // images 2370, 2371
    .header = element_header(ELEMENT_ICON, 2370, {16, 201}, {0, 0}, &radio_nav_e10k_gauge,
                             nav_after_6, nullptr, 0x3),
    .source = token_source(0), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON, .scale = 1.0,
    .num_icons = 2, .update_cb = nav_tone_switch_image,
};
constinit ICON nav_main = {  // images 2340, 2341
    .header = element_header(ELEMENT_ICON, 2340, {92, 201}, {0, 0}, &radio_nav_e10k_gauge,
                             nav_after_7, nullptr, 0x3),
    .source = token_source(0), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON, .scale = 1.0,
    .num_icons = 2, .update_cb = nav_main_switch_image,
};
constinit ICON nav_lamp = {
    .header = element_header(ELEMENT_ICON, 2350, {32, 12}, {0, 0}, &radio_nav_e10k_gauge,
                             nullptr, nav_lamp_failures, 0x7),
    .source = token_source(0), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON, .scale = 1.0,
    .num_icons = 1, .update_cb = nav_power_lamp,
};

ELEMENT_HEADER* nav_elements[] = {&nav_face.header, nullptr};

// ---- tooltip arguments: one array shared by the three tooltips ------------------------
const TOOLTIP_ARG nav_tooltip_args[] = {
    tooltip_number(nav_frequency_number),  // %1: the frequency in MHz
    tooltip_text(nav_tone_text),           // %2: tone switch "on" / "off"
    tooltip_text(nav_main_text),           // %3: main switch "on" / "off"
};
constexpr uint32_t NAV_TOOLTIP_ARG_COUNT = 3;
static_assert(sizeof(nav_tooltip_args) / sizeof(nav_tooltip_args[0]) == NAV_TOOLTIP_ARG_COUNT);

// ---- mouse rectangles ------------------------------------------------------------------
MOUSERECT nav_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
      mouse_parent({0, 0, 350, 195}),
        mouse_tooltip_format("Navigation Radio NAV1 - %1!07.3f! MHz", nav_tooltip_args,
                             NAV_TOOLTIP_ARG_COUNT),
      mouse_end(),
      mouse_parent({16, 201, 74, 74}),
        mouse_tooltip_format("Tone switch (%2!s!)", nav_tooltip_args, NAV_TOOLTIP_ARG_COUNT),
      mouse_end(),
      mouse_parent({92, 201, 74, 74}),
        mouse_tooltip_format("NAV1 main switch (%3!s!)", nav_tooltip_args, NAV_TOOLTIP_ARG_COUNT),
      mouse_end(),
      mouse_child_function({3, 24, 85, 170}, CURSOR_DOWNARROW, 0xA0200000, nav_tune_down),
      mouse_child_function({88, 24, 85, 170}, CURSOR_UPARROW, 0xA0200000, nav_tune_up),
      mouse_child_function({92, 201, 74, 74}, CURSOR_HAND, 0x20000000, nav_main_switch_click),
      mouse_child_function({16, 201, 74, 74}, CURSOR_HAND, 0x20000000, nav_tone_switch_click),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

// ---- reading the frequency ---------------------------------------------------------------

// 100 plus the high byte read as two decimal digits; a value from 0x1000 up
// counts from 110 (0x1795 gives 117, 0x0880 gives 108).
static double nav_read_whole_mhz(uint32_t token) {
    uint32_t v = lookup_unsigned(token);
    if (v >= NAV_ABOVE_110_FLAG) return 110.0 + ((v - NAV_ABOVE_110_FLAG) >> 8);
    return 100.0 + (v >> 8);
}

// The low byte read as two decimal digits (0x95 gives 95, 0x05 gives 5).
static double nav_read_hundredths(uint32_t token) {
    uint32_t b = lookup_unsigned(token) & 0xFF;
    if (b >= 16) return 10.0 * (b / 16) + (b % 16);
    return b;
}

static void nav_read_frequency() {
    nav1_hundredths = nav_read_hundredths(TOKEN_NAV1_FREQUENCY);
    nav1_whole_mhz = nav_read_whole_mhz(TOKEN_NAV1_FREQUENCY);
}

static double nav_frequency_mhz() { return nav1_whole_mhz + nav1_hundredths / 100.0; }

// ---- elements: the discs and the knob show the frequency whether on or off -----------

static double FSAPI nav_megahertz_disc(SPRITE*) { return nav_frequency_mhz() - NAV_LOWEST_MHZ; }

static double FSAPI nav_decimals_disc(SPRITE*) { return nav1_hundredths / 100.0; }

static double FSAPI nav_tuning_knob(SPRITE*) { return nav1_tuning_knob; }

static double FSAPI nav_tone_switch_image(ICON*) { return radio_switch_image(nav1_tone_switch); }

static double FSAPI nav_main_switch_image(ICON*) { return radio_switch_image(nav1_main_switch); }

static double FSAPI nav_power_lamp(ICON*) { return radio_power_lamp(nav1_main_switch); }

// ---- clicks ------------------------------------------------------------------------------
// Each tuning click reads the frequency afresh (and keeps it, on or off); a left
// click steps 0.05 MHz, a right click 1 MHz, never out of 108.00 to 117.95.
// Tuning plays no click.

static int32_t FSAPI nav_tune_up(MOUSE_CLICK*, uint32_t mouse_flags) {
    if ((mouse_flags & MOUSE_LEFTSINGLE) != 0) {
        nav_read_frequency();
        if (100.0 * nav1_whole_mhz + nav1_hundredths <= NAV_FINE_UP_UNTIL && nav1_main_switch != 0) {
            trigger_key_event(EVENT_NAV1_FINE_UP, 0);
            nav1_tuning_knob += NAV_KNOB_FINE_STEP;
        }
    } else if ((mouse_flags & MOUSE_RIGHTSINGLE) != 0) {
        nav1_whole_mhz = nav_read_whole_mhz(TOKEN_NAV1_FREQUENCY);
        if (nav1_whole_mhz < NAV_WHOLE_UP_BELOW_MHZ && nav1_main_switch != 0) {
            trigger_key_event(EVENT_NAV1_WHOLE_UP, 0);
            nav1_tuning_knob += NAV_KNOB_WHOLE_STEP;
        }
    }
    return 0;
}

static int32_t FSAPI nav_tune_down(MOUSE_CLICK*, uint32_t mouse_flags) {
    if ((mouse_flags & MOUSE_LEFTSINGLE) != 0) {
        nav_read_frequency();
        if (100.0 * nav1_whole_mhz + nav1_hundredths >= NAV_FINE_DOWN_FROM && nav1_main_switch != 0) {
            trigger_key_event(EVENT_NAV1_FINE_DOWN, 0);
            nav1_tuning_knob -= NAV_KNOB_FINE_STEP;
        }
    } else if ((mouse_flags & MOUSE_RIGHTSINGLE) != 0) {
        nav1_whole_mhz = nav_read_whole_mhz(TOKEN_NAV1_FREQUENCY);
        if (nav1_whole_mhz > NAV_WHOLE_DOWN_ABOVE_MHZ && nav1_main_switch != 0) {
            trigger_key_event(EVENT_NAV1_WHOLE_DOWN, 0);
            nav1_tuning_knob -= NAV_KNOB_WHOLE_STEP;
        }
    }
    return 0;
}

// Switching the receiver off also switches the tone off; switching it on
// leaves the tone off.
static int32_t FSAPI nav_main_switch_click(MOUSE_CLICK*, uint32_t) {
    if (nav1_main_switch != 0 && nav1_tone_switch != 0) {
        nav1_tone_switch = 0;
        trigger_key_event(EVENT_NAV1_TONE_OFF, 0);
    }
    radio_switch_flip(&nav1_main_switch, &nav_sound);
    return 0;
}

// Only while the receiver is on; otherwise the switch does not move or click.
static int32_t FSAPI nav_tone_switch_click(MOUSE_CLICK*, uint32_t) {
    if (nav1_main_switch == 0) return 0;
    trigger_key_event(nav1_tone_switch != 0 ? EVENT_NAV1_TONE_OFF : EVENT_NAV1_TONE_ON, 0);
    radio_switch_flip(&nav1_tone_switch, &nav_sound);
    return 0;
}

// ---- tooltips ----------------------------------------------------------------------------

static double FSAPI nav_frequency_number(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*) {
    return nav_frequency_mhz();
}

static const char* FSAPI nav_tone_text(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*) {
    return radio_switch_text(nav1_tone_switch);
}

static const char* FSAPI nav_main_text(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*) {
    return radio_switch_text(nav1_main_switch);
}

// ---- services ----------------------------------------------------------------------------

static void FSAPI nav_service(GAUGEHDR*, uint32_t service_id, uintptr_t extra) {
    switch (service_id) {
    case PANEL_SERVICE_PRE_INSTALL:
        nav1_tone_switch = 0;
        trigger_key_event(EVENT_NAV1_TONE_OFF, 0);
        click_sound_install(&nav_sound, NAV_CLICK_WAVE, extra);
        break;
    case PANEL_SERVICE_PRE_UPDATE:
        nav_read_frequency();
        break;
    case PANEL_SERVICE_PRE_KILL:
        click_sound_remove(&nav_sound);
        break;
    default:
        break;
    }
}

constinit GAUGEHDR radio_nav_e10k_gauge =
    gauge_header("Radio_NAV_E10K", 100, nav_elements, nav_mouse, nav_service);
