// Works the radios' main and tone switches the way a pilot does: by clicking the
// switch on its radio gauge, whose tooltip ("... (on)" / "... (off)") tells the
// state the module holds without an update of the radio. For tests that load the module from its file and so reach its
// state only through the host.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "host/sim/stand_in_host.h"

namespace radio_helper {

struct SwitchPlace {
    const char* gauge;  // the radio the switch sits on
    int x, y;           // a point inside its click area (for a two-halved switch, the "on" half)
    int off_x = -1, off_y = -1;  // the "off" half of a two-halved switch
};

constexpr SwitchPlace kAdfMain{"Radio_ADF_EZ6", 535, 400};
constexpr SwitchPlace kAdfTone{"Radio_ADF_EZ6", 78, 403};
constexpr SwitchPlace kNav1Main{"Radio_NAV_E10K", 129, 238};
constexpr SwitchPlace kNav1Tone{"Radio_NAV_E10K", 53, 238};
constexpr SwitchPlace kCom1Main{"Radio_COM_SK10", 45, 46};
constexpr SwitchPlace kXpdrMain{"Radio_XPDR_FUG25A6", 113, 145, 88, 145};
constexpr SwitchPlace kAllSwitches[] = {kAdfMain, kAdfTone, kCom1Main, kNav1Main, kNav1Tone, kXpdrMain};

// The radio carrying `s`, added to the panel when it is not there yet (install it
// with the others).
inline host::GaugeInstance* radio_of(host::Host& host, const SwitchPlace& s) {
    if (host::GaugeInstance* g = host.find_instance(s.gauge)) return g;
    std::string error;
    host::GaugeInstance* g = host.add_gauge("Korvane", s.gauge, host::GaugeLine{}, 0, &error);
    EXPECT_NE(g, nullptr) << error;
    return g;
}

inline bool is_on(host::Host& host, const SwitchPlace& s) {
    host::GaugeInstance* g = host.find_instance(s.gauge);
    if (g == nullptr) {
        ADD_FAILURE() << s.gauge << " is not on the panel";
        return false;
    }
    std::string text = host.tooltip(*g, s.x, s.y).value_or("");
    auto ends_with = [&](const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    if (ends_with("(on)")) return true;
    if (!ends_with("(off)")) ADD_FAILURE() << s.gauge << " at " << s.x << "," << s.y << ": " << text;
    return false;
}

// Clicks the switch when it stands the other way.
inline void set_switch(host::Host& host, const SwitchPlace& s, bool on) {
    if (is_on(host, s) != on) {
        bool halves = s.off_x >= 0;
        host.click(*host.find_instance(s.gauge), halves && !on ? s.off_x : s.x,
                   halves && !on ? s.off_y : s.y, MOUSE_LEFTSINGLE);
    }
    ASSERT_EQ(is_on(host, s), on) << s.gauge << " switch at " << s.x << "," << s.y;
}

}  // namespace radio_helper
