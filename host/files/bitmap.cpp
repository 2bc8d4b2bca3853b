/*
 * Decodes uncompressed 8- and 24-bit device-independent bitmaps into rows of 0x00RRGGBB pixels,
 * top row first. decode_dib and decode_bmp_file both hand their bytes to decode. decode checks the
 * info header, the size, the palette and the pixel area against the byte count before copying any
 * pixel. decode_bmp_file first strips the 14-byte file header and rebases its pixel offset onto
 * the info header. Every failure goes through fail, which fills the optional error text and
 * returns nothing.
 */
#include "host/files/bitmap.h"

#include <cstdlib>

namespace host {

namespace {

constexpr uint32_t kInfoHeaderMin = 40;    // BITMAPINFOHEADER; V4 and V5 headers are longer
constexpr uint32_t kInfoHeaderMax = 124;
constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kCompressionNone = 0;

// These are little-endian reads. Callers keep the last byte read within the span; decode does so
// by requiring 40 bytes before it reads fields that end at offset 35.
uint16_t u16(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
uint32_t u32(std::span<const uint8_t> b, size_t at) {
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) |
           (uint32_t(b[at + 3]) << 24);
}

// error may be null, in which case only the empty result comes back.
std::optional<Bitmap> fail(std::string* error, const std::string& message) {
    if (error != nullptr) *error = message;
    return std::nullopt;
}

// `pixel_offset`: where the rows start within `dib`, or 0 when they follow the palette.
std::optional<Bitmap> decode(std::span<const uint8_t> dib, size_t pixel_offset, std::string* error) {
    if (dib.size() < kInfoHeaderMin) return fail(error, "bitmap shorter than its info header");
    uint32_t header_size = u32(dib, 0);
    // header_size is also where the palette starts, so a header longer than the data is refused
    // before it is used as an offset.
    if (header_size < kInfoHeaderMin || header_size > kInfoHeaderMax || header_size > dib.size())
        return fail(error, "bitmap info header of unsupported size " + std::to_string(header_size));
    int32_t width = int32_t(u32(dib, 4));
    int32_t height = int32_t(u32(dib, 8));
    uint16_t planes = u16(dib, 12);
    uint16_t bits = u16(dib, 14);
    uint32_t compression = u32(dib, 16);
    uint32_t colours_used = u32(dib, 32);

    if (planes != 1) return fail(error, "bitmap with " + std::to_string(planes) + " planes");
    if (bits != 8 && bits != 24)
        return fail(error, "bitmap of " + std::to_string(bits) + " bits per pixel (8 or 24 expected)");
    if (compression != kCompressionNone) return fail(error, "compressed bitmap");
    bool top_down = height < 0;
    // Widen before negating: INT32_MIN has no positive counterpart.
    int64_t rows = top_down ? -int64_t(height) : int64_t(height);
    if (width <= 0 || rows <= 0 || width > kMaxBitmapSide || rows > kMaxBitmapSide)
        return fail(error, "bitmap of unsupported size " + std::to_string(width) + " x " +
                               std::to_string(rows));

    size_t palette_entries = 0;
    // Only 8-bit images have a palette: a count of 0 means the full 256 entries, and a 24-bit
    // image reads none, whatever colours_used holds.
    if (bits == 8) {
        if (colours_used > 256) return fail(error, "bitmap palette of more than 256 colours");
        palette_entries = colours_used == 0 ? 256 : colours_used;
    }
    size_t palette_at = header_size;
    size_t palette_end = palette_at + palette_entries * 4;
    if (palette_end > dib.size()) return fail(error, "bitmap palette runs past its data");
    std::vector<uint32_t> palette(palette_entries);
    for (size_t i = 0; i < palette_entries; ++i) {
        size_t p = palette_at + i * 4;  // blue, green, red, reserved
        // Reordered into 0x00RRGGBB; the fourth byte is dropped.
        palette[i] = (uint32_t(dib[p + 2]) << 16) | (uint32_t(dib[p + 1]) << 8) | dib[p];
    }

    // Each stored row is padded to a multiple of four bytes. Width 10 at 24 bits is 30 bytes,
    // rounded up to 32; at 8 bits it is 10, rounded up to 12.
    size_t row_bytes = (size_t(width) * bits / 8 + 3) & ~size_t(3);
    // A pixel_offset of 0 means the rows follow the palette at once. A nonzero offset may leave a
    // gap after the palette but may not start inside it.
    size_t rows_at = pixel_offset != 0 ? pixel_offset : palette_end;
    if (rows_at < palette_end && pixel_offset != 0)
        return fail(error, "bitmap pixels overlap its headers");
    // rows_at is tested first, so the subtraction cannot wrap. With sides capped at 4096, the
    // product is at most 12288 times 4096 bytes.
    if (rows_at > dib.size() || dib.size() - rows_at < row_bytes * size_t(rows))
        return fail(error, "bitmap pixel rows run past its data");

    Bitmap bm;
    bm.width = width;
    bm.height = int(rows);
    bm.bits = bits;
    bm.pixels.resize(size_t(width) * size_t(rows));
    for (int y = 0; y < bm.height; ++y) {
        // Bottom-up images store the last screen row first, so for height 3, output row 0 comes
        // from stored row 2.
        size_t stored_row = top_down ? size_t(y) : size_t(bm.height - 1 - y);
        const uint8_t* src = dib.data() + rows_at + stored_row * row_bytes;
        uint32_t* dst = bm.pixels.data() + size_t(y) * size_t(width);
        if (bits == 8) {
            for (int x = 0; x < width; ++x) {
                // With fewer than 256 palette entries, a byte can name an entry past the palette;
                // that is reported instead of indexed.
                if (src[x] >= palette.size())
                    return fail(error, "bitmap pixel uses palette entry " + std::to_string(src[x]) +
                                           " of " + std::to_string(palette.size()));
                dst[x] = palette[src[x]];
            }
        } else {
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = src + size_t(x) * 3;  // blue, green, red
                dst[x] = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
            }
        }
    }
    return bm;
}

}  // namespace

std::optional<Bitmap> decode_dib(std::span<const uint8_t> dib, std::string* error) {
    return decode(dib, 0, error);
}

std::optional<Bitmap> decode_bmp_file(std::span<const uint8_t> file, std::string* error) {
    // The 'BM' signature and all 14 header bytes must be present before the offset at bytes 10 to
    // 13 is read.
    if (file.size() < kFileHeaderSize || file[0] != 'B' || file[1] != 'M')
        return fail(error, "not a BMP file");
    uint32_t offset = u32(file, 10);
    if (offset < kFileHeaderSize || offset > file.size())
        return fail(error, "BMP file's pixel offset lies outside the file");
    // offset counts from the start of the file, so 14 is subtracted to count from the info header.
    // An offset of exactly 14 becomes 0, which decode takes as rows following the palette.
    return decode(file.subspan(kFileHeaderSize), offset - kFileHeaderSize, error);
}

}  // namespace host
