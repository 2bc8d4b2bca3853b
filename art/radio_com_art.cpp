// Radio_COM_SK10: the back plate with the light paper behind the reading window
// (2230), the MHz disc 118 to 136 (2240, window 2241), the fraction disc 0.0 to
// 0.9 four times round (2250, window 2251), the front plate with the window open
// and the red index line (2290), the tuning knob (2260, round window 2261), the
// main switch off and on (2270, 2271) and the lit power lamp (2280).
//
// The discs are drawn from the gauge's sprites: each figure lies where the
// sprite's rotation scale brings it under the index, and the index and the
// windows stand where the sprites' positions and centres put them.
#include <cmath>
#include <cstdio>
#include <string>

#include "art/radio_set_face.h"
#include "art/registry.h"
#include "art/toolkit.h"
#include "module/gauge_model.h"

namespace {

using namespace art;
using namespace art::radio_set;

constexpr const char* GAUGE = "Radio_COM_SK10";
constexpr int MHZ_DISC = 2, FRACTION_DISC = 3, KNOB = 5, MAIN_SWITCH = 6, LAMP = 7;
constexpr int WIDTH = 350, HEIGHT = 360;

// Window bitmaps (width x height), as the rows below draw them.
constexpr double MHZ_WINDOW_W = 45, MHZ_WINDOW_H = 24;
constexpr double FRACTION_WINDOW_W = 45, FRACTION_WINDOW_H = 26;
constexpr double KNOB_SIZE = 174;
constexpr double SWITCH_SIZE = 80, LAMP_SIZE = 19;
// The main switch points down to the left when off and down to the right when on,
// at its labels below it.
constexpr double SWITCH_OFF_DEG = 125, SWITCH_ON_DEG = 55, SWITCH_LABEL_RADIUS = 41;

// The discs' scale bands, from the centre they turn about.
constexpr double MHZ_BAND_INNER = 149, MHZ_BAND_OUTER = 168;
constexpr double FRACTION_BAND_INNER = 120, FRACTION_BAND_OUTER = 150;
constexpr double FIRST_MHZ = 118, LAST_MHZ = 136;

const TextStyle mhz_figure_style{11, Font::SansBold, scale_ink};
const TextStyle fraction_figure_style{9.5, Font::SansBold, scale_ink};

const ELEMENT_HEADER& element(int number) { return gauge_element(korvane_gauge(GAUGE), number); }

const SPRITE& sprite(int number) {
    const ELEMENT_HEADER& e = element(number);
    if (e.element_type != ELEMENT_SPRITE)
        throw ArtError(std::string(GAUGE) + ", element " + std::to_string(number) + ": not a sprite");
    return reinterpret_cast<const SPRITE&>(e);
}

Point pixpoint(PIXPOINT p) { return {double(p.x), double(p.y)}; }

Point canvas_centre(cairo_t* cr) {
    cairo_surface_t* s = cairo_get_target(cr);
    return {cairo_image_surface_get_width(s) / 2.0, cairo_image_surface_get_height(s) / 2.0};
}

// The reading window on the gauge: both disc windows together.
Rect reading_window() {
    const PIXPOINT a = element(MHZ_DISC).position, b = element(FRACTION_DISC).position;
    double top = std::min(a.y, b.y);
    double bottom = std::max(a.y + MHZ_WINDOW_H, b.y + FRACTION_WINDOW_H);
    return {double(std::min(a.x, b.x)), top, std::max(MHZ_WINDOW_W, FRACTION_WINDOW_W), bottom - top};
}

// Where a value of a disc lies on the unturned disc: the host turns the disc
// anticlockwise by value × rotation scale, so the value sits that many degrees
// clockwise from the disc's top, which then comes under the index.
double disc_angle_deg(const SPRITE& disc, double value) { return 270.0 + value * disc.scale_0; }

void band(cairo_t* cr, Point c, double inner, double outer, Rgb paper) {
    cairo_save(cr);
    set_colour(cr, paper);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_new_path(cr);
    cairo_arc(cr, c.x, c.y, outer, 0, 2 * M_PI);
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.x, c.y, inner, 0, 2 * M_PI);
    cairo_fill(cr);
    // A dark line along the outer edge parts the two discs in the window.
    set_colour(cr, rgb8(110, 104, 88));
    cairo_set_line_width(cr, 1.2);
    cairo_new_path(cr);
    cairo_arc(cr, c.x, c.y, outer - 0.8, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void radial(cairo_t* cr, Point c, double angle_deg, double from, double to, double width, Rgb ink) {
    Point a = polar(c, from, angle_deg), b = polar(c, to, angle_deg);
    cairo_save(cr);
    set_colour(cr, ink);
    cairo_set_line_width(cr, width);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// ---- plates ---------------------------------------------------------------------------------

void draw_back_plate(cairo_t* cr) {
    front_plate(cr, {1, 1, WIDTH - 2.0, HEIGHT - 2.0}, 12);
    // The light paper the discs are seen against.
    const Rect w = reading_window();
    flat_face(cr, {w.x - 4, w.y - 4, w.w + 8, w.h + 8}, window_paper);
}

void draw_front_plate(cairo_t* cr) {
    front_plate(cr, {1, 1, WIDTH - 2.0, HEIGHT - 2.0}, 12);
    const Rect w = reading_window();
    // The window is cut out: the discs show through.
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, w.x, w.y, w.w, w.h);
    cairo_fill(cr);
    cairo_restore(cr);
    window_frame(cr, w, 3);
    // The red index on the line through the discs' common centre, over each
    // disc's marks and clear of its figures.
    const Point c = pixpoint(sprite(MHZ_DISC).header.ofs);
    cairo_save(cr);
    set_colour(cr, colour::red);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, c.x, w.y - 3);
    cairo_line_to(cr, c.x, c.y - MHZ_BAND_OUTER + 7);
    cairo_move_to(cr, c.x, c.y - FRACTION_BAND_OUTER - 1);
    cairo_line_to(cr, c.x, c.y - FRACTION_BAND_OUTER + 10);
    cairo_stroke(cr);
    cairo_restore(cr);
    text(cr, "MHz", {w.x + w.w + 22, w.y + w.h / 2}, label_style);
    text(cr, "UKW", {285, 32}, {18, Font::SansBold, colour::figure});
    text(cr, "SPRECHFUNK", {285, 54}, label_style);

    // The knob's seat and the direction of its halves.
    const Point knob = pixpoint(sprite(KNOB).header.ofs);
    seat(cr, knob, KNOB_SIZE / 2 + 2);
    text(cr, "-", {knob.x - KNOB_SIZE / 2 - 14, knob.y}, {20, Font::SansBold, colour::figure});
    text(cr, "+", {knob.x + KNOB_SIZE / 2 + 14, knob.y}, {20, Font::SansBold, colour::figure});

    // The main switch's seat and positions.
    const PIXPOINT sw = element(MAIN_SWITCH).position;
    const Point sc{sw.x + SWITCH_SIZE / 2, sw.y + SWITCH_SIZE / 2};
    seat(cr, sc, 30);
    text(cr, "AUS", polar(sc, SWITCH_LABEL_RADIUS, SWITCH_OFF_DEG), label_style);
    text(cr, "EIN", polar(sc, SWITCH_LABEL_RADIUS, SWITCH_ON_DEG), label_style);

    // The dark power lamp; the lit one (2280) is drawn over it.
    const PIXPOINT lp = element(LAMP).position;
    const Point lc{lp.x + LAMP_SIZE / 2, lp.y + LAMP_SIZE / 2};
    lamp(cr, lc, LAMP_SIZE / 2, colour::green, false);
    text(cr, "BETRIEB", {lc.x - 6, lc.y - 18}, {9, Font::SansBold, colour::figure});
}

// ---- discs -----------------------------------------------------------------------------------

void draw_mhz_disc(cairo_t* cr) {
    const SPRITE& disc = sprite(MHZ_DISC);
    const Point c = canvas_centre(cr);
    band(cr, c, MHZ_BAND_INNER, MHZ_BAND_OUTER, window_paper);
    for (int mhz = int(FIRST_MHZ); mhz <= int(LAST_MHZ); ++mhz) {
        const double value = mhz - FIRST_MHZ;
        const double a = disc_angle_deg(disc, value);
        radial(cr, c, a, MHZ_BAND_OUTER - 1, MHZ_BAND_OUTER - 5, 1.4, scale_ink);
        if (mhz < int(LAST_MHZ))
            radial(cr, c, disc_angle_deg(disc, value + 0.5), MHZ_BAND_OUTER - 1, MHZ_BAND_OUTER - 3.5, 1,
                   scale_ink);
        text(cr, std::to_string(mhz), polar(c, MHZ_BAND_OUTER - 11.5, a), mhz_figure_style, a - 270.0);
    }
}

void draw_mhz_window(cairo_t* cr) { window_rect(cr, {0, 0, MHZ_WINDOW_W, MHZ_WINDOW_H}); }

// 0.0 to 0.9 four times round; a mark for every 25 kHz channel.
void draw_fraction_disc(cairo_t* cr) {
    const SPRITE& disc = sprite(FRACTION_DISC);
    const Point c = canvas_centre(cr);
    band(cr, c, FRACTION_BAND_INNER, FRACTION_BAND_OUTER, window_paper);
    const int channels_round = int(std::lround(360.0 / (0.025 * disc.scale_0)));
    for (int k = 0; k < channels_round; ++k) {
        const double mhz = 0.025 * k;
        const double a = disc_angle_deg(disc, mhz);
        const double length = k % 4 == 0 ? 7 : k % 2 == 0 ? 5 : 3;
        radial(cr, c, a, FRACTION_BAND_OUTER - 2, FRACTION_BAND_OUTER - 2 - length, k % 4 == 0 ? 1.4 : 1,
               scale_ink);
        if (k % 4 == 0) {
            char label[8];
            std::snprintf(label, sizeof label, "0.%d", (k / 4) % 10);
            text(cr, label, polar(c, FRACTION_BAND_OUTER - 17, a), fraction_figure_style, a - 270.0);
        }
    }
}

void draw_fraction_window(cairo_t* cr) { window_rect(cr, {0, 0, FRACTION_WINDOW_W, FRACTION_WINDOW_H}); }

// ---- controls ---------------------------------------------------------------------------------

void draw_knob(cairo_t* cr) {
    const Point c = canvas_centre(cr);
    knob(cr, c, KNOB_SIZE / 2 - 6, 48, 270.0);
    // A luminous dot at the end of the index line.
    cairo_save(cr);
    set_colour(cr, colour::luminous);
    cairo_new_path(cr);
    Point dot = polar(c, (KNOB_SIZE / 2 - 6) * 0.8, 270.0);
    cairo_arc(cr, dot.x, dot.y, 4, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

void draw_knob_window(cairo_t* cr) { window_circle(cr, canvas_centre(cr), KNOB_SIZE / 2); }

void draw_switch(cairo_t* cr, bool on) {
    rotary_switch(cr, {SWITCH_SIZE / 2, SWITCH_SIZE / 2}, 27, on ? SWITCH_ON_DEG : SWITCH_OFF_DEG);
}
void draw_switch_off(cairo_t* cr) { draw_switch(cr, false); }
void draw_switch_on(cairo_t* cr) { draw_switch(cr, true); }

void draw_lamp_lit(cairo_t* cr) { lamp(cr, {LAMP_SIZE / 2, LAMP_SIZE / 2}, LAMP_SIZE / 2, colour::green, true); }

constexpr ArtEntry rows[] = {
    {"Korvane", 2230, WIDTH, HEIGHT, draw_back_plate},
    {"Korvane", 2240, 336, 336, draw_mhz_disc},
    {"Korvane", 2241, int(MHZ_WINDOW_W), int(MHZ_WINDOW_H), draw_mhz_window},
    {"Korvane", 2250, 300, 300, draw_fraction_disc},
    {"Korvane", 2251, int(FRACTION_WINDOW_W), int(FRACTION_WINDOW_H), draw_fraction_window},
    {"Korvane", 2260, int(KNOB_SIZE), int(KNOB_SIZE), draw_knob},
    {"Korvane", 2261, int(KNOB_SIZE), int(KNOB_SIZE), draw_knob_window},
    {"Korvane", 2270, int(SWITCH_SIZE), int(SWITCH_SIZE), draw_switch_off},
    {"Korvane", 2271, int(SWITCH_SIZE), int(SWITCH_SIZE), draw_switch_on},
    {"Korvane", 2280, int(LAMP_SIZE), int(LAMP_SIZE), draw_lamp_lit},
    {"Korvane", 2290, WIDTH, HEIGHT, draw_front_plate},
};

}  // namespace

ART_GAUGE(radio_com){rows};
