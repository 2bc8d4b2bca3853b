// Sollwick: "Magneto 1" and "Magneto 2" (version-700 headers, older icon layout).
#pragma once
#include "tests/definitions/rows.h"

namespace defs {

// Both magneto gauges share this list. The two 34-wide rectangles cover y 0 to 41 and y 55 to 96,
// so clicks in the 14-pixel gap between them reach no child area.
inline const std::vector<MouseRow> magneto_mouse = {
    outer_area(0xA016),
    child_function({0, 0, 34, 41}, UP, LEFT),     // lever up
    child_function({0, 55, 34, 41}, DOWN, LEFT),  // lever down
    end_area(),
    list_end(),
};

// Unlike the Korvane plates, the plate here has flags 0x1. The lever icon picks one of four images
// from token 132 through its callback.
inline const GaugeRows magneto_1 = {
    "Sollwick", "Magneto 1", 100, false,
    {
        {.kind = Kind::Static, .bitmap = 4096, .flags = 0x1},
        {.kind = Kind::Icon, .bitmap = 4352, .images = 4, .source = {.token = 132, .callback = true}, .flags = 0x3},
    },
    magneto_mouse,
};

// This gauge matches Magneto 1 except for its bitmaps and token 167.
inline const GaugeRows magneto_2 = {
    "Sollwick", "Magneto 2", 100, false,
    {
        {.kind = Kind::Static, .bitmap = 4608, .flags = 0x1},
        {.kind = Kind::Icon, .bitmap = 4864, .images = 4, .source = {.token = 167, .callback = true}, .flags = 0x3},
    },
    magneto_mouse,
};

}  // namespace defs
