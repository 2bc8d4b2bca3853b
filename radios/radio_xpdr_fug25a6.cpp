// Transponder (identification set): the four-digit code on digit drums along the
// top edge, a selector knob under each drum, the rotary main switch with its green
// power lamp, and a second rotary switch that stays in its first position. The
// code is the host's (token 38, packed decimal); each click on a knob half sends
// one key event that steps that digit, while the set is switched on. The host
// keeps the digits in range; the gauge never limits or wraps them.
#include <math.h>

#include "module/gauge_builders.h"
#include "module/gauges.h"
#include "module/host_calls.h"
#include "module/panel_state.h"
#include "module/radio_switches.h"
#include "services/click_sound.h"

// Token 38 holds the code as four 4-bit groups, with the thousands digit highest. Each key event
// asks the host to step one digit by one, and the gauge sends it without reading the result back.
enum : uint32_t {
    TOKEN_XPDR_CODE_BCD = 38,
    KEY_XPDR_THOUSANDS_UP = 0x10073,    // 65651
    KEY_XPDR_HUNDREDS_UP = 0x10074,     // 65652
    KEY_XPDR_TENS_UP = 0x10075,         // 65653
    KEY_XPDR_UNITS_UP = 0x10076,        // 65654
    KEY_XPDR_THOUSANDS_DOWN = 0x10397,  // 66455
    KEY_XPDR_HUNDREDS_DOWN = 0x10398,   // 66456
    KEY_XPDR_TENS_DOWN = 0x10399,       // 66457
    KEY_XPDR_UNITS_DOWN = 0x1039A,      // 66458
};

// Wave number handed to click_sound_install when the gauge is installed. The sound plays only for
// the main switch clicks.
static constexpr uint16_t XPDR_WAVE = 30;
// Top bit of a drum's image_flags. None of the element headers below start with it set, and
// xpdr_drum masks it off on each call, after the luminous bit has been chosen.
static constexpr uint32_t XPDR_DRUM_CLEARED_FLAG = 0x80000000u;  // cleared by the drums at every update

// Declared ahead because the element and mouse tables below name these callbacks before their
// bodies appear.
static double FSAPI xpdr_units_knob(NEEDLE* element);
static double FSAPI xpdr_tens_knob(NEEDLE* element);
static double FSAPI xpdr_hundreds_knob(NEEDLE* element);
static double FSAPI xpdr_thousands_knob(NEEDLE* element);
static double FSAPI xpdr_units_drum(MOVING_IMAGE* element);
static double FSAPI xpdr_tens_drum(MOVING_IMAGE* element);
static double FSAPI xpdr_hundreds_drum(MOVING_IMAGE* element);
static double FSAPI xpdr_thousands_drum(MOVING_IMAGE* element);
static double FSAPI xpdr_second_switch(ICON* element);
static double FSAPI xpdr_power_lamp(ICON* element);
static double FSAPI xpdr_switch_image(ICON* element);
static int32_t FSAPI xpdr_switch_off(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI xpdr_switch_on(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI xpdr_thousands_down(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI xpdr_thousands_up(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI xpdr_hundreds_down(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI xpdr_hundreds_up(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI xpdr_tens_down(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI xpdr_tens_up(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI xpdr_units_down(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI xpdr_units_up(MOUSE_CLICK* click, uint32_t mouse_flags);
static const char* FSAPI xpdr_tooltip_switch(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*);
static void FSAPI xpdr_service(GAUGEHDR* gauge, uint32_t service_id, uintptr_t extra);

namespace {

// One click sound for the whole gauge. It is installed at pre-install, removed at pre-kill, and
// passed only to the main switch handlers; the knob halves never play it.
constinit CLICK_SOUND xpdr_sound = {};

// ---- needle tables: 0 straight up, 8 straight down, 22.5 degrees per digit ------------
NONLINEARITY xpdr_units_table[] = {
    {{365, 43}, 0.0, 0},
    {{365, 93}, 8.0, 0},
};
// Like every table here, its two points lie 25 pixels above and below its needle's centre (275,
// 60), and the upper point is also the corner of that knob's up half. Value 0 maps to the upper
// point and 8 to the lower, so digit 4 gives a quarter turn.
NONLINEARITY xpdr_tens_table[] = {
    {{275, 35}, 0.0, 0},
    {{275, 85}, 8.0, 0},
};
NONLINEARITY xpdr_hundreds_table[] = {
    {{220, 34}, 0.0, 0},
    {{220, 84}, 8.0, 0},
};
NONLINEARITY xpdr_thousands_table[] = {
    {{164, 34}, 0.0, 0},
    {{164, 84}, 8.0, 0},
};

// Shared by the four drums, the second switch, the lamp and the main switch icon; the needles and
// the face have none. The all-zero record ends the list.
const FAILURE_RECORD xpdr_failures[] = {
    {20, 3, 0},
    {21, 3, 0},
    {17, 0, 0},
    {0, 0, 0},
};

// ---- element chain, back to front --------------------------------------------------
extern NEEDLE xpdr_units_knob_needle;
extern NEEDLE xpdr_tens_knob_needle;
extern NEEDLE xpdr_hundreds_knob_needle;
extern NEEDLE xpdr_thousands_knob_needle;
extern MOVING_IMAGE xpdr_units_drum_strip;
extern MOVING_IMAGE xpdr_tens_drum_strip;
extern MOVING_IMAGE xpdr_hundreds_drum_strip;
extern MOVING_IMAGE xpdr_thousands_drum_strip;
extern ICON xpdr_second_switch_icon;
extern ICON xpdr_lamp_icon;
extern ICON xpdr_switch_icon;

// Each after-list names exactly one element and a nullptr, so the gauge draws one straight chain:
// face, the four knob needles, the four drums, the second switch, the lamp, then the main switch
// icon, whose own list is nullptr.
ELEMENT_HEADER* xpdr_after_1[] = {&xpdr_units_knob_needle.header, nullptr};
ELEMENT_HEADER* xpdr_after_2[] = {&xpdr_tens_knob_needle.header, nullptr};
ELEMENT_HEADER* xpdr_after_3[] = {&xpdr_hundreds_knob_needle.header, nullptr};
ELEMENT_HEADER* xpdr_after_4[] = {&xpdr_thousands_knob_needle.header, nullptr};
ELEMENT_HEADER* xpdr_after_5[] = {&xpdr_units_drum_strip.header, nullptr};
ELEMENT_HEADER* xpdr_after_6[] = {&xpdr_tens_drum_strip.header, nullptr};
ELEMENT_HEADER* xpdr_after_7[] = {&xpdr_hundreds_drum_strip.header, nullptr};
ELEMENT_HEADER* xpdr_after_8[] = {&xpdr_thousands_drum_strip.header, nullptr};
ELEMENT_HEADER* xpdr_after_9[] = {&xpdr_second_switch_icon.header, nullptr};
ELEMENT_HEADER* xpdr_after_10[] = {&xpdr_lamp_icon.header, nullptr};
ELEMENT_HEADER* xpdr_after_11[] = {&xpdr_switch_icon.header, nullptr};

// Head of the chain and the only entry in xpdr_elements; every other element is reached through
// the after-lists.
constinit STATIC_IMAGE xpdr_face = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 2170, {0, 0}, {0, 0}, &radio_xpdr_gauge,
                             xpdr_after_1, nullptr, 0x3),
};
// All four knob needles use image 2220, pivot at {25, 25} and sit at their knob's centre. The
// value is the digit from xpdr_digit, which the two-point table turns into an angle.
constinit NEEDLE xpdr_units_knob_needle = {
    .header = element_header(ELEMENT_NEEDLE, 2220, {365, 68}, {25, 25}, &radio_xpdr_gauge,
                             xpdr_after_2, nullptr, 0x83),
    .source = token_source(0), .reference = {25, 25},
    .nonlinearity_table = xpdr_units_table, .nonlinearity_table_size = 2,
    .update_cb = xpdr_units_knob,
};
constinit NEEDLE xpdr_tens_knob_needle = {
    .header = element_header(ELEMENT_NEEDLE, 2220, {275, 60}, {25, 25}, &radio_xpdr_gauge,
                             xpdr_after_3, nullptr, 0x83),
    .source = token_source(0), .reference = {25, 25},
    .nonlinearity_table = xpdr_tens_table, .nonlinearity_table_size = 2,
    .update_cb = xpdr_tens_knob,
};
constinit NEEDLE xpdr_hundreds_knob_needle = {
    .header = element_header(ELEMENT_NEEDLE, 2220, {220, 59}, {25, 25}, &radio_xpdr_gauge,
                             xpdr_after_4, nullptr, 0x83),
    .source = token_source(0), .reference = {25, 25},
    .nonlinearity_table = xpdr_hundreds_table, .nonlinearity_table_size = 2,
    .update_cb = xpdr_hundreds_knob,
};
constinit NEEDLE xpdr_thousands_knob_needle = {
    .header = element_header(ELEMENT_NEEDLE, 2220, {164, 59}, {25, 25}, &radio_xpdr_gauge,
                             xpdr_after_5, nullptr, 0x83),
    .source = token_source(0), .reference = {25, 25},
    .nonlinearity_table = xpdr_thousands_table, .nonlinearity_table_size = 2,
    .update_cb = xpdr_thousands_knob,
};
// Strip 2180 of the digits 0 to 9 and 0 again, seen through window 2181: value d shows d.
constinit MOVING_IMAGE xpdr_units_drum_strip = {
    .header = element_header(ELEMENT_MOVING_IMAGE, 2180, {360, 5}, {0, 0}, &radio_xpdr_gauge,
                             xpdr_after_6, xpdr_failures, 0x83),
    .source_x = token_source(0), .min_x = 0.0, .max_x = 0.0,
    .source_y = token_source(TOKEN_XPDR_CODE_BCD), .min_y = 0.0, .max_y = 10.0,
    .update_y_cb = xpdr_units_drum,
};
constinit MOVING_IMAGE xpdr_tens_drum_strip = {
    .header = element_header(ELEMENT_MOVING_IMAGE, 2180, {275, 5}, {0, 0}, &radio_xpdr_gauge,
                             xpdr_after_7, xpdr_failures, 0x83),
    .source_x = token_source(0), .min_x = 0.0, .max_x = 0.0,
    .source_y = token_source(0), .min_y = 0.0, .max_y = 10.0,
    .update_y_cb = xpdr_tens_drum,
};
constinit MOVING_IMAGE xpdr_hundreds_drum_strip = {
    .header = element_header(ELEMENT_MOVING_IMAGE, 2180, {207, 5}, {0, 0}, &radio_xpdr_gauge,
                             xpdr_after_8, xpdr_failures, 0x83),
    .source_x = token_source(0), .min_x = 0.0, .max_x = 0.0,
    .source_y = token_source(TOKEN_XPDR_CODE_BCD), .min_y = 0.0, .max_y = 10.0,
    .update_y_cb = xpdr_hundreds_drum,
};
constinit MOVING_IMAGE xpdr_thousands_drum_strip = {
    .header = element_header(ELEMENT_MOVING_IMAGE, 2180, {135, 5}, {0, 0}, &radio_xpdr_gauge,
                             xpdr_after_9, xpdr_failures, 0x83),
    .source_x = token_source(0), .min_x = 0.0, .max_x = 0.0,
    .source_y = token_source(TOKEN_XPDR_CODE_BCD), .min_y = 0.0, .max_y = 10.0,
    .update_y_cb = xpdr_thousands_drum,
};
// No mouse rectangle reaches this switch, and its callback returns 0, so image 2210 is the one
// shown.
constinit ICON xpdr_second_switch_icon = {  // 2210, 2211; always the first
    .header = element_header(ELEMENT_ICON, 2210, {333, 166}, {0, 0}, &radio_xpdr_gauge,
                             xpdr_after_10, xpdr_failures, 0x3),
    .source = token_source(0), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON, .scale = 1.0,
    .num_icons = 2, .update_cb = xpdr_second_switch,
};
// Single-image lamp whose value comes from radio_power_lamp of the main switch, as the NAV1 gauge
// does for its lamp.
constinit ICON xpdr_lamp_icon = {
    .header = element_header(ELEMENT_ICON, 2200, {61, 9}, {0, 0}, &radio_xpdr_gauge,
                             xpdr_after_11, xpdr_failures, 0x7),
    .source = token_source(0), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON, .scale = 1.0,
    .num_icons = 1, .update_cb = xpdr_power_lamp,
};
// Last in the chain, so it is drawn over everything before it. Its image follows xpdr_main_switch
// through radio_switch_image.
constinit ICON xpdr_switch_icon = {  // 2190 off, 2191 on
    .header = element_header(ELEMENT_ICON, 2190, {76, 120}, {0, 0}, &radio_xpdr_gauge, nullptr,
                             xpdr_failures, 0x3),
    .source = token_source(0), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON, .scale = 1.0,
    .num_icons = 2, .update_cb = xpdr_switch_image,
};

ELEMENT_HEADER* xpdr_elements[] = {&xpdr_face.header, nullptr};

// ---- tooltip argument ------------------------------------------------------------------
const TOOLTIP_ARG xpdr_tooltip_args[] = {
    tooltip_text(xpdr_tooltip_switch),
};
// Counted from the array, so adding an argument trips the assert below. The one entry feeds %1 in
// the main switch tooltip.
constexpr uint32_t XPDR_TOOLTIP_ARG_COUNT = sizeof(xpdr_tooltip_args) / sizeof(xpdr_tooltip_args[0]);
static_assert(XPDR_TOOLTIP_ARG_COUNT == 1);

// ---- mouse rectangles: each knob's left half steps down, its right half up ------------
constexpr uint32_t XPDR_HOST_TOOLTIP = 0x3180;  // 12672
// Left click plus repeat while held, so keeping the button down on a knob half keeps stepping that
// digit. The assert below pins the combined value.
constexpr uint32_t XPDR_KNOB_FLAGS = MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT;  // 0x20200000

// Rectangles are x, y, width, height. The main switch rectangle is cut into two 25-pixel halves,
// left for off and right for on. Each knob is cut into a down half and an up half, e.g. thousands
// 139 to 163 down and 164 to 188 up. The switch halves take single left clicks only.
MOUSERECT xpdr_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_parent({0, 0, 400, 120}),
    mouse_tooltip_id(XPDR_HOST_TOOLTIP),
    mouse_end(),
    mouse_parent({135, 120, 190, 130}),
    mouse_tooltip_id(XPDR_HOST_TOOLTIP),
    mouse_end(),
    mouse_parent({76, 120, 50, 50}),
    mouse_tooltip_format("Transponder (IFF) main switch (%1!s!)", xpdr_tooltip_args,
                         XPDR_TOOLTIP_ARG_COUNT),
    mouse_end(),
    mouse_child_function({76, 120, 25, 50}, CURSOR_HAND, MOUSE_LEFTSINGLE, xpdr_switch_off),
    mouse_child_function({101, 120, 25, 50}, CURSOR_HAND, MOUSE_LEFTSINGLE, xpdr_switch_on),
    mouse_child_function({139, 34, 25, 50}, CURSOR_DOWNARROW, XPDR_KNOB_FLAGS, xpdr_thousands_down),
    mouse_child_function({164, 34, 25, 50}, CURSOR_UPARROW, XPDR_KNOB_FLAGS, xpdr_thousands_up),
    mouse_child_function({195, 34, 25, 50}, CURSOR_DOWNARROW, XPDR_KNOB_FLAGS, xpdr_hundreds_down),
    mouse_child_function({220, 34, 25, 50}, CURSOR_UPARROW, XPDR_KNOB_FLAGS, xpdr_hundreds_up),
    mouse_child_function({250, 35, 25, 50}, CURSOR_DOWNARROW, XPDR_KNOB_FLAGS, xpdr_tens_down),
    mouse_child_function({275, 35, 25, 50}, CURSOR_UPARROW, XPDR_KNOB_FLAGS, xpdr_tens_up),
    mouse_child_function({340, 43, 25, 50}, CURSOR_DOWNARROW, XPDR_KNOB_FLAGS, xpdr_units_down),
    mouse_child_function({365, 43, 25, 50}, CURSOR_UPARROW, XPDR_KNOB_FLAGS, xpdr_units_up),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

// Each needle declares nonlinearity_table_size = 2; these asserts keep the tables at that length.
static_assert(sizeof(xpdr_units_table) / sizeof(xpdr_units_table[0]) == 2);
static_assert(sizeof(xpdr_tens_table) / sizeof(xpdr_tens_table[0]) == 2);
static_assert(sizeof(xpdr_hundreds_table) / sizeof(xpdr_hundreds_table[0]) == 2);
static_assert(sizeof(xpdr_thousands_table) / sizeof(xpdr_thousands_table[0]) == 2);
static_assert(XPDR_KNOB_FLAGS == 0x20200000u);

// ---- reading the code --------------------------------------------------------------------

// The code as a decimal number with the code's digits: d1 = floor(v / 4096) and
// the three 4-bit groups below it, k = 1000 d1 + 100 d2 + 10 d3 + d4 (0x1200 gives
// 1200, 0x7777 gives 7777; a group above 9 counts as it is: 0x00AF gives 115).
static double xpdr_read_code(uint32_t token) {
    // The raw value is split by division rather than by masks, so bits above the fourth group fold
    // into d1: 0x12345 gives d1 = 18 and k = 18345.
    uint32_t v = lookup_unsigned(token);
    uint32_t d1 = v / 4096;
    uint32_t r = v - 4096 * d1;
    uint32_t d2 = r / 256;
    r -= 256 * d2;
    uint32_t d3 = r / 16;
    uint32_t d4 = r - 16 * d3;
    return 1000.0 * d1 + 100.0 * d2 + 10.0 * d3 + d4;
}

// One digit of the code k, read afresh: `place` 100, 10 or 1 gives that decimal
// digit of k; 1000 gives floor(k / 1000), all above the hundreds.
static double xpdr_digit(double place) {
    // Each call reads the token, so the eight knob and drum callbacks each do their own lookup
    // every update and need no cached state or pre-update service.
    double k = xpdr_read_code(TOKEN_XPDR_CODE_BCD);
    // For the thousands, any value above 9 passes through unchanged: k = 18345 gives 18.
    if (place >= 1000.0) return floor(k / 1000.0);
    double above = 10.0 * place;
    // Keeps the part of k below `above`, then drops the places under `place`. For k = 7345 and
    // place 10, above is 100, the remainder is 45, and floor(4.5) = 4.
    return floor((k - above * floor(k / above)) / place);
}

// A drum: luminous while the set is on; shows its digit whatever the switch.
static double xpdr_drum(MOVING_IMAGE* element, double place) {
    // Reads the digit before touching the flags. The luminous bit follows the main switch on every
    // update, so the drums go dark as soon as the set is switched off and light again when it is
    // on.
    double digit = xpdr_digit(place);
    if (xpdr_main_switch == 0)
        element->header.image_flags &= ~static_cast<uint32_t>(IMAGE_USE_LUMINOUS);
    else
        element->header.image_flags |= IMAGE_USE_LUMINOUS;
    element->header.image_flags &= ~XPDR_DRUM_CLEARED_FLAG;
    return digit;
}

// ---- callbacks -------------------------------------------------------------------------

static double FSAPI xpdr_units_knob(NEEDLE*) { return xpdr_digit(1); }
// The needle and the drum for one place pass the same place value, so both show the same digit of
// the same token.
static double FSAPI xpdr_tens_knob(NEEDLE*) { return xpdr_digit(10); }
static double FSAPI xpdr_hundreds_knob(NEEDLE*) { return xpdr_digit(100); }
static double FSAPI xpdr_thousands_knob(NEEDLE*) { return xpdr_digit(1000); }

static double FSAPI xpdr_units_drum(MOVING_IMAGE* element) { return xpdr_drum(element, 1); }
static double FSAPI xpdr_tens_drum(MOVING_IMAGE* element) { return xpdr_drum(element, 10); }
static double FSAPI xpdr_hundreds_drum(MOVING_IMAGE* element) { return xpdr_drum(element, 100); }
static double FSAPI xpdr_thousands_drum(MOVING_IMAGE* element) { return xpdr_drum(element, 1000); }

static double FSAPI xpdr_second_switch(ICON*) { return 0.0; }

// Lamp and main switch image both follow xpdr_main_switch; only the two switch halves below change
// it.
static double FSAPI xpdr_power_lamp(ICON*) { return radio_power_lamp(xpdr_main_switch); }

static double FSAPI xpdr_switch_image(ICON*) { return radio_switch_image(xpdr_main_switch); }

// A click on the half that matches the switch's state does nothing and is silent.
static int32_t FSAPI xpdr_switch_off(MOUSE_CLICK*, uint32_t) {
    // The off half always asks for 0 and the on half for 1, so repeated clicks on one half never
    // toggle the switch back.
    radio_switch_set(&xpdr_main_switch, 0, &xpdr_sound);
    return 0;
}

static int32_t FSAPI xpdr_switch_on(MOUSE_CLICK*, uint32_t) {
    radio_switch_set(&xpdr_main_switch, 1, &xpdr_sound);
    return 0;
}

// One event per call, repeated by the host while the button is held; no click.
static void xpdr_step(uint32_t event) {
    // While the set is off the gauge sends nothing, so knob clicks cannot change the code. Each
    // repeat from MOUSE_DOWN_REPEAT comes through here again.
    if (xpdr_main_switch != 0) trigger_key_event(event, 0);
}

// Each half ignores the mouse flags and maps to one fixed event. The down halves are the left
// rectangles of each knob.
static int32_t FSAPI xpdr_thousands_down(MOUSE_CLICK*, uint32_t) { xpdr_step(KEY_XPDR_THOUSANDS_DOWN); return 0; }
static int32_t FSAPI xpdr_thousands_up(MOUSE_CLICK*, uint32_t) { xpdr_step(KEY_XPDR_THOUSANDS_UP); return 0; }
static int32_t FSAPI xpdr_hundreds_down(MOUSE_CLICK*, uint32_t) { xpdr_step(KEY_XPDR_HUNDREDS_DOWN); return 0; }
static int32_t FSAPI xpdr_hundreds_up(MOUSE_CLICK*, uint32_t) { xpdr_step(KEY_XPDR_HUNDREDS_UP); return 0; }
static int32_t FSAPI xpdr_tens_down(MOUSE_CLICK*, uint32_t) { xpdr_step(KEY_XPDR_TENS_DOWN); return 0; }
static int32_t FSAPI xpdr_tens_up(MOUSE_CLICK*, uint32_t) { xpdr_step(KEY_XPDR_TENS_UP); return 0; }
static int32_t FSAPI xpdr_units_down(MOUSE_CLICK*, uint32_t) { xpdr_step(KEY_XPDR_UNITS_DOWN); return 0; }
static int32_t FSAPI xpdr_units_up(MOUSE_CLICK*, uint32_t) { xpdr_step(KEY_XPDR_UNITS_UP); return 0; }

// Supplies %1 of the main switch tooltip from the current state of xpdr_main_switch.
static const char* FSAPI xpdr_tooltip_switch(double, uint32_t, const char*, MODULE_VAR*, GAUGEHDR*) {
    return radio_switch_text(xpdr_main_switch);
}

// Handles only install and kill: the sound is set up with the host's extra value and removed
// again. No pre-update case is needed, since every callback reads token 38 itself.
static void FSAPI xpdr_service(GAUGEHDR*, uint32_t service_id, uintptr_t extra) {
    switch (service_id) {
    case PANEL_SERVICE_PRE_INSTALL:
        click_sound_install(&xpdr_sound, XPDR_WAVE, extra);
        break;
    case PANEL_SERVICE_PRE_KILL:
        click_sound_remove(&xpdr_sound);
        break;
    default:
        break;
    }
}

// Ties the name, the element chain from xpdr_face, the mouse rectangles and the service handler
// together. Every element refers back to it through its header.
constinit GAUGEHDR radio_xpdr_gauge =
    gauge_header("Radio_XPDR_FUG25A6", 100, xpdr_elements, xpdr_mouse, xpdr_service);
