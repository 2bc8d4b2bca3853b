// What the host warns a panel designer about while everything still runs: two
// windows with one ident, a gauge wholly outside its window, and a window that does
// not fit the screen. One table: each panel, the screen, and the warning or none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/files/panel_config.h"
#include "host/render/render.h"
#include "host/sim/stand_in_host.h"

namespace {

// One row of the table: a panel's text, an optional screen size, and the pieces of warning it must
// produce.
struct Case {
    const char* name;
    std::string panel;
    int screen_w = 0, screen_h = 0;   // 0: the panel's default screen
    std::vector<std::string> warned;  // each must be part of one problem; empty: no problem at all
};

const std::string kMain = "[Window00]\nsize_mm=400,300\nident=MAIN_PANEL\n";

// A fresh host per case keeps problems from carrying over between rows. It goes through loading,
// installing, one frame and one picture, so a warning raised at any of these steps is collected.
std::vector<std::string> problems_of(const Case& c) {
    host::Host h;
    h.add_module_dir(MODULE_DIR);
    if (c.screen_w > 0) h.set_screen(c.screen_w, c.screen_h);
    // The name passed here is what every warning quotes in front of its line number.
    h.load_panel(host::parse_panel_config(c.panel, "panel.cfg"));
    h.install_all();
    h.frame();
    host::Renderer renderer(h);
    renderer.panel_picture();
    return h.problems();
}

TEST(HostWarnings, EachPanelWarnsOfWhatItsDesignerDidNotMean) {
    // On the default 400x300 screen, window_pos 0.75,0.1 puts a 200x100 window at 300,30, so it
    // ends at 500, past 400. Position 4 with ratio 3 makes it 600x300, centred at (400-600)/2 =
    // -100.
    const Case cases[] = {
        {"a plain panel", kMain + "gauge00=Korvane!Airspeed, 10, 10, 100\n", 0, 0, {}},
        {"two windows with one ident",
         kMain + "[Window01]\nsize_mm=100,100\nident=RADIO_STACK_PANEL\n"
                 "[Window02]\nsize_mm=100,100\nident=50\n",
         0, 0, {"panel.cfg:7: window 2 has ident 50, as window 1 does: the window buttons open and close both as one"}},
        {"one ident in a window and in a texture is no clash",
         kMain + "[Vcockpit01]\nsize_mm=100,100\npixel_size=64,64\ntexture=$VC01\nident=0\n", 0, 0, {}},
        {"a gauge right of its window",
         kMain + "gauge00=Korvane!Airspeed, 400, 10, 100\n", 0, 0,
         {"panel.cfg:4: Korvane!Airspeed at 400,10 lies wholly outside window 0 (size_mm 400,300): it is never seen"}},
        {"a gauge below its window", kMain + "gauge00=Korvane!Airspeed, 10, 300, 100\n", 0, 0, {"lies wholly outside"}},
        {"a gauge left of its window", kMain + "gauge00=Korvane!Airspeed, -120, 10, 100, 100\n", 0, 0,
         {"at -120,10 lies wholly outside"}},
        {"a gauge above its window", kMain + "gauge00=Korvane!Airspeed, 10, -100, 100, 100\n", 0, 0,
         {"at 10,-100 lies wholly outside"}},
        {"a gauge partly outside is only cut", kMain + "gauge00=Korvane!Airspeed, 350, 250, 100, 100\n", 0, 0, {}},
        {"a window of size_mm W alone: only its width is known",
         "[Window00]\nsize_mm=400\nbackground_color=10,10,10\ngauge00=Korvane!Airspeed, 10, 900, 100\n"
         "gauge01=Korvane!Airspeed, 410, 0, 100\n",
         0, 0, {"Korvane!Airspeed at 410,0 lies wholly outside window 0 (size_mm 400)"}},
        {"a window off the screen's edge",
         kMain + "[Window01]\nsize_mm=200,100\nwindow_pos=0.75,0.1\n", 0, 0,
         {"window 1 does not fit the screen: it takes 200x100 pixels at 300,30 on a screen of 400x300"}},
        {"a window enlarged beyond the screen",
         kMain + "[Window01]\nsize_mm=200,100\nposition=4\nwindow_size_ratio=3\n", 0, 0,
         {"window 1 does not fit the screen: it takes 600x300 pixels at -100,0"}},
        {"windows that fit a larger screen", kMain + "[Window01]\nsize_mm=300,200\nposition=4\n", 800, 600, {}},
        {"a hidden window is warned of too: it opens later",
         kMain + "[Window01]\nsize_mm=200,100\nwindow_pos=0.9,0.9\nvisible=0\n", 0, 0, {"window 1 does not fit"}},
    };
    // SCOPED_TRACE puts the row's name on any failure raised inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> problems = problems_of(c);
        // A row with no warnings demands an empty list, so any stray warning fails it.
        if (c.warned.empty()) {
            EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
            continue;
        }
        for (const std::string& w : c.warned) {
            bool found = false;
            // A warning counts as found when any problem contains it, so a row may quote only a
            // piece of the text.
            for (const std::string& p : problems) found |= p.find(w) != std::string::npos;
            EXPECT_TRUE(found) << "no problem says \"" << w << "\": " << ::testing::PrintToString(problems);
        }
    }
}

// A warning is said once, however often the panel is drawn.
TEST(HostWarnings, AWindowOffTheScreenIsSaidOnce) {
    // No modules and no install here: drawing alone finds the window off the screen, and three
    // pictures still leave one problem.
    host::Host h;
    h.load_panel(host::parse_panel_config(kMain + "[Window01]\nsize_mm=200,100\nwindow_pos=0.75,0.1\n", "panel.cfg"));
    host::Renderer renderer(h);
    for (int i = 0; i < 3; ++i) renderer.panel_picture();
    EXPECT_EQ(h.problems().size(), 1u) << ::testing::PrintToString(h.problems());
}

}  // namespace
