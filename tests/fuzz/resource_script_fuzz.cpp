// The resource-script reader on any text, with files that read as a small
// bitmap or sound, or fail: resources with 16-bit ids, problems naming the
// script and line; never a crash.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/files/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto read = [](const std::string& path, host::InputKind kind,
                   std::string* error) -> std::optional<std::vector<uint8_t>> {
        if (path.find("bad") != std::string::npos) {
            *error = path + ": No such file or directory";
            return std::nullopt;
        }
        std::string bytes = kind == host::InputKind::bitmap && path.find("raw") == std::string::npos
                                ? "BM" + std::string(12, '\0') + path
                                : path;
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    };
    std::vector<std::string> problems;
    host::ResourceSet set = host::parse_resource_script(text, "dir/fuzz.rc", read, &problems);
    for (const auto& [key, r] : set.all())
        if (r.id > 0xFFFF || (r.type != "BITMAP" && r.type != "WAVE")) __builtin_trap();
    for (const std::string& p : problems)
        if (p.rfind("dir/fuzz.rc:", 0) != 0) __builtin_trap();
    return 0;
}
