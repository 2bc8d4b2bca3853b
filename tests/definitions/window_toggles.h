// The eleven window-toggle buttons: one face, one outer area, an optional fixed
// tooltip text and one click area each. Eight call the shared mouse function and
// have the shared gauge callback (parameter options); three let the host send a
// fixed key event and carry no code.
#pragma once
#include "tests/definitions/rows.h"

namespace defs {

// One button as a row of the buttons' table: `event` 0 means the click calls the
// mouse function of the eight programmable buttons.
struct ToggleButton {
    const char* name;
    int face;
    uint32_t help_id;
    const char* tooltip;  // fixed tooltip text, or none
    uint32_t event;
};

constexpr uint32_t BY_FUNCTION = 0;

inline GaugeRows toggle_button(const ToggleButton& b) {
    constexpr Box button = {3, 3, 13, 13};
    std::vector<MouseRow> mouse = {outer_area(b.help_id)};
    if (b.tooltip != nullptr) mouse.push_back(tooltip_text(b.tooltip));
    mouse.push_back(b.event == BY_FUNCTION ? child_function(button, HAND, LEFT)
                                           : child_event(button, HAND, LEFT, b.event));
    mouse.push_back(end_area());
    mouse.push_back(list_end());
    return {
        "Korvane", b.name, 19, b.event == BY_FUNCTION,
        {{.kind = Kind::Static, .bitmap = b.face, .flags = 0x3}},
        std::move(mouse),
    };
}

inline const GaugeRows invisible_toggle = toggle_button({"Invisible_Toggle", 100, 0, nullptr, BY_FUNCTION});
inline const GaugeRows close_subpanel = toggle_button({"Close_Subpanel", 110, 0, "Close the subpanel", BY_FUNCTION});
inline const GaugeRows radios_toggle = toggle_button({"Radios_Toggle", 120, 0xAB86, nullptr, BY_FUNCTION});
inline const GaugeRows landing_view_toggle =
    toggle_button({"Landing_View_Toggle", 130, 0, "Switch between Normal and Landing view", BY_FUNCTION});
inline const GaugeRows gps_toggle = toggle_button({"GPS_Toggle", 140, 0xAB87, nullptr, BY_FUNCTION});
inline const GaugeRows throttle_toggle = toggle_button({"Throttle_Toggle", 150, 0xAB88, nullptr, BY_FUNCTION});
inline const GaugeRows compass_toggle = toggle_button({"Compass_Toggle", 160, 0xAB89, nullptr, BY_FUNCTION});
inline const GaugeRows fuel_toggle =
    toggle_button({"Fuel_Toggle", 170, 0xAB8A, "Display/Hide the fuel subpanel", BY_FUNCTION});
inline const GaugeRows kneeboard_toggle = toggle_button({"Kneeboard_Toggle", 60, 0xAB93, nullptr, 0x10154});
inline const GaugeRows atc_toggle = toggle_button({"ATC_Toggle", 80, 0xAB94, nullptr, 0x1001C});
inline const GaugeRows map_toggle = toggle_button({"Map_Toggle", 70, 0xAB8F, nullptr, 0x10380});

}  // namespace defs
