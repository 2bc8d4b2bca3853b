// NAV_GPS_Switch through the stand-in host: one event and one click (WAVE 10) per
// click of the lever, nothing outside the lever's area, the lever following the
// host's selection at the next frame, and selection values other than 0 and 1.
#include <gtest/gtest.h>

#include <limits>

#include "tests/com_xpdr_fixture.h"

namespace {

using namespace com_xpdr;

constexpr uint32_t TOKEN_GPS_DRIVES_NAV = 848;
constexpr uint32_t NAV_GPS_TOGGLE = 0x10347;
constexpr size_t LEVER = 1;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class NavGpsTest : public RadioFixture {
protected:
    void SetUp() override {
        RadioFixture::SetUp();
        sw = install("NAV_GPS_Switch");
    }
    int lever() {
        host_->frame();
        return sw->elements[LEVER].icon_index;
    }
    host::GaugeInstance* sw = nullptr;
};

TEST_F(NavGpsTest, EveryClickSendsTheToggleOnceAndClicksOnceWhateverTheLeverShows) {
    EXPECT_EQ(click_buffer_bytes(), kWave10Bytes);
    EXPECT_EQ(lever(), 0) << "N: the host starts on NAV guidance";
    for (int expected : {1, 0, 1}) {
        Clicked k = click(*sw, 15, 44, kLeft);
        EXPECT_TRUE(k.hit);
        EXPECT_EQ(k.events, std::vector<uint32_t>{NAV_GPS_TOGGLE});
        EXPECT_EQ(k.sounds, 1u);
        EXPECT_EQ(lever(), expected) << "the lever follows token 848 at the next frame";
    }
}

TEST_F(NavGpsTest, ClicksOutsideTheLeverAreaDoNothing) {
    struct Point {
        int x, y;
        uint32_t flags;
    } points[] = {
        {15, 5, kLeft},    // the top screw
        {15, 18, kLeft},
        {15, 69, kLeft},
        {15, 82, kLeft},   // the bottom screw
        {15, 44, kRight},  // on the lever, but the right button
    };
    for (const Point& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        Clicked k = click(*sw, p.x, p.y, p.flags);
        EXPECT_FALSE(k.hit);
        EXPECT_TRUE(k.events.empty());
        EXPECT_EQ(k.sounds, 0u);
    }
    EXPECT_TRUE(click(*sw, 15, 19, kLeft).hit) << "the area's first row";
    EXPECT_TRUE(click(*sw, 15, 68, kLeft).hit) << "its last row";
}

// The lever has no callback: its image index is token 848 as the host reads it
// (truncated toward zero; negative and NaN show none). An index past the lever's
// two images is the host's to guard: it draws what the module holds, else nothing.
TEST_F(NavGpsTest, LeverImageIsToken848ItselfWithoutACallback) {
    struct Case {
        double value;
        int image;
    } cases[] = {
        {0.0, 0}, {1.0, 1}, {0.5, 0}, {1.9, 1}, {2.0, 2}, {90.0, 90},
        {kInf, 2147483647}, {-1.0, -1}, {-kInf, -1}, {kNaN, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        host_->vars().set_number(TOKEN_GPS_DRIVES_NAV, c.value);
        EXPECT_EQ(lever(), c.image);
        EXPECT_TRUE(host_->problems().empty());
    }
}

class NavGpsSilentTest : public NavGpsTest {
protected:
    bool with_waves() const override { return false; }
};

TEST_F(NavGpsSilentTest, WithoutItsClickTheSwitchStillSendsTheToggle) {
    EXPECT_TRUE(sound_calls(STAND_IN_SOUND_CREATE_BUFFER).empty()) << "sound is off";
    Clicked k = click(*sw, 15, 44, kLeft);
    EXPECT_EQ(k.events, std::vector<uint32_t>{NAV_GPS_TOGGLE});
    EXPECT_EQ(k.sounds, 0u);
    EXPECT_EQ(lever(), 1);
}

TEST_F(NavGpsTest, TooltipIsTheHostsOverTheWholeSwitch) {
    EXPECT_EQ(tooltip(*sw, 15, 5), "NAV/GPS switch");
    EXPECT_EQ(tooltip(*sw, 15, 44), "NAV/GPS switch");
}

}  // namespace
