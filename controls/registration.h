// The registration plate's install-time options, for the tests and the fuzz target.
#pragma once

#include "module/gauge_model.h"

// "f" (font face, cuts the parameter string there), then "r", "g", "b" (text colour
// components) applied to the plate's string element.
void apply_plate_options(GAUGEHDR* gauge);
