// Registration: a black plate and the registration text over it.
#pragma once
#include "tests/definitions/rows.h"

namespace defs {

inline const GaugeRows registration = {
    "Korvane", "Registration", 150, true,
    {
        {.kind = Kind::Static, .bitmap = 50, .flags = 0x3},
        {.kind = Kind::String, .bitmap = -1, .source = {.callback = true},
         .text = {150, 25, 7, 0xFFFFFF, 0x000000, 0x5C5C5C, 400}, .flags = 0x3},
    },
    {outer_area(), tooltip_text("Registration number"), end_area(), list_end()},
};

}  // namespace defs
