// Tachometer: engine speed (token 390, revolutions per minute) on a face in
// hundreds, 6 to 35, the needle stopped just past the last graduation. Data only.
#include "module/gauge_builders.h"
#include "module/gauges.h"

enum : uint32_t { TOKEN_ENGINE_RPM = 390 };

namespace {

// ---- needle table ------------------------------------------------------------------------
NONLINEARITY tachometer_table[] = {
    {{150, 270},    0.0, 0},  // rest, below 6
    {{120, 261},  600.0, 0},  // 6
    {{133,  42}, 2000.0, 0},  // 20
    {{194, 258}, 3500.0, 0},  // 35
    {{178, 264}, 3600.0, 0},  // last graduation
    {{178, 264}, 5000.0, 0},  // stop above the scale
};

const FAILURE_RECORD tachometer_needle_failures[] = {
    {2, 0, 0},
    {20, 2, 0},
    {0, 0, 0},
};

// ---- element chain, back to front --------------------------------------------------------
extern STATIC_IMAGE tachometer_face;
extern NEEDLE tachometer_needle;
extern STATIC_IMAGE tachometer_bezel;

ELEMENT_HEADER* tachometer_after_1[] = {&tachometer_needle.header, nullptr};
ELEMENT_HEADER* tachometer_after_2[] = {&tachometer_bezel.header, nullptr};

constinit STATIC_IMAGE tachometer_face = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 1170, {0, 0}, {0, 0}, &tachometer_gauge,
                             tachometer_after_1, nullptr, 0x4003),
};
constinit NEEDLE tachometer_needle = {
    .header = element_header(ELEMENT_NEEDLE, 1180, {150, 150}, {49, 18}, &tachometer_gauge,
                             tachometer_after_2, tachometer_needle_failures, 0x4083),
    .source = token_source(TOKEN_ENGINE_RPM), .reference = {49, 18},
    .nonlinearity_table = tachometer_table, .nonlinearity_table_size = 6,
};
constinit STATIC_IMAGE tachometer_bezel = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 1190, {0, 0}, {0, 0}, &tachometer_gauge,
                             nullptr, nullptr, 0x3),
};

ELEMENT_HEADER* tachometer_elements[] = {&tachometer_face.header, nullptr};

// ---- mouse rectangles: one tooltip ---------------------------------------------------------
MOUSERECT tachometer_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_tooltip_id(0x3210),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

static_assert(sizeof(tachometer_table) / sizeof(tachometer_table[0]) == 6);

constinit GAUGEHDR tachometer_gauge =
    gauge_header("Tachometer", 100, tachometer_elements, tachometer_mouse, nullptr);
