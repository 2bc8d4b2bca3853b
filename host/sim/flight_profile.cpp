/*
 * Reads a flight profile text into key points in rising time order, then indexes them per token
 * into tracks, so that values_at interpolates each token on its own. index_tracks has to run after
 * every key is read. A FlightProfile whose tracks were never filled gets an empty map from
 * values_at.
 */
#include "host/sim/flight_profile.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "host/core/variables.h"
#include "host/files/input_file.h"
#include "host/files/number_text.h"

namespace host {

namespace {

// A time in seconds: a decimal number, as every number the host reads.
bool parse_time(const std::string& text, double* out) {
    return parse_decimal(text, out) == DecimalRead::ok && std::isfinite(*out);
}

// Each token's key points in time order, for values_at.
void index_tracks(FlightProfile& profile) {
    profile.tracks.clear();
    // The keys already rise in time, so each track comes out sorted without a sort. A token that a
    // key leaves out has no point there and moves straight between the keys that do name it.
    for (const FlightKey& k : profile.keys)
        for (const auto& [token, value] : k.values) profile.tracks[token].push_back({k.time_s, value});
}

}  // namespace

std::map<uint32_t, double> FlightProfile::values_at(double time_s) const {
    std::map<uint32_t, double> out;
    for (const auto& [token, points] : tracks) {
        // The first key point after the time; the one before it is at or before.
        auto after = std::upper_bound(points.begin(), points.end(), time_s,
                                      [](double t, const Point& p) { return t < p.time_s; });
        // Before the first point the first value holds. A track always has at least one point,
        // because each track is made from a key's value.
        if (after == points.begin()) {
            out[token] = after->value;
        } else if (after == points.end()) {
            out[token] = points.back().value;
        } else {
            // Points (10 s, 100) and (20 s, 200) at 15 s give f = 0.5 and 150. The outer clamp
            // keeps rounding from landing outside the two values.
            const Point& b = *(after - 1);
            // Weighted, not v0 + (v1 - v0) * f: the difference of two large
            // values of opposite sign is past a double's range.
            const double f = std::clamp((time_s - b.time_s) / (after->time_s - b.time_s), 0.0, 1.0);
            out[token] = std::clamp(b.value * (1 - f) + after->value * f, std::min(b.value, after->value),
                                    std::max(b.value, after->value));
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
        // A NUL would end a word early for any reader that stops at one.
        if (auto nul = line.find('\0'); nul != std::string::npos)
            fail("a NUL byte at column " + std::to_string(nul + 1) + ": a flight file is text");
        // '#' is cut first and then '//' in what is left, so a comment may start anywhere on a
        // line.
        for (const char* mark : {"#", "//"}) {
            auto at = line.find(mark);
            if (at != std::string::npos) line.erase(at);
        }
        std::istringstream words(line);
        std::string word;
        // A blank or comment-only line is skipped, but it still counts toward the line numbers in
        // error messages.
        if (!(words >> word)) continue;
        FlightKey key;
        key.line = number;
        if (!parse_time(word, &key.time_s) || key.time_s < 0)
            fail("a key point starts with its time in seconds, not '" + word + "'");
        // Equal times are refused as well. This keeps every interval in values_at wider than zero,
        // so its division never divides by zero.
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
            uint32_t unused = 0;
            const std::string name = "token " + std::to_string(a->token);
            if (auto refused = parse_token_value(name, false, a->value, &v, &unused)) fail(*refused);
            if (!std::isfinite(v)) fail(name + ": a flight moves finite numbers, not '" + a->value + "'");
            // A token named twice on one line keeps its last value.
            key.values[a->token] = v;
        }
        if (key.values.empty()) fail("a key point names at least one TOKEN=VALUE");
        profile.keys.push_back(std::move(key));
    }
    // An empty text, or one made only of comments, reaches here.
    if (profile.keys.empty()) throw FlightProfileError(path + ": no key points");
    index_tracks(profile);
    return profile;
}

FlightProfile read_flight_profile(const std::string& path) {
    std::string error;
    auto text = read_input_text(path, InputKind::flight_profile, &error);
    if (!text) throw FlightProfileError("cannot read flight profile " + error);
    return parse_flight_profile(*text, path);
}

}  // namespace host
