// Flight profiles for the live page's demo flight: reading the key points and
// the values between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "host/core/variables.h"
#include "host/sim/flight_profile.h"

namespace {

// Token 61 is named at 0, 10 and 20 s, but 74 only at 0 and 20 s, so each interpolates between its
// own neighbours. At 5 s that gives 61 = 0 + 100·5/10 = 50 and 74 = 0 + 1000·5/20 = 250.
TEST(FlightProfile, ValuesMoveLinearlyBetweenTheKeyPointsThatNameThem) {
    host::FlightProfile p = host::parse_flight_profile(
        "# runway\n"
        "0 61=0 74=0   // at rest\n"
        "\n"
        "10 61=100\n"
        "20 61=200 74=1000\n",
        "demo.flight");
    // The '#' line, the blank line and the trailing '//' comment add no key points, so exactly
    // three remain.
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
        // Each result holds only the tokens the file names (61 and 74), never an extra entry.
        EXPECT_EQ(v.size(), 2u);
    }
}

// A recorded hour: tokens named on alternate key points, some on few of them.
// Every value at times on, between and around the key points is the straight
// line between the token's neighbouring points.
TEST(FlightProfile, ALongRecordingGivesTheValuesBetweenEachTokensNeighbours) {
    // Key points lie half a second apart, so times run from 0 to 9999.5 s.
    std::string text;
    const int kKeys = 20000;
    for (int i = 0; i < kKeys; ++i) {
        text += std::to_string(i * 0.5) + " 61=" + std::to_string(i % 97);
        // Token 74 appears only on even rows, so its neighbouring points lie a whole second apart.
        if (i % 2 == 0) text += " 74=" + std::to_string(i);
        // Token 8 appears on rows 500, 1500, … 19500: twenty points at 250, 750, … 9750 s, with
        // values 0 to 19.
        if (i % 1000 == 500) text += " 8=" + std::to_string(i / 1000);
        text += "\n";
    }
    host::FlightProfile p = host::parse_flight_profile(text, "hour.flight");
    auto expect_line = [](double t, double t0, double v0, double t1, double v1) {
        return v0 + (v1 - v0) * (t - t0) / (t1 - t0);
    };
    for (double t : {-1.0, 0.0, 0.25, 1.0, 1.75, 250.0, 250.1, 4999.9, 5000.6, 9999.5, 9999.75, 20000.0}) {
        auto v = p.values_at(t);
        ASSERT_EQ(v.size(), 3u) << t;
        // Times outside the key points hold the end values, so the expected value is computed at
        // the clamped time. Index i is the row at or before it: t = 1.75 gives i = 3, and 61 runs
        // from 3 to 4, giving 3.5.
        double c = std::clamp(t, 0.0, (kKeys - 1) * 0.5);
        int i = int(std::floor(c / 0.5));
        // At the last row (c = 9999.5, i = 19999) there is no next point, so the row's own value
        // is expected.
        double want61 = i + 1 < kKeys ? expect_line(c, i * 0.5, i % 97, (i + 1) * 0.5, (i + 1) % 97) : i % 97;
        EXPECT_NEAR(v.at(61), want61, 1e-9) << t;
        // Index e is the even row at or before i. For t = 1.75, e = 2, and 74 runs from 2 at 1 s
        // to 4 at 2 s, giving 3.5.
        int e = i - i % 2;
        double want74 = e + 2 < kKeys ? expect_line(c, e * 0.5, e, (e + 2) * 0.5, e + 2) : e;
        EXPECT_NEAR(v.at(74), want74, 1e-9) << t;
        // Token 8 at 250 s, 750 s, ...: held before the first and after the last.
        int k = int(std::floor((c - 250.0) / 500.0));
        // Index k is token 8's point before c. For t = 250.1, k = 0, so the value is 0 + (250.1 −
        // 250)/500 = 0.0002. Below 250 s the value holds 0, and from 9750 s on it holds 19.
        double want8 = k < 0 ? 0 : k >= 19 ? 19 : expect_line(c, 250 + k * 500.0, k, 250 + (k + 1) * 500.0, k + 1);
        EXPECT_NEAR(v.at(8), want8, 1e-9) << t;
    }
}

// Each text must throw FlightProfileError, and its message must begin with the given prefix, which
// includes the file name and line. An rfind at position 0 is a starts-with test.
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
        {"0 61=fast\n", "f:1: token 61 takes a decimal number (or nan, inf, -inf), not 'fast'"},
        {"0 61=nan\n", "f:1: token 61: a flight moves finite numbers, not 'nan'"},
        {"0 61=-inf\n", "f:1: token 61: a flight moves finite numbers, not '-inf'"},
        {"0 61=1e999\n", "f:1: token 61 takes a number from -1.7976931348623157e308"},
        {"0 61=0x10\n", "f:1: token 61 takes a decimal number"},
        {std::string("0 61=5\0junk\n", 13), "f:1: a NUL byte at column 7: a flight file is text"},
        {std::string("0\0 61=5\n", 9), "f:1: a NUL byte at column 2"},
        {"0x10 61=1\n", "f:1: a key point starts with its time in seconds, not '0x10'"},
        {"inf 61=1\n", "f:1: a key point starts with its time in seconds, not 'inf'"},
        {"0 23=0x1810\n", "f:1: token 23 holds packed digits"},
        {"0 ATC_ID=D-ABCD\n", "f:1: ATC_ID is text"},
        {"# nothing\n", "f: no key points"},
    };
    for (const Case& c : cases) {
        try {
            host::parse_flight_profile(c.text, "f");
            // This line is only reached when the parser accepted the text.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const host::FlightProfileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.text << " -> " << e.what();
        }
    }
}

// A flight file reads its numbers as `set` and --set do: decimal, a leading
// zero still decimal, the smallest denormal kept.
TEST(FlightProfile, NumbersReadAsTheCommandLineReadsThem) {
    // Each value is read both by the flight parser and by Variables::set_from_text, and the two
    // doubles must be identical. The key time "010" must read as decimal 10.
    const char* values[] = {"4.9e-324", "1e-400", "010", "-0.5", "+3", "1.", ".25", "1E3", "179769313486231570e291"};
    for (const char* text : values) {
        host::FlightProfile p = host::parse_flight_profile(std::string("010 61=") + text + "\n", "f");
        ASSERT_EQ(p.keys.size(), 1u) << text;
        EXPECT_EQ(p.keys[0].time_s, 10.0) << text;
        host::Variables v;
        // The test requires set_from_text to return false for every one of these texts.
        ASSERT_FALSE(v.set_from_text(61, text)) << text;
        EXPECT_EQ(p.keys[0].values.at(61), v.number(61)) << text;
    }
}

// A device, a directory and a missing path must each throw, with a message that begins with
// "cannot read flight profile", the path and a colon.
TEST(FlightProfile, AFileIsReadOnlyWhenItIsARegularFileWithinItsLimit) {
    for (const char* path : {"/dev/zero", "/", "/nonexistent.flight"}) {
        try {
            host::read_flight_profile(path);
            ADD_FAILURE() << "read " << path;
        } catch (const host::FlightProfileError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(std::string("cannot read flight profile ") + path + ": ", 0), 0u)
                << e.what();
        }
    }
}

TEST(FlightProfile, TheExampleDemoFlightReadsAndLoopsBackToItsStart) {
    host::FlightProfile p = host::read_flight_profile(std::string(SOURCE_DIR) + "/examples/demo.flight");
    EXPECT_GE(p.duration_s(), 30.0);
    // The values at the start must equal those at the end, so a loop back to time 0 shows no jump.
    EXPECT_EQ(p.values_at(0), p.values_at(p.duration_s()));
    EXPECT_THROW(host::read_flight_profile("/nonexistent.flight"), host::FlightProfileError);
}

}  // namespace
