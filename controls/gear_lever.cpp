// Gear lever: shows the host's gear lever position (token 331, 16000 or more is
// down); a click, repeated while the button is held, makes the host send the
// gear toggle event. Nothing else is the gauge's own.
#include "module/gauge_builders.h"
#include "module/gauges.h"

enum : uint32_t { TOKEN_GEAR_LEVER_POSITION = 331 };
enum : uint32_t { KEY_GEAR_TOGGLE = 0x10022 };  // 65570

static constexpr double GEAR_LEVER_DOWN_FROM = 16000.0;

static double FSAPI gear_lever_position(ICON* element);

namespace {

// ---- element chain, back to front --------------------------------------------------
extern ICON gear_lever_handle;

ELEMENT_HEADER* gear_lever_after_1[] = {&gear_lever_handle.header, nullptr};

constinit STATIC_IMAGE gear_lever_base = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 3090, {0, 0}, {0, 0}, &gear_lever_gauge,
                             gear_lever_after_1, nullptr, 0x3),
};
constinit ICON gear_lever_handle = {
    .header = element_header(ELEMENT_ICON, 3100, {0, 0}, {0, 0}, &gear_lever_gauge, nullptr,
                             nullptr, 0x3),
    .source = token_source(TOKEN_GEAR_LEVER_POSITION), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON,
    .scale = 1.0, .num_icons = 2, .update_cb = gear_lever_position,
};

ELEMENT_HEADER* gear_lever_elements[] = {&gear_lever_base.header, nullptr};

// ---- mouse rectangles: the whole lever sends the toggle --------------------------------
MOUSERECT gear_lever_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_tooltip_id(0x3131),
    mouse_child_event({0, 0, 70, 85}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT,
                      KEY_GEAR_TOGGLE),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

// ---- callbacks -------------------------------------------------------------------------

// Image 3100 with the lever up, 3101 with it down.
static double FSAPI gear_lever_position(ICON* element) {
    return element->source.var_value.n >= GEAR_LEVER_DOWN_FROM ? 1.0 : 0.0;
}

constinit GAUGEHDR gear_lever_gauge =
    gauge_header("Gear_Lever", 40, gear_lever_elements, gear_lever_mouse, nullptr);
