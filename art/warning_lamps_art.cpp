// Flaps_Light, Low_Fuel_Light and Stall_Warning_Light: each a lamp housing with
// its glass unlit (2380 amber, 1420 and 1460 red) and the lit glass drawn at the
// same place over it: the flap lamp from dim amber (2390) to bright yellow
// (2393) and a dim amber lamp (2394), the low-fuel (1430) and stall (1470) glows.
// Every image is the gauges' full 67 x 43.
#include "art/registry.h"
#include "art/toolkit.h"

namespace {

using namespace art;

constexpr int WIDTH = 67, HEIGHT = 43;
constexpr Point LAMP_CENTRE{WIDTH / 2.0, HEIGHT / 2.0};
constexpr double LAMP_RADIUS = 18;
const TextStyle plate_style{9, Font::SansBold, colour::figure};

Rgb blend(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

constexpr Rgb DIM_AMBER = rgb8(150, 82, 20);
constexpr Rgb BRIGHT_YELLOW = rgb8(255, 236, 90);

// A plate with a screw at either end and the lamp between them.
void draw_housing(cairo_t* cr, Rgb glass) {
    plate(cr, {1, 1, WIDTH - 2.0, HEIGHT - 2.0}, "", plate_style, colour::plate, false);
    screw_head(cr, {7, HEIGHT / 2.0}, 3.5, 30);
    screw_head(cr, {WIDTH - 7.0, HEIGHT / 2.0}, 3.5, 80);
    lamp(cr, LAMP_CENTRE, LAMP_RADIUS, glass, false);
}
void draw_lit(cairo_t* cr, Rgb glass) { lamp(cr, LAMP_CENTRE, LAMP_RADIUS, glass, true); }

void draw_flaps_housing(cairo_t* cr) { draw_housing(cr, colour::amber); }
// Four steps of brightness, image 0 the dimmest.
void draw_flaps_step(cairo_t* cr, int step) { draw_lit(cr, blend(DIM_AMBER, BRIGHT_YELLOW, step / 3.0)); }
void draw_flaps_0(cairo_t* cr) { draw_flaps_step(cr, 0); }
void draw_flaps_1(cairo_t* cr) { draw_flaps_step(cr, 1); }
void draw_flaps_2(cairo_t* cr) { draw_flaps_step(cr, 2); }
void draw_flaps_3(cairo_t* cr) { draw_flaps_step(cr, 3); }
void draw_flaps_dim(cairo_t* cr) { draw_lit(cr, blend(DIM_AMBER, colour::amber, 0.5)); }

void draw_low_fuel_housing(cairo_t* cr) { draw_housing(cr, colour::red); }
void draw_low_fuel_lit(cairo_t* cr) { draw_lit(cr, colour::red); }
void draw_stall_housing(cairo_t* cr) { draw_housing(cr, colour::red); }
void draw_stall_lit(cairo_t* cr) { draw_lit(cr, rgb8(225, 40, 30)); }

constexpr ArtEntry rows[] = {
    {"Korvane", 2380, WIDTH, HEIGHT, draw_flaps_housing},
    {"Korvane", 2390, WIDTH, HEIGHT, draw_flaps_0},
    {"Korvane", 2391, WIDTH, HEIGHT, draw_flaps_1},
    {"Korvane", 2392, WIDTH, HEIGHT, draw_flaps_2},
    {"Korvane", 2393, WIDTH, HEIGHT, draw_flaps_3},
    {"Korvane", 2394, WIDTH, HEIGHT, draw_flaps_dim},
    {"Korvane", 1420, WIDTH, HEIGHT, draw_low_fuel_housing},
    {"Korvane", 1430, WIDTH, HEIGHT, draw_low_fuel_lit},
    {"Korvane", 1460, WIDTH, HEIGHT, draw_stall_housing},
    {"Korvane", 1470, WIDTH, HEIGHT, draw_stall_lit},
};

}  // namespace

ART_GAUGE(warning_lamps){rows};
