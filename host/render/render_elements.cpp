// Element drawing: each kind of element as its state shows it, at the gauge's
// native size (draw_element) or straight at another scale from copies of its
// bitmaps scaled once (draw_element_scaled, with render_scaled.cpp).
#include <cmath>
#include <cstdint>
#include <optional>

#include "host/render/render.h"
#include "host/render/render_internal.h"

namespace host {

using namespace render_detail;

// The draw flags element i shows now (before its first update, its record's),
// or nothing while it is hidden.
std::optional<uint32_t> Renderer::shown_flags(const GaugeInstance& gauge, size_t i) {
    if (gauge.updates > 0)
        return gauge.elements[i].hidden ? std::nullopt : std::optional<uint32_t>(gauge.elements[i].flags);
    const uint32_t flags = gauge.chain[i]->image_flags;
    return (flags & IMAGE_HIDDEN) != 0 ? std::nullopt : std::optional<uint32_t>(flags);
}

// Bitmap `id` of the module as an element with `flags` shows it: black keyed
// out or not, in the day's or the night's light.
cairo_surface_t* Renderer::element_image(const ResourceSet& res, int32_t id, uint32_t flags) {
    return bitmaps_.image(res, id, (flags & IMAGE_USE_TRANSPARENCY) != 0, tone_for(flags, night_));
}

void Renderer::draw_element(cairo_t* cr, GaugeInstance& gauge, size_t i, const ElementCheck& check) {
    const ELEMENT_HEADER& e = *gauge.chain[i];
    const ElementState& st = gauge.elements[i];
    const std::optional<uint32_t> shown = shown_flags(gauge, i);
    if (!shown || !check.drawable) return;

    const uint32_t flags = *shown;
    const ResourceSet& res = resources_of(*gauge.module);
    const cairo_filter_t filter = filter_for(flags);
    auto image = [&](int32_t id) { return element_image(res, id, flags); };
    CairoSaved saved(cr);

    switch (e.element_type) {
    case ELEMENT_STATIC_IMAGE:
        if (cairo_surface_t* s = image(e.image_id)) paint_surface(cr, s, e.position.x, e.position.y, filter);
        break;
    case ELEMENT_SLIDER:
        if (cairo_surface_t* s = image(e.image_id))
            paint_surface(cr, s, e.position.x + st.shift_x, e.position.y + st.shift_y, filter);
        break;
    case ELEMENT_ICON: {
        if (st.icon_index < 0) break;
        // Past the declared images the next ids are drawn when the module holds
        // them, and nothing otherwise; image() is null for an id it lacks.
        int64_t id = int64_t(e.image_id) + st.icon_index;
        if (id > INT32_MAX) break;
        if (cairo_surface_t* s = image(int32_t(id))) paint_surface(cr, s, e.position.x, e.position.y, filter);
        break;
    }
    case ELEMENT_NEEDLE: {
        cairo_surface_t* s = image(e.image_id);
        if (s == nullptr) break;
        cairo_translate(cr, e.position.x, e.position.y);
        cairo_rotate(cr, radians(st.angle_deg));  // clockwise on the screen
        paint_surface(cr, s, -e.ofs.x, -e.ofs.y, filter);
        break;
    }
    case ELEMENT_MOVING_IMAGE: {
        cairo_surface_t* strip = image(e.image_id);
        cairo_surface_t* window = bitmaps_.mask(res, e.image_id + 1);
        if (strip == nullptr || window == nullptr) break;
        PixelSize ss = surface_size(strip), ws = surface_size(window);
        // One end of the strip under the window at fraction 0, the other at 1.
        double x = e.position.x - st.fraction_x * (ss.width - ws.width);
        double y = e.position.y - st.fraction_y * (ss.height - ws.height);
        cairo_set_source_surface(cr, strip, x, y);
        cairo_pattern_set_filter(cairo_get_source(cr), filter);
        cairo_mask_surface(cr, window, e.position.x, e.position.y);
        break;
    }
    case ELEMENT_SPRITE: {
        cairo_surface_t* sprite = image(e.image_id);
        cairo_surface_t* window = bitmaps_.mask(res, e.image_id + 1);
        if (sprite == nullptr || window == nullptr) break;
        PixelSize ss = surface_size(sprite);
        const auto [sx, sy] = sprite_texture_scale(gauge, e);
        // The image's centre on the offset point, turned about it (anticlockwise
        // for positive), shifted along the image's own axes.
        cairo_matrix_t outer;
        cairo_get_matrix(cr, &outer);
        cairo_translate(cr, e.ofs.x, e.ofs.y);
        cairo_rotate(cr, -radians(st.sprite_rotation_deg));
        cairo_translate(cr, st.shift_x, st.shift_y);
        cairo_scale(cr, sx, sy);
        cairo_set_source_surface(cr, sprite, -ss.width / 2.0, -ss.height / 2.0);
        cairo_pattern_set_filter(cairo_get_source(cr), filter);
        cairo_set_matrix(cr, &outer);
        cairo_mask_surface(cr, window, e.position.x, e.position.y);
        break;
    }
    case ELEMENT_STRING:
        if (gauge.header->gauge_header_version == GAUGE_HEADER_VERSION_800)
            draw_string(cr, st, reinterpret_cast<const STRING&>(e));
        break;
    default:
        break;
    }
}

// An element drawn at (sx, sy) picture pixels per gauge pixel from copies of its
// bitmaps scaled once: where the element sits still, at whole pixels; where it
// turns or moves, with bilinear filtering.
void Renderer::draw_element_scaled(cairo_t* cr, GaugeInstance& gauge, size_t i, const ElementCheck& check,
                                   double sx, double sy) {
    const ELEMENT_HEADER& e = *gauge.chain[i];
    const ElementState& st = gauge.elements[i];
    const std::optional<uint32_t> shown = shown_flags(gauge, i);
    if (!shown || !check.drawable) return;

    const uint32_t flags = *shown;
    const ResourceSet& res = resources_of(*gauge.module);
    auto image = [&](int32_t id) { return element_image(res, id, flags); };
    auto placed = [&](cairo_surface_t* s, double x, double y) {
        ScaledCopy c = scaled_copy(s, sx, sy, x, y);
        paint_surface(cr, c.surface, c.x, c.y, CAIRO_FILTER_NEAREST);
    };
    CairoSaved saved(cr);

    switch (e.element_type) {
    case ELEMENT_STATIC_IMAGE:
        if (cairo_surface_t* s = image(e.image_id)) placed(s, e.position.x, e.position.y);
        break;
    case ELEMENT_SLIDER:
        if (cairo_surface_t* s = image(e.image_id)) {
            ScaledCopy c = scaled_copy(s, sx, sy, 0, 0);
            paint_surface(cr, c.surface, (e.position.x + st.shift_x) * sx, (e.position.y + st.shift_y) * sy,
                          CAIRO_FILTER_BILINEAR);
        }
        break;
    case ELEMENT_ICON: {
        if (st.icon_index < 0) break;
        int64_t id = int64_t(e.image_id) + st.icon_index;
        if (id > INT32_MAX) break;
        if (cairo_surface_t* s = image(int32_t(id))) placed(s, e.position.x, e.position.y);
        break;
    }
    case ELEMENT_NEEDLE: {
        cairo_surface_t* s = image(e.image_id);
        if (s == nullptr) break;
        cairo_surface_t* source = turned_source(s, sx, sy);
        cairo_scale(cr, sx, sy);
        cairo_translate(cr, e.position.x, e.position.y);
        cairo_rotate(cr, radians(st.angle_deg));
        cairo_translate(cr, -e.ofs.x, -e.ofs.y);
        if (source != s) cairo_scale(cr, 1.0 / sx, 1.0 / sy);
        paint_surface(cr, source, 0, 0, CAIRO_FILTER_BILINEAR);
        break;
    }
    case ELEMENT_MOVING_IMAGE: {
        cairo_surface_t* strip = image(e.image_id);
        cairo_surface_t* window = bitmaps_.mask(res, e.image_id + 1);
        if (strip == nullptr || window == nullptr) break;
        PixelSize ss = surface_size(strip), ws = surface_size(window);
        double x = e.position.x - st.fraction_x * (ss.width - ws.width);
        double y = e.position.y - st.fraction_y * (ss.height - ws.height);
        ScaledCopy c = scaled_copy(strip, sx, sy, 0, 0);
        ScaledCopy m = scaled_copy(window, sx, sy, e.position.x, e.position.y);
        cairo_set_source_surface(cr, c.surface, x * sx, y * sy);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_mask_surface(cr, m.surface, m.x, m.y);
        break;
    }
    case ELEMENT_SPRITE: {
        cairo_surface_t* sprite = image(e.image_id);
        cairo_surface_t* window = bitmaps_.mask(res, e.image_id + 1);
        if (sprite == nullptr || window == nullptr) break;
        PixelSize ss = surface_size(sprite);
        const auto [tx, ty] = sprite_texture_scale(gauge, e);
        cairo_surface_t* source = turned_source(sprite, sx, sy);
        ScaledCopy m = scaled_copy(window, sx, sy, e.position.x, e.position.y);
        cairo_matrix_t outer;
        cairo_get_matrix(cr, &outer);
        cairo_scale(cr, sx, sy);
        cairo_translate(cr, e.ofs.x, e.ofs.y);
        cairo_rotate(cr, -radians(st.sprite_rotation_deg));
        cairo_translate(cr, st.shift_x, st.shift_y);
        cairo_scale(cr, tx, ty);
        cairo_translate(cr, -ss.width / 2.0, -ss.height / 2.0);
        if (source != sprite) cairo_scale(cr, 1.0 / sx, 1.0 / sy);
        cairo_set_source_surface(cr, source, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_set_matrix(cr, &outer);
        cairo_mask_surface(cr, m.surface, m.x, m.y);
        break;
    }
    case ELEMENT_STRING:
        if (gauge.header->gauge_header_version == GAUGE_HEADER_VERSION_800) {
            cairo_scale(cr, sx, sy);
            draw_string(cr, st, reinterpret_cast<const STRING&>(e));
        }
        break;
    default:
        break;
    }
}

}  // namespace host
