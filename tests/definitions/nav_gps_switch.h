// NAV_GPS_Switch: the plate and the lever, whose image is token 848.
#pragma once
#include "tests/definitions/rows.h"

namespace defs {

inline const GaugeRows nav_gps_switch = {
    "Korvane", "NAV_GPS_Switch", 50, true,
    {
        {.kind = Kind::Static, .bitmap = 3000, .flags = 0x3},
        // No callback: the host shows the image whose index is token 848.
        {.kind = Kind::Icon, .bitmap = 3010, .images = 2, .source = {.token = 848, .callback = false},
         .flags = 0x3},
    },
    {
        outer_area(0xAB4D),
        child_function({0, 19, 31, 50}, HAND, LEFT),  // sends the NAV/GPS key event
        end_area(),
        list_end(),
    },
};

}  // namespace defs
