// The gear, lamps, engine controls and throttle quadrant as the host draws them,
// each at a telling state, against reference images in tests/reference/ (a
// missing image fails; UPDATE_REFERENCES=1 writes it — look at it before committing).
// The gauges are updated without a frame, so the host's time and gear stay put.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/sim/stand_in_host.h"
#include "host/render/render.h"
#include "tests/reference_image.h"

namespace {

class ControlsRender : public ::testing::Test {
protected:
    void SetUp() override {
        host_.add_module_dir(MODULE_DIR);
        std::string error;
        for (const char* name : {"Gear_Lamps", "Gear_Lever", "Flaps_Light", "Low_Fuel_Light",
                                 "Stall_Warning_Light", "Magnetos_Switch", "Starter_Knob", "Shut_Down",
                                 "Throttle_Quadrant"})
            ASSERT_NE(host_.add_gauge("Korvane", name, host::GaugeLine{}, 0, &error), nullptr) << error;
        host_.install_all();
    }
    void TearDown() override {
        for (const std::string& p : host_.problems()) ADD_FAILURE() << p;
    }
    cairo_surface_t* draw(const char* gauge, const std::map<uint32_t, double>& tokens) {
        for (const auto& [token, value] : tokens) host_.vars().set_number(token, value);
        host::GaugeInstance* g = host_.find_instance(gauge);
        host_.update(*g);
        return renderer_.gauge_picture(*g);
    }

    host::Host host_;
    host::Renderer renderer_{host_};
};

TEST_F(ControlsRender, GaugesAreDrawnAtTheirBackgroundSize) {
    const struct {
        const char* gauge;
        host::PixelSize size;
    } cases[] = {
        {"Gear_Lamps", {200, 200}},      {"Gear_Lever", {70, 85}},         {"Flaps_Light", {67, 43}},
        {"Low_Fuel_Light", {67, 43}},    {"Stall_Warning_Light", {67, 43}}, {"Magnetos_Switch", {44, 131}},
        {"Starter_Knob", {58, 49}},      {"Shut_Down", {5, 5}},            {"Throttle_Quadrant", {100, 250}},
    };
    for (const auto& c : cases) EXPECT_EQ(renderer_.native_size(*host_.find_instance(c.gauge)), c.size) << c.gauge;
}

// Left leg down and locked (green), right leg travelling at time 10.3 (its red lamp lit).
TEST_F(ControlsRender, GearLampsLeftDownRightTravelling) {
    expect_matches_reference(draw("Gear_Lamps", {{333, 16384}, {334, 8000}, {604, 10.3}}),
                             "korvane_gear_lamps_left_down_right_travelling");
}

TEST_F(ControlsRender, GearLeverUp) {
    expect_matches_reference(draw("Gear_Lever", {{331, 0}}), "korvane_gear_lever_up");
}

// 25 degrees: the third of the four brightness steps.
TEST_F(ControlsRender, FlapsLightAt25Degrees) {
    expect_matches_reference(draw("Flaps_Light", {{330, 12000}}), "korvane_flaps_light_25");
}

TEST_F(ControlsRender, LowFuelLightBurning) {
    expect_matches_reference(draw("Low_Fuel_Light", {{289, 100000}}), "korvane_low_fuel_light_lit");
}

TEST_F(ControlsRender, StallWarningLightDark) {
    expect_matches_reference(draw("Stall_Warning_Light", {{67, 0}}), "korvane_stall_warning_light_dark");
}

// Only the magneto labelled M2 (token 399) on.
TEST_F(ControlsRender, MagnetosSwitchAtM2) {
    expect_matches_reference(draw("Magnetos_Switch", {{399, 1}, {400, 0}}), "korvane_magnetos_switch_m2");
}

TEST_F(ControlsRender, StarterKnobPressed) {
    expect_matches_reference(draw("Starter_Knob", {{401, 1}}), "korvane_starter_knob_pressed");
}

// Every pixel of bitmap 40 is black, which the host does not draw.
TEST_F(ControlsRender, ShutDownShowsNothing) {
    cairo_surface_t* picture = draw("Shut_Down", {});
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(pixel(picture, x, y).a, 0) << x << "," << y;
    expect_matches_reference(picture, "korvane_shut_down");
}

// Throttle three quarters open, propeller lever at a third.
TEST_F(ControlsRender, ThrottleQuadrantThreeQuartersAndAThird) {
    expect_matches_reference(draw("Throttle_Quadrant", {{558, 0.75}, {559, 1.0 / 3.0}}),
                             "korvane_throttle_quadrant_075_033");
}

}  // namespace
