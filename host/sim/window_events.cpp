#include "host/sim/window_events.h"

namespace host {

bool Cockpit::open_window(uint32_t id, bool open) {
    auto it = windows.find(int(id));
    if (id > uint32_t(INT32_MAX) || it == windows.end()) return false;
    it->second = open;
    return true;
}

bool Cockpit::toggle_window(uint32_t id) {
    auto it = windows.find(int(id));
    if (id > uint32_t(INT32_MAX) || it == windows.end()) return false;
    it->second = !it->second;
    return true;
}

namespace {

void step_view(Cockpit& c, int delta) { c.view = ((c.view + delta) % kViewModes + kViewModes) % kViewModes; }

// ---- window and view events: one row per event, value as the event carries it ----
const CockpitEventRule kCockpitRules[] = {
    // id       name               apply
    // The window-toggle buttons: the value is the panel window identifier.
    {0x103CA, "PANEL_ID_TOGGLE", [](Cockpit& c, uint32_t id) { c.toggle_window(id); }},
    {0x103CB, "PANEL_ID_OPEN", [](Cockpit& c, uint32_t id) { c.open_window(id, true); }},
    {0x103CC, "PANEL_ID_CLOSE", [](Cockpit& c, uint32_t id) { c.open_window(id, false); }},
    // Views: reset to the cockpit view, one mode on, one mode back.
    {0x10153, "VIEW_RESET", [](Cockpit& c, uint32_t) { c.view = 0; }},
    {0x100C6, "VIEW_MODE_NEXT", [](Cockpit& c, uint32_t) { step_view(c, +1); }},
    {0x100C7, "VIEW_MODE_PREVIOUS", [](Cockpit& c, uint32_t) { step_view(c, -1); }},
    // Kneeboard_Toggle, ATC_Toggle, Map_Toggle.
    {0x10154, "KNEEBOARD_TOGGLE", [](Cockpit& c, uint32_t) { c.kneeboard = !c.kneeboard; }},
    {0x1001C, "ATC_MENU_TOGGLE", [](Cockpit& c, uint32_t) { c.atc_menu = !c.atc_menu; }},
    {0x10380, "MAP_TOGGLE", [](Cockpit& c, uint32_t) { c.map = !c.map; }},
};

}  // namespace

const CockpitEventRule* find_cockpit_event_rule(uint32_t id) {
    for (const CockpitEventRule& r : kCockpitRules)
        if (r.id == id) return &r;
    return nullptr;
}

}  // namespace host
