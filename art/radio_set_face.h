// What the fronts of the COM set and the transponder share: the grey-black
// enamel of the sets, a front plate with a bevelled edge and a screw in each
// corner, engraved labels, and recessed windows and knob seats cut into it.
#pragma once

#include <string_view>

#include "art/toolkit.h"

namespace art::radio_set {

inline constexpr Rgb enamel = rgb8(52, 55, 54);       // the sets' front plates
inline constexpr Rgb enamel_dark = rgb8(34, 36, 35);  // seats and recesses
inline constexpr Rgb window_paper = rgb8(226, 218, 190);  // light scale paper of the COM discs
inline constexpr Rgb scale_ink = rgb8(30, 28, 24);        // figures on the light paper
inline const TextStyle label_style{11, Font::SansBold, colour::figure};

// The front plate over `area`, rounded, lighter at the top edge, a screw in each corner.
inline void front_plate(cairo_t* cr, Rect area, double corner_screw_inset) {
    cairo_save(cr);
    cairo_new_path(cr);
    const double r = 10;
    cairo_arc(cr, area.x + area.w - r, area.y + r, r, -1.5707963267948966, 0);
    cairo_arc(cr, area.x + area.w - r, area.y + area.h - r, r, 0, 1.5707963267948966);
    cairo_arc(cr, area.x + r, area.y + area.h - r, r, 1.5707963267948966, 3.141592653589793);
    cairo_arc(cr, area.x + r, area.y + r, r, 3.141592653589793, 4.71238898038469);
    cairo_close_path(cr);
    set_colour(cr, enamel);
    cairo_fill_preserve(cr);
    set_colour(cr, colour::bezel_light);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_restore(cr);
    const double s = corner_screw_inset;
    for (Point p : {Point{area.x + s, area.y + s}, Point{area.x + area.w - s, area.y + s},
                    Point{area.x + s, area.y + area.h - s}, Point{area.x + area.w - s, area.y + area.h - s}})
        screw_head(cr, p, 5, 35);
}

// A dark round seat under a knob or switch, with a light lower rim.
inline void seat(cairo_t* cr, Point centre, double radius) {
    cairo_save(cr);
    set_colour(cr, enamel_dark);
    cairo_new_path(cr);
    cairo_arc(cr, centre.x, centre.y, radius, 0, 6.283185307179586);
    cairo_fill(cr);
    set_colour(cr, colour::bezel_light);
    cairo_set_line_width(cr, 1.5);
    cairo_new_path(cr);
    cairo_arc(cr, centre.x, centre.y, radius, 0.3, 2.84);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// A frame round a window cut into the plate: dark edge, light lower lip.
inline void window_frame(cairo_t* cr, Rect w, double edge) {
    cairo_save(cr);
    set_colour(cr, colour::face_rim);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_new_path(cr);
    cairo_rectangle(cr, w.x - edge, w.y - edge, w.w + 2 * edge, w.h + 2 * edge);
    cairo_rectangle(cr, w.x, w.y, w.w, w.h);
    cairo_fill(cr);
    set_colour(cr, colour::bezel_light);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, w.x - edge, w.y + w.h + edge - 0.5);
    cairo_line_to(cr, w.x + w.w + edge, w.y + w.h + edge - 0.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace art::radio_set
