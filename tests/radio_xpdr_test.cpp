// Radio_XPDR_FUG25A6 through the stand-in host: the code on drums and knobs, the
// drums' luminous flag following the main switch, the switch's two halves, one
// event per digit click (and per repeated call while held), the aircraft model's
// digit steps, and code values whose digit groups are not digits.
#include <gtest/gtest.h>

#include <algorithm>

#include <array>

#include "tests/com_xpdr_fixture.h"

namespace {

using namespace com_xpdr;

constexpr uint32_t TOKEN_XPDR = 38;
// Chain order (0 = back): knobs units..thousands, drums units..thousands.
constexpr size_t UNITS_KNOB = 1, TENS_KNOB = 2, HUNDREDS_KNOB = 3, THOUSANDS_KNOB = 4;
constexpr size_t UNITS_DRUM = 5, TENS_DRUM = 6, HUNDREDS_DRUM = 7, THOUSANDS_DRUM = 8;
constexpr size_t SECOND_SWITCH = 9, LAMP = 10, MAIN_SWITCH = 11;
constexpr uint32_t LUMINOUS = 0x4000;
constexpr int OFF_X = 88, ON_X = 113, SWITCH_Y = 145;

// A point in each knob half, with the event it sends.
struct Half {
    const char* name;
    int x, y;
    uint32_t event;
};
constexpr Half kHalves[] = {
    {"thousands down", 150, 60, 0x10397}, {"thousands up", 176, 60, 0x10073},
    {"hundreds down", 207, 60, 0x10398},  {"hundreds up", 232, 60, 0x10074},
    {"tens down", 262, 60, 0x10399},      {"tens up", 287, 60, 0x10075},
    {"units down", 352, 68, 0x1039A},     {"units up", 377, 68, 0x10076},
};

class XpdrTest : public RadioFixture {
protected:
    void SetUp() override {
        RadioFixture::SetUp();
        xpdr = install("Radio_XPDR_FUG25A6");
    }
    void show(uint32_t packed) {
        host_->vars().set_unsigned(TOKEN_XPDR, packed);
        host_->frame();
    }
    // Thousands first, as the pilot reads them.
    std::array<double, 4> drums() const {
        return {xpdr->elements[THOUSANDS_DRUM].value_y, xpdr->elements[HUNDREDS_DRUM].value_y,
                xpdr->elements[TENS_DRUM].value_y, xpdr->elements[UNITS_DRUM].value_y};
    }
    std::array<double, 4> knobs() const {
        return {xpdr->elements[THOUSANDS_KNOB].value, xpdr->elements[HUNDREDS_KNOB].value,
                xpdr->elements[TENS_KNOB].value, xpdr->elements[UNITS_KNOB].value};
    }

    host::GaugeInstance* xpdr = nullptr;
};

TEST_F(XpdrTest, CodeShowsDigitByDigitOnDrumsAndKnobs) {
    struct Case {
        uint32_t packed;
        std::array<double, 4> digits;
    } cases[] = {
        {0x1200, {1, 2, 0, 0}},
        {0x7777, {7, 7, 7, 7}},
        {0x0000, {0, 0, 0, 0}},
        {0x4321, {4, 3, 2, 1}},
        {0x9999, {9, 9, 9, 9}},
        // Groups above 9: the code k = 1000 d1 + 100 d2 + 10 d3 + d4 of the four
        // groups, and its decimal digits. 0x00AF is k = 115.
        {0x00AF, {0, 1, 1, 5}},
        {0x0A00, {1, 0, 0, 0}},
        {0x00F0, {0, 1, 5, 0}},
        {0x0FFF, {1, 6, 6, 5}},
        {0xABCD, {11, 2, 3, 3}},
        // Bits above the low 16 count in the highest group: floor(v / 4096).
        {0x12345678, {74565, 6, 7, 8}},
        {0xFFFFFFFF, {1048576, 6, 6, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "token 38 = 0x" << c.packed);
        show(c.packed);
        EXPECT_EQ(drums(), c.digits);
        EXPECT_EQ(knobs(), c.digits);
        for (size_t drum : {UNITS_DRUM, TENS_DRUM, HUNDREDS_DRUM, THOUSANDS_DRUM}) {
            // Digit d lies d tenths along the strip of 0..9 and 0 again; the host
            // holds a thousands value past 10 at the strip's end.
            const double value = xpdr->elements[drum].value_y;
            EXPECT_DOUBLE_EQ(xpdr->elements[drum].fraction_y, std::min(value, 10.0) / 10.0);
        }
    }
}

TEST_F(XpdrTest, DrumsAreLuminousWhileTheSetIsOn) {
    show(0x1200);
    for (size_t drum : {UNITS_DRUM, TENS_DRUM, HUNDREDS_DRUM, THOUSANDS_DRUM})
        EXPECT_EQ(xpdr->elements[drum].flags, 0x83u | LUMINOUS);
    EXPECT_EQ(xpdr->elements[LAMP].icon_index, 0);
    EXPECT_EQ(xpdr->elements[MAIN_SWITCH].icon_index, 1);

    radio_helper::set_switch(*host_, radio_helper::kXpdrMain, false);
    // A stray top bit on a drum's flags is cleared by the drum itself.
    xpdr->chain[TENS_DRUM]->image_flags |= 0x80000000u;
    host_->frame();
    for (size_t drum : {UNITS_DRUM, TENS_DRUM, HUNDREDS_DRUM, THOUSANDS_DRUM})
        EXPECT_EQ(xpdr->elements[drum].flags, 0x83u);
    EXPECT_EQ(drums(), (std::array<double, 4>{1, 2, 0, 0})) << "the code shows with the set off";
    EXPECT_EQ(xpdr->elements[LAMP].icon_index, -1);
    EXPECT_EQ(xpdr->elements[MAIN_SWITCH].icon_index, 0);
    EXPECT_EQ(xpdr->elements[SECOND_SWITCH].icon_index, 0) << "the second switch never moves";
}

TEST_F(XpdrTest, EachHalfOfTheMainSwitchTurnsItOneWayOnly) {
    EXPECT_EQ(click_buffer_bytes(), kWave30Bytes);
    struct Case {
        int32_t before;
        int x;
        int32_t after;
        size_t sounds;
    } cases[] = {
        {1, ON_X, 1, 0},
        {1, OFF_X, 0, 1},
        {0, OFF_X, 0, 0},
        {0, ON_X, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "switch " << c.before << ", " << (c.x == ON_X ? "on" : "off")
                                        << " half");
        radio_helper::set_switch(*host_, radio_helper::kXpdrMain, c.before != 0);
        Clicked k = click(*xpdr, c.x, SWITCH_Y, kLeft);
        EXPECT_TRUE(k.hit);
        EXPECT_TRUE(k.events.empty());
        EXPECT_EQ(radio_helper::is_on(*host_, radio_helper::kXpdrMain), c.after != 0);
        EXPECT_EQ(k.sounds, c.sounds);
        EXPECT_EQ(tooltip(*xpdr, 100, 150),
                  std::string("Transponder (IFF) main switch (") + (c.after ? "on" : "off") + ")");
    }
}

TEST_F(XpdrTest, EveryDigitHalfSendsOneEventPerCallWhileTheSetIsOn) {
    show(0x1200);
    for (const Half& h : kHalves) {
        SCOPED_TRACE(h.name);
        Clicked k = click(*xpdr, h.x, h.y, kLeft);
        EXPECT_TRUE(k.hit);
        EXPECT_EQ(k.events, std::vector<uint32_t>{h.event});
        EXPECT_EQ(k.sounds, 0u);
        // Held down: the host calls again and again, one event each time.
        for (int repeat = 0; repeat < 3; ++repeat)
            EXPECT_EQ(click(*xpdr, h.x, h.y, kLeftHeld).events, std::vector<uint32_t>{h.event});
        EXPECT_FALSE(click(*xpdr, h.x, h.y, kRight).hit) << "the knobs answer the left button only";
    }
    radio_helper::set_switch(*host_, radio_helper::kXpdrMain, false);
    for (const Half& h : kHalves) {
        SCOPED_TRACE(h.name);
        Clicked k = click(*xpdr, h.x, h.y, kLeft);
        EXPECT_TRUE(k.hit);
        EXPECT_TRUE(k.events.empty());
    }
}

// The aircraft model keeps each digit 0 to 7, wrapping; the drums show it next frame.
TEST_F(XpdrTest, DigitStepsAreSeenInTheNextFrame) {
    struct Case {
        uint32_t packed;
        size_t half;  // index into kHalves
        std::array<double, 4> digits;
    } cases[] = {
        {0x1200, 1, {2, 2, 0, 0}},
        {0x1200, 0, {0, 2, 0, 0}},
        {0x0000, 0, {7, 0, 0, 0}},
        {0x7777, 7, {7, 7, 7, 0}},
        {0x7777, 4, {7, 7, 6, 7}},
        {0x1234, 3, {1, 3, 3, 4}},
        {0x0009, 7, {0, 0, 0, 0}},  // not a code digit: counts as 7
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.packed << ", " << kHalves[c.half].name);
        show(c.packed);
        click(*xpdr, kHalves[c.half].x, kHalves[c.half].y, kLeft);
        host_->frame();
        EXPECT_EQ(drums(), c.digits);
    }
}

TEST_F(XpdrTest, TheFaceCarriesTheHostTooltip) {
    EXPECT_EQ(tooltip(*xpdr, 200, 60), "Transponder");
    EXPECT_EQ(tooltip(*xpdr, 200, 200), "Transponder");
}

}  // namespace
