// Flaps_Light, Low_Fuel_Light and Stall_Warning_Light through the stand-in host,
// the module loaded from the module directory afresh for each test: the flap
// steps and their tooltip texts, the flap lamp test, the low-fuel lamp's steady
// and flashing ranges, the stall lamp.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "host/sim/stand_in_host.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr uint32_t TOKEN_FLAPS = 330, TOKEN_FUEL = 289, TOKEN_STALL = 67, TOKEN_TIME = 604;
constexpr size_t LAMP = 1;  // each gauge: housing, lamp
constexpr int LIT = 0, DARK = -1;

class WarningLampsTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.add_module_dir(MODULE_DIR);
        std::string error;
        for (auto [gauge, name] : {std::pair{&flaps, "Flaps_Light"}, std::pair{&fuel, "Low_Fuel_Light"},
                                   std::pair{&stall, "Stall_Warning_Light"}}) {
            *gauge = h.add_gauge("Korvane", name, host::GaugeLine{}, 0, &error);
            ASSERT_NE(*gauge, nullptr) << error;
        }
        h.install_all();
    }
    void TearDown() override { EXPECT_TRUE(h.problems().empty()) << h.problems().front(); }

    int show(host::GaugeInstance* g, uint32_t token, double value) {
        h.vars().set_number(token, value);
        h.update(*g);
        return g->elements[LAMP].icon_index;
    }
    std::string flaps_tooltip() { return h.tooltip(*flaps, 30, 20).value_or("(none)"); }
    static std::string flaps_text(const std::string& position) {
        return "Flaps position light (" + position + ")";
    }

    host::Host h;
    host::GaugeInstance* flaps = nullptr;
    host::GaugeInstance* fuel = nullptr;
    host::GaugeInstance* stall = nullptr;
};

TEST_F(WarningLampsTest, FlapsTooltipSaysUpBeforeTheFirstUpdate) {
    EXPECT_EQ(flaps_tooltip(), flaps_text("up"));
}

// Thresholds 4500, 7200, 11500 and 15500, each belonging to the step below it.
TEST_F(WarningLampsTest, FlapLampStepsAndTheirNames) {
    struct Row {
        double position;
        int image;
        const char* name;
    };
    const Row rows[] = {
        {0, DARK, "up"},          {4500, DARK, "up"},       {4500.001, 0, "10\xB0"},
        {7200, 0, "10\xB0"},      {7200.5, 1, "16\xB0"},    {11500, 1, "16\xB0"},
        {11500.5, 2, "25\xB0"},   {15500, 2, "25\xB0"},     {15500.001, 3, "full"},
        {16384, 3, "full"},       {-100, DARK, "up"},       {kNaN, DARK, "up"},
        {kInf, 3, "full"},        {-kInf, DARK, "up"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("flaps " + std::to_string(r.position));
        EXPECT_EQ(show(flaps, TOKEN_FLAPS, r.position), r.image);
        EXPECT_EQ(flaps_tooltip(), flaps_text(r.name));
    }
}

// 27 lamp updates with index 4 (one past the four images) and "lamp test", then
// the position again; no sound, no key event.
TEST_F(WarningLampsTest, FlapLampTestShowsIndexFourFor27Updates) {
    EXPECT_EQ(show(flaps, TOKEN_FLAPS, 0), DARK);
    host::ClickResult c = h.click(*flaps, 30, 20, MOUSE_LEFTSINGLE);
    ASSERT_TRUE(c.hit);
    EXPECT_TRUE(c.events.empty());
    for (int update = 1; update <= 27; ++update) {
        ASSERT_EQ(show(flaps, TOKEN_FLAPS, 0), 4) << "update " << update;
        ASSERT_EQ(flaps->elements[LAMP].value, 4.0);
        ASSERT_EQ(flaps_tooltip(), flaps_text("lamp test")) << "update " << update;
    }
    EXPECT_EQ(show(flaps, TOKEN_FLAPS, 0), DARK);
    EXPECT_EQ(flaps_tooltip(), flaps_text("up"));
}

// Holding the button repeats the click, and every repeat starts the 27 again.
TEST_F(WarningLampsTest, HoldingTheButtonKeepsTheFlapLampTestRunning) {
    const uint32_t held = MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT;
    ASSERT_TRUE(h.click(*flaps, 1, 1, held).hit);
    for (int update = 1; update <= 20; ++update) show(flaps, TOKEN_FLAPS, 12000);
    ASSERT_TRUE(h.click(*flaps, 66, 42, held).hit);
    for (int update = 1; update <= 27; ++update)
        ASSERT_EQ(show(flaps, TOKEN_FLAPS, 12000), 4) << "update " << update << " after the repeat";
    EXPECT_EQ(show(flaps, TOKEN_FLAPS, 12000), 2);
    EXPECT_EQ(flaps_tooltip(), flaps_text("25\xB0"));
    EXPECT_FALSE(h.click(*flaps, 30, 20, MOUSE_RIGHTSINGLE).hit);
}

// Steady below a twentieth of the tank, flashing (lit in the second half of each
// 0.5 s) below a tenth, dark above.
TEST_F(WarningLampsTest, LowFuelLampSteadyFlashingAndDark) {
    struct Row {
        double level;
        int at_12_3, at_12_2;  // fmod 0.3 (second half) and 0.2 (first half)
    };
    const Row rows[] = {
        {0, LIT, LIT},          {419429.99, LIT, LIT},   {-5, LIT, LIT},     {-kInf, LIT, LIT},
        {419430, LIT, DARK},    {600000, LIT, DARK},     {838859.99, LIT, DARK},
        {838860, DARK, DARK},   {8388608, DARK, DARK},   {kInf, DARK, DARK}, {kNaN, DARK, DARK},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("fuel " + std::to_string(r.level));
        h.vars().set_number(TOKEN_TIME, 12.3);
        EXPECT_EQ(show(fuel, TOKEN_FUEL, r.level), r.at_12_3);
        h.vars().set_number(TOKEN_TIME, 12.2);
        EXPECT_EQ(show(fuel, TOKEN_FUEL, r.level), r.at_12_2);
    }
}

// A running time that is no finite number cannot flash the lamp: it burns; a
// negative time flashes like any other.
TEST_F(WarningLampsTest, LowFuelLampWithoutAUsableClockBurnsSteadily) {
    const struct {
        double time_s;
        int lamp;
    } rows[] = {{kNaN, LIT}, {kInf, LIT}, {-kInf, LIT}, {-0.1, LIT}, {-0.3, DARK}, {1e300, DARK}};
    for (const auto& r : rows) {
        h.vars().set_number(TOKEN_TIME, r.time_s);
        EXPECT_EQ(show(fuel, TOKEN_FUEL, 600000), r.lamp) << r.time_s;
    }
    h.vars().set_number(TOKEN_TIME, kNaN);
    EXPECT_EQ(show(fuel, TOKEN_FUEL, 838860), DARK) << "a full enough tank stays dark";
}

TEST_F(WarningLampsTest, StallLampLitForAnyPositiveSignal) {
    const struct {
        double signal;
        int lamp;
    } rows[] = {{0, DARK}, {-0.0, DARK}, {-1, DARK}, {1e-9, LIT}, {1, LIT}, {kInf, LIT}, {-kInf, DARK},
                {kNaN, DARK}};
    for (const auto& r : rows) EXPECT_EQ(show(stall, TOKEN_STALL, r.signal), r.lamp) << r.signal;
}

// Failure 20 (action 3) hides the low-fuel and stall lamps.
TEST_F(WarningLampsTest, FailureTwentyHidesTheRedLamps) {
    h.set_failure(20, true);
    show(fuel, TOKEN_FUEL, 0);
    show(stall, TOKEN_STALL, 1);
    EXPECT_TRUE(fuel->elements[LAMP].hidden);
    EXPECT_TRUE(stall->elements[LAMP].hidden);
    EXPECT_FALSE(fuel->elements[0].hidden) << "the housing stays";
}

TEST_F(WarningLampsTest, LampsWithoutClicksShowTheHostsTooltips) {
    EXPECT_EQ(h.tooltip(*fuel, 30, 20), host::host_tooltip_text(0xAB2B));
    EXPECT_EQ(h.tooltip(*stall, 30, 20), host::host_tooltip_text(0xAB8E));
    EXPECT_FALSE(h.click(*fuel, 30, 20, MOUSE_LEFTSINGLE).hit);
    EXPECT_FALSE(h.click(*stall, 30, 20, MOUSE_LEFTSINGLE).hit);
}

}  // namespace
