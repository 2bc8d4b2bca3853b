// Manifold_Pressure: the ata face (1080), the inches-of-mercury face that covers
// it in British units (1110), the needle both share (1090) and the bezel ring
// over the needles (1100). The ata face takes its marks from needle element 4's
// table, the inches face from element 3's.
#include <string>

#include "art/registry.h"
#include "art/toolkit.h"

namespace {

using namespace art;

constexpr const char* GAUGE = "Manifold_Pressure";
// The ata face reads its angles from element 4's needle table and the inches face from element
// 3's; the needle bitmap and the bezel both take their place from element 4.
constexpr int BRITISH_NEEDLE = 3, METRIC_NEEDLE = 4;

// The scales' values are pounds per square foot, so each face converts its own unit: 1 ata is
// 2087.91 psf, and 30 inHg is 30 × 70.7328 = 2121.98 psf.
constexpr double PSF_PER_ATA = 2087.91;
constexpr double PSF_PER_INHG = 70.7328;

constexpr double FACE_RADIUS = 140;
constexpr double TICK_OUTER = 126;
// Outer radius, length and width: every tick starts at radius 126 and runs inward.
const TickStyle minor{TICK_OUTER, 9, 2};
const TickStyle major{TICK_OUTER, 22, 4};
constexpr double FIGURE_OUTER = 98;
const TextStyle figure_style{26, Font::SansBold, colour::figure};
const TextStyle unit_style{20, Font::Sans, colour::figure};

// Figures carry the face's own unit; the scale's values are pounds per square foot.
void figure(cairo_t* cr, const DialScale& scale, double psf, const std::string& label) {
    figure_at(cr, scale, psf, label, FIGURE_OUTER, figure_style);
}

void draw_metric_face(cairo_t* cr) {
    const DialScale scale = needle_scale(GAUGE, METRIC_NEEDLE);
    dial_face(cr, scale.pivot, FACE_RADIUS);
    // Boost range from 1.3 ata to the top of the scale.
    arc(cr, scale, 1.3 * PSF_PER_ATA, 1.8 * PSF_PER_ATA, TICK_OUTER + 5, 5, colour::red);
    // Minor ticks every 0.05 ata are given the 0.2 ata step, so they leave room for the major
    // ticks the next call draws at 0.6, 0.8 … 1.8.
    ticks(cr, scale, 0.6 * PSF_PER_ATA, 1.8 * PSF_PER_ATA, 0.05 * PSF_PER_ATA, minor, 0.2 * PSF_PER_ATA);
    ticks(cr, scale, 0.6 * PSF_PER_ATA, 1.8 * PSF_PER_ATA, 0.2 * PSF_PER_ATA, major);
    row_marks(cr, scale, 0.6 * PSF_PER_ATA, 1.8 * PSF_PER_ATA, major);
    const char* labels[] = {"0,6", "0,8", "1", "1,2", "1,4", "1,6", "1,8"};
    // Label i sits at 0.6 + 0.2 × i ata; for example, i = 2 gives 1.0 ata, labelled "1". The
    // labels use a decimal comma.
    for (int i = 0; i < 7; ++i) figure(cr, scale, (0.6 + 0.2 * i) * PSF_PER_ATA, labels[i]);
    // The single dot, drawn at radius 131 just outside the ticks, marks 1 ata.
    dots(cr, scale, {1.0 * PSF_PER_ATA}, TICK_OUTER + 5, 4);
    text(cr, "ata", {scale.pivot.x, scale.pivot.y + 48}, unit_style);
    text(cr, "Ladedruck", {scale.pivot.x, scale.pivot.y - 48}, {17, Font::Sans, colour::figure});
}

void draw_british_face(cairo_t* cr) {
    const DialScale scale = needle_scale(GAUGE, BRITISH_NEEDLE);
    dial_face(cr, scale.pivot, FACE_RADIUS);
    ticks(cr, scale, 10 * PSF_PER_INHG, 75 * PSF_PER_INHG, 1 * PSF_PER_INHG, minor, 5 * PSF_PER_INHG);
    // Medium ticks every 5 inHg skip the tens, which get major ticks; 75 lies beyond the last
    // major tick at 70, so it keeps a medium one.
    ticks(cr, scale, 10 * PSF_PER_INHG, 75 * PSF_PER_INHG, 5 * PSF_PER_INHG, {TICK_OUTER, 15, 3},
          10 * PSF_PER_INHG);
    ticks(cr, scale, 10 * PSF_PER_INHG, 70 * PSF_PER_INHG, 10 * PSF_PER_INHG, major);
    row_marks(cr, scale, 10 * PSF_PER_INHG, 75 * PSF_PER_INHG, major);
    for (int inhg : {10, 20, 30, 40, 50, 60, 70}) figure(cr, scale, inhg * PSF_PER_INHG, std::to_string(inhg));
    dots(cr, scale, {30 * PSF_PER_INHG}, TICK_OUTER + 5, 4);
    text(cr, "in. Hg", {scale.pivot.x, scale.pivot.y + 48}, unit_style);
    text(cr, "BOOST", {scale.pivot.x, scale.pivot.y - 48}, {17, Font::Sans, colour::figure});
}

void draw_needle(cairo_t* cr) {
    // Both faces share this one needle image, pivoted at element 4's offset.
    const PIXPOINT pivot = gauge_element(korvane_gauge(GAUGE), METRIC_NEEDLE).ofs;
    NeedleStyle style;
    style.length = 112;
    style.width = 8;
    style.tail = 38;
    style.tail_width = 15;
    style.hub_radius = 10;
    needle(cr, {double(pivot.x), double(pivot.y)}, style);
}

void draw_bezel(cairo_t* cr) {
    // The ring is centred on element 4's place on the gauge, which is where the needle turns.
    const PIXPOINT centre = gauge_element(korvane_gauge(GAUGE), METRIC_NEEDLE).position;
    bezel_ring(cr, {double(centre.x), double(centre.y)}, {149, 138, 4, 45, 7});
}

// Each row gives the bitmap number, its width and height, and the function that draws it.
constexpr ArtEntry rows[] = {
    {"Korvane", 1080, 300, 300, draw_metric_face},
    {"Korvane", 1090, 160, 56, draw_needle},
    {"Korvane", 1100, 300, 300, draw_bezel},
    {"Korvane", 1110, 300, 300, draw_british_face},
};

}  // namespace

ART_GAUGE(manifold_pressure){rows};
