// Stall warning lamp: a red lamp lit while the host's stall warning (token 67)
// is above 0.
#include "module/gauge_builders.h"
#include "module/gauges.h"

// Each update, the lamp icon takes token 67, and stall_warning_light_lamp maps it to image 0 (lit)
// or -1 (dark). The gauge keeps no state, and its mouse list gives only the parent rectangle, with
// no click actions. The housing image is drawn first and chains to the lamp.
enum : uint32_t { TOKEN_STALL_WARNING = 67 };

static constexpr double LAMP_LIT = 0.0;
static constexpr double LAMP_DARK = -1.0;

static double FSAPI stall_warning_light_lamp(ICON* element);

namespace {

const FAILURE_RECORD stall_lamp_failures[] = {
    {2, 0, 0},
    {20, 3, 0},
    {0, 0, 0},
};

// ---- element chain, back to front --------------------------------------------------
extern ICON stall_lamp;

ELEMENT_HEADER* stall_after_1[] = {&stall_lamp.header, nullptr};

constinit STATIC_IMAGE stall_housing = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 1460, {0, 0}, {0, 0}, &stall_warning_light_gauge,
                             stall_after_1, nullptr, 0x3),
};
constinit ICON stall_lamp = {
    .header = element_header(ELEMENT_ICON, 1470, {0, 0}, {0, 0}, &stall_warning_light_gauge, nullptr,
                             stall_lamp_failures, 0x3),
    .source = token_source(TOKEN_STALL_WARNING), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON,
    .scale = 1.0, .num_icons = 1, .update_cb = stall_warning_light_lamp,
};

ELEMENT_HEADER* stall_elements[] = {&stall_housing.header, nullptr};

MOUSERECT stall_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0xAB8E),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

// ---- callbacks -------------------------------------------------------------------------

static double FSAPI stall_warning_light_lamp(ICON* element) {
    // Only a value strictly above 0 lights the lamp: 0.5 is lit, while 0, any negative value and
    // NaN (every comparison with it is false) leave the lamp dark.
    return element->source.var_value.n > 0.0 ? LAMP_LIT : LAMP_DARK;
}

constinit GAUGEHDR stall_warning_light_gauge =
    gauge_header("Stall_Warning_Light", 30, stall_elements, stall_mouse, nullptr);
