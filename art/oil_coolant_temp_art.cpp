// Oil_Coolant_Temp: the face graduated 0 to 130 degrees Celsius with the push
// button at its top right (1270), the thin needle (1280) and the front plate
// (1290). The marks come from the needle's table (element 2, degrees Rankine);
// the button sits in the gauge's click area.
#include <cmath>
#include <string>

#include "art/registry.h"
#include "art/toolkit.h"

namespace {

using namespace art;

constexpr const char* GAUGE = "Oil_Coolant_Temp";
constexpr int NEEDLE_ELEMENT = 2;

constexpr double RANKINE_AT_0C = 491.67;
constexpr double RANKINE_PER_C = 1.8;
constexpr double rankine(double celsius) { return RANKINE_AT_0C + RANKINE_PER_C * celsius; }

constexpr Point DIAL_CENTRE{106, 106};
constexpr Point BUTTON{178, 22};
constexpr double TICK_OUTER = 96;
const TickStyle minor{TICK_OUTER, 7, 1.5};
const TickStyle major{TICK_OUTER, 17, 3};
const TextStyle figure_style{15, Font::SansBold, colour::figure};

void draw_face(cairo_t* cr) {
    const DialScale scale = needle_scale(GAUGE, NEEDLE_ELEMENT);
    dial_face(cr, DIAL_CENTRE, 92);
    ticks(cr, scale, rankine(0), rankine(130), 10 * RANKINE_PER_C, minor, 50 * RANKINE_PER_C);
    row_marks(cr, scale, rankine(0), rankine(130), major);
    for (int c : {0, 50, 100, 130}) figure_at(cr, scale, rankine(c), std::to_string(c), 77, figure_style);
    text(cr, "\xC3\x96l / K\xC3\xBChlst.", {DIAL_CENTRE.x, DIAL_CENTRE.y + 12}, {13, Font::Sans, colour::figure});
    // The push button in its collar.
    cairo_save(cr);
    set_colour(cr, colour::bezel);
    cairo_new_path(cr);
    cairo_arc(cr, BUTTON.x, BUTTON.y, 17, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
    knob(cr, BUTTON, 12, 0, std::nullopt, colour::red);
}

void draw_needle(cairo_t* cr) {
    const PIXPOINT pivot = gauge_element(korvane_gauge(GAUGE), NEEDLE_ELEMENT).ofs;
    bar_needle(cr, {double(pivot.x), double(pivot.y)}, 56, 30);
}

void draw_front(cairo_t* cr) {
    const DialScale scale = needle_scale(GAUGE, NEEDLE_ELEMENT);
    arc(cr, scale, rankine(110), rankine(130), TICK_OUTER + 4, 5, colour::red);
    knob(cr, scale.pivot, 7, 0);
    text(cr, "\xC2\xB0" "C", {scale.pivot.x, scale.pivot.y + 26}, {18, Font::SansBold, colour::figure});
    bezel_ring(cr, DIAL_CENTRE, {100, 90, 3, 90, 5});
}

constexpr ArtEntry rows[] = {
    {"Korvane", 1270, 208, 200, draw_face},
    {"Korvane", 1280, 86, 4, draw_needle},
    {"Korvane", 1290, 208, 200, draw_front},
};

}  // namespace

ART_GAUGE(oil_coolant_temp){rows};
