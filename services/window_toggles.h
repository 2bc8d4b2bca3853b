// The option runs of the eight programmable window-toggle buttons, for the tests
// and the fuzz targets; the gauges themselves reach them through their gauge
// callback and mouse function.
#pragma once

#include "module/gauge_model.h"

// Most view steps one "p" option sends: a larger count is cut to this many.
constexpr int32_t WINDOW_TOGGLE_MAX_VIEW_STEPS = 100;

// "o", "c", "t" and "p" in that order; 1 when the header has a non-empty
// parameter string (whatever it held), else 0.
int32_t run_click_options(GAUGEHDR* gauge);
// "a": closes a window once, at the first install of the header.
void run_first_install_option(GAUGEHDR* gauge);
// "b" (face bitmap 100 to 170 in tens) and "h" (help id of the outer area).
void apply_face_options(GAUGEHDR* gauge);
