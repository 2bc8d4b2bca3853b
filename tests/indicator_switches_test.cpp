// The radio indicators with their receivers switched off, through the host. The
// switches belong to the radio gauges and are clicked there; the module is loaded
// from its file afresh for each test.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "host/sim/stand_in_host.h"
#include "tests/radio_switch_helper.h"

namespace {

// Negative infinity checks that a bearing that is not finite still parks the needles.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr uint32_t TOKEN_ADF_BEARING = 39;
constexpr uint32_t TOKEN_LOCALIZER = 40, TOKEN_GLIDE_PATH = 41, TOKEN_COURSE_SELECTED = 45;
constexpr uint32_t TOKEN_NAV1_FLAGS = 46, TOKEN_BEAM_COURSE = 48;
// The key event the landing indicator sends to set the NAV1 course.
constexpr uint32_t EVENT_NAV1_SET_COURSE = 0x100B4;
// Element indexes in each gauge's element chain, as read back through `elements`.
constexpr size_t COMPASS_NEEDLE = 2, HOMING_NEEDLE = 3;  // ADF_Indicator chain
constexpr size_t LOCALIZER = 1, GLIDE_PATH = 2;          // Landing_Indicator chain

class IndicatorSwitchesTest : public ::testing::Test {
protected:
    // Both gauges must load from MODULE_DIR and both radio switches must exist before
    // installation; a failed assertion ends SetUp and skips the test body.
    void SetUp() override {
        h.add_module_dir(MODULE_DIR);
        std::string error;
        adf = h.add_gauge("Korvane", "ADF_Indicator", host::GaugeLine{}, 0, &error);
        ASSERT_NE(adf, nullptr) << error;
        landing = h.add_gauge("Korvane", "Landing_Indicator", host::GaugeLine{}, 0, &error);
        ASSERT_NE(landing, nullptr) << error;
        ASSERT_NE(radio_helper::radio_of(h, radio_helper::kAdfMain), nullptr);
        ASSERT_NE(radio_helper::radio_of(h, radio_helper::kNav1Main), nullptr);
        h.install_all();
    }
    // The streamed `front()` is evaluated only when the expectation fails, so it is never called
    // on an empty list.
    void TearDown() override { EXPECT_TRUE(h.problems().empty()) << h.problems().front(); }
    void set_adf_main(bool on) { radio_helper::set_switch(h, radio_helper::kAdfMain, on); }
    void set_nav1_main(bool on) { radio_helper::set_switch(h, radio_helper::kNav1Main, on); }

    host::Host h;
    host::GaugeInstance* adf = nullptr;
    host::GaugeInstance* landing = nullptr;
};

// Both needles are worked out on either face; only one of them is drawn.
TEST_F(IndicatorSwitchesTest, AdfOffParksBothNeedlesWhateverTheBearing) {
    set_adf_main(false);
    // The parked values must not depend on the bearing, so one value per quadrant, plus a negative
    // one, is tried.
    for (double bearing : {45.0, 10.0, 200.0, -30.0, -kInf}) {
        SCOPED_TRACE(bearing);
        h.vars().set_number(TOKEN_ADF_BEARING, bearing);
        h.update(*adf);
        EXPECT_EQ(adf->elements[COMPASS_NEEDLE].value, 90.0);  // 3 o'clock
        EXPECT_EQ(adf->elements[HOMING_NEEDLE].value, 0.0);    // straight up
    }
    // Switching back on restores real needle values, which shows that the parked values came from
    // the switch.
    set_adf_main(true);
    h.vars().set_number(TOKEN_ADF_BEARING, 10.0);
    h.update(*adf);
    EXPECT_EQ(adf->elements[COMPASS_NEEDLE].value, 10.0);
    EXPECT_EQ(adf->elements[HOMING_NEEDLE].value, 10.0);
}

TEST_F(IndicatorSwitchesTest, Nav1OffCentresLandingNeedlesAndStopsCourseFollowing) {
    // The received-beam flag is set so that only the NAV1 switch decides whether the needles move.
    h.vars().set_unsigned(TOKEN_NAV1_FLAGS, 0x80);  // landing beam received
    h.vars().set_number(TOKEN_LOCALIZER, 64);
    h.vars().set_number(TOKEN_GLIDE_PATH, -30);
    // 16384 of a 65536-step circle is a quarter turn, which is why the course event carries 90.
    h.vars().set_number(TOKEN_BEAM_COURSE, 16384);  // 90 degrees
    h.vars().set_number(TOKEN_COURSE_SELECTED, 85);

    set_nav1_main(false);
    // Clearing the log right before the update means only events sent by this update are checked.
    h.model().clear_log();
    h.update(*landing);
    EXPECT_EQ(landing->elements[LOCALIZER].value, 0.0);
    EXPECT_EQ(landing->elements[GLIDE_PATH].value, 0.0);
    EXPECT_TRUE(h.model().log().empty());
    EXPECT_EQ(h.vars().number(TOKEN_COURSE_SELECTED), 85.0);

    set_nav1_main(true);
    h.model().clear_log();  // what the radio itself sent
    h.update(*landing);
    EXPECT_EQ(landing->elements[LOCALIZER].value, 64.0);
    EXPECT_EQ(landing->elements[GLIDE_PATH].value, -30.0);
    ASSERT_FALSE(h.model().log().empty());
    EXPECT_EQ(h.model().log()[0].id, EVENT_NAV1_SET_COURSE);
    // With the switch on, the gauge sends the beam course as the new selected course, and the
    // variable follows it to 90.
    EXPECT_EQ(h.model().log()[0].value, 90u);
    EXPECT_EQ(h.vars().number(TOKEN_COURSE_SELECTED), 90.0);
}

}  // namespace
