// What the renderer's files share, and nothing outside host/render/ includes:
// the constants and small Cairo helpers of drawing, and the renderer's
// per-gauge state (the pictures it keeps and what it checked of each element).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/render/render.h"

namespace host::render_detail {

constexpr double kPi = 3.14159265358979323846;
// Largest side of a window, a panel or a gauge on its panel, in pixels: larger
// sizes in a panel configuration are cut down to it (4096 x 4096 is 64 MiB).
constexpr int kMaxPictureSide = 4096;

// Windows text-drawing flags a string element carries.
enum : uint32_t {
    TEXT_CENTRE = 0x1,
    TEXT_RIGHT = 0x2,
    TEXT_VCENTRE = 0x4,
    TEXT_BOTTOM = 0x8,
    TEXT_NO_CLIP = 0x100,
};

inline double radians(double deg) { return deg * kPi / 180.0; }

inline cairo_filter_t filter_for(uint32_t flags) {
    return (flags & IMAGE_BILINEAR_COLOR) != 0 ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST;
}

inline void set_source_rgb(cairo_t* cr, uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

// Paints `surface` with its top-left corner at the current origin plus (x, y).
inline void paint_surface(cairo_t* cr, cairo_surface_t* surface, double x, double y, cairo_filter_t filter) {
    cairo_set_source_surface(cr, surface, x, y);
    cairo_pattern_set_filter(cairo_get_source(cr), filter);
    cairo_paint(cr);
}

inline PixelSize surface_size(cairo_surface_t* s) {
    return {cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
}

inline int clamp_side(double v) {
    if (!(v >= 1.0)) return 1;
    return int(std::min(std::lround(v), long(kMaxPictureSide)));
}

// A sprite's texture scale (version-800 records carry one); 1 where it is
// missing, not finite or not positive.
inline std::pair<double, double> sprite_texture_scale(const GaugeInstance& gauge, const ELEMENT_HEADER& e) {
    double sx = 1.0, sy = 1.0;
    if (gauge.header->gauge_header_version == GAUGE_HEADER_VERSION_800) {
        const SPRITE& s = reinterpret_cast<const SPRITE&>(e);
        if (std::isfinite(s.texture_scale_x) && s.texture_scale_x > 0) sx = s.texture_scale_x;
        if (std::isfinite(s.texture_scale_y) && s.texture_scale_y > 0) sy = s.texture_scale_y;
    }
    return {sx, sy};
}

// Cairo and fontconfig keep font caches for the life of the process; they are
// released at exit so that leak checks see only real leaks (render_text.cpp).
void release_font_caches();

}  // namespace host::render_detail

namespace host {

struct Renderer::ElementCheck {
    bool drawable = true;  // its bitmaps are there, large enough for what it does
    int images = 0;        // icons: the number of images the record declares
};

// One picture of a gauge: at its native size, or at its size on the panel drawn
// directly at that scale. Kept until one of its elements shows something else.
struct Renderer::Picture {
    Surface surface;
    PixelSize size;
    double sx = 1.0, sy = 1.0;  // picture pixels per gauge pixel
    bool valid = false;
    bool night = false;
    bool before_update = false;
    std::vector<ElementState> shown;  // what the picture shows
    Box damage;                       // drawn since the panel picture took it
};

struct Renderer::GaugeCache {
    const GAUGEHDR* header = nullptr;
    const LoadedModule* module = nullptr;
    bool checked = false;
    std::vector<int32_t> checked_ids;  // the elements' bitmap ids when they were checked
    std::vector<ElementCheck> checks;
    PixelSize native;
    Picture own;    // native size
    Picture sized;  // panel size, when that differs
    cairo_surface_t* on_panel = nullptr;  // the picture the panel shows
    Box damage;                           // its pixels changed since the panel picture took them
};

}  // namespace host
