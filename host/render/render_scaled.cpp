// Scaled bitmaps: copies of a bitmap's surface at a picture's scale, made once
// and kept, from which a gauge is drawn at a size other than its own.
#include <cmath>
#include <utility>

#include "host/render/render.h"
#include "host/render/render_internal.h"

namespace host {

using namespace render_detail;

// `source` scaled by (sx, sy) with its top-left corner at (ox, oy) of the gauge:
// made once, by halving while the scale is one half or less, then one bilinear
// pass (the same filtering as scaling a whole gauge picture), with the fraction
// of a pixel where it falls built in so that it is drawn at whole pixels.
Renderer::ScaledCopy Renderer::scaled_copy(cairo_surface_t* source, double sx, double sy, double ox, double oy) {
    const double px = ox * sx, py = oy * sy;
    const double x0 = std::floor(px), y0 = std::floor(py);
    ScaledKey key{source, sx, sy, px - x0, py - y0};
    ScaledCopy out{nullptr, int(x0), int(y0)};
    auto it = scaled_.find(key);
    if (it != scaled_.end()) {
        out.surface = it->second.get();
        return out;
    }
    const bool alpha_only = cairo_image_surface_get_format(source) == CAIRO_FORMAT_A8;
    const cairo_format_t format = alpha_only ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32;
    PixelSize from = surface_size(source);
    cairo_surface_t* picture = source;
    double kx = sx, ky = sy;
    Surface halved;
    while (kx <= 0.5 && ky <= 0.5 && from.width > 1 && from.height > 1) {
        PixelSize half{(from.width + 1) / 2, (from.height + 1) / 2};
        Surface next = make_surface(format, half.width, half.height);
        Context hc = make_context(next.get());
        cairo_set_operator(hc.get(), CAIRO_OPERATOR_SOURCE);
        cairo_scale(hc.get(), 0.5, 0.5);
        paint_surface(hc.get(), picture, 0, 0, CAIRO_FILTER_BILINEAR);
        kx *= double(from.width) / half.width;
        ky *= double(from.height) / half.height;
        halved = std::move(next);
        picture = halved.get();
        from = half;
    }
    PixelSize size = surface_size(source);
    Surface copy = make_surface(format, clamp_side(std::ceil(key.fx + size.width * sx) + 1),
                                clamp_side(std::ceil(key.fy + size.height * sy) + 1));
    Context cr = make_context(copy.get());
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_translate(cr.get(), key.fx, key.fy);
    cairo_scale(cr.get(), kx, ky);
    paint_surface(cr.get(), picture, 0, 0, CAIRO_FILTER_BILINEAR);
    cairo_surface_flush(copy.get());
    out.surface = copy.get();
    scaled_.emplace(key, std::move(copy));
    return out;
}

// What a turning needle or sprite is drawn from at (sx, sy): down to half its size
// its own bitmap, in one bilinear pass that turns and scales it at once; smaller,
// a copy scaled once, so that no bitmap pixel is skipped.
cairo_surface_t* Renderer::turned_source(cairo_surface_t* native, double sx, double sy) {
    if (sx > 0.5 && sy > 0.5) return native;
    return scaled_copy(native, sx, sy, 0, 0).surface;
}

}  // namespace host
