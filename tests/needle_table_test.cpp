/*
 * Tests NeedleTable, which turns a value into a needle angle on the screen from a centre point and
 * rows of (x, y, value). Between two rows the angle moves in proportion to the value. Two rows at
 * the same point hold the needle still. Past the ends the needle stops or goes on at the end
 * pair's rate. angle() wraps its result into [0, 360), while angle_unwound() keeps turning, which
 * lets tests compare angles across the 360 wrap.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/core/needle_table.h"

namespace {

using host::NeedleRow;
using host::NeedleTable;

constexpr double kEps = 1e-6;

// Angles: clockwise on the screen from 3 o'clock; straight down is 90.
NeedleTable airspeed_metric() {
    // The centre is (150, 150), and rows are {x, y, value}. The 750 and 800 rows share a point, so
    // the needle stops from 750 up.
    return NeedleTable({150, 150}, {{150, 267, 0}, {136, 268, 80}, {120, 250, 100},
                                    {127, 51, 400}, {186, 260, 750}, {186, 260, 800}});
}

TEST(NeedleTable, RowValuesPointAtTheirRowPoints) {
    NeedleTable t = airspeed_metric();
    for (size_t i = 0; i < t.size(); ++i) {
        const NeedleRow& r = t.row(i);
        // Row 0, (150, 267), lies straight below the centre, so its expected angle is 90.
        double expected = host::screen_angle_deg(r.x - 150, r.y - 150);
        EXPECT_NEAR(t.angle(r.value), expected, kEps) << "row " << i;
    }
}

TEST(NeedleTable, TurnsClockwiseProportionallyBetweenRows) {
    NeedleTable t = airspeed_metric();
    // Unwound angles are used so that passing 360 cannot reverse the comparison or spoil the
    // midpoint.
    double a100 = t.angle_unwound(100), a400 = t.angle_unwound(400);
    EXPECT_GT(a400, a100);
    EXPECT_NEAR(t.angle_unwound(250), (a100 + a400) / 2, kEps);
}

TEST(NeedleTable, EqualPointsAtTheEndMakeAStop) {
    NeedleTable t = airspeed_metric();
    double stop = t.angle(750);
    for (double v : {760.0, 800.0, 1e6, 1e300, std::numeric_limits<double>::infinity()})
        EXPECT_NEAR(t.angle(v), stop, kEps) << v;
}

TEST(NeedleTable, BeforeTheFirstRowContinuesAtTheFirstPairsRate) {
    NeedleTable t = airspeed_metric();
    // The rate comes from the first two rows, so at -10 the angle is ten times that rate back from
    // the angle at 0.
    double rate = (t.angle_unwound(80) - t.angle_unwound(0)) / 80.0;
    EXPECT_NEAR(t.angle_unwound(-10), t.angle_unwound(0) - 10 * rate, kEps);
}

// A pointer whose table covers half a turn keeps turning past it.
TEST(NeedleTable, HalfTurnTableTurnsThroughManyRevolutions) {
    // From 270 at value 0 to 90 at value 500 is 180 degrees clockwise, or 0.36 degrees per unit.
    // So 1000 comes back to 270, 3250 gives 270 + 1170 = 1440, which is 0, and -250 gives 180.
    NeedleTable t({150, 150}, {{150, 50, 0}, {150, 250, 500}});  // 12 o'clock, then 6
    EXPECT_NEAR(t.angle(0), 270, kEps);
    EXPECT_NEAR(t.angle(250), 0, kEps);     // 3 o'clock: rows 180 apart pass clockwise
    EXPECT_NEAR(t.angle(500), 90, kEps);
    EXPECT_NEAR(t.angle(1000), 270, kEps);  // a full turn per 1000
    EXPECT_NEAR(t.angle(3250), 0, kEps);
    EXPECT_NEAR(t.angle(-250), 180, kEps);
}

// A table listing decreasing values turns anticlockwise as the value rises.
TEST(NeedleTable, DecreasingTableTurnsBackwardsAsValueRises) {
    // From 10 down to 5 the needle goes from 0 to 90, which is 18 degrees per unit, so 12 gives 0
    // - 36, or 324. The rows at 0 and -5 share a point, so the low end stops at 180.
    NeedleTable t({100, 100}, {{200, 100, 10}, {100, 200, 5}, {0, 100, 0}, {0, 100, -5}});
    EXPECT_NEAR(t.angle(10), 0, kEps);
    EXPECT_NEAR(t.angle(5), 90, kEps);
    EXPECT_NEAR(t.angle(2.5), 135, kEps);
    EXPECT_NEAR(t.angle(0), 180, kEps);
    EXPECT_NEAR(t.angle(-3), 180, kEps);   // stop at the low end
    EXPECT_NEAR(t.angle(12), 324, kEps);   // beyond the first row: 18 degrees per unit
}

TEST(NeedleTable, StopInTheMiddleHoldsForEveryValueBetween) {
    // The rows for 10 and 20 share the point (0, 10). Every value between them stays at 90, and 25
    // is halfway from 90 to 180.
    NeedleTable t({0, 0}, {{10, 0, 0}, {0, 10, 10}, {0, 10, 20}, {-10, 0, 30}});
    for (double v : {10.0, 12.5, 17.0, 20.0}) EXPECT_NEAR(t.angle(v), 90, kEps) << v;
    EXPECT_NEAR(t.angle(25), 135, kEps);
}

TEST(NeedleTable, WithoutTableTurnsByValueInDegrees) {
    // With no rows the value is the angle itself, wrapped: 725 - 720 = 5, and -30 + 360 = 330.
    NeedleTable t;
    EXPECT_NEAR(t.angle(30), 30, kEps);
    EXPECT_NEAR(t.angle(-30), 330, kEps);
    EXPECT_NEAR(t.angle(725), 5, kEps);
}

TEST(NeedleTable, NonFiniteValuesGiveDefinedAngles) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    NeedleTable half({150, 150}, {{150, 50, 0}, {150, 250, 500}});
    for (double v : {nan, inf, -inf, 1e308, -1e308}) {
        double a = half.angle(v);
        EXPECT_TRUE(std::isfinite(a)) << v;
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, 360.0);
        EXPECT_TRUE(std::isfinite(NeedleTable().angle(v)));
    }
    // NaN lands where value 0 does on this table.
    EXPECT_NEAR(half.angle(nan), 270, kEps);
}

TEST(NeedleTable, PlacementProblemsAreNamed) {
    // A single row, or two rows at one point, has no direction to measure, and the table names a
    // problem for both.
    EXPECT_TRUE(NeedleTable({0, 0}, {{1, 1, 0}}).placement_problem().has_value());
    EXPECT_TRUE(NeedleTable({0, 0}, {{1, 1, 0}, {1, 1, 5}}).placement_problem().has_value());
    EXPECT_FALSE(airspeed_metric().placement_problem().has_value());
}

}  // namespace
