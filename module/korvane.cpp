// The module's outward face: Linkage with the gauge list, ImportTable, the
// shared panel state, and the thin wrappers of the host calls.
#include "module/gauges.h"
#include "module/host_calls.h"
#include "module/korvane.h"
#include "module/panel_state.h"

#if defined(_WIN32)
#include <windows.h>
#endif

// This is panel state that the gauges share through panel_state.h. british_units starts at 0 and
// every radio main and tone switch starts at 1. radio_switch_block_off sets all six radio switches
// to 0 and leaves sound_enabled and british_units alone.
int32_t british_units = 0;
int32_t sound_enabled = 1;
int32_t nav1_main_switch = 1;
int32_t nav1_tone_switch = 1;
int32_t com1_main_switch = 1;
int32_t adf_main_switch = 1;
int32_t adf_tone_switch = 1;
int32_t xpdr_main_switch = 1;

// Nothing is done when the module is installed or removed. These two functions only fill the init
// and deinit places of Linkage's head.
static void FSAPI module_init(void) {}
static void FSAPI module_deinit(void) {}

// These two values are written into Linkage's head, as its first and last fields.
enum : uint32_t { KORVANE_MODULE_ID = 0x13, KORVANE_MODULE_VERSION = 0x900 };

// Gauges in the order the panel host lists them; one line per gauge, a gauge
// not built yet keeps its place as a comment.
#define KORVANE_GAUGES                                                                 \
    &shut_down_gauge,                                                                  \
    &registration_gauge,                                                               \
    &kneeboard_toggle_gauge,                                                           \
    &atc_toggle_gauge,                                                                 \
    &map_toggle_gauge,                                                                 \
    &invisible_toggle_gauge,                                                           \
    &close_subpanel_gauge,                                                             \
    &radios_toggle_gauge,                                                              \
    &landing_view_toggle_gauge,                                                        \
    &gps_toggle_gauge,                                                                 \
    &throttle_toggle_gauge,                                                            \
    &compass_toggle_gauge,                                                             \
    &fuel_toggle_gauge,                                                                \
    &radio_adf_ez6_gauge,                                                              \
    &radio_xpdr_gauge,                                                                 \
    &radio_com_gauge,                                                                  \
    &radio_nav_e10k_gauge,                                                             \
    &directional_gyro_gauge,                                                           \
    &airspeed_gauge,                                                                   \
    &altimeter_gauge,                                                                  \
    &turn_coordinator_gauge,                                                           \
    &artificial_horizon_gauge,                                                         \
    &vertical_speed_gauge,                                                             \
    &directional_gyro_small_gauge,                                                     \
    &altimeter_small_gauge,                                                            \
    &manifold_pressure_gauge,                                                          \
    &tachometer_gauge,                                                                 \
    &fuel_oil_pressure_gauge,                                                          \
    &fuel_quantity_gauge,                                                              \
    &magnetos_switch_gauge,                                                            \
    &oil_temperature_gauge,                                                            \
    &throttle_quadrant_gauge,                                                          \
    &propeller_pitch_gauge,                                                            \
    &oil_coolant_temp_gauge,                                                           \
    &junghans_timer_gauge,                                                             \
    &adf_indicator_gauge,                                                              \
    &landing_indicator_gauge,                                                          \
    &gear_lever_gauge,                                                                 \
    &metric_switch_gauge,                                                              \
    &starter_knob_gauge,                                                               \
    &nav_gps_switch_gauge,                                                             \
    &low_fuel_light_gauge,                                                             \
    &stall_warning_light_gauge,                                                        \
    &gear_lamps_gauge,                                                                 \
    &flaps_light_gauge,

// This array is built from the same macro as Linkage's gauge array and serves only to count the
// gauges at compile time. KORVANE_GAUGE_COUNT then sizes LINKAGE, so the count cannot drift from
// the list. With the 45 entries of KORVANE_GAUGES the count is 45.
static constexpr GAUGEHDR* korvane_gauge_list[] = {KORVANE_GAUGES};
static constexpr size_t KORVANE_GAUGE_COUNT = sizeof(korvane_gauge_list) / sizeof(korvane_gauge_list[0]);

extern "C" {
#if !defined(_WIN32)
// panels.table starts null and every host-call wrapper below dereferences it without a check, so
// those wrappers work only after something outside this file has set it. The {0, nullptr} entry
// ends the table.
__attribute__((visibility("default")))
#endif
IMPORT_TABLE ImportTable = {{IMPORT_TABLE_PANELS_ID, nullptr}, {0, nullptr}};

#if !defined(_WIN32)
// The gauge initializer is the KORVANE_GAUGES list followed by nullptr, so it has
// KORVANE_GAUGE_COUNT + 1 entries. The trailing comma inside the macro is what lets nullptr follow
// it directly.
__attribute__((visibility("default")))
#endif
LINKAGE<KORVANE_GAUGE_COUNT> Linkage = {
    {KORVANE_MODULE_ID, module_init, module_deinit, 0, 0, KORVANE_MODULE_VERSION},
    {KORVANE_GAUGES nullptr},
};
}

#if GAUGE_MODEL_I386
// In the i386 model the gauge list must sit at byte 24 of Linkage. Any change to the head's fields
// or packing that moves it stops the build here.
static_assert(offsetof(LINKAGE<KORVANE_GAUGE_COUNT>, gauges) == 24, "Linkage gauge list");
#endif

LINKAGE_HEAD* korvane_linkage() { return &Linkage.head; }

#if defined(_WIN32)
// The DLL entry point accepts every notification and does nothing with it.
BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
#endif

void lookup_var(MODULE_VAR* var) { ImportTable.panels.table->lookup_var(var); }

uint32_t trigger_key_event(uint32_t event_id, uint32_t value) {
    return ImportTable.panels.table->trigger_key_event(event_id, value);
}

int32_t panel_window_toggle(uint32_t window_id) {
    return ImportTable.panels.table->panel_window_toggle(window_id);
}

int32_t execute_calculator_code(const char* code, double* number, int32_t* integer,
                                const char** text) {
    return ImportTable.panels.table->execute_calculator_code(code, number, integer, text);
}

// Each call builds a zeroed record with only id set to the token, lets lookup_var fill it, and
// reads var_value.n. lookup_unsigned below reads the same union as var_value.u, so the caller must
// pick the reader that matches the variable's kind.
double lookup_number(uint32_t token) {
    MODULE_VAR var{};
    var.id = token;
    lookup_var(&var);
    return var.var_value.n;
}

uint32_t lookup_unsigned(uint32_t token) {
    MODULE_VAR var{};
    var.id = token;
    lookup_var(&var);
    return var.var_value.u;
}
