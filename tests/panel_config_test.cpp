/*
 * Checks parse_panel_config and read_panel_config, which turn panel text into a list of windows,
 * each with its settings and gauge lines. Each test feeds text and the file name together, because
 * every error must start with "name:line:" and the tests compare that prefix. One test checks
 * well-formed input field by field. One table holds malformed lines and the error each must give.
 * One test checks that sections other than windows are skipped. The last two check the time taken
 * over many windows and the error for a missing file.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "host/files/panel_config.h"

namespace {

using host::parse_panel_config;
using host::PanelConfigError;

// A gauge line reads "Module!Gauge, x, y" and may add a width, a height and then free parameter
// text.
TEST(PanelConfig, ReadsWindowsAndGaugeLines) {
    auto cfg = parse_panel_config(
        "[Window Titles]\nWindow00=Main Panel\n\n"
        "[Window00]\nsize_mm=1024,768\nbackground_color=10,20,30\nident=10050\nvisible=0\n"
        "gauge00=Korvane!Airspeed, 10, 20\n"
        "gauge01=Korvane!Altimeter,  320, 20, 300\n"
        "gauge02=Korvane!Registration, 0, 700, 300, 40, c255,0,0 // red\n"
        "\n; a comment\n[Window01]\nfile=radio.bmp\ngauge00=Sollwick!Magneto 1, 1, 2, 35, 135\n",
        "panel.cfg");
    // [Window Titles] only names windows, so two windows come out of the three sections.
    ASSERT_EQ(cfg.windows.size(), 2u);
    const auto& w = cfg.windows[0];
    EXPECT_EQ(w.number, 0);
    EXPECT_EQ(w.size_x, 1024);
    EXPECT_EQ(w.size_y, 768);
    // The three colour parts pack as red, green and blue from the high byte down: 10, 20 and 30
    // give 0x0A, 0x14 and 0x1E.
    EXPECT_EQ(w.background_color, 0x0A141Eu);
    EXPECT_EQ(w.ident, 10050);
    EXPECT_FALSE(w.visible);
    ASSERT_EQ(w.gauges.size(), 3u);
    EXPECT_EQ(w.gauges[0].module, "Korvane");
    EXPECT_EQ(w.gauges[0].gauge, "Airspeed");
    EXPECT_EQ(w.gauges[0].x, 10);
    EXPECT_EQ(w.gauges[0].y, 20);
    // A width or height that is left out reads as 0.
    EXPECT_EQ(w.gauges[0].width, 0) << "default width";
    EXPECT_FALSE(w.gauges[0].has_parameters);
    EXPECT_EQ(w.gauges[1].width, 300);
    EXPECT_EQ(w.gauges[1].height, 0);
    EXPECT_EQ(w.gauges[2].height, 40);
    // Everything after the fifth field is kept as it is, and that includes "//", so a comment
    // marker is not stripped from gauge parameters.
    EXPECT_EQ(w.gauges[2].parameters, "c255,0,0 // red") << "parameter text keeps its commas";
    // Line numbers start at 1 and count blank lines: the gauge02 line is the 11th line of the
    // text.
    EXPECT_EQ(w.gauges[2].line, 11);
    EXPECT_EQ(cfg.windows[1].background_file, "radio.bmp");
    EXPECT_EQ(cfg.windows[1].gauges[0].gauge, "Magneto 1") << "gauge names may hold spaces";
}

TEST(PanelConfig, MalformedLinesNameTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"[Window00]\ngauge00=Airspeed, 1, 2\n", "panel.cfg:2: expected Module!Gauge"},
        {"[Window00]\n\ngauge00=Korvane!Airspeed, 1\n", "panel.cfg:3: gauge line needs"},
        {"[Window00]\ngauge00=Korvane!Airspeed, a, 2\n", "panel.cfg:2: gauge position"},
        {"[Window00]\ngauge00=Korvane!Airspeed, 1, 2, -5\n", "panel.cfg:2: gauge width"},
        {"[Window00]\ngauge00=Korvane!Airspeed, 1, 2, 99999999999\n", "panel.cfg:2: gauge width"},
        {"[Window00]\ngauge00=Korvane!Airspeed, 1, 2, 100, x\n", "panel.cfg:2: gauge height"},
        {"[Window00]\nsize_mm=100\n", "panel.cfg:2: size_mm"},
        {"[Window00]\nbackground_color=1,2,300\n", "panel.cfg:2: colour"},
        {"[Window00\n", "panel.cfg:1: unclosed"},
        {"[Window00]\njust words\n", "panel.cfg:2: expected key=value"},
        {"[WindowXY]\n", "panel.cfg:1: bad window section"},
        {"[Window00]\n[Window00]\n", "panel.cfg:2: window 0 defined twice"},
        {"[Window00]\ngaugeAB=Korvane!Airspeed, 1, 2\n", "panel.cfg:2: bad gauge key"},
    };
    for (const Case& c : cases) {
        try {
            parse_panel_config(c.text, "panel.cfg");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const PanelConfigError& e) {
            // rfind at position 0 can only match at the start, so this is a "starts with" check.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(PanelConfig, OtherSectionsAndWindowsWithoutGaugesAreFine) {
    auto cfg = parse_panel_config("[VIEWS]\nVIEW_FORWARD_DIR=0,0,0\n[Window03]\nsize_mm=10,10\n"
                                  "[Default View]\nX=0\n",
                                  "p.cfg");
    ASSERT_EQ(cfg.windows.size(), 1u);
    EXPECT_EQ(cfg.windows[0].number, 3);
    EXPECT_TRUE(cfg.windows[0].gauges.empty());
}

TEST(PanelConfig, ManyWindowsAreReadInLinearTime) {
    // 100 000 windows and one of them again at the end: checking each new
    // number against all earlier ones took minutes, a set of them well under a second.
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "[Window" + std::to_string(i) + "]\n";
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(parse_panel_config(text, "many.cfg").windows.size(), 100000u);
    try {
        parse_panel_config(text + "[Window99999]\n", "many.cfg");
        ADD_FAILURE() << "a window defined twice was accepted";
    } catch (const PanelConfigError& e) {
        EXPECT_STREQ(e.what(), "many.cfg:100001: window 99999 defined twice");
    }
    // The limit is loose so that slow machines still pass. Only a parser that grows worse than
    // linear should miss it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// A file that cannot be read throws the same error type as bad text, so callers need one handler
// for both.
TEST(PanelConfig, MissingFileIsAClearError) {
    EXPECT_THROW(host::read_panel_config("/nonexistent/panel.cfg"), PanelConfigError);
}

}  // namespace
