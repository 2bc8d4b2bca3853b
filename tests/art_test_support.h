// What the art tests share: the font caches released when the tests end (so the
// leak checker sees none), and the generated bitmaps read back as pixels.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "art/bitmap.h"
#include "art/toolkit.h"

namespace art_test {

class FontCaches : public ::testing::Environment {
public:
    void TearDown() override { art::release_font_caches(); }
};
inline const auto* const font_caches = ::testing::AddGlobalTestEnvironment(new FontCaches);

// Korvane's bitmap `id` as the art generator wrote it.
inline art::DecodedBmp load(int id) {
    std::string path = std::string(MODULE_DIR) + "/korvane_" + std::to_string(id) + ".bmp";
    auto bytes = art::read_file(path);
    EXPECT_TRUE(bytes) << path;
    if (!bytes) return {};
    std::string error;
    auto bmp = art::decode_bmp(*bytes, &error);
    EXPECT_TRUE(bmp) << path << ": " << error;
    return bmp ? *bmp : art::DecodedBmp{};
}

inline int luma(const art::Rgb8& c) { return (c.r * 3 + c.g * 6 + c.b) / 10; }

}  // namespace art_test
