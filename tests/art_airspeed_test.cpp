// The Airspeed bitmaps as the build wrote them: marks where the needle points,
// faces opaque inside the dial, the bezel's window clear, the needle pointing
// right from its pivot. And the generator's refusal of tables it cannot use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art/airspeed_art.h"
#include "art/bitmap.h"
#include "art/toolkit.h"
#include "host/core/needle_table.h"
#include "module/gauge_builders.h"
#include "module/gauge_model.h"
#include "tests/art_test_support.h"

namespace {

using art_test::load;
using art_test::luma;

using namespace art::airspeed;

const NEEDLE& airspeed_needle(int element) {
    // The element is cast without a check, so callers pass only numbers of needle elements, 3 and
    // 4 here.
    return reinterpret_cast<const NEEDLE&>(art::gauge_element(art::korvane_gauge("Airspeed"), element));
}

// Brightest pixel on the ray from the pivot at `angle_deg`, between two radii.
int brightest_on_ray(const art::DecodedBmp& bmp, PIXPOINT pivot, double angle_deg, double r0, double r1) {
    // Walks the ray in half-pixel steps, rounding each point to a pixel and skipping those outside
    // the bitmap, and returns 0 when no point falls inside; angles are screen degrees with y
    // downward, so they turn clockwise.
    int best = 0;
    for (double r = r0; r <= r1; r += 0.5) {
        int x = int(std::lround(pivot.x + r * std::cos(angle_deg * M_PI / 180)));
        int y = int(std::lround(pivot.y + r * std::sin(angle_deg * M_PI / 180)));
        if (x < 0 || y < 0 || x >= bmp.width || y >= bmp.height) continue;
        best = std::max(best, luma(bmp.pixel(x, y)));
    }
    return best;
}

// The band every mark crosses, kept clear of the marks' ends.
constexpr double BAND_OUTER = TICK_OUTER_RADIUS - 1.5;
// The band is MINOR_LENGTH - 3 pixels deep, 1.5 pixels in from each end of a minor mark.
constexpr double BAND_INNER = TICK_OUTER_RADIUS - MINOR_LENGTH + 1.5;
// A mark must reach BRIGHT somewhere in the band, and the face between marks must stay at or below
// DARK everywhere in it.
constexpr int BRIGHT = 150;  // paint of a mark
constexpr int DARK = 90;     // the face between marks

// A face bitmap, the needle element that reads it, and the scale's first and last values with the
// spacing of its minor marks.
struct Face {
    int bitmap;
    int needle_element;
    double first, last, minor_step;
};
const Face faces[] = {
    {300, 3, 80, 750, 10},  // km/h
    {330, 4, 40, 400, 5},   // knots
};

TEST(AirspeedFaces, EveryTableRowOfTheScaleHasAMarkOnItsPointDirection) {
    for (const Face& f : faces) {
        SCOPED_TRACE("bitmap " + std::to_string(f.bitmap));
        art::DecodedBmp bmp = load(f.bitmap);
        ASSERT_EQ(bmp.width, 300);
        const NEEDLE& n = airspeed_needle(f.needle_element);
        const PIXPOINT pivot = n.header.position;
        int rows_on_scale = 0;
        for (uint32_t i = 0; i < n.nonlinearity_table_size; ++i) {
            const NONLINEARITY& row = n.nonlinearity_table[i];
            if (row.value < f.first || row.value > f.last) continue;
            // Direction from the pivot to the row's point in screen degrees; rows whose value lies
            // outside the printed scale are skipped above.
            double direction = std::atan2(row.pt.y - pivot.y, row.pt.x - pivot.x) * 180 / M_PI;
            EXPECT_GE(brightest_on_ray(bmp, pivot, direction, BAND_INNER, BAND_OUTER), BRIGHT)
                << "row " << i + 1 << " (value " << row.value << ")";
            ++rows_on_scale;
        }
        // At least three rows must fall on the scale, so the check cannot pass on an empty or
        // off-scale table.
        EXPECT_GE(rows_on_scale, 3);
    }
}

TEST(AirspeedFaces, MinorMarksLieWhereTheNeedlePointsAndTheFaceIsDarkBetween) {
    for (const Face& f : faces) {
        SCOPED_TRACE("bitmap " + std::to_string(f.bitmap));
        art::DecodedBmp bmp = load(f.bitmap);
        ASSERT_EQ(bmp.width, 300);
        const NEEDLE& n = airspeed_needle(f.needle_element);
        // The host's own table gives the angle for any value, so marks are checked where the
        // needle would point, not only at the rows.
        host::NeedleTable table = host::NeedleTable::from_element(n);
        // The 1e-9 slack keeps the last mark, 750 or 400, despite rounding in the repeated
        // additions.
        for (double v = f.first; v <= f.last + 1e-9; v += f.minor_step) {
            EXPECT_GE(brightest_on_ray(bmp, n.header.position, table.angle(v), BAND_INNER, BAND_OUTER), BRIGHT)
                << "mark at " << v;
            if (v + f.minor_step <= f.last + 1e-9) {
                // Halfway between marks, e.g. 85 km/h between 80 and 90, must be dark, so marks
                // neither smear nor shift.
                double between = table.angle(v + f.minor_step / 2);
                EXPECT_LE(brightest_on_ray(bmp, n.header.position, between, BAND_INNER, BAND_OUTER), DARK)
                    << "between " << v << " and " << v + f.minor_step;
            }
        }
        // Below the first value of the scale the face carries no marks.
        double before = table.angle(f.first - 3 * f.minor_step);
        // Three minor steps below the first value: 50 km/h on the metric face, 25 knots on the
        // British one.
        EXPECT_LE(brightest_on_ray(bmp, n.header.position, before, BAND_INNER, BAND_OUTER), DARK);
    }
}

TEST(AirspeedFaces, DialIsOpaqueInsideAndTheCornersAreTransparent) {
    for (int id : {300, 330}) {
        SCOPED_TRACE("bitmap " + std::to_string(id));
        art::DecodedBmp bmp = load(id);
        ASSERT_EQ(bmp.height, 330);
        // Element 3's pivot serves as the centre for both faces; pure black counts as transparent,
        // and a 2-pixel ring either side of FACE_RADIUS is left unchecked for the edge.
        const PIXPOINT c = airspeed_needle(3).header.position;
        size_t holes = 0, painted_outside = 0;
        for (int y = 0; y < bmp.height; ++y)
            for (int x = 0; x < bmp.width; ++x) {
                double r = std::hypot(x - c.x, y - c.y);
                bool black = bmp.pixel(x, y) == art::Rgb8{0, 0, 0};
                if (r < FACE_RADIUS - 2 && black) ++holes;
                if (r > FACE_RADIUS + 2 && !black) ++painted_outside;
            }
        EXPECT_EQ(holes, 0u);
        EXPECT_EQ(painted_outside, 0u);
    }
}

TEST(AirspeedBezel, WindowIsTransparentAndTheRingIsPaintedAllRound) {
    art::DecodedBmp bmp = load(320);
    ASSERT_EQ(bmp.width, 300);
    ASSERT_EQ(bmp.height, 330);
    // Everything within radius 135 of the pivot must be black, the transparent window, while the
    // ring at radius 143 is sampled every 3 degrees, 120 points in all, and each must be painted.
    const PIXPOINT c = airspeed_needle(3).header.position;
    size_t painted_in_window = 0;
    for (int y = 0; y < bmp.height; ++y)
        for (int x = 0; x < bmp.width; ++x)
            if (std::hypot(x - c.x, y - c.y) < 135 && !(bmp.pixel(x, y) == art::Rgb8{0, 0, 0})) ++painted_in_window;
    EXPECT_EQ(painted_in_window, 0u);
    for (int a = 0; a < 360; a += 3) {
        int x = int(std::lround(c.x + 143 * std::cos(a * M_PI / 180)));
        int y = int(std::lround(c.y + 143 * std::sin(a * M_PI / 180)));
        EXPECT_FALSE(bmp.pixel(x, y) == (art::Rgb8{0, 0, 0})) << "ring at " << a << " degrees";
    }
}

TEST(AirspeedNeedle, PointsRightFromItsPivotWithACounterweight) {
    art::DecodedBmp bmp = load(310);
    ASSERT_EQ(bmp.width, 160);
    ASSERT_EQ(bmp.height, 56);
    // The needle's reference point inside its own bitmap, the pivot it turns about.
    const PIXPOINT pivot = airspeed_needle(3).reference;  // (43, 28)
    auto painted = [&](int x, int y) { return !(bmp.pixel(x, y) == art::Rgb8{0, 0, 0}); };
    // Painted all along the axis from the counterweight to near the tip.
    for (int x = pivot.x - 25; x <= pivot.x + 105; ++x) EXPECT_TRUE(painted(x, pivot.y)) << "x " << x;
    // right starts at 0 and left at the width, so the painted pixels on the pivot's row set both
    // extents.
    int right = 0, left = bmp.width;
    for (int x = 0; x < bmp.width; ++x)
        if (painted(x, pivot.y)) right = std::max(right, x), left = std::min(left, x);
    EXPECT_GE(right - pivot.x, 100);        // the pointer
    EXPECT_LE(pivot.x - left, 45);          // a short tail
    // The pointer side must reach farther than the tail, so a mirrored bitmap fails.
    EXPECT_GT(right - pivot.x, pivot.x - left);
    // Transparent away from the axis: the corners and the far edges.
    for (auto [x, y] : {std::pair{0, 0}, {159, 0}, {0, 55}, {159, 55}, {120, 5}, {120, 50}})
        EXPECT_FALSE(painted(x, y)) << x << "," << y;
}

// ---- tables the generator cannot place marks from ---------------------------------------

TEST(NeedleScale, UnusableTablesAndMissingElementsAreNamed) {
    // Three unusable shapes: a single row, two rows at one point, and a second row on the pivot
    // (150, 150) given in the header below.
    NONLINEARITY one_row[] = {{{150, 267}, 0.0, 0}};
    NONLINEARITY one_point[] = {{{150, 267}, 0.0, 0}, {{150, 267}, 100.0, 0}};
    NONLINEARITY on_pivot[] = {{{150, 267}, 0.0, 0}, {{150, 150}, 100.0, 0}};
    struct Case {
        NONLINEARITY* rows;
        uint32_t count;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, 0, "fewer than two rows"},
        {one_row, 1, "fewer than two rows"},
        {one_point, 2, "one point"},
        {on_pivot, 2, "row 2 lies on the pivot"},
    };
    for (const Case& c : cases) {
        // Value-initialised, so every field not set below is zero.
        NEEDLE n{};
        n.header = element_header(ELEMENT_NEEDLE, 310, {150, 150}, {43, 28}, nullptr, nullptr, nullptr, 0);
        n.nonlinearity_table = c.rows;
        n.nonlinearity_table_size = c.count;
        // needle_scale must throw ArtError; returning normally is a failure, and the message must
        // name both the where-text passed in and the reason.
        try {
            art::needle_scale(n, "Test_Gauge, element 2 (needle, bitmap 310)");
            ADD_FAILURE() << "accepted: " << c.expected;
        } catch (const art::ArtError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("Test_Gauge, element 2"), std::string::npos) << what;
            EXPECT_NE(what.find(c.expected), std::string::npos) << what;
        }
    }
}

TEST(NeedleScale, LooksUpNeedlesByGaugeAndElementNumber) {
    // Lookup by gauge name and element number builds the where-text itself; element 3 has a
    // six-row table and its pivot at x = 150.
    art::DialScale metric = art::needle_scale("Airspeed", 3);
    EXPECT_EQ(metric.where, "Airspeed, element 3 (needle, bitmap 310)");
    EXPECT_EQ(metric.pivot.x, 150);
    EXPECT_EQ(metric.table.size(), 6u);
    struct Case {
        const char* gauge;
        int element;
        const char* expected;
    };
    // Element numbers 0 and 9 both fall outside the gauge, a non-needle element is refused by
    // kind, and an unknown gauge name is refused by name.
    const Case cases[] = {
        {"Airspeed", 1, "Airspeed, element 1 (static image, bitmap 300): not a needle"},
        {"Airspeed", 9, "Airspeed has no element 9"},
        {"Airspeed", 0, "Airspeed has no element 0"},
        {"No_Such_Gauge", 1, "no gauge \"No_Such_Gauge\""},
    };
    for (const Case& c : cases) {
        try {
            art::needle_scale(c.gauge, c.element);
            ADD_FAILURE() << "accepted: " << c.expected;
        } catch (const art::ArtError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
