// Artificial_Horizon.
#pragma once
#include "tests/definitions/rows.h"

namespace defs {

// Token 80 drives both the sprite's rotation (scale -1.0) and the needle. The needle's two rows
// put -90 and 90 fifty pixels either side of its position (155,152), at x 205 and 105. The slider
// reads token 69 on both axes, with different scales. The caging-ring child event repeats its
// tooltip area's rectangle but follows that area's end_area, so it belongs to the outer area.
inline const GaugeRows artificial_horizon = {
    "Korvane", "Artificial_Horizon", 100, false,
    {
        {.kind = Kind::Static, .bitmap = 1000, .flags = 0x4003},
        {.kind = Kind::Slider, .bitmap = 1060, .position = {147, 232}, .source = {.token = 69, .scale = 0.3359375},
         .y = {.token = 69, .scale = -0.0003662109375, .callback = true}, .flags = 0x4083},
        {.kind = Kind::Sprite, .bitmap = 1010, .position = {70, 79}, .offset = {155, 152},
         .source = {.scale = 0}, .y = {.token = 78, .scale = 1.0, .callback = true},
         .rotation = {.token = 80, .scale = -1.0}, .flags = 0x4083, .failures = {{8, 0}, {2, 0}, {4, 0}}},
        {.kind = Kind::Needle, .bitmap = 1020, .position = {155, 152}, .offset = {70, 7}, .source = {.token = 80},
         .table = {{205, 152, -90}, {105, 152, 90}}, .flags = 0x4083, .failures = {{8, 0}, {2, 0}, {4, 0}}},
        {.kind = Kind::Static, .bitmap = 1030, .position = {52, 70}, .flags = 0x4003},
        {.kind = Kind::Icon, .bitmap = 1050, .images = 1, .position = {116, 37}, .source = {.callback = true},
         .flags = 0x4003},
        {.kind = Kind::Static, .bitmap = 1040, .flags = 0x3},
        {.kind = Kind::Icon, .bitmap = 1070, .images = 1, .source = {.token = 825, .callback = true}, .flags = 0x3},
    },
    {
        outer_area(),
        area({0, 0, 304, 222}), host_tooltip(0x3092), end_area(),
        area({85, 223, 138, 33}, 0xab61), end_area(),
        area({123, 272, 63, 26}), tooltip_text("Turns caging ring"), end_area(),
        child_event({123, 272, 63, 26}, HAND, LEFT, 0x10345),  // 66373
        end_area(),
        list_end(),
    },
};

}  // namespace defs
