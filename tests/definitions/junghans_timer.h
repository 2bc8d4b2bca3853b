// Junghans_Timer: clock, stopwatch and the turning bezel.
#pragma once
#include "tests/definitions/rows.h"

namespace defs {

inline const GaugeRows junghans_timer = {
    "Korvane", "Junghans_Timer", 100, false,
    {
        {.kind = Kind::Static, .bitmap = 2000, .flags = 0x4003},
        // Bezel ring: no tokens, turned by its rotation callback only.
        {.kind = Kind::Sprite, .bitmap = 2060, .position = {21, 24}, .offset = {138, 139},
         .source = {.scale = 0}, .y = {.scale = 0}, .rotation = {.scale = 1.0, .callback = true}, .flags = 0x4083},
        {.kind = Kind::Needle, .bitmap = 2040, .position = {138, 139}, .offset = {6, 6}, .source = {.token = 557},
         .table = {{138, 39, 0}, {138, 239, 21600}}, .flags = 0x4083},  // hour hand
        {.kind = Kind::Needle, .bitmap = 2030, .position = {138, 139}, .offset = {7, 7}, .source = {.token = 557},
         .table = {{138, 39, 0}, {138, 239, 1800}}, .flags = 0x4083},  // minute hand
        {.kind = Kind::Needle, .bitmap = 2020, .position = {138, 183}, .offset = {6, 6},
         .source = {.token = 604, .callback = true}, .table = {{138, 153, 0}, {138, 213, 450}},
         .flags = 0x4083},  // stopwatch counter hand
        {.kind = Kind::Needle, .bitmap = 2010, .position = {138, 139}, .offset = {8, 8},
         .source = {.token = 604, .callback = true}, .table = {{138, 39, 0}, {138, 239, 30}},
         .flags = 0x4083},  // stopwatch seconds hand
        {.kind = Kind::Static, .bitmap = 2050, .flags = 0x3},
    },
    {
        outer_area(0xAB16),
        child_function({110, 262, 45, 45}, HAND, LEFT),           // start/stop (the crown)
        child_function({197, 273, 30, 40}, UP, LEFT_REPEAT),      // reset (the pin)
        child_function({22, 85, 30, 103}, UP, LEFT_REPEAT),       // bezel a step forward
        child_function({223, 85, 30, 103}, DOWN, LEFT_REPEAT),    // bezel a step back
        end_area(),
        list_end(),
    },
};

}  // namespace defs
