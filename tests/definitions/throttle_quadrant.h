// Throttle_Quadrant: the plate, the propeller-pitch knob and the throttle lever,
// two sliders that move on Y only; each slot has its own tooltip area and its own
// click-and-drag area.
#pragma once
#include "tests/definitions/rows.h"

namespace defs {

inline const GaugeRows throttle_quadrant = {
    "Korvane", "Throttle_Quadrant", 90, false,
    {
        {.kind = Kind::Static, .bitmap = 3020, .flags = 0x3},
        // Propeller knob: rises 56 pixels from token 559 = 0 to 1.
        {.kind = Kind::Slider, .bitmap = 3030, .position = {39, 111}, .source = {.scale = 1.0},
         .y = {.token = 559, .scale = -56.0}, .flags = 0x3},
        // Throttle lever, over the knob: rises 124 pixels from token 558 = 0 to 1.
        {.kind = Kind::Slider, .bitmap = 3040, .position = {16, 126}, .source = {.scale = 1.0},
         .y = {.token = 558, .scale = -124.0}, .flags = 0x3},
    },
    {
        outer_area(),
        area({26, 2, 44, 185}), host_tooltip(0x31A0), end_area(),  // throttle slot
        area({70, 55, 29, 91}), host_tooltip(0x3198), end_area(),  // propeller slot
        child_function({26, 2, 44, 185}, HAND, LEFT_DRAG),         // set throttle
        child_function({70, 55, 29, 91}, HAND, LEFT_DRAG),         // set propeller pitch
        end_area(),
        list_end(),
    },
};

}  // namespace defs
