/*
 * Loads a 32-bit Windows DLL into this process and runs its attach code, so i386 gauge modules can
 * run under test. load_pe reads the file. Loader then parses the headers, reserves a 64
 * KiB-aligned range, copies headers and sections, applies base relocations, binds imports through
 * resolve_import and gives the image a TLS slot, all before any page protection is set. After that
 * it records exports, sets protections, registers the image in g_images and runs the TLS callbacks
 * and the entry point for process attach. One emulated thread block, reached through %fs, is built
 * on the first load and shared by all images for TLS slots and the last-error value. unload_pe
 * runs the detach calls and releases what load_pe took.
 */
#include "tests/i386/pe_image.h"

#include <asm/ldt.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/i386/checked_calls.h"
#include "tests/i386/windows_imports.h"

namespace pe_runner {

namespace {

constexpr uint32_t kPage = 0x1000;
constexpr uint32_t kGranularity = 0x10000;  // Windows places images on 64 KiB boundaries
// Windows values for the entry point reason and the page protection flags kept in page_protection.
constexpr uint32_t DLL_PROCESS_DETACH = 0, DLL_PROCESS_ATTACH = 1;
constexpr uint32_t PAGE_NOACCESS = 0x01, PAGE_READONLY = 0x02, PAGE_READWRITE = 0x04,
                   PAGE_EXECUTE_READ = 0x20, PAGE_EXECUTE_READWRITE = 0x40;

// Loaded images in load order, not owned here: the unique_ptr from load_pe owns each one.
std::vector<PeImage*> g_images;

// ---- the thread block ---------------------------------------------------------------------

// The fields of the thread block the i686 runtime reads through %fs.
struct ThreadBlock {
    // A one-page block whose address is the %fs segment base.
    uint8_t* teb = nullptr;
    uint32_t* tls_slots = nullptr;  // the implicit-TLS blocks of the loaded images
    // Which of the kTlsSlots slots make_tls has handed out.
    std::vector<bool> tls_used;
};
ThreadBlock g_thread;
constexpr uint32_t kTlsSlots = 64;

// Reads or writes a 32-bit field of the thread block at a byte offset.
uint32_t& teb_word(uint32_t offset) { return *reinterpret_cast<uint32_t*>(g_thread.teb + offset); }

bool set_up_thread_block(std::string* error) {
    // Built once per process; later loads reuse it.
    if (g_thread.teb != nullptr) return true;
    auto* teb = static_cast<uint8_t*>(std::calloc(1, 0x1000));
    auto* peb = static_cast<uint8_t*>(std::calloc(1, 0x1000));
    auto* slots = static_cast<uint32_t*>(std::calloc(kTlsSlots, 4));
    g_thread = {teb, slots, std::vector<bool>(kTlsSlots, false)};
    pthread_attr_t attr;
    void* stack = nullptr;
    size_t stack_size = 0;
    // If the stack attributes cannot be read, the stack base and limit are written as 0.
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstack(&attr, &stack, &stack_size);
        pthread_attr_destroy(&attr);
    }
    teb_word(0x00) = 0xFFFFFFFF;  // end of the exception handler chain
    teb_word(0x04) = uint32_t(reinterpret_cast<uintptr_t>(stack) + stack_size);  // stack base
    teb_word(0x08) = uint32_t(reinterpret_cast<uintptr_t>(stack));               // stack limit
    teb_word(0x18) = uint32_t(reinterpret_cast<uintptr_t>(teb));                 // itself
    teb_word(0x20) = uint32_t(getpid());
    teb_word(0x24) = uint32_t(syscall(SYS_gettid));
    teb_word(0x2C) = uint32_t(reinterpret_cast<uintptr_t>(slots));
    teb_word(0x30) = uint32_t(reinterpret_cast<uintptr_t>(peb));

    user_desc d{};
    // -1 lets the kernel choose a free TLS entry and write its number back into entry_number.
    d.entry_number = uint32_t(-1);
    d.base_addr = uint32_t(reinterpret_cast<uintptr_t>(teb));
    // A byte-granular limit of 0xFFF covers exactly the page calloc'd for the TEB.
    d.limit = 0xFFF;
    d.seg_32bit = 1;
    d.limit_in_pages = 0;
    d.useable = 1;
    if (syscall(SYS_set_thread_area, &d) != 0) {
        *error = "set_thread_area failed: the module's runtime could not reach its thread block";
        return false;
    }
    // The entry index goes above the three low bits, with requested privilege 3; entry 12 gives
    // 0x63.
    uint16_t selector = uint16_t(d.entry_number << 3 | 3);
    // %fs is per thread, and the block is set up only once, so only the thread that did the first
    // load has it.
    asm volatile("movw %0, %%fs" : : "r"(selector));
    return true;
}

// ---- reading the file ---------------------------------------------------------------------

struct File {
    std::vector<uint8_t> bytes;
    // The sum is taken in 64 bits, so a huge offset cannot wrap around and pass the check.
    bool has(uint64_t offset, uint64_t size) const { return offset + size <= bytes.size(); }
    // Little-endian reads; callers check has() first.
    uint16_t u16(size_t at) const { return uint16_t(bytes[at] | bytes[at + 1] << 8); }
    uint32_t u32(size_t at) const {
        uint32_t v;
        std::memcpy(&v, &bytes[at], 4);
        return v;
    }
};

struct Section {
    std::string name;
    uint32_t rva, virtual_size, raw_offset, raw_size, characteristics;
};

// Section characteristic bits: 0x20000000 execute, 0x40000000 read, 0x80000000 write. Execute
// wins, and write implies read: 0x60000020 gives PAGE_EXECUTE_READ and 0xC0000040 gives
// PAGE_READWRITE.
uint32_t protection_of(uint32_t characteristics) {
    bool x = characteristics & 0x20000000, r = characteristics & 0x40000000,
         w = characteristics & 0x80000000;
    if (x) return w ? PAGE_EXECUTE_READWRITE : PAGE_EXECUTE_READ;
    if (w) return PAGE_READWRITE;
    return r ? PAGE_READONLY : PAGE_NOACCESS;
}

// PAGE_NOACCESS and any unknown value map to PROT_NONE.
int posix_protection(uint32_t windows) {
    switch (windows) {
    case PAGE_READONLY: return PROT_READ;
    case PAGE_READWRITE: return PROT_READ | PROT_WRITE;
    case PAGE_EXECUTE_READ: return PROT_READ | PROT_EXEC;
    case PAGE_EXECUTE_READWRITE: return PROT_READ | PROT_WRITE | PROT_EXEC;
    default: return PROT_NONE;
    }
}

// Room for `size` bytes on a 64 KiB boundary: at `wanted` when it is free, else anywhere
// but there.
uint8_t* reserve(uint32_t size, uint32_t wanted, bool at_wanted) {
    // MAP_FIXED_NOREPLACE refuses an occupied range. A kernel that ignores the flag may place the
    // mapping elsewhere, so a mapping at any other address is released and the fallback below is
    // used.
    if (at_wanted) {
        void* p = mmap(reinterpret_cast<void*>(uintptr_t(wanted)), size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (p != MAP_FAILED && reinterpret_cast<uintptr_t>(p) == wanted) return static_cast<uint8_t*>(p);
        if (p != MAP_FAILED) munmap(p, size);
    }
    // Two extra granules of slack leave room for a 64 KiB-aligned start that can still move one
    // granule past wanted and fit size bytes. For p = 0x12345000, start rounds up to 0x12350000
    // and the 0xB000 bytes below it are unmapped.
    size_t span = size_t(size) + 2 * kGranularity;
    void* p = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    uintptr_t start = (reinterpret_cast<uintptr_t>(p) + kGranularity - 1) & ~uintptr_t(kGranularity - 1);
    // Skipping wanted keeps the fallback off the preferred base, so any placement other than
    // preferred forces relocation.
    if (start == wanted) start += kGranularity;
    auto first = reinterpret_cast<uintptr_t>(p);
    if (start > first) munmap(p, start - first);
    uintptr_t end = first + span, used_end = start + size;
    // The unused tail is released, leaving exactly size bytes mapped read-write.
    if (end > used_end) munmap(reinterpret_cast<void*>(used_end), end - used_end);
    return reinterpret_cast<uint8_t*>(start);
}

// Holds one load's state and fills in image as the steps run. at and string_at read the mapped
// image, while directory reads the file's headers.
struct Loader {
    File file;
    PeImage& image;
    std::string error;
    std::vector<Section> sections;
    uint32_t data_dirs = 0;
    size_t opt = 0;  // optional header offset

    // Keeps only the first error, prefixed with the file name, and returns false so the steps can
    // chain with &&.
    bool fail(std::string why) {
        if (error.empty()) error = image.file_name + ": " + std::move(why);
        return false;
    }
    template <typename T>
    T* at(uint32_t rva, uint32_t size = sizeof(T)) {
        // Bounds are checked against SizeOfImage in 64 bits. The pointer is into the mapped copy,
        // so at is usable only after map.
        if (uint64_t(rva) + size > image.size) return nullptr;
        return reinterpret_cast<T*>(image.base + rva);
    }
    const char* string_at(uint32_t rva) {
        if (rva >= image.size) return nullptr;
        const char* s = reinterpret_cast<const char*>(image.base + rva);
        // A string counts only if its terminating NUL lies within the image.
        return std::memchr(s, 0, image.size - rva) ? s : nullptr;
    }
    // Data directories are 8-byte (RVA, size) pairs from optional-header offset 96. An index past
    // the count gives {0, 0}, which callers treat as absent. The indices used are 0 exports, 1
    // imports, 5 base relocations and 9 TLS.
    std::pair<uint32_t, uint32_t> directory(uint32_t index) {
        if (index >= data_dirs) return {0, 0};
        return {file.u32(opt + 96 + 8 * index), file.u32(opt + 96 + 8 * index + 4)};
    }

    bool parse_headers() {
        // Checks in order: the MZ header, the PE signature at the offset stored at 0x3C, the i386
        // machine, the DLL flag and a PE32 optional header.
        if (!file.has(0, 64) || file.u16(0) != 0x5A4D) return fail("not an MZ executable");
        uint32_t pe = file.u32(0x3C);
        if (!file.has(pe, 24) || file.u32(pe) != 0x4550) return fail("no PE signature");
        if (file.u16(pe + 4) != 0x14C) return fail("not an i386 image");
        if ((file.u16(pe + 22) & 0x2000) == 0) return fail("not a DLL");
        uint32_t count = file.u16(pe + 6), opt_size = file.u16(pe + 20);
        opt = pe + 24;
        if (!file.has(opt, 96) || file.u16(opt) != 0x10B || opt_size < 96)
            return fail("no PE32 optional header");
        // Entry point, preferred base and image size sit at optional-header offsets 16, 28 and 56.
        image.entry_rva = file.u32(opt + 16);
        image.preferred_base = file.u32(opt + 28);
        image.size = file.u32(opt + 56);
        // The directory count is capped by what the optional header's size can hold, so
        // directory() never reads past the header.
        data_dirs = std::min<uint32_t>(file.u32(opt + 92), (opt_size - 96) / 8);
        size_t table = opt + opt_size;
        if (!file.has(table, uint64_t(count) * 40)) return fail("section table outside the file");
        for (uint32_t i = 0; i < count; ++i) {
            size_t s = table + 40 * i;
            Section sec;
            // Section names take up to 8 bytes and need not end in a NUL.
            sec.name.assign(reinterpret_cast<const char*>(&file.bytes[s]),
                            strnlen(reinterpret_cast<const char*>(&file.bytes[s]), 8));
            sec.virtual_size = file.u32(s + 8);
            sec.rva = file.u32(s + 12);
            sec.raw_size = file.u32(s + 16);
            sec.raw_offset = file.u32(s + 20);
            sec.characteristics = file.u32(s + 36);
            // A section must fit the image in both its virtual and raw size, and its raw data must
            // lie within the file.
            uint32_t extent = std::max(sec.virtual_size, sec.raw_size);
            if (uint64_t(sec.rva) + extent > image.size) return fail("section " + sec.name + " beyond the image");
            if (sec.raw_size > 0 && !file.has(sec.raw_offset, sec.raw_size))
                return fail("section " + sec.name + " beyond the file");
            sections.push_back(sec);
        }
        return true;
    }

    bool map(BasePlacement placement) {
        image.base = reserve(image.size, image.preferred_base, placement == BasePlacement::preferred);
        if (image.base == nullptr) return fail("no room for the image");
        // SizeOfHeaders, capped by the file and image sizes, is copied first so the headers can be
        // read later from the mapped image, as run_tls_callbacks does.
        uint32_t headers = std::min<uint32_t>(file.u32(opt + 60), uint32_t(file.bytes.size()));
        std::memcpy(image.base, file.bytes.data(), std::min(headers, image.size));
        for (const Section& s : sections) {
            // Raw data beyond virtual_size is not copied. For raw 0x200 and virtual 0x1A4, 0x1A4
            // bytes are copied and the rest of the section stays zero from the anonymous mapping.
            uint32_t n = s.virtual_size != 0 ? std::min(s.raw_size, s.virtual_size) : s.raw_size;
            if (n > 0) std::memcpy(image.base + s.rva, &file.bytes[s.raw_offset], n);
        }
        return true;
    }

    bool relocate() {
        auto [rva, size] = directory(5);
        // delta wraps modulo 2^32, so moves below the preferred base work too. Base 0x20000000
        // with preferred 0x10000000 gives 0x10000000, and a word 0x10001234 becomes 0x20001234.
        uint32_t delta = uint32_t(reinterpret_cast<uintptr_t>(image.base)) - image.preferred_base;
        uint32_t done = 0;
        while (done + 8 <= size) {
            const uint32_t* block = at<uint32_t>(rva + done, 8);
            if (block == nullptr) return fail("relocation block outside the image");
            uint32_t page = block[0], block_size = block[1];
            // Each block is a page RVA, then its size including the 8-byte header, then 16-bit
            // entries made of a 4-bit type and a 12-bit page offset.
            if (block_size < 8 || done + block_size > size) return fail("damaged relocation block");
            const uint16_t* entries = reinterpret_cast<const uint16_t*>(block + 2);
            for (uint32_t i = 0; i < (block_size - 8) / 2; ++i) {
                uint32_t type = entries[i] >> 12, offset = entries[i] & 0xFFF;
                if (type == 0) continue;  // padding
                // Only type 3, a full 32-bit address, is applied; any other type stops the load.
                if (type != 3) return fail("relocation of type " + std::to_string(type));
                uint32_t* word = at<uint32_t>(page + offset);
                if (word == nullptr) return fail("relocation outside the image");
                // Relocations are counted even when delta is 0, so an image at its preferred base
                // still reports how many it has.
                ++image.relocations;
                if (delta != 0) {
                    *word += delta;
                    ++image.relocated;
                }
            }
            done += block_size;
        }
        // An image placed elsewhere with no relocations would keep addresses that point at the
        // preferred base, so the load fails.
        if (delta != 0 && image.relocations == 0) return fail("moved, and it has no relocations");
        return true;
    }

    bool bind_imports() {
        auto [rva, size] = directory(1);
        if (size == 0) return true;
        // Descriptors are 20 bytes: word 0 is the lookup table, word 3 the library name and word 4
        // the address table. A descriptor with all three zero ends the list.
        for (uint32_t d = rva;; d += 20) {
            const uint32_t* desc = at<uint32_t>(d, 20);
            if (desc == nullptr) return fail("import descriptor outside the image");
            if (desc[0] == 0 && desc[3] == 0 && desc[4] == 0) break;
            const char* dll = string_at(desc[3]);
            if (dll == nullptr) return fail("import without a library name");
            // Without a lookup table, names are read from the address table, whose slots are
            // overwritten as they are resolved.
            uint32_t lookup = desc[0] != 0 ? desc[0] : desc[4];
            for (uint32_t i = 0;; ++i) {
                uint32_t* entry = at<uint32_t>(lookup + 4 * i);
                uint32_t* slot = at<uint32_t>(desc[4] + 4 * i);
                if (entry == nullptr || slot == nullptr) return fail("import table outside the image");
                if (*entry == 0) break;
                std::string name;
                uint32_t ordinal = 0;
                // A set high bit imports by ordinal, taken from the low 16 bits. Otherwise the
                // entry is the RVA of a 2-byte hint followed by the name.
                if (*entry & 0x80000000u) {
                    ordinal = *entry & 0xFFFF;
                } else {
                    const char* n = string_at((*entry & 0x7FFFFFFF) + 2);
                    if (n == nullptr) return fail(std::string("damaged import name in ") + dll);
                    name = n;
                }
                void* target = resolve_import(dll, name, ordinal);
                if (target == nullptr)
                    return fail(std::string("imports ") + dll + "!" +
                                (name.empty() ? "#" + std::to_string(ordinal) : name) +
                                ", for which the i386 test loader has no stand-in");
                *slot = uint32_t(reinterpret_cast<uintptr_t>(target));
            }
        }
        return true;
    }

    // Records named exports as a map from name to RVA. Exports reached only by ordinal are left
    // out, and a damaged table is skipped without failing the load.
    void read_exports() {
        auto [rva, size] = directory(0);
        const uint32_t* dir = size >= 40 ? at<uint32_t>(rva, 40) : nullptr;
        if (dir == nullptr) return;
        // Export directory words 5 to 9 hold the function count, the name count, and the RVAs of
        // the address, name and ordinal tables.
        uint32_t functions = dir[5], names = dir[6];
        const uint32_t* addresses = at<uint32_t>(dir[7], 4 * functions);
        const uint32_t* name_rvas = at<uint32_t>(dir[8], 4 * names);
        const uint16_t* ordinals = at<uint16_t>(dir[9], 2 * names);
        if (addresses == nullptr || name_rvas == nullptr || ordinals == nullptr) return;
        for (uint32_t i = 0; i < names; ++i) {
            const char* n = string_at(name_rvas[i]);
            if (n != nullptr && ordinals[i] < functions) image.exports[n] = addresses[ordinals[i]];
        }
    }

    // Pages no section covers, such as the header page, stay read-only, and a later section
    // overrides an earlier one on a shared page. A section at 0x1000 extending 0x1800 bytes covers
    // pages 1 and 2.
    void protect() {
        uint32_t pages = (image.size + kPage - 1) / kPage;
        image.page_protection.assign(pages, PAGE_READONLY);
        for (const Section& s : sections) {
            uint32_t extent = std::max(s.virtual_size, s.raw_size);
            for (uint32_t p = s.rva / kPage; p < (s.rva + extent + kPage - 1) / kPage && p < pages; ++p)
                image.page_protection[p] = protection_of(s.characteristics);
        }
        for (uint32_t p = 0; p < pages; ++p)
            mprotect(image.base + p * kPage, kPage, posix_protection(image.page_protection[p]));
    }

    // TLS directory words 0, 1, 2 and 4 (template start, template end, index address, zero-fill
    // size) are virtual addresses already fixed by relocate, so base is subtracted to reach them.
    // This step runs before protect because it writes the index variable.
    bool make_tls() {
        auto [rva, size] = directory(9);
        if (size < 24) return true;
        const uint32_t* tls = at<uint32_t>(rva, 24);
        if (tls == nullptr) return fail("TLS directory outside the image");
        uint32_t base = uint32_t(reinterpret_cast<uintptr_t>(image.base));
        uint32_t start = tls[0], end = tls[1], index_va = tls[2], zero_fill = tls[4];
        if (end < start || start - base > image.size || end - base > image.size)
            return fail("TLS template outside the image");
        uint32_t* index = at<uint32_t>(index_va - base);
        if (index == nullptr) return fail("TLS index outside the image");
        // Takes the first free slot of kTlsSlots; with all 64 taken, the load fails.
        auto free_slot = std::find(g_thread.tls_used.begin(), g_thread.tls_used.end(), false);
        if (free_slot == g_thread.tls_used.end()) return fail("no TLS slot left");
        *free_slot = true;
        image.tls_index = uint32_t(free_slot - g_thread.tls_used.begin());
        // The block is a copy of the template followed by zero_fill zero bytes from calloc, plus
        // one spare byte so an empty template still allocates.
        auto* block = static_cast<uint8_t*>(std::calloc(1, end - start + zero_fill + 1));
        std::memcpy(block, image.base + (start - base), end - start);
        image.tls_block = block;
        // The slot array is what the TEB word at 0x2C points to, so the module's runtime finds its
        // block at slots[index].
        g_thread.tls_slots[image.tls_index] = uint32_t(reinterpret_cast<uintptr_t>(block));
        *index = image.tls_index;
        return true;
    }
};

// TLS callbacks, in table order, for `reason`.
void run_tls_callbacks(PeImage& image, uint32_t reason) {
    // Reads the TLS directory from the mapped headers, since the file bytes are gone by now;
    // directory 9 sits at optional-header offset 96 + 72.
    uint32_t dir_rva = 0, dir_size = 0;
    {
        uint32_t pe = *reinterpret_cast<uint32_t*>(image.base + 0x3C);
        uint32_t opt = pe + 24;
        uint32_t dirs = *reinterpret_cast<uint32_t*>(image.base + opt + 92);
        if (dirs <= 9) return;
        dir_rva = *reinterpret_cast<uint32_t*>(image.base + opt + 96 + 72);
        dir_size = *reinterpret_cast<uint32_t*>(image.base + opt + 96 + 76);
    }
    if (dir_size < 24) return;
    uint32_t base = uint32_t(reinterpret_cast<uintptr_t>(image.base));
    uint32_t callbacks_va = reinterpret_cast<uint32_t*>(image.base + dir_rva)[3];
    // The callback array is a zero-terminated list of addresses, read for at most 64 entries. Each
    // callback is called stdcall with (base, reason, 0), 12 argument bytes.
    if (callbacks_va == 0) return;
    for (uint32_t i = 0; i < 64; ++i) {
        uint32_t fn = reinterpret_cast<uint32_t*>(image.base + (callbacks_va - base))[i];
        if (fn == 0) break;
        uint32_t args[3] = {base, reason, 0};
        checked_call(image.file_name + ", TLS callback " + std::to_string(i) +
                         (reason == DLL_PROCESS_ATTACH ? " (process attach)" : " (process detach)"),
                     reinterpret_cast<const void*>(uintptr_t(fn)), args, 12, Convention::stdcall,
                     Returns::nothing);
    }
}

// Calls the entry point stdcall with (base, reason, 0) and an integer result, where nonzero means
// success. An image with no entry point succeeds.
bool run_entry(PeImage& image, uint32_t reason) {
    if (image.entry_rva == 0) return true;
    uint32_t base = uint32_t(reinterpret_cast<uintptr_t>(image.base));
    uint32_t args[3] = {base, reason, 0};
    CallOutcome out = checked_call(
        image.file_name + ", entry point" +
            (reason == DLL_PROCESS_ATTACH ? " (process attach)" : " (process detach)"),
        image.base + image.entry_rva, args, 12, Convention::stdcall, Returns::integer);
    return out.eax != 0;
}

}  // namespace

const std::vector<PeImage*>& loaded_images() { return g_images; }

// Linear search over the loaded images, each covering the range [base, base + size).
PeImage* image_at(const void* address) {
    auto a = reinterpret_cast<uintptr_t>(address);
    for (PeImage* i : g_images) {
        auto b = reinterpret_cast<uintptr_t>(i->base);
        if (a >= b && a < b + i->size) return i;
    }
    return nullptr;
}

// The last-error value lives in the thread-block word at 0x34. Before any load it reads 0, and
// writes are dropped.
uint32_t last_error() { return g_thread.teb != nullptr ? teb_word(0x34) : 0; }
void set_last_error(uint32_t error) {
    if (g_thread.teb != nullptr) teb_word(0x34) = error;
}

std::unique_ptr<PeImage> load_pe(const std::string& path, BasePlacement placement,
                                 std::string* error) {
    auto image = std::make_unique<PeImage>();
    image->path = path;
    auto slash = path.find_last_of("/\\");
    image->file_name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The thread block must exist before make_tls can claim a slot in it.
    if (!set_up_thread_block(error)) return nullptr;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot load " + path + ": cannot open the file";
        return nullptr;
    }
    // Aggregate order: file contents, image, error, sections, data_dirs, opt.
    Loader l{File{std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})}, *image, {}, {}, 0, 0};
    // The steps run in this order and stop at the first failure: relocation needs the mapping,
    // imports are bound after relocation, and every write happens before protect.
    bool ok = l.parse_headers() && l.map(placement) && l.relocate() && l.bind_imports() && l.make_tls();
    if (!ok) {
        *error = l.error;
        // After a failure past map, the reserved range is released.
        if (image->base != nullptr) munmap(image->base, image->size);
        return nullptr;
    }
    l.read_exports();
    l.protect();
    // Registered before any module code runs, so image_at finds the image during its TLS callbacks
    // and entry point.
    g_images.push_back(image.get());
    // On attach, TLS callbacks run before the entry point.
    run_tls_callbacks(*image, DLL_PROCESS_ATTACH);
    if (!run_entry(*image, DLL_PROCESS_ATTACH)) {
        *error = image->file_name + ": its entry point failed process attach";
        // On a failed attach, the TLS callbacks get a detach, the image leaves the registry and
        // its memory is unmapped; attached stays false.
        run_tls_callbacks(*image, DLL_PROCESS_DETACH);
        g_images.erase(std::find(g_images.begin(), g_images.end(), image.get()));
        munmap(image->base, image->size);
        return nullptr;
    }
    // Only attached images get detach calls from unload_pe.
    image->attached = true;
    return image;
}

// Takes ownership; a null pointer does nothing.
void unload_pe(std::unique_ptr<PeImage> image) {
    if (!image) return;
    if (image->attached) {
        // Detach reverses the attach order: the entry point first, then the TLS callbacks.
        run_entry(*image, DLL_PROCESS_DETACH);
        run_tls_callbacks(*image, DLL_PROCESS_DETACH);
    }
    g_images.erase(std::remove(g_images.begin(), g_images.end(), image.get()), g_images.end());
    // UINT32_MAX marks an image that took no TLS slot. Otherwise the slot is cleared and handed
    // back for the next make_tls.
    if (image->tls_index != UINT32_MAX) {
        g_thread.tls_slots[image->tls_index] = 0;
        g_thread.tls_used[image->tls_index] = false;
    }
    std::free(image->tls_block);
    munmap(image->base, image->size);
}

}  // namespace pe_runner
