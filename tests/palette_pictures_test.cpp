// The editor palette's small pictures: each gauge drawn alone by the host in a
// child process, made small as PNG; a gauge that cannot be drawn has none, and
// the others are there all the same.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "host/front/palette_pictures.h"

namespace host {
namespace {

uint32_t be32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8 |
           uint32_t(uint8_t(s[at + 3]));
}

PalettePictures::Status wait_for(PalettePictures& p, const std::string& module, const std::string& gauge,
                                 const PalettePictures::Picture** picture) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    PalettePictures::Status s;
    while ((s = p.picture(module, gauge, picture)) == PalettePictures::Status::drawing &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return s;
}

TEST(PalettePictures, EachDrawableGaugeGetsASmallPngAndTheOthersNone) {
    const std::string korvane = std::string(MODULE_DIR) + "/Korvane.so";
    PalettePictures pictures({{"Absent", std::string(MODULE_DIR) + "/Absent.so", "Airspeed"},
                              {"Korvane", korvane, "No_Such_Gauge"},
                              {"Korvane", korvane, "Airspeed"},
                              {"Korvane", korvane, "Close_Subpanel"}});
    const PalettePictures::Picture* picture = nullptr;
    ASSERT_EQ(wait_for(pictures, "Korvane", "Airspeed", &picture), PalettePictures::Status::ready);
    const std::string& png = picture->png;
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const uint32_t w = be32(png, 16), h = be32(png, 20);
    // The airspeed indicator is taller than wide and larger than a tile: its long side is 64 pixels.
    ASSERT_GT(picture->native_width, kPaletteSide);
    ASSERT_GT(picture->native_height, picture->native_width);
    EXPECT_EQ(h, uint32_t(kPaletteSide));
    EXPECT_NEAR(double(w), double(kPaletteSide) * picture->native_width / picture->native_height, 0.5);

    // A small gauge keeps its own size.
    ASSERT_EQ(pictures.picture("Korvane", "Close_Subpanel", &picture), PalettePictures::Status::ready);
    EXPECT_LE(picture->native_width, kPaletteSide);
    EXPECT_EQ(be32(picture->png, 16), uint32_t(picture->native_width));

    EXPECT_EQ(pictures.picture("Absent", "Airspeed", &picture), PalettePictures::Status::none);
    EXPECT_EQ(pictures.picture("Korvane", "No_Such_Gauge", &picture), PalettePictures::Status::none);
    EXPECT_EQ(pictures.picture("Korvane", "Altimeter", &picture), PalettePictures::Status::none);  // not asked for
}

}  // namespace
}  // namespace host
