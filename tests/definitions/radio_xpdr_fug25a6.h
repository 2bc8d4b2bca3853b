// Radio_XPDR_FUG25A6: four digit knobs (needles), four digit drums (moving images
// over 0 to 10 of Y), the second rotary switch, the power lamp and the main switch.
#pragma once
#include "tests/definitions/rows.h"

namespace defs {

inline const std::vector<Failure> xpdr_failures = {{20, 3}, {21, 3}, {17, 0}};

// A digit knob turning about `pivot`, its value the digit.
inline ElementRow xpdr_knob(Pt pivot, std::vector<TableRow> table) {
    return {.kind = Kind::Needle, .bitmap = 2220, .position = pivot, .offset = {25, 25},
            .source = {.callback = true}, .table = std::move(table), .flags = 0x83};
}

// A digit drum: no X source; Y from its callback over 0 to 10, the source token as given.
inline ElementRow xpdr_drum(int x, uint32_t y_token) {
    return {.kind = Kind::Moving, .bitmap = 2180, .position = {x, 5},
            .y = {.token = y_token, .min = 0.0, .max = 10.0, .callback = true}, .flags = 0x83,
            .failures = xpdr_failures};
}

inline const GaugeRows radio_xpdr_fug25a6 = {
    "Korvane", "Radio_XPDR_FUG25A6", 100, true,
    {
        {.kind = Kind::Static, .bitmap = 2170, .flags = 0x3},
        xpdr_knob({365, 68}, {{365, 43, 0}, {365, 93, 8}}),  // units
        xpdr_knob({275, 60}, {{275, 35, 0}, {275, 85, 8}}),  // tens
        xpdr_knob({220, 59}, {{220, 34, 0}, {220, 84, 8}}),  // hundreds
        xpdr_knob({164, 59}, {{164, 34, 0}, {164, 84, 8}}),  // thousands
        xpdr_drum(360, 38),        // units
        xpdr_drum(275, 0),         // tens
        xpdr_drum(207, 38),        // hundreds
        xpdr_drum(135, 38),        // thousands
        {.kind = Kind::Icon, .bitmap = 2210, .images = 2, .position = {333, 166}, .source = {.callback = true},
         .flags = 0x3, .failures = xpdr_failures},  // second rotary switch
        {.kind = Kind::Icon, .bitmap = 2200, .images = 1, .position = {61, 9}, .source = {.callback = true},
         .flags = 0x7, .failures = xpdr_failures},  // power lamp
        {.kind = Kind::Icon, .bitmap = 2190, .images = 2, .position = {76, 120}, .source = {.callback = true},
         .flags = 0x3, .failures = xpdr_failures},  // main switch
    },
    {
        outer_area(),
        area({0, 0, 400, 120}), host_tooltip(0x3180), end_area(),
        area({135, 120, 190, 130}), host_tooltip(0x3180), end_area(),
        area({76, 120, 50, 50}), tooltip_format("Transponder (IFF) main switch (%1!s!)", {Arg::Text}), end_area(),
        child_function({76, 120, 25, 50}, HAND, LEFT),           // main switch off
        child_function({101, 120, 25, 50}, HAND, LEFT),          // main switch on
        child_function({139, 34, 25, 50}, DOWN, LEFT_REPEAT),    // thousands down
        child_function({164, 34, 25, 50}, UP, LEFT_REPEAT),      // thousands up
        child_function({195, 34, 25, 50}, DOWN, LEFT_REPEAT),    // hundreds down
        child_function({220, 34, 25, 50}, UP, LEFT_REPEAT),      // hundreds up
        child_function({250, 35, 25, 50}, DOWN, LEFT_REPEAT),    // tens down
        child_function({275, 35, 25, 50}, UP, LEFT_REPEAT),      // tens up
        child_function({340, 43, 25, 50}, DOWN, LEFT_REPEAT),    // units down
        child_function({365, 43, 25, 50}, UP, LEFT_REPEAT),      // units up
        end_area(),
        list_end(),
    },
};

}  // namespace defs
