// The PE resource reader: a small hand-built PE image in both header forms, the
// damaged files it must refuse cleanly, and the resources of the deliverable
// dist/Korvane.gau.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "art/bitmap.h"
#include "art/registry.h"
#include "art/sounds.h"
#include "art/wave.h"
#include "host/files/pe_resources.h"

namespace {

using host::PeResource;

// Stores `v` low byte first, the order every PE field uses. The caller must keep `at + 1` inside
// the vector, because `operator[]` does not check its index.
void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
// Stores `v` low byte first. For example, 0x1000 written at 0x3C becomes the bytes 00 10 00 00 at
// 0x3C..0x3F. All four positions must already exist.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// A minimal PE image with one section ".rsrc" holding a named-type resource
// ("WAVE" 10) and a bitmap (300), both language 1036. The resource bytes end
// the file, so any truncation cuts something the reader needs.
struct TinyPe {
    // The PE header starts right after the 64-byte DOS header. Its offset is written into the DOS
    // header's e_lfanew field at 0x3C.
    static constexpr size_t PE = 0x40;
    // Every resource-section offset below is added to RAW to find its byte in the file.
    static constexpr size_t RAW = 0x200;  // section raw data in the file
    // The section's relative virtual address. Data entries hold VA plus a section offset, and the
    // reader must subtract VA and add RAW to reach the bytes.
    static constexpr uint32_t VA = 0x1000;
    // Offsets inside the resource section.
    static constexpr size_t ROOT = 0, WAVE_DIR = 32, WAVE_LANG = 56, BMP_DIR = 80, BMP_LANG = 104;
    // Each directory is a 16-byte header plus 8 bytes per entry. ROOT has two entries and so ends
    // at 32. The single-entry directories are 24 bytes each: 32, 56, 80, 104, 128. The two 16-byte
    // data entries follow. The name is 2 length bytes plus 4 UTF-16 units, ending at 170. The 6
    // wave bytes run from 172, then the 10 bitmap bytes end at 188.
    static constexpr size_t WAVE_DATA_ENTRY = 128, BMP_DATA_ENTRY = 144, WAVE_NAME = 160;
    static constexpr size_t WAVE_BYTES = 172, BMP_BYTES = 178, END = 188;

    // Chooses the PE32+ layout, where the optional header is 16 bytes longer before the data
    // directories.
    bool plus;
    std::vector<uint8_t> bytes;
    // The optional header follows the 4-byte signature and the 20-byte file header.
    size_t optional_at() const { return PE + 24; }
    // Section headers follow the optional header. Its size, 224 or 240, must match the value
    // written at PE + 20 in the constructor.
    size_t sections_at() const { return optional_at() + (plus ? 240 : 224); }
    // The data directories begin at 96 (PE32) or 112 (PE32+) in the optional header. The resource
    // directory is the third 8-byte entry, hence + 16.
    size_t resource_directory_entry() const { return optional_at() + (plus ? 112 : 96) + 16; }

    // The buffer is zero-filled and sized RAW + END, so the resource section is the last thing in
    // the file.
    explicit TinyPe(bool pe32_plus) : plus(pe32_plus), bytes(RAW + END, 0) {
        bytes[0] = 'M';
        bytes[1] = 'Z';
        put32(bytes, 0x3C, PE);
        std::memcpy(&bytes[PE], "PE\0\0", 4);
        // The machine field matches the header form: x86-64 for PE32+, i386 for PE32.
        put16(bytes, PE + 4, plus ? 0x8664 : 0x14C);
        // One section header, which the damage cases later inflate to 0xFFFF.
        put16(bytes, PE + 6, 1);
        put16(bytes, PE + 20, uint16_t(plus ? 240 : 224));
        // The optional header magic that tells the reader which layout follows.
        put16(bytes, optional_at(), plus ? 0x20B : 0x10B);
        // NumberOfRvaAndSizes: 16 directories, so the resource entry at index 2 is inside the
        // declared table.
        put32(bytes, optional_at() + (plus ? 108 : 92), 16);
        // The resource directory points at the start of the section and spans all END bytes of it.
        put32(bytes, resource_directory_entry(), VA);
        put32(bytes, resource_directory_entry() + 4, END);
        // Section header fields: name at +0, virtual size +8, virtual address +12, raw size +16,
        // raw file offset +20.
        size_t s = sections_at();
        std::memcpy(&bytes[s], ".rsrc", 5);
        put32(bytes, s + 8, END);
        put32(bytes, s + 12, VA);
        put32(bytes, s + 16, END);
        put32(bytes, s + 20, RAW);

        // The root lists named entries before numbered ones, so the named "WAVE" type is entry 0
        // and the numeric bitmap type is entry 1.
        directory(ROOT, 1, 1);
        // A set high bit on the name marks an offset to a length-prefixed name string. A set high
        // bit on the target marks a subdirectory. A clear bit marks a data entry.
        entry(ROOT, 0, 0x80000000u | WAVE_NAME, 0x80000000u | WAVE_DIR);
        entry(ROOT, 1, host::PE_RT_BITMAP, 0x80000000u | BMP_DIR);
        directory(WAVE_DIR, 0, 1);
        entry(WAVE_DIR, 0, 10, 0x80000000u | WAVE_LANG);
        directory(WAVE_LANG, 0, 1);
        entry(WAVE_LANG, 0, 1036, WAVE_DATA_ENTRY);
        directory(BMP_DIR, 0, 1);
        entry(BMP_DIR, 0, 300, 0x80000000u | BMP_LANG);
        directory(BMP_LANG, 0, 1);
        entry(BMP_LANG, 0, 1036, BMP_DATA_ENTRY);
        // A data entry holds the RVA of the bytes, then their size. The reader maps VA + 172 back
        // to file offset RAW + 172.
        put32(bytes, RAW + WAVE_DATA_ENTRY, VA + WAVE_BYTES);
        put32(bytes, RAW + WAVE_DATA_ENTRY + 4, 6);
        put32(bytes, RAW + BMP_DATA_ENTRY, VA + BMP_BYTES);
        put32(bytes, RAW + BMP_DATA_ENTRY + 4, 10);
        // A resource name is a 16-bit count of UTF-16 units followed by the units, here 4 for
        // "WAVE".
        put16(bytes, RAW + WAVE_NAME, 4);
        for (int i = 0; i < 4; ++i) put16(bytes, RAW + WAVE_NAME + 2 + size_t(i) * 2, uint16_t("WAVE"[i]));
        // Distinct byte patterns, 0xA0.. and 0xB0.., let the tests tell which block a lookup
        // returned.
        for (size_t i = 0; i < 6; ++i) bytes[RAW + WAVE_BYTES + i] = uint8_t(0xA0 + i);
        for (size_t i = 0; i < 10; ++i) bytes[RAW + BMP_BYTES + i] = uint8_t(0xB0 + i);
    }
    // Writes only the named and numbered entry counts at +12 and +14. The characteristics, time
    // and version fields stay zero.
    void directory(size_t at, uint16_t named, uint16_t ids) {
        put16(bytes, RAW + at + 12, named);
        put16(bytes, RAW + at + 14, ids);
    }
    // Entries follow the 16-byte directory header at 8 bytes each. For example, entry(ROOT, 1,
    // ...) writes at RAW + 24 and RAW + 28.
    void entry(size_t dir, size_t i, uint32_t name, uint32_t target) {
        put32(bytes, RAW + dir + 16 + i * 8, name);
        put32(bytes, RAW + dir + 16 + i * 8 + 4, target);
    }
};

// Both header forms carry identical resources, so the same expectations must hold after the reader
// picks the other optional-header layout.
TEST(PeResources, ReadsTypesIdsLanguagesAndBytesOfBothHeaderForms) {
    for (bool plus : {false, true}) {
        SCOPED_TRACE(plus ? "PE32+" : "PE32");
        TinyPe pe(plus);
        std::string error;
        auto list = host::read_pe_resources(pe.bytes, &error);
        ASSERT_TRUE(list) << error;
        ASSERT_EQ(list->size(), 2u);
        // The lookup goes by type name. A named type has no number, so type_id stays 0.
        const PeResource* wave = host::find_pe_resource(*list, "WAVE", 10, 1036);
        ASSERT_NE(wave, nullptr);
        EXPECT_EQ(wave->type_id, 0u);
        EXPECT_EQ(wave->bytes, (std::vector<uint8_t>{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5}));
        // "BITMAP" is found through the numeric type PE_RT_BITMAP rather than a name string.
        const PeResource* bitmap = host::find_pe_resource(*list, "BITMAP", 300, 1036);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->type_id, host::PE_RT_BITMAP);
        ASSERT_EQ(bitmap->bytes.size(), 10u);
        EXPECT_EQ(bitmap->bytes.front(), 0xB0);
        // Languages must match exactly. The same bitmap under 1033 is not found, so there is no
        // fallback to another language.
        EXPECT_EQ(host::find_pe_resource(*list, "BITMAP", 300, 1033), nullptr);
    }
}

TEST(PeResources, FileWithoutResourceDirectoryHasNoResources) {
    TinyPe pe(false);
    // With the directory's RVA and size both zero, the reader must report an empty list rather
    // than an error.
    put32(pe.bytes, pe.resource_directory_entry(), 0);
    put32(pe.bytes, pe.resource_directory_entry() + 4, 0);
    std::string error;
    auto list = host::read_pe_resources(pe.bytes, &error);
    ASSERT_TRUE(list) << error;
    EXPECT_TRUE(list->empty());
}

TEST(PeResources, EveryTruncationIsRefusedWithAReason) {
    for (bool plus : {false, true}) {
        TinyPe pe(plus);
        // Every prefix from 0 bytes to one short of the whole. Because the resource bytes end the
        // file, each cut removes something the reader must reach.
        for (size_t n = 0; n < pe.bytes.size(); ++n) {
            // The signed cast is for iterator arithmetic. n never exceeds the vector size here.
            std::vector<uint8_t> cut(pe.bytes.begin(), pe.bytes.begin() + long(n));
            std::string error;
            auto list = host::read_pe_resources(cut, &error);
            EXPECT_FALSE(list) << "truncated to " << n << " bytes";
            EXPECT_FALSE(error.empty()) << "truncated to " << n << " bytes";
        }
    }
}

TEST(PeResources, DamagedHeadersAndDirectoriesAreRefusedWithAReason) {
    using Damage = std::function<void(TinyPe&)>;
    // Each case damages one field of an otherwise valid image. The loop below applies it to a
    // fresh image of each form and requires both a refusal and a reason.
    const std::vector<std::pair<const char*, Damage>> cases = {
        {"no MZ", [](TinyPe& p) { p.bytes[0] = 'X'; }},
        {"PE header beyond the file", [](TinyPe& p) { put32(p.bytes, 0x3C, 0xFFFFFFF0u); }},
        {"no PE signature", [](TinyPe& p) { p.bytes[TinyPe::PE] = 'Q'; }},
        {"unknown optional header", [](TinyPe& p) { put16(p.bytes, p.optional_at(), 0x777); }},
        {"optional header larger than the file", [](TinyPe& p) { put16(p.bytes, TinyPe::PE + 20, 0xFFFF); }},
        {"optional header too small for the directories", [](TinyPe& p) { put16(p.bytes, TinyPe::PE + 20, 64); }},
        {"too many sections", [](TinyPe& p) { put16(p.bytes, TinyPe::PE + 6, 0xFFFF); }},
        {"resource directory outside every section",
         [](TinyPe& p) { put32(p.bytes, p.resource_directory_entry(), 0x9000); }},
        {"section raw data beyond the file", [](TinyPe& p) { put32(p.bytes, p.sections_at() + 20, 0x7FFFFFF0u); }},
        {"directory with 65535 + 65535 entries", [](TinyPe& p) { p.directory(TinyPe::ROOT, 0xFFFF, 0xFFFF); }},
        {"subdirectory outside the section",
         [](TinyPe& p) { p.entry(TinyPe::ROOT, 1, host::PE_RT_BITMAP, 0x80000000u | 0x7FFFFFF0u); }},
        {"type pointing back at the root: nesting without end",
         [](TinyPe& p) { p.entry(TinyPe::ROOT, 1, host::PE_RT_BITMAP, 0x80000000u | TinyPe::ROOT); }},
        {"data entry where a type directory belongs",
         [](TinyPe& p) { p.entry(TinyPe::ROOT, 1, host::PE_RT_BITMAP, TinyPe::BMP_DATA_ENTRY); }},
        {"name offset outside the section", [](TinyPe& p) {
             // Keeps the subdirectory target valid, so only the name offset, with its high bit
             // set, points past the section.
             p.entry(TinyPe::ROOT, 0, 0x80000000u | 0x7FFFFFF0u, 0x80000000u | TinyPe::WAVE_DIR);
         }},
        {"name length past the section", [](TinyPe& p) { put16(p.bytes, TinyPe::RAW + TinyPe::WAVE_NAME, 0xFFFF); }},
        {"data entry outside the section",
         [](TinyPe& p) { p.entry(TinyPe::BMP_LANG, 0, 1036, 0x7FFFFFF0u); }},
        {"data size beyond the file",
         [](TinyPe& p) { put32(p.bytes, TinyPe::RAW + TinyPe::BMP_DATA_ENTRY + 4, 0xFFFFFFFFu); }},
        {"data address below the section",
         [](TinyPe& p) { put32(p.bytes, TinyPe::RAW + TinyPe::BMP_DATA_ENTRY, 0x10); }},
        {"language that is not a number",
         [](TinyPe& p) { p.entry(TinyPe::BMP_LANG, 0, 0x80000000u | TinyPe::WAVE_NAME, TinyPe::BMP_DATA_ENTRY); }},
    };
    for (bool plus : {false, true}) {
        for (const auto& [what, damage] : cases) {
            // A new image per case, so damages never accumulate across rows.
            TinyPe pe(plus);
            damage(pe);
            std::string error;
            auto list = host::read_pe_resources(pe.bytes, &error);
            EXPECT_FALSE(list) << what << (plus ? " (PE32+)" : " (PE32)");
            EXPECT_FALSE(error.empty()) << what;
        }
    }
}

TEST(PeResources, EntriesSharingOneDataBlockAreLimitedInBytes) {
    // 40 000 languages of one bitmap, every one pointing at the same 8 KiB: a
    // file of some 330 KB that would hand out 320 MB.
    constexpr size_t kEntries = 40000, kBlock = 8192;
    // ROOT has one entry (24 bytes), so NAMES sits at 24. NAMES has one entry, so LANGS sits at
    // 48.
    constexpr size_t RAW = 0x200, ROOT = 0, NAMES = 24, LANGS = 48;
    // With 40000 entries, data_entry = 48 + 16 + 320000 = 320064, block = 320080 and end = 328272.
    // Sharing the block gives 40000 × 8192 = 327,680,000 bytes, above 256 MiB (268,435,456).
    const size_t data_entry = LANGS + 16 + kEntries * 8, block = data_entry + 16, end = block + kBlock;
    TinyPe pe(false);
    // assign resizes and zeroes the whole buffer, wiping the headers as well, so they are copied
    // back from a fresh image next.
    pe.bytes.assign(RAW + end, 0);
    TinyPe header(false);
    std::copy(header.bytes.begin(), header.bytes.begin() + RAW, pe.bytes.begin());
    // The directory size and both section sizes must cover the larger section, or the reader would
    // refuse the deep offsets as outside it.
    put32(pe.bytes, pe.resource_directory_entry() + 4, uint32_t(end));
    size_t s = pe.sections_at();
    put32(pe.bytes, s + 8, uint32_t(end));
    put32(pe.bytes, s + 16, uint32_t(end));
    pe.directory(ROOT, 0, 1);
    pe.entry(ROOT, 0, host::PE_RT_BITMAP, 0x80000000u | NAMES);
    pe.directory(NAMES, 0, 1);
    pe.entry(NAMES, 0, 300, 0x80000000u | LANGS);
    // 40000 still fits the 16-bit count of numbered entries.
    pe.directory(LANGS, 0, uint16_t(kEntries));
    // Each language id is distinct, but all of them point at the single data entry, so the file
    // stays small while the total grows.
    for (size_t i = 0; i < kEntries; ++i) pe.entry(LANGS, i, uint32_t(i), uint32_t(data_entry));
    put32(pe.bytes, RAW + data_entry, uint32_t(TinyPe::VA + block));
    put32(pe.bytes, RAW + data_entry + 4, uint32_t(kBlock));
    std::string error;
    EXPECT_FALSE(host::read_pe_resources(pe.bytes, &error));
    // The limit counts bytes handed out per entry, not distinct bytes in the file.
    EXPECT_EQ(error, "resources hold more than 256 MiB in all");
    // The same block under a few hundred languages is read as it always was.
    pe.directory(LANGS, 0, 300);
    auto list = host::read_pe_resources(pe.bytes, &error);
    ASSERT_TRUE(list) << error;
    EXPECT_EQ(list->size(), 300u);
}

TEST(PeResources, MissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(host::read_pe_resources_file("/nonexistent/Korvane.gau", &error));
    // A read failure must name the path it could not open.
    EXPECT_NE(error.find("/nonexistent/Korvane.gau"), std::string::npos);
}

// ---- the deliverable ---------------------------------------------------------------------

constexpr uint16_t KORVANE_LANGUAGE = 1036;

// `make test` builds dist/ first; KORVANE_GAU names another module file to check.
std::string deliverable_path() {
    // A set but empty KORVANE_GAU counts as unset and falls back to the built file.
    const char* other = std::getenv("KORVANE_GAU");
    // SOURCE_DIR is a string literal from the build, joined here by literal concatenation.
    return other != nullptr && *other != '\0' ? other : SOURCE_DIR "/dist/Korvane.gau";
}

class KorvaneDeliverable : public ::testing::Test {
protected:
    // The file is read once for the whole suite. Exactly one of resources_ and load_error_ is left
    // non-null, and SetUp relies on that to print the reason.
    static void SetUpTestSuite() {
        std::string error;
        auto list = host::read_pe_resources_file(deliverable_path(), &error);
        if (list) resources_ = new std::vector<PeResource>(std::move(*list));
        else load_error_ = new std::string(error);
    }
    // Pointers are reset after deletion so a later suite run starts from the null state
    // SetUpTestSuite expects.
    static void TearDownTestSuite() {
        delete resources_;
        delete load_error_;
        resources_ = nullptr;
        load_error_ = nullptr;
    }
    // Fails every test of the suite with the load error instead of dereferencing a null list.
    // `*load_error_` is only evaluated when the assertion fails.
    void SetUp() override {
        ASSERT_NE(resources_, nullptr) << "cannot read the module's resources: " << *load_error_
                                       << " (run `make dist`)";
    }
    static std::vector<PeResource>* resources_;
    static std::string* load_error_;
};
std::vector<PeResource>* KorvaneDeliverable::resources_ = nullptr;
std::string* KorvaneDeliverable::load_error_ = nullptr;

TEST_F(KorvaneDeliverable, CarriesEveryDrawnBitmapAtItsSizeUnderLanguage1036) {
    int checked = 0;
    // Only registry rows of this module are expected in its file.
    for (const art::ArtEntry& row : art::art_registry()) {
        if (std::string(row.module) != "Korvane") continue;
        SCOPED_TRACE("bitmap " + std::to_string(row.id));
        const PeResource* r = host::find_pe_resource(*resources_, "BITMAP", uint32_t(row.id), KORVANE_LANGUAGE);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->type_id, host::PE_RT_BITMAP);
        int bits = row.depth == art::Depth::Rgb24 ? 24 : 8;
        // DIB rows are padded to 4 bytes. A width of 10 at 24 bits is 240 bits, (240 + 31) / 32 =
        // 8 words, so 32 bytes.
        size_t stride = ((size_t(row.width) * size_t(bits) + 31) / 32) * 4;
        // An 8-bit bitmap carries all 256 palette entries of 4 bytes each.
        size_t palette = bits == 8 ? 256 * 4 : 0;
        // A BITMAP resource is a 40-byte BITMAPINFOHEADER, palette and pixels, with no file header
        // in front.
        EXPECT_EQ(r->bytes.size(), 40 + palette + stride * size_t(row.height));
        std::string error;
        auto dib = art::decode_bmp(r->bytes, &error);
        ASSERT_TRUE(dib) << error;
        EXPECT_EQ(dib->width, row.width);
        EXPECT_EQ(dib->height, row.height);
        EXPECT_EQ(dib->bits, bits);
        ++checked;
    }
    // Without this, a registry with no rows for the module would pass with nothing checked.
    EXPECT_GT(checked, 0);
}

TEST_F(KorvaneDeliverable, CarriesTheThreeWaveSoundsWhole) {
    for (const art::SoundFile& sound : art::korvane_sounds()) {
        SCOPED_TRACE("WAVE " + std::to_string(sound.id));
        const PeResource* r = host::find_pe_resource(*resources_, "WAVE", uint32_t(sound.id), KORVANE_LANGUAGE);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->type_id, 0u);  // a named type, not a number
        // The resource must hold the whole sound file, not a cut of it.
        EXPECT_EQ(r->bytes.size(), sound.bytes.size());
        std::string error;
        auto riff = art::riff_chunks(r->bytes, &error);
        ASSERT_TRUE(riff) << error;
        EXPECT_EQ(riff->form, "WAVE");
    }
}

TEST_F(KorvaneDeliverable, CarriesTheVersionResource) {
    const PeResource* r = host::find_pe_resource(*resources_, "VERSION", 1, KORVANE_LANGUAGE);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->type_id, host::PE_RT_VERSION);
    const std::vector<uint8_t>& b = r->bytes;
    ASSERT_GE(b.size(), 92u);
    // The first 16-bit field of the VS_VERSIONINFO record is its length, read little-endian.
    EXPECT_EQ(size_t(b[0] | b[1] << 8), b.size());  // the record's own length is the resource's size
    // VS_FIXEDFILEINFO follows the "VS_VERSION_INFO" key: signature, then versions.
    const uint8_t signature[] = {0xBD, 0x04, 0xEF, 0xFE};
    // The signature is searched for rather than computed, because the key before it is padded.
    auto at = std::search(b.begin(), b.end(), std::begin(signature), std::end(signature));
    ASSERT_NE(at, b.end());
    size_t fixed = size_t(at - b.begin());
    ASSERT_GE(b.size(), fixed + 24);
    // The top byte is widened before the 24-bit shift, because a promoted uint8_t shifted into the
    // sign bit of an int would overflow.
    auto u32 = [&](size_t i) { return uint32_t(b[i] | b[i + 1] << 8 | b[i + 2] << 16 | uint32_t(b[i + 3]) << 24); };
    // After the signature (+0) and struct version (+4) come the file version high and low words,
    // then the product version.
    EXPECT_EQ(u32(fixed + 8), 0x00010000u);   // file version 1.0
    EXPECT_EQ(u32(fixed + 12), 0x00000000u);  // .0.0
    EXPECT_EQ(u32(fixed + 16), 0x00010000u);  // product version 1.0
    // Builds the UTF-16LE bytes of the text, the encoding version strings use, so it can be found
    // by byte search.
    std::u16string wanted = u"Flight Simulator 2004 Gauge";
    std::vector<uint8_t> utf16;
    for (char16_t c : wanted) {
        utf16.push_back(uint8_t(c));
        utf16.push_back(uint8_t(c >> 8));
    }
    EXPECT_NE(std::search(b.begin(), b.end(), utf16.begin(), utf16.end()), b.end());
}

TEST_F(KorvaneDeliverable, EveryResourceUsesLanguage1036) {
    // The streamed type, id and name identify the offending resource on failure.
    for (const PeResource& r : *resources_)
        EXPECT_EQ(r.language, KORVANE_LANGUAGE) << r.type << " " << r.id << " " << r.name;
}

}  // namespace
