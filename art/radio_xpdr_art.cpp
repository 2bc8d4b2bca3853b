// Radio_XPDR_FUG25A6: the set's face with the four digit windows, knob seats,
// switch labels and the dark power lamp (2170), the digit knob (2220, pointing
// right as needles do before the host turns them), the digit strip 0 to 9 and 0
// again (2180) with its window (2181), the main switch off and on (2190, 2191),
// the second rotary switch in its two positions (2210, 2211) and the lit power
// lamp (2200). Windows, seats and labels are placed from the gauge's elements.
#include <string>

#include "art/radio_set_face.h"
#include "art/registry.h"
#include "art/toolkit.h"
#include "module/gauge_model.h"

namespace {

using namespace art;
using namespace art::radio_set;

constexpr const char* GAUGE = "Radio_XPDR_FUG25A6";
constexpr int FIRST_KNOB = 2, LAST_KNOB = 5, FIRST_DRUM = 6, LAST_DRUM = 9;
constexpr int SECOND_SWITCH = 10, LAMP = 11, MAIN_SWITCH = 12;
constexpr int WIDTH = 400, HEIGHT = 255;

constexpr double DIGIT_PX = 18;  // one digit of the strip, and the window
constexpr double KNOB_SIZE = 50, SWITCH_SIZE = 50, LAMP_SIZE = 19;

const ELEMENT_HEADER& element(int number) { return gauge_element(korvane_gauge(GAUGE), number); }

Point centre_of_box(int number, double size) {
    const PIXPOINT p = element(number).position;
    return {p.x + size / 2, p.y + size / 2};
}

void draw_face(cairo_t* cr) {
    front_plate(cr, {1, 1, WIDTH - 2.0, HEIGHT - 2.0}, 11);
    for (int n = FIRST_DRUM; n <= LAST_DRUM; ++n) {
        const PIXPOINT p = element(n).position;
        window_frame(cr, {double(p.x), double(p.y), DIGIT_PX, DIGIT_PX}, 2);
        flat_face(cr, {double(p.x), double(p.y), DIGIT_PX, DIGIT_PX}, colour::drum);
    }
    for (int n = FIRST_KNOB; n <= LAST_KNOB; ++n) {
        const PIXPOINT p = element(n).position;
        seat(cr, {double(p.x), double(p.y)}, KNOB_SIZE / 2);
    }

    const Point main = centre_of_box(MAIN_SWITCH, SWITCH_SIZE);
    seat(cr, main, SWITCH_SIZE / 2 + 1);
    text(cr, "AUS", {main.x - 42, main.y}, label_style);
    text(cr, "EIN", {main.x + 42, main.y}, label_style);

    const Point second = centre_of_box(SECOND_SWITCH, SWITCH_SIZE);
    seat(cr, second, SWITCH_SIZE / 2 + 1);
    text(cr, "I", polar(second, 34, 215), label_style);
    text(cr, "II", polar(second, 34, 325), label_style);

    const Point lamp_centre = centre_of_box(LAMP, LAMP_SIZE);
    lamp(cr, lamp_centre, LAMP_SIZE / 2, colour::green, false);
    text(cr, "BETRIEB", {lamp_centre.x, lamp_centre.y + 20}, {9, Font::SansBold, colour::figure});

    plate(cr, {150, 168, 160, 34}, "KENNUNG", {15, Font::SansBold, colour::figure}, colour::plate, true);
}

void draw_knob(cairo_t* cr) { knob(cr, {KNOB_SIZE / 2, KNOB_SIZE / 2}, KNOB_SIZE / 2 - 3, 14, 0.0); }

void draw_strip(cairo_t* cr) {
    StripStyle style;
    style.spacing = DIGIT_PX;
    style.first_centre = DIGIT_PX / 2;
    style.text = {15, Font::SansBold, colour::figure};
    digit_strip(cr, {0, 0, DIGIT_PX, 11 * DIGIT_PX}, style);
}

void draw_strip_window(cairo_t* cr) { window_rect(cr, {0, 0, DIGIT_PX, DIGIT_PX}); }

// Off to the left (10 o'clock), on to the right (2 o'clock): each half of the
// switch turns it the way its side points.
void draw_switch(cairo_t* cr, double angle_deg) {
    rotary_switch(cr, {SWITCH_SIZE / 2, SWITCH_SIZE / 2}, SWITCH_SIZE / 2 - 4, angle_deg);
}
void draw_main_off(cairo_t* cr) { draw_switch(cr, 210); }
void draw_main_on(cairo_t* cr) { draw_switch(cr, 330); }
void draw_second_first(cairo_t* cr) { draw_switch(cr, 215); }
void draw_second_second(cairo_t* cr) { draw_switch(cr, 325); }

void draw_lamp_lit(cairo_t* cr) { lamp(cr, {LAMP_SIZE / 2, LAMP_SIZE / 2}, LAMP_SIZE / 2, colour::green, true); }

constexpr ArtEntry rows[] = {
    {"Korvane", 2170, WIDTH, HEIGHT, draw_face},
    {"Korvane", 2180, int(DIGIT_PX), int(11 * DIGIT_PX), draw_strip},
    {"Korvane", 2181, int(DIGIT_PX), int(DIGIT_PX), draw_strip_window},
    {"Korvane", 2190, int(SWITCH_SIZE), int(SWITCH_SIZE), draw_main_off},
    {"Korvane", 2191, int(SWITCH_SIZE), int(SWITCH_SIZE), draw_main_on},
    {"Korvane", 2200, int(LAMP_SIZE), int(LAMP_SIZE), draw_lamp_lit},
    {"Korvane", 2210, int(SWITCH_SIZE), int(SWITCH_SIZE), draw_second_first},
    {"Korvane", 2211, int(SWITCH_SIZE), int(SWITCH_SIZE), draw_second_second},
    {"Korvane", 2220, int(KNOB_SIZE), int(KNOB_SIZE), draw_knob},
};

}  // namespace

ART_GAUGE(radio_xpdr){rows};
