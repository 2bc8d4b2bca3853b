// Oil_Temperature: the face graduated 0 to 130 degrees Celsius over its upper
// half (2460), the thin needle pivoted below the centre (2470) and the bezel with
// the red ring and the Celsius sign (2480). The marks come from the needle's
// table (element 2), whose values are degrees Rankine.
#include <string>

#include "art/registry.h"
#include "art/toolkit.h"

namespace {

using namespace art;

constexpr const char* GAUGE = "Oil_Temperature";
constexpr int NEEDLE_ELEMENT = 2;

constexpr double RANKINE_AT_0C = 491.67;
constexpr double RANKINE_PER_C = 1.8;
constexpr double rankine(double celsius) { return RANKINE_AT_0C + RANKINE_PER_C * celsius; }

constexpr Point DIAL_CENTRE{100, 100};
constexpr double TICK_OUTER = 92;
const TickStyle minor{TICK_OUTER, 7, 1.5};
const TickStyle major{TICK_OUTER, 15, 3};
const TextStyle figure_style{15, Font::SansBold, colour::figure};

void draw_face(cairo_t* cr) {
    const DialScale scale = needle_scale(GAUGE, NEEDLE_ELEMENT);
    dial_face(cr, DIAL_CENTRE, 92);
    ticks(cr, scale, rankine(0), rankine(130), 10 * RANKINE_PER_C, minor, 30 * RANKINE_PER_C);
    ticks(cr, scale, rankine(0), rankine(120), 30 * RANKINE_PER_C, major);
    row_marks(cr, scale, rankine(0), rankine(130), major);
    for (int c : {0, 30, 60, 90, 130}) figure_at(cr, scale, rankine(c), std::to_string(c), 74, figure_style);
    text(cr, "Schmierstoff", {DIAL_CENTRE.x, DIAL_CENTRE.y + 14}, {13, Font::Sans, colour::figure});
}

void draw_needle(cairo_t* cr) {
    const PIXPOINT pivot = gauge_element(korvane_gauge(GAUGE), NEEDLE_ELEMENT).ofs;
    bar_needle(cr, {double(pivot.x), double(pivot.y)}, 50, 26);
}

// The hub over the needle's pivot, the red ring over 110 degrees and the sign.
void draw_bezel(cairo_t* cr) {
    const DialScale scale = needle_scale(GAUGE, NEEDLE_ELEMENT);
    arc(cr, scale, rankine(110), rankine(130), TICK_OUTER + 4, 5, colour::red);
    knob(cr, scale.pivot, 7, 0);
    text(cr, "\xC2\xB0" "C", {scale.pivot.x, scale.pivot.y + 26}, {18, Font::SansBold, colour::figure});
    bezel_ring(cr, DIAL_CENTRE, {99, 89, 4, 45, 5});
}

constexpr ArtEntry rows[] = {
    {"Korvane", 2460, 200, 200, draw_face},
    {"Korvane", 2470, 76, 4, draw_needle},
    {"Korvane", 2480, 200, 200, draw_bezel},
};

}  // namespace

ART_GAUGE(oil_temperature){rows};
