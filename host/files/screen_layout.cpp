/*
 * Turns a panel window's settings into a screen rectangle and a scale of screen pixels per design
 * unit. default_screen derives the screen from the main window; place_window places a window on
 * that screen, and place_texture sizes a virtual cockpit texture without one. Every side passes
 * through side, which keeps it in 1 to kMaxPictureSide.
 */
#include "host/files/screen_layout.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace host {

namespace {

// NaN and values below 1 give 1; 2.5 rounds to 3; 10000 gives 4096.
int side(double v) {
    if (!(v >= 1.0)) return 1;
    return int(std::min(std::lround(v), long(kMaxPictureSide)));
}

// Where a window of `size` stands along one side of `length` for a code's
// column or row: 0 start, 1 centre, 2 end.
int aligned(int length, int size, int where) {
    if (where == 0) return 0;
    // Screen 800, window 200 gives 300; a window wider than the screen gets a negative offset.
    if (where == 1) return (length - size) / 2;
    return length - size;
}

}  // namespace

PixelSize default_screen(const PanelWindow* main, PixelSize main_design) {
    if (main == nullptr) return {1, 1};
    double fw = 1.0, fh = 1.0;
    if (main->window_size) std::tie(fw, fh) = *main->window_size;
    // A design of 800x300 with window_size 1.0,0.4 gives a screen of 800x750.
    return {side(main_design.width / fw), side(main_design.height / fh)};
}

WindowPlacement place_window(const PanelWindow& w, PixelSize design, PixelSize screen, double unit_scale) {
    // A zero, negative, NaN or infinite scale falls back to 1.
    if (!(unit_scale > 0) || !std::isfinite(unit_scale)) unit_scale = 1.0;
    WindowPlacement p;
    double width = design.width * unit_scale, height = design.height * unit_scale;
    if (w.window_size) {
        width = w.window_size->first * screen.width;
        height = w.window_size->second * screen.height;
    }
    p.size = {side(width * w.size_ratio), side(height * w.size_ratio)};
    if (w.window_pos) {
        p.x = int(std::lround(w.window_pos->first * screen.width));
        p.y = int(std::lround(w.window_pos->second * screen.height));
    } else if (w.position_code) {
        // Code 5 gives column 5 % 3 = 2 (end) and row 5 / 3 = 1 (centre).
        p.x = aligned(screen.width, p.size.width, *w.position_code % 3);
        p.y = aligned(screen.height, p.size.height, *w.position_code / 3);
    } else {
        p.x = w.position_x;
        p.y = w.position_y;
    }
    // max keeps a zero design size from dividing by zero.
    p.scale_x = double(p.size.width) / std::max(1, design.width);
    p.scale_y = double(p.size.height) / std::max(1, design.height);
    return p;
}

WindowPlacement place_texture(const PanelWindow& w, PixelSize design) {
    WindowPlacement p;
    p.size = w.pixel_x > 0 ? PixelSize{side(w.pixel_x), side(w.pixel_y)} : PixelSize{side(design.width), side(design.height)};
    p.scale_x = double(p.size.width) / std::max(1, design.width);
    p.scale_y = double(p.size.height) / std::max(1, design.height);
    return p;
}

}  // namespace host
