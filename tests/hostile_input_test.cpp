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
#include <iterator>
#include <optional>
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
    // timeout sends KILL after 60 seconds and then exits with 137, which is mapped to -1. A hang
    // therefore shows as a status that no row expects.
    Outcome r = command_test::run_shell("timeout -s KILL 60 " + command);
    if (r.status == 137) r.status = -1;
    return r;
}

// `text` as one word of a POSIX shell line.
std::string shell_quote(const std::string& text) {
    // Each single quote becomes '\'' (close the word, an escaped quote, reopen the word). For
    // example, it's gives 'it'\''s'.
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The arguments are joined unquoted, so the shell splits them into words at spaces.
Outcome host(const std::string& args) { return run_shell(std::string(BIN_DIR) + "/panel-host " + args); }

// A fresh directory of its own for each test.
class Hostile : public ::testing::Test {
protected:
    // The directory is named after the test and emptied first. Leftover files or pipes from an
    // earlier run therefore cannot make mkfifo fail or change the expected messages.
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("hostile_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    // Written in binary, so NUL, escape and \r bytes reach the file exactly as given. Returns the
    // full path.
    std::string file(const std::string& name, const std::string& text) {
        std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

// Starts with a space so it can be appended directly to any command line.
const std::string kModules = std::string(" --modules ") + MODULE_DIR;
// The gauge line is the panel's third line, which is the :3: that the module messages quote.
const std::string kAirspeed = "[Window00]\nsize_mm=100,100\ngauge00=Korvane!Airspeed, 0, 0\n";

struct Case {
    std::string what;
    std::string args;     // panel-host arguments; $D stands for the test's directory
    int status;           // the exit status expected
    std::string message;  // a piece of the output expected
};

// Replaces every $D, in arguments and expected messages alike, so rows can name files in the
// test's own directory.
std::string expand(std::string s, const std::string& dir) {
    for (size_t at; (at = s.find("$D")) != std::string::npos;) s.replace(at, 2, dir);
    return s;
}

TEST_F(Hostile, EveryBadFileIsRefusedWithAMessageNamingIt) {
    const std::string d = dir_.string();
    // Window backgrounds that are not files.
    file("bg_dir.cfg", "[Window00]\nsize_mm=20,20\nfile=.\n");
    file("bg_zero.cfg", "[Window00]\nsize_mm=20,20\nfile=/dev/zero\n");
    // A named pipe: opening it for reading waits for a writer, so a reader that opened it would
    // stall until the time limit.
    ASSERT_EQ(mkfifo(path("fifo.bmp").c_str(), 0600), 0);
    file("bg_fifo.cfg", "[Window00]\nsize_mm=20,20\nfile=fifo.bmp\n");
    // Modules that are not files, found by name in a module directory.
    for (const char* kind : {"mod_dir", "mod_zero", "mod_fifo"}) {
        // Each kind gets its own directory holding a panel that names the module. The messages
        // show the module file is looked for beside that panel.
        fs::create_directories(dir_ / kind);
        file(std::string(kind) + "/panel.cfg", kAirspeed);
    }
    fs::create_directories(dir_ / "mod_dir" / "Korvane.so");
    // The module's file name points at a device of endless bytes.
    fs::create_symlink("/dev/zero", dir_ / "mod_zero" / "Korvane.so");
    ASSERT_EQ(mkfifo(path("mod_fifo/Korvane.so").c_str(), 0600), 0);
    // Panel files that are not files, or far too long.
    fs::create_directories(dir_ / "panel_dir");
    {
        std::ofstream(path("long.cfg")) << "[Window00]\n";
        // The file is sparse, so almost nothing is written while it is 16 times the 4 MiB panel
        // limit.
        fs::resize_file(path("long.cfg"), 64u << 20);  // 64 MB on one line, sparse
    }
    // Pictures far beyond the memory a panel may take.
    std::string huge = "[Window00]\nsize_mm=100,100\n";
    // Sixty gauges of a million units square each, far past the picture budget.
    for (int i = 0; i < 60; ++i)
        huge += "gauge" + std::to_string(i) + "=Korvane!Airspeed, 0, 0, 1000000, 1000000\n";
    file("huge.cfg", huge);
    // Module names that would make the loader run any library on the machine.
    file("path_module.cfg", "[Window00]\ngauge00=some/dir/x.so!G, 0, 0\n");
    file("system_module.cfg", "[Window00]\ngauge00=libm.so.6!X, 0, 0\n");
    file("dotdot_module.cfg", "[Window00]\ngauge00=..!X, 0, 0\n");

    // Background rows expect status 0, so the panel still runs. Module and panel rows expect 1,
    // and a bad path on list's command line expects the usage status 2.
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
        // The row with no arguments runs the pe-resources tool on the test's directory instead of
        // panel-host.
        Outcome r = c.args.empty() ? run_shell(std::string(BIN_DIR) + "/pe-resources " + d) : host(expand(c.args, d));
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.out;
        // The expected piece is expanded too, so a $D in it matches the real path.
        EXPECT_NE(r.out.find(expand(c.message, d)), std::string::npos) << c.what << "\n" << r.out;
        // "terminate called" in the output would mean an exception left the program.
        EXPECT_EQ(r.out.find("terminate called"), std::string::npos) << c.what;
    }
    // The background rows do write o.png for small windows, so only a file over 1 MiB would mean
    // the huge panel was drawn.
    EXPECT_FALSE(fs::exists(path("o.png")) && fs::file_size(path("o.png")) > (1u << 20))
        << "no picture of the refused panel";
}

// The keys of the simulator's forms under the same rules: out-of-range numbers
// and NaN fractions refused with the line, textures and windows that would
// be enormous held to the picture budget, an aircraft.cfg that is not a file
// warned about.
TEST_F(Hostile, TheSimulatorsPanelKeysKeepTheRules) {
    const std::string d = dir_.string();
    file("nan.cfg", "[Window00]\nwindow_pos=nan,0.5\n");
    file("inf.cfg", "[Window00]\nwindow_size=inf,1\n");
    // Position codes run from 0 to 8, so 12 is refused with the line it stands on.
    file("code.cfg", "[Window00]\nposition=12\n");
    // A million pixels a side, against the 1 to 4096 range the message states.
    file("texture.cfg", "[Vcockpit01]\npixel_size=1000000,1000000\n");
    // Nine windows each blown up to the largest picture side, and a texture
    // whose gauges, 1 unit wide on a texture of 1 unit, become 4096 pixels each.
    std::string big_windows;
    for (int i = 0; i < 9; ++i)
        big_windows += "[Window0" + std::to_string(i) + "]\nsize_mm=300,300\nwindow_size_ratio=16\nposition=4\n";
    file("big_windows.cfg", big_windows);
    std::string big_texture = "[Window00]\nsize_mm=10,10\n[Vcockpit01]\nsize_mm=1,1\npixel_size=4096,4096\ntexture=$BIG\n";
    // Asking for this texture trips the budget, while the row that renders the same panel without
    // --texture must still succeed.
    for (int i = 0; i < 8; ++i) big_texture += "gauge0" + std::to_string(i) + "=Korvane!Airspeed, 0, 0, 1\n";
    file("big_texture.cfg", big_texture);
    // aircraft.cfg one folder up that is a directory, and one that is a pipe.
    fs::create_directories(dir_ / "dir_ac" / "aircraft.cfg");
    fs::create_directories(dir_ / "dir_ac" / "panel");
    file("dir_ac/panel/panel.cfg", kAirspeed);
    fs::create_directories(dir_ / "fifo_ac" / "panel");
    ASSERT_EQ(mkfifo(path("fifo_ac/aircraft.cfg").c_str(), 0600), 0);
    file("fifo_ac/panel/panel.cfg", kAirspeed);
    // An escape byte inside the ident. The message must show it as \x1B, and the loop below checks
    // that no raw escape byte reaches the output.
    file("name.cfg", "[Window00]\nsize_mm=100,100\nident=\x1b[31mPANEL\ngauge00=Korvane!Airspeed, 0, 0\n");

    const Case cases[] = {
        {"NaN fraction", "frame --panel $D/nan.cfg" + kModules, 1,
         "$D/nan.cfg:2: window_pos takes two fractions of the screen, from 0.0 to 1.0 (got 'nan,0.5')"},
        {"infinite size", "frame --panel $D/inf.cfg" + kModules, 1, "$D/inf.cfg:2: window_size takes two fractions"},
        {"position code out of range", "frame --panel $D/code.cfg" + kModules, 1,
         "$D/code.cfg:2: position takes a code from 0 to 8"},
        {"huge pixel_size", "frame --panel $D/texture.cfg" + kModules, 1,
         "$D/texture.cfg:2: pixel_size takes two whole numbers from 1 to 4096"},
        {"windows over the budget", "render --panel $D/big_windows.cfg -o $D/o.png" + kModules, 1,
         "$D/big_windows.cfg: the panel's pictures would take"},
        {"texture over the budget", "render --panel $D/big_texture.cfg --texture BIG -o $D/o.png" + kModules, 1,
         "$D/big_texture.cfg: the panel's pictures would take"},
        {"the same panel's screen is small", "render --panel $D/big_texture.cfg -o $D/small.png" + kModules, 0, ""},
        {"aircraft.cfg is a directory", "frame --panel $D/dir_ac/panel/panel.cfg" + kModules, 0,
         "aircraft identifier not read: $D/dir_ac/panel/../aircraft.cfg: is a directory"},
        {"aircraft.cfg is a pipe", "frame --panel $D/fifo_ac/panel/panel.cfg" + kModules, 0,
         "aircraft identifier not read: $D/fifo_ac/panel/../aircraft.cfg: is a pipe"},
        {"ident with control bytes", "render --panel $D/name.cfg -o $D/name.png" + kModules, 0,
         "problem: $D/name.cfg:3: ident '\\x1B[31mPANEL' is neither"},
        {"screen of no width", "frame --panel $D/name.cfg --screen 0x100" + kModules, 2,
         "--screen takes a whole number from 1 to 4096"},
        {"screen too large", "frame --panel $D/name.cfg --screen 100x5000" + kModules, 2,
         "--screen takes a whole number from 1 to 4096"},
        {"screen not WxH", "frame --panel $D/name.cfg --screen 800" + kModules, 2,
         "--screen takes WIDTHxHEIGHT in pixels, not '800'"},
    };
    for (const Case& c : cases) {
        Outcome r = host(expand(c.args, d));
        EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find(expand(c.message, d)), std::string::npos) << c.what << "\n" << r.out;
        EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << c.what;
    }
    // Every row in this table that writes o.png is refused, so the file must not exist at all.
    EXPECT_FALSE(fs::exists(path("o.png"))) << "no picture of a refused panel";
}

// Scripted runs, flight files and the options of each command, as hostile as
// panel files. Each row: the command line (with what it reads on standard
// input), the exit status, pieces of the output in order of appearance, and
// the most output it may write, which bounds what it did: a line read whole, a
// device read on, or an answer listing every event would pass it by far.
TEST_F(Hostile, RunsFlightsAndOptionsAreReadAsCarefullyAsPanels) {
    const std::string d = dir_.string();
    file("panel.cfg", kAirspeed);
    // Small at the start: the window with the giant gauges opens with a click.
    std::string opened = "[Window00]\nsize_mm=100,100\ngauge00=Korvane!Radios_Toggle, 0, 0, 19, 19, t50\n"
                         "[Window01]\nident=50\nvisible=0\nsize_mm=100,100\n";
    // The same gauges placed in the only window, over the budget from the start.
    std::string huge = "[Window00]\nsize_mm=100,100\n";
    for (int i = 0; i < 60; ++i) {
        std::string line = "gauge" + std::to_string(i) + "=Korvane!Airspeed, 0, 0, 1000000, 1000000\n";
        opened += line;
        huge += line;
    }
    file("opened.cfg", opened);
    file("huge.cfg", huge);
    // A radio that sends its identifier tone every frame: one event per frame.
    file("radio.cfg", "[Window00]\nsize_mm=100,100\ngauge00=Korvane!Radio_ADF_EZ6, 0, 0\n");
    file("render.run", "render $D/o1.png\nclick Radios_Toggle 9,9\nrender $D/o2.png\nrender --window 1 $D/o3.png\nlist\n");
    file("render_huge.run", "render $D/o4.png\nlist\n");
    fs::create_directories(dir_ / "script_dir");
    {
        std::ofstream(path("big.run")) << "frame\n";
        // One byte past the 16 MiB script limit.
        fs::resize_file(path("big.run"), (16u << 20) + 1);
    }
    file("long.run", std::string(10'000'000, 'x') + "\nframe\n");
    // Leading zeros are decimal: vars 010 and vars 0x0A both name token 10, and vars 08 names
    // token 8.
    file("vars.run", "set 10=7 8=9\nvars 010\nvars 0x0A\nvars 08\n");
    file("nul_frame.run", std::string("frame 2\0 999\nframe 1\n", 21));
    // Twenty-one bytes with a NUL after x.png. The loop below rewrites the file in binary, so the
    // NUL survives the $D expansion; no file named x.png may appear.
    file("nul_render.run", std::string("render $D/x.png\0.txt\n", 21));
    // On the radio, 10500 frames make 10500 events. The answer lists 10000 of them and counts 500
    // left out.
    file("events.run", "events\nframe 10500\nevents\nframe 3\nevents\n");
    // The smallest denormal, and 010, which must read as 10.
    file("numbers.run", "set 61=4.9e-324 62=010\nvars 61 62\n");
    fs::create_directories(dir_ / "flight_dir");
    // Twelve bytes: "0 61=5" is 6, so the NUL is at column 7, as the row expects.
    file("nul.flight", std::string("0 61=5\0junk\n", 12));
    // Both the time 010 and the value 010 read as decimal ten.
    file("tiny.flight", "0 61=4.9e-324\n010 61=010\n");
    {
        std::ofstream(path("big.flight")) << "0 61=1\n";
        // One byte past the 1 MiB flight limit.
        fs::resize_file(path("big.flight"), (1u << 20) + 1);
    }
    // Every script is expanded with the test's directory.
    for (const char* name : {"render.run", "render_huge.run", "nul_render.run"}) {
        std::ifstream in(path(name), std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), {}};
        std::ofstream(path(name), std::ios::binary) << expand(text, d);
    }
    // With no script word after it, run reads its script from standard input, as the stdin rows
    // use.
    const std::string run = "run --panel $D/panel.cfg" + kModules + " ";
    const std::string serve = "serve --panel $D/panel.cfg --port 0" + kModules + " ";
    struct Row {
        std::string what;
        std::string input;  // a shell pipeline in front of panel-host, or nothing
        std::string args;
        int status;
        std::vector<std::string> pieces;
        // The most output the row may write. A line echoed whole, a device read on, or an uncapped
        // event list would exceed it.
        size_t most_output;
    };
    // The start of every budget refusal, quoted by several rows after the file name.
    const std::string budget = "the panel's pictures would take ";
    const Row rows[] = {
        // 1. pictures over the budget, on every path that asks for one
        {"windows opened past the budget, then render", "", "run --panel $D/opened.cfg" + kModules + " $D/render.run", 1,
         {"\"line\":1,\"command\":\"render\",\"file\"", "\"line\":2,\"command\":\"click\"", "\"cockpit\":{\"windows\":{\"50\":true}}",
          "\"line\":3,\"command\":\"render\",\"error\":\"$D/opened.cfg: " + budget,
          "\"line\":4,\"command\":\"render\",\"error\":\"$D/opened.cfg: " + budget, "\"line\":5,\"command\":\"list\""},
         8000},
        {"over the budget from the start, render in a run", "", "run --panel $D/huge.cfg" + kModules + " $D/render_huge.run", 1,
         {"\"line\":1,\"command\":\"render\",\"error\":\"$D/huge.cfg: " + budget, "\"line\":2,\"command\":\"list\""}, 20000},
        {"over the budget from the start, the single render", "", "render --panel $D/huge.cfg -o $D/o5.png" + kModules, 1,
         {"panel-host: $D/huge.cfg: " + budget}, 1000},
        // 2. scripts and flight files are input files
        {"script is a device", "", run + "/dev/zero", 2, {"panel-host: cannot read the script /dev/zero: is a character device"}, 200},
        {"script is a directory", "", run + "$D/script_dir", 2, {"panel-host: cannot read the script $D/script_dir: is a directory"}, 400},
        {"script over its limit", "", run + "$D/big.run", 2,
         {"panel-host: cannot read the script $D/big.run: is larger than 16 MiB (the limit for a run's script)"}, 400},
        {"script from standard input", "printf 'list\\n' |", run, 0, {"\"line\":1,\"command\":\"list\""}, 400},
        {"flight is a device", "", serve + "--flight /dev/zero", 1,
         {"panel-host: cannot read flight profile /dev/zero: is a character device"}, 200},
        {"flight is a directory", "", serve + "--flight $D/flight_dir", 1,
         {"panel-host: cannot read flight profile $D/flight_dir: is a directory"}, 400},
        {"flight over its limit", "", serve + "--flight $D/big.flight", 1,
         {"$D/big.flight: is larger than 1 MiB (the limit for a flight profile)"}, 400},
        // 3. a line over the limit: an error for that line, a short prefix, the next line runs
        {"10 MB line in a script", "", run + "$D/long.run", 1,
         {"{\"line\":1,\"error\":\"the line is 10000000 bytes long, more than the 65536 a command line may hold; it begins '" +
              std::string(40, 'x') + "...'\"}",
          "\"line\":2,\"command\":\"frame\""},
         600},
        {"20 MB line on standard input", "head -c 20000000 /dev/zero | tr '\\0' y |", run, 1,
         {"\"error\":\"the line is 20000000 bytes long, more than the 65536"}, 400},
        {"a drag of a million points is one line over the limit",
         "awk 'BEGIN { printf \"drag Airspeed 1,1\"; for (i = 0; i < 1000000; i++) printf \" 2,2\"; print \"\" }' |", run, 1,
         {"\"error\":\"the line is 4000017 bytes long", "it begins 'drag Airspeed 1,1 2,2"}, 400},
        // 4. numbers are decimal, a leading zero too
        {"vars 010 is token 10", "", run + "$D/vars.run", 0,
         {"\"variables\":{\"10\":7}", "\"variables\":{\"10\":7}", "\"variables\":{\"8\":9}"}, 600},
        // 5. a NUL in a word is an error, not the end of the word
        {"NUL inside frame's number", "", run + "$D/nul_frame.run", 1,
         {"{\"line\":1,\"error\":\"a NUL byte at column 8: a command holds none\"}", "\"line\":2,\"command\":\"frame\",\"frames\":1"},
         600},
        {"NUL inside render's file name", "", run + "$D/nul_render.run", 1, {"\"line\":1,\"error\":\"a NUL byte at column"}, 400},
        {"NUL inside a flight value", "", serve + "--flight $D/nul.flight", 1,
         {"panel-host: $D/nul.flight:1: a NUL byte at column 7: a flight file is text"}, 400},
        // 6. an option the command does not take is refused, naming it
        {"frame --flight", "", "frame --panel $D/panel.cfg --flight $D/tiny.flight" + kModules, 2,
         {"panel-host: frame does not take --flight (it takes --panel, --modules, --set, --frames, --fail, --screen)"}, 400},
        {"run --port", "", run + "--port 9", 2, {"panel-host: run does not take --port"}, 400},
        {"click --night", "", "click --panel $D/panel.cfg --gauge Airspeed --at 1,1 --night" + kModules, 2,
         {"panel-host: click does not take --night"}, 400},
        // the short options too, by every command (render takes -o, not -x)
        {"list -x", "", "list Korvane -x" + kModules, 2, {"panel-host: list does not take -x"}, 400},
        {"frame -o", "", "frame --panel $D/panel.cfg -o $D/x.png" + kModules, 2, {"panel-host: frame does not take -o"}, 400},
        {"click -x", "", "click --panel $D/panel.cfg --gauge Airspeed --at 1,1 -x" + kModules, 2,
         {"panel-host: click does not take -x"}, 400},
        {"tooltip -o", "", "tooltip --panel $D/panel.cfg --gauge Airspeed --at 1,1 -o $D/x.png" + kModules, 2,
         {"panel-host: tooltip does not take -o"}, 400},
        {"render -x", "", "render --panel $D/panel.cfg -x -o $D/x.png" + kModules, 2, {"panel-host: render does not take -x"}, 400},
        {"run -o", "", run + "-o $D/x.png", 2, {"panel-host: run does not take -o"}, 400},
        {"serve -x", "", serve + "-x", 2, {"panel-host: serve does not take -x"}, 400},
        {"a word frame does not take", "", "frame --panel $D/panel.cfg extra" + kModules, 2,
         {"panel-host: frame does not take 'extra': it takes options only"}, 400},
        {"render --help", "", "render --help", 0,
         {"usage: panel-host render --panel FILE [--window N | --texture NAME | --gauge NAME[#I]]", "panel-host render --gauge Module!Gauge"}, 1000},
        {"run --help lists the script's commands", "", "run --help", 0, {"usage: panel-host run --panel FILE", "  frame [N]"}, 4000},
        // 7. an answer lists at most 10 000 events and counts the rest
        {"frame 10500 on a radio", "", "run --panel $D/radio.cfg" + kModules + " $D/events.run", 0,
         {"\"line\":2,\"command\":\"frame\",\"frames\":10500", "\"events_left_out\":500",
          // 9. the log has dropped its older half: what it still holds, and the count of the rest
          "\"line\":3,\"command\":\"events\"", "\"events_left_out\":8190",
          "{\"line\":5,\"command\":\"events\",\"events\":[{\"event\":\"0x1012C\",\"value\":0},{\"event\":\"0x1012C\",\"value\":0},"
          "{\"event\":\"0x1012C\",\"value\":0}]}"},
         500'000},
        // 8. one number reader: the smallest denormal everywhere, a leading zero decimal
        {"set takes 4.9e-324 and 010", "", run + "$D/numbers.run", 0,
         {"\"set\":{\"61\":5e-324,\"62\":10}"}, 400},
        {"--set takes 4.9e-324", "", "frame --panel $D/panel.cfg --set 61=4.9e-324" + kModules, 0, {"\"gauges\""}, 100000},
        {"a flight takes 4.9e-324 and 010 (read whole: serve goes on to listen)", "",
         serve + "--flight $D/tiny.flight --listen 256.1.1.1", 1, {"panel-host: --listen takes an address such as 127.0.0.1 or 0.0.0.0, not '256.1.1.1'"}, 200},
    };
    // The input pipeline and panel-host form one shell line, quoted whole for sh -c, so the time
    // limit covers the pipeline too.
    for (const Row& row : rows) {
        std::string command = expand(row.input, d) + " " + std::string(BIN_DIR) + "/panel-host " + expand(row.args, d);
        Outcome r = run_shell("sh -c " + shell_quote(command));
        EXPECT_EQ(r.status, row.status) << row.what << "\n" << r.out.substr(0, 2000);
        // Each search starts one past the previous match, so pieces must appear in order. A piece
        // listed twice, like "variables":{"10":7}, must appear twice.
        size_t at = 0;
        for (const std::string& piece : row.pieces) {
            size_t found = r.out.find(expand(piece, d), at);
            EXPECT_NE(found, std::string::npos) << row.what << ": " << expand(piece, d) << "\n" << r.out.substr(0, 2000);
            if (found != std::string::npos) at = found + 1;
        }
        EXPECT_LE(r.out.size(), row.most_output) << row.what;
        // Any of these texts would mean the program crashed or a sanitizer reported a fault.
        for (const char* never : {"terminate called", "AddressSanitizer", "runtime error", "internal error"})
            EXPECT_EQ(r.out.find(never), std::string::npos) << row.what << "\n" << r.out.substr(0, 2000);
    }
    // Nothing drawn past the budget, and no file under the name cut at the NUL.
    for (const char* name : {"o2.png", "o3.png", "o4.png", "o5.png", "x.png"}) EXPECT_FALSE(fs::exists(path(name))) << name;
    // o1.png was rendered before the click opened the big window. Its presence shows that the
    // later refusals came from the budget, not from the run.
    EXPECT_TRUE(fs::exists(path("o1.png")));
}

TEST_F(Hostile, CommandLineNumbersAreDecimalOrHexWithinTheirRange) {
    std::string panel = file("panel.cfg", kAirspeed);
    // Hex and leading-zero decimals pass. Values past 32 bits, 1e309, hex doubles and a plus sign
    // are refused as usage errors (status 2). An unread token only warns, with status 0.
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

// The gauge name holds an escape and a bell byte. The message shows them as \x1B and \x07, and the
// unknown gauge makes the run exit 1.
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
    // The output of the click with sound working is the reference every failing run must match.
    Outcome sound = host(click);
    ASSERT_EQ(sound.status, 0) << sound.out;
    ASSERT_NE(sound.out.find("\"elements\":[{\"index\":2,\"kind\":\"icon\""), std::string::npos) << sound.out;
    // With any of the sound's calls failing, first or later, the switch flips all the same.
    for (const char* call : {"sound-create", "find-window", "mmio-open", "mmio-read:2", "buffer-release",
                             "sound-release", "global-alloc:1", "sizeof-resource", "buffer-play"}) {
        // Each --fail names one call to fail. The run must still exit 0 and print the same output
        // byte for byte.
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
    // One byte past the resource-script limit, which the message gives as 1 MiB. The same file is
    // read whole as a panel or a run script, whose limits are larger.
    fs::resize_file(big, host::input_size_limit(host::InputKind::resource_script) + 1);
    std::string at_limit = file("limit.rc", "");
    // A file of exactly the limit is read, so the limit itself is allowed.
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
        {"/dev/zero", host::InputKind::run_script, "/dev/zero: is a character device"},
        {path("sub"), host::InputKind::flight_profile, path("sub") + ": is a directory"},
        {big, host::InputKind::flight_profile, big + ": is larger than 1 MiB (the limit for a flight profile)"},
        {big, host::InputKind::run_script, ""},
    };
    for (const Read& r : reads) {
        std::string error;
        // Bytes come back only when the error is empty. check_input_file must give the same
        // verdict for the same path and kind.
        auto bytes = host::read_input_file(r.path, r.kind, &error);
        EXPECT_EQ(error, r.error) << r.path;
        EXPECT_EQ(bytes.has_value(), r.error.empty()) << r.path;
        // A successful read returns the whole file, as many bytes as its size on disk.
        if (bytes) { EXPECT_EQ(bytes->size(), fs::file_size(r.path)) << r.path; }
        EXPECT_EQ(host::check_input_file(r.path, r.kind, &error), r.error.empty()) << r.path;
    }
}

// Valid printable UTF-8 is kept as it is. Tab, CR and LF become \t, \r and \n; other controls,
// DEL, C1 controls, lone, cut, overlong and surrogate bytes each become \xHH.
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
    // Token 132 takes whole numbers, decimal or 0x hex, from 0 to 4294967295; token 61 takes
    // decimal doubles. 1e-400 underflows to 0 and is taken, while 1e309 is refused. Spaces,
    // trailing text and NUL bytes are refused.
    const Case cases[] = {
        {132, "0777", true, 777}, {132, "08", true, 8},          {132, "0x1F", true, 31},
        {132, "4294967295", true, 4294967295.0},                 {132, "4294967296", false, 0},
        {132, "-1", false, 0},    {132, " 5", false, 0},         {132, "5x", false, 0},
        {132, "0x", false, 0},    {61, "120.5", true, 120.5},    {61, "-1e3", true, -1000},
        {61, "1e309", false, 0},  {61, "-1e309", false, 0},      {61, "0x10", false, 0},
        {61, "infinity", false, 0}, {61, "1e-400", true, 0},     {61, "", false, 0},
        {61, "4.9e-324", true, 4.9e-324}, {61, "010", true, 10}, {61, "5 ", false, 0},
        {61, std::string("5\0x", 3), false, 0}, {132, std::string("5\0", 2), false, 0},
        {61, ".", false, 0},      {61, "1e", false, 0},          {61, "1.", true, 1},
        {61, "-.5", true, -0.5},  {61, "1e+2", true, 100},       {61, "--1", false, 0},
    };
    for (const Case& c : cases) {
        host::Variables v;
        auto error = v.set_from_text(c.token, c.text);
        EXPECT_EQ(!error, c.ok) << c.token << "=" << c.text << ": " << error.value_or("");
        if (c.ok) { EXPECT_EQ(v.number(c.token), c.value) << c.text; }
    }
    // Token names, in TOKEN=VALUE and in a run's `vars`.
    const std::pair<std::string, std::optional<uint32_t>> tokens[] = {
        {"010", 10}, {"0x0A", 10}, {"08", 8}, {"4294967295", 4294967295u}, {"4294967296", std::nullopt},
        {"-1", std::nullopt}, {"1e3", std::nullopt}, {std::string("8\0", 2), std::nullopt}, {"", std::nullopt},
    };
    // Token names are decimal or 0x hex within 32 bits, so 1e3, -1, an empty name and a NUL are
    // refused.
    for (const auto& [text, token] : tokens) EXPECT_EQ(host::parse_token(text), token) << text;
    host::Variables v;
    // An empty optional means accepted: nan and -inf are taken and stored as read.
    EXPECT_FALSE(v.set_from_text(61, "nan"));
    EXPECT_TRUE(std::isnan(v.number(61)));
    EXPECT_FALSE(v.set_from_text(61, "-inf"));
    EXPECT_EQ(v.number(61), -HUGE_VAL);
}

TEST(ResourceScript, AMalformedLineIsReportedAndTheOthersKept) {
    // A 14-byte bitmap file header ("BM" plus 12 bytes), which the parser drops, so the stored
    // bytes are "DIB".
    const std::string bmp = std::string("BM") + std::string(12, '\0') + "DIB";
    // Answers reads without touching the disk. Paths containing "missing" fail; any other path
    // must be asked for as a sound when it names a .wav file and as a bitmap otherwise.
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
    // LANGUAGE 0x07, 0x01 gives 0x0407: the primary 0x07 plus the sub 0x01 shifted left by 10,
    // which is 0x400.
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
    // Three resources are kept: bitmap 300, wave 10 despite its \r\n ending, and bitmap 0x131 with
    // its hex id. "LANGUAGE 7", with one number, is reported as malformed.
    EXPECT_EQ(set.all().size(), 3u);
    // The missing file is named relative to the script's own directory, dir/.
    const std::vector<std::string> expected = {
        "dir/Korvane.rc:3: malformed resource line",
        "dir/Korvane.rc:4: malformed resource line",
        "dir/Korvane.rc:5: cannot read dir/missing.bmp: No such file or directory",
        "dir/Korvane.rc:7: malformed LANGUAGE line",
    };
    EXPECT_EQ(problems, expected);
}

}  // namespace
