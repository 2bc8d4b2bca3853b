// The panel windows that have names: the names a window button's parameter text
// may give instead of a number, and the names a panel file's `ident=` takes.
// One table for both, so that a button and the window it names always agree.
#pragma once

#include <stdint.h>

struct WindowName {
    const char* name;
    int32_t id;
};

// In the order a button's parameter text is tested: the first name the text
// begins with wins (a name that begins another stands after it).
inline constexpr WindowName kWindowNames[] = {
    {"MAIN_PANEL",           0},
    {"RADIO_STACK_PANEL",   50},
    {"COMPASS_PANEL",       75},
    {"ANNUNCIATOR_PANEL",  125},
    {"ANNUNCIATOR2_PANEL", 150},
    {"COLLECTIVE_PANEL",   200},
    {"THROTTLE_PANEL",      10},
    {"MINI_CONTROLS_PANEL", 100},
    {"IFR_MAIN_PANEL",     175},
    {"GPS_PANEL",          225},
    {"OVERHEAD_PANEL",     250},
};
