// The PE resource reader on any bytes: resources within the file and within
// the byte limit, or an error text; never a crash or a runaway allocation.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "host/files/pe_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto list = host::read_pe_resources(std::span<const uint8_t>(data, size), &error);
    if (!list) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    uint64_t total = 0;
    for (const host::PeResource& r : *list) total += r.bytes.size();
    if (total > (uint64_t(256) << 20)) __builtin_trap();
    return 0;
}
