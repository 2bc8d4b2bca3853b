/*
 * Finds where a picture changed against a tightly packed copy of the last one, merges the changed
 * kKrameTile-pixel tiles into boxes, and packs those boxes into the binary frame message the live
 * pages read. changed_boxes() compares tile by tile through tile_boxes(), keep_picture() then
 * updates the copy with just those boxes, and frame_message() converts the boxes' pixels with
 * rgba_pixels() and compresses them. tile_union() reuses the same tile merging to join the boxes
 * of several pictures. Each compressor is kept per thread and per level.
 */
#include "host/front/live_frames.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace host {

namespace {

// A row starts `stride` bytes after the one above it, which may be more than width * 4; the
// products are taken in size_t so large pictures do not overflow int.
const uint32_t* row_of(const PictureView& p, int y) {
    return reinterpret_cast<const uint32_t*>(p.data + size_t(y) * size_t(p.stride));
}

// The kept copy has no padding, so its row y starts at y * width; the picture's own rows go
// through row_of().
bool tile_differs(const PictureView& now, const std::vector<uint32_t>& before, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y) {
        const uint32_t* a = row_of(now, y) + x0;
        const uint32_t* b = before.data() + size_t(y) * size_t(now.width) + x0;
        // The top byte of each pixel is masked off, so only red, green and blue count as a change.
        for (int x = 0; x < x1 - x0; ++x)
            if (((a[x] ^ b[x]) & 0x00FFFFFFu) != 0) return true;
    }
    return false;
}

// Boxes over the tiles for which `differs(x0, y0, x1, y1)` holds: runs of
// tiles along each tile row; a run directly under one of the same columns in
// the row above extends that box down.
template <class Differs>
std::vector<FrameBox> tile_boxes(int width, int height, Differs differs) {
    std::vector<FrameBox> boxes;
    // Only boxes that reached the row just above can grow; after each tile row `still_open`
    // becomes `open`, so a box that skipped a row is never joined again.
    std::vector<size_t> open, still_open;  // boxes ending at the previous tile row
    for (int ty = 0; ty < height; ty += kFrameTile) {
        const int y1 = std::min(height, ty + kFrameTile);
        still_open.clear();
        for (int tx = 0; tx < width;) {
            int x1 = std::min(width, tx + kFrameTile);
            if (!differs(tx, ty, x1, y1)) {
                tx = x1;
                continue;
            }
            int run0 = tx;
            // A run goes on while the next tile also differs; the last tile may be narrower, e.g.
            // width 40 gives tiles at 0, 16 and 32, the last one 8 wide.
            while (x1 < width && differs(x1, ty, std::min(width, x1 + kFrameTile), y1))
                x1 = std::min(width, x1 + kFrameTile);
            tx = x1;
            bool joined = false;
            for (size_t i : open) {
                FrameBox& b = boxes[i];
                // A run extends a box only when it covers exactly the same columns: tiles 0 to 31
                // under a box at x 0, w 32 make it taller, while tiles 0 to 47 start a new box.
                if (b.x == run0 && b.w == x1 - run0 && b.y + b.h == ty) {
                    b.h = y1 - b.y;
                    still_open.push_back(i);
                    joined = true;
                    break;
                }
            }
            if (!joined) {
                boxes.push_back({run0, ty, x1 - run0, y1 - ty});
                still_open.push_back(boxes.size() - 1);
            }
        }
        open.swap(still_open);
    }
    return boxes;
}

// Lets unique_ptr release a libdeflate compressor with libdeflate_free_compressor.
struct CompressorDeleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

// Low byte first; only the low 16 bits of `v` are written.
void put_u16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
void put_u32(std::string& s, uint32_t v) {
    put_u16(s, v & 0xFFFF);
    put_u16(s, v >> 16);
}

std::vector<FrameBox> changed_boxes(const PictureView& now, const std::vector<uint32_t>& before,
                                    int before_width, int before_height, const std::vector<FrameBox>* only) {
    // A picture with a new size, or a copy that does not match its stated size, cannot be
    // compared, so the whole picture is one box.
    if (now.width != before_width || now.height != before_height ||
        before.size() != size_t(now.width) * size_t(now.height))
        return {{0, 0, now.width, now.height}};
    // The tiles to look at.
    const int columns = (now.width + kFrameTile - 1) / kFrameTile, rows = (now.height + kFrameTile - 1) / kFrameTile;
    std::vector<uint8_t> look;
    if (only) {
        // Each box of `only` marks every tile it touches: a box at x 10, w 10 marks tile columns 0
        // and 1.
        look.assign(size_t(columns) * size_t(rows), 0);
        for (const FrameBox& b : clip_boxes(*only, {0, 0, now.width, now.height}))
            for (int ty = b.y / kFrameTile; ty <= (b.y + b.h - 1) / kFrameTile; ++ty)
                for (int tx = b.x / kFrameTile; tx <= (b.x + b.w - 1) / kFrameTile; ++tx)
                    look[size_t(ty) * size_t(columns) + size_t(tx)] = 1;
    }
    auto differs = [&](int x0, int y0, int x1, int y1) {
        // The tile is found from its top-left corner, which always lies on the tile grid here.
        if (only && !look[size_t(y0 / kFrameTile) * size_t(columns) + size_t(x0 / kFrameTile)]) return false;
        return tile_differs(now, before, x0, y0, x1, y1);
    };
    return tile_boxes(now.width, now.height, differs);
}

void keep_picture(const PictureView& now, const std::vector<FrameBox>& boxes, std::vector<uint32_t>& kept,
                  int* kept_width, int* kept_height) {
    // A new size resets the copy to zeros; the caller's boxes are then expected to cover the whole
    // picture.
    if (*kept_width != now.width || *kept_height != now.height) {
        kept.assign(size_t(now.width) * size_t(now.height), 0);
        *kept_width = now.width;
        *kept_height = now.height;
    }
    for (const FrameBox& b : boxes)
        for (int y = b.y; y < b.y + b.h; ++y)
            std::memcpy(kept.data() + size_t(y) * size_t(now.width) + b.x, row_of(now, y) + b.x,
                        size_t(b.w) * 4);
}

std::vector<FrameBox> clip_boxes(const std::vector<FrameBox>& boxes, const FrameBox& area) {
    std::vector<FrameBox> out;
    for (const FrameBox& b : boxes) {
        // In 64 bits: an area far off the picture must not wrap around.
        int64_t x0 = std::max<int64_t>(b.x, area.x), y0 = std::max<int64_t>(b.y, area.y);
        // The ends are summed in 64 bits, so x + w cannot overflow int before the clip.
        int64_t x1 = std::min<int64_t>(int64_t(b.x) + b.w, int64_t(area.x) + area.w);
        int64_t y1 = std::min<int64_t>(int64_t(b.y) + b.h, int64_t(area.y) + area.h);
        if (x0 < x1 && y0 < y1) out.push_back({int(x0), int(y0), int(x1 - x0), int(y1 - y0)});
    }
    return out;
}

size_t pixel_count(const std::vector<FrameBox>& boxes) {
    size_t n = 0;
    for (const FrameBox& b : boxes) n += size_t(b.w) * size_t(b.h);
    return n;
}

std::string rgba_pixels(const PictureView& now, const std::vector<FrameBox>& boxes) {
    // Four bytes per pixel, filled in the same box and row order that frame_message() writes the
    // box list in.
    std::string rgba(pixel_count(boxes) * 4, '\0');
    char* o = rgba.data();
    for (const FrameBox& b : boxes)
        for (int y = b.y; y < b.y + b.h; ++y) {
            const uint32_t* r = row_of(now, y) + b.x;
            for (int x = 0; x < b.w; ++x, o += 4) {
                uint32_t p = r[x];
                o[0] = char(p >> 16);
                o[1] = char(p >> 8);
                o[2] = char(p);
                o[3] = char(0xFF);
            }
        }
    return rgba;
}

std::string frame_message(const PictureView& now, const std::vector<FrameBox>& boxes, bool whole, int level) {
    std::string out;
    // The header layout is given in live_frames.h: the type byte, the flags byte, a zero u16, then
    // the size and the box count.
    out += char(1);
    out += char(whole ? 1 : 0);
    put_u16(out, 0);
    put_u32(out, uint32_t(now.width));
    put_u32(out, uint32_t(now.height));
    put_u32(out, uint32_t(boxes.size()));
    for (const FrameBox& b : boxes) {
        put_u16(out, uint32_t(b.x));
        put_u16(out, uint32_t(b.y));
        put_u16(out, uint32_t(b.w));
        put_u16(out, uint32_t(b.h));
    }
    const std::string rgba = rgba_pixels(now, boxes);
    // One compressor per level and per thread, made on first use and reused for every later
    // message, so calls on different threads never share one.
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressors[13];
    level = std::clamp(level, 0, 12);
    auto& c = compressors[level];
    if (!c) c.reset(libdeflate_alloc_compressor(level));
    size_t header = out.size();
    // Room for the worst case first, then the string is cut to the bytes actually written.
    out.resize(header + libdeflate_deflate_compress_bound(c.get(), rgba.size()));
    size_t n = libdeflate_deflate_compress(c.get(), rgba.data(), rgba.size(), out.data() + header, out.size() - header);
    out.resize(header + n);
    return out;
}

std::vector<FrameBox> tile_union(const std::vector<FrameBox>& boxes, int width, int height) {
    // An empty picture has no tiles, and the tile arithmetic below needs a positive size.
    if (width <= 0 || height <= 0) return {};
    const int columns = (width + kFrameTile - 1) / kFrameTile, rows = (height + kFrameTile - 1) / kFrameTile;
    std::vector<uint8_t> in(size_t(columns) * size_t(rows), 0);
    for (const FrameBox& b : clip_boxes(boxes, {0, 0, width, height}))
        for (int ty = b.y / kFrameTile; ty <= (b.y + b.h - 1) / kFrameTile; ++ty)
            for (int tx = b.x / kFrameTile; tx <= (b.x + b.w - 1) / kFrameTile; ++tx)
                in[size_t(ty) * size_t(columns) + size_t(tx)] = 1;
    // Here a tile counts as changed when any box touched it; its far corner is not needed.
    return tile_boxes(width, height, [&](int x0, int y0, int, int) {
        return in[size_t(y0 / kFrameTile) * size_t(columns) + size_t(x0 / kFrameTile)] != 0;
    });
}

}  // namespace host
