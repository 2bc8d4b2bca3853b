// Altimeter and Altimeter_Small.
#pragma once
#include "tests/definitions/rows.h"

namespace defs {

// Four elements read token 74. Three needles have tables ending at 50000, 5000 and 500, each a
// tenth of the one before, and a moving bitmap has min 0 and max 20. The 500 needle has an extra
// first row at -1 with the same point as its 0 row. Moving bitmap 360 reads token 75, with min
// 1050 above max 930. The last inner area (123,276,54,54) holds two LEFT_REPEAT child events that
// split it into 27-pixel strips: DOWN on the left, UP on the right.
inline const GaugeRows altimeter = {
    "Korvane", "Altimeter", 100, false,
    {
        {.kind = Kind::Static, .bitmap = 430, .flags = 0x4003},
        {.kind = Kind::Icon, .bitmap = 370, .images = 1, .source = {.callback = true}, .flags = 0x4003},
        {.kind = Kind::Sprite, .bitmap = 380, .position = {221, 124}, .offset = {157, 151},
         .source = {.scale = 1.0}, .y = {.scale = 1.0}, .rotation = {.token = 76, .scale = 90.0, .callback = true},
         .flags = 0x4083},
        {.kind = Kind::Moving, .bitmap = 360, .position = {122, 49},
         .source = {.token = 75, .min = 1050.0, .max = 930.0, .callback = true}, .flags = 0x4083},
        {.kind = Kind::Needle, .bitmap = 420, .position = {150, 150}, .offset = {0, 6},
         .source = {.token = 74, .callback = true}, .table = {{150, 100, 0}, {150, 200, 50000}},
         .flags = 0x4083, .failures = {{7, 1}, {3, 2}}},
        {.kind = Kind::Needle, .bitmap = 410, .position = {150, 150}, .offset = {33, 14},
         .source = {.token = 74, .callback = true}, .table = {{150, 100, 0}, {150, 200, 5000}},
         .flags = 0x4083, .failures = {{7, 1}, {3, 2}}},
        {.kind = Kind::Needle, .bitmap = 400, .position = {150, 150}, .offset = {35, 13},
         .source = {.token = 74, .callback = true}, .table = {{150, 100, -1}, {150, 100, 0}, {150, 200, 500}},
         .flags = 0x4083, .failures = {{7, 1}, {3, 2}}},
        {.kind = Kind::Moving, .bitmap = 350, .position = {129, 208},
         .source = {.token = 74, .min = 0.0, .max = 20.0, .callback = true}, .flags = 0x4083},
        {.kind = Kind::Needle, .bitmap = 340, .position = {150, 150}, .offset = {43, 28},
         .source = {.token = 74, .callback = true}, .table = {{150, 260, 0}, {150, 40, 500}},
         .flags = 0x4083, .failures = {{7, 1}, {3, 2}}},
        {.kind = Kind::Static, .bitmap = 390, .flags = 0x3},
    },
    {
        outer_area(),
        area({0, 0, 150, 270}), host_tooltip(0x3051), end_area(),
        area({150, 0, 150, 270}), host_tooltip(0x3050), end_area(),
        area({0, 270, 300, 60}), host_tooltip(0x3054), end_area(),
        area({123, 276, 54, 54}),
        child_event({0, 0, 27, 54}, DOWN, LEFT_REPEAT, 0x1015C),  // 65884
        child_event({27, 0, 27, 54}, UP, LEFT_REPEAT, 0x1015B),   // 65883
        end_area(),
        end_area(),
        list_end(),
    },
};

// A single String element draws token 74 and gives -1 where the other elements name a bitmap. The
// tooltip sits straight on the outer area.
inline const GaugeRows altimeter_small = {
    "Korvane", "Altimeter_Small", 100, false,
    {
        {.kind = Kind::Static, .bitmap = 2440, .flags = 0x4003},
        {.kind = Kind::String, .bitmap = -1, .position = {105, 46}, .source = {.token = 74, .callback = true},
         .text = {100, 27, 5, 0x96CEEA, 0x000000, 0xFFFFFF, 700}, .flags = 0x4003,
         .failures = {{3, 3}, {7, 3}}},
        {.kind = Kind::Static, .bitmap = 2450, .flags = 0x3},
    },
    {outer_area(), host_tooltip(0x3051), end_area(), list_end()},
};

}  // namespace defs
