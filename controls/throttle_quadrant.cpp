// Throttle quadrant: the throttle lever (token 558) and the propeller-pitch lever
// (token 559) in their slots, both 0 to 1. A click or drag in a slot turns the
// mouse height into a lever position of 0 to 16384 and sends it to the host; the
// levers move when the host reports the new positions.
#include "controls/throttle_quadrant.h"

#include "module/gauge_builders.h"
#include "module/gauges.h"
#include "module/host_calls.h"
#include "module/host_values.h"

enum : uint32_t { TOKEN_THROTTLE_LEVER = 558, TOKEN_PROPELLER_LEVER = 559 };
enum : uint32_t {
    KEY_THROTTLE_SET = 0x1011C,   // 65820
    KEY_PROPELLER_SET = 0x10183,  // 65923
};

static constexpr double LEVER_FULL_TRAVEL = 16384.0;

static int32_t FSAPI throttle_quadrant_set_throttle(MOUSE_CLICK* click, uint32_t mouse_flags);
static int32_t FSAPI throttle_quadrant_set_propeller(MOUSE_CLICK* click, uint32_t mouse_flags);

namespace {

// ---- element chain, back to front --------------------------------------------------
extern SLIDER propeller_lever;
extern SLIDER throttle_lever;

ELEMENT_HEADER* quadrant_after_1[] = {&propeller_lever.header, nullptr};
ELEMENT_HEADER* quadrant_after_2[] = {&throttle_lever.header, nullptr};

constinit STATIC_IMAGE quadrant_plate = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 3020, {0, 0}, {0, 0}, &throttle_quadrant_gauge,
                             quadrant_after_1, nullptr, 0x3),
};
// Rises 56 pixels from 0 to 1.
constinit SLIDER propeller_lever = {
    .header = element_header(ELEMENT_SLIDER, 3030, {39, 111}, {0, 0}, &throttle_quadrant_gauge,
                             quadrant_after_2, nullptr, 0x3),
    .source_x = token_source(0), .scale_x = 1.0,
    .source_y = token_source(TOKEN_PROPELLER_LEVER), .scale_y = -56.0,
};
// Rises 124 pixels from 0 to 1, drawn over the propeller knob.
constinit SLIDER throttle_lever = {
    .header = element_header(ELEMENT_SLIDER, 3040, {16, 126}, {0, 0}, &throttle_quadrant_gauge,
                             nullptr, nullptr, 0x3),
    .source_x = token_source(0), .scale_x = 1.0,
    .source_y = token_source(TOKEN_THROTTLE_LEVER), .scale_y = -124.0,
};

ELEMENT_HEADER* quadrant_elements[] = {&quadrant_plate.header, nullptr};

// ---- mouse rectangles: each slot clicks and drags ----------------------------------------
MOUSERECT quadrant_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_parent({26, 2, 44, 185}),  // throttle slot
    mouse_tooltip_id(0x31A0),
    mouse_end(),
    mouse_parent({70, 55, 29, 91}),  // propeller slot
    mouse_tooltip_id(0x3198),
    mouse_end(),
    mouse_child_function({26, 2, 44, 185}, CURSOR_HAND, MOUSE_LEFTSINGLE | MOUSE_LEFTDRAG,
                         throttle_quadrant_set_throttle),
    mouse_child_function({70, 55, 29, 91}, CURSOR_HAND, MOUSE_LEFTSINGLE | MOUSE_LEFTDRAG,
                         throttle_quadrant_set_propeller),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

// ---- callbacks -------------------------------------------------------------------------

double lever_fraction(double y, double height_px) {
    if (!(height_px > 0.0)) return 0.0;
    double f = 1.0 - y / height_px;
    if (!(f > 0.0)) f = 0.0;
    if (!(f < 1.0)) f = 1.0;
    return f;
}

// The lever position for the click's height in the rectangle hit: 16384 at the
// top edge (and above), toward 0 at the bottom edge (0 below it).
static void throttle_quadrant_send(const MOUSE_CLICK* click, uint32_t event_id) {
    if (click == nullptr || click->rect == nullptr) return;
    double f = lever_fraction(double(click->y), double(click->rect->box.h));
    trigger_key_event(event_id, host_to_uint32(f * LEVER_FULL_TRAVEL));
}

static int32_t FSAPI throttle_quadrant_set_throttle(MOUSE_CLICK* click, uint32_t) {
    throttle_quadrant_send(click, KEY_THROTTLE_SET);
    return 0;
}

static int32_t FSAPI throttle_quadrant_set_propeller(MOUSE_CLICK* click, uint32_t) {
    throttle_quadrant_send(click, KEY_PROPELLER_SET);
    return 0;
}

constinit GAUGEHDR throttle_quadrant_gauge =
    gauge_header("Throttle_Quadrant", 90, quadrant_elements, quadrant_mouse, nullptr);
