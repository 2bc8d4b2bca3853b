// The three single-lamp gauges: Flaps_Light, Low_Fuel_Light and
// Stall_Warning_Light. A housing, and one icon over it for the lit lamp.
#pragma once
#include "tests/definitions/rows.h"

namespace defs {

inline const GaugeRows flaps_light = {
    "Korvane", "Flaps_Light", 30, false,
    {
        {.kind = Kind::Static, .bitmap = 2380, .flags = 0x3},  // housing, unlit
        // Dimmest amber (image 0) to brightest yellow (image 3) by token 330.
        {.kind = Kind::Icon, .bitmap = 2390, .images = 4, .source = {.token = 330, .callback = true},
         .flags = 0x7, .failures = {{20, 0}}},
    },
    {
        outer_area(),
        tooltip_format("Flaps position light (%1!s!)", {Arg::Text}),
        child_function({0, 0, 67, 43}, HAND, LEFT_REPEAT),  // lamp test
        end_area(),
        list_end(),
    },
};

inline const GaugeRows low_fuel_light = {
    "Korvane", "Low_Fuel_Light", 15, false,
    {
        {.kind = Kind::Static, .bitmap = 1420, .flags = 0x3},
        {.kind = Kind::Icon, .bitmap = 1430, .images = 1, .source = {.token = 289, .callback = true},
         .flags = 0x7, .failures = {{20, 3}}},
    },
    {outer_area(0xAB2B), end_area(), list_end()},
};

inline const GaugeRows stall_warning_light = {
    "Korvane", "Stall_Warning_Light", 30, false,
    {
        {.kind = Kind::Static, .bitmap = 1460, .flags = 0x3},
        {.kind = Kind::Icon, .bitmap = 1470, .images = 1, .source = {.token = 67, .callback = true},
         .flags = 0x3, .failures = {{2, 0}, {20, 3}}},
    },
    {outer_area(0xAB8E), end_area(), list_end()},
};

}  // namespace defs
