// Radio_NAV_E10K: the megahertz and decimals discs behind their windows, the
// front plate, the tuning knob, the tone and main switches and the power lamp.
// The sprites turn only: no X or Y source, X and Y scales 0.
#pragma once
#include "tests/definitions/rows.h"

namespace defs {

namespace nav {
// The three tooltips share one array: the frequency, tone switch, main switch.
inline const std::vector<Arg> tooltip_args = {Arg::Number, Arg::Text, Arg::Text};
}  // namespace nav

inline const GaugeRows radio_nav_e10k = {
    "Korvane", "Radio_NAV_E10K", 100, true,
    {
        {.kind = Kind::Static, .bitmap = 2300, .flags = 0x4003},
        {.kind = Kind::Sprite, .bitmap = 2310, .position = {161, 20}, .offset = {177, 163},
         .rotation = {.scale = 9.0, .callback = true}, .flags = 0x4083},   // megahertz disc
        {.kind = Kind::Sprite, .bitmap = 2320, .position = {161, 35}, .offset = {177, 163},
         .rotation = {.scale = 90.0, .callback = true}, .flags = 0x4083},  // decimals disc
        {.kind = Kind::Static, .bitmap = 2360, .flags = 0x3},              // front plate
        {.kind = Kind::Sprite, .bitmap = 2330, .position = {3, 24}, .offset = {88, 109},
         .rotation = {.scale = -1.0, .callback = true}, .flags = 0x83},    // tuning knob
        {.kind = Kind::Icon, .bitmap = 2370, .images = 2, .position = {16, 201}, .source = {.callback = true},
         .flags = 0x3},  // tone switch
        {.kind = Kind::Icon, .bitmap = 2340, .images = 2, .position = {92, 201}, .source = {.callback = true},
         .flags = 0x3},  // main switch
        {.kind = Kind::Icon, .bitmap = 2350, .images = 1, .position = {32, 12}, .source = {.callback = true},
         .flags = 0x7, .failures = {{21, 3}, {14, 0}}},  // power lamp
    },
    {
        outer_area(),
        area({0, 0, 350, 195}), tooltip_format("Navigation Radio NAV1 - %1!07.3f! MHz", nav::tooltip_args),
        end_area(),
        area({16, 201, 74, 74}), tooltip_format("Tone switch (%2!s!)", nav::tooltip_args), end_area(),
        area({92, 201, 74, 74}), tooltip_format("NAV1 main switch (%3!s!)", nav::tooltip_args), end_area(),
        child_function({3, 24, 85, 170}, DOWN, BOTH_REPEAT),  // tune down
        child_function({88, 24, 85, 170}, UP, BOTH_REPEAT),   // tune up
        child_function({92, 201, 74, 74}, HAND, LEFT),        // main switch
        child_function({16, 201, 74, 74}, HAND, LEFT),        // tone switch
        end_area(),
        list_end(),
    },
};

}  // namespace defs
