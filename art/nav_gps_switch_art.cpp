// NAV_GPS_Switch: the narrow plate with "G" above and "N" below an empty lever
// slot (3000), and the lever over it, down at "N" (3010) or up at "G" (3011).
// All three are the gauge's full 31 x 88.
#include "art/registry.h"
#include "art/toolkit.h"

namespace {

using namespace art;

constexpr int WIDTH = 31, HEIGHT = 88;
constexpr Point PIVOT{WIDTH / 2.0, HEIGHT / 2.0};
constexpr double LEVER_SIZE = 42;  // the lever reaches half of it from the pivot
const TextStyle letter_style{13, Font::SansBold, colour::figure};

void draw_plate(cairo_t* cr) {
    plate(cr, {0.5, 0.5, WIDTH - 1.0, HEIGHT - 1.0}, "", letter_style, colour::plate, false);
    text(cr, "G", {PIVOT.x, 9}, letter_style);
    text(cr, "N", {PIVOT.x, HEIGHT - 9.0}, letter_style);
    // The slot the lever moves in.
    cairo_save(cr);
    set_colour(cr, colour::face_rim);
    cairo_rectangle(cr, PIVOT.x - 3.5, PIVOT.y - LEVER_SIZE / 2 - 1, 7, LEVER_SIZE + 2);
    cairo_fill(cr);
    cairo_restore(cr);
}

void draw_lever_nav(cairo_t* cr) { toggle_switch(cr, PIVOT, LEVER_SIZE, false); }
void draw_lever_gps(cairo_t* cr) { toggle_switch(cr, PIVOT, LEVER_SIZE, true); }

constexpr ArtEntry rows[] = {
    {"Korvane", 3000, WIDTH, HEIGHT, draw_plate},
    {"Korvane", 3010, WIDTH, HEIGHT, draw_lever_nav},
    {"Korvane", 3011, WIDTH, HEIGHT, draw_lever_gps},
};

}  // namespace

ART_GAUGE(nav_gps_switch){rows};
