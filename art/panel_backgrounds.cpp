/*
 * Paints each panel window's background on a canvas and returns it encoded as a 24-bit BMP.
 * panel_background_file calls the helpers in a fixed order: sheet, bent edge, corner screws, title
 * plate. Each later layer is drawn over the earlier ones. The helpers share only the cairo context
 * and the window's size. panel_backgrounds holds the fixed table of windows.
 */
#include "art/panel_backgrounds.h"

#include <cairo.h>

#include <algorithm>

#include "art/bitmap.h"
#include "art/toolkit.h"

namespace art {

namespace {

constexpr Rgb kSheet = rgb8(62, 66, 64);        // cockpit grey-green sheet metal
constexpr Rgb kSheetLight = rgb8(78, 82, 80);   // the top of the sheet, nearer the light
constexpr Rgb kEdgeLight = rgb8(104, 108, 104); // the bent edge catching the light
constexpr Rgb kEdgeShade = rgb8(34, 36, 35);    // its shaded side
constexpr double kEdge = 4;                     // width of the bent edge, pixels
constexpr double kScrewRadius = 5;

void sheet(cairo_t* cr, int w, int h) {
    // The vertical gradient runs from kSheetLight at the top to kSheet at the bottom, and
    // cairo_paint fills the whole surface with it.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, kSheetLight.r, kSheetLight.g, kSheetLight.b);
    cairo_pattern_add_color_stop_rgb(p, 1, kSheet.r, kSheet.g, kSheet.b);
    // cairo_set_source keeps its own reference to the pattern, so destroying it after painting is
    // fine.
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

void bent_edge(cairo_t* cr, int w, int h) {
    cairo_set_line_width(cr, kEdge);
    set_colour(cr, kEdgeLight);
    // Each stroke is centred kEdge / 2 in from the border so its full width stays on the canvas.
    // Light goes on the left and top edges, shade on the right and bottom.
    cairo_move_to(cr, kEdge / 2, h);
    cairo_line_to(cr, kEdge / 2, kEdge / 2);
    cairo_line_to(cr, w, kEdge / 2);
    cairo_stroke(cr);
    set_colour(cr, kEdgeShade);
    cairo_move_to(cr, w - kEdge / 2, kEdge);
    cairo_line_to(cr, w - kEdge / 2, h - kEdge / 2);
    cairo_line_to(cr, kEdge, h - kEdge / 2);
    cairo_stroke(cr);
}

void corner_screws(cairo_t* cr, int w, int h) {
    // The inset is 4 + 5 + 3 = 12 pixels, so each screw sits just inside the bent edge.
    const double in = kEdge + kScrewRadius + 3;
    const Point corners[] = {{in, in}, {w - in, in}, {in, h - in}, {w - in, h - in}};
    double slot = 20;
    for (const Point& c : corners) {
        screw_head(cr, c, kScrewRadius, slot);
        // The slot angles come out 20, 55, 90 and 125 degrees, so no two screws look alike.
        slot += 35;
    }
}

void title_plate(cairo_t* cr, int w, int h, const char* title) {
    // A null or empty title gets no plate, as with main_panel.bmp.
    if (title == nullptr || *title == '\0') return;
    const TextStyle style{11, Font::SansBold, colour::figure};
    // The plate is the text width plus 24, capped at w - 16; a 110-wide window caps it at 94.
    const double width = std::min(w - 4 * kEdge, text_width(cr, title, style) + 24);
    const Rect area{(w - width) / 2, h - kEdge - 20, width, 15};
    plate(cr, area, title, style, colour::plate, false);
}

}  // namespace

const std::vector<PanelBackground>& panel_backgrounds() {
    // The table is built once on the first call, so the returned reference stays valid.
    static const std::vector<PanelBackground> rows = {
        {"main_panel.bmp", "", 1024, 640},
        {"radio_stack.bmp", "Funk", 700, 420},
        {"throttle.bmp", "Gas", 130, 290},
        {"compass.bmp", "Kurs", 220, 240},
        {"fuel.bmp", "Kraftstoff", 150, 170},
        {"navigation.bmp", "Navigation", 300, 170},
        {"twin_magnetos.bmp", "Zündung", 110, 190},
    };
    return rows;
}

std::vector<uint8_t> panel_background_file(const PanelBackground& background) {
    Canvas canvas(background.width, background.height);
    cairo_t* cr = canvas.cr();
    sheet(cr, background.width, background.height);
    bent_edge(cr, background.width, background.height);
    corner_screws(cr, background.width, background.height);
    title_plate(cr, background.width, background.height, background.title);
    return encode_bmp24(to_paint(canvas.image()));
}

}  // namespace art
