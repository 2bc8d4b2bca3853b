// The buttons and the plate as a panel designer sees them through panel-host:
// a click's window and view changes in the click output, and the identifier
// from --set ATC_ID or the panel's [Aircraft] section.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/command_test_support.h"

namespace {

using command_test::Outcome;

// Every run gets the built module directory appended, so the panel's Korvane gauges load from the
// module under test.
Outcome run(const std::string& args) {
    return command_test::run_panel_host(args + " --modules " + MODULE_DIR);
}

std::string write_panel(const std::string& name, const std::string& text) {
    return command_test::write_temp_file(name, text);
}

// Window 0 holds the three buttons, and windows 50 and 75 start hidden and shown, so the compass
// button's o50 t75 changes both of them; the text after // on that gauge line is not read as
// options.
const std::string kWindows =
    "[Window00]\nident=0\nsize_mm=200,100\n"
    "gauge00=Korvane!Compass_Toggle, 10, 10, 19, 19, o50 t75 p-2 // radios open, compass toggled\n"
    "gauge01=Korvane!Kneeboard_Toggle, 40, 10, 19\n"
    "gauge02=Korvane!Close_Subpanel, 70, 10, 19\n"
    "[Window01]\nident=50\nvisible=0\nsize_mm=100,100\n"
    "[Window02]\nident=75\nvisible=1\nsize_mm=100,100\n";

TEST(WindowTogglesCli, ClickShowsTheEventsAndTheWindowsTheyChanged) {
    std::string panel = write_panel("toggles.cfg", kWindows);
    Outcome r = run("click --panel " + panel + " --gauge Compass_Toggle --at 9,9");
    ASSERT_EQ(r.status, 0) << r.out;
    // Events come in option order: open 50, toggle 75, then p-2 as two view-previous steps with
    // value 0, matching the OPEN, TOGGLE and VIEW_PREVIOUS constants in window_toggles_test.
    EXPECT_NE(r.out.find("\"events\":[{\"event\":\"0x103CB\",\"value\":50},"
                         "{\"event\":\"0x103CA\",\"value\":75},"
                         "{\"event\":\"0x100C7\",\"value\":0},{\"event\":\"0x100C7\",\"value\":0}]"),
              std::string::npos) << r.out;
    // Only the windows the click changed are listed, followed by the view index reached after the
    // two steps back.
    EXPECT_NE(r.out.find("\"cockpit\":{\"windows\":{\"50\":true,\"75\":false},\"view\":2}"),
              std::string::npos) << r.out;
    // The click must leave no host problems.
    EXPECT_NE(r.out.find("\"problems\":[]"), std::string::npos) << r.out;

    Outcome kneeboard = run("click --panel " + panel + " --gauge Kneeboard_Toggle --at 9,9");
    // The fixed kneeboard button reports the kneeboard flag instead of any window changes.
    EXPECT_NE(kneeboard.out.find("\"cockpit\":{\"kneeboard\":true}"), std::string::npos) << kneeboard.out;

    // Without parameters the main panel (window 0) is toggled.
    Outcome close = run("click --panel " + panel + " --gauge Close_Subpanel --at 9,9");
    // The toggle goes through the host's window toggle rather than a key event, so the events list
    // stays empty.
    EXPECT_NE(close.out.find("\"events\":[]"), std::string::npos) << close.out;
    // Window00 has no visible line and reads false after the toggle.
    EXPECT_NE(close.out.find("\"cockpit\":{\"windows\":{\"0\":false}}"), std::string::npos) << close.out;
}

TEST(WindowTogglesCli, PlateShowsTheIdentifierFromThePanelOrTheCommandLine) {
    // The plate alone with no identifier from the panel or the command line shows the host's
    // D-IKOR. An [Aircraft] atc_id replaces it, --set beats the panel and turns underscores into
    // spaces, and a long identifier shows only its first seven characters.
    const std::string plate = "[Window00]\ngauge00=Korvane!Registration, 0, 0, 150\n";
    const struct {
        std::string panel;
        std::string args;
        std::string text;
    } cases[] = {
        {plate, "", "D-IKOR"},
        {"[Aircraft]\natc_id=D-IABC\n" + plate, "", "D-IABC"},
        {"[Aircraft]\natc_id=D-IABC\n" + plate, " --set ATC_ID=N123_AB", "N123 AB"},
        {plate, " --set ATC_ID=F-ABCD_EXTRA_LONG", "F-ABCD "},
    };
    // n gives each case its own temporary file name.
    int n = 0;
    for (const auto& c : cases) {
        // The first two cases both trace as empty args; their panels differ.
        SCOPED_TRACE(c.args);
        std::string panel = write_panel("plate" + std::to_string(n++) + ".cfg", c.panel);
        Outcome r = run("frame --panel " + panel + c.args);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("\"kind\":\"string\",\"bitmap\":-1,\"hidden\":false,\"value\":0,\"text\":\"" +
                             c.text + "\""),
                  std::string::npos) << r.out;
    }
}

}  // namespace
