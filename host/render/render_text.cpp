// Text: string elements drawn with Cairo's toy font interface, the module's
// single-byte text turned into UTF-8 and the Windows faces into metric-compatible ones.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include <fontconfig/fontconfig.h>

#include "host/render/render.h"
#include "host/render/render_internal.h"

namespace host {

namespace render_detail {

// cairo_debug_reset_static_data may only be called once no Cairo object is still in use.
void release_font_caches() {
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace render_detail

using namespace render_detail;

namespace {

// Font weights from 600 up are drawn bold.
constexpr uint32_t kBoldWeight = 600;

}  // namespace

// Each byte becomes one code point. Control bytes and 0x7F become spaces, 0x80..0x9F go through
// the table at index c - 0x80, and the rest are taken as Latin-1. Every code point is below
// 0x10000, so it fits in one to three UTF-8 bytes. For example, 0xE9 gives C3 A9.
std::string text_to_utf8(const std::string& text) {
    // Code page 1252 at 0x80..0x9F; the rest of the upper half is Latin-1.
    static const uint16_t cp1252[32] = {
        0x20AC, 0x0020, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0020, 0x017D, 0x0020,
        0x0020, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x0020, 0x017E, 0x0178,
    };
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        uint32_t cp = c < 0x20 || c == 0x7F ? 0x20 : c >= 0x80 && c < 0xA0 ? cp1252[c - 0x80] : c;
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Matches whole names, ignoring case, so "Arial Bold" is not substituted. Unknown faces pass
// through with their case kept, and an empty face gets Liberation Sans.
std::string font_family_for(const std::string& face) {
    static const std::pair<const char*, const char*> substitutes[] = {
        {"arial", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"courier new", "Liberation Mono"},
        {"courier", "Liberation Mono"},
        {"times new roman", "Liberation Serif"},
    };
    std::string lower = face;
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [name, family] : substitutes)
        if (lower == name) return family;
    return face.empty() ? std::string("Liberation Sans") : face;
}

void Renderer::draw_string(cairo_t* cr, const ElementState& st, const STRING& s) {
    const ELEMENT_HEADER& e = s.header;
    const uint32_t flags = st.flags;
    const bool keyed = (flags & IMAGE_USE_TRANSPARENCY) != 0;
    const Tone tone = tone_for(flags, night_);
    const double x = e.position.x, y = e.position.y;
    const double w = s.img_size.x, h = s.img_size.y;

    // With transparency keyed, colour 0 is the key: a background of 0 is not filled, and a
    // foreground of 0 draws no text.
    if (!(keyed && s.bg_color == 0)) {
        set_source_rgb(cr, apply_tone(rgb_from_colorref(s.bg_color), tone));
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
    }
    if (st.text.empty() || (keyed && s.fg_color == 0)) return;

    std::string face(s.font_name, strnlen(s.font_name, sizeof s.font_name));
    const std::string family = font_family_for(face);
    cairo_select_font_face(cr, family.c_str(), CAIRO_FONT_SLANT_NORMAL,
                           s.font_weight >= kBoldWeight ? CAIRO_FONT_WEIGHT_BOLD
                                                        : CAIRO_FONT_WEIGHT_NORMAL);
    FontOptions options(cairo_font_options_create());
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options.get());

    // The box height is the font's cell height (ascent and descent), as a
    // Windows font of that height.
    constexpr double kProbe = 100.0;
    cairo_set_font_size(cr, kProbe);
    cairo_font_extents_t probe;
    cairo_font_extents(cr, &probe);
    double cell = probe.ascent + probe.descent;
    // A font with no positive cell height draws no text; the background has already been filled.
    if (!(cell > 0)) return;
    double size = kProbe * h / cell;
    cairo_set_font_size(cr, size);
    double ascent = probe.ascent * size / kProbe, descent = probe.descent * size / kProbe;

    const std::string text = text_to_utf8(st.text);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // Text is aligned by its advance. Centre takes precedence over right when both flags are set,
    // and with neither the text starts at x.
    double tx = x;
    if ((s.draw_text_flags & TEXT_CENTRE) != 0)
        tx = x + (w - ext.x_advance) / 2;
    else if ((s.draw_text_flags & TEXT_RIGHT) != 0)
        tx = x + w - ext.x_advance;
    // By default the baseline is one ascent below the top. The vertical-centre flag centres the
    // cell and takes precedence over the bottom flag.
    double baseline = y + ascent;
    if ((s.draw_text_flags & TEXT_VCENTRE) != 0)
        baseline = y + (h - (ascent + descent)) / 2 + ascent;
    else if ((s.draw_text_flags & TEXT_BOTTOM) != 0)
        baseline = y + h - descent;

    if ((s.draw_text_flags & TEXT_NO_CLIP) == 0) {
        cairo_rectangle(cr, x, y, w, h);
        cairo_clip(cr);
    }
    set_source_rgb(cr, apply_tone(rgb_from_colorref(s.fg_color), tone));
    cairo_move_to(cr, tx, baseline);
    cairo_show_text(cr, text.c_str());
}

}  // namespace host
