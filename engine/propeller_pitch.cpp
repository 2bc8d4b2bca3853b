// Propeller pitch: a clock-like dial with twelve marks and two hands on one
// pivot, both driven by token 394: the short hand makes one turn while the value
// goes from 0 to 1, the long hand twelve times as fast. Data only.
#include "module/gauge_builders.h"
#include "module/gauges.h"

enum : uint32_t { TOKEN_PROPELLER_PITCH = 394 };

namespace {

// ---- needle tables -----------------------------------------------------------------------
// Half a turn; beyond it the long hand turns on at the same rate, a turn per 1/12.
NONLINEARITY pitch_long_hand_table[] = {
    {{100,  40}, 0.0,                  0},
    {{100, 160}, 0.041666666666666664, 0},  // 1/24
};

// A whole turn; the first point lies one pixel right of the last.
NONLINEARITY pitch_short_hand_table[] = {
    {{101,  40}, 0.0, 0},
    {{100, 167}, 0.5, 0},
    {{100,  40}, 1.0, 0},
};

const FAILURE_RECORD pitch_hand_failures[] = {
    {2, 0, 0},
    {20, 2, 0},
    {0, 0, 0},
};

// ---- element chain, back to front --------------------------------------------------------
extern STATIC_IMAGE pitch_face;
extern NEEDLE pitch_long_hand;
extern NEEDLE pitch_short_hand;
extern STATIC_IMAGE pitch_bezel;

ELEMENT_HEADER* pitch_after_1[] = {&pitch_long_hand.header, nullptr};
ELEMENT_HEADER* pitch_after_2[] = {&pitch_short_hand.header, nullptr};
ELEMENT_HEADER* pitch_after_3[] = {&pitch_bezel.header, nullptr};

constinit STATIC_IMAGE pitch_face = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 1230, {0, 0}, {0, 0}, &propeller_pitch_gauge,
                             pitch_after_1, nullptr, 0x4003),
};
constinit NEEDLE pitch_long_hand = {
    .header = element_header(ELEMENT_NEEDLE, 1250, {100, 101}, {9, 9}, &propeller_pitch_gauge,
                             pitch_after_2, pitch_hand_failures, 0x4083),
    .source = token_source(TOKEN_PROPELLER_PITCH), .reference = {9, 9},
    .nonlinearity_table = pitch_long_hand_table, .nonlinearity_table_size = 2,
};
constinit NEEDLE pitch_short_hand = {
    .header = element_header(ELEMENT_NEEDLE, 1240, {100, 101}, {9, 9}, &propeller_pitch_gauge,
                             pitch_after_3, pitch_hand_failures, 0x4083),
    .source = token_source(TOKEN_PROPELLER_PITCH), .reference = {9, 9},
    .nonlinearity_table = pitch_short_hand_table, .nonlinearity_table_size = 3,
};
constinit STATIC_IMAGE pitch_bezel = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 1260, {0, 0}, {0, 0}, &propeller_pitch_gauge,
                             nullptr, nullptr, 0x3),
};

ELEMENT_HEADER* pitch_elements[] = {&pitch_face.header, nullptr};

// ---- mouse rectangles: one tooltip text ----------------------------------------------------
MOUSERECT pitch_mouse[] = {
    mouse_parent({0, 0, 0, 0}),
    mouse_tooltip_text("Propeller pitch indicator"),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

static_assert(sizeof(pitch_long_hand_table) / sizeof(pitch_long_hand_table[0]) == 2);
static_assert(sizeof(pitch_short_hand_table) / sizeof(pitch_short_hand_table[0]) == 3);

constinit GAUGEHDR propeller_pitch_gauge =
    gauge_header("Propeller_Pitch", 100, pitch_elements, pitch_mouse, nullptr);
