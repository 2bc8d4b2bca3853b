// The running panel taking an edited panel file: gauges that only moved or
// changed size keep running as they were; a changed set of gauges or parameter
// texts is loaded again; windows the pilot opened stay open unless the edit
// shows or hides them.
#include <gtest/gtest.h>

#include <string>

#include "host/sim/stand_in_host.h"

namespace {

const char* const kPanel =
    "[Window00]\nsize_mm=400,300\nident=MAIN_PANEL\n"
    "gauge00=Korvane!Airspeed, 10, 10, 100\n"
    "gauge01=Korvane!Radios_Toggle, 200, 10, 19, 19, tRADIO_STACK_PANEL\n"
    "[Window01]\nsize_mm=300,200\nident=RADIO_STACK_PANEL\nvisible=0\n"
    "gauge00=Korvane!Altimeter, 10, 10, 100\n";

std::string with(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

struct Running {
    host::Host host;
    Running() {
        host.add_module_dir(MODULE_DIR);
        host.load_panel(host::parse_panel_config(kPanel, "panel.cfg"));
        host.install_all();
        host.frame();
    }
};

TEST(ReplacePanel, MovedAndResizedGaugesKeepRunning) {
    Running r;
    const host::GaugeInstance* airspeed = r.host.instances()[0].get();
    const uint64_t updates = airspeed->updates, generation = r.host.panel_generation();
    r.host.window_visible()[50] = true;  // the pilot opened the radio stack
    r.host.replace_panel(host::parse_panel_config(
        with(kPanel, "Airspeed, 10, 10, 100", "Airspeed, 50, 60, 120, 110"), "panel.cfg"));
    ASSERT_EQ(r.host.instances().size(), 3u);
    EXPECT_EQ(r.host.instances()[0].get(), airspeed) << "the same instance";
    EXPECT_EQ(airspeed->line.x, 50);
    EXPECT_EQ(airspeed->line.y, 60);
    EXPECT_EQ(airspeed->line.width, 120);
    EXPECT_EQ(airspeed->line.height, 110);
    EXPECT_TRUE(airspeed->installed);
    EXPECT_EQ(airspeed->updates, updates) << "not installed or updated again";
    EXPECT_GT(r.host.panel_generation(), generation) << "the pictures are placed again";
    EXPECT_EQ(r.host.panel().windows[0].gauges[0].x, 50);
    EXPECT_TRUE(r.host.window_visible()[50]) << "the pilot's open window stays open";
    r.host.frame();
    EXPECT_EQ(airspeed->updates, updates + 1) << "and it runs on";
}

TEST(ReplacePanel, OtherGaugesOrParametersLoadThePanelAgain) {
    Running r;
    r.host.window_visible()[50] = true;
    r.host.replace_panel(host::parse_panel_config(
        with(kPanel, "tRADIO_STACK_PANEL\n", "tGPS_PANEL\ngauge02=Korvane!Altimeter, 250, 100, 80\n"), "panel.cfg"));
    ASSERT_EQ(r.host.instances().size(), 4u);
    for (const auto& g : r.host.instances()) EXPECT_TRUE(g->installed) << g->name();
    EXPECT_EQ(std::string(r.host.instances()[1]->parameters.data()), "tGPS_PANEL");
    EXPECT_EQ(r.host.instances()[2]->line.x, 250);
    EXPECT_TRUE(r.host.window_visible()[50]) << "reloading keeps the pilot's open window";

    // An edit of visible= shows or hides the window as the file now says.
    r.host.replace_panel(host::parse_panel_config(
        with(with(kPanel, "tRADIO_STACK_PANEL\n", "tGPS_PANEL\ngauge02=Korvane!Altimeter, 250, 100, 80\n"),
             "visible=0", "visible=1"),
        "panel.cfg"));
    EXPECT_TRUE(r.host.window_visible()[50]);
    r.host.replace_panel(host::parse_panel_config(
        with(kPanel, "tRADIO_STACK_PANEL\n", "tGPS_PANEL\ngauge02=Korvane!Altimeter, 250, 100, 80\n"), "panel.cfg"));
    EXPECT_FALSE(r.host.window_visible()[50]) << "hidden again by the edit";
}

}  // namespace
