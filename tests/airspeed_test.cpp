// Airspeed through the host: the values and angles the host works out from the
// gauge's tables and callbacks, in both unit systems.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/sim/stand_in_host.h"
#include "tests/units_switch_helper.h"

namespace {

// Indices into gauge_->elements; element 0 and element 4, the bezel, are never hidden, and the
// library test expects five elements in all.
constexpr size_t kBritishFace = 1, kMetricNeedle = 2, kBritishNeedle = 3;
constexpr double kEps = 1e-6;

// Angle of a screen point seen from (150, 150); screen y grows downward, so (150, 267), straight
// below, gives 90 degrees, as the end of NeedlePointsWhereTheTableSays checks.
double direction_deg(int x, int y) { return host::screen_angle_deg(x - 150, y - 150); }

// The module loaded afresh from the module directory for each test; the units
// are chosen on the Metric_Switch, as a pilot chooses them.
class AirspeedTest : public ::testing::Test {
protected:
    // The airspeed gauge and the Metric_Switch are both added before install_all; a failed ASSERT
    // here ends SetUp and Google Test skips the test body, though TearDown still runs.
    void SetUp() override {
        host_.add_module_dir(MODULE_DIR);
        std::string error;
        gauge_ = host_.add_gauge("Korvane", "Airspeed", host::GaugeLine{}, 0, &error);
        ASSERT_NE(gauge_, nullptr) << error;
        switch_ = units_helper::add_metric_switch(host_);
        ASSERT_NE(switch_, nullptr);
        host_.install_all();
    }
    // The streamed message is built only when the check fails, so front() is read only from a
    // non-empty list.
    void TearDown() override { EXPECT_TRUE(host_.problems().empty()) << host_.problems().front(); }
    void set_british(int british) { units_helper::set_british(host_, *switch_, british != 0); }
    // Writes the knots to host variable 61 and updates this gauge alone; a unit choice made on the
    // switch takes effect in this update, not before.
    const host::ElementState& show(double knots) {
        host_.vars().set_number(61, knots);
        host_.update(*gauge_);
        return visible_needle();
    }
    // If both needles share one hidden state the check fails, and the metric needle is returned
    // unless it is hidden.
    const host::ElementState& visible_needle() {
        const auto& metric = gauge_->elements[kMetricNeedle];
        const auto& british = gauge_->elements[kBritishNeedle];
        EXPECT_NE(metric.hidden, british.hidden) << "exactly one needle is drawn";
        return metric.hidden ? british : metric;
    }

    host::Host host_;
    host::GaugeInstance* gauge_ = nullptr;
    host::GaugeInstance* switch_ = nullptr;
};

// Without touching the switch the gauge starts metric: the British face has no icon, and the
// hidden British needle keeps value 0 rather than taking the 100 knots.
TEST_F(AirspeedTest, MetricFaceAndNeedleRightAfterLoad) {
    show(100);
    EXPECT_EQ(gauge_->elements[kBritishFace].icon_index, -1);
    EXPECT_FALSE(gauge_->elements[kMetricNeedle].hidden);
    EXPECT_TRUE(gauge_->elements[kBritishNeedle].hidden);
    EXPECT_DOUBLE_EQ(gauge_->elements[kBritishNeedle].value, 0.0);
}

struct NeedleCase {
    int british;
    double knots;
    double value;      // what the visible needle shows
    double angle_deg;  // where it points
};

TEST_F(AirspeedTest, NeedlePointsWhereTheTableSays) {
    // The metric needle reads knots times 1.8512821, so 80 / 1.8512821 knots lands exactly on the
    // 80 km/h row; readings past the last row, 777.5 km/h or 1e9 knots converted, rest where the
    // 750 row points, and 420 knots on the British side rests on its 400 stop.
    const NeedleCase cases[] = {
        {0, 0.0, 0.0, direction_deg(150, 267)},                     // straight down
        {0, 80.0 / 1.8512821, 80.0, direction_deg(136, 268)},       // about 43.2 knots: the 80 row
        {0, 420.0, 420.0 * 1.8512821, direction_deg(186, 260)},     // 777.5 km/h rests on the 750 stop
        {0, 1e9, 1e9 * 1.8512821, direction_deg(186, 260)},
        {1, 0.0, 0.0, direction_deg(150, 267)},
        {1, 50.0, 50.0, direction_deg(118, 252)},
        {1, 420.0, 420.0, direction_deg(200, 248)},                 // the 400 stop
    };
    for (const NeedleCase& c : cases) {
        set_british(c.british);
        const host::ElementState& n = show(c.knots);
        // Relative tolerance: 1e-6 for small values, but about 1851 for the 1e9-knot case, whose
        // reading is near 1.85e9.
        EXPECT_NEAR(n.value, c.value, 1e-6 * std::fmax(1.0, std::fabs(c.value))) << c.knots;
        EXPECT_NEAR(n.angle_deg, c.angle_deg, kEps) << c.british << " " << c.knots;
    }
    EXPECT_NEAR(direction_deg(150, 267), 90.0, kEps);
}

// set_british alone leaves the elements as they were; the face, both needles and the British
// needle's raw 120-knot value change only once show runs an update.
TEST_F(AirspeedTest, UnitFlagSwitchesFaceAndNeedleAtTheNextUpdate) {
    show(120);
    set_british(1);
    EXPECT_FALSE(gauge_->elements[kMetricNeedle].hidden) << "nothing changes before the update";
    show(120);
    EXPECT_EQ(gauge_->elements[kBritishFace].icon_index, 0);
    EXPECT_TRUE(gauge_->elements[kMetricNeedle].hidden);
    EXPECT_FALSE(gauge_->elements[kBritishNeedle].hidden);
    EXPECT_DOUBLE_EQ(gauge_->elements[kBritishNeedle].value, 120.0);
    set_british(0);
    show(120);
    EXPECT_EQ(gauge_->elements[kBritishFace].icon_index, -1);
    EXPECT_FALSE(gauge_->elements[kMetricNeedle].hidden);
    EXPECT_TRUE(gauge_->elements[kBritishNeedle].hidden);
    EXPECT_FALSE(gauge_->elements[0].hidden);
    EXPECT_FALSE(gauge_->elements[4].hidden) << "the bezel stays in front";
}

TEST_F(AirspeedTest, TooltipAreasTopAndBottomHalves) {
    // The dividing line is y = 150: rows 10 and 149 give one text, rows 150 and 299 the other.
    EXPECT_EQ(host_.tooltip(*gauge_, 150, 10), host::host_tooltip_text(0x3002));
    EXPECT_EQ(host_.tooltip(*gauge_, 150, 149), host::host_tooltip_text(0x3002));
    EXPECT_EQ(host_.tooltip(*gauge_, 150, 150), host::host_tooltip_text(0x3001));
    EXPECT_EQ(host_.tooltip(*gauge_, 299, 299), host::host_tooltip_text(0x3001));
    EXPECT_FALSE(host_.click(*gauge_, 150, 150, MOUSE_LEFTSINGLE).hit) << "no child areas";
}

// Each value must leave the visible needle at a finite angle within [0, 360), in both unit
// systems.
TEST_F(AirspeedTest, NonFiniteAirspeedGivesDefinedAngles) {
    const double values[] = {std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1e308, -1e308};
    for (int british : {0, 1}) {
        set_british(british);
        for (double v : values) {
            const host::ElementState& n = show(v);
            EXPECT_TRUE(std::isfinite(n.angle_deg)) << v;
            EXPECT_GE(n.angle_deg, 0.0);
            EXPECT_LT(n.angle_deg, 360.0);
        }
    }
}

// The module as the simulator sees it: a library loaded by name.
TEST(AirspeedLibrary, LoadsFromTheModuleDirectoryAndShowsMetric) {
    // A separate host with no Metric_Switch, run with frame() instead of the fixture's update; the
    // gauge must still come up metric.
    host::Host h;
    h.add_module_dir(MODULE_DIR);
    std::string error;
    host::GaugeInstance* g = h.add_gauge("Korvane", "Airspeed", host::GaugeLine{}, 0, &error);
    ASSERT_NE(g, nullptr) << error;
    h.install_all();
    h.vars().set_number(61, 100.0);
    h.frame();
    ASSERT_EQ(g->elements.size(), 5u);
    EXPECT_EQ(g->elements[kBritishFace].icon_index, -1);
    // 100 knots times 1.8512821 gives 185.12821 km/h on the metric needle.
    EXPECT_NEAR(g->elements[kMetricNeedle].value, 185.12821, 1e-9);
    EXPECT_TRUE(g->elements[kBritishNeedle].hidden);
    // Checked here directly, as this test has no fixture TearDown.
    EXPECT_TRUE(h.problems().empty());
}

}  // namespace
