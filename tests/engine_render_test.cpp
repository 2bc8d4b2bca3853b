// The engine and fuel dials and the panel clock as the host draws them, each at a
// telling state, against reference images in tests/reference/ (a missing image
// fails; UPDATE_REFERENCES=1 writes it — look at it before committing).
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/sim/stand_in_host.h"
#include "host/render/render.h"
#include "tests/reference_image.h"

namespace {

class EngineRender : public ::testing::Test {
protected:
    void SetUp() override {
        host_.add_module_dir(MODULE_DIR);
        host_.vars().set_number(290, 105);  // tank capacity, US gallons, read at install
        std::string error;
        for (const char* name : {"Manifold_Pressure", "Tachometer", "Fuel_Oil_Pressure", "Fuel_Quantity",
                                 "Oil_Temperature", "Propeller_Pitch", "Oil_Coolant_Temp", "Junghans_Timer"})
            ASSERT_NE(host_.add_gauge("Korvane", name, host::GaugeLine{}, 0, &error), nullptr) << error;
        host_.install_all();
    }
    void TearDown() override {
        for (const std::string& p : host_.problems()) ADD_FAILURE() << p;
    }
    cairo_surface_t* draw(const char* gauge, const std::map<uint32_t, double>& tokens) {
        for (const auto& [token, value] : tokens) host_.vars().set_number(token, value);
        host_.frame();
        return renderer_.gauge_picture(*host_.find_instance(gauge));
    }

    host::Host host_;
    host::Renderer renderer_{host_};
};

// 1.2 ata on the metric face.
TEST_F(EngineRender, ManifoldPressureMetric1Point2Ata) {
    expect_matches_reference(draw("Manifold_Pressure", {{391, 2505.492}}),
                             "korvane_manifold_pressure_metric_1_2ata");
}

// Cruise power: 2300 rpm.
TEST_F(EngineRender, Tachometer2300) {
    expect_matches_reference(draw("Tachometer", {{390, 2300}}), "korvane_tachometer_2300");
}

// Oil 6 kg/cm2 on the right half, fuel 0.6 on the left.
TEST_F(EngineRender, FuelOilPressureCruise) {
    expect_matches_reference(draw("Fuel_Oil_Pressure", {{418, 12304.92}, {425, 1230.492}}),
                             "korvane_fuel_oil_pressure_6_0_6");
}

// 105 US gallons, 70 % full: about 278 litres.
TEST_F(EngineRender, FuelQuantity70Percent) {
    expect_matches_reference(draw("Fuel_Quantity", {{289, 5872026}}), "korvane_fuel_quantity_70pc");
}

// 75 degrees Celsius.
TEST_F(EngineRender, OilTemperature75C) {
    expect_matches_reference(draw("Oil_Temperature", {{416, 626.67}}), "korvane_oil_temperature_75c");
}

// Pitch 0.45: the short hand just before 6, the long hand at 5.4 twelfths of its turn.
TEST_F(EngineRender, PropellerPitch045) {
    expect_matches_reference(draw("Propeller_Pitch", {{394, 0.45}}), "korvane_propeller_pitch_0_45");
}

// The button pushed: the coolant's 90 degrees instead of the oil's 75.
TEST_F(EngineRender, OilCoolantTempShowsCoolantAfterThePush) {
    host::GaugeInstance* g = host_.find_instance("Oil_Coolant_Temp");
    ASSERT_TRUE(host_.click(*g, 176, 24, MOUSE_LEFTSINGLE).hit);
    expect_matches_reference(draw("Oil_Coolant_Temp", {{416, 626.67}, {417, 653.67}}),
                             "korvane_oil_coolant_temp_coolant_90c");
}

// 10:30:00, the stopwatch run for 61 s, the bezel one step back.
TEST_F(EngineRender, JunghansTimerStopwatchAndBezel) {
    host::GaugeInstance* g = host_.find_instance("Junghans_Timer");
    draw("Junghans_Timer", {{557, 37800}, {604, 100}});
    ASSERT_TRUE(host_.click(*g, 132, 284, MOUSE_LEFTSINGLE).hit);
    ASSERT_TRUE(host_.click(*g, 238, 136, MOUSE_LEFTSINGLE).hit);
    expect_matches_reference(draw("Junghans_Timer", {{557, 37800}, {604, 161.7}}),
                             "korvane_junghans_timer_61s_bezel_m1");
}

}  // namespace
