// The ADF receiver's packed-decimal helper, shared with its tests.
#pragma once

#include <stdint.h>

// Reads the digits of `value` written in `from_base` and returns the number
// with the same digits in `to_base`: (4100, 10, 16) gives 0x4100. Unsigned
// 32-bit arithmetic throughout; a from-base below 2 has no digits and returns
// the value unchanged.
uint32_t rebase_digits(uint32_t value, uint32_t from_base, uint32_t to_base);
