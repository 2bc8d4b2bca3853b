// Scripted runs of panel-host (`run`), the instance numbers of the single
// commands, `list` for names with blanks, and the warning for tokens nothing reads.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/front/run_session.h"
#include "tests/command_test_support.h"

namespace {

using command_test::Outcome;

// With `with_stderr` false, only standard output is in `out`; otherwise the error output is read
// along with it.
Outcome run(const std::string& args, bool with_stderr = true) {
    return command_test::run_panel_host(args, with_stderr);
}

std::string write_file(const std::string& name, const std::string& text) {
    return command_test::write_temp_file(name, text);
}

// Splits on newlines, dropping the line ends; a last line without a newline still counts, and
// empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Starts with a blank so it can be appended straight after other arguments.
const std::string kModules = std::string(" --modules ") + MODULE_DIR;
const std::string kExamplePanel = std::string(SOURCE_DIR) + "/examples/panel.cfg";

// The controls the pointer tests press, without the radios of the example panel,
// which tell the host their identifier tone on every frame.
std::string controls_panel() {
    // One file per test: ctest runs the tests side by side.
    return write_file(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".cfg",
                      "[Window00]\nident=0\n"
                      "gauge00=Korvane!Airspeed, 30, 20, 160\n"
                      "gauge01=Korvane!Landing_Indicator, 170, 390, 130\n"
                      "gauge02=Korvane!Metric_Switch, 600, 450, 72\n"
                      "gauge03=Korvane!Starter_Knob, 545, 500, 46\n"
                      "gauge04=Korvane!Radios_Toggle, 30, 605, 19, 19, t50\n"
                      "gauge05=Korvane!Throttle_Quadrant, 700, 10, 100\n"
                      "[Window01]\nident=50\nvisible=0\nsize_mm=300,200\n");
}

// Runs a script on a panel; the answer lines (standard output only).
std::vector<std::string> run_script(const std::string& panel, const std::string& script,
                                    int* status = nullptr) {
    // Each test its own file: ctest runs the tests of this file side by side.
    std::string path = write_file(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".run",
                                  script);
    // Standard output only, so warnings on the error output add no lines and answers stay one per
    // answered script line.
    Outcome r = run("run --panel " + panel + kModules + " " + path, false);
    if (status != nullptr) *status = r.status;
    return lines_of(r.out);
}

bool has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

// Blanks and tabs separate words, a trailing carriage return is dropped, quotes keep blanks and
// join with the text that follows (`"Magneto 1"#2` is one word), `""` is an empty word, and an
// empty line has no words.
TEST(RunSession, SplitsWordsWithQuotedBlanks) {
    struct Case {
        std::string line;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"click Airspeed 1,2", {"click", "Airspeed", "1,2"}},
        {"  click\t\"Magneto 1\"#2   3,4 \r", {"click", "Magneto 1#2", "3,4"}},
        {"set \"\"", {"set", ""}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto words = host::split_command_line(c.line, &error);
        ASSERT_TRUE(words.has_value()) << c.line;
        EXPECT_EQ(*words, c.words) << c.line;
    }
    std::string error;
    // A quote left open gives no words at all and names the reason in `error`.
    EXPECT_FALSE(host::split_command_line("click \"Magneto 1 3,4", &error).has_value());
    EXPECT_EQ(error, "unclosed quote");
}

// The units switch clicked in a run: every dual-scale dial changes in the same
// answer, a second click brings them back, and `units` reports each state.
TEST(RunSession, UnitsFlipReachesEveryDualScaleDialAndClicksAddUp) {
    // Starts at -1 so a run that never sets the status fails the check.
    int status = -1;
    auto answers = run_script(kExamplePanel,
                              "set 61=190 74=6500 65=384 391=2458\n"
                              "frame\n"
                              "units\n"
                              "click Metric_Switch 48,22\n"
                              "units\n"
                              "click Metric_Switch 48,22\n"
                              "units british\n"
                              "units british\n",
                              &status);
    // Every one of the eight script lines answers.
    ASSERT_EQ(answers.size(), 8u);
    EXPECT_EQ(status, 0);
    // Drops the answers of `set` and `frame`, so `answers[k]` is script line k+3.
    answers.erase(answers.begin(), answers.begin() + 2);
    EXPECT_EQ(answers[0], "{\"line\":3,\"command\":\"units\",\"units\":\"metric\",\"switched\":false}");
    // Both clicks and the `units british` that switches back list every dual-scale dial as
    // instance 1 with its elements.
    for (const char* dial : {"Airspeed", "Altimeter", "Altimeter_Small", "Vertical_Speed", "Manifold_Pressure",
                             "Metric_Switch"}) {
        std::string entry = std::string("{\"gauge\":\"") + dial + "\",\"instance\":1,\"elements\":";
        EXPECT_TRUE(has(answers[1], entry)) << dial << "\n" << answers[1];
        EXPECT_TRUE(has(answers[3], entry)) << dial << "\n" << answers[3];
        EXPECT_TRUE(has(answers[4], entry)) << dial << "\n" << answers[4];
    }
    // After the first click, `units` reports british without switching anything itself.
    EXPECT_TRUE(has(answers[2], "\"units\":\"british\",\"switched\":false")) << answers[2];
    EXPECT_TRUE(has(answers[4], "\"units\":\"british\",\"switched\":true")) << answers[4];
    // Asking for british twice in a row: the second answers `switched:false`.
    EXPECT_EQ(answers[5], "{\"line\":8,\"command\":\"units\",\"units\":\"british\",\"switched\":false}");
}

// Mistakes answer with their line number and the run goes on; the exit status
// tells that something failed.
TEST(RunSession, ErrorsNameTheirLineAndTheRunGoesOn) {
    struct Case {
        std::string command;
        std::string error;
    };
    const Case cases[] = {
        {"fly 3", "unknown command 'fly'"},
        {"click Nope 1,1", "the panel holds no gauge 'Nope'"},
        {"click Directionnal_Gyro#3 1,1", "the panel holds 2 instances of 'Directionnal_Gyro', not #3"},
        {"click Directionnal_Gyro#0 1,1", "the instance after # is a number from 1"},
        {"click Airspeed", "click takes GAUGE[#I] X,Y"},
        {"click Airspeed 1,1 sideways", "unexpected 'sideways'"},
        {"click Airspeed 1,1 hold", "hold takes a number of frames"},
        {"click Airspeed 1,1 hold 0", "hold takes a whole number from 1"},
        {"drag Throttle_Quadrant 1,1", "drag takes GAUGE[#I] X,Y X,Y"},
        {"tooltip 1,1", "name a gauge first"},
        {"set 61", "expected TOKEN=VALUE"},
        {"set 61=fast", "token 61 takes a decimal number"},
        {"set 23=-1", "token 23 takes a whole number from 0 to 4294967295"},
        {"vars speed", "a token is a number, not 'speed'"},
        {"frame -2", "frame takes a whole number from 0"},
        {"frame 1 2", "frame takes at most one number"},
        {"units imperial", "units takes nothing, 'metric' or 'british'"},
        {"render --window 9 x.png", "the panel has no window 9"},
        {"render", "render takes"},
        {"render /nonexistent/dir/x.png", "/nonexistent/dir/x.png"},
        {"state Nope#2", "the panel holds no gauge 'Nope'"},
        {"click \"Magneto 1 1,1", "unclosed quote"},
    };
    std::string script = "# comment, no answer\n\n";
    // Each case is followed by `vars 61`, whose answer shows the run went on and token 61 is still
    // 0.
    for (const Case& c : cases) script += c.command + "\nvars 61\n";
    int status = -1;
    auto answers = run_script(kExamplePanel, script, &status);
    // A run with any error exits with 1.
    EXPECT_EQ(status, 1);
    // Two answers per case: the error and the `vars` after it.
    ASSERT_EQ(answers.size(), 2 * std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        int line = 3 + 2 * int(i);
        const std::string& a = answers[2 * i];
        // `rfind(..., 0) == 0` checks the answer starts with its own line number.
        EXPECT_EQ(a.rfind("{\"line\":" + std::to_string(line) + ",", 0), 0u) << a;
        EXPECT_TRUE(has(a, "\"error\":\"")) << cases[i].command << "\n" << a;
        // Some expected errors are only part of the message, such as "render takes" or the
        // unwritable path.
        EXPECT_TRUE(has(a, cases[i].error)) << cases[i].command << "\n" << a;
        EXPECT_EQ(answers[2 * i + 1],
                  "{\"line\":" + std::to_string(line + 1) + ",\"command\":\"vars\",\"variables\":{\"61\":0}}");
    }
}

// A press held for frames: an area that repeats while held is called again on
// every held frame, one that does not is called once.
TEST(RunSession, HeldButtonsRepeatOnlyWhereTheAreaSaysSo) {
    auto answers = run_script(controls_panel(),
                              "click Starter_Knob 29,24 hold 3\n"
                              "frame\n"
                              "click Metric_Switch 48,22 hold 3\n"
                              "units\n");
    ASSERT_EQ(answers.size(), 4u);
    // Four events for `hold 3`: one at the press and one on each of the three held frames.
    EXPECT_TRUE(has(answers[0], "\"hit\":true,\"events\":[{\"event\":\"0x102FC\",\"value\":0},"
                                "{\"event\":\"0x102FC\",\"value\":0},{\"event\":\"0x102FC\",\"value\":0},"
                                "{\"event\":\"0x102FC\",\"value\":0}]"))
        << answers[0];
    // Held, the button shows pressed; released, it springs back at the next frame.
    EXPECT_TRUE(has(answers[0], "{\"gauge\":\"Starter_Knob\",\"instance\":1,\"elements\":[{\"index\":2,"
                                "\"kind\":\"icon\",\"bitmap\":1490,\"hidden\":false,\"value\":1,\"image\":1}]}"))
        << answers[0];
    // The `frame` after the click shows the button back at value 0, image 0.
    EXPECT_TRUE(has(answers[1], "{\"gauge\":\"Starter_Knob\",\"instance\":1,\"elements\":[{\"index\":2,"
                                "\"kind\":\"icon\",\"bitmap\":1490,\"hidden\":false,\"value\":0,\"image\":0}]}"))
        << answers[1];
    EXPECT_TRUE(has(answers[2], "\"time_s\"") == false);
    // Four calls of the switch would flip the units back to metric; british shows the held click
    // switched them once.
    EXPECT_TRUE(has(answers[3], "\"units\":\"british\"")) << answers[3];
}

// The pointer's own steps: press, frames while held, drag steps, release; the
// same events as `click ... hold N` and `drag`.
TEST(RunSession, PressMoveAndReleaseActAsHoldAndDrag) {
    auto answers = run_script(controls_panel(),
                              "press Starter_Knob 29,24\n"
                              "frame 2\n"
                              "release\n"
                              "frame\n"
                              "events\n"
                              "press Throttle_Quadrant 48,94\n"
                              "move 48,50\n"
                              "move 48,-30\n"
                              "release\n"
                              "move 48,50\n"
                              "press Airspeed 10,10\n"
                              "move 48,50\n");
    ASSERT_EQ(answers.size(), 12u);
    const std::string starter = "{\"event\":\"0x102FC\",\"value\":0}";
    EXPECT_TRUE(has(answers[4], "\"events\":[" + starter + "," + starter + "," + starter + "]")) << answers[4];
    // The frame after the release sends no starter event.
    EXPECT_TRUE(has(answers[3], "\"events\":[]")) << answers[3];
    // Each pointer step of the held throttle answers with one event whose value comes from that
    // point; the last also sets token 558.
    EXPECT_TRUE(has(answers[5], "\"hit\":true,\"events\":[{\"event\":\"0x1011C\",\"value\":8236}]")) << answers[5];
    EXPECT_TRUE(has(answers[6], "\"events\":[{\"event\":\"0x1011C\",\"value\":12133}]")) << answers[6];
    EXPECT_TRUE(has(answers[7], "\"events\":[{\"event\":\"0x1011C\",\"value\":16384}],\"variables\":{\"558\":1}"))
        << answers[7];
    // A release answers with only its line and command.
    EXPECT_EQ(answers[8], "{\"line\":9,\"command\":\"release\"}");
    // After the release, a move has no button to drag and is an error.
    EXPECT_TRUE(has(answers[9], "\"error\":\"move: no button is down (press first)\"")) << answers[9];
    // A press beside every area holds nothing.
    EXPECT_TRUE(has(answers[10], "\"hit\":false")) << answers[10];
    EXPECT_TRUE(has(answers[11], "\"error\":\"move: no button is down")) << answers[11];
}

// Key events the gauges send on their own during frames are in the frame's
// answer and in `events`, which gives each event once, in order.
TEST(RunSession, EventsSinceTheLastCallIncludeTheGaugesOwn) {
    auto answers = run_script(controls_panel(),
                              "events\n"
                              "click Radios_Toggle 9,9\n"
                              "set 45=200\n"
                              "frame\n"
                              "events\n"
                              "events\n");
    ASSERT_EQ(answers.size(), 6u);
    // The frame's answer carries the event the gauges sent on their own.
    EXPECT_TRUE(has(answers[3], "\"events\":[{\"event\":\"0x100B4\",\"value\":0}]")) << answers[3];
    // `events` gives the click's event first, then the frame's, each once.
    EXPECT_TRUE(has(answers[4], "\"events\":[{\"event\":\"0x103CA\",\"value\":50},{\"event\":\"0x100B4\",\"value\":0}]"))
        << answers[4];
    // The click opens the hidden window whose ident is 50 in `controls_panel`.
    EXPECT_TRUE(has(answers[1], "\"cockpit\":{\"windows\":{\"50\":true}}")) << answers[1];
    // The previous `events` took everything, so a second call right after is empty.
    EXPECT_EQ(answers[5], "{\"line\":6,\"command\":\"events\",\"events\":[]}");
}

// Setting a token that no gauge of the panel and no host model reads warns;
// one the model works on (the gear lever) does not, nor one a gauge reads.
TEST(RunSession, SettingATokenNothingReadsWarns) {
    // A panel with only the airspeed dial, so only the tokens it or a host model reads are quiet.
    std::string panel = write_file("warn_airspeed_only.cfg", "[Window00]\ngauge00=Korvane!Airspeed, 0, 0\n");
    // Tokens 61 and 331 draw no warning, token 74 does; the text value of ATC_ID is echoed as a
    // string.
    auto answers = run_script(panel, "set 61=120 331=0 74=5000 ATC_ID=D-EFGH\n");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0],
              "{\"line\":1,\"command\":\"set\",\"set\":{\"61\":120,\"331\":0,\"74\":5000,\"ATC_ID\":\"D-EFGH\"},"
              "\"warnings\":[\"no gauge and no host model has read token 74\"]}");
    // The single-shot command warns on the error output, which `run` reads along with the output
    // here; the warning quotes the `--set` argument.
    Outcome single = run("frame --panel " + panel + " --set 74=5000 --set 61=1" + kModules);
    EXPECT_EQ(single.status, 0);
    EXPECT_TRUE(has(single.out, "panel-host: warning: --set 74=5000: no gauge and no host model has read token 74\n")) << single.out;
    EXPECT_FALSE(has(single.out, "token 61")) << single.out;
}

// A picture drawn in a run equals the single-shot render of the same state.
TEST(RunSession, RenderInARunEqualsTheSingleShotRender) {
    std::string in_run = ::testing::TempDir() + "run_render.png";
    std::string single = ::testing::TempDir() + "single_render.png";
    auto answers = run_script(kExamplePanel, "set 61=180 80=-20\nframe\nrender " + in_run + "\n");
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_TRUE(has(answers[2], "\"file\":\"" + in_run + "\"")) << answers[2];
    Outcome r = run("render --panel " + kExamplePanel + " --set 61=180 --set 80=-20 --frames 2 -o " + single + kModules);
    ASSERT_EQ(r.status, 0) << r.out;
    // Reads a whole file; a missing file gives an empty string.
    auto bytes = [](const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    // Guards against two missing or empty pictures comparing equal.
    ASSERT_GT(bytes(single).size(), 1000u);
    EXPECT_EQ(bytes(in_run), bytes(single));
}

// The second instance of a gauge: addressed as NAME#2 in a run and by the
// single commands; tooltips, drags and names with blanks.
TEST(RunSession, InstancesDragsTooltipsAndNamesWithBlanks) {
    auto answers = run_script(kExamplePanel,
                              "click Directionnal_Gyro#2 10,10\n"
                              "tooltip Airspeed 150,200\n"
                              "tooltip Airspeed -5,-5\n"
                              "drag Throttle_Quadrant 48,94 48,50 48,-30\n"
                              "click Magneto 2 20,30\n"
                              "click \"Magneto 2\"#1 20,30\n");
    ASSERT_EQ(answers.size(), 6u);
    // `#2` reaches the second instance of the gauge.
    EXPECT_TRUE(has(answers[0], "\"gauge\":\"Directionnal_Gyro\",\"instance\":2,")) << answers[0];
    EXPECT_TRUE(has(answers[1], "\"tooltip\":\"Airspeed indicator (knots)\"")) << answers[1];
    // A point outside the gauge has no tooltip, answered as null.
    EXPECT_TRUE(has(answers[2], "\"tooltip\":null")) << answers[2];
    // The drag answers with the same three events and token as the press, moves and release of
    // `PressMoveAndReleaseActAsHoldAndDrag`.
    EXPECT_TRUE(has(answers[3], "\"hit\":true,\"events\":[{\"event\":\"0x1011C\",\"value\":8236},"
                                "{\"event\":\"0x1011C\",\"value\":12133},{\"event\":\"0x1011C\",\"value\":16384}],"
                                "\"variables\":{\"558\":1}"))
        << answers[3];
    // Two clicks in a row: each reaches the selector.
    EXPECT_TRUE(has(answers[4], "\"gauge\":\"Magneto 2\",\"instance\":1,\"hit\":true")) << answers[4];
    EXPECT_TRUE(has(answers[4], "\"variables\":{\"167\":1}")) << answers[4];
    EXPECT_TRUE(has(answers[5], "\"gauge\":\"Magneto 2\",\"instance\":1,\"hit\":true")) << answers[5];
    // The quoted name with `#1` reaches the same selector and sends an event again.
    EXPECT_TRUE(has(answers[5], "\"hit\":true,\"events\":[{\"event\":\"0x10")) << answers[5];

    Outcome second = run("click --panel " + kExamplePanel + " --gauge Directionnal_Gyro#2 --at 10,10" + kModules);
    EXPECT_EQ(second.status, 0) << second.out;
    EXPECT_TRUE(has(second.out, "{\"gauge\":\"Directionnal_Gyro\",")) << second.out;
    EXPECT_TRUE(has(second.out, "\"instance\":2}\n")) << second.out;
    Outcome third = run("tooltip --panel " + kExamplePanel + " --gauge Directionnal_Gyro#3 --at 10,10" + kModules);
    // Asking for a third instance of two ends the single command with status 2 and the same
    // message as in a run.
    EXPECT_EQ(third.status, 2);
    EXPECT_TRUE(has(third.out, "panel-host: the panel holds 2 instances of 'Directionnal_Gyro', not #3")) << third.out;
}

TEST(RunSession, ListKeepsNamesWithBlanksWhole) {
    // Tab-separated name and width per line; names with blanks stay whole.
    Outcome tabs = run("list Sollwick" + kModules, false);
    ASSERT_EQ(tabs.status, 0);
    EXPECT_EQ(tabs.out, "Magneto 1\t100\nMagneto 2\t100\n");
    // `--json` gives the same gauges as an array of objects.
    Outcome json = run("list Sollwick --json" + kModules, false);
    ASSERT_EQ(json.status, 0);
    EXPECT_EQ(json.out, "[{\"gauge\":\"Magneto 1\",\"width_mm\":100},{\"gauge\":\"Magneto 2\",\"width_mm\":100}]\n");
}

// The example scripts run through without an error line.
TEST(RunSession, ExampleScriptsRunClean) {
    // Each script runs in its own directory with an `out` subdirectory, since the scripts write
    // pictures to relative `out/` paths.
    for (const char* name : {"units-flip", "flight-profile"}) {
        std::string dir = ::testing::TempDir() + "examples_run_" + name;
        std::string cmd = "mkdir -p " + dir + "/out && cd " + dir + " && " + BIN_DIR + "/panel-host run --panel " +
                          kExamplePanel + kModules + " " + SOURCE_DIR + "/examples/" + name + ".run";
        Outcome r;
        // `popen` reads standard output only, so an answer line with "error" or "warnings" is what
        // fails the test.
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        int st = pclose(p);
        // An exit by signal counts as -1 and fails.
        EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, 0) << name << "\n" << r.out;
        EXPECT_FALSE(has(r.out, "\"error\"")) << name << "\n" << r.out;
        EXPECT_FALSE(has(r.out, "\"warnings\"")) << name << "\n" << r.out;
        // More than ten answers shows each script did more than fail at its start.
        EXPECT_GT(lines_of(r.out).size(), 10u) << name;
    }
}

// The road of one click on the ADF receiver in the example panel.
TEST(RunSession, AdfRoadOfOneClick) {
    std::ifstream cfg(kExamplePanel);
    bool placed = false;
    // `rfind(..., 0) == 0` keeps only gauge lines, which must name the ADF module with its
    // trailing comma.
    for (std::string l; std::getline(cfg, l);) placed |= l.rfind("gauge", 0) == 0 && has(l, "Korvane!Radio_ADF_EZ6,");
    ASSERT_TRUE(placed) << "the example panel holds Radio_ADF_EZ6";
    std::string script;
    {
        std::ifstream f(std::string(SOURCE_DIR) + "/examples/adf-road.run");
        script.assign(std::istreambuf_iterator<char>(f), {});
    }
    // Pictures into the test's own directory.
    std::string out = ::testing::TempDir() + "adf-road.png";
    // Only the first mention of the picture path is replaced, with the test's temporary directory.
    auto at = script.find("out/adf-road.png");
    ASSERT_NE(at, std::string::npos);
    script.replace(at, std::string("out/adf-road.png").size(), out);
    int status = -1;
    auto answers = run_script(kExamplePanel, script, &status);
    EXPECT_EQ(status, 0);
    std::string all;
    for (const std::string& a : answers) all += a + "\n";
    EXPECT_FALSE(has(all, "\"error\"")) << all;
    // The band selector's tooltip changes from 200-410 to 410-850 KHz after the click's event, and
    // the display then reads 0410.0.
    EXPECT_TRUE(has(all, "\"tooltip\":\"Band selector (200-410 KHz)\"")) << all;
    EXPECT_TRUE(has(all, "{\"event\":\"0x1024A\",\"value\":16640}")) << all;
    EXPECT_TRUE(has(all, "\"tooltip\":\"Band selector (410-850 KHz)\"")) << all;
    EXPECT_TRUE(has(all, "\"text\":\"0410.0\"")) << all;
}

}  // namespace
