// Radio_COM_SK10 through the stand-in host: the frequency on the discs and in the
// tooltip with the 25 kHz channel restored, the tuning limits of left and right
// clicks, the aircraft model's answer in the next frame, the main switch, and
// token values that are not a COM frequency at all.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/com_xpdr_fixture.h"

namespace {

using namespace com_xpdr;

constexpr uint32_t TOKEN_COM1 = 23;
constexpr uint32_t CHANNEL_DOWN = 0x10382, CHANNEL_UP = 0x10383, MHZ_DOWN = 0x10064, MHZ_UP = 0x10065;
// Chain order (0 = back).
constexpr size_t MHZ_DISC = 1, FRACTION_DISC = 2, KNOB = 4, MAIN_SWITCH = 5, LAMP = 6;
// Points on the gauge: the knob's halves, the switch, the two frequency tooltip areas.
constexpr int DOWN_X = 130, UP_X = 220, KNOB_Y = 253;
constexpr int SWITCH_X = 45, SWITCH_Y = 46;

class ComTest : public RadioFixture {
protected:
    void SetUp() override {
        RadioFixture::SetUp();
        com = install("Radio_COM_SK10");
    }
    void show(uint32_t packed) {
        host_->vars().set_unsigned(TOKEN_COM1, packed);
        host_->frame();
    }
    std::string frequency_tooltip() { return tooltip(*com, 200, 40); }
    double knob() const { return com->elements[KNOB].value_rotation; }

    host::GaugeInstance* com = nullptr;
};

std::string com_text(const char* mhz) { return std::string("Communications Radio COM1 - ") + mhz + " MHz"; }

TEST_F(ComTest, FrequencyShowsOnBothDiscsAndInTheTooltipWithTheChannelRestored) {
    struct Case {
        uint32_t packed;
        const char* shown;
        double mhz_disc, fraction_disc;
    } cases[] = {
        {0x1812, "118.125", 0.125, 0.125},
        {0x1810, "118.100", 0.100, 0.100},
        {0x1817, "118.175", 0.175, 0.175},
        {0x1815, "118.150", 0.150, 0.150},
        {0x1805, "118.050", 0.050, 0.050},
        {0x2550, "125.500", 7.500, 0.500},
        {0x3697, "136.975", 18.975, 0.975},
        // Not COM frequencies. From 0x1000 up: whole MHz 130 + ((v - 0x3000) >> 8)
        // (120 and 0x2000, 110 and 0x1000 below those), hundredths 10 x (high
        // group) + (low group) of the low byte, groups above 9 as they are.
        {0xABCD, "254.330", 136.330, 1.330},
        {0x1AF0, "121.500", 3.500, 1.500},
        {0x12341812, "1193066.125", 1193066.125 - 118.0, 0.125},
        {0xFFFFFFFF, "16777298.650", 16777297.0 + 165 / 100.0 - 118.0, 1.650},
        // Below 0x1000, where that reading would wrap round, the whole MHz are 100
        // plus the second group, read 9 above 9.
        {0x0000, "100.000", -18.000, 0.000},
        {0x0F12, "109.125", -8.875, 0.125},
        {0x0FFF, "110.650", -7.350, 1.650},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "token 23 = 0x" << c.packed);
        show(c.packed);
        EXPECT_NEAR(com->elements[MHZ_DISC].value_rotation, c.mhz_disc, 1e-9);
        EXPECT_NEAR(com->elements[FRACTION_DISC].value_rotation, c.fraction_disc, 1e-9);
        EXPECT_NEAR(com->elements[MHZ_DISC].sprite_rotation_deg, std::fmod(9.0 * c.mhz_disc, 360.0), 1e-6);
        EXPECT_NEAR(com->elements[FRACTION_DISC].sprite_rotation_deg, 90.0 * c.fraction_disc, 1e-6);
        EXPECT_EQ(frequency_tooltip(), com_text(c.shown));
        EXPECT_EQ(tooltip(*com, 175, 300), com_text(c.shown)) << "the lower tooltip area";
        host_->frame();  // the half hundredth is added once, however often the displays run
        EXPECT_EQ(frequency_tooltip(), com_text(c.shown));
    }
}

TEST_F(ComTest, TuningClicksStopAtTheBandLimits) {
    enum Half { DOWN, UP };
    struct Case {
        uint32_t packed;
        Half half;
        uint32_t flags;
        uint32_t event;  // 0: nothing is sent
    } cases[] = {
        {0x3597, UP, kLeft, CHANNEL_UP},      // 135.975 shown, read 135.97
        {0x3600, UP, kLeft, 0},
        {0x1805, DOWN, kLeft, CHANNEL_DOWN},
        {0x1802, DOWN, kLeft, 0},             // 118.025 shown, read 118.02
        {0x3450, UP, kRight, MHZ_UP},
        {0x3597, UP, kRight, 0},
        {0x1950, DOWN, kRight, MHZ_DOWN},
        {0x1897, DOWN, kRight, 0},
        // Both buttons: the left one counts.
        {0x3597, UP, kLeft | kRight, CHANNEL_UP},
        {0x1850, DOWN, kLeft | kRight, CHANNEL_DOWN},
        // Held down, the host repeats the call: one step per call.
        {0x2000, UP, kLeftHeld, CHANNEL_UP},
        // Not COM frequencies.
        {0xABCD, UP, kLeft, 0},
        {0xABCD, UP, kRight, 0},
        {0x0000, DOWN, kLeft, 0},
        {0x0000, DOWN, kRight, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "token 23 = 0x" << c.packed << ", half "
                                        << (c.half == UP ? "up" : "down") << ", flags 0x" << c.flags);
        show(c.packed);
        Clicked k = click(*com, c.half == UP ? UP_X : DOWN_X, KNOB_Y, c.flags);
        EXPECT_TRUE(k.hit);
        EXPECT_EQ(k.events, c.event != 0 ? std::vector<uint32_t>{c.event} : std::vector<uint32_t>{});
        EXPECT_EQ(k.sounds, 0u) << "tuning plays no click";
    }
}

// The aircraft model steps the packed frequency; the gauge shows it at the next frame.
TEST_F(ComTest, AClickIsSeenInTheNextFrameOnTheDiscsAndInTheTooltip) {
    show(0x1810);
    struct Step {
        int x;
        uint32_t flags;
        uint32_t packed;
        const char* shown;
    } steps[] = {
        {UP_X, kLeft, 0x1812, "118.125"},
        {UP_X, kLeftHeld, 0x1815, "118.150"},
        {UP_X, kRight, 0x1915, "119.150"},
        {DOWN_X, kLeft, 0x1912, "119.125"},
        {DOWN_X, kLeft, 0x1910, "119.100"},
        {DOWN_X, kRight, 0x1810, "118.100"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.shown);
        click(*com, s.x, KNOB_Y, s.flags);
        host_->frame();
        EXPECT_EQ(host_->vars().unsigned_value(TOKEN_COM1), s.packed);
        EXPECT_EQ(frequency_tooltip(), com_text(s.shown));
    }
    // The channel step carries into the MHz.
    show(0x3597);
    click(*com, UP_X, KNOB_Y, kLeft);
    host_->frame();
    EXPECT_EQ(frequency_tooltip(), com_text("136.000"));
    EXPECT_NEAR(com->elements[MHZ_DISC].value_rotation, 18.0, 1e-9);
    EXPECT_NEAR(com->elements[FRACTION_DISC].value_rotation, 0.0, 1e-9);
}

TEST_F(ComTest, KnobTurnsHalfAChannelMarkPerChannelAndHalfATurnPerMhz) {
    show(0x2000);
    const double start = knob();
    click(*com, UP_X, KNOB_Y, kLeft);
    click(*com, UP_X, KNOB_Y, kLeft);
    host_->frame();
    EXPECT_DOUBLE_EQ(knob() - start, 9.0);
    click(*com, UP_X, KNOB_Y, kRight);
    host_->frame();
    EXPECT_DOUBLE_EQ(knob() - start, 189.0);
    click(*com, DOWN_X, KNOB_Y, kRight);
    click(*com, DOWN_X, KNOB_Y, kLeft);
    host_->frame();
    EXPECT_DOUBLE_EQ(knob() - start, 4.5);
    EXPECT_DOUBLE_EQ(com->elements[KNOB].sprite_rotation_deg, std::fmod(-knob(), 360.0))
        << "the knob turns the other way from its value";
    // A refused step leaves the knob where it is.
    show(0x3600);
    const double at_limit = knob();
    click(*com, UP_X, KNOB_Y, kLeft);
    host_->frame();
    EXPECT_DOUBLE_EQ(knob(), at_limit);
}

TEST_F(ComTest, MainSwitchOffStopsTuningAndTheLampButNotTheDisplays) {
    show(0x1810);
    EXPECT_EQ(com->elements[MAIN_SWITCH].icon_index, 1);
    EXPECT_EQ(com->elements[LAMP].icon_index, 0);
    EXPECT_EQ(tooltip(*com, SWITCH_X, SWITCH_Y), "COM1 main switch (on)");
    EXPECT_EQ(click_buffer_bytes(), kWave30Bytes);

    Clicked off = click(*com, SWITCH_X, SWITCH_Y, kLeft);
    EXPECT_TRUE(off.hit);
    EXPECT_TRUE(off.events.empty());
    EXPECT_EQ(off.sounds, 1u);
    EXPECT_FALSE(radio_helper::is_on(*host_, radio_helper::kCom1Main));
    host_->frame();
    EXPECT_EQ(com->elements[MAIN_SWITCH].icon_index, 0);
    EXPECT_EQ(com->elements[LAMP].icon_index, -1);
    EXPECT_EQ(tooltip(*com, SWITCH_X, SWITCH_Y), "COM1 main switch (off)");

    // The clicks still read the frequency afresh; they send nothing.
    host_->vars().set_unsigned(TOKEN_COM1, 0x2550);
    for (int x : {UP_X, DOWN_X})
        for (uint32_t flags : {kLeft, kRight}) EXPECT_TRUE(click(*com, x, KNOB_Y, flags).events.empty());
    EXPECT_EQ(frequency_tooltip(), com_text("125.500"));
    host_->frame();
    EXPECT_NEAR(com->elements[MHZ_DISC].value_rotation, 7.5, 1e-9);

    Clicked on = click(*com, SWITCH_X, SWITCH_Y, kLeft);
    EXPECT_EQ(on.sounds, 1u);
    host_->frame();
    EXPECT_EQ(com->elements[LAMP].icon_index, 0);
    EXPECT_EQ(click(*com, UP_X, KNOB_Y, kLeft).events, std::vector<uint32_t>{CHANNEL_UP});
}

TEST_F(ComTest, TheSwitchAnswersOnlyALeftClickInsideIt) {
    EXPECT_FALSE(click(*com, SWITCH_X, SWITCH_Y, kRight).hit);
    EXPECT_FALSE(click(*com, 2, 2, kLeft).hit) << "the corner outside the switch";
    EXPECT_TRUE(radio_helper::is_on(*host_, radio_helper::kCom1Main));
}

}  // namespace
