// The throttle quadrant's conversion of a mouse height into a lever position,
// shared by its two levers (and reached by the tests).
#pragma once

// 1 - y / height, kept within 0..1: 1 at the top edge of the area, 0 at its
// bottom edge, 1 above the area and 0 below it while dragging. Defined for
// every input: a height of 0 or less, or any NaN, gives 0 (lever closed).
double lever_fraction(double y, double height_px);
