// Gear_Lamps (two lamps per main gear leg and the lamp-test switch) and
// Gear_Lever (the lever base and the lever, whose image is token 331).
#pragma once
#include "tests/definitions/rows.h"

namespace defs {

inline const GaugeRows gear_lamps = {
    "Korvane", "Gear_Lamps", 50, true,
    {
        {.kind = Kind::Static, .bitmap = 2130, .flags = 0x3},  // indicator plate
        // Test switch lever: image 1 while the lamp test runs.
        {.kind = Kind::Icon, .bitmap = 2160, .images = 2, .position = {64, 127}, .source = {.callback = true},
         .flags = 0x3},
        {.kind = Kind::Icon, .bitmap = 2150, .images = 1, .position = {111, 43},
         .source = {.token = 334, .callback = true}, .flags = 0x7, .failures = {{20, 3}}},  // right red
        {.kind = Kind::Icon, .bitmap = 2140, .images = 1, .position = {128, 106},
         .source = {.token = 334, .callback = true}, .flags = 0x7, .failures = {{20, 3}}},  // right green
        {.kind = Kind::Icon, .bitmap = 2150, .images = 1, .position = {49, 43},
         .source = {.token = 333, .callback = true}, .flags = 0x7, .failures = {{20, 3}}},  // left red
        {.kind = Kind::Icon, .bitmap = 2140, .images = 1, .position = {31, 106},
         .source = {.token = 333, .callback = true}, .flags = 0x7, .failures = {{20, 3}}},  // left green
    },
    {
        outer_area(0xAB31),
        child_function({64, 127, 74, 50}, HAND, LEFT),  // lamp test
        end_area(),
        list_end(),
    },
};

inline const GaugeRows gear_lever = {
    "Korvane", "Gear_Lever", 40, false,
    {
        {.kind = Kind::Static, .bitmap = 3090, .flags = 0x3},  // lever base
        // Image 0 with the lever up, 1 with it down (token 331 of 16000 or more).
        {.kind = Kind::Icon, .bitmap = 3100, .images = 2, .source = {.token = 331, .callback = true},
         .flags = 0x3},
    },
    {
        outer_area(),
        host_tooltip(0x3131),
        child_event({0, 0, 70, 85}, DOWN, LEFT_REPEAT, 0x10022),  // gear lever
        end_area(),
        list_end(),
    },
};

}  // namespace defs
