// The gauge headers of the module, each defined in its gauge's own source file.
#pragma once

#include "module/gauge_model.h"

// Every header here is used in korvane.cpp only by address, through the KORVANE_GAUGES macro. A
// header declared here but left out of that macro is never handed to the host.
extern GAUGEHDR airspeed_gauge;
extern GAUGEHDR altimeter_gauge;
extern GAUGEHDR turn_coordinator_gauge;
extern GAUGEHDR artificial_horizon_gauge;
extern GAUGEHDR vertical_speed_gauge;
extern GAUGEHDR altimeter_small_gauge;
extern GAUGEHDR directional_gyro_gauge;
extern GAUGEHDR directional_gyro_small_gauge;
extern GAUGEHDR adf_indicator_gauge;
extern GAUGEHDR landing_indicator_gauge;
extern GAUGEHDR metric_switch_gauge;
extern GAUGEHDR manifold_pressure_gauge;
extern GAUGEHDR tachometer_gauge;
extern GAUGEHDR fuel_oil_pressure_gauge;
extern GAUGEHDR fuel_quantity_gauge;
extern GAUGEHDR oil_temperature_gauge;
extern GAUGEHDR propeller_pitch_gauge;
extern GAUGEHDR oil_coolant_temp_gauge;
extern GAUGEHDR junghans_timer_gauge;
extern GAUGEHDR registration_gauge;
extern GAUGEHDR kneeboard_toggle_gauge;
extern GAUGEHDR atc_toggle_gauge;
extern GAUGEHDR map_toggle_gauge;
extern GAUGEHDR invisible_toggle_gauge;
extern GAUGEHDR close_subpanel_gauge;
extern GAUGEHDR radios_toggle_gauge;
extern GAUGEHDR landing_view_toggle_gauge;
extern GAUGEHDR gps_toggle_gauge;
extern GAUGEHDR throttle_toggle_gauge;
extern GAUGEHDR compass_toggle_gauge;
extern GAUGEHDR fuel_toggle_gauge;
extern GAUGEHDR radio_xpdr_gauge;
extern GAUGEHDR radio_com_gauge;
extern GAUGEHDR nav_gps_switch_gauge;
extern GAUGEHDR shut_down_gauge;
extern GAUGEHDR magnetos_switch_gauge;
extern GAUGEHDR throttle_quadrant_gauge;
extern GAUGEHDR gear_lever_gauge;
extern GAUGEHDR starter_knob_gauge;
extern GAUGEHDR low_fuel_light_gauge;
extern GAUGEHDR stall_warning_light_gauge;
extern GAUGEHDR gear_lamps_gauge;
extern GAUGEHDR flaps_light_gauge;
// The order of the list in KORVANE_GAUGES differs from the order of these declarations. Only the
// macro's order reaches Linkage.
extern GAUGEHDR radio_adf_ez6_gauge;
extern GAUGEHDR radio_nav_e10k_gauge;
