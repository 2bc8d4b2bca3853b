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

}  // namespace

std::map<uint32_t, double> FlightProfile::values_at(double time_s) const {
    std::map<uint32_t, double> out;
    // Per token: the last key point at or before the time, and the first after it.
    std::map<uint32_t, const FlightKey*> before, after;
    for (const FlightKey& k : keys)
        for (const auto& [token, value] : k.values) {
            (void)value;
            if (k.time_s <= time_s)
                before[token] = &k;
            else if (after.count(token) == 0)
                after[token] = &k;
        }
    for (const FlightKey& k : keys)
        for (const auto& [token, value] : k.values) {
            if (out.count(token) != 0) continue;
            auto b = before.find(token);
            auto a = after.find(token);
            if (b == before.end()) {
                out[token] = a->second->values.at(token);
            } else if (a == after.end()) {
                out[token] = b->second->values.at(token);
            } else {
                double t0 = b->second->time_s, t1 = a->second->time_s;
                double v0 = b->second->values.at(token), v1 = a->second->values.at(token);
                // Weighted, not v0 + (v1 - v0) * f: the difference of two
                // large values of opposite sign is past a double's range.
                const double f = std::clamp((time_s - t0) / (t1 - t0), 0.0, 1.0);
                out[token] = std::clamp(v0 * (1 - f) + v1 * f, std::min(v0, v1), std::max(v0, v1));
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
        for (const char* mark : {"#", "//"}) {
            auto at = line.find(mark);
            if (at != std::string::npos) line.erase(at);
        }
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        FlightKey key;
        key.line = number;
        if (!parse_time(word, &key.time_s) || key.time_s < 0)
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
            uint32_t unused = 0;
            const std::string name = "token " + std::to_string(a->token);
            if (auto refused = parse_token_value(name, false, a->value, &v, &unused)) fail(*refused);
            if (!std::isfinite(v)) fail(name + ": a flight moves finite numbers, not '" + a->value + "'");
            key.values[a->token] = v;
        }
        if (key.values.empty()) fail("a key point names at least one TOKEN=VALUE");
        profile.keys.push_back(std::move(key));
    }
    if (profile.keys.empty()) throw FlightProfileError(path + ": no key points");
    return profile;
}

FlightProfile read_flight_profile(const std::string& path) {
    std::string error;
    auto text = read_input_text(path, InputKind::flight_profile, &error);
    if (!text) throw FlightProfileError("cannot read flight profile " + error);
    return parse_flight_profile(*text, path);
}

}  // namespace host
