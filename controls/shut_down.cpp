// Shut_Down: an invisible gauge (one black 5 x 5 image, which the host does not
// draw) whose only work is the window-connection reset: when the panel connects
// to its window (service 14) while token 60 is above zero, every radio is
// switched off and the identifier tones go off (module/radio_switches.h).
#include "module/gauge_builders.h"
#include "module/gauges.h"
#include "module/host_calls.h"
#include "module/radio_switches.h"

enum : uint32_t { TOKEN_RADIOS_RESET_CONDITION = 60 };

static void FSAPI shut_down_window_reset(GAUGEHDR* gauge, uint32_t service_id, uintptr_t extra);

namespace {

constinit STATIC_IMAGE shut_down_image = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 40, {0, 0}, {0, 0}, &shut_down_gauge, nullptr,
                             nullptr, 0x3),
};

ELEMENT_HEADER* shut_down_elements[] = {&shut_down_image.header, nullptr};

MOUSERECT shut_down_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

// ---- callbacks -------------------------------------------------------------------------

// Every connection with token 60 above zero repeats the whole reset, events
// included; NaN is not above zero.
static void FSAPI shut_down_window_reset(GAUGEHDR*, uint32_t service_id, uintptr_t) {
    if (service_id != PANEL_SERVICE_CONNECT_TO_WINDOW) return;
    if (!(lookup_number(TOKEN_RADIOS_RESET_CONDITION) > 0.0)) return;
    radio_switch_block_off();
}

constinit GAUGEHDR shut_down_gauge =
    gauge_header("Shut_Down", 30, shut_down_elements, shut_down_mouse, shut_down_window_reset);
