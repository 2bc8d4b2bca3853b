/*
 * Keeps the host's simulation variables in a map from token to value, starts them from a preset
 * ground state, and turns command-line text into token assignments. Every read and write goes
 * through touch, so a set passed to watch records each token used until watching stops. Integer
 * tokens are stored and read through the unsigned field; every other token holds a double.
 * set_from_text and parse_assignment report bad input as returned error text, and both rely on
 * parse_whole_number: one for integer values, the other for token numbers.
 */
#include "host/core/variables.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace host {

// Membership here decides both how number() reads a token and what text set_from_text accepts for
// it, so adding a token to this list changes both at once.
bool token_is_integer(uint32_t token) {
    switch (token) {
    case 16: case 18: case 23: case 24: case 38: case 46: case 276: case 279:
    case 132: case 167:
        return true;
    default:
        return false;
    }
}

// This runs before any watch can be set, so these presets are never recorded as touched.
Variables::Variables() {
    // A panel on the ground, radios on their usual frequencies, nothing failed.
    set_unsigned(16, 0x0350);   // ADF kHz, hundreds to units in packed decimal: 350 kHz
    set_unsigned(18, 0x0000);   // ADF thousands digit (x 256) and tenths
    set_unsigned(23, 0x1810);   // COM1 118.10 MHz
    set_unsigned(24, 0x1100);   // NAV1 111.00 MHz
    set_unsigned(38, 0x1200);   // transponder code 1200
    set_unsigned(46, 0x0000);   // NAV1 flags: no station
    set_unsigned(276, 0);       // the two horizon warning conditions: clear
    set_unsigned(279, 0);
    set_number(75, 1013.25);    // altimeter setting, millibars
    set_number(76, 29.92);      // altimeter setting, inches of mercury
    set_number(331, 16384);     // gear lever down, both legs down and locked
    set_number(333, 16384);
    set_number(334, 16384);
}

// The token is recorded as read even when it has no entry; a missing token yields a value whose
// double is 0.0.
VAR_VALUE Variables::get(uint32_t token) const {
    touch(token);
    auto it = values_.find(token);
    if (it != values_.end()) return it->second;
    VAR_VALUE zero{};
    zero.n = 0.0;
    return zero;
}

// Integer tokens are read through the unsigned field and widened, so the preset 0x1200 on token 38
// reads as 4608.0; other tokens return the stored double unchanged.
double Variables::number(uint32_t token) const {
    VAR_VALUE v = get(token);
    return token_is_integer(token) ? double(v.u) : v.n;
}

uint32_t Variables::unsigned_value(uint32_t token) const { return get(token).u; }

void Variables::set_number(uint32_t token, double value) {
    touch(token);
    VAR_VALUE v{};
    v.n = value;
    // This overwrites any earlier entry, so the map keeps one value per token whichever setter
    // wrote it last.
    values_[token] = v;
}

void Variables::set_unsigned(uint32_t token, uint32_t value) {
    touch(token);
    VAR_VALUE v{};
    v.n = 0.0;
    v.u = value;
    values_[token] = v;
}

// Reads an optional minus, then 0x or 0X only when at least one character follows it, then digits
// of that base. So '-0x10' gives -16, while '0x' alone is read as decimal and fails at the x;
// empty text or a lone '-' fails at the next check.
std::optional<int64_t> parse_whole_number(const std::string& text, bool negative_allowed) {
    size_t at = 0;
    bool negative = negative_allowed && !text.empty() && text[0] == '-';
    if (negative) ++at;
    bool hex = text.size() > at + 2 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X');
    if (hex) at += 2;
    if (at >= text.size()) return std::nullopt;
    uint64_t v = 0;
    const uint64_t base = hex ? 16 : 10;
    for (size_t i = at; i < text.size(); ++i) {
        char c = text[i];
        int digit = c >= '0' && c <= '9'                ? c - '0'
                    : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                  : -1;
        if (digit < 0) return std::nullopt;
        // This refuses a digit before it can carry the value past INT64_MAX. In base 10, with v at
        // 922337203685477580, digit 7 passes and digit 8 fails, so the magnitude stays at most
        // INT64_MAX whatever the sign.
        if (v > (uint64_t(INT64_MAX) - uint64_t(digit)) / base) return std::nullopt;
        v = v * base + uint64_t(digit);
    }
    return negative ? -int64_t(v) : int64_t(v);
}

std::optional<std::string> Variables::set_from_text(uint32_t token, const std::string& text) {
    const std::string name = "token " + std::to_string(token);
    if (text.empty()) return "empty value for " + name;
    if (token_is_integer(token)) {
        // A minus sign is allowed at parse time so that '-1' is caught by the range check below,
        // with the range message rather than the form message.
        auto v = parse_whole_number(text, true);
        if (!v) return name + " takes a whole number (decimal, or 0x hex), not '" + text + "'";
        if (*v < 0 || *v > 0xFFFFFFFFll)
            return name + " takes a whole number from 0 to 4294967295 (0xFFFFFFFF), not '" + text + "'";
        set_unsigned(token, uint32_t(*v));
        return std::nullopt;
    }
    // Decimal notation only; the three words for values no number writes.
    if (text == "nan" || text == "inf" || text == "-inf") {
        // strtod reads these three words as a quiet NaN and positive and negative infinity.
        set_number(token, std::strtod(text.c_str(), nullptr));
        return std::nullopt;
    }
    // The character screen runs before strtod, so hex, leading blanks and words such as 'infinity'
    // are refused. strtod must then still consume the whole text, which rejects '1e' or '1-2',
    // where it stops after the 1.
    bool decimal = true;
    for (char c : text)
        decimal = decimal && ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E');
    char* end = nullptr;
    errno = 0;
    double d = decimal ? std::strtod(text.c_str(), &end) : 0.0;
    if (!decimal || end == text.c_str() || *end != '\0')
        return name + " takes a decimal number (or nan, inf, -inf), not '" + text + "'";
    // Only overflow to infinity is an error; an underflow also sets ERANGE, but its small result
    // is stored as read.
    if (errno == ERANGE && std::isinf(d))
        return name + " takes a number from -1.7976931348623157e308 to 1.7976931348623157e308, not '" +
               text + "' (write inf for an infinite value)";
    set_number(token, d);
    return std::nullopt;
}

// error must point to a string, because it is written without a check. The split is at the first
// '=', so '23=a=b' gives the value 'a=b', and an empty name or value is refused. 'ATC_ID' is
// matched before any number parse, and the token takes no minus sign.
std::optional<Assignment> parse_assignment(const std::string& text, std::string* error) {
    auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size()) {
        *error = "expected TOKEN=VALUE, got '" + text + "'";
        return std::nullopt;
    }
    std::string name = text.substr(0, eq);
    if (name == "ATC_ID") return Assignment{0, text.substr(eq + 1), true};
    auto token = parse_whole_number(name, false);
    if (!token || *token > 0xFFFFFFFFll) {
        *error = "the token is a whole number from 0 to 4294967295 (decimal, or 0x hex), not '" + name + "'";
        return std::nullopt;
    }
    return Assignment{uint32_t(*token), text.substr(eq + 1)};
}

}  // namespace host
