// Throttle_Quadrant: clicks and drags in both slots through the stand-in host, and
// the host's levers that the sliders then show; the module loaded from its file
// afresh for each test. The conversion of a mouse height into a lever position
// on its own: lever_fraction_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/sim/stand_in_host.h"

namespace {

constexpr uint32_t TOKEN_THROTTLE = 558, TOKEN_PROPELLER = 559;
constexpr uint32_t EVENT_THROTTLE_SET = 0x1011C, EVENT_PROPELLER_SET = 0x10183;
constexpr size_t PROPELLER_KNOB = 1, THROTTLE_LEVER = 2;
// The slots' top-left corners on the gauge.
constexpr int THROTTLE_X = 26, THROTTLE_TOP = 2, PROPELLER_X = 70, PROPELLER_TOP = 55;

class ThrottleQuadrantTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.add_module_dir(MODULE_DIR);
        std::string error;
        g = h.add_gauge("Korvane", "Throttle_Quadrant", host::GaugeLine{}, 0, &error);
        ASSERT_NE(g, nullptr) << error;
        h.install_all();
    }
    void TearDown() override { EXPECT_TRUE(h.problems().empty()) << h.problems().front(); }

    // The one event of a click at a height in a slot (relative to its top).
    host::KeyEvent click_slot(int x, int top, int y) {
        host::ClickResult c = h.click(*g, x, top + y, MOUSE_LEFTSINGLE);
        EXPECT_TRUE(c.hit) << "y " << y;
        EXPECT_EQ(c.events.size(), 1u) << "y " << y;
        return c.events.empty() ? host::KeyEvent{} : c.events[0];
    }

    host::Host h;
    host::GaugeInstance* g = nullptr;
};

// The documented values: 16384 at the top, 8236 at y 92, 88 at the last row.
TEST_F(ThrottleQuadrantTest, ThrottleClickSendsThePositionOfItsHeight) {
    struct Row {
        int y;
        uint32_t value;
    };
    const Row rows[] = {{0, 16384}, {1, 16295}, {92, 8236}, {184, 88}};
    for (const Row& r : rows) {
        host::KeyEvent e = click_slot(THROTTLE_X + 20, THROTTLE_TOP, r.y);
        EXPECT_EQ(e.id, EVENT_THROTTLE_SET) << r.y;
        EXPECT_EQ(e.value, r.value) << r.y;
    }
}

TEST_F(ThrottleQuadrantTest, PropellerClickSendsThePositionOfItsHeight) {
    struct Row {
        int y;
        uint32_t value;
    };
    const Row rows[] = {{0, 16384}, {45, 8282}, {90, 180}};
    for (const Row& r : rows) {
        host::KeyEvent e = click_slot(PROPELLER_X + 10, PROPELLER_TOP, r.y);
        EXPECT_EQ(e.id, EVENT_PROPELLER_SET) << r.y;
        EXPECT_EQ(e.value, r.value) << r.y;
    }
}

// While dragging the mouse may leave the slot: above it the lever is full, on
// and below the bottom edge closed, however far; sideways it stays the slot's.
TEST_F(ThrottleQuadrantTest, DraggingOutsideTheSlotClampsToFullAndClosed) {
    const std::vector<PIXPOINT> path = {
        {48, THROTTLE_TOP - 1},       {48, THROTTLE_TOP - 100000}, {48, THROTTLE_TOP + 185},
        {48, THROTTLE_TOP + 100000},  {300, THROTTLE_TOP + 92},    {-300, THROTTLE_TOP},
    };
    host::ClickResult c = h.drag(*g, 48, THROTTLE_TOP + 92, path);
    ASSERT_TRUE(c.hit);
    std::vector<uint32_t> values;
    for (const host::KeyEvent& e : c.events) {
        EXPECT_EQ(e.id, EVENT_THROTTLE_SET);
        values.push_back(e.value);
    }
    EXPECT_EQ(values, (std::vector<uint32_t>{8236, 16384, 16384, 0, 0, 8236, 16384}));
}

TEST_F(ThrottleQuadrantTest, PropellerDragStaysWithThePropeller) {
    host::ClickResult c = h.drag(*g, 80, PROPELLER_TOP + 45, {{40, PROPELLER_TOP - 10}, {40, 240}});
    ASSERT_TRUE(c.hit);
    ASSERT_EQ(c.events.size(), 3u);
    for (const host::KeyEvent& e : c.events) EXPECT_EQ(e.id, EVENT_PROPELLER_SET);
    EXPECT_EQ(c.events[1].value, 16384u);
    EXPECT_EQ(c.events[2].value, 0u);
}

// The levers move only when the host has taken the new position: 124 and 56
// pixels up at full travel.
TEST_F(ThrottleQuadrantTest, TheHostsLeversMoveTheSliders) {
    click_slot(48, THROTTLE_TOP, 0);
    click_slot(80, PROPELLER_TOP, 45);
    EXPECT_EQ(h.vars().number(TOKEN_THROTTLE), 1.0);
    EXPECT_NEAR(h.vars().number(TOKEN_PROPELLER), 8282.0 / 16384.0, 1e-12);
    h.update(*g);
    EXPECT_EQ(g->elements[THROTTLE_LEVER].shift_y, -124.0);
    EXPECT_NEAR(g->elements[PROPELLER_KNOB].shift_y, -56.0 * 8282.0 / 16384.0, 1e-9);
    EXPECT_EQ(g->elements[THROTTLE_LEVER].shift_x, 0.0);

    h.key_event(EVENT_THROTTLE_SET, 0xFFFFFFFFu);  // beyond full travel
    EXPECT_EQ(h.vars().number(TOKEN_THROTTLE), 1.0);
    h.key_event(EVENT_THROTTLE_SET, 0);
    h.update(*g);
    EXPECT_EQ(g->elements[THROTTLE_LEVER].shift_y, 0.0);
}

TEST_F(ThrottleQuadrantTest, SlotsAnswerOnlyTheLeftButtonAndCarryTheHostsTooltips) {
    EXPECT_FALSE(h.click(*g, 48, 50, MOUSE_RIGHTSINGLE).hit);
    EXPECT_FALSE(h.click(*g, 10, 240, MOUSE_LEFTSINGLE).hit) << "outside both slots";
    EXPECT_EQ(h.tooltip(*g, 48, 50), host::host_tooltip_text(0x31A0));
    EXPECT_EQ(h.tooltip(*g, 80, 100), host::host_tooltip_text(0x3198));
    EXPECT_EQ(h.tooltip(*g, 10, 240), std::nullopt);
}

}  // namespace
