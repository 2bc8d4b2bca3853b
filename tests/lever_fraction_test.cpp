// The shared conversion of a mouse height in a slot into a lever position, on its
// own, with the module's objects linked in (the Throttle_Quadrant gauge itself is
// tested through the host in throttle_quadrant_test.cpp).
#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

#include "controls/throttle_quadrant.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(LeverFraction, OneAtTheTopZeroAtTheBottomClampedAndDefinedForAnyInput) {
    struct Row {
        double y, height, fraction;
    };
    const Row rows[] = {
        {0, 185, 1.0},         {92, 185, 1.0 - 92.0 / 185.0}, {184, 185, 1.0 - 184.0 / 185.0},
        {185, 185, 0.0},       {1000, 185, 0.0},              {-1, 185, 1.0},
        {-1e9, 185, 1.0},      {DBL_MAX, 185, 0.0},           {-DBL_MAX, 185, 1.0},
        {kInf, 185, 0.0},      {-kInf, 185, 1.0},             {kNaN, 185, 0.0},
        {10, 0, 0.0},          {0, 0, 0.0},                   {-10, 0, 0.0},
        {10, -185, 0.0},       {10, kNaN, 0.0},               {10, kInf, 1.0},
        {kInf, kInf, 0.0},     {45, 91, 1.0 - 45.0 / 91.0},   {10, DBL_MIN, 0.0},
    };
    for (const Row& r : rows) {
        double f = lever_fraction(r.y, r.height);
        EXPECT_EQ(f, r.fraction) << "y " << r.y << " height " << r.height;
    }
}

}  // namespace
