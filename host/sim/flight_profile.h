// A flight profile: simulation values over time, for a demonstration flight
// that drives the panel. A text file of key points, one per line:
//
//   TIME_S TOKEN=VALUE [TOKEN=VALUE ...]     (# or // starts a comment)
//
// Times rise from line to line. Between two key points that name a token its
// value moves linearly; before the first it holds the first value, after the
// last the last one.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace host {

struct FlightKey {
    double time_s = 0;
    std::map<uint32_t, double> values;
    int line = 0;
};

struct FlightProfile {
    std::vector<FlightKey> keys;
    double duration_s() const { return keys.empty() ? 0.0 : keys.back().time_s; }
    // Every token the profile names, with its value at `time_s`. Each token's key
    // points are found by binary search, so a frame costs the same however long
    // the profile is.
    std::map<uint32_t, double> values_at(double time_s) const;

    // One token's key points in time order: made from `keys` by the parser.
    struct Point {
        double time_s, value;
    };
    std::map<uint32_t, std::vector<Point>> tracks;
};

class FlightProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws FlightProfileError "path:line: message" for malformed lines, times that
// do not rise, values that are not finite, and tokens that hold packed digits
// (radio frequencies and codes), which do not move linearly.
FlightProfile parse_flight_profile(const std::string& text, const std::string& path);
FlightProfile read_flight_profile(const std::string& path);

}  // namespace host
