// The ADF and NAV1 receivers as the host draws them, each at a telling state,
// against reference images in tests/reference/ (a missing image fails;
// UPDATE_REFERENCES=1 writes it — look at it before committing).
#include <gtest/gtest.h>

#include <string>

#include "host/sim/stand_in_host.h"
#include "host/render/render.h"
#include "tests/reference_image.h"

namespace {

class RadioRender : public ::testing::Test {
protected:
    void SetUp() override {
        host_.add_module_dir(MODULE_DIR);
        std::string error;
        for (const char* name : {"Radio_ADF_EZ6", "Radio_NAV_E10K"})
            ASSERT_NE(host_.add_gauge("Korvane", name, host::GaugeLine{}, 0, &error), nullptr) << error;
    }
    void TearDown() override {
        for (const std::string& p : host_.problems()) ADD_FAILURE() << p;
    }
    host::GaugeInstance& gauge(const char* name) { return *host_.find_instance(name); }

    host::Host host_;
    host::Renderer renderer_{host_};
};

// Band 2 after one band-up click from 350 kHz, tuned up by two right clicks to
// 420.0 kHz; the tone switched on, so the lamp is lit and both switches stand up.
TEST_F(RadioRender, AdfBand2At420WithToneOn) {
    host_.install_all();
    host_.frame();
    host::GaugeInstance& adf = gauge("Radio_ADF_EZ6");
    ASSERT_EQ(host_.click(adf, 590, 260, MOUSE_LEFTSINGLE).events.size(), 1u);  // band 2, 410.0
    host_.frame();
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(host_.click(adf, 340, 200, MOUSE_RIGHTSINGLE).events.size(), 5u);
        host_.frame();
    }
    ASSERT_TRUE(host_.click(adf, 78, 403, MOUSE_LEFTSINGLE).hit);  // tone on
    host_.frame();
    ASSERT_EQ(adf.elements[4].text, "0420.0");
    expect_matches_reference(renderer_.gauge_picture(adf), "korvane_radio_adf_ez6_band2_420");
}

// Band 3 at 1234.5 kHz: the outer arc open and the lower readout.
TEST_F(RadioRender, AdfBand3At1234) {
    host_.vars().set_unsigned(16, 0x0234);
    host_.vars().set_unsigned(18, 256 + 5);
    host_.install_all();
    host_.frame();
    ASSERT_EQ(gauge("Radio_ADF_EZ6").elements[3].text, "1234.5");
    expect_matches_reference(renderer_.gauge_picture(gauge("Radio_ADF_EZ6")),
                             "korvane_radio_adf_ez6_band3_1234");
}

// 110.80 MHz (token 24 = 0x1080) with the tone on, after three fine steps up
// from 110.65: the knob turned 13.5 degrees clockwise.
TEST_F(RadioRender, NavAt11080WithToneOn) {
    host_.vars().set_unsigned(24, 0x1065);
    host_.install_all();
    host::GaugeInstance& nav = gauge("Radio_NAV_E10K");
    for (int i = 0; i < 3; ++i) ASSERT_EQ(host_.click(nav, 130, 100, MOUSE_LEFTSINGLE).events.size(), 1u);
    ASSERT_TRUE(host_.click(nav, 53, 238, MOUSE_LEFTSINGLE).hit);  // tone on
    host_.frame();
    ASSERT_EQ(host_.vars().unsigned_value(24), 0x1080u);
    expect_matches_reference(renderer_.gauge_picture(nav), "korvane_radio_nav_e10k_110_80");
}

}  // namespace
