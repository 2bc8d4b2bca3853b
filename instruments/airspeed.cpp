// Airspeed indicator: a km/h face and a knots face, one needle each; the pair
// shown follows the panel's unit flag. Token 61 is the indicated airspeed in knots.
#include "module/gauge_builders.h"
#include "module/gauges.h"
#include "module/panel_state.h"

// Factor from knots to the km/h the metric table is laid out in: the metric needle multiplies
// token 61 by it, so 100 knots gives about 185.1 km/h.
static constexpr double KNOTS_TO_KMH = 1.8512821;

// Declared ahead because the element records below name these callbacks before their bodies appear
// at the end of the file.
static double FSAPI airspeed_british_face(ICON* element);
static double FSAPI airspeed_metric_needle(NEEDLE* element);
static double FSAPI airspeed_british_needle(NEEDLE* element);

namespace {

// ---- needle tables: both start straight down from the pivot ---------------------
NONLINEARITY airspeed_metric_table[] = {
    {{150, 267},   0.0, 0},
    {{136, 268},  80.0, 0},
    {{120, 250}, 100.0, 0},
    {{127,  51}, 400.0, 0},
    {{186, 260}, 750.0, 0},
    {{186, 260}, 800.0, 0},  // stop at 750 km/h
};

// Knots scale for the British face; rows run in rising value from the same rest point as the
// metric table, and the last two rows share one point, so any reading past 400 knots stays on the
// 400 mark.
NONLINEARITY airspeed_british_table[] = {
    {{150, 267},   0.0, 0},
    {{134, 255},  40.0, 0},
    {{118, 252},  50.0, 0},
    {{183,  52}, 250.0, 0},
    {{200, 248}, 400.0, 0},
    {{200, 248}, 500.0, 0},  // stop at 400 knots
};

// Failure rows shared by both needles; the list ends with an all-zero row, as the other
// instruments' lists do.
const FAILURE_RECORD airspeed_needle_failures[] = {
    {6, 2, 0},
    {3, 2, 0},
    {0, 0, 0},
};

// ---- element chain, back to front ------------------------------------------------
extern STATIC_IMAGE airspeed_metric_face;
// Declared ahead so the after-lists just below can take their addresses before the records are
// defined.
extern ICON airspeed_british_face_icon;
extern NEEDLE airspeed_metric_needle_element;
extern NEEDLE airspeed_british_needle_element;
extern STATIC_IMAGE airspeed_bezel;

// Each after-list names the single next element and ends in null, which chains metric face,
// British face, metric needle, British needle and bezel in that order.
ELEMENT_HEADER* airspeed_after_1[] = {&airspeed_british_face_icon.header, nullptr};
ELEMENT_HEADER* airspeed_after_2[] = {&airspeed_metric_needle_element.header, nullptr};
ELEMENT_HEADER* airspeed_after_3[] = {&airspeed_british_needle_element.header, nullptr};
ELEMENT_HEADER* airspeed_after_4[] = {&airspeed_bezel.header, nullptr};

// Chain head, always drawn; flags 0x4003 are IMAGE_USE_LUMINOUS, IMAGE_USE_ERASE and
// IMAGE_USE_TRANSPARENCY.
constinit STATIC_IMAGE airspeed_metric_face = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 300, {0, 0}, {0, 0}, &airspeed_gauge,
                             airspeed_after_1, nullptr, 0x4003),
};
// Its callback's value sets the current icon: 0, the only icon, when british_units is set, and -1
// otherwise. Token 0 is the source, so the callback alone decides.
constinit ICON airspeed_british_face_icon = {
    .header = element_header(ELEMENT_ICON, 330, {0, 0}, {0, 0}, &airspeed_gauge,
                             airspeed_after_2, nullptr, 0x4003),
    .source = token_source(0), .switch_type = ICON_SWITCH_TYPE_SET_CUR_ICON, .scale = 1.0,
    .num_icons = 1, .update_cb = airspeed_british_face,
};
// Flags 0x4083 add IMAGE_BILINEAR_COLOR to those of the faces. Both needles pivot at {150, 150}
// and read the same token, and only the callbacks decide which one is seen.
constinit NEEDLE airspeed_metric_needle_element = {
    .header = element_header(ELEMENT_NEEDLE, 310, {150, 150}, {43, 28}, &airspeed_gauge,
                             airspeed_after_3, airspeed_needle_failures, 0x4083),
    .source = token_source(61), .reference = {43, 28},
    .nonlinearity_table = airspeed_metric_table, .nonlinearity_table_size = 6,
    .update_cb = airspeed_metric_needle,
};
// Reads token 61 unconverted because its table is already in knots.
constinit NEEDLE airspeed_british_needle_element = {
    .header = element_header(ELEMENT_NEEDLE, 310, {150, 150}, {43, 28}, &airspeed_gauge,
                             airspeed_after_4, airspeed_needle_failures, 0x4083),
    .source = token_source(61), .reference = {43, 28},
    .nonlinearity_table = airspeed_british_table, .nonlinearity_table_size = 6,
    .update_cb = airspeed_british_needle,
};
// Frontmost element: its header carries no after-list, which ends the chain, and flags 0x3 leave
// out IMAGE_USE_LUMINOUS.
constinit STATIC_IMAGE airspeed_bezel = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 320, {0, 0}, {0, 0}, &airspeed_gauge, nullptr,
                             nullptr, 0x3),
};

// Holds only the metric face; the host reaches the other four elements through the next_element
// chain.
ELEMENT_HEADER* airspeed_elements[] = {&airspeed_metric_face.header, nullptr};

// ---- mouse rectangles: two tooltip areas, no clicks ---------------------------------
MOUSERECT airspeed_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_parent({0, 0, 300, 150}),
    mouse_tooltip_id(0x3002),
    mouse_end(),
    mouse_parent({0, 150, 300, 150}),
    mouse_tooltip_id(0x3001),
    mouse_end(),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

// Keeps the array lengths equal to the nonlinearity_table_size of 6 written into each needle
// record.
static_assert(sizeof(airspeed_metric_table) / sizeof(airspeed_metric_table[0]) == 6);
static_assert(sizeof(airspeed_british_table) / sizeof(airspeed_british_table[0]) == 6);

// ---- callbacks -------------------------------------------------------------------------

static double FSAPI airspeed_british_face(ICON*) { return british_units != 0 ? 0.0 : -1.0; }

// Hidden under British units, and then returns 0 so the needle rests on the table's first row;
// shown, 120 knots becomes 222.2 km/h, which falls between the 100 and 400 rows.
static double FSAPI airspeed_metric_needle(NEEDLE* element) {
    bool shown = british_units == 0;
    element_set_hidden(&element->header, !shown);
    return shown ? element->source.var_value.n * KNOTS_TO_KMH : 0.0;
}

// The mirror of the metric needle: shown only when british_units is nonzero.
static double FSAPI airspeed_british_needle(NEEDLE* element) {
    bool shown = british_units != 0;
    element_set_hidden(&element->header, !shown);
    return shown ? element->source.var_value.n : 0.0;
}

// The header the element records and the mouse list point back to through &airspeed_gauge.
constinit GAUGEHDR airspeed_gauge =
    gauge_header("Airspeed", 100, airspeed_elements, airspeed_mouse, nullptr);
