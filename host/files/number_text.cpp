/*
 * Parses numbers written as text for command-line token assignments: whole numbers in decimal or
 * 0x hex, and decimal floating-point values in a strict form. parse_whole_in and parse_token bound
 * parse_whole_number to a range. parse_decimal screens the text with decimal_form before strtod.
 * parse_token_value chooses between these by the token's kind; it returns error text, or writes
 * its result through at most one of its two output pointers.
 */
#include "host/files/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace host {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether `text` is entirely [-+]digits[.digits][e[-+]digits].
bool decimal_form(const std::string& text) {
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
    size_t digits = 0;
    while (i < n && is_digit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && is_digit(text[i])) ++i, ++digits;
    }
    // Digits are counted across both sides of the point, so '.5' and '5.' pass while '.' or a lone
    // '-' fails. An exponent needs at least one digit, so '1e' and '1e+' fail.
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
        size_t exponent = 0;
        while (i < n && is_digit(text[i])) ++i, ++exponent;
        if (exponent == 0) return false;
    }
    return i == n;
}

}  // namespace

// The magnitude is capped at INT64_MAX in either sign, so the lowest result is
// -9223372036854775807.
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
        if (v > (uint64_t(INT64_MAX) - uint64_t(digit)) / base) return std::nullopt;
        v = v * base + uint64_t(digit);
    }
    return negative ? -int64_t(v) : int64_t(v);
}

std::optional<int64_t> parse_whole_in(const std::string& text, int64_t lo, int64_t hi) {
    // A minus sign is accepted only when the range reaches below zero, so parse_token refuses '-0'
    // as malformed.
    auto v = parse_whole_number(text, lo < 0);
    if (!v || *v < lo || *v > hi) return std::nullopt;
    return v;
}

DecimalRead parse_decimal(const std::string& text, double* out) {
    // The form is checked on the whole text first: strtod would stop at a NUL,
    // read hex, "inf" and "nan", and skip leading blanks.
    if (!decimal_form(text)) return DecimalRead::malformed;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    // Once the form has been checked, strtod must use every character; this end test holds it to
    // that.
    if (end != text.c_str() + text.size()) return DecimalRead::malformed;
    // ERANGE also marks a result below the smallest normal double, which is
    // kept as read (a denormal, or zero).
    if (errno == ERANGE && std::isinf(v)) return DecimalRead::too_large;
    *out = v;
    return DecimalRead::ok;
}

std::optional<uint32_t> parse_token(const std::string& text) {
    // '4294967295' or '0xFFFFFFFF' is the largest token, and the narrowing cast is exact within
    // the checked range.
    auto v = parse_whole_in(text, 0, 0xFFFFFFFFll);
    if (!v) return std::nullopt;
    return uint32_t(*v);
}

std::optional<std::string> parse_token_value(const std::string& name, bool integer_token,
                                             const std::string& text, double* number,
                                             uint32_t* whole) {
    if (text.empty()) return "empty value for " + name;
    if (integer_token) {
        // A minus sign is allowed when parsing so that '-1' gets the range message rather than the
        // form message.
        auto v = parse_whole_number(text, true);
        if (!v) return name + " takes a whole number (decimal, or 0x hex), not '" + text + "'";
        if (*v < 0 || *v > 0xFFFFFFFFll)
            return name + " takes a whole number from 0 to 4294967295 (0xFFFFFFFF), not '" + text + "'";
        *whole = uint32_t(*v);
        return std::nullopt;
    }
    // Decimal notation only; the three words for values no number writes.
    if (text == "nan" || text == "inf" || text == "-inf") {
        *number = text == "nan"   ? std::numeric_limits<double>::quiet_NaN()
                  : text == "inf" ? HUGE_VAL
                                  : -HUGE_VAL;
        return std::nullopt;
    }
    // A malformed result breaks out to the common message after the switch; number is written only
    // on ok.
    switch (parse_decimal(text, number)) {
    case DecimalRead::ok: return std::nullopt;
    case DecimalRead::too_large:
        return name + " takes a number from -1.7976931348623157e308 to 1.7976931348623157e308, not '" +
               text + "' (write inf for an infinite value)";
    case DecimalRead::malformed: break;
    }
    return name + " takes a decimal number (or nan, inf, -inf), not '" + text + "'";
}

}  // namespace host
