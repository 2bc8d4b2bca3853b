// Fuel_Oil_Pressure: one face with two half scales in kg/cm2 (1200), fuel 0 to 1
// on the left from the fuel needle's table (element 3), oil 0 to 10 on the right
// from the oil needle's (element 2); the needle both share (1210); the bezel
// with the range rings of both scales (1220).
#include <string>

#include "art/registry.h"
#include "art/toolkit.h"

namespace {

using namespace art;

constexpr const char* GAUGE = "Fuel_Oil_Pressure";
constexpr int OIL_NEEDLE = 2, FUEL_NEEDLE = 3;

constexpr double PSF_PER_KG_CM2 = 2050.82;

constexpr double FACE_RADIUS = 92;
constexpr double TICK_OUTER = 70;
constexpr double RING_RADIUS = 80;
const TickStyle minor{TICK_OUTER, 6, 1.5};
const TickStyle major{TICK_OUTER, 13, 3};
const TextStyle figure_style{15, Font::SansBold, colour::figure};
const TextStyle label_style{12, Font::Sans, colour::figure};

void draw_face(cairo_t* cr) {
    const DialScale oil = needle_scale(GAUGE, OIL_NEEDLE);
    const DialScale fuel = needle_scale(GAUGE, FUEL_NEEDLE);
    dial_face(cr, oil.pivot, FACE_RADIUS);
    // Oil 0 to 10, rising anticlockwise up the right half.
    ticks(cr, oil, 0, 10 * PSF_PER_KG_CM2, 0.5 * PSF_PER_KG_CM2, minor, 2 * PSF_PER_KG_CM2);
    ticks(cr, oil, 0, 10 * PSF_PER_KG_CM2, 2 * PSF_PER_KG_CM2, major);
    row_marks(cr, oil, 0, 10 * PSF_PER_KG_CM2, major);
    for (int k : {0, 2, 4, 6, 8, 10}) figure_at(cr, oil, k * PSF_PER_KG_CM2, std::to_string(k), 52, figure_style);
    // Fuel 0 to 1, rising clockwise up the left half.
    ticks(cr, fuel, 0, PSF_PER_KG_CM2, 0.05 * PSF_PER_KG_CM2, minor, 0.25 * PSF_PER_KG_CM2);
    ticks(cr, fuel, 0, PSF_PER_KG_CM2, 0.25 * PSF_PER_KG_CM2, major);
    row_marks(cr, fuel, 0, PSF_PER_KG_CM2, major);
    figure_at(cr, fuel, 0, "0", 52, figure_style);
    figure_at(cr, fuel, 0.5 * PSF_PER_KG_CM2, "0,5", 52, figure_style);
    figure_at(cr, fuel, PSF_PER_KG_CM2, "1", 52, figure_style);
    text(cr, "Kr.", {oil.pivot.x - 22, oil.pivot.y - 26}, label_style);
    text(cr, "\xC3\x96l", {oil.pivot.x + 22, oil.pivot.y - 26}, label_style);
    text(cr, "kg/cm\xC2\xB2", {oil.pivot.x, oil.pivot.y + 24}, label_style);
}

void draw_needle(cairo_t* cr) {
    const PIXPOINT pivot = gauge_element(korvane_gauge(GAUGE), OIL_NEEDLE).ofs;
    NeedleStyle style;
    style.length = 64;
    style.width = 6;
    style.tail = 24;
    style.tail_width = 10;
    style.hub_radius = 7;
    needle(cr, {double(pivot.x), double(pivot.y)}, style);
}

// The rings lie in the bezel's window, outside the marks: oil 3 to 8 green,
// fuel 0.3 to 0.7 green, red below each.
void draw_bezel(cairo_t* cr) {
    const DialScale oil = needle_scale(GAUGE, OIL_NEEDLE);
    const DialScale fuel = needle_scale(GAUGE, FUEL_NEEDLE);
    // The oil table runs from high to low values, clockwise.
    arc(cr, oil, 8 * PSF_PER_KG_CM2, 3 * PSF_PER_KG_CM2, RING_RADIUS, 6, colour::green);
    arc(cr, oil, 3 * PSF_PER_KG_CM2, 0, RING_RADIUS, 6, colour::red);
    arc(cr, fuel, 0, 0.3 * PSF_PER_KG_CM2, RING_RADIUS, 6, colour::red);
    arc(cr, fuel, 0.3 * PSF_PER_KG_CM2, 0.7 * PSF_PER_KG_CM2, RING_RADIUS, 6, colour::green);
    bezel_ring(cr, oil.pivot, {99, 88, 4, 45, 5});
}

constexpr ArtEntry rows[] = {
    {"Korvane", 1200, 200, 200, draw_face},
    {"Korvane", 1210, 94, 16, draw_needle},
    {"Korvane", 1220, 200, 200, draw_bezel},
};

}  // namespace

ART_GAUGE(fuel_oil_pressure){rows};
