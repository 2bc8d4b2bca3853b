// The buttons' faces and the registration plate as the host draws them from the
// built module, against reference images in tests/reference/ (UPDATE_REFERENCES=1
// writes them — look at them before committing).
#include <gtest/gtest.h>

#include <string>

#include "host/sim/stand_in_host.h"
#include "host/render/render.h"
#include "tests/reference_image.h"

namespace {

// Each test gets a fresh Host that searches the built module directory.
class WindowTogglesRender : public ::testing::Test {
protected:
    void SetUp() override { host_.add_module_dir(MODULE_DIR); }
    void TearDown() override {
        // Problems are checked after the test body, so a draw that logged one fails even when its
        // picture matches.
        for (const std::string& p : host_.problems()) ADD_FAILURE() << p;
    }
    // A null parameters means the gauge line has no parameter string at all, which is not the same
    // as an empty one. The gauge is installed and run for one frame before rendering, so its
    // options and the ATC id are applied; if adding fails, a failure is recorded and nullptr is
    // returned.
    cairo_surface_t* draw(const char* gauge, const char* parameters) {
        host::GaugeLine line;
        line.has_parameters = parameters != nullptr;
        if (parameters) line.parameters = parameters;
        std::string error;
        host::GaugeInstance* g = host_.add_gauge("Korvane", gauge, line, 0, &error);
        EXPECT_NE(g, nullptr) << error;
        if (g == nullptr) return nullptr;
        host_.install_all();
        host_.frame();
        return renderer_.gauge_picture(*g);
    }

    host::Host host_;
    // Declared after host_, so member initialisation order builds the host before the renderer
    // that refers to it.
    host::Renderer renderer_{host_};
};

// Ink of the text: pixels that are neither black (the plate is keyed out) nor grey.
struct Ink {
    int coloured = 0, white = 0;
};
// Only fully opaque pixels count. White means every channel is above 230, and coloured means each
// channel is within 30 of the target, so one pixel may count as both when the target is near
// white.
Ink ink(cairo_surface_t* picture, int r, int g, int b) {
    Ink out;
    for (int y = 0; y < cairo_image_surface_get_height(picture); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(picture); ++x) {
            Rgba p = pixel(picture, x, y);
            if (p.a < 255) continue;
            if (p.r > 230 && p.g > 230 && p.b > 230) ++out.white;
            if (std::abs(p.r - r) < 30 && std::abs(p.g - g) < 30 && std::abs(p.b - b) < 30) ++out.coloured;
        }
    return out;
}

TEST_F(WindowTogglesRender, PlateTextInTheChosenColourAndFont) {
    host_.set_atc_id("D-IKOR");
    // The t option's text replaces the host identifier D-IKOR, and no pixel may be left in white
    // ink.
    cairo_surface_t* yellow = draw("Registration", "tD-IABC r255 g255 b0 fArial");
    ASSERT_NE(yellow, nullptr);
    Ink y = ink(yellow, 255, 255, 0);
    EXPECT_GT(y.coloured, 40);
    EXPECT_EQ(y.white, 0);
    expect_matches_reference(yellow, "korvane_registration_yellow_arial");
}

TEST_F(WindowTogglesRender, PlateIdentifierInCourierBlue) {
    host_.set_atc_id("N123_AB");
    // With no t option, the host's identifier N123_AB is drawn.
    cairo_surface_t* blue = draw("Registration", "r0 g0 b255 fCourier New");
    ASSERT_NE(blue, nullptr);
    EXPECT_GT(ink(blue, 0, 0, 255).coloured, 40);
    expect_matches_reference(blue, "korvane_registration_blue_courier");
}

TEST_F(WindowTogglesRender, EveryButtonFace) {
    const struct {
        const char* gauge;
        const char* parameters;
        const char* reference;
    } cases[] = {
        {"Close_Subpanel", nullptr, "korvane_button_110_cross"},
        {"Radios_Toggle", nullptr, "korvane_button_120_radio_mast"},
        {"Landing_View_Toggle", nullptr, "korvane_button_130_zigzag"},
        {"GPS_Toggle", nullptr, "korvane_button_140_dish"},
        {"Throttle_Toggle", nullptr, "korvane_button_150_levers"},
        {"Compass_Toggle", nullptr, "korvane_button_160_compass"},
        {"Fuel_Toggle", nullptr, "korvane_button_170_fuel_pump"},
        {"Kneeboard_Toggle", nullptr, "korvane_button_60_check"},
        {"ATC_Toggle", nullptr, "korvane_button_80_arrows"},
        {"Map_Toggle", nullptr, "korvane_button_70_rosette"},
    };
    // All cases draw into the same host_; each draw adds another gauge and installs everything
    // again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gauge);
        cairo_surface_t* picture = draw(c.gauge, c.parameters);
        ASSERT_NE(picture, nullptr);
        expect_matches_reference(picture, c.reference);
    }
}

// Face 100 is all black: nothing of the invisible button is drawn.
TEST_F(WindowTogglesRender, InvisibleButtonDrawsNothing) {
    cairo_surface_t* picture = draw("Invisible_Toggle", nullptr);
    ASSERT_NE(picture, nullptr);
    int drawn = 0;
    for (int y = 0; y < cairo_image_surface_get_height(picture); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(picture); ++x) drawn += pixel(picture, x, y).a > 0;
    EXPECT_EQ(drawn, 0);
}

}  // namespace
