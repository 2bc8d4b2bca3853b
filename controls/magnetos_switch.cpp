// Magneto selector of the engine: a lever in a plate labelled, bottom to top,
// 0, M1, M2 and M1+2. Token 400 is the magneto labelled M1, token 399 the one
// labelled M2, each 0 (off) or 1 (on). The upper half of the gauge makes the host
// step the selector up, the lower half down, repeated while the button is held.
#include "module/gauge_builders.h"
#include "module/gauges.h"
#include "module/host_calls.h"

enum : uint32_t { TOKEN_MAGNETO_M2 = 399, TOKEN_MAGNETO_M1 = 400 };
enum : uint32_t {
    KEY_MAGNETO_UP = 0x10063,    // 65635
    KEY_MAGNETO_DOWN = 0x10062,  // 65634
};

static double FSAPI magnetos_switch_position(ICON* element);

namespace {

// ---- element chain, back to front --------------------------------------------------
extern ICON magnetos_lever;

ELEMENT_HEADER* magnetos_after_1[] = {&magnetos_lever.header, nullptr};

constinit STATIC_IMAGE magnetos_plate = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 1440, {0, 0}, {0, 0}, &magnetos_switch_gauge,
                             magnetos_after_1, nullptr, 0x3),
};
constinit ICON magnetos_lever = {
    .header = element_header(ELEMENT_ICON, 1450, {0, 29}, {0, 0}, &magnetos_switch_gauge, nullptr,
                             nullptr, 0x3),
    .source = token_source(TOKEN_MAGNETO_M1), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON,
    .scale = 1.0, .num_icons = 4, .update_cb = magnetos_switch_position,
};

ELEMENT_HEADER* magnetos_elements[] = {&magnetos_plate.header, nullptr};

// ---- mouse rectangles: upper half steps up, lower half down ----------------------------
MOUSERECT magnetos_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0xAB45),
    mouse_tooltip_id(0x3280),
    mouse_child_event({0,  0, 44, 65}, CURSOR_UPARROW,   MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT,
                      KEY_MAGNETO_UP),
    mouse_child_event({0, 65, 44, 65}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT,
                      KEY_MAGNETO_DOWN),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

// ---- callbacks -------------------------------------------------------------------------

// Image 0 at 0, 1 at M1 (token 400), 2 at M2 (token 399), 3 at M1+2. The host
// gives each token as 0 or 1; it picks the image from whatever value comes.
static double FSAPI magnetos_switch_position(ICON* element) {
    return 2.0 * lookup_number(TOKEN_MAGNETO_M2) + element->source.var_value.n;
}

constinit GAUGEHDR magnetos_switch_gauge =
    gauge_header("Magnetos_Switch", 44, magnetos_elements, magnetos_mouse, nullptr);
