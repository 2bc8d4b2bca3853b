// What the host makes of NaN and infinite values, for every element kind that
// takes values: one table of rules. A bad host value never lights a lamp,
// throws a needle off its scale or moves a picture off the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "host/core/evaluate.h"
#include "host/core/needle_table.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Direction from the pivot (150, 150) to a table row's point.
double towards(int x, int y) { return host::screen_angle_deg(x - 150, y - 150); }

// A table that stops at both ends' rows (the km/h airspeed needle) and one that
// covers half a turn of a pointer that turns on (the metric altimeter pointer).
const host::NeedleTable with_stop({150, 150}, {{150, 267, 0}, {136, 268, 80}, {120, 250, 100},
                                               {127, 51, 400}, {186, 260, 750}, {186, 260, 800}});
const host::NeedleTable half_turn({150, 150}, {{150, 260, 0}, {150, 40, 500}});
const host::NeedleTable no_table;

struct Rule {
    const char* element;  // element kind and the quantity the host works out
    std::function<double(double)> evaluate;
    double input;
    double expected;
};

const Rule rules[] = {
    // Needles: NaN leaves the needle on its first row; an infinite value rests on
    // the row at that end; without a table the needle is not turned.
    {"needle angle, table with stop", [](double v) { return host::needle_angle_deg(with_stop, v); }, NaN, towards(150, 267)},
    {"needle angle, table with stop", [](double v) { return host::needle_angle_deg(with_stop, v); }, Inf, towards(186, 260)},
    {"needle angle, table with stop", [](double v) { return host::needle_angle_deg(with_stop, v); }, -Inf, towards(150, 267)},
    {"needle angle, table with stop", [](double v) { return host::needle_angle_deg(with_stop, v); }, 1e308, towards(186, 260)},
    {"needle angle, half-turn table", [](double v) { return host::needle_angle_deg(half_turn, v); }, NaN, towards(150, 260)},
    {"needle angle, half-turn table", [](double v) { return host::needle_angle_deg(half_turn, v); }, Inf, towards(150, 40)},
    {"needle angle, half-turn table", [](double v) { return host::needle_angle_deg(half_turn, v); }, -Inf, towards(150, 260)},
    {"needle angle, no table", [](double v) { return host::needle_angle_deg(no_table, v); }, NaN, 0},
    {"needle angle, no table", [](double v) { return host::needle_angle_deg(no_table, v); }, Inf, 0},
    {"needle angle, no table", [](double v) { return host::needle_angle_deg(no_table, v); }, -Inf, 0},
    // Icons: NaN and negative values draw no image (-1); +inf selects an image
    // past the four any icon has, so nothing is drawn either.
    {"icon image", [](double v) { return host::icon_index_for(v); }, NaN, -1},
    {"icon image", [](double v) { return host::icon_index_for(v); }, -Inf, -1},
    {"icon image, counted up to 4", [](double v) { return std::min(host::icon_index_for(v), 4); }, Inf, 4},
    {"icon image", [](double v) { return host::icon_index_for(v); }, -0.5, -1},
    {"icon image", [](double v) { return host::icon_index_for(v); }, 1.9, 1},
    // Sliders and sprites: a shift or turn that is not finite stays at the position.
    {"slider or sprite shift, scale 0.3359375", [](double v) { return host::scaled_shift(v, 0.3359375); }, NaN, 0},
    {"slider or sprite shift, scale 0.3359375", [](double v) { return host::scaled_shift(v, 0.3359375); }, Inf, 0},
    {"slider or sprite shift, scale 0.3359375", [](double v) { return host::scaled_shift(v, 0.3359375); }, -Inf, 0},
    {"slider or sprite shift, scale 0", [](double v) { return host::scaled_shift(v, 0.0); }, Inf, 0},
    {"sprite rotation, scale -1", [](double v) { return host::sprite_rotation_deg(v, -1.0); }, NaN, 0},
    {"sprite rotation, scale -1", [](double v) { return host::sprite_rotation_deg(v, -1.0); }, Inf, 0},
    {"sprite rotation, scale 90", [](double v) { return host::sprite_rotation_deg(v, 90.0); }, -Inf, 0},
    // Moving images: NaN stands at the minimum; infinite values rest at the end
    // they lie beyond, also when the minimum is the greater bound.
    {"moving image, 0 to 20", [](double v) { return host::moving_fraction(v, 0, 20); }, NaN, 0},
    {"moving image, 0 to 20", [](double v) { return host::moving_fraction(v, 0, 20); }, Inf, 1},
    {"moving image, 0 to 20", [](double v) { return host::moving_fraction(v, 0, 20); }, -Inf, 0},
    {"moving image, 1050 to 930", [](double v) { return host::moving_fraction(v, 1050, 930); }, NaN, 0},
    {"moving image, 1050 to 930", [](double v) { return host::moving_fraction(v, 1050, 930); }, Inf, 0},
    {"moving image, 1050 to 930", [](double v) { return host::moving_fraction(v, 1050, 930); }, -Inf, 1},
};

TEST(ElementEvaluation, NanAndInfiniteValuesOfEveryKindFollowTheRules) {
    for (const Rule& r : rules) {
        double got = r.evaluate(r.input);
        EXPECT_TRUE(std::isfinite(got)) << r.element << " for " << r.input;
        EXPECT_NEAR(got, r.expected, 1e-9) << r.element << " for " << r.input;
    }
}

}  // namespace
