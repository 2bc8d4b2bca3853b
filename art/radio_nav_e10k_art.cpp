// Radio_NAV_E10K: the receiver face (2300), the megahertz disc marked 108 to 118
// over a quarter turn (2310) and the decimals disc marked 0 to 9 four times
// round (2320) with their reading windows (2311, 2321), the front plate with the
// reading window, its hairline and the labels (2360), the tuning knob and its
// round window (2330, 2331), the tone and main switches (2370/2371, 2340/2341)
// and the power lamp (2350). The discs turn anticlockwise by their sprite's
// rotation scale times the value: 9 degrees per MHz, 4.5 degrees per 0.05 MHz,
// so a mark for value v is drawn that far clockwise from the top of the disc.
// Windows and discs are placed from the gauge's own sprite elements.
#include <cmath>
#include <string>

#include "art/registry.h"
#include "art/toolkit.h"
#include "module/gauge_model.h"

namespace {

using namespace art;

constexpr const char* GAUGE = "Radio_NAV_E10K";
constexpr int MHZ_DISC = 2, DECIMALS_DISC = 3, KNOB = 5, TONE = 6, MAIN = 7, LAMP = 8;

constexpr double DEG_PER_MHZ = 9.0;          // the megahertz sprite's rotation scale
constexpr double DEG_PER_TENTH = 9.0;        // the decimals sprite's: 90 per whole MHz
constexpr double MHZ_DISC_SIZE = 288, DECIMALS_DISC_SIZE = 256;
constexpr double MHZ_WINDOW_W = 37, MHZ_WINDOW_H = 18;
constexpr double DECIMALS_WINDOW_W = 37, DECIMALS_WINDOW_H = 19;
constexpr double UP_DEG = 270;  // 12 o'clock in the toolkit's angles

const TextStyle mhz_style{10, Font::SansBold, colour::figure};
const TextStyle decimals_style{13, Font::SansBold, colour::luminous};
const TextStyle label_style{11, Font::SansBold, colour::figure};

Point pixpoint(PIXPOINT p) { return {double(p.x), double(p.y)}; }
const ELEMENT_HEADER& element(int n) { return gauge_element(korvane_gauge(GAUGE), n); }

// Distance from the discs' common centre to the middle of a sprite's window.
double window_radius(int sprite, double window_h) {
    const ELEMENT_HEADER& e = element(sprite);
    return double(e.ofs.y) - (e.position.y + window_h / 2);
}

void draw_face(cairo_t* cr) { flat_face(cr, {0, 0, 350, 286}); }

void tick(cairo_t* cr, Point c, double r_outer, double len, double angle, double width, Rgb ink) {
    Point a = polar(c, r_outer, angle), b = polar(c, r_outer - len, angle);
    cairo_save(cr);
    set_colour(cr, ink);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void draw_mhz_disc(cairo_t* cr) {
    const Point c{MHZ_DISC_SIZE / 2, MHZ_DISC_SIZE / 2};
    dial_face(cr, c, MHZ_DISC_SIZE / 2 - 1);
    const double r = window_radius(MHZ_DISC, MHZ_WINDOW_H);
    for (int mhz = 108; mhz <= 118; ++mhz) {
        double a = UP_DEG + DEG_PER_MHZ * (mhz - 108);
        text(cr, std::to_string(mhz), polar(c, r, a), mhz_style, a - UP_DEG);
        tick(cr, c, MHZ_DISC_SIZE / 2 - 1, 4, a, 1.5, colour::figure);
    }
}

void draw_decimals_disc(cairo_t* cr) {
    const Point c{DECIMALS_DISC_SIZE / 2, DECIMALS_DISC_SIZE / 2};
    dial_face(cr, c, DECIMALS_DISC_SIZE / 2 - 1);
    const double r = window_radius(DECIMALS_DISC, DECIMALS_WINDOW_H);
    for (int quarter = 0; quarter < 4; ++quarter) {
        for (int tenth = 0; tenth < 10; ++tenth) {
            double a = UP_DEG + 90.0 * quarter + DEG_PER_TENTH * tenth;
            text(cr, std::to_string(tenth), polar(c, r, a), decimals_style, a - UP_DEG);
            tick(cr, c, DECIMALS_DISC_SIZE / 2 - 1, 4, a + DEG_PER_TENTH / 2, 1, colour::figure);
        }
    }
}

void draw_mhz_window(cairo_t* cr) { window_rect(cr, {0, 0, MHZ_WINDOW_W, MHZ_WINDOW_H}); }
void draw_decimals_window(cairo_t* cr) {
    window_rect(cr, {0, 0, DECIMALS_WINDOW_W, DECIMALS_WINDOW_H});
}

void draw_front_plate(cairo_t* cr) {
    const Point mhz = pixpoint(element(MHZ_DISC).position);
    const Point dec = pixpoint(element(DECIMALS_DISC).position);
    const Rect reading{mhz.x, mhz.y, MHZ_WINDOW_W, dec.y + DECIMALS_WINDOW_H - mhz.y};
    cairo_save(cr);
    set_colour(cr, rgb8(46, 48, 46));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, 350, 286);
    cairo_rectangle(cr, reading.x, reading.y, reading.w, reading.h);
    cairo_fill(cr);
    set_colour(cr, colour::bezel_light);
    cairo_set_line_width(cr, 2);
    cairo_rectangle(cr, reading.x - 1, reading.y - 1, reading.w + 2, reading.h + 2);
    cairo_stroke(cr);
    set_colour(cr, colour::red);
    cairo_set_line_width(cr, 1.2);
    double x = element(MHZ_DISC).ofs.x;
    cairo_move_to(cr, x, reading.y);
    cairo_line_to(cr, x, reading.y + reading.h);
    cairo_stroke(cr);
    cairo_restore(cr);
    for (Point s : {Point{10, 10}, Point{340, 10}, Point{10, 276}, Point{340, 276}}) screw_head(cr, s, 6);

    text(cr, "MHz", {reading.x + reading.w + 22, mhz.y + 9}, label_style);
    text(cr, "NAV 1", {270, 110}, {22, Font::SansBold, colour::figure});
    text(cr, "E 10 K", {270, 140}, label_style);
    const Point tone = pixpoint(element(TONE).position);
    text(cr, "Kennung", {tone.x + 37, tone.y - 7}, label_style);
    const Point main = pixpoint(element(MAIN).position);
    text(cr, "Netz", {main.x + 37, main.y - 7}, label_style);
    const Point lamp_at = pixpoint(element(LAMP).position);
    lamp(cr, {lamp_at.x + 9.5, lamp_at.y + 9.5}, 12, colour::amber, false);
    // Below the knob's two halves: the left one tunes down, the right one up.
    const Point knob_at = pixpoint(element(KNOB).ofs);
    text(cr, "\xE2\x80\x93", {knob_at.x - 80, knob_at.y + 81}, {16, Font::SansBold, colour::figure});
    text(cr, "+", {knob_at.x + 82, knob_at.y + 81}, {16, Font::SansBold, colour::figure});
}

void draw_knob(cairo_t* cr) { knob(cr, {85, 85}, 78, 40, UP_DEG); }
void draw_knob_window(cairo_t* cr) { window_circle(cr, {85, 85}, 85); }

void draw_tone_off(cairo_t* cr) { toggle_switch(cr, {37, 37}, 66, false); }
void draw_tone_on(cairo_t* cr) { toggle_switch(cr, {37, 37}, 66, true); }
void draw_main_off(cairo_t* cr) { toggle_switch(cr, {37, 37}, 66, false); }
void draw_main_on(cairo_t* cr) { toggle_switch(cr, {37, 37}, 66, true); }
void draw_lamp(cairo_t* cr) { lamp(cr, {9.5, 9.5}, 9, colour::amber, true); }

constexpr ArtEntry rows[] = {
    {"Korvane", 2300, 350, 286, draw_face},
    {"Korvane", 2310, 288, 288, draw_mhz_disc},
    {"Korvane", 2311, 37, 18, draw_mhz_window},
    {"Korvane", 2320, 256, 256, draw_decimals_disc},
    {"Korvane", 2321, 37, 19, draw_decimals_window},
    {"Korvane", 2330, 170, 170, draw_knob},
    {"Korvane", 2331, 170, 170, draw_knob_window},
    {"Korvane", 2340, 74, 74, draw_main_off},
    {"Korvane", 2341, 74, 74, draw_main_on},
    {"Korvane", 2350, 19, 19, draw_lamp},
    {"Korvane", 2360, 350, 286, draw_front_plate},
    {"Korvane", 2370, 74, 74, draw_tone_off},
    {"Korvane", 2371, 74, 74, draw_tone_on},
};

}  // namespace

ART_GAUGE(radio_nav_e10k){rows};
