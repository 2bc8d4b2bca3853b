// An i386 PE DLL loaded as the Windows loader loads it, into this 32-bit Linux
// process: sections mapped with their protections, base relocations applied
// (at the preferred base or, on request, at another one), imports bound to the
// stand-ins of windows_imports.h (a missing stand-in stops the load, naming the
// import), the thread's TLS slot made, TLS callbacks and the entry point run for
// process attach; for detach in reverse at unload.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pe_runner {

struct PeImage {
    std::string path;
    std::string file_name;       // "Korvane.gau", for GetModuleHandle and reports
    uint8_t* base = nullptr;     // the module handle
    uint32_t size = 0;
    uint32_t preferred_base = 0;
    uint32_t relocations = 0;    // HIGHLOW fix-ups in the file
    uint32_t relocated = 0;      // of those, applied with a non-zero shift
    uint32_t entry_rva = 0;
    uint32_t tls_index = UINT32_MAX;
    void* tls_block = nullptr;
    std::map<std::string, uint32_t> exports;  // name -> RVA
    std::vector<uint8_t> page_protection;     // Windows PAGE_* per 4 KiB page
    bool attached = false;
};

enum class BasePlacement { preferred, other };

// Loads `path`; null and `*error` on failure. With `other`, the image goes to a
// base other than its preferred one, so every relocation is exercised.
std::unique_ptr<PeImage> load_pe(const std::string& path, BasePlacement placement,
                                 std::string* error);
// Detaches and unmaps.
void unload_pe(std::unique_ptr<PeImage> image);

// The images loaded now (GetModuleHandle, GetProcAddress, VirtualQuery).
const std::vector<PeImage*>& loaded_images();
PeImage* image_at(const void* address);

// Windows' last-error value of this thread (kept in the thread block).
uint32_t last_error();
void set_last_error(uint32_t error);

}  // namespace pe_runner
