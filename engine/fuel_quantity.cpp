// Fuel quantity: the tank level (token 289, 0 to 8388608 for full) in litres on
// a face graduated 0 to 4 hundred litres, with the tank capacity (token 290, US
// gallons) read once when the gauge is installed.
#include <float.h>
#include <math.h>

#include "engine/engine_state.h"
#include "module/gauge_builders.h"
#include "module/gauges.h"
#include "module/host_calls.h"

enum : uint32_t { TOKEN_FUEL_LEVEL = 289, TOKEN_FUEL_CAPACITY_GAL = 290 };

static constexpr double LITRES_PER_US_GALLON = 3.785;
static constexpr double FUEL_LEVEL_FULL = 8388608.0;  // 0x800000

double fuel_capacity_litres = 0.0;

static double FSAPI fuel_quantity_litres(NEEDLE* element);
static void FSAPI fuel_quantity_capacity_at_install(GAUGEHDR* gauge, uint32_t service_id,
                                                    uintptr_t extra);

namespace {

// ---- needle table: values in litres --------------------------------------------------------
NONLINEARITY fuel_quantity_table[] = {
    {{ 51, 68},  -1.0, 0},  // stop below the scale
    {{ 51, 68},   0.0, 0},  // 0
    {{100, 50}, 200.0, 0},  // 2
    {{150, 67}, 400.0, 0},  // 4
    {{150, 67}, 500.0, 0},  // stop above the scale
};

const FAILURE_RECORD fuel_quantity_needle_failures[] = {
    {20, 1, 0},
    {2, 0, 0},
    {0, 0, 0},
};

// ---- element chain, back to front --------------------------------------------------------
extern STATIC_IMAGE fuel_quantity_face;
extern NEEDLE fuel_quantity_needle;
extern STATIC_IMAGE fuel_quantity_bezel;

ELEMENT_HEADER* fuel_quantity_after_1[] = {&fuel_quantity_needle.header, nullptr};
ELEMENT_HEADER* fuel_quantity_after_2[] = {&fuel_quantity_bezel.header, nullptr};

constinit STATIC_IMAGE fuel_quantity_face = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 1390, {0, 0}, {0, 0}, &fuel_quantity_gauge,
                             fuel_quantity_after_1, nullptr, 0x4003),
};
constinit NEEDLE fuel_quantity_needle = {
    .header = element_header(ELEMENT_NEEDLE, 1400, {100, 150}, {0, 3}, &fuel_quantity_gauge,
                             fuel_quantity_after_2, fuel_quantity_needle_failures, 0x4083),
    .source = token_source(TOKEN_FUEL_LEVEL), .reference = {0, 3},
    .nonlinearity_table = fuel_quantity_table, .nonlinearity_table_size = 5,
    .update_cb = fuel_quantity_litres,
};
constinit STATIC_IMAGE fuel_quantity_bezel = {
    .header = element_header(ELEMENT_STATIC_IMAGE, 1410, {0, 0}, {0, 0}, &fuel_quantity_gauge,
                             nullptr, nullptr, 0x3),
};

ELEMENT_HEADER* fuel_quantity_elements[] = {&fuel_quantity_face.header, nullptr};

// ---- mouse rectangles: help id on the whole gauge -------------------------------------------
MOUSERECT fuel_quantity_mouse[] = {
    mouse_parent({0, 0, 0, 0}, 0xAB26),
    mouse_end(),
    mouse_list_end(),
};

}  // namespace

static_assert(sizeof(fuel_quantity_table) / sizeof(fuel_quantity_table[0]) == 5);

// ---- callbacks -------------------------------------------------------------------------

// Litres in the tank: the capacity read at install times the level's fraction
// of a full tank, whatever the level (the host guards a needle value that is no
// number).
static double FSAPI fuel_quantity_litres(NEEDLE* element) {
    return fuel_capacity_litres * element->source.var_value.n / FUEL_LEVEL_FULL;
}

// At install only: a capacity that is not a positive number of litres a double
// can hold (0, negative, NaN, infinite, huge) leaves the previous capacity.
static void FSAPI fuel_quantity_capacity_at_install(GAUGEHDR*, uint32_t service_id, uintptr_t) {
    if (service_id != PANEL_SERVICE_PRE_INSTALL) return;
    double litres = lookup_number(TOKEN_FUEL_CAPACITY_GAL) * LITRES_PER_US_GALLON;
    if (litres > 0.0 && litres <= DBL_MAX) fuel_capacity_litres = litres;
}

constinit GAUGEHDR fuel_quantity_gauge = gauge_header("Fuel_Quantity", 100, fuel_quantity_elements,
                                                     fuel_quantity_mouse,
                                                     fuel_quantity_capacity_at_install);
