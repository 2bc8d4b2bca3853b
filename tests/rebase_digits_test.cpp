// The packing of decimal digits into the frequency tokens' packed decimal, on its
// own with the module's objects linked in (the receivers themselves are tested
// through the host in radio_adf_nav_test.cpp).
#include <gtest/gtest.h>

#include <string>

#include "radios/radio_adf_ez6.h"

namespace {

TEST(RebaseDigits, MakesPackedDecimal) {
    struct Row {
        uint32_t value, from, to, result;
    };
    const Row rows[] = {
        {4100, 10, 16, 0x4100}, {8500, 10, 16, 0x8500}, {0, 10, 16, 0},
        {17500, 10, 16, 0x17500}, {0x4100, 16, 10, 4100}, {255, 2, 10, 11111111},
        {123, 1, 16, 123}, {123, 0, 16, 123},  // no digits in such a base: unchanged
        {4294967295u, 10, 16, 0x94967295u},    // ten digits: the top one falls off 32 bits
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.value) + " base " + std::to_string(r.from));
        EXPECT_EQ(rebase_digits(r.value, r.from, r.to), r.result);
    }
}

}  // namespace
