#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "host/files/panel_config.h"

namespace {

using host::parse_panel_config;
using host::PanelConfigError;

TEST(PanelConfig, ReadsWindowsAndGaugeLines) {
    auto cfg = parse_panel_config(
        "[Window Titles]\nWindow00=Main Panel\n\n"
        "[Window00]\nsize_mm=1024,768\nbackground_color=10,20,30\nident=10050\nvisible=0\n"
        "gauge00=Korvane!Airspeed, 10, 20\n"
        "gauge01=Korvane!Altimeter,  320, 20, 300\n"
        "gauge02=Korvane!Registration, 0, 700, 300, 40, c255,0,0 // red\n"
        "\n; a comment\n[Window01]\nfile=radio.bmp\ngauge00=Sollwick!Magneto 1, 1, 2, 35, 135\n",
        "panel.cfg");
    ASSERT_EQ(cfg.windows.size(), 2u);
    const auto& w = cfg.windows[0];
    EXPECT_EQ(w.number, 0);
    EXPECT_EQ(w.size_x, 1024);
    EXPECT_EQ(w.size_y, 768);
    EXPECT_EQ(w.background_color, 0x0A141Eu);
    EXPECT_EQ(w.ident, 10050);
    EXPECT_FALSE(w.visible);
    ASSERT_EQ(w.gauges.size(), 3u);
    EXPECT_EQ(w.gauges[0].module, "Korvane");
    EXPECT_EQ(w.gauges[0].gauge, "Airspeed");
    EXPECT_EQ(w.gauges[0].x, 10);
    EXPECT_EQ(w.gauges[0].y, 20);
    EXPECT_EQ(w.gauges[0].width, 0) << "default width";
    EXPECT_FALSE(w.gauges[0].has_parameters);
    EXPECT_EQ(w.gauges[1].width, 300);
    EXPECT_EQ(w.gauges[1].height, 0);
    EXPECT_EQ(w.gauges[2].height, 40);
    EXPECT_EQ(w.gauges[2].parameters, "c255,0,0 // red") << "parameter text keeps its commas";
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
        {"[Window00]\nsize_mm=0\n", "panel.cfg:2: size_mm"},
        {"[Window00]\nsize_mm=100,\n", "panel.cfg:2: size_mm"},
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
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(PanelConfig, ReadsTheSimulatorsForms) {
    auto cfg = parse_panel_config(
        "[Window Titles]\r\nWindow00=Main Panel\r\nWindow01=GPS\r\n\r\n"
        "[WINDOW00]\r\nFILE=panel.bmp\r\nfile_1024=panel_1024.bmp\r\nfile_1600=panel_1600.bmp\r\n"
        "size_mm=1024  // as wide as the bitmap\r\nposition=7\r\nident=MAIN_PANEL\r\nvisible=1\r\n"
        "window_size_ratio=1.25\r\nzorder=-2\r\nsizeable=1\r\nnomenu=1\r\nchild_3d=1\r\n"
        "no_luminous=1\r\nrender_3d_window=1\r\nalpha_blend=0.75\r\ntype=SPECIAL\r\n"
        "gauge00=Korvane!Airspeed, 10, 20, 150 // big\r\n"
        "gauge01=Korvane!Radios_Toggle, 1, 2, 19, 19, tRADIO_STACK_PANEL // radios\r\n"
        "[Window01]\r\nwindow_pos=0.000,0.600\r\nwindow_size=1.000,0.400\r\nident=10050\r\n"
        "background_color=1,2,3\r\nvisible=0\r\n"
        "[Window02]\r\nident=GPS_PANEL\r\nposition=0\r\n"
        "[Vcockpit01]\r\nfile=vc.bmp\r\nsize_mm=512,512\r\npixel_size=256,128\r\ntexture=$VC01\r\n"
        "gauge00=Korvane!Tachometer, 0, 0, 256\r\n"
        "[Views]\r\nVIEW_FORWARD_DIR=0.000, 0.000, 0.000\r\n[Default View]\r\nX=0\r\n[Color]\r\nDay=255,255,255\r\n",
        "panel.cfg");
    ASSERT_EQ(cfg.windows.size(), 4u);
    const auto& main = cfg.windows[0];
    EXPECT_EQ(main.title, "Main Panel");
    EXPECT_EQ(main.size_x, 1024);
    EXPECT_EQ(main.size_y, 0) << "the height follows the bitmap";
    EXPECT_EQ(main.position_code, 7);
    EXPECT_EQ(main.ident, 0);
    EXPECT_EQ(main.size_ratio, 1.25);
    EXPECT_EQ(main.zorder, -2);
    EXPECT_TRUE(main.sizeable && main.nomenu && main.child_3d && main.no_luminous && main.render_3d_window);
    EXPECT_EQ(main.alpha_blend, 0.75);
    EXPECT_EQ(main.type, "SPECIAL");
    EXPECT_EQ(main.background_file, "panel.bmp");
    // The variant of the largest width not above the screen's, else file=.
    EXPECT_EQ(main.background_for(800), "panel.bmp");
    EXPECT_EQ(main.background_for(1024), "panel_1024.bmp");
    EXPECT_EQ(main.background_for(1280), "panel_1024.bmp");
    EXPECT_EQ(main.background_for(1920), "panel_1600.bmp");
    ASSERT_EQ(main.gauges.size(), 2u);
    EXPECT_EQ(main.gauges[0].width, 150) << "the comment after the numbers is not part of them";
    EXPECT_FALSE(main.gauges[0].has_parameters);
    EXPECT_EQ(main.gauges[1].parameters, "tRADIO_STACK_PANEL // radios") << "the parameter text keeps its comment";
    const auto& gps = cfg.windows[1];
    EXPECT_EQ(gps.title, "GPS");
    EXPECT_EQ(gps.window_pos, std::make_pair(0.0, 0.6));
    EXPECT_EQ(gps.window_size, std::make_pair(1.0, 0.4));
    EXPECT_FALSE(gps.position_code.has_value());
    EXPECT_EQ(gps.ident, 10050);
    EXPECT_FALSE(gps.visible);
    EXPECT_EQ(cfg.windows[2].ident, 225);
    EXPECT_EQ(cfg.windows[2].position_code, 0);
    const auto& vc = cfg.windows[3];
    EXPECT_TRUE(vc.vcockpit);
    EXPECT_EQ(vc.number, host::kVcockpitNumberBase + 1);
    EXPECT_EQ(vc.texture, "$VC01");
    EXPECT_EQ(vc.pixel_x, 256);
    EXPECT_EQ(vc.pixel_y, 128);
    ASSERT_EQ(vc.gauges.size(), 1u);
    EXPECT_EQ(cfg.main_window(), &cfg.windows[0]);
    EXPECT_TRUE(cfg.warnings.empty());
}

TEST(PanelConfig, IdentNamesAreTheWindowButtonsNames) {
    // Every name the buttons' option language knows, as the whole value.
    const std::pair<const char*, int> names[] = {
        {"MAIN_PANEL", 0},          {"THROTTLE_PANEL", 10},      {"RADIO_STACK_PANEL", 50},
        {"COMPASS_PANEL", 75},      {"MINI_CONTROLS_PANEL", 100}, {"ANNUNCIATOR_PANEL", 125},
        {"ANNUNCIATOR2_PANEL", 150}, {"IFR_MAIN_PANEL", 175},     {"COLLECTIVE_PANEL", 200},
        {"GPS_PANEL", 225},         {"OVERHEAD_PANEL", 250},
    };
    for (const auto& [name, id] : names) {
        auto cfg = parse_panel_config(std::string("[Window00]\nident=") + name + "\n", "p.cfg");
        EXPECT_EQ(cfg.windows[0].ident, id) << name;
        EXPECT_EQ(host::window_ident_from_name(name), id) << name;
    }
    // A name the host does not know leaves the window without an ident, said once.
    auto cfg = parse_panel_config("[Window00]\nident=KNEEBOARD_PANEL\n", "p.cfg");
    EXPECT_EQ(cfg.windows[0].ident, -1);
    ASSERT_EQ(cfg.warnings.size(), 1u);
    EXPECT_EQ(cfg.warnings[0].rfind("p.cfg:2: ident 'KNEEBOARD_PANEL' is neither a number nor a window name", 0), 0u)
        << cfg.warnings[0];
    EXPECT_FALSE(host::window_ident_from_name("MAIN_PANEL2").has_value()) << "the whole value, not its start";
}

// Hostile values of the keys the simulator's forms brought: each refused with
// its line, never a window of NaN or enormous size.
TEST(PanelConfig, NewKeysRefuseValuesOutOfRange) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"window_pos=nan,0.5", "window_pos takes two fractions of the screen, from 0.0 to 1.0"},
        {"window_pos=0.5,NaN", "window_pos takes two fractions"},
        {"window_pos=inf,0", "window_pos takes two fractions"},
        {"window_pos=1.5,0", "window_pos takes two fractions"},
        {"window_pos=-0.1,0", "window_pos takes two fractions"},
        {"window_pos=0.5", "window_pos takes two fractions"},
        {"window_pos=0x1p-1,0", "window_pos takes two fractions"},
        {"window_size=0,0.5", "window_size takes two fractions of the screen, above 0.0 and at most 1.0"},
        {"window_size=1e400,1", "window_size takes two fractions"},
        {"window_size=1.01,1", "window_size takes two fractions"},
        {"window_size_ratio=0", "window_size_ratio takes a number above 0 and at most 16"},
        {"window_size_ratio=-1", "window_size_ratio takes"},
        {"window_size_ratio=nan", "window_size_ratio takes"},
        {"window_size_ratio=1e9", "window_size_ratio takes"},
        {"position=9", "position takes a code from 0 to 8"},
        {"position=-1", "position takes a code from 0 to 8"},
        {"position=2.5", "position takes a code from 0 to 8"},
        {"position=1,2,3", "position takes a code from 0 to 8, or X,Y"},
        {"ident=-5", "ident takes a number from 0 to 1000000"},
        {"ident=99999999999", "ident '99999999999' is neither"},  // a warning: see below
        {"visible=2", "visible takes 0 or 1"},
        {"visible=yes", "visible takes 0 or 1"},
        {"pixel_size=100000,100000", "pixel_size takes two whole numbers from 1 to 4096"},
        {"pixel_size=4097,1", "pixel_size takes two whole numbers from 1 to 4096"},
        {"pixel_size=0,5", "pixel_size takes two whole numbers from 1 to 4096"},
        {"size_mm=nan", "size_mm takes W or W,H"},
        {"size_mm=-3", "size_mm takes W or W,H"},
        {"size_mm=99999999999,5", "size_mm takes W or W,H"},
        {"zorder=top", "zorder takes a whole number"},
        {"alpha_blend=2", "alpha_blend takes a number from 0.0 to 1.0"},
        {"alpha_blend=nan", "alpha_blend takes"},
        {"child_3d=-1", "child_3d takes 0 or 1"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("[Window00]\n") + c.line + "\n";
        try {
            auto cfg = parse_panel_config(text, "panel.cfg");
            ASSERT_EQ(cfg.warnings.size(), 1u) << "accepted: " << c.line;
            EXPECT_NE(cfg.warnings[0].find(std::string("panel.cfg:2: ") + c.message), std::string::npos)
                << cfg.warnings[0];
            EXPECT_EQ(cfg.windows[0].ident, -1);
        } catch (const PanelConfigError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(std::string("panel.cfg:2: ") + c.message, 0), 0u) << e.what();
        }
    }
}

TEST(PanelConfig, OtherSectionsAndTitlesDoNotMakeWindows) {
    auto cfg = parse_panel_config("[Window Titles]\nWindow01=Radios\nWindow07=Nothing here\nwindowx=odd\n"
                                  "[Window01]\ntitle=Own title\n[Window02]\n[Vcockpit01]\n"
                                  "[Color]\nDay=1,2,3\n[fltsim.0]\natc_id=NOT-HERE\n",
                                  "p.cfg");
    ASSERT_EQ(cfg.windows.size(), 3u);
    EXPECT_EQ(cfg.windows[0].title, "Own title") << "a window's own title= wins";
    EXPECT_EQ(cfg.windows[1].title, "");
    EXPECT_FALSE(cfg.atc_id.has_value()) << "only aircraft.cfg has [fltsim.0]";
    EXPECT_EQ(cfg.windows[0].label(), "window 1 (Own title)");
    EXPECT_EQ(cfg.windows[2].label(), "texture of [Vcockpit1]");
    EXPECT_THROW(parse_panel_config("[Vcockpit01]\n[VCOCKPIT1]\n", "p.cfg"), PanelConfigError);
}

TEST(AircraftCfg, AtcIdIsReadFromTheFirstLivery) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"[fltsim.0]\ntitle=A\natc_id=D-FTST\n[fltsim.1]\natc_id=D-OTHR\n", "D-FTST"},
        {"[FLTSIM.0]\r\nATC_ID = N12345 // registration\r\n", "N12345"},
        {"[fltsim.1]\natc_id=D-OTHR\n[fltsim.0]\natc_id=\"G-ABCD\"\n", "G-ABCD"},
        {"[General]\natc_id=D-NOPE\n[fltsim.0]\ntitle=no id\n", std::nullopt},
        {"atc_id=D-NOPE\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, id] : cases) EXPECT_EQ(host::aircraft_cfg_atc_id(text), id) << text;
    EXPECT_EQ(host::aircraft_cfg_path("Aircraft/Fighter/panel/panel.cfg"), "Aircraft/Fighter/panel/../aircraft.cfg");
    EXPECT_EQ(host::aircraft_cfg_path("panel.cfg"), "./../aircraft.cfg");
}

TEST(PanelConfig, MissingFileIsAClearError) {
    EXPECT_THROW(host::read_panel_config("/nonexistent/panel.cfg"), PanelConfigError);
}

}  // namespace
