// Numbers written as text: the one reader behind --set, a run's `set` and
// `vars`, counts and points, and flight files. Decimal everywhere (a leading
// zero is still decimal: 0777 is 777, 010 is 10); whole numbers may also be
// 0x hex. Nothing around the number: no blank, no NUL, no sign but a leading
// minus where negatives are allowed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

// Decimal digits, or 0x and hex digits, with a minus sign in front when
// `negative_allowed`; nothing for any other text or a value past 64 bits.
std::optional<int64_t> parse_whole_number(const std::string& text, bool negative_allowed);

// A whole number from `lo` to `hi`, or nothing.
std::optional<int64_t> parse_whole_in(const std::string& text, int64_t lo, int64_t hi);

// A decimal number: [-+]digits[.digits][e[-+]digits] (digits on at least one
// side of the point). A value too small for a double becomes the nearest one
// (4.9e-324, 1e-400 is 0); one too large for it is refused.
enum class DecimalRead { ok, malformed, too_large };
DecimalRead parse_decimal(const std::string& text, double* out);

// A simulation token's name in TOKEN=VALUE and in `vars`: 0 to 4294967295,
// decimal or 0x hex.
std::optional<uint32_t> parse_token(const std::string& text);

// The value of token `name` (for messages, "token 61") from text: a double
// token takes a decimal number, or nan, inf, -inf written out; an integer
// token (packed digits) a whole number from 0 to 4294967295. Sets `*number` or
// `*whole` and returns nothing, or returns the message that refuses the text.
std::optional<std::string> parse_token_value(const std::string& name, bool integer_token,
                                             const std::string& text, double* number,
                                             uint32_t* whole);

}  // namespace host
