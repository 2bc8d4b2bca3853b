// Tachometer: the face in hundreds of revolutions per minute, 6 to 35 (1170), the
// needle (1180) and the bezel ring (1190). The marks come from the needle's
// table (element 2), the last graduation at the row of 3600.
#include <string>

#include "art/registry.h"
#include "art/toolkit.h"

namespace {

using namespace art;

constexpr const char* GAUGE = "Tachometer";
constexpr int NEEDLE_ELEMENT = 2;

constexpr double FACE_RADIUS = 140;
constexpr double TICK_OUTER = 128;
const TickStyle minor{TICK_OUTER, 9, 2};
const TickStyle medium{TICK_OUTER, 14, 3};
const TickStyle major{TICK_OUTER, 22, 4};
const TextStyle figure_style{26, Font::SansBold, colour::figure};

void draw_face(cairo_t* cr) {
    const DialScale scale = needle_scale(GAUGE, NEEDLE_ELEMENT);
    dial_face(cr, scale.pivot, FACE_RADIUS);
    // Cruise band and the take-off range.
    arc(cr, scale, 2100, 2500, TICK_OUTER + 5, 5, colour::green);
    arc(cr, scale, 2500, 2700, TICK_OUTER + 5, 5, colour::yellow);
    arc(cr, scale, 2700, 3600, TICK_OUTER + 5, 5, colour::red);
    // Minor marks every 100 from 600 to 3600, skipping multiples of 500 (1000, 1500 ... 3500),
    // which the medium and major rows draw; 600 stays, since its remainder against 500 is 100.
    ticks(cr, scale, 600, 3600, 100, minor, 500);
    // The skip of 1000 leaves 1500, 2500 and 3500 as medium marks, since 1000, 2000 and 3000 are
    // major.
    ticks(cr, scale, 1000, 3500, 500, medium, 1000);
    ticks(cr, scale, 1000, 3000, 1000, major);
    // Adds a major mark at each needle-table row with a value from 600 to 3600, giving the 3600
    // graduation the tick rows stop short of.
    row_marks(cr, scale, 600, 3600, major);
    for (int hundreds : {6, 10, 15, 20, 25, 30, 35})
        figure_at(cr, scale, hundreds * 100.0, std::to_string(hundreds), 98, figure_style);
    text(cr, "U/min x 100", {scale.pivot.x, scale.pivot.y + 50}, {17, Font::Sans, colour::figure});
}

void draw_needle(cairo_t* cr) {
    // The hub is drawn at the needle element's ofs within the 160 x 36 needle image.
    const PIXPOINT pivot = gauge_element(korvane_gauge(GAUGE), NEEDLE_ELEMENT).ofs;
    NeedleStyle style;
    style.length = 108;
    style.width = 8;
    style.tail = 44;
    style.tail_width = 14;
    style.hub_radius = 10;
    needle(cr, {double(pivot.x), double(pivot.y)}, style);
}

void draw_bezel(cairo_t* cr) {
    // The ring is centred on the needle element's position within the 300 x 300 bezel image.
    const PIXPOINT centre = gauge_element(korvane_gauge(GAUGE), NEEDLE_ELEMENT).position;
    bezel_ring(cr, {double(centre.x), double(centre.y)}, {149, 138, 4, 45, 7});
}

constexpr ArtEntry rows[] = {
    {"Korvane", 1170, 300, 300, draw_face},
    {"Korvane", 1180, 160, 36, draw_needle},
    {"Korvane", 1190, 300, 300, draw_bezel},
};

}  // namespace

ART_GAUGE(tachometer){rows};
