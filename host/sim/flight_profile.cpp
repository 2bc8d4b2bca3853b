#include "host/sim/flight_profile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "host/core/variables.h"

namespace host {

namespace {

bool parse_double(const std::string& text, double* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (*end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

}  // namespace

void FlightProfile::index() {
    tracks.clear();
    for (const FlightKey& k : keys)
        for (const auto& [token, value] : k.values) tracks[token].push_back({k.time_s, value});
}

std::map<uint32_t, double> FlightProfile::values_at(double time_s) const {
    std::map<uint32_t, double> out;
    for (const auto& [token, points] : tracks) {
        // The first key point after the time; the one before it is at or before.
        auto after = std::upper_bound(points.begin(), points.end(), time_s,
                                      [](double t, const Point& p) { return t < p.time_s; });
        if (after == points.begin()) {
            out[token] = after->value;
        } else if (after == points.end()) {
            out[token] = points.back().value;
        } else {
            const Point& b = *(after - 1);
            out[token] = b.value + (after->value - b.value) * (time_s - b.time_s) / (after->time_s - b.time_s);
        }
    }
    return out;
}

FlightProfile parse_flight_profile(const std::string& text, const std::string& path) {
    FlightProfile profile;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& message) {
        throw FlightProfileError(path + ":" + std::to_string(number) + ": " + message);
    };
    while (std::getline(in, line)) {
        ++number;
        for (const char* mark : {"#", "//"}) {
            auto at = line.find(mark);
            if (at != std::string::npos) line.erase(at);
        }
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        FlightKey key;
        key.line = number;
        if (!parse_double(word, &key.time_s) || key.time_s < 0)
            fail("a key point starts with its time in seconds, not '" + word + "'");
        if (!profile.keys.empty() && key.time_s <= profile.keys.back().time_s)
            fail("times must rise from line to line");
        while (words >> word) {
            std::string error;
            auto a = parse_assignment(word, &error);
            if (!a) fail(error);
            if (a->atc_id) fail("ATC_ID is text; a flight moves numbers");
            if (token_is_integer(a->token))
                fail("token " + std::to_string(a->token) + " holds packed digits; a flight moves numbers");
            double v = 0;
            if (!parse_double(a->value, &v)) fail("token " + std::to_string(a->token) + " takes a number, not '" + a->value + "'");
            key.values[a->token] = v;
        }
        if (key.values.empty()) fail("a key point names at least one TOKEN=VALUE");
        profile.keys.push_back(std::move(key));
    }
    if (profile.keys.empty()) throw FlightProfileError(path + ": no key points");
    profile.index();
    return profile;
}

FlightProfile read_flight_profile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw FlightProfileError("cannot read flight profile " + path);
    std::ostringstream text;
    text << f.rdbuf();
    return parse_flight_profile(text.str(), path);
}

}  // namespace host
