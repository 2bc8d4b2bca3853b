// Turn_Coordinator and Vertical_Speed.
#pragma once
#include "tests/definitions/rows.h"

namespace defs {

// Five elements, in list order. The slider follows token 69 on both axes: x by 0.578125 per unit,
// and y by -0.000244140625 through a callback. The needle reads token 70 through four rows, and
// the -5 and 5 rows repeat the points of -4.5 and 4.5. So any value past ±4.5 leaves it at (60,
// 81) or (240, 81). One outer area carries the host tooltip for the whole face.
inline const GaugeRows turn_coordinator = {
    "Korvane", "Turn_Coordinator", 100, false,
    {
        {.kind = Kind::Static, .bitmap = 440, .flags = 0x4003},
        {.kind = Kind::Slider, .bitmap = 460, .position = {141, 172}, .source = {.token = 69, .scale = 0.578125},
         .y = {.token = 69, .scale = -0.000244140625, .callback = true}, .flags = 0x4083},
        {.kind = Kind::Icon, .bitmap = 470, .images = 1, .position = {137, 169}, .flags = 0x4003},
        {.kind = Kind::Needle, .bitmap = 450, .position = {150, 251}, .offset = {22, 14},
         .source = {.token = 70, .callback = true},
         .table = {{60, 81, -5}, {60, 81, -4.5}, {240, 81, 4.5}, {240, 81, 5}}, .flags = 0x4083,
         .failures = {{18, 1}, {20, 2}}},
        {.kind = Kind::Static, .bitmap = 480, .flags = 0x3},
    },
    {outer_area(), host_tooltip(0x3090), end_area(), list_end()},
};

// The two needles share bitmap 1130, pivot (150, 150) and token 65, and differ only in their
// tables. The first stops at (259, 170) or (259, 130) beyond ±7802.88. The second stops at (228,
// 228) or (228, 72) beyond ±3840. The dual-scale units test reads elements 1 to 4 of this gauge by
// position, so reordering them breaks it. The two tooltip areas split the 300×300 face into an
// upper and a lower half.
inline const GaugeRows vertical_speed = {
    "Korvane", "Vertical_Speed", 100, false,
    {
        {.kind = Kind::Static, .bitmap = 1120, .flags = 0x4003},
        {.kind = Kind::Icon, .bitmap = 1160, .images = 1, .source = {.callback = true}, .flags = 0x4003},
        {.kind = Kind::Needle, .bitmap = 1130, .position = {150, 150}, .offset = {36, 15},
         .source = {.token = 65, .callback = true},
         .table = {{259, 170, -9103.35970869249},
                   {259, 170, -7802.879750307849},
                   {176, 257, -3901.4398751539243},
                   {119, 257, -2600.9599167692827},
                   {65, 222, -1300.4799583846413},
                   {30, 150, 0},
                   {65, 78, 1300.4799583846413},
                   {119, 42, 2600.9599167692827},
                   {177, 45, 3901.4398751539243},
                   {259, 130, 7802.879750307849},
                   {259, 130, 9103.35970869249}},
         .flags = 0x4083, .failures = {{19, 1}, {3, 2}}},
        {.kind = Kind::Needle, .bitmap = 1130, .position = {150, 150}, .offset = {36, 15},
         .source = {.token = 65, .callback = true},
         .table = {{228, 228, -5120}, {228, 228, -3840}, {36, 150, 0}, {228, 72, 3840}, {228, 72, 5120}},
         .flags = 0x4083, .failures = {{19, 1}, {3, 2}}},
        {.kind = Kind::Icon, .bitmap = 1150, .images = 1, .source = {.callback = true}, .flags = 0x4003},
        {.kind = Kind::Static, .bitmap = 1140, .flags = 0x3},
    },
    {
        outer_area(),
        area({0, 0, 300, 150}), host_tooltip(0x3099), end_area(),
        area({0, 150, 300, 150}), host_tooltip(0x3098), end_area(),
        end_area(),
        list_end(),
    },
};

}  // namespace defs
