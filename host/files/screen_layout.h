// Where the windows of a panel stand on the simulator's screen: a virtual
// screen of a given size (by default the main window's size), each window
// placed by window_pos (fractions of the screen), by a position code 0 to 8, or
// at the stand-in's position=X,Y; sized by window_size (fractions of the
// screen) or by its design size, times window_size_ratio. Pure arithmetic: the
// design sizes come from the caller, who knows the bitmaps.
#pragma once

#include "host/files/panel_config.h"

namespace host {

struct PixelSize {
    int width = 0, height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// A window on the screen: its rectangle in screen pixels, and the screen
// pixels per design unit (size_mm units) of what it holds.
struct WindowPlacement {
    int x = 0, y = 0;
    PixelSize size{1, 1};
    double scale_x = 1.0, scale_y = 1.0;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// Largest side of a window on the screen, of the screen, of a gauge on its
// panel, in pixels: larger sizes are cut down to it (4096 x 4096 is 64 MiB).
inline constexpr int kMaxPictureSide = 4096;

// The screen a panel is drawn on when no size is asked for: the size at which
// the main window (its design size `main_design`) shows at one pixel per design
// unit, so a main window of window_size=1.0,0.4 makes the screen 2.5 times its height.
PixelSize default_screen(const PanelWindow* main, PixelSize main_design);

// The window's place on `screen`. `design` is its size in design units;
// `unit_scale` the screen pixels per design unit of a window without
// window_size (the screen's width over the default screen's width).
WindowPlacement place_window(const PanelWindow& window, PixelSize design, PixelSize screen, double unit_scale);

// A texture of the virtual cockpit: pixel_size, its design units (size_mm) spread over it.
WindowPlacement place_texture(const PanelWindow& window, PixelSize design);

}  // namespace host
