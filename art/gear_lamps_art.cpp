// Gear_Lamps: the indicator plate (2130) with two red lamps labelled EIN above,
// two green lamps labelled AUS below and the test switch's socket between them;
// the lit green (2140) and red (2150) lamps, drawn over the plate's dark ones at
// the lamp elements' places; the test switch at rest (2160) and thrown (2161).
#include "art/registry.h"
#include "art/toolkit.h"

namespace {

using namespace art;

constexpr const char* GAUGE = "Gear_Lamps";
constexpr int PLATE_SIDE = 200;
constexpr int LAMP_SIDE = 42;
constexpr int SWITCH_W = 74, SWITCH_H = 50;
constexpr double LAMP_RADIUS = 19;
// Elements (numbered from 1 at the back): test switch, right red, right green,
// left red, left green.
constexpr int TEST_SWITCH = 2;
constexpr int RED_LAMPS[] = {3, 5};
constexpr int GREEN_LAMPS[] = {4, 6};

const TextStyle label_style{15, Font::SansBold, colour::figure};
const TextStyle title_style{13, Font::SansBold, colour::figure};

// The centre, on the plate, of the element's 42 x 42 (or switch-sized) image.
Point element_centre(int number, double w, double h) {
    const ELEMENT_HEADER& e = gauge_element(korvane_gauge(GAUGE), number);
    return {e.position.x + w / 2, e.position.y + h / 2};
}

void draw_plate(cairo_t* cr) {
    plate(cr, {2, 2, PLATE_SIDE - 4.0, PLATE_SIDE - 4.0}, "", label_style, colour::plate, false);
    for (Point s : {Point{14, 14}, Point{186, 14}, Point{14, 186}, Point{186, 186}}) screw_head(cr, s, 6, 40);
    text(cr, "FAHRWERK", {100, 14}, title_style);
    for (int n : RED_LAMPS) {
        Point c = element_centre(n, LAMP_SIDE, LAMP_SIDE);
        lamp(cr, c, LAMP_RADIUS, colour::red, false);
        text(cr, "EIN", {c.x, c.y - 30}, label_style);
    }
    for (int n : GREEN_LAMPS) {
        Point c = element_centre(n, LAMP_SIDE, LAMP_SIDE);
        lamp(cr, c, LAMP_RADIUS, colour::green, false);
        text(cr, "AUS", {c.x, c.y + 31}, label_style);
    }
    // The test switch's socket and its label.
    Point s = element_centre(TEST_SWITCH, SWITCH_W, SWITCH_H);
    cairo_save(cr);
    set_colour(cr, colour::bezel);
    cairo_new_path(cr);
    cairo_arc(cr, s.x, s.y, 13, 0, 6.283185307179586);
    cairo_fill(cr);
    cairo_restore(cr);
    text(cr, "PR\xC3\x9C" "F", {s.x, 188}, {11, Font::SansBold, colour::figure});
}

void draw_lamp(cairo_t* cr, Rgb glass) { lamp(cr, {LAMP_SIDE / 2.0, LAMP_SIDE / 2.0}, LAMP_RADIUS, glass, true); }
void draw_green_lit(cairo_t* cr) { draw_lamp(cr, colour::green); }
void draw_red_lit(cairo_t* cr) { draw_lamp(cr, colour::red); }

// The switch lever stands up at rest and is thrown down for the test.
void draw_switch(cairo_t* cr, bool thrown) {
    toggle_switch(cr, {SWITCH_W / 2.0, SWITCH_H / 2.0}, 40, !thrown);
}
void draw_switch_rest(cairo_t* cr) { draw_switch(cr, false); }
void draw_switch_test(cairo_t* cr) { draw_switch(cr, true); }

constexpr ArtEntry rows[] = {
    {"Korvane", 2130, PLATE_SIDE, PLATE_SIDE, draw_plate},
    {"Korvane", 2140, LAMP_SIDE, LAMP_SIDE, draw_green_lit},
    {"Korvane", 2150, LAMP_SIDE, LAMP_SIDE, draw_red_lit},
    {"Korvane", 2160, SWITCH_W, SWITCH_H, draw_switch_rest},
    {"Korvane", 2161, SWITCH_W, SWITCH_H, draw_switch_test},
};

}  // namespace

ART_GAUGE(gear_lamps){rows};
