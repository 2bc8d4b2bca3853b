// The simulation variables the host keeps: one value per token, read by the
// gauges through element sources and lookup_var.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "module/gauge_model.h"

namespace host {

// Tokens whose value is an unsigned 32-bit integer in the first four bytes of
// the value field (radio frequencies and codes in packed decimal, magneto
// selectors); every other token holds a double.
bool token_is_integer(uint32_t token);

class Variables {
public:
    Variables();

    // The value as the host hands it over: a double, or an integer in the first
    // four bytes for integer tokens. Unknown tokens read 0.
    VAR_VALUE get(uint32_t token) const;
    double number(uint32_t token) const;
    uint32_t unsigned_value(uint32_t token) const;

    void set_number(uint32_t token, double value);
    void set_unsigned(uint32_t token, uint32_t value);
    // Sets a token from text: integer tokens take decimal or 0x hex (a leading
    // zero is still decimal) from 0 to 4294967295; others a decimal number
    // within a double's range, or nan, inf, -inf. Returns an error message for
    // malformed or out-of-range text.
    std::optional<std::string> set_from_text(uint32_t token, const std::string& text);

    const std::map<uint32_t, VAR_VALUE>& all() const { return values_; }


    // While a set is given, every token read or written through the calls above
    // (except all()) is added to it; null stops the watching.
    void watch(std::set<uint32_t>* touched) { touched_ = touched; }

private:
    void touch(uint32_t token) const {
        if (touched_ != nullptr) touched_->insert(token);
    }
    std::map<uint32_t, VAR_VALUE> values_;
    std::set<uint32_t>* touched_ = nullptr;
};

// A whole number as the command line takes it: decimal digits, or 0x and hex
// digits, with a minus sign in front when `negative_allowed`; nothing for any
// other text or a value past 64 bits.
std::optional<int64_t> parse_whole_number(const std::string& text, bool negative_allowed);

// Parses "TOKEN=VALUE" as given on the command line.
// "ATC_ID=TEXT" sets the host's aircraft identifier instead of a token.
struct Assignment {
    uint32_t token = 0;
    std::string value;
    bool atc_id = false;
};
std::optional<Assignment> parse_assignment(const std::string& text, std::string* error);

}  // namespace host
