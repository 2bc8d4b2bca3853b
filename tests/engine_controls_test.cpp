// Magnetos_Switch, Starter_Knob and Shut_Down through the stand-in host, the
// module loaded from its file afresh for each test with the four radios on the
// panel, so that the radio switch block is seen (and set) on the radios' switches:
// the magneto lever from tokens 399 and 400, the host's magneto and starter
// events, and the window-connection reset of service 14.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "host/sim/stand_in_host.h"
#include "tests/radio_switch_helper.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr uint32_t TOKEN_RESET_CONDITION = 60;
constexpr uint32_t TOKEN_MAGNETO_M2 = 399, TOKEN_MAGNETO_M1 = 400, TOKEN_STARTER = 401;
constexpr uint32_t EVENT_MAGNETO_UP = 0x10063, EVENT_MAGNETO_DOWN = 0x10062, EVENT_STARTER = 0x102FC;
constexpr uint32_t EVENT_ADF_TONE_OFF = 0x1012C, EVENT_NAV_TONE_OFF = 0x10128, EVENT_RADIOS_OFF = 0x10129;
constexpr size_t LEVER = 1, BUTTON = 1;

std::vector<uint32_t> ids(const std::vector<host::KeyEvent>& events) {
    std::vector<uint32_t> out;
    for (const host::KeyEvent& e : events) out.push_back(e.id);
    return out;
}

class EngineControlsTest : public ::testing::Test {
protected:
    // The radios installed first, every switch on, their install events cleared.
    void SetUp() override {
        h.add_module_dir(MODULE_DIR);
        for (const radio_helper::SwitchPlace& s : radio_helper::kAllSwitches)
            ASSERT_NE(radio_helper::radio_of(h, s), nullptr);
        h.install_all();
        set_all_switches(1);
        h.model().clear_log();
    }
    void TearDown() override { EXPECT_TRUE(h.problems().empty()) << h.problems().front(); }
    void set_all_switches(int32_t on) {
        for (const radio_helper::SwitchPlace& s : radio_helper::kAllSwitches)
            radio_helper::set_switch(h, s, on != 0);
    }
    bool all_switches(int32_t on) {
        for (const radio_helper::SwitchPlace& s : radio_helper::kAllSwitches)
            if (radio_helper::is_on(h, s) != (on != 0)) return false;
        return true;
    }
    host::GaugeInstance* add(const char* gauge) {
        std::string error;
        host::GaugeInstance* g = h.add_gauge("Korvane", gauge, host::GaugeLine{}, 0, &error);
        EXPECT_NE(g, nullptr) << error;
        return g;
    }
    int magneto_image(host::GaugeInstance& g, double m2, double m1) {
        h.vars().set_number(TOKEN_MAGNETO_M2, m2);
        h.vars().set_number(TOKEN_MAGNETO_M1, m1);
        h.update(g);
        return g.elements[LEVER].icon_index;
    }
    // The key events of one service call.
    std::vector<uint32_t> service_events(host::GaugeInstance& g, uint32_t service) {
        h.model().clear_log();
        h.service(g, service);
        return ids(h.model().log());
    }

    host::Host h;
};

// ---- Magnetos_Switch -------------------------------------------------------------------

// Image = 2 x (token 399) + token 400; each magneto counts as on above 0, so odd
// host values still leave the lever on one of its four images.
TEST_F(EngineControlsTest, MagnetoLeverImageFromTokens399And400) {
    host::GaugeInstance* g = add("Magnetos_Switch");
    h.install_all();
    struct Row {
        double m2, m1;
        int image;
    };
    const Row rows[] = {
        {0, 0, 0}, {0, 1, 1}, {1, 0, 2}, {1, 1, 3},
        {kNaN, 1, 1}, {1, kNaN, 2}, {-1, -1, 0}, {2, 0, 2}, {kInf, kInf, 3}, {0.25, 0, 2},
    };
    for (const Row& r : rows)
        EXPECT_EQ(magneto_image(*g, r.m2, r.m1), r.image) << "399=" << r.m2 << " 400=" << r.m1;
}

// Upper half up, lower half down, as the host steps its selector: 0, M1, M2, M1+2.
TEST_F(EngineControlsTest, MagnetoHalvesStepTheHostsSelector) {
    host::GaugeInstance* g = add("Magnetos_Switch");
    h.install_all();
    magneto_image(*g, 0, 0);
    const uint32_t held = MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT;
    struct Step {
        int y;
        uint32_t event;
        int image;
        double m2, m1;
    };
    const Step steps[] = {
        {10, EVENT_MAGNETO_UP, 1, 0, 1},    {64, EVENT_MAGNETO_UP, 2, 1, 0},
        {0, EVENT_MAGNETO_UP, 3, 1, 1},     {30, EVENT_MAGNETO_UP, 3, 1, 1},  // stays at the top
        {65, EVENT_MAGNETO_DOWN, 2, 1, 0},  {129, EVENT_MAGNETO_DOWN, 1, 0, 1},
        {100, EVENT_MAGNETO_DOWN, 0, 0, 0}, {100, EVENT_MAGNETO_DOWN, 0, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("y " + std::to_string(s.y));
        host::ClickResult c = h.click(*g, 20, s.y, held);
        ASSERT_TRUE(c.hit);
        EXPECT_EQ(ids(c.events), std::vector<uint32_t>{s.event});
        EXPECT_EQ(c.rect->cursor, s.event == EVENT_MAGNETO_UP ? CURSOR_UPARROW : CURSOR_DOWNARROW);
        EXPECT_EQ(h.vars().number(TOKEN_MAGNETO_M2), s.m2);
        EXPECT_EQ(h.vars().number(TOKEN_MAGNETO_M1), s.m1);
        h.update(*g);
        EXPECT_EQ(g->elements[LEVER].icon_index, s.image);
    }
    EXPECT_FALSE(h.click(*g, 20, 130, MOUSE_LEFTSINGLE).hit) << "below both halves";
    EXPECT_FALSE(h.click(*g, 20, 10, MOUSE_RIGHTSINGLE).hit);
}

TEST_F(EngineControlsTest, MagnetoTooltipIsTheEntryInsideTheArea) {
    host::GaugeInstance* g = add("Magnetos_Switch");
    EXPECT_EQ(h.tooltip(*g, 20, 100), host::host_tooltip_text(0x3280));
}

// ---- Starter_Knob --------------------------------------------------------------------------

TEST_F(EngineControlsTest, StarterButtonShowsToken401AndWorksTheHostsStarter) {
    host::GaugeInstance* g = add("Starter_Knob");
    h.install_all();
    for (double starter : {0.0, 1.0, 0.0}) {
        h.vars().set_number(TOKEN_STARTER, starter);
        h.update(*g);
        EXPECT_EQ(g->elements[BUTTON].icon_index, int(starter));
    }
    host::ClickResult c = h.click(*g, 29, 24, MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT);
    ASSERT_TRUE(c.hit);
    EXPECT_EQ(ids(c.events), std::vector<uint32_t>{EVENT_STARTER});
    EXPECT_EQ(c.rect->mouse_flags, 0x20200000u);
    h.update(*g);
    EXPECT_EQ(g->elements[BUTTON].icon_index, 1) << "pressed while the event comes";
    h.frame();
    EXPECT_EQ(g->elements[BUTTON].icon_index, 0) << "released, the button springs back";
    EXPECT_EQ(h.tooltip(*g, 29, 24), host::host_tooltip_text(0xAB65));
}

// ---- Shut_Down ------------------------------------------------------------------------------

TEST_F(EngineControlsTest, ConnectionWithToken60AtZeroOrBelowChangesNothing) {
    host::GaugeInstance* g = add("Shut_Down");
    for (double condition : {0.0, -0.0, -1.0, -kInf, kNaN}) {
        SCOPED_TRACE(condition);
        h.vars().set_number(TOKEN_RESET_CONDITION, condition);
        EXPECT_TRUE(service_events(*g, PANEL_SERVICE_CONNECT_TO_WINDOW).empty());
        EXPECT_TRUE(all_switches(1));
    }
}

// Every switch off and exactly three events, in order; a second connection repeats it all.
TEST_F(EngineControlsTest, ConnectionWithToken60AboveZeroSwitchesEveryRadioOff) {
    host::GaugeInstance* g = add("Shut_Down");
    const std::vector<uint32_t> expected = {EVENT_ADF_TONE_OFF, EVENT_NAV_TONE_OFF, EVENT_RADIOS_OFF};
    for (double condition : {1.0, 0.5, 1e-300, kInf}) {
        SCOPED_TRACE(condition);
        h.vars().set_number(TOKEN_RESET_CONDITION, condition);
        set_all_switches(1);
        for (int connection = 1; connection <= 2; ++connection) {
            EXPECT_EQ(service_events(*g, PANEL_SERVICE_CONNECT_TO_WINDOW), expected) << connection;
            for (const host::KeyEvent& e : h.model().log()) EXPECT_EQ(e.value, 0u);
            EXPECT_TRUE(all_switches(0)) << connection;
        }
    }
    // Switched on again in between, the next connection switches them off again.
    radio_helper::set_switch(h, radio_helper::kAdfMain, true);
    radio_helper::set_switch(h, radio_helper::kXpdrMain, true);
    h.vars().set_number(TOKEN_RESET_CONDITION, 1.0);
    EXPECT_EQ(service_events(*g, PANEL_SERVICE_CONNECT_TO_WINDOW), expected);
    EXPECT_TRUE(all_switches(0));
}

TEST_F(EngineControlsTest, OtherServicesDoNothingEvenWithToken60AboveZero) {
    host::GaugeInstance* g = add("Shut_Down");
    h.vars().set_number(TOKEN_RESET_CONDITION, 1.0);
    for (uint32_t service : {2u, 3u, 4u, 5u, 6u, 7u, 10u, 11u, 12u, 13u, 15u, 16u, 17u, 0u, 99u}) {
        EXPECT_TRUE(service_events(*g, service).empty()) << service;
        EXPECT_TRUE(all_switches(1)) << service;
    }
}

// The host connects the panel to its window once, after installing it; a
// Shut_Down installed into the connected panel is connected then. Frames do not reset.
TEST_F(EngineControlsTest, TheHostConnectsThePanelOnceAndLateGaugesWithIt) {
    h.vars().set_number(TOKEN_RESET_CONDITION, 1.0);
    add("Shut_Down");
    h.install_all();
    EXPECT_TRUE(all_switches(0));
    EXPECT_EQ(ids(h.model().log()),
              (std::vector<uint32_t>{EVENT_ADF_TONE_OFF, EVENT_NAV_TONE_OFF, EVENT_RADIOS_OFF}));

    set_all_switches(1);
    h.model().clear_log();
    h.frame();
    // The radios' own updates may send their settings; no reset among them.
    for (uint32_t id : ids(h.model().log())) EXPECT_NE(id, EVENT_RADIOS_OFF);
    EXPECT_TRUE(all_switches(1));
    h.model().clear_log();
    h.install_all();  // nothing new to install: no second connection
    EXPECT_TRUE(all_switches(1));
    EXPECT_TRUE(h.model().log().empty());

    add("Shut_Down");
    h.install_all();
    EXPECT_TRUE(all_switches(0));
    EXPECT_EQ(h.model().log().size(), 3u) << "only the new instance is connected";
}

TEST_F(EngineControlsTest, WithToken60AtZeroTheRadiosStayOnAfterLoading) {
    add("Shut_Down");
    h.install_all();
    EXPECT_TRUE(all_switches(1));
    EXPECT_TRUE(h.model().log().empty());
}

}  // namespace
