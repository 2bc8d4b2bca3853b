// Starter button: pure data. The button image is the engine's starter, token 401
// (0 or 1); a click, repeated while the button is held, makes the host send the
// starter event.
#include "module/gauge_builders.h"
#include "module/gauges.h"

enum : uint32_t { TOKEN_STARTER = 401 };
enum : uint32_t { KEY_STARTER = 0x102FC };  // 66300

namespace {

// ---- element chain, back to front --------------------------------------------------
extern ICON starter_button;

ELEMENT_HEADER* starter_after_1[] = {&starter_button.header, nullptr};

constinit STATIC_IMAGE starter_housing = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 1480, {0, 0}, {0, 0}, &starter_knob_gauge,
                             starter_after_1, nullptr, 0x3),
};
constinit ICON starter_button = {
    .header = element_header(ELEMENT_ICON, 1490, {0, 0}, {0, 0}, &starter_knob_gauge, nullptr,
                             nullptr, 0x3),
    .source = token_source(TOKEN_STARTER), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON,
    .scale = 1.0, .num_icons = 2, .update_cb = nullptr,
};

ELEMENT_HEADER* starter_elements[] = {&starter_housing.header, nullptr};

MOUSERECT starter_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0xAB65),
    mouse_child_event({0, 0, 58, 49}, CURSOR_HAND, MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT, KEY_STARTER),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

constinit GAUGEHDR starter_knob_gauge =
    gauge_header("Starter_Knob", 40, starter_elements, starter_mouse, nullptr);
