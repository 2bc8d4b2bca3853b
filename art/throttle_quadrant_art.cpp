// Throttle_Quadrant: the quadrant plate (3020, 100 x 250) with the throttle slot
// on the left and the propeller-pitch slot on the right, each with its travel
// marks and label; the propeller lever's knob (3030, 60 x 35), its grip over the
// right slot and its arm reaching under the throttle; the throttle lever (3040,
// 54 x 96), a T-grip on a shaft. The marks stand where the host puts each grip
// for lever positions 0, 1/4, ... 1 (slider position plus value times scale).
#include "art/registry.h"
#include "art/toolkit.h"
#include "module/gauge_model.h"

namespace {

using namespace art;

constexpr const char* GAUGE = "Throttle_Quadrant";
constexpr int PROPELLER = 2, THROTTLE = 3;
constexpr int PLATE_W = 100, PLATE_H = 250;
constexpr int PROP_W = 60, PROP_H = 35;
constexpr int THROTTLE_W = 54, THROTTLE_H = 96;
// Grip centres within their own images.
constexpr Point PROP_GRIP{46, PROP_H / 2.0};
constexpr Point THROTTLE_GRIP{THROTTLE_W / 2.0, 14};
const TextStyle label_style{10, Font::SansBold, colour::figure};

// Where a lever's grip lies on the plate at lever position `value` (0 to 1).
Point grip_at(int element, Point grip, double value) {
    const auto& slider = reinterpret_cast<const SLIDER&>(gauge_element(korvane_gauge(GAUGE), element));
    // The levers have no X source: only the Y value moves them.
    return {slider.header.position.x + grip.x, slider.header.position.y + grip.y + value * slider.scale_y};
}

void slot(cairo_t* cr, double x, double top, double bottom, double width) {
    cairo_save(cr);
    set_colour(cr, colour::face_rim);
    cairo_new_path(cr);
    cairo_rectangle(cr, x - width / 2, top, width, bottom - top);
    cairo_fill(cr);
    cairo_restore(cr);
}

void travel_marks(cairo_t* cr, int element, Point grip, double x0, double x1) {
    cairo_save(cr);
    set_colour(cr, colour::figure);
    for (int k = 0; k <= 4; ++k) {
        double y = grip_at(element, grip, k / 4.0).y;
        cairo_set_line_width(cr, k % 4 == 0 ? 2.0 : 1.0);
        cairo_move_to(cr, x0, y);
        cairo_line_to(cr, x1, y);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void draw_plate(cairo_t* cr) {
    plate(cr, {1, 1, PLATE_W - 2.0, PLATE_H - 2.0}, "", label_style, colour::plate, false);
    const Point throttle_full = grip_at(THROTTLE, THROTTLE_GRIP, 1.0);
    const Point throttle_closed = grip_at(THROTTLE, THROTTLE_GRIP, 0.0);
    const Point prop_full = grip_at(PROPELLER, PROP_GRIP, 1.0);
    const Point prop_low = grip_at(PROPELLER, PROP_GRIP, 0.0);
    slot(cr, throttle_full.x, throttle_full.y, throttle_closed.y + THROTTLE_H - THROTTLE_GRIP.y + 4, 8);
    slot(cr, prop_full.x, prop_full.y - 6, prop_low.y + 6, 6);
    travel_marks(cr, THROTTLE, THROTTLE_GRIP, 4, 13);
    travel_marks(cr, PROPELLER, PROP_GRIP, 95, 99);
    text(cr, "GAS", {throttle_full.x, PLATE_H - 9.0}, label_style);
    text(cr, "LS", {prop_full.x, prop_low.y + 18}, label_style);
    text(cr, "+", {prop_full.x, prop_full.y - 14}, label_style);
    screw_head(cr, {prop_full.x, PLATE_H - 40.0}, 5, 30);
    screw_head(cr, {prop_full.x, 14}, 5, 80);
}

// Grip over the right slot, a thin arm to the left under the throttle lever.
void draw_propeller_lever(cairo_t* cr) {
    cairo_save(cr);
    set_colour(cr, rgb8(150, 148, 142));
    cairo_new_path(cr);
    cairo_rectangle(cr, 2, PROP_GRIP.y - 3, PROP_GRIP.x - 2, 6);
    cairo_fill(cr);
    cairo_restore(cr);
    knob(cr, PROP_GRIP, 11, 0, 90.0, rgb8(40, 40, 110));
}

void draw_throttle_lever(cairo_t* cr) {
    cairo_save(cr);
    // Shaft.
    set_colour(cr, rgb8(176, 174, 168));
    cairo_new_path(cr);
    cairo_rectangle(cr, THROTTLE_GRIP.x - 4, THROTTLE_GRIP.y, 8, THROTTLE_H - THROTTLE_GRIP.y);
    cairo_fill(cr);
    // T-grip of red-brown bakelite with a light edge and grooves for the fingers.
    cairo_new_path(cr);
    cairo_rectangle(cr, 3, THROTTLE_GRIP.y - 9, THROTTLE_W - 6.0, 18);
    set_colour(cr, rgb8(120, 44, 30));
    cairo_fill_preserve(cr);
    set_colour(cr, rgb8(176, 110, 90));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    set_colour(cr, rgb8(70, 24, 16));
    cairo_set_line_width(cr, 1.0);
    for (int k = 1; k <= 5; ++k) {
        double x = 3 + k * (THROTTLE_W - 6.0) / 6;
        cairo_move_to(cr, x, THROTTLE_GRIP.y - 6);
        cairo_line_to(cr, x, THROTTLE_GRIP.y + 6);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

constexpr ArtEntry rows[] = {
    {"Korvane", 3020, PLATE_W, PLATE_H, draw_plate},
    {"Korvane", 3030, PROP_W, PROP_H, draw_propeller_lever},
    {"Korvane", 3040, THROTTLE_W, THROTTLE_H, draw_throttle_lever},
};

}  // namespace

ART_GAUGE(throttle_quadrant){rows};
