// The panel clock through the host: the hands from the time of day, the
// stopwatch adding up the running time while it runs, reset, the stepped bezel
// and which areas repeat while the button is held. The module is loaded from its
// file afresh for each test (and for each row that needs the state at load), so
// that every test starts from the state at load; the stopwatch and the bezel are
// read from the hands and the ring.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "host/sim/stand_in_host.h"
#include "host/core/needle_table.h"

namespace {

constexpr size_t BEZEL = 1, HOUR = 2, MINUTE = 3, COUNTER = 4, SECONDS = 5;
constexpr uint32_t TOKEN_TIME_OF_DAY = 557, TOKEN_RUNNING_TIME = 604;
constexpr double TWELVE_DEG = 270.0;  // host angles: clockwise from 3 o'clock

// Click points inside each area.
constexpr int CROWN_X = 132, CROWN_Y = 284;
constexpr int PIN_X = 212, PIN_Y = 293;
constexpr int FORWARD_X = 37, BACK_X = 238, EDGE_Y = 136;

class JunghansTimer : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override {
        for (const std::string& p : h.problems()) ADD_FAILURE() << p;
    }
    // A fresh host (so the module is loaded anew) with one clock, installed.
    void start() {
        if (g != nullptr) {
            for (const std::string& p : h.problems()) ADD_FAILURE() << p;
            host_.reset();  // unloads the module
            host_.emplace();
        }
        h.add_module_dir(MODULE_DIR);
        std::string error;
        g = h.add_gauge("Korvane", "Junghans_Timer", host::GaugeLine{}, 0, &error);
        ASSERT_NE(g, nullptr) << error;
        h.install_all();
    }
    // The bezel's step, from the ring's rotation at an update.
    int bezel_step() {
        h.update(*g);
        return static_cast<int>(g->elements[BEZEL].value_rotation / 6.0);
    }
    // One update with the running time at `t` seconds.
    void at(double t) {
        h.vars().set_number(TOKEN_RUNNING_TIME, t);
        h.update(*g);
    }
    void click(int x, int y) { ASSERT_TRUE(h.click(*g, x, y, MOUSE_LEFTSINGLE).hit) << x << "," << y; }
    void start_stop() { click(CROWN_X, CROWN_Y); }
    double seconds_hand() const { return g->elements[SECONDS].value; }
    double counter_hand() const { return g->elements[COUNTER].value; }
    // Clockwise from 12 o'clock, in [0, 360).
    double from_twelve(size_t element) const {
        return host::normalize_deg(g->elements[element].angle_deg - TWELVE_DEG);
    }

    std::optional<host::Host> host_{std::in_place};
    host::Host& h = *host_;  // the same storage after every start()
    host::GaugeInstance* g = nullptr;
};

TEST_F(JunghansTimer, ClockHandsFollowTheTimeOfDay) {
    struct Row {
        double seconds;
        double hour_deg, minute_deg;
    } rows[] = {
        {0, 0, 0},
        {3 * 3600 + 30 * 60, 105, 180},  // 3:30
        {13 * 3600 + 15 * 60, 37.5, 90},  // 13:15 on a twelve-hour dial
        {23 * 3600 + 59 * 60 + 59, 359.9916667, 359.9},
    };
    for (const Row& r : rows) {
        h.vars().set_number(TOKEN_TIME_OF_DAY, r.seconds);
        h.update(*g);
        EXPECT_NEAR(from_twelve(HOUR), r.hour_deg, 1e-5) << r.seconds;
        EXPECT_NEAR(from_twelve(MINUTE), r.minute_deg, 1e-5) << r.seconds;
    }
}

TEST_F(JunghansTimer, StartedAt100AndReadAt161Point7Shows61OnBothHands) {
    at(100.0);
    start_stop();
    at(161.7);
    EXPECT_EQ(seconds_hand(), 61.0);
    EXPECT_EQ(counter_hand(), 61.0) << "the second hand's call in the same update adds nothing";
    EXPECT_NEAR(from_twelve(SECONDS), 6.0, 1e-9) << "one second past 12";
    EXPECT_NEAR(from_twelve(COUNTER), 24.4, 1e-9);
    // 61.7 s measured: 0.299 s later still 61, 0.3 s later 62.
    at(161.999);
    EXPECT_EQ(seconds_hand(), 61.0);
    at(162.0);
    EXPECT_EQ(seconds_hand(), 62.0);
}

TEST_F(JunghansTimer, TimeStoppedIsNeverCounted) {
    at(1000.0);
    start_stop();  // run
    at(1010.5);
    start_stop();  // stop after 10.5 s
    at(1020.0);
    at(1030.5);    // 20 s stopped
    start_stop();  // run again
    at(1033.0);
    at(1035.5);
    start_stop();  // stop after 5 s
    at(1100.0);
    EXPECT_EQ(seconds_hand(), 15.0);
    EXPECT_EQ(counter_hand(), 15.0);
    // 15.5 s measured: run again, 0.499 s later still 15, 0.5 s later 16.
    start_stop();
    at(1100.499);
    EXPECT_EQ(seconds_hand(), 15.0);
    at(1100.5);
    EXPECT_EQ(seconds_hand(), 16.0);
}

TEST_F(JunghansTimer, ResetWhileRunningGoesOnFromZero) {
    at(50.0);
    start_stop();
    at(90.0);
    ASSERT_EQ(seconds_hand(), 40.0);
    click(PIN_X, PIN_Y);
    at(92.5);
    EXPECT_EQ(seconds_hand(), 2.0) << "0 plus the time since the previous update";
    at(93.5);
    EXPECT_EQ(seconds_hand(), 3.0) << "still running";
    at(95.0);
    EXPECT_EQ(seconds_hand(), 5.0);
}

TEST_F(JunghansTimer, ResetWhileStoppedShowsZero) {
    at(10.0);
    start_stop();
    at(30.0);
    start_stop();
    at(40.0);
    ASSERT_EQ(seconds_hand(), 20.0);
    click(PIN_X, PIN_Y);
    at(50.0);
    EXPECT_EQ(seconds_hand(), 0.0);
    at(60.0);
    EXPECT_EQ(seconds_hand(), 0.0) << "still stopped";
}

// The host's running time set back: the stopwatch falls with it, below zero too.
TEST_F(JunghansTimer, RunningTimeSetBackTurnsTheHandsBack) {
    at(100.0);
    start_stop();
    at(103.0);
    at(90.0);
    EXPECT_EQ(seconds_hand(), -10.0);
    EXPECT_NEAR(from_twelve(SECONDS), 300.0, 1e-9);
}

// A running time that is not a number (or infinite) is passed over: the time
// measured so far is kept and counting goes on from the next good value.
TEST_F(JunghansTimer, RunningTimeThatIsNotANumberKeepsTheStopwatchTime) {
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    at(10.0);
    start_stop();
    at(20.0);
    for (double t : bad) {
        at(t);
        EXPECT_EQ(seconds_hand(), 10.0) << t;
    }
    at(25.0);
    EXPECT_EQ(seconds_hand(), 15.0);
    // A jump too large for a sum of doubles is not taken either.
    at(1.7e308);
    at(-1.7e308);
    EXPECT_TRUE(std::isfinite(seconds_hand()));
    EXPECT_TRUE(std::isfinite(counter_hand()));
}

struct BezelRow {
    int start;
    int clicks;  // positive: forward, negative: back
    int step;
};

TEST_F(JunghansTimer, BezelStepsWrapWithTheSignOfTheCount) {
    const BezelRow rows[] = {
        {0, -1, -1},
        {0, -6, -6},
        {0, 60, 0},
        {0, -60, 0},
        {59, 1, 0},
        {-59, -1, 0},
        {-59, 1, -58},
        {30, 45, 15},
        {5, -10, -5},
    };
    for (const BezelRow& r : rows) {
        start();  // the ring at 0, then turned to the row's start
        for (int i = 0; i < std::abs(r.start); ++i) click(r.start > 0 ? FORWARD_X : BACK_X, EDGE_Y);
        ASSERT_EQ(bezel_step(), r.start);
        for (int i = 0; i < std::abs(r.clicks); ++i) click(r.clicks > 0 ? FORWARD_X : BACK_X, EDGE_Y);
        h.update(*g);
        EXPECT_EQ(g->elements[BEZEL].value_rotation, 6.0 * r.step) << r.start << " " << r.clicks;
    }
}

TEST_F(JunghansTimer, BezelBackOnceTurnsTheRingSixDegreesClockwise) {
    click(BACK_X, EDGE_Y);
    h.update(*g);
    EXPECT_EQ(g->elements[BEZEL].value_rotation, -6.0);
    EXPECT_NEAR(g->elements[BEZEL].sprite_rotation_deg, -6.0, 1e-12) << "anticlockwise for positive";
}

// Holding the pin or a bezel edge repeats; the crown acts once per click.
TEST_F(JunghansTimer, RepeatWhileHeldOnPinAndEdgesOnly) {
    struct Row {
        int x, y;
        bool repeats;
        const char* what;
    } rows[] = {
        {CROWN_X, CROWN_Y, false, "crown"},
        {PIN_X, PIN_Y, true, "reset pin"},
        {FORWARD_X, EDGE_Y, true, "bezel forward"},
        {BACK_X, EDGE_Y, true, "bezel back"},
    };
    for (const Row& r : rows) {
        EXPECT_TRUE(h.click(*g, r.x, r.y, MOUSE_LEFTSINGLE).hit) << r.what;
        EXPECT_EQ(h.click(*g, r.x, r.y, MOUSE_DOWN_REPEAT).hit, r.repeats) << r.what;
        EXPECT_FALSE(h.click(*g, r.x, r.y, MOUSE_RIGHTSINGLE).hit) << r.what;
    }
    const int step = bezel_step();
    ASSERT_EQ(step, 0) << "two steps forward and two back";
    for (int i = 0; i < 3; ++i) h.click(*g, FORWARD_X, EDGE_Y, MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT);
    EXPECT_EQ(bezel_step(), step + 3);
    // The crown clicked once above: the stopwatch runs. Stopped, it stays stopped.
    at(0.0);
    at(1.0);
    ASSERT_EQ(seconds_hand(), 1.0) << "running";
    start_stop();
    h.click(*g, CROWN_X, CROWN_Y, MOUSE_DOWN_REPEAT);
    at(3.0);
    EXPECT_EQ(seconds_hand(), 1.0) << "holding the crown does not toggle it again";
}

TEST_F(JunghansTimer, ClicksSendNoKeyEventsAndTheWholeGaugeHasItsHelpId) {
    const std::pair<int, int> areas[] = {{CROWN_X, CROWN_Y}, {PIN_X, PIN_Y}, {FORWARD_X, EDGE_Y}, {BACK_X, EDGE_Y}};
    for (auto [x, y] : areas) EXPECT_TRUE(h.click(*g, x, y, MOUSE_LEFTSINGLE).events.empty());
    EXPECT_EQ(h.tooltip(*g, 138, 139), host::host_tooltip_text(0xAB16));
    EXPECT_EQ(h.tooltip(*g, CROWN_X, CROWN_Y), host::host_tooltip_text(0xAB16));
    EXPECT_FALSE(h.click(*g, 138, 139, MOUSE_LEFTSINGLE).hit);
}

// The stopwatch and the bezel belong to the module, not to one instance.
TEST_F(JunghansTimer, StateOutlivesTheGaugeAndIsSharedByInstances) {
    at(0.0);
    start_stop();
    click(FORWARD_X, EDGE_Y);
    at(12.0);
    std::string error;
    host::GaugeInstance* second = h.add_gauge("Korvane", "Junghans_Timer", host::GaugeLine{}, 0, &error);
    ASSERT_NE(second, nullptr) << error;
    h.install_all();
    h.vars().set_number(TOKEN_RUNNING_TIME, 14.0);
    h.update(*second);
    EXPECT_EQ(second->elements[SECONDS].value, 14.0);
    EXPECT_EQ(second->elements[BEZEL].value_rotation, 6.0);
    h.click(*second, CROWN_X, CROWN_Y, MOUSE_LEFTSINGLE);  // stops it
    at(20.0);
    EXPECT_EQ(seconds_hand(), 14.0);
}

}  // namespace
