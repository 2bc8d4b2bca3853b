// Packed decimal digits as the host keeps radio frequencies and the transponder
// code: one digit per 4-bit group. Where a gauge's own reading of a value would
// wrap round (COM values below 0x1000), a group is read here, 9 above 9.
#pragma once

#include <stdint.h>

// The digit in the 4-bit group `group` (0 the lowest) of `packed`, 0 to 9.
constexpr uint32_t packed_digit(uint32_t packed, unsigned group) {
    uint32_t nibble = (packed >> (4u * (group & 7u))) & 0xFu;
    return nibble > 9u ? 9u : nibble;
}

static_assert(packed_digit(0x1812, 0) == 2 && packed_digit(0x1812, 3) == 1);
static_assert(packed_digit(0xABCD, 0) == 9 && packed_digit(0xABCD, 3) == 9);
