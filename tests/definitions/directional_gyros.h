// Directionnal_Gyro and Directionnal_Gyro_Small: the same knob areas in both.
#pragma once
#include "tests/definitions/rows.h"

namespace defs {

// Both gyros share this list, so a change here changes both. The two child functions are 40 by 60
// rectangles that meet at x 150 and together span 110 to 190 across and 120 to 180 down. The host
// tooltip is on the outer area.
inline const std::vector<MouseRow> gyro_mouse = {
    outer_area(), host_tooltip(0x3208),
    child_function({110, 120, 40, 60}, DOWN, BOTH_REPEAT),  // gyro_course_down
    child_function({150, 120, 40, 60}, UP, BOTH_REPEAT),    // gyro_course_up
    end_area(),
    list_end(),
};

// Sprite 270 turns with token 84. Token 855 is drawn by a needle with no table, while the small
// gyro draws the same token as a sprite.
inline const GaugeRows directional_gyro = {
    "Korvane", "Directionnal_Gyro", 100, false,
    {
        {.kind = Kind::Static, .bitmap = 260, .flags = 0x3},
        {.kind = Kind::Sprite, .bitmap = 270, .position = {18, 18}, .offset = {150, 150}, .source = {.scale = 1.0},
         .y = {.scale = 1.0}, .rotation = {.token = 84, .scale = 1.0}, .flags = 0x4083,
         .failures = {{20, 1}, {11, 1}}},
        {.kind = Kind::Needle, .bitmap = 290, .position = {150, 150}, .offset = {106, 83},
         .source = {.token = 855, .callback = true}, .flags = 0x4083, .failures = {{20, 1}, {11, 1}}},
        {.kind = Kind::Static, .bitmap = 280, .flags = 0x3},
    },
    gyro_mouse,
};

// The layout matches the large gyro but uses its own bitmaps. Token 855 turns sprite 2430 with
// scale -1.0, the opposite sign to the 1.0 that token 84 uses on sprite 2410.
inline const GaugeRows directional_gyro_small = {
    "Korvane", "Directionnal_Gyro_Small", 100, false,
    {
        {.kind = Kind::Static, .bitmap = 2400, .flags = 0x3},
        {.kind = Kind::Sprite, .bitmap = 2410, .position = {18, 18}, .offset = {150, 150}, .source = {.scale = 1.0},
         .y = {.scale = 1.0}, .rotation = {.token = 84, .scale = 1.0}, .flags = 0x4083,
         .failures = {{20, 1}, {11, 1}}},
        {.kind = Kind::Sprite, .bitmap = 2430, .position = {45, 45}, .offset = {150, 150}, .source = {.scale = 1.0},
         .y = {.scale = 1.0}, .rotation = {.token = 855, .scale = -1.0, .callback = true}, .flags = 0x4083,
         .failures = {{20, 1}, {11, 1}}},
        {.kind = Kind::Static, .bitmap = 2420, .flags = 0x3},
    },
    gyro_mouse,
};

}  // namespace defs
