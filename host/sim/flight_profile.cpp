#include "host/sim/flight_profile.h"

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
                out[token] = v0 + (v1 - v0) * (time_s - t0) / (t1 - t0);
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
