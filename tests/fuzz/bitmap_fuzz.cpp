// The bitmap decoder on any bytes, as a resource's DIB and as a BMP file: a
// picture of the size it claims within the largest side, or an error text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "host/files/bitmap.h"

namespace {

void check(const std::optional<host::Bitmap>& bm, const std::string& error) {
    if (!bm) {
        if (error.empty()) __builtin_trap();
        return;
    }
    if (bm->width < 1 || bm->height < 1 || bm->width > host::kMaxBitmapSide || bm->height > host::kMaxBitmapSide)
        __builtin_trap();
    if (bm->pixels.size() != size_t(bm->width) * size_t(bm->height)) __builtin_trap();
    if (bm->bits != 8 && bm->bits != 24) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    std::string error;
    check(host::decode_dib(bytes, &error), error);
    error.clear();
    check(host::decode_bmp_file(bytes, &error), error);
    return 0;
}
