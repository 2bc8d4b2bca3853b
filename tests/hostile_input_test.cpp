// The host against hostile files and command lines: every input that once
// aborted, hung or ate memory, now refused with a message that names the file
// (and the line), and the readers behind them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/files/input_file.h"
#include "host/files/resources.h"
#include "host/core/variables.h"
#include "tests/command_test_support.h"

namespace {

namespace fs = std::filesystem;

using command_test::Outcome;  // status -1 also when the time limit ended it

// Runs `command` (a shell line) with a time limit, so that a hang fails the
// test instead of stopping the suite.
Outcome run_shell(const std::string& command) {
    Outcome r = command_test::run_shell("timeout -s KILL 60 " + command);
    if (r.status == 137) r.status = -1;
    return r;
}

Outcome host(const std::string& args) { return run_shell(std::string(BIN_DIR) + "/panel-host " + args); }

// A fresh directory of its own for each test.
class Hostile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("hostile_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    std::string file(const std::string& name, const std::string& text) {
        std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

const std::string kModules = std::string(" --modules ") + MODULE_DIR;
const std::string kAirspeed = "[Window00]\nsize_mm=100,100\ngauge00=Korvane!Airspeed, 0, 0\n";

struct Case {
    std::string what;
    std::string args;     // panel-host arguments; $D stands for the test's directory
    int status;           // the exit status expected
    std::string message;  // a piece of the output expected
};

std::string expand(std::string s, const std::string& dir) {
    for (size_t at; (at = s.find("$D")) != std::string::npos;) s.replace(at, 2, dir);
    return s;
}

TEST_F(Hostile, EveryBadFileIsRefusedWithAMessageNamingIt) {
    const std::string d = dir_.string();
    // Window backgrounds that are not files.
    file("bg_dir.cfg", "[Window00]\nsize_mm=20,20\nfile=.\n");
    file("bg_zero.cfg", "[Window00]\nsize_mm=20,20\nfile=/dev/zero\n");
    ASSERT_EQ(mkfifo(path("fifo.bmp").c_str(), 0600), 0);
    file("bg_fifo.cfg", "[Window00]\nsize_mm=20,20\nfile=fifo.bmp\n");
    // Modules that are not files, found by name in a module directory.
    for (const char* kind : {"mod_dir", "mod_zero", "mod_fifo"}) {
        fs::create_directories(dir_ / kind);
        file(std::string(kind) + "/panel.cfg", kAirspeed);
    }
    fs::create_directories(dir_ / "mod_dir" / "Korvane.so");
    fs::create_symlink("/dev/zero", dir_ / "mod_zero" / "Korvane.so");
    ASSERT_EQ(mkfifo(path("mod_fifo/Korvane.so").c_str(), 0600), 0);
    // Panel files that are not files, or far too long.
    fs::create_directories(dir_ / "panel_dir");
    {
        std::ofstream(path("long.cfg")) << "[Window00]\n";
        fs::resize_file(path("long.cfg"), 64u << 20);  // 64 MB on one line, sparse
    }
    // Pictures far beyond the memory a panel may take.
    std::string huge = "[Window00]\nsize_mm=100,100\n";
    for (int i = 0; i < 60; ++i)
        huge += "gauge" + std::to_string(i) + "=Korvane!Airspeed, 0, 0, 1000000, 1000000\n";
    file("huge.cfg", huge);
    // Module names that would make the loader run any library on the machine.
    file("path_module.cfg", "[Window00]\ngauge00=some/dir/x.so!G, 0, 0\n");
    file("system_module.cfg", "[Window00]\ngauge00=libm.so.6!X, 0, 0\n");
    file("dotdot_module.cfg", "[Window00]\ngauge00=..!X, 0, 0\n");

    const Case cases[] = {
        {"background is a directory", "render --panel $D/bg_dir.cfg -o $D/o.png" + kModules, 0,
         "bg_dir.cfg:1: window background $D/.: is a directory"},
        {"background is a device", "render --panel $D/bg_zero.cfg -o $D/o.png" + kModules, 0,
         "window background /dev/zero: is a character device"},
        {"background is a pipe", "render --panel $D/bg_fifo.cfg -o $D/o.png" + kModules, 0,
         "window background $D/fifo.bmp: is a pipe"},
        {"module is a directory", "frame --panel $D/mod_dir/panel.cfg", 1,
         "mod_dir/panel.cfg:3: module 'Korvane': $D/mod_dir/Korvane.so: is a directory"},
        {"module is a device", "frame --panel $D/mod_zero/panel.cfg", 1, "Korvane.so: is a character device"},
        {"module is a pipe", "frame --panel $D/mod_fifo/panel.cfg", 1, "Korvane.so: is a pipe"},
        {"module path on the command line is a directory", "list $D/mod_dir/Korvane.so", 2,
         "$D/mod_dir/Korvane.so: is a directory"},
        {"panel is a device", "frame --panel /dev/zero", 1,
         "cannot read panel configuration /dev/zero: is a character device"},
        {"panel is a pipe", "frame --panel $D/fifo.bmp", 1, "$D/fifo.bmp: is a pipe"},
        {"panel is a directory", "frame --panel $D/panel_dir", 1, "$D/panel_dir: is a directory"},
        {"panel of 64 MB", "frame --panel $D/long.cfg", 1,
         "$D/long.cfg: is larger than 4 MiB (the limit for a panel file)"},
        {"pictures over the budget", "render --panel $D/huge.cfg -o $D/o.png" + kModules, 1,
         "$D/huge.cfg: the panel's pictures would take"},
        {"module named by a path", "frame --panel $D/path_module.cfg" + kModules, 1,
         "path_module.cfg:2: module name 'some/dir/x.so' is not a plain name"},
        {"system library", "frame --panel $D/system_module.cfg" + kModules, 1,
         "system_module.cfg:2: module name 'libm.so.6' is not a plain name"},
        {"parent directory", "frame --panel $D/dotdot_module.cfg" + kModules, 1, "module name '..' is not a plain name"},
        {"PE reader given a directory", "", 1, "pe-resources: $D: cannot read $D: is a directory"},
    };
    for (const Case& c : cases) {
        Outcome r = c.args.empty() ? run_shell(std::string(BIN_DIR) + "/pe-resources " + d) : host(expand(c.args, d));
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find(expand(c.message, d)), std::string::npos) << c.what << "\n" << r.out;
        EXPECT_EQ(r.out.find("terminate called"), std::string::npos) << c.what;
    }
    EXPECT_FALSE(fs::exists(path("o.png")) && fs::file_size(path("o.png")) > (1u << 20))
        << "no picture of the refused panel";
}

TEST_F(Hostile, CommandLineNumbersAreDecimalOrHexWithinTheirRange) {
    std::string panel = file("panel.cfg", kAirspeed);
    const Case cases[] = {
        {"hex frames", "frame --panel $D/panel.cfg --frames 0x2" + kModules, 0, "\"gauges\""},
        {"octal-looking is decimal", "frame --panel $D/panel.cfg --set 132=0777" + kModules, 0, "\"gauges\""},
        {"08 is eight", "frame --panel $D/panel.cfg --set 132=08" + kModules, 0, "\"gauges\""},
        {"past 32 bits", "frame --panel $D/panel.cfg --set 132=4294967296" + kModules, 2,
         "token 132 takes a whole number from 0 to 4294967295"},
        {"overflowing double", "frame --panel $D/panel.cfg --set 61=1e309" + kModules, 2,
         "token 61 takes a number from -1.7976931348623157e308 to 1.7976931348623157e308, not '1e309'"},
        {"hex double", "frame --panel $D/panel.cfg --set 61=0x1p3" + kModules, 2, "token 61 takes a decimal number"},
        {"token past 32 bits", "frame --panel $D/panel.cfg --set 0x100000000=1" + kModules, 2,
         "the token is a whole number from 0 to 4294967295"},
        {"plus sign", "frame --panel $D/panel.cfg --frames +3" + kModules, 2,
         "--frames takes a whole number from 0 to 1000000 (decimal, or 0x hex), not '+3'"},
        {"window out of range", "render --panel $D/panel.cfg --window 0x7FFFFFFF -o $D/o.png" + kModules, 2,
         "--window takes a whole number from 0 to 1000000"},
        {"token nothing reads", "frame --panel $D/panel.cfg --set 9999=1" + kModules, 0,
         "panel-host: warning: --set 9999=1: no gauge and no host model has read token 9999"},
        {"unknown failure", "frame --panel $D/panel.cfg --fail sound-crate" + kModules, 2,
         "--fail: unknown call 'sound-crate' (one of find-resource,"},
    };
    for (const Case& c : cases) {
        Outcome r = host(expand(c.args, dir_.string()));
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find(expand(c.message, dir_.string())), std::string::npos) << c.what << "\n" << r.out;
    }
    // The warning is for tokens nothing read only.
    Outcome read = host(expand("frame --panel $D/panel.cfg --set 61=120" + kModules, dir_.string()));
    EXPECT_EQ(read.out.find("warning"), std::string::npos) << read.out;
}

TEST_F(Hostile, ControlBytesFromFilesAreEscapedWhenShown) {
    file("esc.cfg", "[Window00]\ngauge00=Korvane!Air\x1b[2J\x07speed, 0, 0\n");
    Outcome r = host(expand("frame --panel $D/esc.cfg" + kModules, dir_.string()));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("has no gauge 'Air\\x1B[2J\\x07speed'"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(r.out.find('\x07'), std::string::npos);
}

TEST_F(Hostile, GaugesSurviveAPlatformWithoutSound) {
    file("panel.cfg", "[Window00]\ngauge00=Korvane!Metric_Switch, 0, 0\n");
    const std::string click =
        expand("click --panel $D/panel.cfg --gauge Metric_Switch --at 40,20" + kModules, dir_.string());
    Outcome sound = host(click);
    ASSERT_EQ(sound.status, 0) << sound.out;
    ASSERT_NE(sound.out.find("\"elements\":[{\"index\":2,\"kind\":\"icon\""), std::string::npos) << sound.out;
    // With any of the sound's calls failing, first or later, the switch flips all the same.
    for (const char* call : {"sound-create", "find-window", "mmio-open", "mmio-read:2", "buffer-release",
                             "sound-release", "global-alloc:1", "sizeof-resource", "buffer-play"}) {
        Outcome r = host(click + " --fail " + call);
        EXPECT_EQ(r.status, 0) << call << "\n" << r.out;
        EXPECT_EQ(r.out, sound.out) << call;
    }
}

// ---- the readers behind the command line ------------------------------------------------

TEST_F(Hostile, InputFilesAreRegularFilesWithinTheirKindsLimit) {
    std::string small = file("small.cfg", "[Window00]\n");
    fs::create_directories(dir_ / "sub");
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    std::string big = file("big.rc", "");
    fs::resize_file(big, host::input_size_limit(host::InputKind::resource_script) + 1);
    std::string at_limit = file("limit.rc", "");
    fs::resize_file(at_limit, host::input_size_limit(host::InputKind::resource_script));
    struct Read {
        std::string path;
        host::InputKind kind;
        std::string error;  // empty: read whole
    };
    const Read reads[] = {
        {small, host::InputKind::panel, ""},
        {at_limit, host::InputKind::resource_script, ""},
        {big, host::InputKind::resource_script, big + ": is larger than 1 MiB (the limit for a resource script)"},
        {big, host::InputKind::panel, ""},
        {path("sub"), host::InputKind::bitmap, path("sub") + ": is a directory"},
        {path("pipe"), host::InputKind::bitmap, path("pipe") + ": is a pipe"},
        {"/dev/zero", host::InputKind::module, "/dev/zero: is a character device"},
        {path("none"), host::InputKind::panel, path("none") + ": No such file or directory"},
    };
    for (const Read& r : reads) {
        std::string error;
        auto bytes = host::read_input_file(r.path, r.kind, &error);
        EXPECT_EQ(error, r.error) << r.path;
        EXPECT_EQ(bytes.has_value(), r.error.empty()) << r.path;
        if (bytes) EXPECT_EQ(bytes->size(), fs::file_size(r.path)) << r.path;
        EXPECT_EQ(host::check_input_file(r.path, r.kind, &error), r.error.empty()) << r.path;
    }
}

TEST(Printable, EscapesControlsAndBrokenUtf8AndKeepsText) {
    const std::pair<std::string, std::string> cases[] = {
        {"Airspeed (knots)", "Airspeed (knots)"},
        {"a\x1b[31mb", "a\\x1B[31mb"},
        {"tab\there\r\n", "tab\\there\\r\\n"},
        {"del\x7f", "del\\x7F"},
        {"120 \xc2\xb0", "120 \xc2\xb0"},            // degree sign in UTF-8 stays
        {"csi \xc2\x9b", "csi \\xC2\\x9B"},          // C1 control in UTF-8
        {"latin \xb0", "latin \\xB0"},               // a lone high byte
        {"cut \xe2\x82", "cut \\xE2\\x82"},          // sequence cut short
        {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},
        {"surrogate \xed\xa0\x80", "surrogate \\xED\\xA0\\x80"},
        {std::string("nul\0x", 5), "nul\\x00x"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(host::printable(in), out) << out;
}

TEST(CommandNumbers, TokenValuesAreReadAsDocumented) {
    struct Case {
        uint32_t token;
        std::string text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {132, "0777", true, 777}, {132, "08", true, 8},          {132, "0x1F", true, 31},
        {132, "4294967295", true, 4294967295.0},                 {132, "4294967296", false, 0},
        {132, "-1", false, 0},    {132, " 5", false, 0},         {132, "5x", false, 0},
        {132, "0x", false, 0},    {61, "120.5", true, 120.5},    {61, "-1e3", true, -1000},
        {61, "1e309", false, 0},  {61, "-1e309", false, 0},      {61, "0x10", false, 0},
        {61, "infinity", false, 0}, {61, "1e-400", true, 0},     {61, "", false, 0},
    };
    for (const Case& c : cases) {
        host::Variables v;
        auto error = v.set_from_text(c.token, c.text);
        EXPECT_EQ(!error, c.ok) << c.token << "=" << c.text << ": " << error.value_or("");
        if (c.ok) EXPECT_EQ(v.number(c.token), c.value) << c.text;
    }
    host::Variables v;
    EXPECT_FALSE(v.set_from_text(61, "nan"));
    EXPECT_TRUE(std::isnan(v.number(61)));
    EXPECT_FALSE(v.set_from_text(61, "-inf"));
    EXPECT_EQ(v.number(61), -HUGE_VAL);
}

TEST(ResourceScript, AMalformedLineIsReportedAndTheOthersKept) {
    const std::string bmp = std::string("BM") + std::string(12, '\0') + "DIB";
    auto reader = [&](const std::string& path, host::InputKind kind,
                      std::string* error) -> std::optional<std::vector<uint8_t>> {
        if (path.find("missing") != std::string::npos) {
            *error = path + ": No such file or directory";
            return std::nullopt;
        }
        EXPECT_EQ(kind, path.find(".wav") != std::string::npos ? host::InputKind::sound : host::InputKind::bitmap);
        std::string bytes = kind == host::InputKind::bitmap ? bmp : "RIFF";
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    };
    std::vector<std::string> problems;
    host::ResourceSet set = host::parse_resource_script(
        "LANGUAGE 0x07, 0x01\n"
        "300 BITMAP \"a.bmp\"\n"
        "301 BITMAP a.bmp\n"              // no quotes
        "70000 BITMAP \"b.bmp\"\n"        // past 16 bits
        "302 BITMAP \"missing.bmp\"\n"
        "10 WAVE \"click.wav\"\r\n"
        "LANGUAGE 7\n"
        "0x131 BITMAP \"c.bmp\"\n",
        "dir/Korvane.rc", reader, &problems);
    ASSERT_NE(set.find("BITMAP", 300), nullptr);
    EXPECT_EQ(set.find("BITMAP", 300)->language, 0x0407);
    EXPECT_EQ(set.find("BITMAP", 300)->bytes, std::vector<uint8_t>({'D', 'I', 'B'}));
    EXPECT_NE(set.find("WAVE", 10), nullptr);
    EXPECT_NE(set.find("BITMAP", 0x131), nullptr);
    EXPECT_EQ(set.all().size(), 3u);
    const std::vector<std::string> expected = {
        "dir/Korvane.rc:3: malformed resource line",
        "dir/Korvane.rc:4: malformed resource line",
        "dir/Korvane.rc:5: cannot read dir/missing.bmp: No such file or directory",
        "dir/Korvane.rc:7: malformed LANGUAGE line",
    };
    EXPECT_EQ(problems, expected);
}

}  // namespace
