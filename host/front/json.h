// The host's JSON: nlohmann's value with members in the order they were set,
// and the one writer of every answer the host prints.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace host {

using Json = nlohmann::ordered_json;

// One line of JSON. Numbers are written to ten significant digits, whole ones
// without a decimal point and non-finite ones as null; bytes of a string that
// are not UTF-8, and control characters, are written as the text \xNN.
std::string json_text(const Json& value);

}  // namespace host
