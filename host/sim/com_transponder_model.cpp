/*
 * Converts COM1 channel numbers to and from the packed-decimal frequency token, steps that token
 * by channels or whole MHz with wrap-around at the band's ends, and steps single transponder code
 * digits. Every COM step goes through com_channel_of and then com_pack_channel, so any packed
 * input, even one off the grid, comes back on a channel.
 */
#include "host/sim/com_transponder_model.h"

namespace host {

namespace {

constexpr int COM_FIRST_KHZ = 118000;
constexpr int COM_CHANNEL_KHZ = 25;
constexpr int COM_CHANNELS_PER_MHZ = 1000 / COM_CHANNEL_KHZ;
// 760 channels at 40 per MHz give 19 MHz.
constexpr int COM_MHZ_IN_BAND = COM_CHANNELS / COM_CHANNELS_PER_MHZ;  // 118 .. 136
static_assert(COM_MHZ_IN_BAND * COM_CHANNELS_PER_MHZ == COM_CHANNELS);

constexpr int XPDR_HIGHEST_DIGIT = 7;

// A 4-bit group as a decimal digit; groups above 9 read as 9.
int decimal_digit(uint32_t packed, unsigned group) {
    uint32_t nibble = (packed >> (4 * group)) & 0xF;
    return nibble > 9 ? 9 : int(nibble);
}

// `value` brought into 0 .. n−1 as if by adding or taking away whole n.
int wrap(int value, int n) {
    // The C++ remainder keeps the dividend's sign: wrap(-1, 760) first gets r = -1 and returns
    // 759.
    int r = value % n;
    return r < 0 ? r + n : r;
}

}  // namespace

uint32_t com_pack_channel(int channel) {
    int khz = COM_FIRST_KHZ + COM_CHANNEL_KHZ * wrap(channel, COM_CHANNELS);
    int mhz_above_100 = khz / 1000 - 100;   // 18 .. 36
    // Channel 759: khz = 136975, mhz_above_100 = 36, hundredths = 97, packed 0x3697.
    int hundredths = (khz % 1000) / 10;     // the last 5 kHz dropped
    return uint32_t(mhz_above_100 / 10) << 12 | uint32_t(mhz_above_100 % 10) << 8 |
           uint32_t(hundredths / 10) << 4 | uint32_t(hundredths % 10);
}

int com_channel_of(uint32_t packed) {
    int mhz = 100 + 10 * decimal_digit(packed, 3) + decimal_digit(packed, 2);
    int last = decimal_digit(packed, 0);
    int hundredths = 10 * decimal_digit(packed, 1) + last;
    // 0x1812 reads as mhz 118, hundredths 12 and last digit 2, so khz = 118000 + 120 + 5 = 118125,
    // which is channel 5.
    int khz = mhz * 1000 + hundredths * 10 + (last == 2 || last == 7 ? 5 : 0);
    int above_first = khz - COM_FIRST_KHZ;
    if (above_first <= 0) return 0;
    // Adding half a channel rounds to the nearest one: 118130 kHz gives (130 + 12) / 25 = 5.
    int channel = (above_first + COM_CHANNEL_KHZ / 2) / COM_CHANNEL_KHZ;
    return channel < COM_CHANNELS ? channel : COM_CHANNELS - 1;
}

uint32_t com_step_channel(uint32_t packed, int channels) {
    // The step is wrapped before the add, so a step of any int size cannot overflow the sum.
    return com_pack_channel(wrap(com_channel_of(packed) + wrap(channels, COM_CHANNELS), COM_CHANNELS));
}

uint32_t com_step_mhz(uint32_t packed, int mhz) {
    int channel = com_channel_of(packed);
    // Channel 759 up one MHz: index 18 + 1 wraps to 0, and 759 % 40 = 39 is kept, so the result is
    // channel 39, 118.975.
    int mhz_index = wrap(channel / COM_CHANNELS_PER_MHZ + wrap(mhz, COM_MHZ_IN_BAND), COM_MHZ_IN_BAND);
    return com_pack_channel(mhz_index * COM_CHANNELS_PER_MHZ + channel % COM_CHANNELS_PER_MHZ);
}

uint32_t xpdr_step_digit(uint32_t code, int place, int delta) {
    if (place < 0 || place > 3 || delta == 0) return code;
    // Place 0, the thousands, shifts by 12 bits; place 3 shifts by 0.
    unsigned shift = 4u * unsigned(3 - place);
    int digit = int((code >> shift) & 0xF);
    if (digit > XPDR_HIGHEST_DIGIT) digit = XPDR_HIGHEST_DIGIT;
    if (delta > 0)
        digit = digit == XPDR_HIGHEST_DIGIT ? 0 : digit + 1;
    else
        digit = digit == 0 ? XPDR_HIGHEST_DIGIT : digit - 1;
    return (code & ~(0xFu << shift)) | uint32_t(digit) << shift;
}

}  // namespace host
