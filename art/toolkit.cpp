/*
 * Drawing helpers on cairo for gauge art. A Canvas owns an ARGB image surface and its context and
 * hands back an Image with premultiplication undone, while free functions paint text, dial scales,
 * faces, bezels, plates, needles, controls, digit strips and windows onto any cairo context. The
 * dial-scale helpers turn each value into an angle or point through a DialScale, so marks,
 * figures, arcs and dots follow the needle's table. Most painters wrap their work in cairo_save
 * and cairo_restore, so colour, line width, fill rule and transforms set inside do not leak to the
 * caller. font_problem checks the two font families through fontconfig before drawing, and
 * release_font_caches frees cairo's and fontconfig's static data at the end.
 */
#include "art/toolkit.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace art {

namespace {

// Converts degrees to radians for cairo; every angle parameter in this toolkit is in degrees.
constexpr double DEG = M_PI / 180.0;
// More marks than any dial carries: a step that would give more is a mistake.
constexpr double MAX_MARKS = 10000;

struct PatternFree {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using Pattern = std::unique_ptr<cairo_pattern_t, PatternFree>;

// Linear blend, not clamped: t = 0 gives a, t = 1 gives b, and t = 0.5 of black and white gives
// mid grey.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// Multiplies each channel and clamps it to 0..1: a channel of 0.5 scaled by 2.4 gives 1.2, which
// is held at 1.0.
Rgb scaled(Rgb a, double k) {
    return {std::clamp(a.r * k, 0.0, 1.0), std::clamp(a.g * k, 0.0, 1.0), std::clamp(a.b * k, 0.0, 1.0)};
}
void add_stop(cairo_pattern_t* p, double at, Rgb c) {
    cairo_pattern_add_color_stop_rgb(p, at, c.r, c.g, c.b);
}

// Mono and MonoBold get the mono family and every other Font gets the sans family; these are the
// two families font_problem looks for.
const char* family(Font f) { return f == Font::Mono || f == Font::MonoBold ? "Liberation Mono" : "Liberation Sans"; }
bool bold(Font f) { return f == Font::SansBold || f == Font::MonoBold; }

// Sets face, size and options on the context itself, so callers bracket it with cairo_save and
// cairo_restore. Grey antialiasing with hinting and hinted metrics off keeps advances unrounded,
// so widths measured here change smoothly with size.
void select_font(cairo_t* cr, const TextStyle& style) {
    cairo_select_font_face(cr, family(style.font), CAIRO_FONT_SLANT_NORMAL,
                           bold(style.font) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, style.size_px);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// A new sub-path keeps the circle from being joined by a line to the current point, so several
// circles can share one path and one fill.
void circle(cairo_t* cr, Point c, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.x, c.y, r, 0, 2 * M_PI);
}

void rounded_rect(cairo_t* cr, Rect a, double r) {
    // The corner radius is capped at half the shorter side: a 20 x 8 rectangle asked for radius 5
    // gets 4, and its short ends come out fully round.
    r = std::min({r, a.w / 2, a.h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, a.x + a.w - r, a.y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, a.x + a.w - r, a.y + a.h - r, r, 0, M_PI / 2);
    cairo_arc(cr, a.x + r, a.y + a.h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, a.x + r, a.y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

std::string format_value(double value, int decimals) {
    char buf[64];
    // Decimals are held to 0..6 and snprintf truncates to the buffer: format_value(2.5, 3) gives
    // "2.500".
    std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 6), value);
    return buf;
}

}  // namespace

void set_colour(cairo_t* cr, Rgb c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// With cairo's y axis pointing down, positive angles turn clockwise on screen: polar({0, 0}, 10,
// 90) gives {0, 10}, straight below the centre.
Point polar(Point centre, double radius, double angle_deg) {
    return {centre.x + radius * std::cos(angle_deg * DEG), centre.y + radius * std::sin(angle_deg * DEG)};
}

// ---- canvas ----------------------------------------------------------------------------------

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    // Cairo reports failure through the status of the objects it returns, so both statuses are
    // checked. Both objects are released here because a destructor does not run for a constructor
    // that throws.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS || cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
        throw ArtError("cannot make a " + std::to_string(width) + " x " + std::to_string(height) + " canvas");
    }
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

Image Canvas::image() const {
    // Makes all pending drawing visible in the surface memory before it is read directly.
    cairo_surface_flush(surface_);
    Image out(width_, height_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        // Rows lie stride bytes apart, which may be more than width times 4, so each row is
        // located by the stride.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width_; ++x) {
            uint32_t p = row[x];  // premultiplied ARGB in a native word
            uint32_t a = p >> 24;
            uint8_t* q = out.at(x, y);
            q[3] = uint8_t(a);
            // A fully transparent pixel gets only its alpha set; its colour bytes stay as Image
            // made them, and the division below never sees a = 0.
            if (a == 0) continue;
            for (int c = 0; c < 3; ++c) {
                // c = 0, 1, 2 take red, green and blue from bits 16, 8 and 0 and store them in
                // that order.
                uint32_t v = (p >> (16 - 8 * c)) & 0xFF;
                // Undoes premultiplication with rounding: v = 64 at a = 128 gives (16320 + 64) /
                // 128 = 128. The min keeps the result within a byte.
                q[c] = uint8_t(std::min<uint32_t>(255, (v * 255 + a / 2) / a));
            }
        }
    }
    return out;
}

// ---- text --------------------------------------------------------------------------------------

double text_width(cairo_t* cr, std::string_view s, const TextStyle& style) {
    // Measures under the style's font and restores the caller's font afterwards. The advance, not
    // the ink width, is returned, matching how text centres a string.
    cairo_save(cr);
    select_font(cr, style);
    std::string str(s);
    cairo_text_extents_t e;
    cairo_text_extents(cr, str.c_str(), &e);
    cairo_restore(cr);
    return e.x_advance;
}

// Height of the ink of a "0" in the style, used as the height of a line of figures whatever the
// string.
double digit_height(cairo_t* cr, const TextStyle& style) {
    cairo_save(cr);
    select_font(cr, style);
    cairo_text_extents_t e;
    cairo_text_extents(cr, "0", &e);
    cairo_restore(cr);
    return e.height;
}

void text(cairo_t* cr, std::string_view s, Point centre, const TextStyle& style, double angle_deg) {
    cairo_save(cr);
    select_font(cr, style);
    // Copied because a string_view need not end in a NUL, and cairo takes a C string.
    std::string str(s);
    cairo_text_extents_t e, digit;
    cairo_text_extents(cr, str.c_str(), &e);
    cairo_text_extents(cr, "0", &digit);
    cairo_translate(cr, centre.x, centre.y);
    cairo_rotate(cr, angle_deg * DEG);
    // Centres horizontally on the advance and vertically on the digit "0", not on the string's own
    // ink, so strings of one style share a baseline. y_bearing is negative: with -10 the baseline
    // lands 5 below the centre, putting the middle of a digit on it. The rotation turns the text
    // about that centre.
    cairo_move_to(cr, -e.x_advance / 2, -digit.y_bearing / 2);
    set_colour(cr, style.ink);
    cairo_show_text(cr, str.c_str());
    cairo_restore(cr);
}

// Returns a message for the first family fontconfig cannot supply, or nothing when both are found.
// fontconfig hands back a substitute rather than failing, so the family of the match is compared
// with the one asked for.
std::optional<std::string> font_problem() {
    if (!FcInit()) return "fontconfig cannot start";
    for (const char* wanted : {"Liberation Sans", "Liberation Mono"}) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(wanted));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        std::string found;
        FcChar8* name = nullptr;
        if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
            found = reinterpret_cast<const char*>(name);
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        // An empty found, when there is no match or no family, also fails this check.
        if (found != wanted)
            return std::string("font \"") + wanted + "\" is not installed (fontconfig gives \"" + found +
                   "\"); install fonts-liberation2";
    }
    return std::nullopt;
}

void release_font_caches() {
    // Call only when drawing is over and no cairo object is still alive: this frees cairo's static
    // caches, and FcFini then shuts fontconfig down.
    cairo_debug_reset_static_data();
    FcFini();
}

// ---- dial scales --------------------------------------------------------------------------

// One graduation at an angle (degrees clockwise from 3 o'clock) from the pivot.
static void stroke_mark(cairo_t* cr, Point pivot, double angle_deg, const TickStyle& style) {
    // The mark runs inward from outer_radius by length: outer 128 and length 22 span radii 106 to
    // 128.
    Point outer = polar(pivot, style.outer_radius, angle_deg);
    Point inner = polar(pivot, style.outer_radius - style.length, angle_deg);
    cairo_save(cr);
    set_colour(cr, style.ink);
    cairo_set_line_width(cr, style.width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_move_to(cr, outer.x, outer.y);
    cairo_line_to(cr, inner.x, inner.y);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void tick_at(cairo_t* cr, const DialScale& scale, double value, const TickStyle& style) {
    stroke_mark(cr, scale.pivot, scale.angle_deg(value), style);
}

void ticks(cairo_t* cr, const DialScale& scale, double from, double to, double step,
           const TickStyle& style, double skip_every) {
    // Rejects a step that is zero, negative or NaN (the negated test catches NaN), ends that are
    // not finite, and ranges needing more than MAX_MARKS marks. A reversed range gives a negative
    // count and draws nothing.
    if (!(step > 0) || !std::isfinite(from) || !std::isfinite(to) || (to - from) / step > MAX_MARKS)
        throw ArtError(scale.where + ": ticks from " + format_value(from, 3) + " to " + format_value(to, 3) +
                       " by " + format_value(step, 3) + " cannot be drawn");
    const double eps = step * 1e-6;
    // The small allowance keeps an exact multiple from losing its last mark to rounding: 600 to
    // 3600 by 100 gives count 30, so 31 marks.
    long count = long(std::floor((to - from) / step + 1e-6));
    for (long i = 0; i <= count; ++i) {
        // Each value is computed from i, not accumulated, so rounding error does not grow along
        // the scale.
        double value = from + double(i) * step;
        // remainder measures distance to the nearest multiple, so values a hair above or below a
        // multiple are both skipped: with step 100 and skip 500, 1500 is skipped and 1600 drawn.
        // skip_every of 0 or less skips nothing.
        if (skip_every > 0 && std::fabs(std::remainder(value, skip_every)) < eps) continue;
        tick_at(cr, scale, value, style);
    }
}

// Places one mark per needle-table row whose value lies between from and to, taken in either
// order, at the angle the table itself gives.
void row_marks(cairo_t* cr, const DialScale& scale, double from, double to, const TickStyle& style) {
    const host::NeedleTable& t = scale.table;
    double lo = std::min(from, to), hi = std::max(from, to);
    for (size_t i = 0; i < t.size(); ++i) {
        const host::NeedleRow& r = t.row(i);
        if (r.value < lo || r.value > hi) continue;
        // A row at the same x and y as the row before would draw the same mark again, so it is
        // passed over.
        if (i > 0 && t.row(i - 1).x == r.x && t.row(i - 1).y == r.y) continue;
        stroke_mark(cr, scale.pivot, t.row_angle_unwound(i), style);
    }
}

void figure_at(cairo_t* cr, const DialScale& scale, double value, std::string_view label,
               double outer_radius, const TextStyle& style) {
    // reach is how far the label's box extends toward the pivot along the direction of the value:
    // half the width at 0 or 180 degrees, half the digit height at 90 or 270. Pulling the centre
    // in by that much puts the label's outer edge, not its centre, at outer_radius.
    double a = scale.angle_deg(value) * DEG;
    double half_w = text_width(cr, label, style) / 2, half_h = digit_height(cr, style) / 2;
    double reach = std::fabs(std::cos(a)) * half_w + std::fabs(std::sin(a)) * half_h;
    text(cr, label, scale.at(value, outer_radius - reach), style);
}

void figures(cairo_t* cr, const DialScale& scale, std::initializer_list<double> values,
             double outer_radius, const TextStyle& style, int decimals) {
    // Each value is printed with the same number of decimals, so 5 with decimals 1 shows as "5.0".
    for (double v : values) figure_at(cr, scale, v, format_value(v, decimals), outer_radius, style);
}

void arc(cairo_t* cr, const DialScale& scale, double from, double to, double radius, double width, Rgb ink) {
    double a0 = scale.angle_deg(from) * DEG, a1 = scale.angle_deg(to) * DEG;
    cairo_save(cr);
    set_colour(cr, ink);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_new_path(cr);
    // cairo_arc always draws toward increasing angle, so a scale whose to lies at a smaller angle
    // than from would otherwise sweep nearly a full circle; the negative form draws the short way
    // back.
    if (a1 >= a0)
        cairo_arc(cr, scale.pivot.x, scale.pivot.y, radius, a0, a1);
    else
        cairo_arc_negative(cr, scale.pivot.x, scale.pivot.y, radius, a0, a1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void dots(cairo_t* cr, const DialScale& scale, std::initializer_list<double> values, double radius,
          double dot_radius, Rgb ink) {
    cairo_save(cr);
    set_colour(cr, ink);
    cairo_new_path(cr);
    // All dots share one path and one fill.
    for (double v : values) circle(cr, scale.at(v, radius), dot_radius);
    cairo_fill(cr);
    cairo_restore(cr);
}

// ---- faces, bezels, plates ------------------------------------------------------------------

void dial_face(cairo_t* cr, Point centre, double radius, Rgb paint) {
    cairo_save(cr);
    // The gradient starts above the centre, giving a lighter spot high on the face that shades to
    // plain paint at 80% of the radius and to the rim colour at the edge.
    Pattern sheen(cairo_pattern_create_radial(centre.x, centre.y - radius * 0.35, 0, centre.x, centre.y, radius));
    add_stop(sheen.get(), 0.0, scaled(paint, 1.25));
    add_stop(sheen.get(), 0.8, paint);
    add_stop(sheen.get(), 1.0, colour::face_rim);
    cairo_set_source(cr, sheen.get());
    cairo_new_path(cr);
    circle(cr, centre, radius);
    cairo_fill(cr);
    cairo_restore(cr);
}

void flat_face(cairo_t* cr, Rect area, Rgb paint) {
    cairo_save(cr);
    set_colour(cr, paint);
    cairo_rectangle(cr, area.x, area.y, area.w, area.h);
    cairo_fill(cr);
    cairo_restore(cr);
}

void screw_head(cairo_t* cr, Point centre, double radius, double slot_deg) {
    cairo_save(cr);
    Pattern head(cairo_pattern_create_radial(centre.x - radius * 0.3, centre.y - radius * 0.3, 0, centre.x,
                                             centre.y, radius));
    add_stop(head.get(), 0.0, scaled(colour::screw, 1.35));
    add_stop(head.get(), 1.0, scaled(colour::screw, 0.55));
    cairo_set_source(cr, head.get());
    cairo_new_path(cr);
    circle(cr, centre, radius);
    cairo_fill_preserve(cr);
    set_colour(cr, colour::face_rim);
    cairo_set_line_width(cr, std::max(1.0, radius * 0.12));
    cairo_stroke(cr);
    // The slot crosses the head through its centre at slot_deg, reaching 80% of the radius on each
    // side.
    Point a = polar(centre, radius * 0.8, slot_deg), b = polar(centre, radius * 0.8, slot_deg + 180);
    set_colour(cr, rgb8(20, 20, 20));
    cairo_set_line_width(cr, std::max(1.5, radius * 0.28));
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void bezel_ring(cairo_t* cr, Point centre, const BezelStyle& style) {
    cairo_save(cr);
    double ro = style.outer_radius, ri = style.inner_radius;
    Pattern metal(cairo_pattern_create_linear(centre.x - ro, centre.y - ro, centre.x + ro, centre.y + ro));
    add_stop(metal.get(), 0.0, colour::bezel_light);
    add_stop(metal.get(), 0.45, colour::bezel);
    add_stop(metal.get(), 1.0, scaled(colour::bezel, 0.6));
    // Even-odd filling of two concentric circles paints only the ring between them.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_new_path(cr);
    circle(cr, centre, ro);
    circle(cr, centre, ri);
    cairo_set_source(cr, metal.get());
    cairo_fill(cr);
    // A dark lip inside the ring and a highlight on its outer edge.
    cairo_set_line_width(cr, 2.0);
    set_colour(cr, scaled(colour::bezel, 0.5));
    cairo_new_path(cr);
    circle(cr, centre, ri + 1.0);
    cairo_stroke(cr);
    set_colour(cr, mix(colour::bezel, colour::bezel_light, 0.6));
    cairo_set_line_width(cr, 1.5);
    cairo_new_path(cr);
    circle(cr, centre, ro - 1.0);
    cairo_stroke(cr);
    cairo_restore(cr);
    // A screw_circle of 0 or less puts the screws midway between the radii: outer 149 and inner
    // 138 give 143.5.
    double at = style.screw_circle > 0 ? style.screw_circle : (ro + ri) / 2;
    for (int i = 0; i < style.screws; ++i) {
        // Screws are spaced evenly from first_screw_deg: 4 screws from 45 sit at 45, 135, 225 and
        // 315, each slot turned 30 degrees from its radius. A count of 0 draws none.
        double a = style.first_screw_deg + 360.0 * i / style.screws;
        screw_head(cr, polar(centre, at, a), style.screw_radius, a + 30);
    }
}

void plate(cairo_t* cr, Rect area, std::string_view label, const TextStyle& style, Rgb paint, bool screws) {
    cairo_save(cr);
    Pattern face(cairo_pattern_create_linear(area.x, area.y, area.x, area.y + area.h));
    add_stop(face.get(), 0.0, scaled(paint, 1.3));
    add_stop(face.get(), 1.0, scaled(paint, 0.8));
    cairo_new_path(cr);
    // The corner radius is 15% of the shorter side: a 160 x 34 plate gets corners of 5.1.
    rounded_rect(cr, area, std::min(area.w, area.h) * 0.15);
    cairo_set_source(cr, face.get());
    cairo_fill_preserve(cr);
    set_colour(cr, mix(paint, colour::bezel_light, 0.5));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The screw radius is 20% of the height, at most 6; screws sit 0.45 of the height in from each
    // end, centred in height.
    double screw_r = std::min(area.h * 0.2, 6.0);
    if (screws) {
        screw_head(cr, {area.x + area.h * 0.45, area.y + area.h / 2}, screw_r, 20);
        screw_head(cr, {area.x + area.w - area.h * 0.45, area.y + area.h / 2}, screw_r, 70);
    }
    if (!label.empty()) text(cr, label, {area.x + area.w / 2, area.y + area.h / 2}, style);
}

// ---- needles ----------------------------------------------------------------------------------

void bar_needle(cairo_t* cr, Point pivot, double painted, double luminous) {
    cairo_save(cr);
    set_colour(cr, colour::figure);
    // The painted length runs from the pivot toward +x and the luminous length follows it, both 3
    // px thick.
    cairo_rectangle(cr, pivot.x, pivot.y - 1.5, painted, 3);
    cairo_fill(cr);
    set_colour(cr, colour::luminous);
    cairo_rectangle(cr, pivot.x + painted, pivot.y - 1.5, luminous, 3);
    cairo_fill(cr);
    cairo_restore(cr);
}

void needle(cairo_t* cr, Point pivot, const NeedleStyle& s) {
    cairo_save(cr);
    // The needle is built at 0 degrees, pointing to +x, with the pivot at the origin.
    cairo_translate(cr, pivot.x, pivot.y);
    // Counterweight: a bar to the left ending in a round weight.
    set_colour(cr, s.paint);
    cairo_new_path(cr);
    // The bar covers the inner 70% of the tail; the round weight, of diameter tail_width, ends at
    // -tail.
    cairo_rectangle(cr, -s.tail * 0.7, -s.width * 0.35, s.tail * 0.7, s.width * 0.7);
    circle(cr, {-s.tail + s.tail_width / 2, 0}, s.tail_width / 2);
    cairo_fill(cr);
    // Pointer: tapering from the hub to a sharp tip.
    auto pointer = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -s.width / 2);
        cairo_line_to(cr, s.length * 0.86, -s.width * 0.3);
        cairo_line_to(cr, s.length, 0);
        cairo_line_to(cr, s.length * 0.86, s.width * 0.3);
        cairo_line_to(cr, 0, s.width / 2);
        cairo_close_path(cr);
    };
    pointer();
    cairo_fill(cr);
    // Luminous paint on the outer part, inside a thin painted edge.
    cairo_save(cr);
    // The clip keeps luminous paint to the part of the pointer from luminous_from of the length
    // outward.
    cairo_rectangle(cr, s.length * s.luminous_from, -s.width, s.length, 2 * s.width);
    cairo_clip(cr);
    cairo_save(cr);
    // inset shrinks the height to leave about 1 px of painted edge: width 8 gives 0.75, so a
    // half-width of 4 becomes 3. The 0.08 shift with 0.9 scale puts the inlay's tip at 0.98 of the
    // length.
    double inset = std::max(0.0, 1.0 - 2.0 / s.width);
    cairo_translate(cr, s.length * 0.08, 0);
    cairo_scale(cr, 0.9, inset);
    pointer();
    cairo_restore(cr);
    set_colour(cr, s.lume);
    // Cairo keeps the path in device coordinates, so restoring the inner transform before the fill
    // leaves the shrunk shape as built.
    cairo_fill(cr);
    cairo_restore(cr);
    // Hub with a screw-like centre.
    Pattern hub(cairo_pattern_create_radial(-s.hub_radius * 0.3, -s.hub_radius * 0.3, 0, 0, 0, s.hub_radius));
    add_stop(hub.get(), 0.0, scaled(s.hub, 2.2));
    add_stop(hub.get(), 1.0, s.hub);
    cairo_set_source(cr, hub.get());
    cairo_new_path(cr);
    circle(cr, {0, 0}, s.hub_radius);
    cairo_fill(cr);
    set_colour(cr, colour::screw);
    cairo_new_path(cr);
    circle(cr, {0, 0}, s.hub_radius * 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
}

// ---- controls ---------------------------------------------------------------------------------

void knob(cairo_t* cr, Point centre, double radius, int ridges, std::optional<double> pointer_deg, Rgb paint) {
    cairo_save(cr);
    cairo_new_path(cr);
    // Ridges are held to 0..720; fewer than 3 gives a plain circle.
    int n = std::clamp(ridges, 0, 720);
    if (n < 3) {
        circle(cr, centre, radius);
    } else {
        for (int i = 0; i < 2 * n; ++i) {
            // 2n points alternate between the full radius and 92% of it, 180/n degrees apart: 14
            // ridges give 28 points about 12.86 degrees apart.
            Point p = polar(centre, i % 2 == 0 ? radius : radius * 0.92, 180.0 * i / n);
            if (i == 0) cairo_move_to(cr, p.x, p.y);
            else cairo_line_to(cr, p.x, p.y);
        }
        cairo_close_path(cr);
    }
    Pattern side(cairo_pattern_create_linear(centre.x - radius, centre.y - radius, centre.x + radius,
                                             centre.y + radius));
    add_stop(side.get(), 0.0, scaled(paint, 2.4));
    add_stop(side.get(), 1.0, scaled(paint, 0.7));
    cairo_set_source(cr, side.get());
    cairo_fill(cr);
    Pattern top(cairo_pattern_create_radial(centre.x - radius * 0.25, centre.y - radius * 0.25, 0, centre.x,
                                            centre.y, radius * 0.75));
    add_stop(top.get(), 0.0, scaled(paint, 1.9));
    add_stop(top.get(), 1.0, paint);
    cairo_set_source(cr, top.get());
    cairo_new_path(cr);
    circle(cr, centre, radius * 0.75);
    cairo_fill(cr);
    // nullopt draws no pointer; otherwise a round-capped line runs from 20% to 70% of the radius
    // at pointer_deg.
    if (pointer_deg) {
        Point a = polar(centre, radius * 0.2, *pointer_deg), b = polar(centre, radius * 0.7, *pointer_deg);
        set_colour(cr, colour::figure);
        cairo_set_line_width(cr, std::max(2.0, radius * 0.14));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void toggle_switch(cairo_t* cr, Point centre, double size, bool up) {
    cairo_save(cr);
    // Hexagon nut.
    cairo_new_path(cr);
    for (int i = 0; i < 6; ++i) {
        // Vertices at 30, 90, ... 330 degrees give points at top and bottom with flat sides left
        // and right.
        Point p = polar(centre, size * 0.32, 30 + 60.0 * i);
        if (i == 0) cairo_move_to(cr, p.x, p.y);
        else cairo_line_to(cr, p.x, p.y);
    }
    cairo_close_path(cr);
    Pattern nut(cairo_pattern_create_linear(centre.x, centre.y - size * 0.3, centre.x, centre.y + size * 0.3));
    add_stop(nut.get(), 0.0, scaled(colour::screw, 1.2));
    add_stop(nut.get(), 1.0, scaled(colour::screw, 0.5));
    cairo_set_source(cr, nut.get());
    cairo_fill(cr);
    // Lever: a tapered rod with a ball end.
    double dir = up ? -1.0 : 1.0;
    Point tip{centre.x, centre.y + dir * size * 0.5};
    cairo_new_path(cr);
    cairo_move_to(cr, centre.x - size * 0.09, centre.y);
    cairo_line_to(cr, tip.x - size * 0.05, tip.y);
    cairo_line_to(cr, tip.x + size * 0.05, tip.y);
    cairo_line_to(cr, centre.x + size * 0.09, centre.y);
    cairo_close_path(cr);
    set_colour(cr, rgb8(176, 174, 168));
    cairo_fill(cr);
    Pattern ball(cairo_pattern_create_radial(tip.x - size * 0.04, tip.y - size * 0.04, 0, tip.x, tip.y, size * 0.12));
    add_stop(ball.get(), 0.0, rgb8(235, 233, 228));
    add_stop(ball.get(), 1.0, rgb8(110, 108, 104));
    cairo_set_source(cr, ball.get());
    cairo_new_path(cr);
    circle(cr, tip, size * 0.12);
    cairo_fill(cr);
    cairo_restore(cr);
}

void rotary_switch(cairo_t* cr, Point centre, double radius, double angle_deg) {
    cairo_save(cr);
    set_colour(cr, colour::bezel);
    cairo_new_path(cr);
    circle(cr, centre, radius);
    cairo_fill(cr);
    cairo_translate(cr, centre.x, centre.y);
    // The bar and pointer line are drawn along +x and then turned by angle_deg. The pointer runs
    // from 25% to 80% of the radius on one side only, so angle_deg names where its end faces: 210
    // is up and to the left.
    cairo_rotate(cr, angle_deg * DEG);
    Pattern bar(cairo_pattern_create_linear(0, -radius * 0.25, 0, radius * 0.25));
    add_stop(bar.get(), 0.0, scaled(colour::knob, 2.6));
    add_stop(bar.get(), 1.0, scaled(colour::knob, 0.8));
    cairo_set_source(cr, bar.get());
    cairo_new_path(cr);
    rounded_rect(cr, {-radius * 0.9, -radius * 0.24, radius * 1.8, radius * 0.48}, radius * 0.2);
    cairo_fill(cr);
    set_colour(cr, colour::figure);
    cairo_set_line_width(cr, std::max(2.0, radius * 0.1));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, radius * 0.25, 0);
    cairo_line_to(cr, radius * 0.8, 0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void lamp(cairo_t* cr, Point centre, double radius, Rgb glass, bool lit) {
    cairo_save(cr);
    set_colour(cr, colour::bezel);
    cairo_new_path(cr);
    circle(cr, centre, radius);
    cairo_fill(cr);
    set_colour(cr, colour::bezel_light);
    cairo_set_line_width(cr, std::max(1.0, radius * 0.08));
    cairo_new_path(cr);
    circle(cr, centre, radius * 0.9);
    cairo_stroke(cr);
    double r = radius * 0.76;
    Pattern lens(cairo_pattern_create_radial(centre.x - r * 0.2, centre.y - r * 0.2, 0, centre.x, centre.y, r));
    // A lit lens brightens toward white at the highlight; a dark one is the glass colour at half
    // strength down to 22%.
    if (lit) {
        add_stop(lens.get(), 0.0, mix(glass, colour::white, 0.8));
        add_stop(lens.get(), 0.5, mix(glass, colour::white, 0.25));
        add_stop(lens.get(), 1.0, glass);
    } else {
        add_stop(lens.get(), 0.0, scaled(glass, 0.5));
        add_stop(lens.get(), 1.0, scaled(glass, 0.22));
    }
    cairo_set_source(cr, lens.get());
    cairo_new_path(cr);
    circle(cr, centre, r);
    cairo_fill(cr);
    // A small reflection on the glass.
    cairo_set_source_rgba(cr, 1, 1, 1, lit ? 0.5 : 0.25);
    cairo_new_path(cr);
    circle(cr, {centre.x - r * 0.35, centre.y - r * 0.35}, r * 0.18);
    cairo_fill(cr);
    cairo_restore(cr);
}

// ---- drums and strips -------------------------------------------------------------------------

void strip(cairo_t* cr, Rect area, std::initializer_list<std::string_view> labels, const StripStyle& style) {
    flat_face(cr, area, style.paper);
    cairo_save(cr);
    cairo_rectangle(cr, area.x, area.y, area.w, area.h);
    cairo_clip(cr);  // labels past the end of the strip are cut at its edge
    int i = 0;
    for (std::string_view label : labels) {
        // Label i is centred at first_centre + i * spacing along the strip: with spacing 18 and
        // first_centre 9, the eleventh label sits at 189.
        double along = style.first_centre + i * style.spacing;
        Point c = style.vertical ? Point{area.x + area.w / 2, area.y + along}
                                 : Point{area.x + along, area.y + area.h / 2};
        text(cr, label, c, style.text);
        ++i;
    }
    cairo_restore(cr);
}

void digit_strip(cairo_t* cr, Rect area, const StripStyle& style) {
    // Eleven labels, 0 to 9 and a second 0 after the 9.
    strip(cr, area, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}, style);
}

void drum_shading(cairo_t* cr, Rect w, bool vertical) {
    cairo_save(cr);
    // Darkens both ends of the window to 70% black and leaves the middle, from 30% to 70% of its
    // length, clear.
    Pattern shade(vertical ? cairo_pattern_create_linear(0, w.y, 0, w.y + w.h)
                           : cairo_pattern_create_linear(w.x, 0, w.x + w.w, 0));
    cairo_pattern_add_color_stop_rgba(shade.get(), 0.0, 0, 0, 0, 0.7);
    cairo_pattern_add_color_stop_rgba(shade.get(), 0.3, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(shade.get(), 0.7, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(shade.get(), 1.0, 0, 0, 0, 0.7);
    cairo_set_source(cr, shade.get());
    cairo_rectangle(cr, w.x, w.y, w.w, w.h);
    cairo_fill(cr);
    cairo_restore(cr);
}

// ---- windows ----------------------------------------------------------------------------------

void window_rect(cairo_t* cr, Rect area) {
    cairo_save(cr);
    // Antialiasing is off so the white fills whole pixels with no partial edge, even at fractional
    // coordinates.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    set_colour(cr, colour::white);
    cairo_rectangle(cr, area.x, area.y, area.w, area.h);
    cairo_fill(cr);
    cairo_restore(cr);
}

void window_circle(cairo_t* cr, Point centre, double radius) {
    cairo_save(cr);
    set_colour(cr, colour::white);
    cairo_new_path(cr);
    circle(cr, centre, radius);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace art
