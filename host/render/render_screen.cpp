// The panel's windows on the screen: their design sizes, where each stands,
// the order they are drawn in, their backgrounds, and the outlines of gauges
// whose modules are not there.
#include <algorithm>
#include <cmath>

#include "host/files/bitmap.h"
#include "host/files/input_file.h"
#include "host/render/render.h"

namespace host {

namespace {

// Rounds a length in pixels to a whole number from 1 to kMaxPictureSide. Anything below 1, and NaN
// (the negated comparison is true for it), gives 1. For example 0.4 gives 1, 250.6 gives 251 and
// 9000 gives 4096.
int clamp_to_picture(double v) {
    if (!(v >= 1.0)) return 1;
    return int(std::min(std::lround(v), long(kMaxPictureSide)));
}

// Everything before the last slash or backslash, or "." when there is none: "panels/a/panel.cfg"
// gives "panels/a" and "panel.cfg" gives ".".
std::string folder_of(const std::string& path) {
    auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Side of an absent gauge's outline when its line gives no width, in design units.
constexpr int kAbsentGaugeSide = 50;

// The reader's message names the file already when it could not read it.
std::string background_problem(const PanelWindow& window, const std::string& path, bool was_read,
                               const std::string& why) {
    // Builds the text that follows the panel file's path, of the form ":<line>: window background
    // <path>: <why>, for <label>". The path is left out when the file was never read.
    return ":" + std::to_string(window.line) + ": window background " + (was_read ? path + ": " : std::string()) +
           why + ", for " + window.label();
}

}  // namespace

// Searches the panel's windows by number and returns the first match, or nullptr. The pointer
// points into the panel's window list.
const PanelWindow* Renderer::window_of(int number) const {
    for (const PanelWindow& w : host_.panel().windows)
        if (w.number == number) return &w;
    return nullptr;
}

// The gauge's size at the renderer's scale, before any window scale. The width comes from the
// gauge line, else the header's size_x_mm, else the native pixel width at kPixelsPerMm. The height
// comes from the line, else the width times the native aspect. For example, line width 100 with no
// height and native 200x100 pixels gives a height of 50, and both are then multiplied by
// pixels_per_mm_.
PixelSize Renderer::design_panel_size(GaugeInstance& gauge) {
    PixelSize native = native_size(gauge);
    double width = gauge.line.width > 0 ? gauge.line.width : double(gauge.header->size_x_mm);
    if (!(width > 0)) width = native.width / kPixelsPerMm;
    double height = gauge.line.height > 0 ? gauge.line.height : width * native.height / double(native.width);
    return {clamp_to_picture(width * pixels_per_mm_), clamp_to_picture(height * pixels_per_mm_)};
}

// design_panel_size multiplied by the window placement's scale. A gauge in no known window, or in
// a window at scale 1, gets design_panel_size unchanged. The call to placement() may first place
// every window again.
PixelSize Renderer::panel_size(GaugeInstance& gauge) {
    const PanelWindow* w = window_of(gauge.window);
    if (w == nullptr) return design_panel_size(gauge);
    const WindowPlacement& p = placement(*w);
    if (p.scale_x == 1.0 && p.scale_y == 1.0) return design_panel_size(gauge);
    PixelSize native = native_size(gauge);
    double width = gauge.line.width > 0 ? gauge.line.width : double(gauge.header->size_x_mm);
    if (!(width > 0)) width = native.width / kPixelsPerMm;
    double height = gauge.line.height > 0 ? gauge.line.height : width * native.height / double(native.width);
    return {clamp_to_picture(width * pixels_per_mm_ * p.scale_x),
            clamp_to_picture(height * pixels_per_mm_ * p.scale_y)};
}

// The window's size in design units, as pixels at the renderer's scale: size_mm;
// with its width alone, the height that keeps the background bitmap's aspect;
// without size_mm, the bitmap's size; without a bitmap, large enough for its gauges.
PixelSize Renderer::design_size(const PanelWindow& window) {
    if (window.size_x > 0 && window.size_y > 0)
        return {clamp_to_picture(window.size_x * pixels_per_mm_), clamp_to_picture(window.size_y * pixels_per_mm_)};
    if (auto size = background_size(window)) {
        PixelSize b = *size;
        // Treats background bitmap pixels as design units at kPixelsPerMm and converts them to
        // pixels at the renderer's scale.
        const double scale = pixels_per_mm_ / kPixelsPerMm;
        // With only a width, the bitmap sets the aspect. For example, size_x 200 and a 400x300
        // bitmap give a height of 200 * pixels_per_mm_ * 0.75.
        if (window.size_x > 0)
            return {clamp_to_picture(window.size_x * pixels_per_mm_),
                    clamp_to_picture(window.size_x * pixels_per_mm_ * b.height / double(b.width))};
        return {clamp_to_picture(b.width * scale), clamp_to_picture(b.height * scale)};
    }
    // With no background, the window starts at 1x1 and grows to reach the right and bottom edges
    // of each gauge in it. A width given alone still replaces the computed width.
    int w = 1, h = 1;
    for (const auto& g : host_.instances()) {
        if (g->window != window.number) continue;
        PixelSize s = design_panel_size(*g);
        w = std::max(w, clamp_to_picture(g->line.x * pixels_per_mm_ + s.width));
        h = std::max(h, clamp_to_picture(g->line.y * pixels_per_mm_ + s.height));
    }
    if (window.size_x > 0) w = clamp_to_picture(window.size_x * pixels_per_mm_);
    return {w, h};
}

// Placements are rebuilt when they were never made, when the panel configuration's generation has
// changed, or when the asked screen size differs from the one they were made for.
bool Renderer::placement_stale() const {
    return !placed_ || placed_generation_ != host_.panel_generation() ||
           placed_asked_w_ != host_.screen_width() || placed_asked_h_ != host_.screen_height();
}

void Renderer::place_windows() {
    const int asked_w = host_.screen_width(), asked_h = host_.screen_height();
    // These are recorded before any layout work, so a placement() or screen() call made during the
    // layout finds nothing stale and does not start placing again.
    placed_ = true;
    placed_generation_ = host_.panel_generation();
    placed_asked_w_ = asked_w;
    placed_asked_h_ = asked_h;
    placements_.clear();
    drawing_order_.clear();
    const PanelConfig& panel = host_.panel();
    const PanelWindow* main = panel.main_window();
    // The variant of a background depends on the screen's width: the main
    // window's design width decides it when no screen is asked for.
    PixelSize main_design{1, 1};
    PixelSize fallback{1, 1};
    if (main != nullptr) {
        // A provisional screen width is set before design_size() runs, because background_path()
        // picks the background variant from screen_.width. The asked width is used when there is
        // one; otherwise the main window's design width is divided by the first value of its
        // window_size, if it has one.
        if (main->size_x > 0) {
            double fw = main->window_size ? main->window_size->first : 1.0;
            screen_.width = asked_w > 0 ? asked_w : clamp_to_picture(main->size_x * pixels_per_mm_ / fw);
        }
        main_design = design_size(*main);
        fallback = default_screen(main, main_design);
    }
    // Replaces the provisional width. Asked dimensions are capped at kMaxPictureSide, and a
    // missing dimension takes default_screen's choice.
    screen_ = {asked_w > 0 ? std::min(asked_w, kMaxPictureSide) : fallback.width,
               asked_h > 0 ? std::min(asked_h, kMaxPictureSide) : fallback.height};
    // For example, an asked width of 1920 against a fallback of 1280 gives 1.5, and 1 when no
    // width is asked. The max() keeps a zero fallback width from dividing by zero.
    const double unit_scale = double(screen_.width) / std::max(1, fallback.width);
    for (const PanelWindow& w : panel.windows) {
        // Reuses the main window's design size, which was computed above with the provisional
        // width.
        PixelSize design = &w == main ? main_design : design_size(w);
        // vcockpit windows are placed as textures and kept out of the screen's drawing order.
        placements_[w.number] = w.vcockpit ? place_texture(w, design) : place_window(w, design, screen_, unit_scale);
        if (!w.vcockpit) drawing_order_.push_back(&w);
    }
    // A window that does not fit the screen is partly out of the pilot's reach.
    for (const PanelWindow* w : drawing_order_) {
        const WindowPlacement& p = placements_[w->number];
        if (p.x >= 0 && p.y >= 0 && p.x + p.size.width <= screen_.width && p.y + p.size.height <= screen_.height)
            continue;
        std::string message = w->label() + " does not fit the screen: it takes " + std::to_string(p.size.width) +
                              "x" + std::to_string(p.size.height) + " pixels at " + std::to_string(p.x) + "," +
                              std::to_string(p.y) + " on a screen of " + std::to_string(screen_.width) + "x" +
                              std::to_string(screen_.height);
        // Each distinct message is reported once across re-placements. A window that moves or
        // changes size produces a new message and is reported again.
        if (off_screen_said_.insert(message).second) host_.report(message);
    }
    // Windows with lower zorder come first, so higher ones are drawn over them. The stable sort
    // keeps the configuration's order among windows with equal zorder.
    std::stable_sort(drawing_order_.begin(), drawing_order_.end(),
                     [](const PanelWindow* a, const PanelWindow* b) { return a->zorder < b->zorder; });
}

PixelSize Renderer::screen() {
    if (placement_stale()) place_windows();
    return screen_;
}

const WindowPlacement& Renderer::placement(const PanelWindow& window) {
    if (placement_stale()) place_windows();
    auto it = placements_.find(window.number);
    // A window that was not placed gets a default placement, so a reference is always returned.
    // That reference lasts until the next place_windows() clears placements_.
    if (it == placements_.end()) it = placements_.emplace(window.number, WindowPlacement{}).first;
    return it->second;
}

PixelSize Renderer::window_size(const PanelWindow& window) { return placement(window).size; }

// Before the windows are placed the screen's width is not known yet: the main
// window's design width stands for it (see place_windows()).
std::string Renderer::background_path(const PanelWindow& window) const {
    std::string path = window.background_for(screen_.width);
    // A relative path is resolved against the folder of the panel file. A path that starts with
    // '/' is kept as it is.
    if (!path.empty() && path[0] != '/') path = folder_of(host_.panel().path) + "/" + path;
    return path;
}

std::optional<PixelSize> Renderer::background_size(const PanelWindow& window) {
    const std::string path = background_path(window);
    if (path.empty()) return std::nullopt;
    auto known = background_sizes_.find(path);
    if (known != background_sizes_.end()) return known->second;
    std::string why;
    auto bytes = read_input_file(path, InputKind::bitmap, &why);
    auto bm = bytes ? decode_bmp_file(*bytes, &why) : std::nullopt;
    std::optional<PixelSize> size;
    if (bm) size = PixelSize{bm->width, bm->height};
    else
        report_once(host_.panel().path + background_problem(window, path, bytes.has_value(), why));
    // Failures are cached too, as nullopt, so a missing or bad bitmap is read and reported only
    // once per path.
    return background_sizes_[path] = size;
}

cairo_surface_t* Renderer::window_background(const PanelWindow& window) {
    const std::string path = background_path(window);
    if (path.empty()) return nullptr;
    const Tone tone = night_ ? Tone::dark : Tone::day;
    // Keeps one decoded picture per path and per tone. A failed read also stores its empty picture
    // under the key, so the file is not read again.
    std::string key = path + (night_ ? "#night" : "#day");
    auto it = window_backgrounds_.find(key);
    if (it == window_backgrounds_.end()) {
        Surface picture;
        std::string why;
        auto bytes = read_input_file(path, InputKind::bitmap, &why);
        auto bm = bytes ? decode_bmp_file(*bytes, &why) : std::nullopt;
        if (bm) {
            picture = make_surface(CAIRO_FORMAT_RGB24, bm->width, bm->height);
            // Cairo requires a flush before the pixel data is written directly, and
            // cairo_surface_mark_dirty afterwards so that it sees the change.
            cairo_surface_flush(picture.get());
            unsigned char* data = cairo_image_surface_get_data(picture.get());
            int stride = cairo_image_surface_get_stride(picture.get());
            // Each pixel is toned and made fully opaque. Rows are addressed by the surface's
            // stride, computed in size_t.
            for (int y = 0; y < bm->height; ++y)
                for (int x = 0; x < bm->width; ++x)
                    reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride))[x] =
                        0xFF000000u | apply_tone(bm->at(x, y), tone);
            cairo_surface_mark_dirty(picture.get());
        } else {
            report_once(host_.panel().path + background_problem(window, path, bytes.has_value(), why));
        }
        it = window_backgrounds_.emplace(key, std::move(picture)).first;
    }
    return it->second.get();
}

void Renderer::draw_absent_gauges(cairo_t* cr, const PanelWindow& window, const WindowPlacement& place) {
    const Tone tone = night_ ? Tone::dark : Tone::day;
    for (const AbsentGauge& a : host_.absent_gauges()) {
        if (a.window != window.number) continue;
        const GaugeLine& line = a.line;
        // A missing width defaults to kAbsentGaugeSide design units. A missing height takes the
        // width, else kAbsentGaugeSide, so the outline is square. Only the position is rounded to
        // whole pixels.
        double w = (line.width > 0 ? line.width : kAbsentGaugeSide) * pixels_per_mm_ * place.scale_x;
        double h = (line.height > 0 ? line.height : line.width > 0 ? line.width : kAbsentGaugeSide) *
                   pixels_per_mm_ * place.scale_y;
        double x = std::round(line.x * pixels_per_mm_ * place.scale_x), y = std::round(line.y * pixels_per_mm_ * place.scale_y);
        CairoSaved saved(cr);
        cairo_rectangle(cr, x, y, w, h);
        // The clip keeps the fill, the cross and the label inside the gauge's box.
        cairo_clip_preserve(cr);
        uint32_t rgb = apply_tone(0xE0C040, tone);  // amber: not part of the panel's own art
        cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 0.15);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
        const double dash[] = {4.0, 3.0};
        // The dash stays set, so the 1-pixel cross drawn after the border is dashed too.
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_line_width(cr, 2.0);
        cairo_stroke(cr);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + w, y + h);
        cairo_move_to(cr, x + w, y);
        cairo_line_to(cr, x, y + h);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        // The module and gauge, on two lines, as large as fits.
        cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        const std::string lines[] = {printable(line.module) + "!", printable(line.gauge)};
        // The font size is a fifth of the height, clamped to 6..14. It then shrinks in proportion
        // if the wider line is wider than the box less 6 pixels, but never below 5. For example, w
        // = 80 and a widest line of 148 at size 14 give 14 * 74 / 148 = 7.
        double size = std::clamp(h / 5.0, 6.0, 14.0);
        cairo_set_font_size(cr, size);
        double widest = 1;
        for (const std::string& t : lines) {
            cairo_text_extents_t e;
            cairo_text_extents(cr, t.c_str(), &e);
            widest = std::max(widest, e.x_advance);
        }
        if (widest > w - 6) {
            size = std::max(5.0, size * (w - 6) / widest);
            cairo_set_font_size(cr, size);
        }
        // Each line is centred by its advance. The first baseline sits a little above the box's
        // middle, and the second is 1.1 font sizes below it.
        double top = y + h / 2 - size * 0.3;
        for (size_t i = 0; i < 2; ++i) {
            cairo_text_extents_t e;
            cairo_text_extents(cr, lines[i].c_str(), &e);
            cairo_move_to(cr, x + (w - e.x_advance) / 2, top + double(i) * size * 1.1);
            cairo_show_text(cr, lines[i].c_str());
        }
    }
}

// Returns one box for the window, then one for each gauge and each absent gauge in it. Gauge boxes
// carry their gauge line, the window box carries 0, and every box carries the pixels-per-unit
// scale.
std::vector<Renderer::LayoutBox> Renderer::frame_layout() {
    std::vector<LayoutBox> out;
    auto add_window = [&](const PanelWindow& w, int ox, int oy, PixelSize size) {
        const WindowPlacement& place = placement(w);
        const double kx = pixels_per_mm_ * place.scale_x, ky = pixels_per_mm_ * place.scale_y;
        out.push_back({w.number, 0, ox, oy, size.width, size.height, kx, ky});
        for (const auto& g : host_.instances()) {
            if (g->window != w.number) continue;
            PixelSize s = panel_size(*g);
            out.push_back({w.number, g->line.line, ox + int(std::round(g->line.x * kx)),
                           oy + int(std::round(g->line.y * ky)), s.width, s.height, kx, ky});
        }
        for (const AbsentGauge& a : host_.absent_gauges()) {
            if (a.window != w.number) continue;
            const GaugeLine& line = a.line;
            double gw = (line.width > 0 ? line.width : kAbsentGaugeSide) * kx;
            double gh = (line.height > 0 ? line.height : line.width > 0 ? line.width : kAbsentGaugeSide) * ky;
            out.push_back({w.number, line.line, ox + int(std::round(line.x * kx)), oy + int(std::round(line.y * ky)),
                           int(std::round(gw)), int(std::round(gh)), kx, ky});
        }
    };
    // With a frame window set, only that window is laid out, at the origin. Otherwise each shown
    // window is offset by its placement less the shown area's left and top, so the area starts at
    // 0,0.
    if (frame_window_) {
        for (const PanelWindow& w : host_.panel().windows)
            if (w.number == *frame_window_) add_window(w, 0, 0, window_size(w));
        return out;
    }
    int left = 0, top = 0, right = 1, bottom = 1;
    for (const Placed& shown : shown_windows(&left, &top, &right, &bottom)) {
        const WindowPlacement& place = placement(*shown.window);
        add_window(*shown.window, place.x - left, place.y - top, shown.size);
    }
    return out;
}

}  // namespace host
