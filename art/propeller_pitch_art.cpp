// Propeller_Pitch: the clock-like face with twelve marks (1230), the long hand
// (1250), the short hand (1240) and the bezel (1260). The marks are placed from
// the short hand's table (element 3): one per twelfth of its turn.
#include <string>

#include "art/registry.h"
#include "art/toolkit.h"

namespace {

using namespace art;

constexpr const char* GAUGE = "Propeller_Pitch";
constexpr int LONG_HAND = 2, SHORT_HAND = 3;

// The marks cross the table points, 59 to 66 pixels from the pivot.
constexpr double TICK_OUTER = 76;
const TextStyle figure_style{13, Font::SansBold, colour::figure};

void draw_face(cairo_t* cr) {
    const DialScale scale = needle_scale(GAUGE, SHORT_HAND);
    dial_face(cr, scale.pivot, 92);
    const DialScale minutes = needle_scale(GAUGE, LONG_HAND);
    ticks(cr, minutes, 0, 1.0 / 12 - 1.0 / 720, 1.0 / 720, {TICK_OUTER, 5, 1.2}, 1.0 / 144);
    ticks(cr, minutes, 0, 1.0 / 12 - 1.0 / 144, 1.0 / 144, {TICK_OUTER, 8, 2}, 1.0 / 12);
    ticks(cr, scale, 1.0 / 12, 1.0, 1.0 / 12, {TICK_OUTER, 20, 3.5});
    for (int k = 1; k <= 12; ++k)
        figure_at(cr, scale, k / 12.0, std::to_string(k), TICK_OUTER - 22, figure_style);
    text(cr, "Luftschraube", {scale.pivot.x, scale.pivot.y + 24}, {10, Font::Sans, colour::figure});
}

void hand(cairo_t* cr, int element, double length, double width) {
    const PIXPOINT pivot = gauge_element(korvane_gauge(GAUGE), element).ofs;
    NeedleStyle style;
    style.length = length;
    style.width = width;
    style.tail = 8;
    style.tail_width = 8;
    style.hub_radius = 8;
    style.luminous_from = 0.35;
    needle(cr, {double(pivot.x), double(pivot.y)}, style);
}
void draw_long_hand(cairo_t* cr) { hand(cr, LONG_HAND, 72, 6); }
void draw_short_hand(cairo_t* cr) { hand(cr, SHORT_HAND, 52, 9); }

void draw_bezel(cairo_t* cr) {
    const DialScale scale = needle_scale(GAUGE, SHORT_HAND);
    bezel_ring(cr, scale.pivot, {99, 89, 4, 45, 5});
}

constexpr ArtEntry rows[] = {
    {"Korvane", 1230, 200, 200, draw_face},
    {"Korvane", 1240, 62, 18, draw_short_hand},
    {"Korvane", 1250, 82, 18, draw_long_hand},
    {"Korvane", 1260, 200, 200, draw_bezel},
};

}  // namespace

ART_GAUGE(propeller_pitch){rows};
