// Radio_COM_SK10: two frequency discs behind the reading window, the tuning knob,
// the main switch and the power lamp. The sprites turn only: no X or Y source.
#pragma once
#include "tests/definitions/rows.h"

namespace defs {

inline const GaugeRows radio_com_sk10 = {
    "Korvane", "Radio_COM_SK10", 100, true,
    {
        {.kind = Kind::Static, .bitmap = 2230, .flags = 0x4003},
        {.kind = Kind::Sprite, .bitmap = 2240, .position = {158, 10}, .offset = {178, 178},
         .rotation = {.scale = 9.0, .callback = true}, .flags = 0x4083},   // MHz disc
        {.kind = Kind::Sprite, .bitmap = 2250, .position = {158, 28}, .offset = {178, 178},
         .rotation = {.scale = 90.0, .callback = true}, .flags = 0x4083},  // fraction disc
        {.kind = Kind::Static, .bitmap = 2290, .flags = 0x3},
        {.kind = Kind::Sprite, .bitmap = 2260, .position = {88, 166}, .offset = {175, 253},
         .rotation = {.scale = -1.0, .callback = true}, .flags = 0x83},    // tuning knob
        {.kind = Kind::Icon, .bitmap = 2270, .images = 2, .position = {5, 6}, .source = {.callback = true},
         .flags = 0x3},
        {.kind = Kind::Icon, .bitmap = 2280, .images = 1, .position = {313, 293}, .source = {.callback = true},
         .flags = 0x7, .failures = {{21, 3}, {9, 0}}},
    },
    {
        outer_area(),
        area({90, 0, 260, 90}),
        tooltip_format("Communications Radio COM1 - %1!07.3f! MHz", {Arg::Number, Arg::Text}),
        end_area(),
        area({0, 90, 350, 270}),
        tooltip_format("Communications Radio COM1 - %1!07.3f! MHz", {Arg::Number, Arg::Text}),
        end_area(),
        area({0, 0, 90, 90}),
        tooltip_format("COM1 main switch (%2!s!)", {Arg::Number, Arg::Text}),
        end_area(),
        child_function({88, 166, 87, 174}, DOWN, BOTH_REPEAT),  // tune down
        child_function({175, 166, 87, 174}, UP, BOTH_REPEAT),  // tune up
        child_function({5, 6, 80, 80}, HAND, LEFT),             // main switch
        end_area(),
        list_end(),
    },
};

}  // namespace defs
