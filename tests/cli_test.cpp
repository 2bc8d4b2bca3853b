// panel-host on the command line: its outputs and its answers to bad input.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/command_test_support.h"

namespace {

using command_test::Outcome;

// Each case runs the built binary through a shell, so the arguments must form one shell line. The
// outcome's status is -1 when the process ended by a signal, and its out holds stdout and stderr
// together.
Outcome run(const std::string& args) { return command_test::run_panel_host(args); }

// Returns the file's path in the test temporary directory. A repeated name is truncated and
// rewritten, so each test below uses file names of its own.
std::string write_panel(const std::string& name, const std::string& text) {
    return command_test::write_temp_file(name, text);
}

// The leading space lets this be appended straight after other arguments. Every case that loads a
// module by name needs it.
const std::string kModules = std::string(" --modules ") + MODULE_DIR;

TEST(Cli, ListShowsGaugesInListOrderWithDefaultWidths) {
    // Listing by path and then by name through --modules must print byte-identical output.
    Outcome r = run("list " + std::string(MODULE_DIR) + "/Korvane.so");
    ASSERT_EQ(r.status, 0) << r.out;
    // The newlines on both sides make only a whole row match, so a longer gauge name that starts
    // with "Airspeed" cannot match.
    EXPECT_NE(r.out.find("\nAirspeed\t100\n"), std::string::npos) << r.out;
    Outcome by_name = run("list Korvane" + kModules);
    EXPECT_EQ(by_name.out, r.out);
}

TEST(Cli, FramePrintsEveryElementAsJson) {
    std::string panel = write_panel("frame.cfg", "[Window00]\ngauge00=Korvane!Airspeed, 0, 0\n");
    // Token 61 is the token both Airspeed needles read, so setting it to 0 fixes the value the
    // needle below reports.
    Outcome r = run("frame --panel " + panel + " --set 61=0 --frames 2" + kModules);
    ASSERT_EQ(r.status, 0) << r.out;
    // rfind with position 0 returns 0 only when the output begins with this text, so the JSON must
    // open with the first gauge.
    EXPECT_EQ(r.out.rfind("{\"gauges\":[{\"window\":0,\"module\":\"Korvane\",\"gauge\":\"Airspeed\"", 0), 0u)
        << r.out;
    // Element 3 matches the second needle in defs::airspeed (bitmap 310). At value 0 its table's
    // first point (150,267) lies straight below the centre (150,150), which the output reports as
    // angle 90.
    EXPECT_NE(r.out.find("{\"index\":3,\"kind\":\"needle\",\"bitmap\":310,\"hidden\":false,\"value\":0,"
                         "\"angle\":90}"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"problems\":[]"), std::string::npos);
}

TEST(Cli, TooltipAndClickOnAGaugeWithoutChildAreas) {
    std::string panel = write_panel("tip.cfg", "[Window00]\ngauge00=Korvane!Airspeed, 0, 0\n");
    // The point (150,200) falls in the lower of Airspeed's two tooltip areas (y 150 to 300 in
    // defs::airspeed), and that area gives the knots text.
    Outcome tip = run("tooltip --panel " + panel + " --gauge Airspeed --at 150,200" + kModules);
    ASSERT_EQ(tip.status, 0) << tip.out;
    EXPECT_EQ(tip.out, "Airspeed indicator (knots)\n");
    Outcome click = run("click --panel " + panel + " --gauge Airspeed --at 150,200" + kModules);
    ASSERT_EQ(click.status, 0) << click.out;
    // The command still exits 0. With no child area to take the click, it reports no hit, no key
    // events and no variables set.
    EXPECT_NE(click.out.find("\"hit\":false,\"events\":[],\"variables\":{}"), std::string::npos)
        << click.out;
}

// The drag form: a press in the throttle slot, then the mouse dragged above it.
TEST(Cli, ClickWithDragStepsMovesTheThrottle) {
    std::string panel = write_panel("throttle.cfg", "[Window00]\ngauge00=Korvane!Throttle_Quadrant, 0, 0\n");
    // The press and each --drag-to step give one 0x1011C event, so three events are expected, in
    // the order given.
    Outcome r = run("click --panel " + panel + " --gauge Throttle_Quadrant --at 48,94 --drag-to 48,50"
                    " --drag-to 48,-30" + kModules);
    ASSERT_EQ(r.status, 0) << r.out;
    // The values rise as the mouse moves up. The last step at y -30 is above the gauge and gives
    // 16384. Token 558, which ControlsRender sets to 0.75 for a three-quarter throttle, ends at 1.
    EXPECT_NE(r.out.find("\"hit\":true,\"events\":[{\"event\":\"0x1011C\",\"value\":8236},"
                         "{\"event\":\"0x1011C\",\"value\":12133},{\"event\":\"0x1011C\",\"value\":16384}],"
                         "\"variables\":{\"558\":1}"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("{\"index\":3,\"kind\":\"slider\",\"bitmap\":3040,\"hidden\":false,\"x\":0,\"y\":1}"),
              std::string::npos)
        << r.out;
}

TEST(Cli, BadInputGivesAClearMessageAndNonZeroExit) {
    std::string good = write_panel("good.cfg", "[Window00]\ngauge00=Korvane!Airspeed, 0, 0\n");
    std::string unknown_gauge =
        write_panel("ug.cfg", "[Window00]\nsize_mm=10,10\ngauge00=Korvane!Nope, 0, 0\n");
    std::string unknown_module = write_panel("um.cfg", "[Window00]\ngauge00=Nowhere!Airspeed, 0, 0\n");
    std::string malformed = write_panel("bad.cfg", "[Window00]\n\n\ngauge00=Korvane!Airspeed\n");
    struct Case {
        std::string args;
        std::string message;
    };
    // Each message is looked for after the "panel-host: " prefix. Token 23 takes only whole
    // numbers, so -4 is refused, while token 61 refuses a word.
    const Case cases[] = {
        {"list /nonexistent/Korvane.so", "cannot load /nonexistent/Korvane.so"},
        {"list Nowhere" + kModules, "module 'Nowhere' not found"},
        {"frame --panel " + unknown_gauge + kModules, unknown_gauge + ":3: module 'Korvane' has no gauge 'Nope'"},
        {"frame --panel " + malformed + kModules, malformed + ":4: gauge line needs"},
        {"frame --panel /nonexistent.cfg", "cannot read panel configuration"},
        {"frame --panel " + good + " --set 61" + kModules, "--set: expected TOKEN=VALUE"},
        {"frame --panel " + good + " --set 23=-4" + kModules, "token 23 takes a whole number from 0 to 4294967295"},
        {"frame --panel " + good + " --set 61=fast" + kModules, "token 61 takes a decimal number"},
        {"frame --panel " + good + " --frames -1" + kModules, "--frames takes a whole number from 0 to 1000000"},
        {"frame --panel " + good + " --bogus" + kModules, "unknown option --bogus"},
        {"frame", "--panel FILE is required"},
        {"click --panel " + good + " --gauge Airspeed --at 1" + kModules, "--at takes X,Y"},
        {"click --panel " + good + " --gauge Airspeed --at 1,1 --drag-to 5" + kModules, "--drag-to takes X,Y"},
        {"click --panel " + good + " --gauge Airspeed --at 1,1 --drag-to 5,5 --right" + kModules,
         "--drag-to drags with the left button"},
        {"click --panel " + good + " --gauge Altimeter_X --at 1,1" + kModules, "the panel holds no gauge 'Altimeter_X'"},
        {"fly", "unknown command 'fly'"},
        {"", "usage: panel-host"},
    };
    for (const Case& c : cases) {
        Outcome r = run(c.args);
        EXPECT_NE(r.status, 0) << c.args;
        // run_shell gives -1 for a process ended by a signal, so a crash cannot pass as a non-zero
        // error exit.
        EXPECT_NE(r.status, -1) << "crashed: " << c.args;
        EXPECT_NE(r.out.find("panel-host: " + c.message), std::string::npos) << c.args << "\n" << r.out;
    }
    // A module that is not there is skipped, as the simulator skips it: a
    // problem, not a stop.
    Outcome absent = run("frame --panel " + unknown_module + kModules);
    EXPECT_EQ(absent.status, 0) << absent.out;
    EXPECT_NE(absent.out.find(unknown_module + ":2: module 'Nowhere' is not there"), std::string::npos) << absent.out;
}

// The host as a designer's checking tool: where it looks for modules, which file
// it loaded, and the handbook's own usage.
TEST(Cli, ModuleFoldersAreCheckedAndTheLoadedFilesNamed) {
    const std::string gau_only = ::testing::TempDir() + "gau_only";
    std::filesystem::create_directories(gau_only);
    // The folder holds only a two-byte Korvane.gau and no .so. The expected message points to
    // Korvane.so, the build folder and a runner.
    std::ofstream(gau_only + "/Korvane.gau") << "MZ";
    const std::string panel = write_panel("loaded.cfg", "[Window00]\ngauge00=Korvane!Airspeed, 0, 0\n");
    const std::string png = ::testing::TempDir() + "loaded.png";
    struct Case {
        std::string args;
        int status;
        std::vector<std::string> said;
    };
    // Every folder problem exits with 2. The two loading cases exit 0 and name the module file
    // they loaded: as JSON in frame, as a plain line in render.
    const Case cases[] = {
        {"frame --panel " + panel + " --modules /no/such/folder", 2, {"--modules /no/such/folder: no such folder"}},
        {"list Korvane --modules /no/such/folder", 2, {"no such folder"}},
        {"handbook --modules /no/such/folder -o " + png + ".html", 2, {"no such folder"}},
        {"frame --panel " + panel + " --modules " + gau_only, 2,
         {"holds only .gau files", "Korvane.so", "build-release/modules", "i386 runner"}},
        {"frame --panel " + panel + kModules, 0,
         {"\"modules\":[{\"module\":\"Korvane\",\"file\":\"" + std::string(MODULE_DIR) + "/Korvane.so\"}]"}},
        {"render --panel " + panel + " -o " + png + kModules, 0,
         {"module Korvane: " + std::string(MODULE_DIR) + "/Korvane.so\n"}},
        {"handbook --help", 0, {"usage: panel-host handbook [MODULE ...]", "-o FILE.html"}},
    };
    for (const Case& c : cases) {
        // The trace labels every failure inside this scope with the case's arguments, since one
        // case checks several texts.
        SCOPED_TRACE(c.args);
        Outcome r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.out;
        // Each listed text only has to appear somewhere in the output; their order is not checked.
        for (const std::string& text : c.said) EXPECT_NE(r.out.find(text), std::string::npos) << r.out;
    }
}

}  // namespace
