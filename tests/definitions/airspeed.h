// Airspeed: a km/h face and a knots face, one needle each.
#pragma once
#include "tests/definitions/rows.h"

namespace defs {

// The two needles share bitmap, position, offset, token 61 and failures, and differ only in their
// tables, whose last values are 800 and 500. The last two rows of each table repeat one point. The
// 100 is the width panel-host list prints for Airspeed. The mouse list splits the 300-wide face
// into top and bottom halves, each with its own tooltip, and the third end_area closes the outer
// area.
inline const GaugeRows airspeed = {
    "Korvane", "Airspeed", 100, false,
    {
        {.kind = Kind::Static, .bitmap = 300, .flags = 0x4003},
        {.kind = Kind::Icon, .bitmap = 330, .images = 1, .source = {.callback = true}, .flags = 0x4003},
        {.kind = Kind::Needle, .bitmap = 310, .position = {150, 150}, .offset = {43, 28},
         .source = {.token = 61, .callback = true},
         .table = {{150, 267, 0}, {136, 268, 80}, {120, 250, 100}, {127, 51, 400}, {186, 260, 750},
                   {186, 260, 800}},
         .flags = 0x4083, .failures = {{6, 2}, {3, 2}}},
        {.kind = Kind::Needle, .bitmap = 310, .position = {150, 150}, .offset = {43, 28},
         .source = {.token = 61, .callback = true},
         .table = {{150, 267, 0}, {134, 255, 40}, {118, 252, 50}, {183, 52, 250}, {200, 248, 400},
                   {200, 248, 500}},
         .flags = 0x4083, .failures = {{6, 2}, {3, 2}}},
        {.kind = Kind::Static, .bitmap = 320, .flags = 0x3},
    },
    {
        outer_area(),
        area({0, 0, 300, 150}), host_tooltip(0x3002), end_area(),
        area({0, 150, 300, 150}), host_tooltip(0x3001), end_area(),
        end_area(),
        list_end(),
    },
};

}  // namespace defs
