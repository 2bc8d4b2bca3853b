// Fuel_Quantity: the face graduated 0 to 4 hundred litres over its upper half
// (1390), the needle (1400) and the bezel with the yellow ring and the legend
// (1410). The marks come from the needle's table (element 2, litres).
#include <string>

#include "art/registry.h"
#include "art/toolkit.h"

namespace {

using namespace art;

constexpr const char* GAUGE = "Fuel_Quantity";
constexpr int NEEDLE_ELEMENT = 2;

constexpr Point DIAL_CENTRE{100, 100};
constexpr double TICK_OUTER = 104;
const TickStyle minor{TICK_OUTER, 8, 1.5};
const TickStyle major{TICK_OUTER, 18, 3.5};
const TextStyle figure_style{18, Font::SansBold, colour::figure};

void draw_face(cairo_t* cr) {
    const DialScale scale = needle_scale(GAUGE, NEEDLE_ELEMENT);
    dial_face(cr, DIAL_CENTRE, 92);
    ticks(cr, scale, 0, 400, 20, minor, 100);
    ticks(cr, scale, 0, 400, 100, major);
    row_marks(cr, scale, 0, 400, major);
    for (int k : {0, 1, 2, 3, 4}) figure_at(cr, scale, k * 100.0, std::to_string(k), 84, figure_style);
    text(cr, "Kraftstoff", {DIAL_CENTRE.x, DIAL_CENTRE.y + 8}, {13, Font::Sans, colour::figure});
}

void draw_needle(cairo_t* cr) {
    const PIXPOINT pivot = gauge_element(korvane_gauge(GAUGE), NEEDLE_ELEMENT).ofs;
    NeedleStyle style;
    style.length = 103;
    style.width = 5;
    style.tail = 0;
    style.tail_width = 0;
    style.hub_radius = 0;
    style.luminous_from = 0.6;
    needle(cr, {double(pivot.x), double(pivot.y)}, style);
}

// The yellow ring marks the last hundred litres.
void draw_bezel(cairo_t* cr) {
    const DialScale scale = needle_scale(GAUGE, NEEDLE_ELEMENT);
    arc(cr, scale, 0, 100, TICK_OUTER + 4, 5, colour::yellow);
    knob(cr, scale.pivot, 8, 0);
    text(cr, "Liter x 100", {scale.pivot.x, scale.pivot.y + 24}, {13, Font::SansBold, colour::figure});
    bezel_ring(cr, DIAL_CENTRE, {99, 89, 4, 45, 5});
}

constexpr ArtEntry rows[] = {
    {"Korvane", 1390, 200, 200, draw_face},
    {"Korvane", 1400, 104, 6, draw_needle},
    {"Korvane", 1410, 200, 200, draw_bezel},
};

}  // namespace

ART_GAUGE(fuel_quantity){rows};
