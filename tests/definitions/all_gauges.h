// Every gauge's definition table, one line per gauge (any order). A gauge of
// either module that has no line here fails the definition test.
#pragma once

#include "tests/definitions/adf_landing_indicators.h"
#include "tests/definitions/airspeed.h"
#include "tests/definitions/altimeter.h"
#include "tests/definitions/artificial_horizon.h"
#include "tests/definitions/directional_gyros.h"
#include "tests/definitions/engine_dials.h"
#include "tests/definitions/gear.h"
#include "tests/definitions/junghans_timer.h"
#include "tests/definitions/magnetos.h"
#include "tests/definitions/metric_switch.h"
#include "tests/definitions/nav_gps_switch.h"
#include "tests/definitions/radio_adf_ez6.h"
#include "tests/definitions/radio_com_sk10.h"
#include "tests/definitions/radio_nav_e10k.h"
#include "tests/definitions/radio_xpdr_fug25a6.h"
#include "tests/definitions/registration.h"
#include "tests/definitions/start_stop_controls.h"
#include "tests/definitions/throttle_quadrant.h"
#include "tests/definitions/turn_vertical_speed.h"
#include "tests/definitions/warning_lamps.h"
#include "tests/definitions/window_toggles.h"

namespace defs {

// Each definition is an inline const variable, so the headers can be included in several files and
// these pointers still refer to one object per gauge. The array length comes from the initializer,
// so adding a gauge takes an include above and a line here. The list holds 47 entries. Keep each
// gauge once, since nothing here rejects a repeat.
inline const GaugeRows* const all_gauges[] = {
    &airspeed,
    &altimeter,
    &altimeter_small,
    &artificial_horizon,
    &turn_coordinator,
    &vertical_speed,
    &directional_gyro,
    &directional_gyro_small,
    &adf_indicator,
    &landing_indicator,
    &metric_switch,
    &registration,
    &invisible_toggle,
    &close_subpanel,
    &radios_toggle,
    &landing_view_toggle,
    &gps_toggle,
    &throttle_toggle,
    &compass_toggle,
    &fuel_toggle,
    &kneeboard_toggle,
    &atc_toggle,
    &map_toggle,
    &radio_com_sk10,
    &radio_xpdr_fug25a6,
    &nav_gps_switch,
    &magneto_1,
    &magneto_2,
    &manifold_pressure,
    &tachometer,
    &fuel_oil_pressure,
    &oil_temperature,
    &propeller_pitch,
    &oil_coolant_temp,
    &fuel_quantity,
    &junghans_timer,
    &gear_lamps,
    &gear_lever,
    &flaps_light,
    &low_fuel_light,
    &stall_warning_light,
    &magnetos_switch,
    &starter_knob,
    &shut_down,
    &throttle_quadrant,
    &radio_adf_ez6,
    &radio_nav_e10k,
};

}  // namespace defs
