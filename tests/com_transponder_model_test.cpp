// The aircraft model's COM1 and transponder arithmetic: the packing of 25 kHz
// channels into two decimals, channel steps with carry, MHz steps, wrapping at
// the band's ends, transponder digits 0 to 7, and packed values that are not
// frequencies or codes.
#include <gtest/gtest.h>

#include "host/sim/com_transponder_model.h"

namespace {

TEST(ComModel, ChannelsPackIntoTwoDecimalsAndBack) {
    struct Case {
        int channel;
        uint32_t packed;
    } cases[] = {
        {0, 0x1800}, {1, 0x1802}, {2, 0x1805}, {3, 0x1807}, {4, 0x1810}, {5, 0x1812},
        {39, 0x1897}, {40, 0x1900}, {400, 0x2800}, {759, 0x3697},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(host::com_pack_channel(c.channel), c.packed);
        EXPECT_EQ(host::com_channel_of(c.packed), c.channel);
    }
}

TEST(ComModel, ValuesOffTheBandOrGridGoToTheNearestChannel) {
    struct Case {
        uint32_t packed;
        int channel;
    } cases[] = {
        {0x1801, 0},     // 118.010: nearer 118.000 than 118.025
        {0x1804, 2},     // 118.040: nearer 118.050
        {0x0000, 0},     // 100.00, below the band
        {0x1700, 0},
        {0x3700, 759},   // 137.00, above it
        {0xABCD, 759},   // digit groups above 9 read 9: 199.99
        {0xFFFFFFFF, 759},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.packed);
        EXPECT_EQ(host::com_channel_of(c.packed), c.channel);
    }
}

TEST(ComModel, StepsCarryAndWrapAtTheEndsOfTheBand) {
    struct Case {
        uint32_t before;
        int channels, mhz;
        uint32_t after;
    } cases[] = {
        {0x1810, +1, 0, 0x1812},
        {0x1812, -1, 0, 0x1810},
        {0x1897, +1, 0, 0x1900},   // 118.975 carries into 119.000
        {0x1900, -1, 0, 0x1897},
        {0x3597, +1, 0, 0x3600},
        {0x3697, +1, 0, 0x1800},   // 136.975 wraps to 118.000
        {0x1800, -1, 0, 0x3697},
        {0x1812, 0, +1, 0x1912},   // the kHz kept
        {0x3612, 0, +1, 0x1812},   // 136 wraps to 118
        {0x1812, 0, -1, 0x3612},
        {0x0000, +1, 0, 0x1802},   // below the band: from its lower end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.before << std::dec << " channels "
                                        << c.channels << " mhz " << c.mhz);
        uint32_t after = c.channels != 0 ? host::com_step_channel(c.before, c.channels)
                                         : host::com_step_mhz(c.before, c.mhz);
        EXPECT_EQ(after, c.after);
    }
}

TEST(TransponderModel, DigitsStepWithinZeroToSevenAndLeaveTheOthers) {
    struct Case {
        uint32_t before;
        int place, delta;
        uint32_t after;
    } cases[] = {
        {0x1200, 0, +1, 0x2200}, {0x1200, 1, -1, 0x1100}, {0x1200, 2, -1, 0x1270},
        {0x7777, 3, +1, 0x7770}, {0x0000, 0, -1, 0x7000}, {0x0009, 3, +1, 0x0000},
        {0x0009, 3, -1, 0x0006}, {0xABCD, 1, +1, 0xA0CD}, {0x12341200, 3, +1, 0x12341201},
        {0x1200, 4, +1, 0x1200}, {0x1200, -1, +1, 0x1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "0x" << c.before << std::dec << " place "
                                        << c.place << " delta " << c.delta);
        EXPECT_EQ(host::xpdr_step_digit(c.before, c.place, c.delta), c.after);
    }
}

}  // namespace
