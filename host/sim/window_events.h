// What the stand-in host shows besides the gauges: which panel windows are open,
// the view mode and the kneeboard, ATC menu and map. Changed by the window and
// view key events (the rows below) and by panel_window_toggle.
#pragma once

#include <cstdint>
#include <map>

namespace host {

// The view modes the "next" and "previous" view events cycle through; 0 is
// the normal cockpit view, which the reset event brings back.
constexpr int kViewModes = 4;

struct Cockpit {
    std::map<int, bool> windows;  // panel window identifier -> open
    int view = 0;                 // 0 .. kViewModes - 1
    bool kneeboard = false;
    bool atc_menu = false;
    bool map = false;

    // Opens, closes or toggles a window the panel has; an unknown identifier
    // changes nothing. Returns whether the window is known.
    bool open_window(uint32_t id, bool open);
    bool toggle_window(uint32_t id);
};

struct CockpitEventRule {
    uint32_t id;
    const char* name;
    void (*apply)(Cockpit& cockpit, uint32_t value);
};

// The rule for a window or view event, or null when the event is not one.
const CockpitEventRule* find_cockpit_event_rule(uint32_t id);

}  // namespace host
