// Flight profiles for the live page's demo flight: reading the key points and
// the values between them.
#include <gtest/gtest.h>

#include <string>

#include "host/sim/flight_profile.h"

namespace {

TEST(FlightProfile, ValuesMoveLinearlyBetweenTheKeyPointsThatNameThem) {
    host::FlightProfile p = host::parse_flight_profile(
        "# runway\n"
        "0 61=0 74=0   // at rest\n"
        "\n"
        "10 61=100\n"
        "20 61=200 74=1000\n",
        "demo.flight");
    ASSERT_EQ(p.keys.size(), 3u);
    EXPECT_EQ(p.duration_s(), 20.0);
    struct Case {
        double t;
        double airspeed, altitude;
    };
    const Case cases[] = {
        {-5, 0, 0},       // before the first point: its values
        {0, 0, 0},   {5, 50, 250},
        {10, 100, 500},   // 74 runs from 0 s to 20 s: the point at 10 s does not name it
        {15, 150, 750}, {20, 200, 1000},
        {99, 200, 1000},  // after the last: its values
    };
    for (const Case& c : cases) {
        auto v = p.values_at(c.t);
        EXPECT_DOUBLE_EQ(v.at(61), c.airspeed) << c.t;
        EXPECT_DOUBLE_EQ(v.at(74), c.altitude) << c.t;
        EXPECT_EQ(v.size(), 2u);
    }
}

TEST(FlightProfile, MalformedLinesNameFileAndLine) {
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"soon 61=1\n", "f:1: a key point starts with its time in seconds, not 'soon'"},
        {"-1 61=1\n", "f:1: a key point starts with its time"},
        {"0 61=1\n0 61=2\n", "f:2: times must rise from line to line"},
        {"0 61=1\n5 61=2\n3 61=3\n", "f:3: times must rise"},
        {"0\n", "f:1: a key point names at least one TOKEN=VALUE"},
        {"0 61\n", "f:1: expected TOKEN=VALUE"},
        {"0 61=fast\n", "f:1: token 61 takes a number, not 'fast'"},
        {"0 61=nan\n", "f:1: token 61 takes a number"},
        {"0 61=1e999\n", "f:1: token 61 takes a number"},
        {"0 23=0x1810\n", "f:1: token 23 holds packed digits"},
        {"0 ATC_ID=D-ABCD\n", "f:1: ATC_ID is text"},
        {"# nothing\n", "f: no key points"},
    };
    for (const Case& c : cases) {
        try {
            host::parse_flight_profile(c.text, "f");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const host::FlightProfileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.text << " -> " << e.what();
        }
    }
}

TEST(FlightProfile, TheExampleDemoFlightReadsAndLoopsBackToItsStart) {
    host::FlightProfile p = host::read_flight_profile(std::string(SOURCE_DIR) + "/examples/demo.flight");
    EXPECT_GE(p.duration_s(), 30.0);
    EXPECT_EQ(p.values_at(0), p.values_at(p.duration_s()));
    EXPECT_THROW(host::read_flight_profile("/nonexistent.flight"), host::FlightProfileError);
}

}  // namespace
