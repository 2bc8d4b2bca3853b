// The deliverable dist/Sollwick.gau as the simulator receives it: an i386 DLL
// that exports exactly Linkage and ImportTable, imports only system DLLs and
// carries the ten magneto bitmaps (35 × 135, 8-bit palette) under language 1033.
// 32-bit code cannot run here, so the file is read, not loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/files/pe_resources.h"
#include "host/files/resources.h"

namespace {

// `make test` builds dist/ first; SOLLWICK_GAU names another module file to check.
std::string deliverable_path() {
    // An unset or empty SOLLWICK_GAU falls back to the dist/ file that `make test` builds.
    const char* other = std::getenv("SOLLWICK_GAU");
    return other != nullptr && *other != '\0' ? other : SOURCE_DIR "/dist/Sollwick.gau";
}

// ---- just enough of the PE format: headers, sections, export and import names ----

struct PeFile {
    // The whole file is kept so that the bitmap test can parse resources from the same bytes that
    // the header checks read.
    std::vector<uint8_t> bytes;
    // The three header fields stay 0 when parsing stops early, so the type checks then fail rather
    // than pass on leftovers.
    uint16_t machine = 0;
    uint16_t characteristics = 0;
    uint16_t optional_magic = 0;
    // Names appear in export-name-table order and import-descriptor order; duplicates are kept.
    std::vector<std::string> exports;
    std::vector<std::string> imports;
};

// Bounds-checked little-endian reads. Only a reference is held, so the vector must outlive the
// Reader.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& b) : b_(b) {}
    std::optional<uint32_t> u32(size_t at) const {
        // Writing the check as a subtraction keeps `at + 4` from wrapping: with size 10, at 7
        // gives 3 < 4 and so nullopt.
        if (at > b_.size() || b_.size() - at < 4) return std::nullopt;
        return uint32_t(b_[at]) | uint32_t(b_[at + 1]) << 8 | uint32_t(b_[at + 2]) << 16 |
               uint32_t(b_[at + 3]) << 24;
    }
    std::optional<uint16_t> u16(size_t at) const {
        if (at > b_.size() || b_.size() - at < 2) return std::nullopt;
        return uint16_t(b_[at] | b_[at + 1] << 8);
    }
    // A name must end in a NUL within the data and be at most 255 characters long. A 256-character
    // name leaves the loop at the cap and gives nullopt.
    std::optional<std::string> text(size_t at) const {
        std::string s;
        for (size_t i = at; i < b_.size() && s.size() < 256; ++i) {
            if (b_[i] == 0) return s;
            s.push_back(char(b_[i]));
        }
        return std::nullopt;
    }

private:
    const std::vector<uint8_t>& b_;
};

struct Section {
    // `size` is the section's virtual size and `file_offset` is its raw-data pointer.
    uint32_t rva, size, file_offset;
};

std::optional<PeFile> read_pe(const std::string& path, std::string* error) {
    auto bytes = host::read_file(path);
    if (!bytes) {
        *error = "cannot read " + path + " (run `make dist`)";
        return std::nullopt;
    }
    PeFile pe;
    pe.bytes = std::move(*bytes);
    Reader r(pe.bytes);
    // The lambda's return type is std::nullopt_t, which converts to the optional<PeFile> that
    // read_pe returns.
    auto fail = [&](const char* what) {
        *error = path + ": " + what;
        return std::nullopt;
    };
    // The PE header offset sits at 0x3C in the DOS header, and the "PE\0\0" signature is read
    // there as one little-endian word.
    auto pe_at = r.u32(0x3C);
    if (!pe_at || r.u32(*pe_at) != 0x00004550u) return fail("no PE signature");
    size_t coff = *pe_at + 4;
    // COFF header fields: Machine at +0, NumberOfSections at +2, SizeOfOptionalHeader at +16 and
    // Characteristics at +18.
    auto machine = r.u16(coff), nsections = r.u16(coff + 2), opt_size = r.u16(coff + 16),
         characteristics = r.u16(coff + 18);
    if (!machine || !nsections || !opt_size || !characteristics) return fail("short COFF header");
    pe.machine = *machine;
    pe.characteristics = *characteristics;
    size_t opt = coff + 20;
    auto magic = r.u16(opt);
    if (!magic) return fail("no optional header");
    pe.optional_magic = *magic;
    // The directory offsets below hold only for PE32. A PE32+ file comes back with no exports or
    // imports, and the type test then fails on the magic.
    if (*magic != 0x10B) return pe;  // only PE32 is read further
    // In PE32, NumberOfRvaAndSizes is at +92 and the 8-byte data directories follow at +96: export
    // at 96, import at 104.
    auto dir_count = r.u32(opt + 92);
    if (!dir_count || *dir_count < 2) return fail("no export and import directories");

    std::vector<Section> sections;
    // The section table follows the optional header. Each 40-byte entry has VirtualSize at +8,
    // VirtualAddress at +12 and PointerToRawData at +20.
    size_t table = opt + *opt_size;
    for (size_t i = 0; i < *nsections && i < 96; ++i) {
        auto vsize = r.u32(table + 40 * i + 8), rva = r.u32(table + 40 * i + 12),
             raw = r.u32(table + 40 * i + 20);
        if (!vsize || !rva || !raw) return fail("short section table");
        sections.push_back({*rva, *vsize, *raw});
    }
    // Maps an RVA to a file offset through the section that contains it. With rva 0x1000, size
    // 0x200 and raw 0x400, RVA 0x1010 maps to 0x410; reads past the end still meet Reader's
    // bounds.
    auto offset_of = [&](uint32_t rva) -> std::optional<size_t> {
        for (const Section& s : sections)
            if (rva >= s.rva && rva - s.rva < s.size) return size_t(s.file_offset) + (rva - s.rva);
        return std::nullopt;
    };

    auto export_rva = r.u32(opt + 96);
    if (export_rva && *export_rva != 0) {
        auto dir = offset_of(*export_rva);
        if (!dir) return fail("export directory outside the sections");
        // Export directory: NumberOfNames at +24 and the RVA of the 4-byte name-pointer array at
        // +32.
        auto count = r.u32(*dir + 24), names = r.u32(*dir + 32);
        if (!count || !names || *count > 1000) return fail("bad export directory");
        for (uint32_t i = 0; i < *count; ++i) {
            auto at = offset_of(*names + 4 * i);
            auto name_rva = at ? r.u32(*at) : std::nullopt;
            auto name_at = name_rva ? offset_of(*name_rva) : std::nullopt;
            auto name = name_at ? r.text(*name_at) : std::nullopt;
            if (!name) return fail("bad export name");
            pe.exports.push_back(*name);
        }
    }
    auto import_rva = r.u32(opt + 104);
    if (import_rva && *import_rva != 0) {
        auto dir = offset_of(*import_rva);
        if (!dir) return fail("import directory outside the sections");
        // Import descriptors are 20 bytes each, with the name RVA at +12 and the first thunk field
        // at +0. The list ends at the first entry where both are zero, and at most 100 entries are
        // read.
        for (size_t i = 0; i < 100; ++i) {
            auto name_rva = r.u32(*dir + 20 * i + 12), first = r.u32(*dir + 20 * i);
            if (!name_rva || !first) return fail("short import directory");
            if (*name_rva == 0 && *first == 0) break;
            auto name_at = offset_of(*name_rva);
            auto name = name_at ? r.text(*name_at) : std::nullopt;
            if (!name) return fail("bad import name");
            pe.imports.push_back(*name);
        }
    }
    return pe;
}

std::string lower(std::string s) {
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

class SollwickDeliverable : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        // Each test rereads the file. A failed ASSERT in SetUp skips that test's body.
        auto pe = read_pe(deliverable_path(), &error);
        ASSERT_TRUE(pe) << error;
        pe_ = std::move(*pe);
    }
    PeFile pe_;
};

TEST_F(SollwickDeliverable, IsAn386Dll) {
    EXPECT_EQ(pe_.machine, 0x014Cu);                  // i386
    EXPECT_EQ(pe_.optional_magic, 0x10Bu);            // PE32
    EXPECT_NE(pe_.characteristics & 0x2000u, 0u);     // DLL
    EXPECT_NE(pe_.characteristics & 0x0100u, 0u);     // 32-bit machine
}

TEST_F(SollwickDeliverable, ExportsExactlyLinkageAndImportTable) {
    std::vector<std::string> names = pe_.exports;
    // Sorting makes the order in the export table irrelevant, while a duplicated name still fails
    // the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ImportTable", "Linkage"}));
}

TEST_F(SollwickDeliverable, ImportsOnlySystemDlls) {
    const std::set<std::string> system = {"kernel32.dll", "msvcrt.dll", "user32.dll",
                                          "advapi32.dll", "ntdll.dll"};
    // Without this check, a module with no imports would pass the loop below vacuously.
    EXPECT_FALSE(pe_.imports.empty());
    for (const std::string& dll : pe_.imports)
        EXPECT_TRUE(system.count(lower(dll))) << dll << " is not a system DLL";
}

TEST_F(SollwickDeliverable, CarriesTheMagnetoBitmapsUnderLanguage1033) {
    std::string error;
    auto resources = host::read_pe_resources(pe_.bytes, &error);
    ASSERT_TRUE(resources) << error;
    const std::vector<uint32_t> ids = {4096, 4352, 4353, 4354, 4355, 4608, 4864, 4865, 4866, 4867};
    size_t bitmaps = 0;
    for (const host::PeResource& r : *resources)
        if (r.type == "BITMAP") ++bitmaps;
    // All BITMAP resources are counted, of any id or language, so an extra bitmap fails even when
    // all ten ids are found.
    EXPECT_EQ(bitmaps, ids.size());
    for (uint32_t id : ids) {
        SCOPED_TRACE("bitmap " + std::to_string(id));
        const host::PeResource* r = host::find_pe_resource(*resources, "BITMAP", id, 1033);
        ASSERT_NE(r, nullptr);
        // The resource data starts with the info header, without a bitmap file header.
        Reader dib(r->bytes);
        EXPECT_EQ(dib.u32(0), 40u);   // info header size
        EXPECT_EQ(dib.u32(4), 35u);   // width
        EXPECT_EQ(dib.u32(8), 135u);  // height (bottom-up)
        EXPECT_EQ(dib.u16(14), 8u);   // bits per pixel: palette
        const size_t stride = 36;     // 35 bytes padded to four
        // 40 header bytes + 256 × 4 palette bytes + 36 × 135 pixel bytes = 5924, with no trailing
        // data.
        EXPECT_EQ(r->bytes.size(), 40u + 256u * 4u + stride * 135u);
    }
}

}  // namespace
