// ADF_Indicator and Landing_Indicator.
#pragma once
#include "tests/definitions/rows.h"

namespace defs {

// Both needles read token 39 and carry the same failure pairs. The second needle is centred at
// (150,279), and its three table points are mirrored about x 150. The mouse list has one outer
// area carrying 0xAB00 and a single HAND child function on the central 150 by 150 square, with no
// tooltip row.
inline const GaugeRows adf_indicator = {
    "Korvane", "ADF_Indicator", 100, false,
    {
        {.kind = Kind::Static, .bitmap = 2070, .flags = 0x4003},
        {.kind = Kind::Icon, .bitmap = 2100, .images = 1, .source = {.callback = true}, .flags = 0x4003},
        {.kind = Kind::Needle, .bitmap = 2080, .position = {150, 150}, .offset = {108, 11},
         .source = {.token = 39, .callback = true}, .table = {{150, 50, 0}, {150, 250, 180}}, .flags = 0x4083,
         .failures = {{21, 2}, {20, 1}}},
        {.kind = Kind::Needle, .bitmap = 2110, .position = {150, 279}, .offset = {0, 7},
         .source = {.token = 39, .callback = true}, .table = {{73, 67, 340}, {150, 52, 360}, {227, 67, 380}},
         .flags = 0x4083, .failures = {{21, 2}, {20, 1}}},
        {.kind = Kind::Icon, .bitmap = 2120, .images = 1, .source = {.callback = true}, .flags = 0x3},
        {.kind = Kind::Static, .bitmap = 2090, .flags = 0x3},
    },
    {
        outer_area(0xAB00),
        child_function({75, 75, 150, 150}, HAND, LEFT),  // changes the face
        end_area(),
        list_end(),
    },
};

// Unlike ADF_Indicator, this gauge sets its fourth field to true. The needles read tokens 40 and
// 41, and each table has two rows whose values have equal size and opposite sign (127/-127,
// 120/-120). One needle's points lie on a horizontal line, the other's on a vertical line. The
// tooltip text sits on the outer area itself.
inline const GaugeRows landing_indicator = {
    "Korvane", "Landing_Indicator", 100, true,
    {
        {.kind = Kind::Static, .bitmap = 3050, .flags = 0x4003, .failures = {{14, 0}}},
        {.kind = Kind::Needle, .bitmap = 3060, .position = {98, 52}, .offset = {0, 4},
         .source = {.token = 40, .callback = true}, .table = {{129, 150, 127}, {67, 150, -127}}, .flags = 0x4083,
         .failures = {{14, 2}, {21, 2}, {20, 1}}},
        {.kind = Kind::Needle, .bitmap = 3070, .position = {148, 101}, .offset = {0, 4},
         .source = {.token = 41, .callback = true}, .table = {{44, 134, 120}, {44, 68, -120}}, .flags = 0x4083,
         .failures = {{14, 2}, {21, 2}, {20, 1}}},
        {.kind = Kind::Static, .bitmap = 3080, .flags = 0x3},
    },
    {outer_area(), tooltip_text("Landing Indicator NAV1"), end_area(), list_end()},
};

}  // namespace defs
