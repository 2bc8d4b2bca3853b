// Registration: the plate under the text, 150 x 25, every pixel black. Nothing
// of it is drawn (black is keyed out); the text element paints its own box.
#include "art/registry.h"
#include "art/toolkit.h"

namespace {

using namespace art;

void draw_plate(cairo_t*) {}

constexpr ArtEntry rows[] = {
    {"Korvane", 50, 150, 25, draw_plate},
};

}  // namespace

ART_GAUGE(registration){rows};
