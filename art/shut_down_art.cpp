// Shut_Down: bitmap 40, 5 x 5, every pixel black, which the host does not draw:
// the gauge is on the panel and nothing of it is seen.
#include "art/registry.h"
#include "art/toolkit.h"

namespace {

// Nothing painted: the canvas stays transparent, and transparent is pure black.
void draw_nothing(cairo_t*) {}

constexpr art::ArtEntry rows[] = {
    {"Korvane", 40, 5, 5, draw_nothing},
};

}  // namespace

ART_GAUGE(shut_down){rows};
