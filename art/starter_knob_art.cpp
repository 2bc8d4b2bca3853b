// Starter_Knob: the button housing (1480) and the button over it, out (1490) and
// pressed in (1491). All three are the gauge's full 58 x 49.
#include "art/registry.h"
#include "art/toolkit.h"

namespace {

using namespace art;

constexpr int WIDTH = 58, HEIGHT = 49;
constexpr Point BUTTON{WIDTH / 2.0, 22};
constexpr double BUTTON_RADIUS = 14;
const TextStyle label_style{8, Font::SansBold, colour::figure};

void draw_housing(cairo_t* cr) {
    plate(cr, {1, 1, WIDTH - 2.0, HEIGHT - 2.0}, "", label_style, colour::plate, false);
    cairo_save(cr);
    set_colour(cr, colour::bezel);
    cairo_new_path(cr);
    cairo_arc(cr, BUTTON.x, BUTTON.y, BUTTON_RADIUS + 3, 0, 6.283185307179586);
    cairo_fill(cr);
    set_colour(cr, colour::face_rim);
    cairo_new_path(cr);
    cairo_arc(cr, BUTTON.x, BUTTON.y, BUTTON_RADIUS, 0, 6.283185307179586);
    cairo_fill(cr);
    cairo_restore(cr);
    text(cr, "ANLASSER", {WIDTH / 2.0, HEIGHT - 6.0}, label_style);
}

// Out: the full knob with a light rim; pressed: smaller and darker, sunk in.
void draw_button_out(cairo_t* cr) { knob(cr, BUTTON, BUTTON_RADIUS - 1, 16, std::nullopt, rgb8(70, 20, 18)); }
void draw_button_in(cairo_t* cr) {
    knob(cr, {BUTTON.x + 1, BUTTON.y + 1}, BUTTON_RADIUS - 4, 16, std::nullopt, rgb8(46, 14, 12));
}

constexpr ArtEntry rows[] = {
    {"Korvane", 1480, WIDTH, HEIGHT, draw_housing},
    {"Korvane", 1490, WIDTH, HEIGHT, draw_button_out},
    {"Korvane", 1491, WIDTH, HEIGHT, draw_button_in},
};

}  // namespace

ART_GAUGE(starter_knob){rows};
