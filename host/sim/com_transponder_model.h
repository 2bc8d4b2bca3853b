// The aircraft model's COM1 set, transponder and NAV/GPS selector: how the
// host packs the COM frequency (token 23) and the transponder code (token 38)
// and how its tuning and code events step and wrap them.
#pragma once

#include <cstdint>

namespace host {

// COM1 works on 25 kHz channels from 118.000 (channel 0) to 136.975 MHz
// (channel 759). Token 23 keeps two decimals in packed decimal: the high byte
// holds the tens and units of MHz − 100, the low byte the hundredths, a
// channel's last 5 kHz dropped (118.125 is kept as 0x1812).
constexpr int COM_CHANNELS = 760;
uint32_t com_pack_channel(int channel);
// The channel a packed value stands for: a hundredths reading ending in 2 or 7
// is a channel 5 kHz higher; values off the channel grid go to the nearest
// channel and values outside the band to its nearer end; a 4-bit group above
// 9 reads as 9.
int com_channel_of(uint32_t packed);
// One or more channels up (+) or down (−), carrying into the MHz; past either
// end of the band the frequency wraps to the other end.
uint32_t com_step_channel(uint32_t packed, int channels);
// Whole MHz up or down, the kHz kept; 136 wraps to 118 and 118 to 136.
uint32_t com_step_mhz(uint32_t packed, int mhz);

// Transponder codes have four digits 0 to 7, thousands in the highest 4-bit
// group of the low 16 bits. One digit (`place` 0 thousands .. 3 units) up or
// down, wrapping 7 to 0 and 0 to 7 without touching the others; a group that
// is not such a digit (8 to 15) counts as 7. Bits above the code stay as they are.
uint32_t xpdr_step_digit(uint32_t code, int place, int delta);

}  // namespace host
