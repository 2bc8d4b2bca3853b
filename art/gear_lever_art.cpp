// Gear_Lever: the lever's base with its gate and the EIN (up) and AUS (down)
// marks (3090), and the lever over it, up (3100) and down (3101). All three are
// the gauge's full 70 x 85; the lever images are transparent but for the lever.
#include <algorithm>

#include "art/registry.h"
#include "art/toolkit.h"

namespace {

using namespace art;

constexpr int WIDTH = 70, HEIGHT = 85;
constexpr Point PIVOT{28, HEIGHT / 2.0};  // where the lever leaves the gate
constexpr double GATE_HALF = 30;          // the gate runs this far up and down from the pivot
constexpr double LEVER_REACH = 27;        // from the pivot to the knob's centre
const TextStyle mark_style{10, Font::SansBold, colour::figure};

void draw_base(cairo_t* cr) {
    plate(cr, {1, 1, WIDTH - 2.0, HEIGHT - 2.0}, "", mark_style, colour::plate, false);
    // The gate: a slot the lever runs in.
    cairo_save(cr);
    set_colour(cr, colour::face_rim);
    cairo_new_path(cr);
    cairo_rectangle(cr, PIVOT.x - 3, PIVOT.y - GATE_HALF, 6, 2 * GATE_HALF);
    cairo_fill(cr);
    cairo_restore(cr);
    text(cr, "EIN", {54, PIVOT.y - 26}, mark_style);
    text(cr, "AUS", {54, PIVOT.y + 26}, mark_style);
    screw_head(cr, {54, PIVOT.y}, 4, 60);
}

// The lever: a rod from the pivot to a round knob with a wheel-shaped face.
void draw_lever(cairo_t* cr, bool down) {
    double dir = down ? 1.0 : -1.0;
    Point knob_centre{PIVOT.x, PIVOT.y + dir * LEVER_REACH};
    cairo_save(cr);
    set_colour(cr, rgb8(176, 174, 168));
    cairo_new_path(cr);
    cairo_rectangle(cr, PIVOT.x - 2.5, std::min(PIVOT.y, knob_centre.y), 5, LEVER_REACH);
    cairo_fill(cr);
    cairo_restore(cr);
    knob(cr, knob_centre, 11, 12);
    // The wheel marking of a gear lever knob.
    cairo_save(cr);
    set_colour(cr, colour::figure);
    cairo_set_line_width(cr, 1.5);
    cairo_new_path(cr);
    cairo_arc(cr, knob_centre.x, knob_centre.y, 5, 0, 6.283185307179586);
    cairo_stroke(cr);
    cairo_restore(cr);
}
void draw_lever_up(cairo_t* cr) { draw_lever(cr, false); }
void draw_lever_down(cairo_t* cr) { draw_lever(cr, true); }

constexpr ArtEntry rows[] = {
    {"Korvane", 3090, WIDTH, HEIGHT, draw_base},
    {"Korvane", 3100, WIDTH, HEIGHT, draw_lever_up},
    {"Korvane", 3101, WIDTH, HEIGHT, draw_lever_down},
};

}  // namespace

ART_GAUGE(gear_lever){rows};
