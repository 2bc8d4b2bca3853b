// The window-toggle buttons through the host: the click options, the face and
// tooltip options at every install, the start-up option once per header, the
// three fixed buttons, and what the host's cockpit shows after a click. The module
// is loaded from its file afresh for each test, and for each case that needs the
// definitions as the file has them (installs write faces and help ids into them).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/sim/stand_in_host.h"

namespace {

using Events = std::vector<std::pair<uint32_t, uint32_t>>;

constexpr uint32_t TOGGLE = 0x103CA, OPEN = 0x103CB, CLOSE = 0x103CC;
constexpr uint32_t VIEW_RESET = 0x10153, VIEW_NEXT = 0x100C6, VIEW_PREVIOUS = 0x100C7;
constexpr int kInsideX = 9, kInsideY = 9;  // in the child area (3, 3, 13, 13)

// Every button as its definition gives it: face bitmap, help id of the outer
// area, tooltip text, and the key event of the fixed ones.
struct ButtonRow {
    const char* name;
    int32_t face;
    uint32_t help_id;
    const char* tooltip_text;
    uint32_t event;  // 0: a mouse function
};
const ButtonRow kButtons[] = {
    {"Invisible_Toggle", 100, 0, nullptr, 0},
    {"Close_Subpanel", 110, 0, "Close the subpanel", 0},
    {"Radios_Toggle", 120, 0xAB86, nullptr, 0},
    {"Landing_View_Toggle", 130, 0,
     "Switch between Normal and Landing view", 0},
    {"GPS_Toggle", 140, 0xAB87, nullptr, 0},
    {"Throttle_Toggle", 150, 0xAB88, nullptr, 0},
    {"Compass_Toggle", 160, 0xAB89, nullptr, 0},
    {"Fuel_Toggle", 170, 0xAB8A, "Display/Hide the fuel subpanel", 0},
    {"Kneeboard_Toggle", 60, 0xAB93, nullptr, 0x10154},
    {"ATC_Toggle", 80, 0xAB94, nullptr, 0x1001C},
    {"Map_Toggle", 70, 0xAB8F, nullptr, 0x10380},
};

Events repeated(uint32_t event, int times) { return Events(size_t(times), {event, 0}); }

class WindowTogglesTest : public ::testing::Test {
protected:
    void SetUp() override { h_.add_module_dir(MODULE_DIR); }
    void TearDown() override { EXPECT_TRUE(h_.problems().empty()) << h_.problems().front(); }
    // A button with `parameters` (none at all when null), installed.
    host::GaugeInstance* button(const char* gauge, const char* parameters) {
        host::GaugeLine line;
        line.has_parameters = parameters != nullptr;
        if (parameters) line.parameters = parameters;
        std::string error;
        host::GaugeInstance* g = h_.add_gauge("Korvane", gauge, line, 0, &error);
        EXPECT_NE(g, nullptr) << error;
        if (g != nullptr) h_.install_all();
        return g;
    }
    Events click(host::GaugeInstance& g) {
        host::ClickResult r = h_.click(g, kInsideX, kInsideY, MOUSE_LEFTSINGLE);
        EXPECT_TRUE(r.hit);
        Events out;
        for (const host::KeyEvent& e : r.events) out.push_back({e.id, e.value});
        return out;
    }
    std::vector<std::pair<uint32_t, uint32_t>> installed_events() {
        Events out;
        for (const host::KeyEvent& e : h_.model().log()) out.push_back({e.id, e.value});
        return out;
    }

    host::Host h_;
};

TEST_F(WindowTogglesTest, DefinitionsFollowTheButtonTable) {
    for (const ButtonRow& b : kButtons) {
        SCOPED_TRACE(b.name);
        host::GaugeInstance* g = button(b.name, nullptr);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->header->size_x_mm, 19u);
        ASSERT_EQ(g->chain.size(), 1u);
        EXPECT_EQ(g->chain[0]->image_id, b.face);
        EXPECT_EQ(g->chain[0]->image_flags, 0x3u);
        const MOUSERECT* m = g->header->mouse_rect;
        EXPECT_EQ(m[0].rect_type, uint32_t(MOUSE_RECT_PARENT));
        EXPECT_EQ(m[0].help_id, b.help_id);
        size_t child = 1;
        if (b.tooltip_text != nullptr) {
            EXPECT_EQ(m[1].rect_type, uint32_t(MOUSE_RECT_TOOLTIP));
            EXPECT_STREQ(m[1].action.text, b.tooltip_text);
            child = 2;
        }
        EXPECT_EQ(m[child].rect_type, uint32_t(MOUSE_RECT_CHILD));
        EXPECT_EQ(m[child].box.x, 3);
        EXPECT_EQ(m[child].box.w, 13);
        EXPECT_EQ(m[child].cursor, CURSOR_HAND);
        EXPECT_EQ(m[child].mouse_flags, MOUSE_LEFTSINGLE);
        EXPECT_EQ(m[child].event_id, b.event);
        EXPECT_EQ(m[child].action.fn == nullptr, b.event != 0);
        EXPECT_EQ(g->header->gauge_callback == nullptr, b.event != 0);
        EXPECT_EQ(m[child + 1].rect_type, uint32_t(MOUSE_RECT_END_PARENT));
        EXPECT_EQ(m[child + 2].rect_type, uint32_t(MOUSE_RECT_EOL));
        // Outside the 13 x 13 button nothing happens.
        EXPECT_FALSE(h_.click(*g, 1, 1, MOUSE_LEFTSINGLE).hit);
    }
}

// The plate and the eleven buttons stand in the module's list in this order,
// right after Shut_Down and before the radios.
TEST_F(WindowTogglesTest, GaugesStandInTheirPlacesInTheModuleList) {
    const std::vector<std::string> expected = {
        "Registration", "Kneeboard_Toggle", "ATC_Toggle", "Map_Toggle", "Invisible_Toggle",
        "Close_Subpanel", "Radios_Toggle", "Landing_View_Toggle", "GPS_Toggle",
        "Throttle_Toggle", "Compass_Toggle", "Fuel_Toggle"};
    std::string error;
    host::LoadedModule* module = h_.load_module("Korvane", &error);
    ASSERT_NE(module, nullptr) << error;
    std::vector<std::string> listed;
    for (GAUGEHDR* g : module->gauges()) {
        std::string name = g->gauge_name;
        if (name == "Shut_Down") continue;
        listed.push_back(name);
        if (listed.size() == expected.size()) break;
    }
    EXPECT_EQ(listed, expected);
}

TEST_F(WindowTogglesTest, ClickRunsOpenCloseToggleThenViewOptions) {
    const struct {
        const char* parameters;
        Events expected;
    } cases[] = {
        {"o50 t75 p-2 b160 hTOGGLE_COMPASS_WINDOW // compass",
         {{OPEN, 50}, {TOGGLE, 75}, {VIEW_PREVIOUS, 0}, {VIEW_PREVIOUS, 0}}},
        {"o50o75", {{OPEN, 50}, {OPEN, 75}}},
        {"c50 o75", {{OPEN, 75}, {CLOSE, 50}}},
        {"t10 c50 o75 p1", {{OPEN, 75}, {CLOSE, 50}, {TOGGLE, 10}, {VIEW_NEXT, 0}}},
        {"t50 / t75", {{TOGGLE, 50}}},
        {"oRADIO_STACK_PANEL", {{OPEN, 50}}},
        {"o RADIO_STACK_PANEL", {{OPEN, 0}}},
        {"oIFR_MAIN_PANEL", {{OPEN, 175}}},
        {"tMAIN_PANEL", {{TOGGLE, 0}}},
        {"oWHATEVER", {{OPEN, 0}}},
        {"o-5", {}},
        {"p", {{VIEW_RESET, 0}}},
        {"p0", {{VIEW_RESET, 0}}},
        {"p3", repeated(VIEW_NEXT, 3)},
        {"p-1", {{VIEW_PREVIOUS, 0}}},
        {"p2 p5", repeated(VIEW_NEXT, 2)},
        {"b160 h43000", {}},     // no click option: no default toggle either
        {"A50 T75 P3", {}},      // upper case is no option
        // Numbers past the int range saturate; view steps are bounded.
        {"o99999999999", {{OPEN, 2147483647u}}},
        {"p2147483647", repeated(VIEW_NEXT, 100)},
        {"p-2147483648", repeated(VIEW_PREVIOUS, 100)},
        {"p99999999999999999999", repeated(VIEW_NEXT, 100)},
        {"p100", repeated(VIEW_NEXT, 100)},
    };
    host::GaugeInstance* g = nullptr;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        h_.remove_all();  // the module loaded afresh by the next button
        g = button("Throttle_Toggle", c.parameters);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(click(*g), c.expected);
        EXPECT_TRUE(h_.window_toggles().empty()) << "a parameter string never falls back";
    }
}

TEST_F(WindowTogglesTest, ACommentFirstSendsNothingAndDoesNotFallBack) {
    host::GaugeInstance* g = button("GPS_Toggle", "# t50");
    EXPECT_EQ(click(*g), Events{});
    EXPECT_TRUE(h_.window_toggles().empty());
}

TEST_F(WindowTogglesTest, WithoutAParameterStringAClickTogglesWindowZero) {
    for (const char* parameters : {static_cast<const char*>(nullptr), ""}) {
        SCOPED_TRACE(parameters ? "empty" : "none");
        h_.remove_all();
        host::GaugeInstance* g = button("Close_Subpanel", parameters);
        ASSERT_NE(g, nullptr);
        size_t before = h_.window_toggles().size();
        EXPECT_EQ(click(*g), Events{});
        ASSERT_EQ(h_.window_toggles().size(), before + 1);
        EXPECT_EQ(h_.window_toggles().back(), 0u);
        EXPECT_EQ(g->chain[0]->image_id, 110) << "install changes nothing";
    }
}

// The host's cockpit shows what a click did: windows open and close, views step.
TEST_F(WindowTogglesTest, ClickEffectsShowInTheHostsCockpit) {
    host::Cockpit& cockpit = h_.model().cockpit();
    cockpit.windows = {{0, true}, {50, false}, {75, true}, {10, false}};
    host::GaugeInstance* g = button("Radios_Toggle", "o50 c75 t10 p-1");
    click(*g);
    EXPECT_EQ(cockpit.windows, (std::map<int, bool>{{0, true}, {50, true}, {75, false}, {10, true}}));
    EXPECT_EQ(cockpit.view, host::kViewModes - 1) << "one step back from the cockpit view";
    click(*g);
    EXPECT_EQ(cockpit.windows.at(10), false) << "t toggles back";
    EXPECT_EQ(cockpit.windows.at(50), true) << "o keeps it open";
    EXPECT_EQ(cockpit.view, host::kViewModes - 2);
    host::GaugeInstance* none = button("Invisible_Toggle", nullptr);
    click(*none);
    EXPECT_EQ(cockpit.windows.at(0), false) << "no parameters: window 0 toggled";
    host::GaugeInstance* landing = button("Landing_View_Toggle", "p");
    click(*landing);
    EXPECT_EQ(cockpit.view, 0);
    EXPECT_EQ(cockpit.windows.count(999), 0u) << "an unknown window is not made up";
}

TEST_F(WindowTogglesTest, FaceAndTooltipOptionsAtInstall) {
    const struct {
        const char* parameters;
        int32_t face;
        uint32_t help_id;
    } cases[] = {
        {"b100", 100, 0xAB89},
        {"b170", 170, 0xAB89},
        {"b175", 160, 0xAB89},
        {"b95", 160, 0xAB89},
        {"b180", 160, 0xAB89},
        {"b-100", 160, 0xAB89},
        {"b99999999999", 160, 0xAB89},
        {"b105 hTOGGLE_GPS_WINDOW", 160, 0xAB89},   // a refused face skips the tooltip too
        {"b110 hTOGGLE_GPS_WINDOW", 110, 0xAB87},
        {"h43000", 160, 43000},
        {"h40959", 160, 0},
        {"h", 160, 0},
        {"hTOGGLE_FUEL_WINDOW", 160, 0xAB8A},
        {"o50 // b100 h43000", 160, 0xAB89},
        {"o50 p-2 b160 hTOGGLE_COMPASS_WINDOW // compass", 160, 0xAB89},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        h_.remove_all();  // the definition as the file has it: face 160, help id 0xAB89
        host::GaugeInstance* g = button("Compass_Toggle", c.parameters);
        ASSERT_NE(g, nullptr);
        h_.update(*g);
        EXPECT_EQ(g->elements[0].image_id, c.face);
        EXPECT_EQ(g->header->mouse_rect[0].help_id, c.help_id);
    }
}

TEST_F(WindowTogglesTest, FaceOptionShowsTheHostTooltipOfTheNewHelpId) {
    host::GaugeInstance* g = button("Invisible_Toggle", "b120 hTOGGLE_RADIO_WINDOW");
    h_.update(*g);
    EXPECT_EQ(g->elements[0].image_id, 120);
    EXPECT_EQ(h_.tooltip(*g, kInsideX, kInsideY), std::optional<std::string>("Display/Hide the radio stack"));
}

// The face and tooltip are the shared definition's: the latest install stands.
TEST_F(WindowTogglesTest, LatestInstallOfAHeaderSetsTheSharedFace) {
    host::GaugeInstance* first = button("Fuel_Toggle", "b120");
    host::GaugeInstance* second = button("Fuel_Toggle", "b140");
    h_.update(*first);
    h_.update(*second);
    EXPECT_EQ(first->elements[0].image_id, 140);
    EXPECT_EQ(second->elements[0].image_id, 140);
}

TEST_F(WindowTogglesTest, StartUpOptionClosesItsWindowOncePerHeader) {
    const struct {
        const char* parameters;
        Events expected;
    } cases[] = {
        {"a50", {{CLOSE, 50}}},
        {"aRADIO_STACK_PANEL", {{CLOSE, 50}}},
        {"a75 a50", {{CLOSE, 75}}},   // first only
        {"a-1", {}},
        {"#a50", {}},
        {"o50", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        h_.remove_all();  // the module loaded afresh: its header not started yet
        h_.model().clear_log();
        host::GaugeInstance* g = button("GPS_Toggle", c.parameters);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(installed_events(), c.expected);
        EXPECT_EQ(g->header->user_data, 1u);
        // A second instance of the same header, and the panel loaded again with
        // the module still loaded, send nothing.
        button("GPS_Toggle", c.parameters);
        h_.close_panel();
        button("GPS_Toggle", c.parameters);
        EXPECT_EQ(installed_events(), c.expected);
    }
}

TEST_F(WindowTogglesTest, FixedButtonsSendTheirEventAndIgnoreParameters) {
    for (const ButtonRow& b : kButtons) {
        if (b.event == 0) continue;
        SCOPED_TRACE(b.name);
        host::GaugeInstance* g = button(b.name, "o50 p3 a75 b160 h43000");
        h_.update(*g);
        EXPECT_EQ(click(*g), (Events{{b.event, 0}}));
        EXPECT_EQ(g->elements[0].image_id, b.face);
        EXPECT_EQ(g->header->mouse_rect[0].help_id, b.help_id);
    }
    EXPECT_TRUE(h_.window_toggles().empty());
    const host::Cockpit& cockpit = h_.model().cockpit();
    EXPECT_TRUE(cockpit.kneeboard && cockpit.atc_menu && cockpit.map);
}

// A 100 kB parameter string of options is run to its end in one pass.
TEST_F(WindowTogglesTest, HugeParameterStringsRunEveryOption) {
    std::string many;
    while (many.size() < 100 * 1024) many += "o7";
    host::GaugeInstance* g = button("Radios_Toggle", many.c_str());
    Events events = click(*g);
    EXPECT_EQ(events.size(), many.size() / 2);
    EXPECT_EQ(events.back(), (std::pair<uint32_t, uint32_t>{OPEN, 7}));

    std::string hidden = "t5 #" + std::string(100 * 1024, 'o');
    host::GaugeInstance* commented = button("Radios_Toggle", hidden.c_str());
    EXPECT_EQ(click(*commented), (Events{{TOGGLE, 5}}));
}

}  // namespace
