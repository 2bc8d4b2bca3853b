// Magnetos_Switch: the switch plate (1440, 44 x 131) with the lever's slot and
// the positions labelled from bottom to top 0, M1, M2 and M1+2, and the lever
// (1450 to 1453, 21 x 77, at the lever element's place) standing at each of them.
#include <iterator>

#include "art/registry.h"
#include "art/toolkit.h"

namespace {

using namespace art;

constexpr const char* GAUGE = "Magnetos_Switch";
constexpr int LEVER = 2;
constexpr int PLATE_W = 44, PLATE_H = 131;
constexpr int LEVER_W = 21, LEVER_H = 77;
// Height of the knob's centre in the lever image for positions 0, M1, M2, M1+2.
constexpr double KNOB_Y[] = {65, 47, 29, 11};
constexpr const char* POSITION_LABELS[] = {"0", "M1", "M2", "M1+2"};
static_assert(std::size(KNOB_Y) == std::size(POSITION_LABELS));
constexpr double KNOB_RADIUS = 8;
const TextStyle label_style{9, Font::SansBold, colour::figure};

Point lever_origin() {
    const ELEMENT_HEADER& e = gauge_element(korvane_gauge(GAUGE), LEVER);
    return {double(e.position.x), double(e.position.y)};
}

void draw_plate(cairo_t* cr) {
    plate(cr, {1, 1, PLATE_W - 2.0, PLATE_H - 2.0}, "", label_style, colour::plate, false);
    screw_head(cr, {PLATE_W / 2.0, 9}, 4, 20);
    screw_head(cr, {PLATE_W / 2.0, PLATE_H - 9.0}, 4, 70);
    const Point o = lever_origin();
    const double x = o.x + LEVER_W / 2.0;
    cairo_save(cr);
    set_colour(cr, colour::face_rim);
    cairo_new_path(cr);
    cairo_rectangle(cr, x - 2.5, o.y + KNOB_Y[3] - 2, 5, KNOB_Y[0] - KNOB_Y[3] + 4);
    cairo_fill(cr);
    cairo_restore(cr);
    for (size_t i = 0; i < std::size(KNOB_Y); ++i) {
        text(cr, POSITION_LABELS[i], {o.x + LEVER_W + 11, o.y + KNOB_Y[i]}, label_style);
        cairo_save(cr);
        set_colour(cr, colour::figure);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, x + 4, o.y + KNOB_Y[i]);
        cairo_line_to(cr, o.x + LEVER_W, o.y + KNOB_Y[i]);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    text(cr, "Z\xC3\x9C" "NDUNG", {PLATE_W / 2.0, PLATE_H - 20.0}, {7, Font::SansBold, colour::figure});
}

void draw_lever(cairo_t* cr, int position) {
    const double x = LEVER_W / 2.0, y = KNOB_Y[position];
    knob(cr, {x, y}, KNOB_RADIUS, 10, 0.0, rgb8(96, 92, 84));
}
void draw_lever_0(cairo_t* cr) { draw_lever(cr, 0); }
void draw_lever_1(cairo_t* cr) { draw_lever(cr, 1); }
void draw_lever_2(cairo_t* cr) { draw_lever(cr, 2); }
void draw_lever_3(cairo_t* cr) { draw_lever(cr, 3); }

constexpr ArtEntry rows[] = {
    {"Korvane", 1440, PLATE_W, PLATE_H, draw_plate},
    {"Korvane", 1450, LEVER_W, LEVER_H, draw_lever_0},
    {"Korvane", 1451, LEVER_W, LEVER_H, draw_lever_1},
    {"Korvane", 1452, LEVER_W, LEVER_H, draw_lever_2},
    {"Korvane", 1453, LEVER_W, LEVER_H, draw_lever_3},
};

}  // namespace

ART_GAUGE(magnetos_switch){rows};
