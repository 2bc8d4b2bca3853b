// What the live page is sent of a picture: the changed tiles merged into
// boxes, the part of them under the pointer, and a message that inflates back
// to the picture's pixels.
#include <gtest/gtest.h>

#include <libdeflate.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/front/live_frames.h"

namespace host {
namespace {

struct Picture {
    int width, height;
    std::vector<uint32_t> pixels;
    Picture(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0x00102030u) {}
    PictureView view() const {
        return {reinterpret_cast<const unsigned char*>(pixels.data()), width, height, width * 4};
    }
    void set(int x, int y, uint32_t v) { pixels[size_t(y) * size_t(width) + size_t(x)] = v; }
};

TEST(LiveFrames, ChangedTilesMergeAlongRowsAndDownColumns) {
    Picture before(100, 50);
    // A new size, or nothing kept yet: one box over everything.
    EXPECT_EQ(changed_boxes(before.view(), {}, 0, 0), (std::vector<FrameBox>{{0, 0, 100, 50}}));

    Picture now = before;
    EXPECT_TRUE(changed_boxes(now.view(), before.pixels, 100, 50).empty());
    // Only the alpha byte differs: Cairo's RGB24 leaves it undefined.
    now.set(5, 5, 0xFF102030u);
    EXPECT_TRUE(changed_boxes(now.view(), before.pixels, 100, 50).empty());

    now.set(5, 5, 0x00FFFFFFu);     // tile 0,0
    now.set(20, 5, 0x00FFFFFFu);    // tile 1,0: the same run
    now.set(5, 20, 0x00FFFFFFu);    // tiles 0..1 of row 1: extends the box down
    now.set(20, 20, 0x00FFFFFFu);
    now.set(99, 49, 0x00FFFFFFu);   // the last, partial tile
    EXPECT_EQ(changed_boxes(now.view(), before.pixels, 100, 50),
              (std::vector<FrameBox>{{0, 0, 32, 32}, {96, 48, 4, 2}}));

    // Told where to look: the tiles those places touch, and no others.
    const std::vector<FrameBox> right_column{{17, 0, 2, 50}}, nowhere{}, off_the_picture{{-50, -50, 40, 40}};
    EXPECT_EQ(changed_boxes(now.view(), before.pixels, 100, 50, &right_column),
              (std::vector<FrameBox>{{16, 0, 16, 32}}));
    EXPECT_TRUE(changed_boxes(now.view(), before.pixels, 100, 50, &nowhere).empty());
    EXPECT_TRUE(changed_boxes(now.view(), before.pixels, 100, 50, &off_the_picture).empty());
    // A new size is drawn whole whatever the places.
    EXPECT_EQ(changed_boxes(now.view(), before.pixels, 90, 50, &nowhere), (std::vector<FrameBox>{{0, 0, 100, 50}}));
}

TEST(LiveFrames, ThePartUnderThePointerIsClippedFromTheBoxes) {
    const std::vector<FrameBox> boxes{{0, 0, 32, 32}, {96, 48, 4, 2}, {40, 0, 16, 16}};
    struct Case {
        const char* what;
        FrameBox area;
        std::vector<FrameBox> want;
    } cases[] = {
        {"inside one box", {8, 8, 4, 4}, {{8, 8, 4, 4}}},
        {"across two boxes", {24, 4, 20, 4}, {{24, 4, 8, 4}, {40, 4, 4, 4}}},
        {"over everything", {-10, -10, 200, 200}, boxes},
        {"between the boxes", {33, 33, 10, 10}, {}},
        {"touching an edge only", {32, 0, 8, 8}, {}},
        {"empty", {8, 8, 0, 0}, {}},
        {"far off, without wrapping", {2147483600, 2147483600, 1000, 1000}, {}},
        {"far before", {-2147483647, -2147483647, 2147483647, 2147483647}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clip_boxes(boxes, c.area), c.want) << c.what;
        EXPECT_LE(pixel_count(clip_boxes(boxes, c.area)), pixel_count(boxes)) << c.what;
    }
    EXPECT_EQ(pixel_count(boxes), 32u * 32u + 8u + 256u);
}

TEST(LiveFrames, AMessageInflatesToTheBoxesPixels) {
    Picture p(40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) p.set(x, y, uint32_t(x * 5) << 16 | uint32_t(y * 7) << 8 | 0x42u);
    const std::vector<FrameBox> boxes{{3, 2, 2, 2}, {30, 10, 1, 3}};
    std::string m = frame_message(p.view(), boxes, false, 1);
    ASSERT_GE(m.size(), 16u + 2 * 8);
    EXPECT_EQ(m[0], 1);
    EXPECT_EQ(m[1], 0);
    std::vector<uint8_t> rgba(pixel_count(boxes) * 4);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    size_t got = 0;
    ASSERT_EQ(libdeflate_deflate_decompress(d, m.data() + 32, m.size() - 32, rgba.data(), rgba.size(), &got),
              LIBDEFLATE_SUCCESS);
    libdeflate_free_decompressor(d);
    ASSERT_EQ(got, rgba.size());
    // The first box row by row, then the second; red, green, blue, opaque.
    const int want[][2] = {{3, 2}, {4, 2}, {3, 3}, {4, 3}, {30, 10}, {30, 11}, {30, 12}};
    for (size_t i = 0; i < 7; ++i) {
        int x = want[i][0], y = want[i][1];
        EXPECT_EQ(rgba[4 * i + 0], x * 5) << i;
        EXPECT_EQ(rgba[4 * i + 1], y * 7) << i;
        EXPECT_EQ(rgba[4 * i + 2], 0x42) << i;
        EXPECT_EQ(rgba[4 * i + 3], 0xFF) << i;
    }
}

}  // namespace
}  // namespace host
