// The engine's start and stop controls: Magnetos_Switch, Starter_Knob and the
// invisible Shut_Down, whose only work is its gauge callback.
#pragma once
#include "tests/definitions/rows.h"

namespace defs {

inline const GaugeRows magnetos_switch = {
    "Korvane", "Magnetos_Switch", 44, false,
    {
        {.kind = Kind::Static, .bitmap = 1440, .flags = 0x3},  // plate: 0, M1, M2, M1+2
        // Lever: 2 x (token 399) + token 400. The callback counts a magneto as on
        // when its token is above 0, so that no other value selects an image past
        // the lever's four.
        {.kind = Kind::Icon, .bitmap = 1450, .images = 4, .position = {0, 29},
         .source = {.token = 400, .callback = true}, .flags = 0x3},
    },
    {
        outer_area(0xAB45),
        host_tooltip(0x3280),
        child_event({0, 0, 44, 65}, UP, LEFT_REPEAT, 0x10063),     // step up
        child_event({0, 65, 44, 65}, DOWN, LEFT_REPEAT, 0x10062),  // step down
        end_area(),
        list_end(),
    },
};

inline const GaugeRows starter_knob = {
    "Korvane", "Starter_Knob", 40, false,
    {
        {.kind = Kind::Static, .bitmap = 1480, .flags = 0x3},  // housing
        // The image is token 401 itself: no callback.
        {.kind = Kind::Icon, .bitmap = 1490, .images = 2, .source = {.token = 401}, .flags = 0x3},
    },
    {
        outer_area(0xAB65),
        child_event({0, 0, 58, 49}, HAND, LEFT_REPEAT, 0x102FC),  // starter
        end_area(),
        list_end(),
    },
};

inline const GaugeRows shut_down = {
    "Korvane", "Shut_Down", 30, true,
    {{.kind = Kind::Static, .bitmap = 40, .flags = 0x3}},  // 5 x 5, all black
    {outer_area(), end_area(), list_end()},
};

}  // namespace defs
