// What the live page is sent of a picture: the boxes that changed since the
// picture the page last had, their pixels packed and compressed.
//
// A frame message (binary, little-endian):
//   u8 1, u8 flags (1: the picture is new or has a new size, the boxes cover it),
//   u16 0, u32 width, u32 height, u32 boxes, then per box u16 x, y, w, h,
//   then the boxes' RGBA pixels, box after box and row after row, as one raw
//   DEFLATE stream (the browser's DecompressionStream("deflate-raw") reads it).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// A picture as Cairo keeps an RGB24 surface: 32-bit pixels 0x??RRGGBB.
struct PictureView {
    const unsigned char* data = nullptr;
    int width = 0, height = 0, stride = 0;
};

struct FrameBox {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const FrameBox&) const = default;
};

// The boxes where `now` differs from `before` (tightly packed, width x height
// pixels), in tiles of kFrameTile pixels merged along rows and down columns;
// one box over everything when the sizes differ. With `only`, the tiles
// outside those places are taken as unchanged and not looked at.
inline constexpr int kFrameTile = 16;
std::vector<FrameBox> changed_boxes(const PictureView& now, const std::vector<uint32_t>& before,
                                    int before_width, int before_height,
                                    const std::vector<FrameBox>* only = nullptr);

// The tiles that `boxes` touch on a picture of width x height, merged into
// boxes as changed_boxes() merges them: what changed over several pictures,
// each tile once.
std::vector<FrameBox> tile_union(const std::vector<FrameBox>& boxes, int width, int height);

// Copies `now` into `kept` (width x height pixels, alpha set), which then holds
// what the page shows; only the boxes are copied when the size is the same.
void keep_picture(const PictureView& now, const std::vector<FrameBox>& boxes, std::vector<uint32_t>& kept,
                  int* kept_width, int* kept_height);

// The parts of `boxes` inside `area`, and the pixels boxes cover.
std::vector<FrameBox> clip_boxes(const std::vector<FrameBox>& boxes, const FrameBox& area);
size_t pixel_count(const std::vector<FrameBox>& boxes);

// Little-endian 16- and 32-bit values appended to a message or file.
void put_u16(std::string& s, uint32_t v);
void put_u32(std::string& s, uint32_t v);

// The pixels of `boxes` as RGBA bytes in memory order (as the browser's
// ImageData takes them), box after box and row after row, alpha opaque.
std::string rgba_pixels(const PictureView& now, const std::vector<FrameBox>& boxes);

// The frame message for `boxes` of `now`; `level` is the DEFLATE level (0 to 12).
std::string frame_message(const PictureView& now, const std::vector<FrameBox>& boxes, bool whole, int level);

}  // namespace host
