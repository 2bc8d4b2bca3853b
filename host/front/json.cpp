#include "host/front/json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/files/text_encoding.h"

namespace host {

namespace {

// A number as the host prints it: ten significant digits are all the
// simulation's values carry, and a whole number reads as one.
Json printed_number(double v) {
    if (!std::isfinite(v)) return Json();
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    double shown = std::strtod(buf, nullptr);
    if (shown == std::trunc(shown) && std::fabs(shown) < 1e15) return Json(int64_t(shown));
    return Json(shown);
}

Json as_printed(const Json& v) {
    switch (v.type()) {
    case Json::value_t::number_float: return printed_number(v.get<double>());
    // Every string goes out as well-formed UTF-8: bytes that are not text as \xNN.
    case Json::value_t::string: return Json(escaped_text(v.get<std::string>()));
    case Json::value_t::object: {
        Json out = Json::object();
        for (const auto& [key, member] : v.items()) out[escaped_text(key)] = as_printed(member);
        return out;
    }
    case Json::value_t::array: {
        Json out = Json::array();
        for (const Json& item : v) out.push_back(as_printed(item));
        return out;
    }
    default: return v;
    }
}

}  // namespace

std::string json_text(const Json& value) {
    return as_printed(value).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace host
