// The compositor: the pictures the renderer keeps (each gauge's at its native
// and at its panel size, the windows', the panel's), what changed since they
// were drawn, and where each goes. Elements are drawn by render_elements.cpp.
#include "host/render/render.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "host/core/legacy_records.h"
#include "host/render/render_internal.h"

namespace host {

using namespace render_detail;

namespace {

// Caps how many images check_elements() looks up for one icon: a declared count of 1000 checks
// only images 0 to 63, and a negative count checks none.
constexpr int kMaxIconImages = 64;       // icons declaring more are checked this far
// The window colour when the window declares none; draw_window() passes it through apply_tone(),
// so at night it is darkened like a declared colour.
constexpr uint32_t kDefaultWindowRgb = 0x1C1C1C;

// Two states look the same when drawing them gives the same picture.
bool looks_same(const ElementState& a, const ElementState& b) {
    // An exact comparison, floats included: the smallest turn of a needle counts as a change, and
    // update_picture() then redraws the element's old and new boxes.
    return a.kind == b.kind && a.image_id == b.image_id && a.flags == b.flags &&
           a.hidden == b.hidden && a.angle_deg == b.angle_deg && a.icon_index == b.icon_index &&
           a.shift_x == b.shift_x && a.shift_y == b.shift_y &&
           a.sprite_rotation_deg == b.sprite_rotation_deg && a.fraction_x == b.fraction_x &&
           a.fraction_y == b.fraction_y && a.text == b.text;
}

}  // namespace

// Returns false with `*error` set (when `error` is given) for a null picture or for any status
// cairo reports while writing.
bool write_png(cairo_surface_t* picture, const std::string& path, std::string* error) {
    if (picture == nullptr) {
        if (error != nullptr) *error = "no picture to write to " + path;
        return false;
    }
    cairo_status_t st = cairo_surface_write_to_png(picture, path.c_str());
    if (st == CAIRO_STATUS_SUCCESS) return true;
    if (error != nullptr) *error = "cannot write " + path + ": " + cairo_status_to_string(st);
    return false;
}

// ---- per-gauge state ------------------------------------------------------------------------

void Renderer::Box::add(double ax0, double ay0, double ax1, double ay1) {
    // Written as !(a > b) so a NaN coordinate, which compares false, is dropped along with any box
    // of zero or negative width or height.
    if (!(ax1 > ax0) || !(ay1 > ay0)) return;
    // Far beyond any gauge: keeps the conversion to int defined.
    auto whole = [](double v, bool up) {
        // Rounds outward, so the box always covers the fractional extent: (1.3, 2.2, 4.7, 5.0)
        // becomes x 1 to 5, y 2 to 5.
        v = std::clamp(v, -1e6, 1e6);
        return int(up ? std::ceil(v) : std::floor(v));
    };
    Box b{whole(ax0, false), whole(ay0, false), whole(ax1, true), whole(ay1, true)};
    // An empty box takes the new one as it is; otherwise the box grows to the union of both.
    if (empty()) {
        *this = b;
        return;
    }
    x0 = std::min(x0, b.x0);
    y0 = std::min(y0, b.y0);
    x1 = std::max(x1, b.x1);
    y1 = std::max(y1, b.y1);
}

// Clamps to 0 to width and 0 to height; a box lying wholly outside ends with x0 at or past x1 (or
// y0 past y1).
void Renderer::Box::clip(PixelSize size) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, size.width);
    y1 = std::min(y1, size.height);
}

Renderer::Renderer(Host& host) : host_(host) {
    // The function-local static makes the atexit registration happen once per process however many
    // renderers are made.
    static const bool registered = std::atexit(release_font_caches) == 0;
    (void)registered;
}
Renderer::~Renderer() = default;

// Nothing is redrawn here: update_picture() and panel_frame() compare each picture's recorded
// light with night_ and redraw whole on a difference.
void Renderer::set_night(bool night) { night_ = night; }

// Other resources may give other bitmaps, so every gauge's checks, native size and pictures are
// dropped and worked out again on next use.
void Renderer::use_resources(const LoadedModule& module, const ResourceSet& resources) {
    resources_[&module] = &resources;
    caches_.clear();
    scaled_.clear();
    placed_ = false;
}

const ResourceSet& Renderer::resources_of(const LoadedModule& module) const {
    auto it = resources_.find(&module);
    // A module with no resources given through use_resources() draws from its own.
    return it != resources_.end() ? *it->second : module.resources();
}

void Renderer::report_once(const std::string& problem) {
    // Deduplicated by exact text, so a problem met on every frame reaches the host once per
    // renderer.
    if (reported_.insert(problem).second) host_.report(problem);
}

Renderer::GaugeCache& Renderer::cache(GaugeInstance& gauge) {
    // Keyed by the instance's address; operator[] makes an empty slot on first use, filled just
    // below.
    std::unique_ptr<GaugeCache>& c = caches_[&gauge];
    // An instance at the same address after the host removed the old one starts afresh.
    if (!c || c->header != gauge.header || c->module != gauge.module) {
        c = std::make_unique<GaugeCache>();
        c->header = gauge.header;
        c->module = gauge.module;
    }
    // Install options may point an element at another bitmap (the toggle
    // buttons' faces): such a gauge is checked and drawn afresh.
    bool same_ids = c->checked_ids.size() == gauge.chain.size();
    for (size_t i = 0; same_ids && i < gauge.chain.size(); ++i)
        same_ids = c->checked_ids[i] == gauge.chain[i]->image_id;
    if (!c->checked || !same_ids) {
        c->checked_ids.clear();
        for (const ELEMENT_HEADER* e : gauge.chain) c->checked_ids.push_back(e->image_id);
        // Default Pictures drop both surfaces, so the native and the panel-size pictures are made
        // and drawn again.
        c->own = Picture{};
        c->sized = Picture{};
        check_elements(gauge, *c);
    }
    return *c;
}

// Checks once per instance that every element's bitmaps exist and are large
// enough for what the element does; works out the gauge's native size.
void Renderer::check_elements(GaugeInstance& gauge, GaugeCache& c) {
    // Set first so a gauge is checked once even when every element fails.
    c.checked = true;
    c.checks.assign(gauge.chain.size(), ElementCheck{});
    const ResourceSet& res = resources_of(*gauge.module);
    const bool v800 = gauge.header->gauge_header_version == GAUGE_HEADER_VERSION_800;

    for (size_t i = 0; i < gauge.chain.size(); ++i) {
        const ELEMENT_HEADER* e = gauge.chain[i];
        ElementCheck& check = c.checks[i];
        // A problem reports once and leaves the element undrawn; the other elements are still
        // checked.
        auto problem = [&](const std::string& text) {
            report_once(element_label(gauge, i) + ": " + text);
            check.drawable = false;
        };
        // The bitmap `id` names, or null after reporting why it is missing, with the module's name
        // appended.
        auto need = [&](int32_t id) -> const Bitmap* {
            std::string why;
            const Bitmap* bm = bitmaps_.bitmap(res, id, &why);
            if (bm == nullptr) problem(why + " (module " + gauge.module->name() + ")");
            return bm;
        };
        switch (e->element_type) {
        case ELEMENT_STATIC_IMAGE:
        case ELEMENT_SLIDER:
            need(e->image_id);
            break;
        case ELEMENT_NEEDLE:
            if (const Bitmap* bm = need(e->image_id)) {
                // The pivot may lie on the bitmap's right or bottom edge (the
                // bank index of Artificial_Horizon turns about (70, 7) of its 70 x 14).
                if (e->ofs.x < 0 || e->ofs.y < 0 || e->ofs.x > bm->width || e->ofs.y > bm->height)
                    problem("needle bitmap " + std::to_string(e->image_id) + " (" +
                            std::to_string(bm->width) + " x " + std::to_string(bm->height) +
                            ") does not contain its pivot (" + std::to_string(e->ofs.x) + ", " +
                            std::to_string(e->ofs.y) + ")");
            }
            break;
        case ELEMENT_STRING:
            // Only version-800 STRING records carry a text box size; older ones are not checked
            // here.
            if (v800) {
                const STRING* s = reinterpret_cast<const STRING*>(e);
                if (s->img_size.x <= 0 || s->img_size.y <= 0) problem("text box of no size");
            }
            break;
        case ELEMENT_ICON: {
            int images = v800 ? reinterpret_cast<const ICON*>(e)->num_icons
                              : reinterpret_cast<const LEGACY_ICON*>(e)->num_icons;
            // Clamped to 0 to kMaxIconImages, so the loop below neither runs on a negative count
            // nor looks up thousands of ids.
            check.images = std::clamp(images, 0, kMaxIconImages);
            // A missing image leaves only that image undrawn: the check goes on.
            for (int k = 0; k < check.images; ++k) {
                std::string why;
                if (bitmaps_.bitmap(res, e->image_id + k, &why) == nullptr)
                    report_once(element_label(gauge, i) + ": image " + std::to_string(k) + ": " +
                                why + " (module " + gauge.module->name() + ")");
            }
            break;
        }
        case ELEMENT_MOVING_IMAGE: {
            const Bitmap* strip = need(e->image_id);
            const Bitmap* window = need(e->image_id + 1);
            // The strip scrolls behind the window (image_id + 1), so it must be at least as wide
            // and as tall as the window.
            if (strip != nullptr && window != nullptr &&
                (strip->width < window->width || strip->height < window->height))
                problem("strip bitmap " + std::to_string(e->image_id) + " (" +
                        std::to_string(strip->width) + " x " + std::to_string(strip->height) +
                        ") is smaller than its window " + std::to_string(e->image_id + 1) + " (" +
                        std::to_string(window->width) + " x " + std::to_string(window->height) + ")");
            break;
        }
        case ELEMENT_SPRITE:
            need(e->image_id);
            need(e->image_id + 1);
            break;
        default:
            check.drawable = false;  // the host reported the unknown kind when it loaded the gauge
            break;
        }
    }

    // Native size: the background bitmap's, else the extent of what the elements draw.
    c.native = {};
    // The first element's bitmap is taken as the background and sets the gauge's size.
    if (!gauge.chain.empty() && gauge.chain[0]->image_id >= 0) {
        if (const Bitmap* bg = bitmaps_.bitmap(res, gauge.chain[0]->image_id))
            c.native = {bg->width, bg->height};
    }
    // Without one, the size is the farthest right and bottom reach of any element's bitmap;
    // needles are skipped since they turn about their pivot. Elements at (10, 5) of 40 x 20 and
    // (0, 0) of 30 x 30 give 50 x 30.
    if (c.native.width == 0) {
        int w = 0, h = 0;
        for (const ELEMENT_HEADER* e : gauge.chain) {
            const Bitmap* bm = e->image_id >= 0 ? bitmaps_.bitmap(res, e->image_id) : nullptr;
            if (bm == nullptr || e->element_type == ELEMENT_NEEDLE) continue;
            w = std::max(w, e->position.x + bm->width);
            h = std::max(h, e->position.y + bm->height);
        }
        // Clamped to at least 1 x 1, so scales that divide by the native size stay finite, and at
        // most kMaxBitmapSide.
        c.native = {std::clamp(w, 1, kMaxBitmapSide), std::clamp(h, 1, kMaxBitmapSide)};
        report_once(gauge.name() + ": no background bitmap to size the gauge; drawn " +
                    std::to_string(c.native.width) + " x " + std::to_string(c.native.height));
    }
}

PixelSize Renderer::native_size(GaugeInstance& gauge) { return cache(gauge).native; }

// panel_size(): render_screen.cpp, with the window's place on the screen.

// ---- drawing one gauge -----------------------------------------------------------------------

// Where an element showing `st` draws, in whole gauge pixels with a margin for
// filtering; empty when it draws nothing. Hidden elements draw nothing.
Renderer::Box Renderer::element_box(GaugeInstance& gauge, size_t i, const ElementState& st) {
    // Two pixels on each side for what filtering spreads beyond the bitmap's edges.
    constexpr double kMargin = 2.0;
    const ELEMENT_HEADER& e = *gauge.chain[i];
    const GaugeCache& c = *caches_[&gauge];
    Box box;
    // Also empty for elements check_elements() found undrawable, as they are never drawn.
    if (st.hidden || !c.checks[i].drawable) return box;
    const ResourceSet& res = resources_of(*gauge.module);
    auto size_of = [&](int64_t id) -> std::optional<PixelSize> {
        // Ids come as sums (image_id + index) in 64 bits, so a sum outside int32 is refused rather
        // than wrapped.
        if (id < 0 || id > INT32_MAX) return std::nullopt;
        const Bitmap* bm = bitmaps_.bitmap(res, int32_t(id));
        if (bm == nullptr) return std::nullopt;
        return PixelSize{bm->width, bm->height};
    };
    auto rect = [&](double x, double y, PixelSize s) {
        box.add(x - kMargin, y - kMargin, x + s.width + kMargin, y + s.height + kMargin);
    };
    switch (e.element_type) {
    case ELEMENT_STATIC_IMAGE:
        if (auto s = size_of(e.image_id)) rect(e.position.x, e.position.y, *s);
        break;
    case ELEMENT_SLIDER:
        // A slider's box follows its shift, so the old and the new shift each give their own box.
        if (auto s = size_of(e.image_id)) rect(e.position.x + st.shift_x, e.position.y + st.shift_y, *s);
        break;
    case ELEMENT_ICON:
        // A negative icon index shows no image and so has no box.
        if (st.icon_index >= 0)
            if (auto s = size_of(int64_t(e.image_id) + st.icon_index)) rect(e.position.x, e.position.y, *s);
        break;
    case ELEMENT_NEEDLE:
        if (auto s = size_of(e.image_id)) {
            // The bitmap's corners turned about the pivot.
            double a = radians(st.angle_deg), ca = std::cos(a), sa = std::sin(a);
            // Each corner relative to the pivot, rotated and added with its own margin. A 70 x 14
            // bitmap turning about (70, 7) at 0 degrees gives corners from position.x - 70 to
            // position.x and position.y - 7 to position.y + 7.
            for (double cx : {-double(e.ofs.x), double(s->width - e.ofs.x)})
                for (double cy : {-double(e.ofs.y), double(s->height - e.ofs.y)}) {
                    double x = e.position.x + cx * ca - cy * sa, y = e.position.y + cx * sa + cy * ca;
                    box.add(x - kMargin, y - kMargin, x + kMargin, y + kMargin);
                }
        }
        break;
    case ELEMENT_MOVING_IMAGE:
    case ELEMENT_SPRITE:  // both are seen only through their window
        // Sized by the window bitmap, image_id + 1, not by the larger strip or sprite.
        if (auto s = size_of(int64_t(e.image_id) + 1)) rect(e.position.x, e.position.y, *s);
        break;
    case ELEMENT_STRING:
        if (gauge.header->gauge_header_version == GAUGE_HEADER_VERSION_800) {
            const STRING& str = reinterpret_cast<const STRING&>(e);
            // Unclipped text may draw anywhere in the gauge, so its box is the whole native area.
            if ((str.draw_text_flags & TEXT_NO_CLIP) != 0)
                box.add(0, 0, c.native.width, c.native.height);
            else
                rect(e.position.x, e.position.y, {str.img_size.x, str.img_size.y});
        }
        break;
    default:
        break;
    }
    return box;
}

// An element's box in the pixels of a picture at another scale: a pixel more on
// each side for the filtering there.
Renderer::Box Renderer::to_picture(const Box& b, const Picture& p) {
    // Boxes of an unscaled picture are already in its pixels. At sx 1.5 a box from x 10 to 20
    // becomes 14 to 31.
    if (b.empty() || (p.sx == 1.0 && p.sy == 1.0)) return b;
    Box out;
    out.add(b.x0 * p.sx - 1, b.y0 * p.sy - 1, b.x1 * p.sx + 1, b.y1 * p.sy + 1);
    return out;
}

void Renderer::update_picture(GaugeInstance& gauge, GaugeCache& c, Picture& p) {
    // Only the part of the picture that changed is drawn again: the places where
    // each changed element was and now is. A new picture, a change of light or a
    // picture made before the first update is drawn whole.
    const bool whole = !p.valid || p.night != night_ || p.before_update ||
                       p.shown.size() != gauge.elements.size() || gauge.updates == 0;
    Box dirty;
    bool changed = whole;
    if (!whole) {
        for (size_t i = 0; i < gauge.elements.size(); ++i) {
            // Compared with what the picture last showed, not with the previous update, so changes
            // across several undrawn updates all count.
            if (looks_same(p.shown[i], gauge.elements[i])) continue;
            changed = true;
            // The old box clears where the element was, the new one draws where it is; both are
            // needed when a needle turns or a slider moves.
            dirty.add(to_picture(element_box(gauge, i, p.shown[i]), p));
            dirty.add(to_picture(element_box(gauge, i, gauge.elements[i]), p));
        }
        dirty.clip(p.size);
    }
    if (whole || !dirty.empty()) {
        // Made on first draw; a change of size replaces the whole Picture in panel_picture_of(),
        // so the surface always matches p.size.
        if (!p.surface) p.surface = make_surface(CAIRO_FORMAT_ARGB32, p.size.width, p.size.height);
        Context cr = make_context(p.surface.get());
        if (!whole) {
            cairo_rectangle(cr.get(), dirty.x0, dirty.y0, dirty.x1 - dirty.x0, dirty.y1 - dirty.y0);
            cairo_clip(cr.get());
        }
        // Cleared to transparent inside the clip (the dirty box, or all when whole), then every
        // element is drawn over it in chain order.
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr.get());
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
        draw_gauge(cr.get(), gauge, c, p);
        cairo_surface_flush(p.surface.get());
        p.night = night_;
        p.valid = true;
        // Remembered so a picture drawn before any update is drawn whole again at the next call
        // after one.
        p.before_update = gauge.updates == 0;
        // Damage gathers here until panel_picture_of() hands it to the gauge's cache, where
        // panel_frame() reads it.
        p.damage.add(whole ? Box{0, 0, p.size.width, p.size.height} : dirty);
        ++gauges_drawn_;
    }
    // Taken even when the dirty box clipped to nothing, so the next comparison starts from the
    // current states.
    if (changed) p.shown = gauge.elements;
}

// The native-size picture; for version-800 gauges the host's pre-draw and post-draw services run
// around its update.
cairo_surface_t* Renderer::gauge_picture(GaugeInstance& gauge) {
    GaugeCache& c = cache(gauge);
    const bool v800 = gauge.header->gauge_header_version == GAUGE_HEADER_VERSION_800;
    if (v800) host_.service(gauge, PANEL_SERVICE_PRE_DRAW);
    c.own.size = c.native;
    update_picture(gauge, c, c.own);
    if (v800) host_.service(gauge, PANEL_SERVICE_POST_DRAW);
    return c.own.surface.get();
}

void Renderer::draw_gauge(cairo_t* cr, GaugeInstance& gauge, GaugeCache& c, const Picture& p) {
    // Bounded by both the chain and the states, as either may be shorter.
    for (size_t i = 0; i < gauge.chain.size() && i < gauge.elements.size(); ++i) {
        if (p.sx == 1.0 && p.sy == 1.0)
            draw_element(cr, gauge, i, c.checks[i]);
        else
            draw_element_scaled(cr, gauge, i, c.checks[i], p.sx, p.sy);
    }
}

// ---- panel windows ---------------------------------------------------------------------------

// window_size(), the windows' places and backgrounds: render_screen.cpp.

void Renderer::draw_window(cairo_t* cr, const PanelWindow& window, PixelSize size, bool prepared) {
    const Tone tone = night_ ? Tone::dark : Tone::day;
    set_source_rgb(cr, apply_tone(window.background_color.value_or(kDefaultWindowRgb), tone));
    cairo_paint(cr);

    // The background file is stretched to the window's size with a good filter, over the window's
    // colour.
    if (cairo_surface_t* background = window_background(window)) {
        PixelSize bs = surface_size(background);
        CairoSaved saved(cr);
        cairo_scale(cr, double(size.width) / bs.width, double(size.height) / bs.height);
        paint_surface(cr, background, 0, 0, CAIRO_FILTER_GOOD);
    }
    const WindowPlacement& place = placement(window);
    draw_absent_gauges(cr, window, place);

    for (const auto& g : host_.instances()) {
        if (g->window != window.number) continue;
        // With `prepared`, panel_frame() has already updated each gauge's panel picture into
        // on_panel; otherwise it is updated here.
        cairo_surface_t* picture = prepared ? cache(*g).on_panel : panel_picture_of(*g);
        if (picture == nullptr) continue;
        // Millimetres to window pixels by pixels_per_mm_ and the window's scale, rounded; nearest
        // filtering since the picture is already at panel size.
        paint_surface(cr, picture, std::round(g->line.x * pixels_per_mm_ * place.scale_x),
                      std::round(g->line.y * pixels_per_mm_ * place.scale_y), CAIRO_FILTER_NEAREST);
    }
}

// The gauge's picture at its panel size: its native picture when the sizes are
// the same, otherwise a picture drawn directly at the panel's scale (each
// element from its bitmaps scaled once, see scaled_copy()), kept like the native one.
cairo_surface_t* Renderer::panel_picture_of(GaugeInstance& gauge) {
    GaugeCache& c = cache(gauge);
    PixelSize shown = panel_size(gauge);
    Picture* p = &c.own;
    // At equal sizes the native picture serves directly and no scaled picture is kept.
    if (shown == c.native) {
        gauge_picture(gauge);
    } else {
        p = &c.sized;
        // A new size starts a new Picture drawn whole at the new scale: native 200 x 100 shown at
        // 300 x 150 gives sx = sy = 1.5.
        if (p->size != shown) {
            *p = Picture{};
            p->size = shown;
            p->sx = double(shown.width) / c.native.width;
            p->sy = double(shown.height) / c.native.height;
        }
        const bool v800 = gauge.header->gauge_header_version == GAUGE_HEADER_VERSION_800;
        if (v800) host_.service(gauge, PANEL_SERVICE_PRE_DRAW);
        update_picture(gauge, c, *p);
        if (v800) host_.service(gauge, PANEL_SERVICE_POST_DRAW);
    }
    // Moves the picture's damage to the gauge; panel_frame() reads it and clears it after each
    // frame.
    c.damage.add(p->damage);
    p->damage = {};
    return c.on_panel = p->surface.get();
}

bool Renderer::window_shown(const PanelWindow& w) const {
    if (w.vcockpit) return false;  // a texture of the virtual cockpit, not on the screen
    // The host's visibility by ident overrides the window's declared one; a negative ident always
    // uses the declared value.
    auto vis = w.ident >= 0 ? host_.window_visible().find(w.ident) : host_.window_visible().end();
    return vis != host_.window_visible().end() ? vis->second : w.visible;
}

uint64_t Renderer::panel_memory(std::optional<int> window_number) {
    // Four bytes per pixel, as for ARGB32 and RGB24 surfaces.
    auto bytes = [](PixelSize s) { return uint64_t(s.width) * uint64_t(s.height) * 4; };
    uint64_t total = 0;
    const PixelSize screen_size = screen();
    int left = 0, top = 0, right = screen_size.width, bottom = screen_size.height;
    std::set<std::string> backgrounds;
    for (const PanelWindow& w : host_.panel().windows) {
        // With a number, only that window counts, shown or not; without, every shown window.
        if (window_number ? w.number != *window_number : !window_shown(w)) continue;
        PixelSize size = window_size(w);
        const WindowPlacement& place = placement(w);
        total += bytes(size);
        // A background is counted at the window's size (its file is limited
        // to a bitmap's largest size on its own).
        const std::string& background = w.background_for(screen_size.width);
        // Each distinct background file is counted once even when several windows share it.
        if (!background.empty() && backgrounds.insert(background).second)
            total += bytes(size);
        left = std::min(left, place.x);
        top = std::min(top, place.y);
        right = std::max(right, place.x + size.width);
        bottom = std::max(bottom, place.y + size.height);
        for (const auto& g : host_.instances()) {
            if (g->window != w.number) continue;
            PixelSize native = native_size(*g), shown = panel_size(*g);
            total += bytes(native);
            // The scaled copy, and the halved copies on the way to it.
            if (!(shown == native)) total += bytes(shown) + bytes(native) / 3;
        }
    }
    // The whole-panel frame spans every shown window and the screen, as panel_frame() builds it.
    if (!window_number) total += bytes({clamp_side(right - left), clamp_side(bottom - top)});
    return total;
}

std::optional<std::string> Renderer::over_budget(std::optional<int> window_number) {
    uint64_t need = panel_memory(window_number);
    if (need <= kPanelMemoryBudget) return std::nullopt;
    // Sizes in MiB, shifting out the low 20 bits.
    return host_.panel().path + ": the panel's pictures would take " + std::to_string(need >> 20) +
           " MiB, more than the " + std::to_string(kPanelMemoryBudget >> 20) +
           " MiB a panel may take (fewer or smaller windows and gauges)";
}

Surface Renderer::window_picture(int window_number) {
    // Refused whole, with a null picture, rather than built over the budget.
    if (auto refused = over_budget(window_number)) {
        report_once(*refused);
        return nullptr;
    }
    for (const PanelWindow& w : host_.panel().windows) {
        if (w.number != window_number) continue;
        PixelSize size = window_size(w);
        // Drawn fresh and not prepared, so each gauge's panel picture is updated while drawing;
        // null for a number the panel lacks.
        Surface picture = make_surface(CAIRO_FORMAT_RGB24, size.width, size.height);
        Context cr = make_context(picture.get());
        draw_window(cr.get(), w, size);
        cairo_surface_flush(picture.get());
        return picture;
    }
    return nullptr;
}

std::vector<Renderer::Placed> Renderer::shown_windows(int* left, int* top, int* right, int* bottom) {
    std::vector<Placed> shown;
    const PixelSize screen_size = screen();
    *left = 0, *top = 0, *right = screen_size.width, *bottom = screen_size.height;
    for (const PanelWindow* each : drawing_order_) {
        const PanelWindow& w = *each;
        if (!window_shown(w)) continue;
        const WindowPlacement& place = placement(w);
        PixelSize size = place.size;
        shown.push_back({&w, size});
        *left = std::min(*left, place.x);
        *top = std::min(*top, place.y);
        *right = std::max(*right, place.x + size.width);
        *bottom = std::max(*bottom, place.y + size.height);
    }
    return shown;
}

// x and y are in the frame's pixels, whose origin is (left, top); a window placed at x = -100
// moves frame x 0 to screen x -100.
Renderer::PanelHit Renderer::gauge_at(int x, int y) {
    int left = 0, top = 0, right = 1, bottom = 1;
    std::vector<Placed> shown = shown_windows(&left, &top, &right, &bottom);
    // The last window in drawing order is on top, so the search runs backwards and the first
    // window holding the point answers.
    for (auto w = shown.rbegin(); w != shown.rend(); ++w) {
        const WindowPlacement& place = placement(*w->window);
        int wx = x + left - place.x, wy = y + top - place.y;
        if (wx < 0 || wy < 0 || wx >= w->size.width || wy >= w->size.height) continue;
        return hit_in_window(*w->window, wx, wy);
    }
    return {};
}

// Coordinates within the one window's picture; the window need not be shown.
Renderer::PanelHit Renderer::gauge_in_window(int window_number, int x, int y) {
    for (const PanelWindow& w : host_.panel().windows) {
        if (w.number != window_number) continue;
        PixelSize size = window_size(w);
        if (x < 0 || y < 0 || x >= size.width || y >= size.height) return {};
        return hit_in_window(w, x, y);
    }
    return {};
}

std::optional<PixelSize> Renderer::window_extent(int window_number) {
    for (const PanelWindow& w : host_.panel().windows)
        if (w.number == window_number) return window_size(w);
    return std::nullopt;
}

// The frontmost gauge at a point of a window's picture; none over its background.
Renderer::PanelHit Renderer::hit_in_window(const PanelWindow& w, int wx, int wy) {
    const auto& all = host_.instances();
    // Later instances are painted over earlier ones in draw_window(), so the backwards search
    // finds the frontmost.
    for (auto g = all.rbegin(); g != all.rend(); ++g) {
        if ((*g)->window != w.number) continue;
        PixelSize shown_size = panel_size(**g);
        PixelSize native = native_size(**g);
        const WindowPlacement& place = placement(w);
        int gx = int(std::round((*g)->line.x * pixels_per_mm_ * place.scale_x)),
            gy = int(std::round((*g)->line.y * pixels_per_mm_ * place.scale_y));
        if (wx < gx || wy < gy || wx >= gx + shown_size.width || wy >= gy + shown_size.height) continue;
        PanelHit hit;
        hit.gauge = g->get();
        hit.scale_x = double(shown_size.width) / std::max(1, native.width);
        hit.scale_y = double(shown_size.height) / std::max(1, native.height);
        // The pixel's centre in native pixels: at scale 1.5, 2 pixels in gives 2.5 / 1.5 = 1.67,
        // native pixel 1.
        hit.x = int(std::floor((wx - gx + 0.5) / hit.scale_x));
        hit.y = int(std::floor((wy - gy + 0.5) / hit.scale_y));
        // The gauge's top-left corner relative to the point, hence zero or negative.
        hit.box_left = gx - wx;
        hit.box_top = gy - wy;
        hit.box_width = shown_size.width;
        hit.box_height = shown_size.height;
        return hit;
    }
    return {};
}

Surface Renderer::panel_picture(std::optional<int> window_number) {
    // A single window is drawn on its own; otherwise the current frame is copied so later frames
    // do not change the caller's picture.
    if (window_number) return window_picture(*window_number);
    cairo_surface_t* frame = panel_frame();
    if (frame == nullptr) return nullptr;
    PixelSize size = surface_size(frame);
    Surface picture = make_surface(CAIRO_FORMAT_RGB24, size.width, size.height);
    // Flushed before its data is written directly and marked dirty after, as cairo requires around
    // direct access.
    cairo_surface_flush(picture.get());
    const int stride = cairo_image_surface_get_stride(frame);
    std::memcpy(cairo_image_surface_get_data(picture.get()), cairo_image_surface_get_data(frame),
                size_t(stride) * size_t(size.height));
    cairo_surface_mark_dirty(picture.get());
    return picture;
}

void Renderer::frame_window(std::optional<int> window_number) {
    // Dropping the frame makes the next panel_frame() allocate and draw whole.
    frame_window_ = window_number;
    panel_ = nullptr;
}

cairo_surface_t* Renderer::panel_frame() {
    ++frames_made_;
    // Filled with the rectangles this frame changed: the whole frame, some gauge areas, or none.
    frame_changes_.clear();
    if (auto refused = over_budget(frame_window_)) {
        report_once(*refused);
        return nullptr;
    }
    // Where each visible window and each of its gauges goes in this frame; each
    // gauge's panel picture is brought up to date on the way (services 10 and 11).
    PanelLayout& next = next_;
    next.windows.clear();
    next.gauges.clear();
    next.absent.clear();
    // Copied so a change in the absent gauges forces a whole redraw below.
    for (const AbsentGauge& a : host_.absent_gauges())
        next.absent.push_back({a.window, a.line.x, a.line.y, a.line.width, a.line.height});
    next.night = night_;
    const PixelSize screen_size = screen();
    int left = 0, top = 0, right = screen_size.width, bottom = screen_size.height;
    // One window: at the picture's corner, shown or not.
    for (const PanelWindow& w : host_.panel().windows) {
        // In single-window mode only that window is placed, at (0, 0) of a picture its own size.
        if (!frame_window_ || w.number != *frame_window_) continue;
        PixelSize size = window_size(w);
        next.windows.push_back({&w, size, 0, 0, w.background_file, w.background_color});
        right = size.width;
        bottom = size.height;
        break;
    }
    if (frame_window_ && next.windows.empty()) return nullptr;  // the panel has no such window
    for (const PanelWindow* each : drawing_order_) {
        const PanelWindow& w = *each;
        // In single-window mode this loop adds nothing.
        if (frame_window_ || !window_shown(w)) continue;
        const WindowPlacement& place = placement(w);
        next.windows.push_back({&w, place.size, place.x, place.y, w.background_file, w.background_color});
        left = std::min(left, place.x);
        top = std::min(top, place.y);
        right = std::max(right, place.x + place.size.width);
        bottom = std::max(bottom, place.y + place.size.height);
    }
    // The frame spans from the leftmost and topmost window edge, or the screen's origin, to the
    // farthest edge.
    next.size = {clamp_side(right - left), clamp_side(bottom - top)};
    for (PlacedWindow& p : next.windows) {
        // Shifted so the frame's top-left is (0, 0); windows left of the screen get non-negative
        // offsets.
        p.x -= left;
        p.y -= top;
        // Gauges are listed window by window in instance order; the partial redraw below walks
        // them in step with the windows on that grouping.
        for (const auto& g : host_.instances()) {
            if (g->window != p.window->number) continue;
            cairo_surface_t* picture = panel_picture_of(*g);
            const WindowPlacement& place = placement(*p.window);
            next.gauges.push_back({g.get(), picture, p.x + int(std::lround(g->line.x * pixels_per_mm_ * place.scale_x)),
                                   p.y + int(std::lround(g->line.y * pixels_per_mm_ * place.scale_y)),
                                   surface_size(picture)});
        }
    }

    // The same windows with the same gauges: only the changed parts of the
    // gauges are drawn again, and where a gauge was and is when an edit moved or
    // resized it, each over the window under it, clipped to its window.
    bool whole = !panel_ || next.size != shown_.size || next.night != shown_.night ||
                 next.windows != shown_.windows || next.absent != shown_.absent ||
                 next.gauges.size() != shown_.gauges.size();
    // A different instance in the same slot also draws whole, since the slots are compared
    // pairwise below.
    for (size_t i = 0; !whole && i < next.gauges.size(); ++i) whole = next.gauges[i].gauge != shown_.gauges[i].gauge;
    // The surface is kept across whole redraws of the same size and replaced only for a new size.
    if (whole && (!panel_ || next.size != shown_.size))
        panel_ = make_surface(CAIRO_FORMAT_RGB24, next.size.width, next.size.height);
    Context cr = make_context(panel_.get());
    bool any = whole;
    if (!whole) {
        size_t n = 0;
        for (const PlacedWindow& p : next.windows) {
            // Each box is cut to its window, so a gauge's area never spills into a neighbouring
            // window.
            auto redraw = [&](Box b) {
                b.x0 = std::max(b.x0, p.x);
                b.y0 = std::max(b.y0, p.y);
                b.x1 = std::min(b.x1, p.x + p.size.width);
                b.y1 = std::min(b.y1, p.y + p.size.height);
                if (b.empty()) return;
                cairo_rectangle(cr.get(), b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
                frame_changes_.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
                any = true;
            };
            // n runs on across windows, taking this window's gauges from the grouped list.
            for (; n < next.gauges.size() && next.gauges[n].gauge->window == p.window->number; ++n) {
                const PlacedGauge& g = next.gauges[n];
                const PlacedGauge& was = shown_.gauges[n];
                // A moved or resized gauge repaints where it was and where it is; its damage then
                // needs no separate repaint.
                if (g != was) {
                    redraw({was.x, was.y, was.x + was.size.width, was.y + was.size.height});
                    redraw({g.x, g.y, g.x + g.size.width, g.y + g.size.height});
                    continue;
                }
                const Box& d = cache(*g.gauge).damage;
                // Damage is in the gauge picture's pixels, offset here by the gauge's place in the
                // frame.
                if (!d.empty()) redraw({g.x + d.x0, g.y + d.y0, g.x + d.x1, g.y + d.y1});
            }
        }
        // The clip is the union of the rectangles added; with none, nothing is drawn this frame.
        if (any) cairo_clip(cr.get());
    }
    // Cleared for every gauge, drawn or not, so the next frame starts from new damage only.
    for (const PlacedGauge& g : next.gauges) cache(*g.gauge).damage = {};
    if (whole) frame_changes_.assign(1, {0, 0, next.size.width, next.size.height});
    if (any) {
        if (whole) {
            // Black fills the frame where no window covers it.
            cairo_set_source_rgb(cr.get(), 0, 0, 0);
            cairo_paint(cr.get());
        }
        for (const PlacedWindow& p : next.windows) {
            CairoSaved saved(cr.get());
            cairo_translate(cr.get(), p.x, p.y);
            cairo_rectangle(cr.get(), 0, 0, p.size.width, p.size.height);
            cairo_clip(cr.get());
            // Prepared: each gauge's on_panel picture was updated in the layout loop above, so
            // none is drawn twice.
            draw_window(cr.get(), *p.window, p.size, true);
        }
        cairo_surface_flush(panel_.get());
    }
    // shown_ now holds this frame's layout; the old layout left in next_ is cleared at the next
    // call.
    std::swap(shown_, next_);
    return panel_.get();
}

}  // namespace host
