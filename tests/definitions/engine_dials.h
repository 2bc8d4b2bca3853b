// The engine and fuel dials: Manifold_Pressure (an ata face and an inches-of-
// mercury face), Tachometer, Fuel_Oil_Pressure, Oil_Temperature, Propeller_Pitch,
// Oil_Coolant_Temp and Fuel_Quantity.
#pragma once
#include "tests/definitions/rows.h"

namespace defs {

namespace engine {
// Each row of the ata face is a reading in ata times this constant, so 1.4 ata becomes 1.4 ×
// 2087.91 = 2923.074 in the needle table.
constexpr double PSF_PER_ATA = 2087.91;      // one unit of the metric manifold face
// Rows on the inches face are inches times this constant; for example, 40 inches gives 40 ×
// 70.7328 = 2829.312.
constexpr double PSF_PER_INHG = 70.7328;     // one inch of mercury
// Both needles of Fuel_Oil_Pressure use this factor, so the oil needle's top row is 20 × 2050.82 =
// 41016.4.
constexpr double PSF_PER_KG_CM2 = 2050.82;   // one unit of the pressure faces
// Each entry is a key and action pair. Every needle in this file shares this list except the fuel
// quantity needle, which lists its own pairs in the other order.
inline const std::vector<Failure> needle_failures = {{2, 0}, {20, 2}};
}  // namespace engine

// Both needles read token 391 through a callback and share one bitmap and pivot. Each table
// repeats its end points at its ends, so the needle holds still past the scale: on the ata face,
// any value from -1 ata to 0 stays at (150,269). The mouse rows split the gauge into left and
// right halves of 150 × 300, each with its own host tooltip.
inline const GaugeRows manifold_pressure = {
    "Korvane", "Manifold_Pressure", 100, false,
    {
        {.kind = Kind::Static, .bitmap = 1080, .flags = 0x4003},  // ata face
        // The inches face over it, shown with British units.
        {.kind = Kind::Icon, .bitmap = 1110, .images = 1, .source = {.callback = true}, .flags = 0x4003},
        // Needle on the inches face.
        {.kind = Kind::Needle, .bitmap = 1090, .position = {150, 150}, .offset = {43, 28},
         .source = {.token = 391, .callback = true},
         .table = {{45, 194, 0},                                  // rest, below 10
                   {42, 181, 10 * engine::PSF_PER_INHG},
                   {235, 85, 40 * engine::PSF_PER_INHG},
                   {60, 217, 75 * engine::PSF_PER_INHG},
                   {60, 217, 80 * engine::PSF_PER_INHG}},         // stop above the scale
         .flags = 0x4083, .failures = engine::needle_failures},
        // Needle on the ata face.
        {.kind = Kind::Needle, .bitmap = 1090, .position = {150, 150}, .offset = {43, 28},
         .source = {.token = 391, .callback = true},
         .table = {{150, 269, -1 * engine::PSF_PER_ATA},          // stop below the scale
                   {150, 269, 0},                                 // rest, below 0.6
                   {115, 264, 0.6 * engine::PSF_PER_ATA},
                   {59, 84, 1 * engine::PSF_PER_ATA},
                   {244, 84, 1.4 * engine::PSF_PER_ATA},
                   {186, 259, 1.8 * engine::PSF_PER_ATA},
                   {186, 259, 2 * engine::PSF_PER_ATA}},          // stop above the scale
         .flags = 0x4083, .failures = engine::needle_failures},
        {.kind = Kind::Static, .bitmap = 1100, .flags = 0x3},  // bezel ring
    },
    {
        outer_area(),
        area({0, 0, 150, 300}), host_tooltip(0x30A0), end_area(),
        area({150, 0, 150, 300}), host_tooltip(0x30A8), end_area(),
        end_area(),
        list_end(),
    },
};

// The needle takes token 390 directly, with no callback. Its last two rows share one point, so any
// reading from 3600 to 5000 leaves the needle at (178,264).
inline const GaugeRows tachometer = {
    "Korvane", "Tachometer", 100, false,
    {
        {.kind = Kind::Static, .bitmap = 1170, .flags = 0x4003},
        {.kind = Kind::Needle, .bitmap = 1180, .position = {150, 150}, .offset = {49, 18},
         .source = {.token = 390},
         .table = {{150, 270, 0}, {120, 261, 600}, {133, 42, 2000}, {194, 258, 3500}, {178, 264, 3600},
                   {178, 264, 5000}},
         .flags = 0x4083, .failures = engine::needle_failures},
        {.kind = Kind::Static, .bitmap = 1190, .flags = 0x3},
    },
    {outer_area(), host_tooltip(0x3210), end_area(), list_end()},
};

// The oil table runs from high to low values. Its first two rows pin the needle at (115,42) for 10
// to 20 units, and its last two pin it at (117,161) for -1 to 0. The left half has a help id but
// no tooltip, and only the right half carries host tooltip 0x3109.
inline const GaugeRows fuel_oil_pressure = {
    "Korvane", "Fuel_Oil_Pressure", 100, false,
    {
        {.kind = Kind::Static, .bitmap = 1200, .flags = 0x4003},
        // Oil, right half: stored from the highest value down.
        {.kind = Kind::Needle, .bitmap = 1210, .position = {100, 100}, .offset = {27, 8},
         .source = {.token = 418},
         .table = {{115, 42, 20 * engine::PSF_PER_KG_CM2},
                   {115, 42, 10 * engine::PSF_PER_KG_CM2},
                   {117, 161, 0},
                   {117, 161, -1 * engine::PSF_PER_KG_CM2}},
         .flags = 0x4083, .failures = engine::needle_failures},
        // Fuel, left half.
        {.kind = Kind::Needle, .bitmap = 1210, .position = {100, 100}, .offset = {27, 8},
         .source = {.token = 425},
         .table = {{86, 160, -1 * engine::PSF_PER_KG_CM2},
                   {86, 160, 0},
                   {84, 43, 1 * engine::PSF_PER_KG_CM2},
                   {84, 43, 2 * engine::PSF_PER_KG_CM2}},
         .flags = 0x4083, .failures = engine::needle_failures},
        {.kind = Kind::Static, .bitmap = 1220, .flags = 0x3},
    },
    {
        outer_area(),
        area({0, 0, 100, 200}, 0xAB2C), end_area(),
        area({100, 0, 100, 200}), host_tooltip(0x3109), end_area(),
        end_area(),
        list_end(),
    },
};

// The first two rows share the rest point (39,83) and the last two share (163,81). Readings
// between 489.87 and 491.67, or between 725.67 and 761.67, therefore leave the needle still.
inline const GaugeRows oil_temperature = {
    "Korvane", "Oil_Temperature", 100, false,
    {
        {.kind = Kind::Static, .bitmap = 2460, .flags = 0x4003},
        {.kind = Kind::Needle, .bitmap = 2470, .position = {100, 142}, .offset = {0, 2},
         .source = {.token = 416},
         .table = {{39, 83, 489.87}, {39, 83, 491.67}, {95, 58, 599.67}, {163, 81, 725.67}, {163, 81, 761.67}},
         .flags = 0x4083, .failures = engine::needle_failures},
        {.kind = Kind::Static, .bitmap = 2480, .flags = 0x3},
    },
    {outer_area(), host_tooltip(0x30F0), end_area(), list_end()},
};

// Both hands read token 394. The long hand's two rows span only 1.0/24 (about 0.0417), and the
// short hand covers 0 to 1 through a middle row at 0.5. The tooltip is literal text with no help
// id.
inline const GaugeRows propeller_pitch = {
    "Korvane", "Propeller_Pitch", 100, false,
    {
        {.kind = Kind::Static, .bitmap = 1230, .flags = 0x4003},
        // Long hand: half a turn in the table, a turn per 1/12.
        {.kind = Kind::Needle, .bitmap = 1250, .position = {100, 101}, .offset = {9, 9},
         .source = {.token = 394}, .table = {{100, 40, 0}, {100, 160, 1.0 / 24}},
         .flags = 0x4083, .failures = engine::needle_failures},
        // Short hand: one turn from 0 to 1.
        {.kind = Kind::Needle, .bitmap = 1240, .position = {100, 101}, .offset = {9, 9},
         .source = {.token = 394}, .table = {{101, 40, 0}, {100, 167, 0.5}, {100, 40, 1.0}},
         .flags = 0x4083, .failures = engine::needle_failures},
        {.kind = Kind::Static, .bitmap = 1260, .flags = 0x3},
    },
    {outer_area(), tooltip_text("Propeller pitch indicator"), end_area(), list_end()},
};

// The needle reads token 416, the same as Oil_Temperature, but through a callback here. Its stop
// rows hold it at (172,83) from 725.67 up to 851.67. The 48 × 48 corner at x 152 calls a mouse
// function on a left click.
inline const GaugeRows oil_coolant_temp = {
    "Korvane", "Oil_Coolant_Temp", 100, false,
    {
        {.kind = Kind::Static, .bitmap = 1270, .flags = 0x4003},
        {.kind = Kind::Needle, .bitmap = 1280, .position = {106, 143}, .offset = {0, 2},
         .source = {.token = 416, .callback = true},
         .table = {{41, 78, 489.87}, {41, 78, 491.67}, {91, 60, 581.67}, {143, 67, 671.67}, {172, 83, 725.67},
                   {172, 83, 851.67}},
         .flags = 0x4083, .failures = engine::needle_failures},
        {.kind = Kind::Static, .bitmap = 1290, .flags = 0x3},
    },
    {
        outer_area(),
        host_tooltip(0x30F1),
        child_function({152, 0, 48, 48}, HAND, LEFT),  // shows the second temperature for a while
        end_area(),
        list_end(),
    },
};

// This gauge has a gauge callback, and the needle reads token 289 through a callback. Values from
// -1 to 0 rest at (51,68) and values from 400 to 500 stop at (150,67). The mouse list holds only
// the outer area with help id 0xAB26, with no tooltip.
inline const GaugeRows fuel_quantity = {
    "Korvane", "Fuel_Quantity", 100, true,
    {
        {.kind = Kind::Static, .bitmap = 1390, .flags = 0x4003},
        {.kind = Kind::Needle, .bitmap = 1400, .position = {100, 150}, .offset = {0, 3},
         .source = {.token = 289, .callback = true},
         .table = {{51, 68, -1}, {51, 68, 0}, {100, 50, 200}, {150, 67, 400}, {150, 67, 500}},
         .flags = 0x4083, .failures = {{20, 1}, {2, 0}}},
        {.kind = Kind::Static, .bitmap = 1410, .flags = 0x3},
    },
    {outer_area(0xAB26), end_area(), list_end()},
};

}  // namespace defs
