// Junghans_Timer: the clock face with the twelve-hour dial, the stopwatch counter
// dial below the centre and the case with its mounting plate (2000), the bezel
// ring with sixty minute marks (2060) and its round window (2061), the hour
// (2040), minute (2030), counter (2020) and seconds (2010) hands, and the front
// overlay with the case ring, the crown and the reset pin (2050). The hour marks
// come from the hour hand's table (element 3), the second marks from the seconds
// hand's (element 6), the counter dial from the counter hand's (element 5); the
// ring turns about the sprite's centre (element 2).
#include <algorithm>
#include <cmath>
#include <string>

#include "art/registry.h"
#include "art/toolkit.h"

namespace {

using namespace art;

constexpr const char* GAUGE = "Junghans_Timer";
constexpr int BEZEL = 2, HOUR_HAND = 3, MINUTE_HAND = 4, COUNTER_HAND = 5, SECONDS_HAND = 6;

constexpr double SECONDS_PER_HOUR = 3600;
constexpr double DIAL_RADIUS = 97;
constexpr double RING_INNER = 97, RING_OUTER = 116;
constexpr double CASE_INNER = 116, CASE_OUTER = 130;
constexpr double COUNTER_RADIUS = 27;

// The crown and the reset pin, centred in the gauge's click areas.
constexpr Point CROWN{132.5, 284.5};
constexpr Point RESET_PIN{212, 293};

const TextStyle hour_style{20, Font::SansBold, colour::figure};
const TextStyle counter_style{10, Font::SansBold, colour::figure};
const TextStyle ring_style{13, Font::SansBold, colour::figure};

const SPRITE& bezel_sprite() {
    const ELEMENT_HEADER& e = gauge_element(korvane_gauge(GAUGE), BEZEL);
    if (e.element_type != ELEMENT_SPRITE) throw ArtError(std::string(GAUGE) + ", element 2: not a sprite");
    return reinterpret_cast<const SPRITE&>(e);
}

Point clock_centre() { return needle_scale(GAUGE, HOUR_HAND).pivot; }

void draw_face(cairo_t* cr) {
    const Point c = clock_centre();
    // Mounting plate below the case.
    plate(cr, {34, 314, 212, 40}, "Borduhr", {16, Font::SansBold, colour::figure});
    dial_face(cr, c, DIAL_RADIUS);
    // Seconds track: 60 marks from the seconds hand's table, every fifth longer.
    const DialScale seconds = needle_scale(GAUGE, SECONDS_HAND);
    ticks(cr, seconds, 0, 59, 1, {DIAL_RADIUS - 3, 6, 1.3}, 5);
    ticks(cr, seconds, 0, 55, 5, {DIAL_RADIUS - 3, 11, 2.5});
    // Hours from the hour hand's table; the counter dial takes the place of the 6.
    const DialScale hours = needle_scale(GAUGE, HOUR_HAND);
    for (int h = 1; h <= 12; ++h) {
        if (h == 6) continue;
        figure_at(cr, hours, h * SECONDS_PER_HOUR, std::to_string(h), DIAL_RADIUS - 17, hour_style);
    }
    dots(cr, hours, {12 * SECONDS_PER_HOUR, 3 * SECONDS_PER_HOUR, 9 * SECONDS_PER_HOUR}, DIAL_RADIUS - 42, 3);
    // The fifteen-minute counter.
    const DialScale counter = needle_scale(GAUGE, COUNTER_HAND);
    cairo_save(cr);
    set_colour(cr, colour::face_rim);
    cairo_set_line_width(cr, 1.5);
    cairo_new_path(cr);
    cairo_arc(cr, counter.pivot.x, counter.pivot.y, COUNTER_RADIUS, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_restore(cr);
    ticks(cr, counter, 0, 840, 60, {COUNTER_RADIUS - 2, 4, 1.2}, 300);
    ticks(cr, counter, 0, 600, 300, {COUNTER_RADIUS - 2, 7, 2});
    figure_at(cr, counter, 0, "0", COUNTER_RADIUS - 10, counter_style);
    figure_at(cr, counter, 300, "5", COUNTER_RADIUS - 10, counter_style);
    figure_at(cr, counter, 600, "10", COUNTER_RADIUS - 10, counter_style);
}

// Minute k of the unturned ring lies k x 6 degrees clockwise from the top, the
// way the host turns the sprite (anticlockwise for a positive step).
void draw_bezel_ring(cairo_t* cr) {
    cairo_surface_t* s = cairo_get_target(cr);
    const Point c{cairo_image_surface_get_width(s) / 2.0, cairo_image_surface_get_height(s) / 2.0};
    bezel_ring(cr, c, {RING_OUTER, RING_INNER, 0, 0, 0});
    cairo_save(cr);
    // Grip notches round the outer edge.
    set_colour(cr, colour::face_rim);
    cairo_set_line_width(cr, 2);
    for (int k = 0; k < 90; ++k) {
        Point a = polar(c, RING_OUTER - 0.5, k * 4.0), b = polar(c, RING_OUTER - 3.5, k * 4.0);
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
    }
    cairo_stroke(cr);
    // Minute marks, figures every five, the triangle at 0.
    set_colour(cr, colour::figure);
    for (int k = 1; k < 60; ++k) {
        double a = 270.0 + 6.0 * k;
        bool five = k % 5 == 0;
        if (five) continue;
        Point p0 = polar(c, RING_INNER + 3, a), p1 = polar(c, RING_INNER + 8, a);
        cairo_set_line_width(cr, 1.5);
        cairo_move_to(cr, p0.x, p0.y);
        cairo_line_to(cr, p1.x, p1.y);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    for (int k = 5; k < 60; k += 5) {
        double a = 270.0 + 6.0 * k;
        text(cr, std::to_string(k), polar(c, (RING_INNER + RING_OUTER) / 2 - 1, a), ring_style, a + 90);
    }
    cairo_save(cr);
    set_colour(cr, colour::luminous);
    Point tip = polar(c, RING_INNER + 2, 270), l = polar(c, RING_OUTER - 5, 266), r = polar(c, RING_OUTER - 5, 274);
    cairo_move_to(cr, tip.x, tip.y);
    cairo_line_to(cr, l.x, l.y);
    cairo_line_to(cr, r.x, r.y);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void draw_bezel_window(cairo_t* cr) {
    const SPRITE& ring = bezel_sprite();
    const Point centre{double(ring.header.ofs.x - ring.header.position.x),
                       double(ring.header.ofs.y - ring.header.position.y)};
    window_circle(cr, centre, RING_OUTER + 1);
}

void hand(cairo_t* cr, int element, double length, double width, double tail, Rgb paint) {
    const PIXPOINT pivot = gauge_element(korvane_gauge(GAUGE), element).ofs;
    NeedleStyle style;
    style.length = length;
    style.width = width;
    style.tail = tail;
    style.tail_width = tail > 0 ? width + 2 : 0;
    style.hub_radius = std::min(double(pivot.y) - 0.5, width);
    style.luminous_from = 0.4;
    style.paint = paint;
    needle(cr, {double(pivot.x), double(pivot.y)}, style);
}
void draw_hour_hand(cairo_t* cr) { hand(cr, HOUR_HAND, 68, 9, 0, colour::figure); }
void draw_minute_hand(cairo_t* cr) { hand(cr, MINUTE_HAND, 90, 7, 0, colour::figure); }
void draw_counter_hand(cairo_t* cr) { hand(cr, COUNTER_HAND, 22, 4, 0, colour::red); }
void draw_seconds_hand(cairo_t* cr) {
    const PIXPOINT pivot = gauge_element(korvane_gauge(GAUGE), SECONDS_HAND).ofs;
    cairo_save(cr);
    set_colour(cr, colour::red);
    cairo_set_line_width(cr, 2.5);
    cairo_move_to(cr, 1, pivot.y);
    cairo_line_to(cr, pivot.x + 90, pivot.y);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, pivot.x, pivot.y, 6, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

void draw_front(cairo_t* cr) {
    const Point c = clock_centre();
    // Stems of the crown and the pin, then the case ring over them.
    cairo_save(cr);
    set_colour(cr, colour::bezel);
    cairo_rectangle(cr, CROWN.x - 7, c.y + CASE_OUTER - 6, 14, CROWN.y - (c.y + CASE_OUTER - 6));
    cairo_fill(cr);
    Point pin_root = polar(c, CASE_OUTER - 4, 45);
    cairo_set_line_width(cr, 6);
    cairo_move_to(cr, pin_root.x, pin_root.y);
    cairo_line_to(cr, RESET_PIN.x, RESET_PIN.y);
    cairo_stroke(cr);
    cairo_restore(cr);
    bezel_ring(cr, c, {CASE_OUTER, CASE_INNER, 0, 0, 0});
    knob(cr, CROWN, 19, 16);
    knob(cr, RESET_PIN, 8, 0, std::nullopt, colour::screw);
}

constexpr ArtEntry rows[] = {
    {"Korvane", 2000, 280, 364, draw_face},
    {"Korvane", 2010, 100, 16, draw_seconds_hand},
    {"Korvane", 2020, 29, 13, draw_counter_hand},
    {"Korvane", 2030, 100, 14, draw_minute_hand},
    {"Korvane", 2040, 80, 12, draw_hour_hand},
    {"Korvane", 2050, 280, 364, draw_front},
    {"Korvane", 2060, 234, 234, draw_bezel_ring},
    {"Korvane", 2061, 234, 234, draw_bezel_window},
};

}  // namespace

ART_GAUGE(junghans_timer){rows};
