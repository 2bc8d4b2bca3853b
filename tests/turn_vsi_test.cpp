// The turn coordinator and the vertical speed indicator through the host: turn
// pointer stops, the ball, the VSI tables and stops in both unit systems (chosen
// on the Metric_Switch), which elements each unit system draws, tooltips, and
// hostile host values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "host/sim/stand_in_host.h"
#include "tests/units_switch_helper.h"

namespace {

// Not-a-number and infinity are fed to the host variables by the hostile-value test; the angle
// tolerance only absorbs rounding, because each expected angle is computed from screen points by
// the same function the gauge's angle is compared against.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kAngleEps = 1e-6;

// Gives the angle at which the point (x, y) lies as seen from the pivot, so expected needle
// positions can be written as pixel positions on the face instead of raw degrees.
double direction_deg(int x, int y, int pivot_x, int pivot_y) {
    return host::screen_angle_deg(x - pivot_x, y - pivot_y);
}

// Each test gets a fresh host holding the turn coordinator, the vertical speed indicator and a
// Metric_Switch, all installed together; the switch is there because the tests choose the VSI's
// unit system only by clicking it.
class InstrumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_.add_module_dir(MODULE_DIR);
        std::string error;
        turn_ = host_.add_gauge("Korvane", "Turn_Coordinator", host::GaugeLine{}, 0, &error);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests never dereference
        // a null gauge; the error text from add_gauge explains why the gauge could not be added.
        ASSERT_NE(turn_, nullptr) << error;
        vsi_ = host_.add_gauge("Korvane", "Vertical_Speed", host::GaugeLine{}, 0, &error);
        ASSERT_NE(vsi_, nullptr) << error;
        switch_ = units_helper::add_metric_switch(host_);
        ASSERT_NE(switch_, nullptr);
        host_.install_all();
    }
    void TearDown() override {
        // Any problem the host recorded fails the test; the message is streamed only on failure,
        // so front() is never called on an empty list.
        EXPECT_TRUE(host_.problems().empty()) << host_.problems().front();
    }
    void units(bool british) { units_helper::set_british(host_, *switch_, british); }
    // Writes one variable and then runs a whole frame, so both instruments update from the new
    // value before the test reads their elements.
    void set(uint32_t token, double value) {
        host_.vars().set_number(token, value);
        host_.frame();
    }

    host::Host host_;
    // The host owns these instances; the pointers stay valid for as long as host_ does.
    host::GaugeInstance* turn_ = nullptr;
    host::GaugeInstance* vsi_ = nullptr;
    host::GaugeInstance* switch_ = nullptr;
};

// ---- turn coordinator -------------------------------------------------------------------

enum : size_t { kTurnFace, kTurnBall, kTubeMarks, kTurnPointer, kTurnBezel };
// Host variable ids that the turn coordinator's pointer and ball are driven by in these tests.
constexpr uint32_t kTurnRate70 = 70, kBall69 = 69;

// The turn pointer turns about the point (150, 251) on the face.
double turn_direction(int x, int y) { return direction_deg(x, y, 150, 251); }

TEST_F(InstrumentTest, TurnPointerIsUprightAtZeroAndStopsBeyondFourAndAHalf) {
    // Each stop is given as the screen point of the pointer's tip when it rests at that limit.
    const double left_stop = turn_direction(60, 81), right_stop = turn_direction(240, 81);
    struct Case {
        double token;
        double value;
        double angle_deg;
    };
    // The element value is the token divided by 256: 576 / 256 = 2.25 and 1152 / 256 = 4.5. At
    // 2.25 the pointer sits exactly halfway between upright and the right stop, so the scale is
    // linear; past 4.5 the angle stays on the stop, and 1e300 shows that a huge token still lands
    // there.
    const Case cases[] = {
        {0.0, 0.0, 270.0},
        {576.0, 2.25, (270.0 + right_stop) / 2},
        {1152.0, 4.5, right_stop},
        {2304.0, 9.0, right_stop},
        {1e300, 1e300 / 256, right_stop},
        {-1152.0, -4.5, left_stop},
        {-2304.0, -9.0, left_stop},
    };
    for (const Case& c : cases) {
        set(kTurnRate70, c.token);
        const host::ElementState& p = turn_->elements[kTurnPointer];
        // The value is kept unclamped (9.0 for 2304) even though the angle stops at 4.5.
        EXPECT_DOUBLE_EQ(p.value, c.value) << c.token;
        EXPECT_NEAR(p.angle_deg, c.angle_deg, kAngleEps) << c.token;
    }
    EXPECT_NEAR((left_stop + right_stop) / 2, 270.0, kAngleEps) << "stops lie either side of upright";
}

TEST_F(InstrumentTest, TurnBallRisesOutOfTheCentreUnderFixedMarks) {
    struct Case {
        double ball;
        double shift_x, shift_y;
    };
    // Plus or minus 64 moves the ball 37 sideways and 1 up, and 128 moves it 74 sideways and 4 up,
    // so the ball climbs as it leaves the centre; negative shift_y is upward on screen.
    const Case cases[] = {{0.0, 0.0, 0.0}, {64.0, 37.0, -1.0}, {-64.0, -37.0, -1.0}, {128.0, 74.0, -4.0}};
    for (const Case& c : cases) {
        set(kBall69, c.ball);
        EXPECT_DOUBLE_EQ(turn_->elements[kTurnBall].shift_x, c.shift_x) << c.ball;
        EXPECT_DOUBLE_EQ(turn_->elements[kTurnBall].shift_y, c.shift_y) << c.ball;
        // The tube marks keep image 0 whatever the ball does.
        EXPECT_EQ(turn_->elements[kTubeMarks].icon_index, 0);
    }
    EXPECT_EQ(host_.tooltip(*turn_, 150, 150), host::host_tooltip_text(0x3090));
}

// ---- vertical speed indicator -------------------------------------------------------------

enum : size_t { kMetricFace, kBritishFace, kBritishNeedle, kMetricNeedle, kMetricCover, kVsiBezel };
constexpr uint32_t kVerticalSpeed65 = 65;
// 1000 ft/min in the token's unit of 1/256 m/s: 1000 × 0.3048 / 60 = 5.08 m/s, and 5.08 × 256 ≈
// 1300.48.
constexpr double k1000FtPerMin = 1300.4799583846413;

// Both VSI needles turn about the face centre (150, 150).
double vsi_direction(int x, int y) { return direction_deg(x, y, 150, 150); }

TEST_F(InstrumentTest, VsiNeedlesFollowTheirTablesAndStops) {
    const double metric_climb_stop = vsi_direction(228, 72);
    struct Case {
        bool british;
        double speed;  // 1/256 m/s
        double angle_deg;
    };
    // The British needle is checked against the face marks, so its scale need not be linear. The
    // metric needle moves linearly from 180 degrees up to the stop at 3840 = 15 × 256, so 1300.48
    // lands 1300.48 / 3840 ≈ 0.34 of that sweep. Both needles clamp, and infinity clamps to the
    // climb stop.
    const Case cases[] = {
        {true, 0.0, 180.0},                                  // 9 o'clock
        {true, k1000FtPerMin, vsi_direction(65, 78)},        // first climb mark
        {true, -k1000FtPerMin, vsi_direction(65, 222)},
        {true, 3 * k1000FtPerMin, vsi_direction(177, 45)},
        {true, 6 * k1000FtPerMin, vsi_direction(259, 130)},  // the 6000 ft/min stop
        {true, 9000.0, vsi_direction(259, 130)},
        {true, -9000.0, vsi_direction(259, 170)},
        {true, -1e300, vsi_direction(259, 170)},
        {false, 0.0, 180.0},
        {false, k1000FtPerMin, 180.0 + (metric_climb_stop - 180.0) * k1000FtPerMin / 3840.0},  // 5.08 m/s
        {false, 3840.0, metric_climb_stop},                  // 15 m/s
        {false, 5000.0, metric_climb_stop},
        {false, -5000.0, vsi_direction(228, 228)},           // rests on the -15 m/s stop
        {false, kInf, metric_climb_stop},
    };
    for (const Case& c : cases) {
        // The cases alternate between unit systems, so the switch is set before each value is
        // written.
        units(c.british);
        set(kVerticalSpeed65, c.speed);
        // Only the needle that the chosen unit system shows is checked.
        const size_t shown = c.british ? kBritishNeedle : kMetricNeedle;
        EXPECT_NEAR(vsi_->elements[shown].angle_deg, c.angle_deg, kAngleEps)
            << c.british << " " << c.speed;
    }
}

TEST_F(InstrumentTest, VsiShowsOneUnitSystemAndBothNeedlesKeepTheirValue) {
    struct Case {
        bool british;
        int british_face, metric_cover;
        bool british_needle_hidden, metric_needle_hidden;
    };
    // The cases go metric, British, metric, so the switch is seen to work in both directions; an
    // icon_index of -1 means the element draws no image.
    const Case cases[] = {{false, -1, 0, true, false}, {true, 0, -1, false, true}, {false, -1, 0, true, false}};
    for (const Case& c : cases) {
        units(c.british);
        set(kVerticalSpeed65, 777.0);
        SCOPED_TRACE(c.british);
        EXPECT_EQ(vsi_->elements[kBritishFace].icon_index, c.british_face);
        EXPECT_EQ(vsi_->elements[kMetricCover].icon_index, c.metric_cover);
        EXPECT_EQ(vsi_->elements[kBritishNeedle].hidden, c.british_needle_hidden);
        EXPECT_EQ(vsi_->elements[kMetricNeedle].hidden, c.metric_needle_hidden);
        // A hidden needle still receives the value, so it is already in place when the other unit
        // system is chosen.
        EXPECT_EQ(vsi_->elements[kBritishNeedle].value, 777.0) << "value kept while hidden";
        EXPECT_EQ(vsi_->elements[kMetricNeedle].value, 777.0) << "value kept while hidden";
        EXPECT_FALSE(vsi_->elements[kMetricFace].hidden);
        EXPECT_FALSE(vsi_->elements[kVsiBezel].hidden);
    }
    // The tooltip depends on the point: near the top edge the VSI gives one host text, and at the
    // centre it gives another.
    EXPECT_EQ(host_.tooltip(*vsi_, 150, 10), host::host_tooltip_text(0x3099));
    EXPECT_EQ(host_.tooltip(*vsi_, 150, 150), host::host_tooltip_text(0x3098));
}

TEST_F(InstrumentTest, NonFiniteAndHugeHostValuesKeepEveryElementDefined) {
    const double values[] = {kNaN, kInf, -kInf, 1e308, -1e308, 1e155};
    for (bool british : {false, true}) {
        units(british);
        for (double v : values) {
            // All three tokens are written before a single frame, so both gauges see the hostile
            // value at the same time.
            for (uint32_t token : {kBall69, kTurnRate70, kVerticalSpeed65}) host_.vars().set_number(token, v);
            host_.frame();
            SCOPED_TRACE(v);
            // Only the geometry of every element in both gauges is checked here; the stored values
            // may be anything.
            for (const host::GaugeInstance* g : {turn_, vsi_}) {
                for (const host::ElementState& e : g->elements) {
                    EXPECT_TRUE(std::isfinite(e.angle_deg));
                    EXPECT_TRUE(std::isfinite(e.shift_x));
                    EXPECT_TRUE(std::isfinite(e.shift_y));
                }
            }
        }
    }
}

}  // namespace
