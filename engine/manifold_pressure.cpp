// Manifold pressure gauge: an ata face and an inches-of-mercury face, one needle
// each; the pair shown follows the panel's unit flag. Token 391 is the manifold
// pressure in pounds per square foot; both needles read it unchanged and only
// their tables differ.
#include "module/gauge_builders.h"
#include "module/gauges.h"
#include "module/panel_state.h"

enum : uint32_t { TOKEN_MANIFOLD_PRESSURE_PSF = 391 };

// Reads british_units on every update: 0 when it is set, -1 otherwise. The icon has a single
// image, so 0 selects that image and -1 selects none, leaving the metric face behind it visible.
static double FSAPI manifold_pressure_british_face(ICON* element);
static double FSAPI manifold_pressure_british_needle(NEEDLE* element);
static double FSAPI manifold_pressure_metric_needle(NEEDLE* element);

namespace {

// ---- needle tables -----------------------------------------------------------------------
// Metric: k x 2087.91 psf, one ata of the face.
NONLINEARITY manifold_metric_table[] = {
    {{150, 269}, -2087.91,  0},  // -1: stop below the scale
    {{150, 269},     0.0,   0},  // rest, below 0.6
    {{115, 264},  1252.746, 0},  // 0.6
    {{ 59,  84},  2087.91,  0},  // 1
    {{244,  84},  2923.074, 0},  // 1.4
    {{186, 259},  3758.238, 0},  // 1.8
    {{186, 259},  4175.82,  0},  // 2.0: stop above the scale
};

// British: k x 70.7328 psf, one inch of mercury.
NONLINEARITY manifold_british_table[] = {
    {{ 45, 194},    0.0,   0},  // rest, below 10
    {{ 42, 181},  707.328, 0},  // 10
    {{235,  85}, 2829.312, 0},  // 40
    {{ 60, 217}, 5304.96,  0},  // 75
    {{ 60, 217}, 5658.624, 0},  // 80: stop above the scale
};

// Shared by both needles, so the two faces behave alike under the same failures.
const FAILURE_RECORD manifold_needle_failures[] = {
    {2, 0, 0},
    {20, 2, 0},
    {0, 0, 0},
};

// ---- element chain, back to front --------------------------------------------------------
extern STATIC_IMAGE manifold_metric_face;
extern ICON manifold_british_face_icon;
extern NEEDLE manifold_british_needle_element;
extern NEEDLE manifold_metric_needle_element;
extern STATIC_IMAGE manifold_bezel;

// Each after-list holds one successor and ends in nullptr. The chain runs metric face, British
// face icon, British needle, metric needle, bezel, so each element is drawn over the ones before
// it.
ELEMENT_HEADER* manifold_after_1[] = {&manifold_british_face_icon.header, nullptr};
ELEMENT_HEADER* manifold_after_2[] = {&manifold_british_needle_element.header, nullptr};
ELEMENT_HEADER* manifold_after_3[] = {&manifold_metric_needle_element.header, nullptr};
ELEMENT_HEADER* manifold_after_4[] = {&manifold_bezel.header, nullptr};

// Always drawn. Switching units never touches it; only the icon above it covers it or not.
constinit STATIC_IMAGE manifold_metric_face = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 1080, {0, 0}, {0, 0}, &manifold_pressure_gauge,
                             manifold_after_1, nullptr, 0x4003),
};
constinit ICON manifold_british_face_icon = {
    .header = element_header(ELEMENT_ICON, 1110, {0, 0}, {0, 0}, &manifold_pressure_gauge,
                             manifold_after_2, nullptr, 0x4003),
    .source = token_source(0), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON, .scale = 1.0,
    .num_icons = 1, .update_cb = manifold_pressure_british_face,
};
// Same image, position and pivot as the metric needle. The two differ only in their table and
// their callback.
constinit NEEDLE manifold_british_needle_element = {
    .header = element_header(ELEMENT_NEEDLE, 1090, {150, 150}, {43, 28}, &manifold_pressure_gauge,
                             manifold_after_3, manifold_needle_failures, 0x4083),
    .source = token_source(TOKEN_MANIFOLD_PRESSURE_PSF), .reference = {43, 28},
    .nonlinearity_table = manifold_british_table, .nonlinearity_table_size = 5,
    .update_cb = manifold_pressure_british_needle,
};
constinit NEEDLE manifold_metric_needle_element = {
    .header = element_header(ELEMENT_NEEDLE, 1090, {150, 150}, {43, 28}, &manifold_pressure_gauge,
                             manifold_after_4, manifold_needle_failures, 0x4083),
    .source = token_source(TOKEN_MANIFOLD_PRESSURE_PSF), .reference = {43, 28},
    .nonlinearity_table = manifold_metric_table, .nonlinearity_table_size = 7,
    .update_cb = manifold_pressure_metric_needle,
};
constinit STATIC_IMAGE manifold_bezel = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 1100, {0, 0}, {0, 0}, &manifold_pressure_gauge,
                             nullptr, nullptr, 0x3),
};

// Only the back element is listed here; the host reaches the others through the after-lists.
ELEMENT_HEADER* manifold_elements[] = {&manifold_metric_face.header, nullptr};

// ---- mouse rectangles: two tooltip halves, no clicks ---------------------------------------
MOUSERECT manifold_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_parent({0, 0, 150, 300}),
    mouse_tooltip_id(0x30A0),
    mouse_end(),
    mouse_parent({150, 0, 150, 300}),
    mouse_tooltip_id(0x30A8),
    mouse_end(),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

// Keeps each table's length equal to the nonlinearity_table_size given in its needle.
static_assert(sizeof(manifold_metric_table) / sizeof(manifold_metric_table[0]) == 7);
static_assert(sizeof(manifold_british_table) / sizeof(manifold_british_table[0]) == 5);

// ---- callbacks -------------------------------------------------------------------------

static double FSAPI manifold_pressure_british_face(ICON*) {
    // For example, with british_units = 1 the callback returns 0 and the inches face shows; with
    // british_units = 0 it returns -1 and the ata face shows.
    return british_units != 0 ? 0.0 : -1.0;
}

static double FSAPI manifold_pressure_british_needle(NEEDLE* element) {
    // This test and the one in the metric callback are exact opposites, so for any flag value
    // exactly one needle is visible.
    bool shown = british_units != 0;
    element_set_hidden(&element->header, !shown);
    // The hidden needle is given 0 psf, which both tables map to their rest point. It therefore
    // sits still rather than tracking the pressure behind the other face.
    return shown ? element->source.var_value.n : 0.0;
}

static double FSAPI manifold_pressure_metric_needle(NEEDLE* element) {
    // Mirrors the British callback, so the metric needle and face show only while british_units is
    // 0.
    bool shown = british_units == 0;
    element_set_hidden(&element->header, !shown);
    return shown ? element->source.var_value.n : 0.0;
}

// No install callback is given, so nothing here resets or reads state when the gauge is installed.
// The unit flag is read fresh on every update instead.
constinit GAUGEHDR manifold_pressure_gauge =
    gauge_header("Manifold_Pressure", 100, manifold_elements, manifold_mouse, nullptr);
