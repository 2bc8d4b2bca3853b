// The engine dials' and the clock's bitmaps as the build wrote them: every
// graduated table row has its mark through the row's point, rest positions
// carry none, needles point right from their pivots, the bezel ring's window
// lets the ring through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art/bitmap.h"
#include "art/toolkit.h"
#include "module/gauge_model.h"
#include "tests/art_test_support.h"

namespace {

using art_test::load;
using art_test::luma;

bool painted(const art::DecodedBmp& bmp, int x, int y) { return !(bmp.pixel(x, y) == art::Rgb8{0, 0, 0}); }

const NEEDLE& needle_of(const char* gauge, int element) {
    const ELEMENT_HEADER& e = art::gauge_element(art::korvane_gauge(gauge), element);
    EXPECT_EQ(e.element_type, ELEMENT_NEEDLE) << gauge << " " << element;
    return reinterpret_cast<const NEEDLE&>(e);
}

// Brightest pixel on the ray from the pivot at `angle_deg`, between two radii.
int brightest_on_ray(const art::DecodedBmp& bmp, PIXPOINT pivot, double angle_deg, double r0, double r1) {
    int best = 0;
    for (double r = r0; r <= r1; r += 0.5) {
        int x = int(std::lround(pivot.x + r * std::cos(angle_deg * M_PI / 180)));
        int y = int(std::lround(pivot.y + r * std::sin(angle_deg * M_PI / 180)));
        if (x < 0 || y < 0 || x >= bmp.width || y >= bmp.height) continue;
        best = std::max(best, luma(bmp.pixel(x, y)));
    }
    return best;
}

constexpr int BRIGHT = 150;  // paint of a mark
constexpr int DARK = 90;     // the face between marks

struct Face {
    int bitmap;
    const char* gauge;
    int needle;
    std::vector<double> marked;    // row values whose point lies on a graduation
    std::vector<double> unmarked;  // rest positions: no graduation there
};

const std::vector<Face>& faces() {
    static const std::vector<Face> f = {
        {1080, "Manifold_Pressure", 4, {1252.746, 2087.91, 2923.074, 3758.238}, {0.0}},
        {1110, "Manifold_Pressure", 3, {707.328, 2829.312, 5304.96}, {0.0}},
        {1170, "Tachometer", 2, {600, 2000, 3500, 3600}, {0}},
        {1200, "Fuel_Oil_Pressure", 2, {20508.2, 0}, {}},
        {1200, "Fuel_Oil_Pressure", 3, {0, 2050.82}, {}},
        {2460, "Oil_Temperature", 2, {491.67, 599.67, 725.67}, {}},
        {1270, "Oil_Coolant_Temp", 2, {491.67, 581.67, 671.67, 725.67}, {}},
        {1390, "Fuel_Quantity", 2, {0, 200, 400}, {}},
        {1230, "Propeller_Pitch", 3, {0.0, 0.5, 1.0}, {}},
        {1230, "Propeller_Pitch", 2, {0.0, 1.0 / 24}, {}},
    };
    return f;
}

// The mark crosses the row's own point: within 3 pixels of its distance from the pivot.
TEST(EngineFaces, EveryGraduatedRowHasAMarkThroughItsPoint) {
    for (const Face& f : faces()) {
        SCOPED_TRACE(std::string(f.gauge) + " bitmap " + std::to_string(f.bitmap) + " element " +
                     std::to_string(f.needle));
        art::DecodedBmp bmp = load(f.bitmap);
        ASSERT_GT(bmp.width, 0);
        const NEEDLE& n = needle_of(f.gauge, f.needle);
        const PIXPOINT pivot = n.header.position;
        auto check = [&](double value, bool mark) {
            bool found = false;
            for (uint32_t i = 0; i < n.nonlinearity_table_size; ++i) {
                const NONLINEARITY& row = n.nonlinearity_table[i];
                if (row.value != value) continue;
                found = true;
                double direction = std::atan2(row.pt.y - pivot.y, row.pt.x - pivot.x) * 180 / M_PI;
                double distance = std::hypot(row.pt.x - pivot.x, row.pt.y - pivot.y);
                int b = brightest_on_ray(bmp, pivot, direction, distance - 3, distance + 3);
                if (mark) EXPECT_GE(b, BRIGHT) << "row " << i + 1 << " (value " << value << ")";
                else EXPECT_LE(b, DARK) << "row " << i + 1 << " (value " << value << ")";
            }
            EXPECT_TRUE(found) << "no row of value " << value;
        };
        for (double v : f.marked) check(v, true);
        for (double v : f.unmarked) check(v, false);
    }
}

// Below the first graduation, where the needle rests, the marks' band is dark.
TEST(EngineFaces, NoMarkBetweenTheRestAndTheFirstGraduation) {
    struct Row {
        int bitmap;
        const char* gauge;
        int needle;
        double value;  // between the rest position and the first graduation
    } rows[] = {
        {1170, "Tachometer", 2, 300},       // between rest and 6
        {1080, "Manifold_Pressure", 4, 600},  // between rest and 0.6
    };
    for (const Row& r : rows) {
        art::DecodedBmp bmp = load(r.bitmap);
        const NEEDLE& n = needle_of(r.gauge, r.needle);
        host::NeedleTable table = host::NeedleTable::from_element(n);
        EXPECT_LE(brightest_on_ray(bmp, n.header.position, table.angle(r.value), 100, 125), DARK)
            << r.gauge << " at " << r.value;
    }
}

// Each needle bitmap is painted along its axis to the right of its pivot.
TEST(EngineNeedles, PointRightFromTheirPivots) {
    struct Row {
        const char* gauge;
        int element;
        int bitmap;
        int reach;  // painted at least this far right of the pivot
    } rows[] = {
        {"Manifold_Pressure", 3, 1090, 100},  {"Tachometer", 2, 1180, 100},
        {"Fuel_Oil_Pressure", 2, 1210, 58},    {"Oil_Temperature", 2, 2470, 70},
        {"Oil_Coolant_Temp", 2, 1280, 80}, {"Fuel_Quantity", 2, 1400, 95},
        {"Propeller_Pitch", 2, 1250, 66},      {"Propeller_Pitch", 3, 1240, 46},
        {"Junghans_Timer", 3, 2040, 62},       {"Junghans_Timer", 4, 2030, 84},
        {"Junghans_Timer", 5, 2020, 18},       {"Junghans_Timer", 6, 2010, 84},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.gauge) + " bitmap " + std::to_string(r.bitmap));
        const NEEDLE& n = needle_of(r.gauge, r.element);
        ASSERT_EQ(n.header.image_id, r.bitmap);
        art::DecodedBmp bmp = load(r.bitmap);
        const PIXPOINT p = n.reference;
        for (int x = p.x; x <= p.x + r.reach; ++x) EXPECT_TRUE(painted(bmp, x, p.y)) << "x " << x;
        if (bmp.height >= 10) {  // wider than a hairline: the corners stay clear
            EXPECT_FALSE(painted(bmp, bmp.width - 1, 0));
            EXPECT_FALSE(painted(bmp, bmp.width - 1, bmp.height - 1));
        }
    }
}

// The clock: sixty second marks on the seconds hand's directions, the ring's
// window open over the whole ring and shut over the dial.
TEST(JunghansTimerArt, SecondMarksOnTheHandsDirectionsAndRingWindow) {
    art::DecodedBmp face = load(2000);
    ASSERT_EQ(face.width, 280);
    ASSERT_EQ(face.height, 364);
    const NEEDLE& seconds = needle_of("Junghans_Timer", 6);
    host::NeedleTable table = host::NeedleTable::from_element(seconds);
    for (int s = 0; s < 60; ++s) {
        EXPECT_GE(brightest_on_ray(face, seconds.header.position, table.angle(s), 89, 92), BRIGHT) << s;
        EXPECT_LE(brightest_on_ray(face, seconds.header.position, table.angle(s + 0.5), 89, 92), DARK) << s;
    }
    const auto& ring = reinterpret_cast<const SPRITE&>(art::gauge_element(art::korvane_gauge("Junghans_Timer"), 2));
    art::DecodedBmp window = load(2061);
    art::DecodedBmp image = load(2060);
    const int cx = ring.header.ofs.x - ring.header.position.x, cy = ring.header.ofs.y - ring.header.position.y;
    for (int a = 0; a < 360; a += 5) {
        double rad = a * M_PI / 180;
        int x = int(std::lround(cx + 108 * std::cos(rad))), y = int(std::lround(cy + 108 * std::sin(rad)));
        EXPECT_TRUE(painted(window, x, y)) << "window over the ring at " << a;
        int ix = int(std::lround(image.width / 2.0 + 112 * std::cos(rad)));
        int iy = int(std::lround(image.height / 2.0 + 112 * std::sin(rad)));
        EXPECT_TRUE(painted(image, ix, iy)) << "ring at " << a;
        int dx = int(std::lround(image.width / 2.0 + 80 * std::cos(rad)));
        int dy = int(std::lround(image.height / 2.0 + 80 * std::sin(rad)));
        EXPECT_FALSE(painted(image, dx, dy)) << "the ring leaves the dial clear at " << a;
    }
}

}  // namespace
