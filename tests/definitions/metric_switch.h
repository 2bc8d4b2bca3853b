// Metric_Switch, the units switch.
#pragma once
#include "tests/definitions/rows.h"

namespace defs {

// The icon has no token, so its callback alone picks one of its two images. A left click anywhere
// in the 96 × 44 switch area calls a mouse function.
inline const GaugeRows metric_switch = {
    "Korvane", "Metric_Switch", 30, true,
    {
        {.kind = Kind::Static, .bitmap = 240, .flags = 0x3},
        {.kind = Kind::Icon, .bitmap = 250, .images = 2, .source = {.callback = true}, .flags = 0x3},
    },
    {
        outer_area(), tooltip_text("Switches between metric (german) and british units"),
        child_function({0, 0, 96, 44}, HAND, LEFT),  // units_switch_click
        end_area(),
        list_end(),
    },
};

}  // namespace defs
