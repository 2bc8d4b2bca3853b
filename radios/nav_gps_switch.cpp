// NAV/GPS switch: a small two-position lever, "G" at the top and "N" at the
// bottom, choosing whether the navigation instruments follow the NAV receiver
// or the GPS. The choice is the host's (token 848); a click sends the one key
// event that changes it and sounds WAVE 10. The gauge keeps no state but its click.
#include "module/gauge_builders.h"
#include "module/gauges.h"
#include "module/host_calls.h"
#include "services/click_sound.h"

enum : uint32_t {
    TOKEN_GPS_DRIVES_NAV = 848,   // 0: NAV guidance, 1: GPS guidance
    KEY_NAV_GPS_TOGGLE = 0x10347,  // 66375
};

static constexpr uint16_t NAV_GPS_WAVE = 10;
static constexpr uint32_t NAV_GPS_HOST_TOOLTIP = 0xAB4D;  // 43853

static int32_t FSAPI nav_gps_toggle(MOUSE_CLICK* click, uint32_t mouse_flags);
static void FSAPI nav_gps_service(GAUGEHDR* gauge, uint32_t service_id, uintptr_t extra);

namespace {

constinit CLICK_SOUND nav_gps_sound = {};

// ---- element chain, back to front --------------------------------------------------
extern ICON nav_gps_lever_icon;

ELEMENT_HEADER* nav_gps_after_1[] = {&nav_gps_lever_icon.header, nullptr};

constinit STATIC_IMAGE nav_gps_plate = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 3000, {0, 0}, {0, 0}, &nav_gps_switch_gauge,
                             nav_gps_after_1, nullptr, 0x3),
};
// Image 3010 down at "N", 3011 up at "G". No callback: the host shows the image
// whose index is token 848.
constinit ICON nav_gps_lever_icon = {
    .header = element_header(ELEMENT_ICON, 3010, {0, 0}, {0, 0}, &nav_gps_switch_gauge, nullptr,
                             nullptr, 0x3),
    .source = token_source(TOKEN_GPS_DRIVES_NAV), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON,
    .scale = 1.0, .num_icons = 2, .update_cb = nullptr,
};

ELEMENT_HEADER* nav_gps_elements[] = {&nav_gps_plate.header, nullptr};

// ---- mouse rectangles: the lever's middle answers a left click ------------------------
MOUSERECT nav_gps_mouse[] = {
    mouse_parent({0, 0, 0, 0}, NAV_GPS_HOST_TOOLTIP),
    mouse_child_function({0, 19, 31, 50}, CURSOR_HAND, MOUSE_LEFTSINGLE, nav_gps_toggle),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

// ---- callbacks -------------------------------------------------------------------------

static int32_t FSAPI nav_gps_toggle(MOUSE_CLICK*, uint32_t) {
    trigger_key_event(KEY_NAV_GPS_TOGGLE, 0);
    click_sound_play(&nav_gps_sound);
    return 0;
}

static void FSAPI nav_gps_service(GAUGEHDR*, uint32_t service_id, uintptr_t extra) {
    switch (service_id) {
    case PANEL_SERVICE_PRE_INSTALL:
        click_sound_install(&nav_gps_sound, NAV_GPS_WAVE, extra);
        break;
    case PANEL_SERVICE_PRE_KILL:
        click_sound_remove(&nav_gps_sound);
        break;
    default:
        break;
    }
}

constinit GAUGEHDR nav_gps_switch_gauge =
    gauge_header("NAV_GPS_Switch", 50, nav_gps_elements, nav_gps_mouse, nav_gps_service);
