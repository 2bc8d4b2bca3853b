// The i386 runner itself: the shipped modules at their preferred base and at
// another one behave the same in every gauge, an import without a stand-in
// stops the load by name, callbacks of the wrong convention are caught by the
// checked trampoline with gauge, element and field named, and a click sound goes
// from the module's own WAVE resource through the memory-file reader into a
// DirectSound buffer made from the i386 buffer description.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/sim/stand_in_host.h"
#include "host/files/pe_resources.h"
#include "platform/stand_in.h"
#include "tests/i386/checked_calls.h"
#include "tests/i386/pe_runner.h"

namespace {

// Collects trampoline reports instead of failing, for the tests that provoke them.
class CapturedViolations {
public:
    CapturedViolations() {
        pe_runner::set_violation_handler([this](const std::string& m) { messages.push_back(m); });
    }
    ~CapturedViolations() { pe_runner::set_violation_handler(nullptr); }
    std::vector<std::string> messages;
};

// Callees that break one rule each (and one that keeps them all), for the
// trampoline's own checks.
asm(R"(
    .pushsection .text
    .globl probe_double_ok, probe_void_leaves_value, probe_cdecl_int, probe_pops_too_much
    .globl probe_clobbers_ebx, probe_sets_control_word
probe_double_ok:            # stdcall double f(int)
    fld1
    ret $4
probe_void_leaves_value:    # stdcall void f(int), but leaves 1.0 on the x87 stack
    fld1
    ret $4
probe_cdecl_int:            # cdecl int f(int, int), where stdcall is due
    movl $7, %eax
    ret
probe_pops_too_much:        # pops 8 bytes for one argument
    ret $8
probe_clobbers_ebx:
    movl $0, %ebx
    ret $4
probe_sets_control_word:    # back to 64-bit precision, as Linux starts a process
    pushl $0x037F
    fldcw (%esp)
    addl $4, %esp
    ret $4
    .popsection
)");
extern "C" void probe_double_ok(), probe_void_leaves_value(), probe_cdecl_int(),
    probe_pops_too_much(), probe_clobbers_ebx(), probe_sets_control_word();

struct Breach {
    void (*callee)();
    uint32_t bytes;
    pe_runner::Returns returns;
    const char* reported;  // null: nothing to report
};

const Breach kBreaches[] = {
    {probe_double_ok, 4, pe_runner::Returns::real, nullptr},
    {probe_void_leaves_value, 4, pe_runner::Returns::nothing, "left 1 values on the x87 stack; its contract is 0"},
    {probe_cdecl_int, 8, pe_runner::Returns::integer, "popped 0 argument bytes; stdcall with 8 argument bytes pops 8 (a cdecl function"},
    {probe_pops_too_much, 4, pe_runner::Returns::nothing, "popped 8 argument bytes; stdcall with 4 argument bytes pops 4"},
    {probe_clobbers_ebx, 4, pe_runner::Returns::nothing, "did not preserve EBX, ESI and EDI"},
    {probe_sets_control_word, 4, pe_runner::Returns::nothing, "x87 control word at 0x37F instead of 0x27F"},
};

class PeLoader : public ::testing::Test {
protected:
    void TearDown() override { pe_runner::install_loader_from_environment(); }
};

// What every element of every gauge of a module shows after a few frames at a
// few flight values, for comparing two loads.
struct Snapshot {
    std::vector<std::string> rows;
    uint32_t relocated = 0;
    uint32_t relocations = 0;
    uintptr_t base = 0, preferred_base = 0;
};

std::string row(const std::string& gauge, size_t i, const host::ElementState& s) {
    char b[256];
    std::snprintf(b, sizeof b, "%s[%zu] v=%.17g vy=%.17g a=%.17g icon=%d hid=%d sx=%.17g sy=%.17g r=%.17g ",
                  gauge.c_str(), i, s.value, s.value_y, s.angle_deg, s.icon_index, int(s.hidden),
                  s.shift_x, s.shift_y, s.sprite_rotation_deg);
    return b + s.text;
}

Snapshot run_every_gauge(const std::string& module, pe_runner::BasePlacement placement) {
    pe_runner::install_loader(placement);
    Snapshot snap;
    host::Host h;
    h.add_module_dir(MODULE_DIR);
    std::string error;
    host::LoadedModule* m = h.load_module(module, &error);
    EXPECT_NE(m, nullptr) << error;
    if (m == nullptr) return snap;
    const pe_runner::PeImage* image =
        pe_runner::loaded_image(reinterpret_cast<void*>(m->resource_handle()));
    EXPECT_NE(image, nullptr);
    if (image != nullptr) {
        snap.relocated = image->relocated;
        snap.relocations = image->relocations;
        snap.base = reinterpret_cast<uintptr_t>(image->base);
        snap.preferred_base = image->preferred_base;
    }
    for (GAUGEHDR* g : m->gauges()) {
        EXPECT_NE(h.add_gauge(module, g->gauge_name, host::GaugeLine{}, 0, &error), nullptr) << error;
    }
    h.install_all();
    // The tokens the flight instruments read, at rest, in cruise and in a fast dive.
    const uint32_t tokens[] = {61, 74, 84, 855, 39, 40, 41, 65, 69, 70, 78, 80, 825};
    const double states[][13] = {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                 {220, 3000, 95, 90, 30, 20, -10, 2.5, 12, -3, 1, 5, 0.2},
                                 {480, 800, 271, 300, -170, -127, 119, -40, -60, 25, -2, -9, -0.8}};
    for (const auto& s : states) {
        for (size_t i = 0; i < 13; ++i) h.vars().set_number(tokens[i], s[i]);
        for (int f = 0; f < 3; ++f) h.frame();
        for (const auto& g : h.instances())
            for (size_t i = 0; i < g->elements.size(); ++i)
                snap.rows.push_back(row(g->name(), i, g->elements[i]));
    }
    EXPECT_TRUE(h.problems().empty()) << h.problems().front();
    return snap;
}

// Each breach is reported once, named; the caller carries on with its stack,
// registers and x87 state intact.
TEST(Trampoline, ReportsEachBreachOfTheCalleesContract) {
    for (const Breach& b : kBreaches) {
        SCOPED_TRACE(b.reported != nullptr ? b.reported : "no breach");
        CapturedViolations caught;
        const uint32_t args[2] = {1, 2};
        pe_runner::CallOutcome out = pe_runner::checked_call(
            "probe", reinterpret_cast<const void*>(b.callee), args, b.bytes,
            pe_runner::Convention::stdcall, b.returns);
        if (b.reported == nullptr) {
            EXPECT_TRUE(caught.messages.empty()) << caught.messages.front();
            EXPECT_EQ(out.real, 1.0);
            continue;
        }
        ASSERT_EQ(caught.messages.size(), 1u);
        EXPECT_EQ(caught.messages[0].rfind("probe: ", 0), 0u) << caught.messages[0];
        EXPECT_NE(caught.messages[0].find(b.reported), std::string::npos) << caught.messages[0];
    }
}

// The module's calls into the host go through a thunk into the same checks, and
// a double result reaches the module on its x87 stack.
TEST(Trampoline, ModuleCallsIntoTheHostAreCheckedTheSameWay) {
    CapturedViolations caught;
    pe_runner::HostFunction leaky{0, reinterpret_cast<const void*>(probe_pops_too_much), 4,
                                  pe_runner::Convention::stdcall, pe_runner::Returns::nothing,
                                  "host table probe_entry"};
    using Entry = void(__attribute__((stdcall))*)(uint32_t);
    reinterpret_cast<Entry>(pe_runner::host_thunk(&leaky))(5);
    ASSERT_EQ(caught.messages.size(), 1u);
    EXPECT_EQ(caught.messages[0].rfind("host table probe_entry (called by the module during ", 0), 0u)
        << caught.messages[0];
    EXPECT_NE(caught.messages[0].find("popped 8 argument bytes"), std::string::npos);

    pe_runner::HostFunction one{1, reinterpret_cast<const void*>(probe_double_ok), 4,
                                pe_runner::Convention::stdcall, pe_runner::Returns::real,
                                "host table probe_double"};
    using Real = double(__attribute__((stdcall))*)(uint32_t);
    EXPECT_EQ(reinterpret_cast<Real>(pe_runner::host_thunk(&one))(5), 1.0);
    EXPECT_EQ(caught.messages.size(), 1u);
}

TEST_F(PeLoader, BothModulesBehaveTheSameAtAnotherBase) {
    for (const char* module : {"Korvane", "Sollwick"}) {
        SCOPED_TRACE(module);
        Snapshot preferred = run_every_gauge(module, pe_runner::BasePlacement::preferred);
        Snapshot other = run_every_gauge(module, pe_runner::BasePlacement::other);
        EXPECT_EQ(preferred.base, preferred.preferred_base);
        EXPECT_EQ(preferred.relocated, 0u);
        EXPECT_NE(other.base, other.preferred_base);
        EXPECT_GT(other.relocations, 0u);
        EXPECT_EQ(other.relocated, other.relocations);
        ASSERT_FALSE(preferred.rows.empty());
        EXPECT_EQ(preferred.rows, other.rows);
    }
}

TEST_F(PeLoader, KorvaneCarriesSomeEightHundredRelocations) {
    Snapshot s = run_every_gauge("Korvane", pe_runner::BasePlacement::other);
    EXPECT_GE(s.relocated, 800u);
}

TEST_F(PeLoader, AnImportWithoutStandInStopsTheLoadNamingIt) {
    host::Host h;
    h.add_module_dir(TEST_MODULE_DIR);
    std::string error;
    EXPECT_EQ(h.load_module("MissingImport", &error), nullptr);
    EXPECT_NE(error.find("MissingImport.gau"), std::string::npos) << error;
    EXPECT_NE(error.find("KERNEL32.dll!GetTickCount"), std::string::npos) << error;
}

TEST_F(PeLoader, WrongConventionsAreCaughtWithGaugeElementAndField) {
    CapturedViolations caught;
    host::Host h;
    h.add_module_dir(TEST_MODULE_DIR);
    std::string error;
    host::GaugeInstance* g = h.add_gauge("ConventionProbe", "Convention_Probe", host::GaugeLine{}, 0, &error);
    ASSERT_NE(g, nullptr) << error;
    h.install_all();
    ASSERT_TRUE(caught.messages.empty()) << caught.messages.front();
    h.vars().set_number(61, 123.5);
    h.frame();

    ASSERT_EQ(caught.messages.size(), 2u);
    const std::string& cdecl_needle = caught.messages[0];
    EXPECT_NE(cdecl_needle.find("Convention_Probe, element 2, update_cb"), std::string::npos) << cdecl_needle;
    EXPECT_NE(cdecl_needle.find("popped 0 argument bytes"), std::string::npos) << cdecl_needle;
    EXPECT_NE(cdecl_needle.find("cdecl function where stdcall is due"), std::string::npos) << cdecl_needle;
    const std::string& integer_icon = caught.messages[1];
    EXPECT_NE(integer_icon.find("Convention_Probe, element 3, update_cb"), std::string::npos) << integer_icon;
    EXPECT_NE(integer_icon.find("left 0 values on the x87 stack; its contract is 1"), std::string::npos)
        << integer_icon;

    // The host carries on with a sound stack: the good needle read its variable
    // through the checked host table, and the cdecl needle's value came through.
    EXPECT_EQ(g->elements[1].value, 123.5);
    EXPECT_EQ(g->elements[2].value, 42.0);

    // Each frame calls them again, and each time they are caught again.
    h.frame();
    EXPECT_EQ(caught.messages.size(), 4u);
}

// The RIFF chunk `id` of a WAVE file, read here without the module's code.
std::vector<uint8_t> chunk(const std::vector<uint8_t>& wave, const char* id) {
    for (size_t at = 12; at + 8 <= wave.size();) {
        uint32_t size = uint32_t(wave[at + 4]) | uint32_t(wave[at + 5]) << 8 |
                        uint32_t(wave[at + 6]) << 16 | uint32_t(wave[at + 7]) << 24;
        if (std::equal(id, id + 4, wave.begin() + long(at)) && at + 8 + size <= wave.size())
            return std::vector<uint8_t>(wave.begin() + long(at + 8), wave.begin() + long(at + 8 + size));
        at += 8 + size + (size & 1);
    }
    return {};
}

std::vector<STAND_IN_SOUND_CALL> calls_of(STAND_IN_CALL kind) {
    std::vector<STAND_IN_SOUND_CALL> out;
    for (size_t i = 0; i < stand_in_sound_call_count(); ++i)
        if (stand_in_sound_calls()[i].call == kind) out.push_back(stand_in_sound_calls()[i]);
    return out;
}

TEST_F(PeLoader, ClickSoundComesFromTheShippedWaveThroughTheI386BufferDescription) {
    stand_in_reset();
    stand_in_clear_windows();
    stand_in_set_executable_path("C:\\Flight Simulator 9\\fs9.exe");
    HWND window = stand_in_add_window("FS98MAIN");
    STAND_IN_COUNTS before = stand_in_counts();
    {
        host::Host h;
        h.add_module_dir(MODULE_DIR);
        std::string error;
        host::GaugeInstance* g = h.add_gauge("Korvane", "Metric_Switch", host::GaugeLine{}, 0, &error);
        ASSERT_NE(g, nullptr) << error;
        h.install_all();

        auto level = calls_of(STAND_IN_SOUND_COOPERATIVE_LEVEL);
        ASSERT_EQ(level.size(), 1u);
        EXPECT_EQ(level[0].args[0], reinterpret_cast<uintptr_t>(window));
        auto created = calls_of(STAND_IN_SOUND_CREATE_BUFFER);
        ASSERT_EQ(created.size(), 1u);
        ASSERT_EQ(created[0].result, DS_OK) << "the module's DSBUFFERDESC is not the 36-byte i386 record";
        STAND_IN_BUFFER_INFO info{};
        ASSERT_TRUE(stand_in_buffer_info(created[0].object, &info));
        EXPECT_EQ(info.description.dwSize, 36u);

        // The buffer holds the samples of WAVE 30 as the shipped file carries them.
        std::string pe_error;
        auto resources = host::read_pe_resources_file(std::string(MODULE_DIR) + "/Korvane.gau", &pe_error);
        ASSERT_TRUE(resources) << pe_error;
        const host::PeResource* wave = nullptr;
        for (const host::PeResource& r : *resources)
            if (r.type == "WAVE" && r.id == 30) wave = &r;
        ASSERT_NE(wave, nullptr);
        std::vector<uint8_t> data = chunk(wave->bytes, "data");
        ASSERT_FALSE(data.empty());
        ASSERT_EQ(info.description.dwBufferBytes, data.size());
        EXPECT_TRUE(std::equal(data.begin(), data.end(), info.bytes));
        EXPECT_EQ(info.format.nChannels, 1);
        EXPECT_EQ(info.format.wBitsPerSample, 16);
        EXPECT_EQ(info.format.nSamplesPerSec, 22050u);

        h.click(*g, 48, 22, MOUSE_LEFTSINGLE);
        ASSERT_TRUE(stand_in_buffer_info(created[0].object, &info));
        EXPECT_EQ(info.plays, 1u);
        EXPECT_TRUE(h.problems().empty()) << h.problems().front();
    }
    // Removing the gauge and unloading the module releases the buffer and the device.
    STAND_IN_COUNTS after = stand_in_counts();
    EXPECT_EQ(after.devices, before.devices);
    EXPECT_EQ(after.buffers, before.buffers);
    EXPECT_EQ(after.memory_files, before.memory_files);
    stand_in_set_executable_path(nullptr);
    stand_in_clear_windows();
    stand_in_reset();
}

}  // namespace
