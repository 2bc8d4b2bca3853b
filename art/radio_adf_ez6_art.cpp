// Radio_ADF_EZ6: the receiver face (1300), the frequency scale card with its
// three arcs (1370), the band masks that leave one arc open in the scale window
// (1360 to 1363), the front plate with the scale window, its hairline and the
// labels (1380), the tuning knob (1320), the band selector (1310), the tone and
// main switches (1350/1351, 1330/1331) and the power lamp (1340). Positions come
// from the gauge's elements; the card's arcs from the band table below, which
// is the receiver's own: a frequency f of a band lies (f - low) x k / 10
// degrees anticlockwise from the card's 3 o'clock, so that the card turned by
// that value brings it under the hairline at 12 o'clock.
#include <cmath>
#include <cstdio>
#include <string>

#include "art/registry.h"
#include "art/toolkit.h"
#include "module/gauge_model.h"

namespace {

using namespace art;

constexpr const char* GAUGE = "Radio_ADF_EZ6";
constexpr int CARD = 2, MASK = 3, TUNING_KNOB = 7, BAND_KNOB = 8, TONE = 9, LAMP = 10, MAIN = 11;

// The receiver's bands, and where each arc lies on the card (radii from its centre).
struct Band {
    double low_khz, high_khz, card_factor;
    double inner_radius, outer_radius;
    double tick_khz, figure_khz;
};
constexpr Band kBands[3] = {
    {200.0, 410.0, 5.0, 72, 106, 10, 50},
    {410.0, 850.0, 4.0, 106, 140, 10, 50},
    {850.0, 1750.0, 3.0, 140, 175, 10, 100},
};

// The scale window: the band mask's place and size.
constexpr double WINDOW_W = 132, WINDOW_H = 103;
constexpr double CARD_SIZE = 350;

const TextStyle card_style{13, Font::SansBold, colour::figure};
const TextStyle label_style{15, Font::SansBold, colour::figure};
const TextStyle small_label_style{12, Font::SansBold, colour::figure};

Point pixpoint(PIXPOINT p) { return {double(p.x), double(p.y)}; }
const ELEMENT_HEADER& element(int n) { return gauge_element(korvane_gauge(GAUGE), n); }
Point card_pivot() { return pixpoint(element(CARD).position); }
Point window_origin() { return pixpoint(element(MASK).position); }

// The card's bitmap angle of a frequency within a band.
double card_angle_deg(const Band& b, double khz) { return -(khz - b.low_khz) * b.card_factor / 10.0; }

void draw_face(cairo_t* cr) { flat_face(cr, {0, 0, 600, 492}); }

void draw_card(cairo_t* cr) {
    const Point c{CARD_SIZE / 2, CARD_SIZE / 2};
    dial_face(cr, c, CARD_SIZE / 2 - 1);
    const Rgb arc_ink[3] = {colour::luminous, colour::figure, colour::amber};
    for (int i = 0; i < 3; ++i) {
        const Band& b = kBands[i];
        double rim = b.outer_radius - 3;
        cairo_save(cr);
        set_colour(cr, arc_ink[i]);
        cairo_set_line_width(cr, 2);
        cairo_new_path(cr);
        cairo_arc_negative(cr, c.x, c.y, rim, 0, card_angle_deg(b, b.high_khz) * M_PI / 180);
        cairo_stroke(cr);
        for (double f = b.low_khz; f <= b.high_khz + 1e-9; f += b.tick_khz) {
            bool major = std::fmod(f, b.figure_khz) < 1e-9;
            double len = major ? 10 : 5;
            Point p1 = polar(c, rim, card_angle_deg(b, f));
            Point p2 = polar(c, rim - len, card_angle_deg(b, f));
            cairo_set_line_width(cr, major ? 2 : 1);
            cairo_move_to(cr, p1.x, p1.y);
            cairo_line_to(cr, p2.x, p2.y);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
        TextStyle style = card_style;
        style.ink = arc_ink[i];
        // Figures on the round numbers of the band.
        for (double f = std::ceil(b.low_khz / b.figure_khz) * b.figure_khz; f <= b.high_khz + 1e-9;
             f += b.figure_khz) {
            double a = card_angle_deg(b, f);
            text(cr, std::to_string(int(f)), polar(c, rim - 20, a), style, a + 90);
        }
    }
}

// Image `open` leaves that band's arc open (0: none); the others are covered.
void draw_mask(cairo_t* cr, int open) {
    const Point o = window_origin();
    const Point c{card_pivot().x - o.x, card_pivot().y - o.y};
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, WINDOW_W, WINDOW_H);
    cairo_clip(cr);
    set_colour(cr, colour::plate);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (int i = 0; i < 3; ++i) {
        if (i + 1 == open) continue;
        cairo_new_path(cr);
        cairo_arc(cr, c.x, c.y, kBands[i].outer_radius + (i == 2 ? 10 : 0), 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, c.x, c.y, kBands[i].inner_radius - (i == 0 ? 10 : 0), 0, 2 * M_PI);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}
void draw_mask_off(cairo_t* cr) { draw_mask(cr, 0); }
void draw_mask_1(cairo_t* cr) { draw_mask(cr, 1); }
void draw_mask_2(cairo_t* cr) { draw_mask(cr, 2); }
void draw_mask_3(cairo_t* cr) { draw_mask(cr, 3); }

void draw_front_plate(cairo_t* cr) {
    const Point o = window_origin();
    cairo_save(cr);
    set_colour(cr, rgb8(46, 48, 46));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, 600, 492);
    cairo_rectangle(cr, o.x, o.y, WINDOW_W, WINDOW_H);
    cairo_fill(cr);
    // The window's frame and the hairline under which the card is read.
    set_colour(cr, colour::bezel_light);
    cairo_set_line_width(cr, 3);
    cairo_rectangle(cr, o.x - 1.5, o.y - 1.5, WINDOW_W + 3, WINDOW_H + 3);
    cairo_stroke(cr);
    set_colour(cr, colour::red);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, card_pivot().x, o.y);
    cairo_line_to(cr, card_pivot().x, o.y + WINDOW_H);
    cairo_stroke(cr);
    cairo_restore(cr);
    for (Point s : {Point{14, 14}, Point{586, 14}, Point{14, 478}, Point{586, 478}}) screw_head(cr, s, 8);

    // Band labels where the band knob points for each band (10, 2 and 6 o'clock).
    const Point band = pixpoint(element(BAND_KNOB).position);
    text(cr, "200-410", polar(band, 82, 210), small_label_style);
    text(cr, "410-850", {band.x + 34, band.y - 70}, small_label_style);
    text(cr, "850-1750", polar(band, 74, 90), small_label_style);
    text(cr, "Bereich kHz", {band.x - 10, band.y - 100}, small_label_style);
    const Point tune = pixpoint(element(TUNING_KNOB).position);
    text(cr, "Abstimmung", {tune.x, tune.y + 92}, small_label_style);
    const Point tone = pixpoint(element(TONE).position);
    text(cr, "Kennung", {tone.x + 59, tone.y - 12}, label_style);
    const Point main = pixpoint(element(MAIN).position);
    text(cr, "Netz", {main.x + 62, main.y + 132}, label_style);
    text(cr, "EZ 6", {120, 60}, {28, Font::SansBold, colour::figure});
    text(cr, "Peilempf\xC3\xA4nger", {120, 96}, label_style);
    const Point lamp_at = pixpoint(element(LAMP).position);
    lamp(cr, {lamp_at.x + 9.5, lamp_at.y + 9.5}, 12, colour::amber, false);
}

void draw_tuning_knob(cairo_t* cr) { knob(cr, {86, 86}, 80, 36, 0.0); }

void draw_band_knob(cairo_t* cr) { rotary_switch(cr, {62, 62}, 58, 0.0); }

void draw_tone_off(cairo_t* cr) { toggle_switch(cr, {59, 59}, 100, false); }
void draw_tone_on(cairo_t* cr) { toggle_switch(cr, {59, 59}, 100, true); }
void draw_main_off(cairo_t* cr) { toggle_switch(cr, {62, 62}, 104, false); }
void draw_main_on(cairo_t* cr) { toggle_switch(cr, {62, 62}, 104, true); }
void draw_lamp(cairo_t* cr) { lamp(cr, {9.5, 9.5}, 9, colour::amber, true); }

constexpr ArtEntry rows[] = {
    {"Korvane", 1300, 600, 492, draw_face},
    {"Korvane", 1310, 124, 124, draw_band_knob},
    {"Korvane", 1320, 172, 172, draw_tuning_knob},
    {"Korvane", 1330, 124, 124, draw_main_off},
    {"Korvane", 1331, 124, 124, draw_main_on},
    {"Korvane", 1340, 19, 19, draw_lamp},
    {"Korvane", 1350, 118, 118, draw_tone_off},
    {"Korvane", 1351, 118, 118, draw_tone_on},
    {"Korvane", 1360, 132, 103, draw_mask_off},
    {"Korvane", 1361, 132, 103, draw_mask_1},
    {"Korvane", 1362, 132, 103, draw_mask_2},
    {"Korvane", 1363, 132, 103, draw_mask_3},
    {"Korvane", 1370, 350, 350, draw_card},
    {"Korvane", 1380, 600, 492, draw_front_plate},
};

}  // namespace

ART_GAUGE(radio_adf_ez6){rows};
