// Radio_ADF_EZ6: the scale card behind the window with its band mask and the two
// readouts (one for band 3, one for bands 1 and 2), the front plate, the tuning
// and band knobs, the tone switch, the power lamp and the main switch.
#pragma once
#include "tests/definitions/rows.h"

namespace defs {

namespace adf {
inline const Text readout = {102, 27, 6, 0x8C8C8C, 0x000000, 0x00FFFF, 400};
inline const std::vector<Failure> readout_failures = {{20, 3}, {21, 3}, {5, 0}};
// The three tooltips share one array of three texts: band, tone switch, main switch.
inline const std::vector<Arg> tooltip_args = {Arg::Text, Arg::Text, Arg::Text};
}  // namespace adf

inline const GaugeRows radio_adf_ez6 = {
    "Korvane", "Radio_ADF_EZ6", 100, true,
    {
        {.kind = Kind::Static, .bitmap = 1300, .flags = 0x3},  // receiver face
        // Scale card: one unit is one degree clockwise.
        {.kind = Kind::Needle, .bitmap = 1370, .position = {301, 187}, .offset = {175, 175},
         .source = {.callback = true}, .table = {{301, 12, 0}, {301, 362, 180}}, .flags = 0x4083},
        // Band mask, images 1360 to 1363.
        {.kind = Kind::Icon, .bitmap = 1360, .images = 4, .position = {237, 12}, .source = {.callback = true},
         .flags = 0x4083},
        // Readout of band 3, then the one of bands 1 and 2; token 16 is not read.
        {.kind = Kind::String, .bitmap = -1, .position = {255, 55}, .source = {.token = 16, .callback = true},
         .text = adf::readout, .flags = 0x7, .failures = adf::readout_failures},
        {.kind = Kind::String, .bitmap = -1, .position = {255, 20}, .source = {.token = 16, .callback = true},
         .text = adf::readout, .flags = 0x7, .failures = adf::readout_failures},
        {.kind = Kind::Static, .bitmap = 1380, .flags = 0x3},  // front plate
        // Tuning knob: one unit is three degrees.
        {.kind = Kind::Needle, .bitmap = 1320, .position = {304, 207}, .offset = {86, 86},
         .source = {.callback = true}, .table = {{304, 177, 0}, {304, 237, 60}}, .flags = 0x83},
        // Band knob: one unit is one degree.
        {.kind = Kind::Needle, .bitmap = 1310, .position = {535, 236}, .offset = {62, 62},
         .source = {.callback = true}, .table = {{535, 174, 0}, {535, 298, 180}}, .flags = 0x83},
        // Tone switch; token 880 is not read.
        {.kind = Kind::Icon, .bitmap = 1350, .images = 2, .position = {19, 344},
         .source = {.token = 880, .callback = true}, .flags = 0x3},
        {.kind = Kind::Icon, .bitmap = 1340, .images = 1, .position = {293, 462}, .source = {.callback = true},
         .flags = 0x7, .failures = {{20, 3}, {21, 3}}},  // power lamp
        {.kind = Kind::Icon, .bitmap = 1330, .images = 2, .position = {473, 331}, .source = {.callback = true},
         .flags = 0x3},  // main switch
    },
    {
        outer_area(),
        area({0, 0, 455, 355}), host_tooltip(0x3170), end_area(),
        area({473, 174, 172, 172}), tooltip_format("Band selector (%1!s! KHz)", adf::tooltip_args), end_area(),
        area({19, 344, 118, 118}), tooltip_format("Tone switch (%2!s!)", adf::tooltip_args), end_area(),
        area({473, 331, 124, 124}), tooltip_format("ADF main switch (%3!s!)", adf::tooltip_args), end_area(),
        child_function({473, 331, 124, 124}, HAND, LEFT),          // main switch
        child_function({19, 344, 118, 118}, HAND, LEFT),           // tone switch
        child_function({473, 174, 86, 172}, DOWN, LEFT_REPEAT),    // band down
        child_function({535, 174, 86, 172}, UP, LEFT_REPEAT),      // band up
        child_function({218, 121, 86, 172}, DOWN, BOTH_REPEAT),    // tune down
        child_function({304, 121, 86, 172}, UP, BOTH_REPEAT),      // tune up
        end_area(),
        list_end(),
    },
};

}  // namespace defs
