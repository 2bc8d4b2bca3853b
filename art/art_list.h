// The gauge art files: one line per file art/<name>_art.cpp, which defines
// its rows with ART_GAUGE(<name>) (art/registry.h). Keep one X(...) per line.
#pragma once

#define ART_FILES(X) \
    X(airspeed)      \
    X(magneto)       \
    X(directional_gyro) \
    X(adf_indicator) \
    X(landing_indicator) \
    X(altimeter) \
    X(altimeter_small) \
    X(artificial_horizon) \
    X(turn_coordinator) \
    X(vertical_speed) \
    X(metric_switch) \
    X(manifold_pressure) \
    X(tachometer) \
    X(fuel_oil_pressure) \
    X(fuel_quantity) \
    X(oil_temperature) \
    X(propeller_pitch) \
    X(oil_coolant_temp) \
    X(junghans_timer) \
    X(window_toggles) \
    X(registration) \
    X(radio_xpdr) \
    X(radio_com) \
    X(nav_gps_switch) \
    X(shut_down) \
    X(magnetos_switch) \
    X(throttle_quadrant) \
    X(gear_lever) \
    X(starter_knob) \
    X(warning_lamps) \
    X(gear_lamps) \
    X(radio_adf_ez6) \
    X(radio_nav_e10k) \
    /* end of list */
