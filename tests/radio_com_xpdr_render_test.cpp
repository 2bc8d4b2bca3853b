// The COM set, the transponder and the NAV/GPS switch as the host draws them, each
// at a telling state, against reference images in tests/reference/ (a missing
// image fails; UPDATE_REFERENCES=1 writes it — look at it before committing).
#include <gtest/gtest.h>

#include <string>

#include "host/sim/stand_in_host.h"
#include "host/render/render.h"
#include "tests/reference_image.h"

namespace {

class RadioComXpdrRender : public ::testing::Test {
protected:
    void SetUp() override {
        host_.add_module_dir(MODULE_DIR);
        std::string error;
        for (const char* name : {"Radio_COM_SK10", "Radio_XPDR_FUG25A6", "NAV_GPS_Switch"})
            ASSERT_NE(host_.add_gauge("Korvane", name, host::GaugeLine{}, 0, &error), nullptr) << error;
        host_.install_all();
    }
    void TearDown() override {
        for (const std::string& p : host_.problems()) ADD_FAILURE() << p;
    }
    cairo_surface_t* draw(const char* gauge) {
        host_.frame();
        return renderer_.gauge_picture(*host_.find_instance(gauge));
    }

    host::Host host_;
    host::Renderer renderer_{host_};
};

// 118.125 MHz: "118" and "0.1" just left of the index, the set on, its lamp lit.
TEST_F(RadioComXpdrRender, ComOnAt118125) {
    host_.vars().set_unsigned(23, 0x1812);
    expect_matches_reference(draw("Radio_COM_SK10"), "korvane_radio_com_118125");
}

// Code 4521 after a thousands step down from 5521 (the knob turned by the host's
// answer), the set switched off with its left half: lamp dark, switch to the left.
TEST_F(RadioComXpdrRender, TransponderOffShowing4521) {
    host_.vars().set_unsigned(38, 0x5521);
    host::GaugeInstance& xpdr = *host_.find_instance("Radio_XPDR_FUG25A6");
    ASSERT_EQ(host_.click(xpdr, 150, 60, MOUSE_LEFTSINGLE).events.size(), 1u);
    ASSERT_TRUE(host_.click(xpdr, 88, 145, MOUSE_LEFTSINGLE).hit);
    expect_matches_reference(draw("Radio_XPDR_FUG25A6"), "korvane_radio_xpdr_off_4521");
}

// GPS guidance: the lever up at "G".
TEST_F(RadioComXpdrRender, NavGpsSwitchOnGps) {
    host_.vars().set_number(848, 1.0);
    expect_matches_reference(draw("NAV_GPS_Switch"), "korvane_nav_gps_switch_gps");
}

}  // namespace
