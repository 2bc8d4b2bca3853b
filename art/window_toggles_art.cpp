// The window-toggle buttons: small square bakelite buttons, 19 x 19 pixels, each
// with a pictogram in off-white paint. 100 is all black (the invisible button,
// nothing of it is drawn); 60 is a 24-bit bitmap; 70, the map button, is 12 x 12.
#include <cmath>
#include <utility>

#include "art/registry.h"
#include "art/toolkit.h"

namespace {

using namespace art;

constexpr int SIZE = 19;
constexpr int MAP_SIZE = 12;
constexpr double PI = 3.141592653589793;
constexpr double STROKE = 1.4;  // pictogram line width

// The button: a rounded square plate with a lighter upper-left rim.
void button(cairo_t* cr, double size = SIZE) {
    const double r = size * 0.18, a = 0.5, b = size - 0.5;
    cairo_new_path(cr);
    cairo_arc(cr, b - r, a + r, r, -PI / 2, 0);
    cairo_arc(cr, b - r, b - r, r, 0, PI / 2);
    cairo_arc(cr, a + r, b - r, r, PI / 2, PI);
    cairo_arc(cr, a + r, a + r, r, PI, 3 * PI / 2);
    cairo_close_path(cr);
    set_colour(cr, colour::knob);
    cairo_fill_preserve(cr);
    set_colour(cr, colour::bezel_light);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
}

void pen(cairo_t* cr, double width = STROKE) {
    set_colour(cr, colour::figure);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

// A filled arrowhead at `tip` pointing in direction `angle` (radians, screen).
void arrowhead(cairo_t* cr, double tx, double ty, double angle, double length = 3.2) {
    const double spread = 0.55;
    cairo_new_path(cr);
    cairo_move_to(cr, tx, ty);
    cairo_line_to(cr, tx - length * std::cos(angle - spread), ty - length * std::sin(angle - spread));
    cairo_line_to(cr, tx - length * std::cos(angle + spread), ty - length * std::sin(angle + spread));
    cairo_close_path(cr);
    cairo_fill(cr);
}

void draw_nothing(cairo_t*) {}

void draw_cross(cairo_t* cr) {
    button(cr);
    pen(cr, 1.8);
    cairo_move_to(cr, 5.5, 5.5);
    cairo_line_to(cr, 13.5, 13.5);
    cairo_move_to(cr, 13.5, 5.5);
    cairo_line_to(cr, 5.5, 13.5);
    cairo_stroke(cr);
}

// A lattice mast on a foot, with a wave on either side of its top.
void draw_radio_mast(cairo_t* cr) {
    button(cr);
    pen(cr, 1.1);
    cairo_move_to(cr, 9.5, 5.0);
    cairo_line_to(cr, 6.5, 15.0);
    cairo_move_to(cr, 9.5, 5.0);
    cairo_line_to(cr, 12.5, 15.0);
    cairo_move_to(cr, 7.7, 11.0);
    cairo_line_to(cr, 11.3, 11.0);
    cairo_stroke(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 9.5, 5.0, 3.2, -PI * 0.25, PI * 0.25);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 9.5, 5.0, 3.2, PI * 0.75, PI * 1.25);
    cairo_stroke(cr);
}

// A zigzag descending to the right with an arrowhead: the landing view.
void draw_zigzag_arrow(cairo_t* cr) {
    button(cr);
    pen(cr);
    cairo_move_to(cr, 4.5, 5.0);
    cairo_line_to(cr, 9.5, 8.0);
    cairo_line_to(cr, 7.0, 10.5);
    cairo_line_to(cr, 12.0, 13.5);
    cairo_stroke(cr);
    arrowhead(cr, 14.5, 15.0, std::atan2(3.0, 5.0), 3.6);
}

// A dish on a stand with its feed in front.
void draw_dish(cairo_t* cr) {
    button(cr);
    pen(cr, 1.3);
    cairo_new_path(cr);
    cairo_arc(cr, 8.0, 8.0, 5.0, PI * 0.25, PI * 1.25);
    cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_move_to(cr, 8.0, 8.0);
    cairo_line_to(cr, 12.5, 4.5);
    cairo_move_to(cr, 8.0, 10.5);
    cairo_line_to(cr, 8.0, 15.0);
    cairo_move_to(cr, 5.5, 15.0);
    cairo_line_to(cr, 11.5, 15.0);
    cairo_stroke(cr);
}

// A small aircraft seen from above over three levers with round knobs.
void draw_aircraft_levers(cairo_t* cr) {
    button(cr);
    pen(cr, 1.2);
    cairo_move_to(cr, 9.5, 3.0);  // fuselage
    cairo_line_to(cr, 9.5, 8.5);
    cairo_move_to(cr, 5.0, 5.5);  // wings
    cairo_line_to(cr, 14.0, 5.5);
    cairo_move_to(cr, 7.5, 8.0);  // tail
    cairo_line_to(cr, 11.5, 8.0);
    cairo_stroke(cr);
    for (double x : {6.0, 9.5, 13.0}) {
        cairo_move_to(cr, x, 16.0);
        cairo_line_to(cr, x, 12.0);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_arc(cr, x, 11.5, 1.3, 0, 2 * PI);
        cairo_fill(cr);
    }
}

// Two compass drums side by side showing N and W: dark drums in a light frame.
void draw_compass_drums(cairo_t* cr) {
    button(cr);
    set_colour(cr, colour::figure);
    cairo_rectangle(cr, 2.5, 4.0, 14.0, 11.0);
    cairo_fill(cr);
    const TextStyle letters{8.5, Font::SansBold, colour::figure};
    for (auto [x, letter] : {std::pair{3.3, "N"}, std::pair{9.7, "W"}}) {
        set_colour(cr, colour::drum);
        cairo_rectangle(cr, x, 4.8, 6.0, 9.4);
        cairo_fill(cr);
        text(cr, letter, {x + 3.0, 9.5}, letters);
    }
}

// A pump housing with its hose and nozzle.
void draw_fuel_pump(cairo_t* cr) {
    button(cr);
    set_colour(cr, colour::figure);
    cairo_rectangle(cr, 4.5, 5.0, 6.0, 10.5);
    cairo_fill(cr);
    set_colour(cr, colour::knob);
    cairo_rectangle(cr, 5.7, 6.2, 3.6, 2.8);  // the dial window
    cairo_fill(cr);
    pen(cr, 1.2);
    cairo_move_to(cr, 10.5, 7.0);
    cairo_curve_to(cr, 14.5, 7.0, 14.0, 11.0, 13.5, 13.0);
    cairo_stroke(cr);
    cairo_move_to(cr, 13.5, 13.0);
    cairo_line_to(cr, 13.5, 14.5);
    cairo_stroke(cr);
}

void draw_check_mark(cairo_t* cr) {
    button(cr);
    pen(cr, 2.0);
    cairo_move_to(cr, 5.0, 10.0);
    cairo_line_to(cr, 8.0, 13.5);
    cairo_line_to(cr, 14.0, 5.5);
    cairo_stroke(cr);
}

// Two arrows curving round each other: the conversation with the controller.
void draw_curved_arrows(cairo_t* cr) {
    button(cr);
    pen(cr, 1.3);
    const double cx = 9.5, cy = 9.5, r = 5.0;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, PI * 1.1, PI * 1.85);
    cairo_stroke(cr);
    arrowhead(cr, cx + r * std::cos(PI * 1.95), cy + r * std::sin(PI * 1.95), PI * 0.45);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, PI * 0.1, PI * 0.85);
    cairo_stroke(cr);
    arrowhead(cr, cx + r * std::cos(PI * 0.95), cy + r * std::sin(PI * 0.95), PI * 1.45);
}

// A four-pointed compass rosette on a 12 x 12 button.
void draw_rosette(cairo_t* cr) {
    button(cr, MAP_SIZE);
    set_colour(cr, colour::figure);
    const double c = MAP_SIZE / 2.0, outer = 4.6, inner = 1.3;
    cairo_new_path(cr);
    for (int i = 0; i < 8; ++i) {
        double angle = -PI / 2 + i * PI / 4;
        double radius = i % 2 == 0 ? outer : inner;
        cairo_line_to(cr, c + radius * std::cos(angle), c + radius * std::sin(angle));
    }
    cairo_close_path(cr);
    cairo_fill(cr);
}

constexpr ArtEntry rows[] = {
    {"Korvane", 100, SIZE, SIZE, draw_nothing},
    {"Korvane", 110, SIZE, SIZE, draw_cross},
    {"Korvane", 120, SIZE, SIZE, draw_radio_mast},
    {"Korvane", 130, SIZE, SIZE, draw_zigzag_arrow},
    {"Korvane", 140, SIZE, SIZE, draw_dish},
    {"Korvane", 150, SIZE, SIZE, draw_aircraft_levers},
    {"Korvane", 160, SIZE, SIZE, draw_compass_drums},
    {"Korvane", 170, SIZE, SIZE, draw_fuel_pump},
    {"Korvane", 60, SIZE, SIZE, draw_check_mark, Depth::Rgb24},
    {"Korvane", 80, SIZE, SIZE, draw_curved_arrows},
    {"Korvane", 70, MAP_SIZE, MAP_SIZE, draw_rosette},
};

}  // namespace

ART_GAUGE(window_toggles){rows};
