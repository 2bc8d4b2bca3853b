// Drawing gauges and panels with Cairo. Evaluation (host/evaluate.h) works out
// what each element shows; this draws it: it reads the instance's ElementState
// and the element records, and nothing else of the gauge.
//
// A gauge is drawn at its native size — the size of its background bitmap, the
// bitmap of its first element — onto a transparent picture that is kept until
// one of its elements shows something else, and then redrawn only where a
// changed element was and now is. On a panel whose line gives it another size,
// the gauge is drawn the same way directly at that size, each element from
// copies of its bitmaps (and window masks) scaled once; the panel picture is
// kept too and only the places where a gauge changed are composited again.
//
// Problems (a bitmap the module lacks, one too small for its element, a
// window background that cannot be read) are reported through Host::report
// once each, and the element concerned is not drawn.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "host/sim/stand_in_host.h"
#include "host/render/render_bitmaps.h"
#include "host/render/render_cairo.h"
#include "host/files/screen_layout.h"

namespace host {

// Panel window units (size_mm and the gauge lines) are millimetres; a picture
// of the panel has this many pixels per millimetre.
inline constexpr double kPixelsPerMm = 1.0;

// The most memory the pictures of one panel may take: every window's picture
// and background, every gauge's picture at its native and at its panel size, and
// the whole panel's picture. A panel above it is refused before anything is drawn.
inline constexpr uint64_t kPanelMemoryBudget = uint64_t(512) << 20;

class Renderer {
public:
    explicit Renderer(Host& host);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Pictures at `scale` times kPixelsPerMm (a screen of another size or pixel
    // ratio): windows, gauges and their bitmaps are drawn at that size, not
    // stretched afterwards. Set before the first picture.
    void set_scale(double scale) { pixels_per_mm_ = kPixelsPerMm * scale; }
    double scale() const { return pixels_per_mm_ / kPixelsPerMm; }

    // A window's size in pictures at this renderer's scale (visible or not); none
    // for a window the panel lacks.
    std::optional<PixelSize> window_extent(int window_number);

    // Night: the panel is dark, luminous elements are lit by the panel light.
    void set_night(bool night);
    bool night() const { return night_; }

    // Draws the gauges of `module` from `resources` (which must outlive the
    // renderer) instead of the module's own; the pictures already made are dropped.
    void use_resources(const LoadedModule& module, const ResourceSet& resources);

    // The gauge's own size in pixels: its background bitmap's. Without a
    // usable background, the extent of the bitmaps of its other elements.
    PixelSize native_size(GaugeInstance& gauge);
    // The size its panel line gives: the line's width, or the gauge's default
    // width in millimetres; the line's height, or the height that keeps the
    // background bitmap's aspect.
    PixelSize panel_size(GaugeInstance& gauge);

    // The gauge drawn at its native size, kept until its elements change.
    // Services 10 and 11 are sent before and after.
    cairo_surface_t* gauge_picture(GaugeInstance& gauge);

    // A panel window of the host's panel, at its size on the screen, with its
    // background and every gauge that the panel places in it; a [VcockpitNN]
    // texture at its pixel_size.
    Surface window_picture(int window_number);
    // The screen the windows are placed on (Host::set_screen, or the main
    // window's size), and where a window stands on it.
    PixelSize screen();
    const WindowPlacement& placement(const PanelWindow& window);
    // Every visible window at its position, later windows in front; or the one
    // window asked for. A picture of its own, for the caller to keep. Null, and a
    // problem reported, when the panel's pictures would take more than kPanelMemoryBudget.
    Surface panel_picture(std::optional<int> window_number = std::nullopt);
    // The same picture of every visible window, kept by the renderer and brought
    // up to date in place: only the places where a gauge's picture changed are
    // drawn again, and nothing at all when nothing changed. The renderer owns it;
    // it stays valid until the next call. Null when over the budget, as above.
    cairo_surface_t* panel_frame();
    // From now on panel_frame() keeps the picture of this one window instead
    // (as window_picture() draws it, shown or not); none for the panel again.
    void frame_window(std::optional<int> window_number);
    // The places the last panel_frame() drew again, in its picture: the parts
    // of the gauges that changed, or the whole picture; none when nothing changed.
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
    };
    const std::vector<Area>& frame_changes() const { return frame_changes_; }
    // Calls of panel_frame() so far: a caller that finds others called it in
    // between cannot take frame_changes() as all that changed since its own call.
    uint64_t frames_made() const { return frames_made_; }

    // The bytes the pictures of panel_picture(window_number) take at most; and
    // the message that refuses it, when that is over the budget.
    uint64_t panel_memory(std::optional<int> window_number = std::nullopt);
    std::optional<std::string> over_budget(std::optional<int> window_number = std::nullopt);

    // The gauge drawn at a point of panel_picture() (the frontmost one: later
    // windows and later gauges lie in front) and the point in the gauge's native
    // pixels, as its mouse areas take them; no gauge beside every gauge.
    struct PanelHit {
        GaugeInstance* gauge = nullptr;
        int x = 0, y = 0;
        // Panel pixels per native pixel, to follow a drag beyond the gauge.
        double scale_x = 1, scale_y = 1;
        // The gauge's box on the picture, its corner given from the point asked.
        int box_left = 0, box_top = 0, box_width = 0, box_height = 0;
    };
    PanelHit gauge_at(int x, int y);
    // The same in window_picture(window_number), shown or not.
    PanelHit gauge_in_window(int window_number, int x, int y);

    // Where the windows and the gauges stand on the picture panel_frame() makes
    // (every shown window, or the framed one), for the panel editor's outlines:
    // each window, then each gauge line in it, present or absent, by its line
    // in the panel file.
    struct LayoutBox {
        int window = 0;
        int line = 0;                            // the gauge's line in the panel file; 0 for the window
        int x = 0, y = 0, width = 0, height = 0;  // picture pixels
        double pixels_per_unit_x = 1, pixels_per_unit_y = 1;  // the window's design units on the picture
    };
    std::vector<LayoutBox> frame_layout();

    // Pictures redrawn since the renderer was made (for tests of the caching).
    uint64_t gauges_drawn() const { return gauges_drawn_; }

private:
    struct ElementCheck;
    struct GaugeCache;
    struct Placed {
        const PanelWindow* window;
        PixelSize size;
    };
    // The visible windows in drawing order, and the panel picture's top-left corner.
    std::vector<Placed> shown_windows(int* left, int* top, int* right, int* bottom);
    struct Picture;

    // A rectangle of gauge pixels, x0 and y0 inside, x1 and y1 just outside.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
        void add(double ax0, double ay0, double ax1, double ay1);
        void add(const Box& b) {
            if (!b.empty()) add(b.x0, b.y0, b.x1, b.y1);
        }
        void clip(PixelSize size);
    };
    Box element_box(GaugeInstance& gauge, size_t i, const ElementState& st);
    static Box to_picture(const Box& b, const Picture& p);

    // A bitmap's surface scaled for a picture at another scale, and the picture
    // pixel its top-left corner goes to.
    struct ScaledCopy {
        cairo_surface_t* surface = nullptr;
        int x = 0, y = 0;
    };
    struct ScaledKey {
        const cairo_surface_t* source;
        double sx, sy, fx, fy;  // the scale and the fraction of a pixel where it falls
        bool operator<(const ScaledKey& o) const {
            return std::tie(source, sx, sy, fx, fy) < std::tie(o.source, o.sx, o.sy, o.fx, o.fy);
        }
    };
    ScaledCopy scaled_copy(cairo_surface_t* source, double sx, double sy, double ox, double oy);
    cairo_surface_t* turned_source(cairo_surface_t* native, double sx, double sy);

    GaugeCache& cache(GaugeInstance& gauge);
    const ResourceSet& resources_of(const LoadedModule& module) const;
    void check_elements(GaugeInstance& gauge, GaugeCache& c);
    void update_picture(GaugeInstance& gauge, GaugeCache& c, Picture& p);
    void draw_gauge(cairo_t* cr, GaugeInstance& gauge, GaugeCache& c, const Picture& p);
    static std::optional<uint32_t> shown_flags(const GaugeInstance& gauge, size_t i);
    cairo_surface_t* element_image(const ResourceSet& res, int32_t id, uint32_t flags);
    void draw_element(cairo_t* cr, GaugeInstance& gauge, size_t i, const ElementCheck& check);
    void draw_element_scaled(cairo_t* cr, GaugeInstance& gauge, size_t i, const ElementCheck& check,
                             double sx, double sy);
    void draw_string(cairo_t* cr, const ElementState& st, const STRING& s);
    // With `prepared`, the gauges' panel pictures of this frame are already made.
    void draw_window(cairo_t* cr, const PanelWindow& window, PixelSize size, bool prepared = false);
    cairo_surface_t* panel_picture_of(GaugeInstance& gauge);
    PixelSize window_size(const PanelWindow& window);

    // The screen (render_screen.cpp): the windows' places, worked out once, and
    // the order they are drawn in (zorder, then file order).
    void place_windows();
    PixelSize design_size(const PanelWindow& window);
    PixelSize design_panel_size(GaugeInstance& gauge);
    const PanelWindow* window_of(int number) const;
    // The window's background bitmap for the screen's width, toned for day or
    // night, read once; null (and a problem reported) when it cannot be read.
    cairo_surface_t* window_background(const PanelWindow& window);
    // Its size alone, read without keeping the picture (the sizes are needed
    // before the memory budget is checked).
    std::optional<PixelSize> background_size(const PanelWindow& window);
    std::string background_path(const PanelWindow& window) const;
    std::map<std::string, std::optional<PixelSize>> background_sizes_;
    // The gauges of absent modules in this window, as labelled outlines.
    void draw_absent_gauges(cairo_t* cr, const PanelWindow& window, const WindowPlacement& place);
    bool placement_stale() const;
    bool placed_ = false;
    uint64_t placed_generation_ = 0;
    int placed_asked_w_ = 0, placed_asked_h_ = 0;
    PixelSize screen_{1, 1};
    std::map<int, WindowPlacement> placements_;
    std::vector<const PanelWindow*> drawing_order_;
    // Windows said not to fit the screen, so that each is said once.
    std::set<std::string> off_screen_said_;
    bool window_shown(const PanelWindow& window) const;
    void report_once(const std::string& problem);

    PanelHit hit_in_window(const PanelWindow& w, int wx, int wy);

    Host& host_;
    double pixels_per_mm_ = kPixelsPerMm;
    bool night_ = false;
    BitmapStore bitmaps_;
    std::map<const LoadedModule*, const ResourceSet*> resources_;
    std::map<const GaugeInstance*, std::unique_ptr<GaugeCache>> caches_;
    std::map<std::string, Surface> window_backgrounds_;
    std::map<ScaledKey, Surface> scaled_;
    std::set<std::string> reported_;
    uint64_t gauges_drawn_ = 0;

    // What the kept panel picture shows: the windows and gauges where they were
    // drawn. A frame that places anything differently is drawn whole.
    struct PlacedWindow {
        const PanelWindow* window = nullptr;
        PixelSize size;
        int x = 0, y = 0;  // in the panel picture
        // What it is drawn with, which an edit of the panel may change in place.
        std::string background_file;
        std::optional<unsigned> background_color;
        bool operator==(const PlacedWindow&) const = default;
    };
    // A gauge line of an absent module, drawn as its outline: where it stands in design units.
    struct PlacedAbsent {
        int window = 0;
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const PlacedAbsent&) const = default;
    };
    struct PlacedGauge {
        GaugeInstance* gauge = nullptr;
        const cairo_surface_t* picture = nullptr;
        int x = 0, y = 0;  // in the panel picture
        PixelSize size;
        bool operator==(const PlacedGauge&) const = default;
    };
    struct PanelLayout {
        PixelSize size;
        bool night = false;
        std::vector<PlacedWindow> windows;
        std::vector<PlacedGauge> gauges;
        std::vector<PlacedAbsent> absent;
    };
    Surface panel_;
    PanelLayout shown_, next_;  // next_ is worked out each frame, then swapped in
    std::optional<int> frame_window_;
    std::vector<Area> frame_changes_;
    uint64_t frames_made_ = 0;
};

// Text of a string element as Cairo draws it (the host holds it as UTF-8):
// control characters as spaces.
std::string drawable_text(const std::string& text);

// The font family drawn for a face a module names: the metric-compatible
// Liberation families for the Windows faces, otherwise the name itself.
std::string font_family_for(const std::string& face);

// Writes a picture as a PNG file; false with `*error` on failure.
bool write_png(cairo_surface_t* picture, const std::string& path, std::string* error);

}  // namespace host
