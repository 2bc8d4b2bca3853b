// The engine and fuel dials through the host: where each needle points for the
// host's values, the manifold pressure's two scales, the second temperature's
// spell after a push, the fuel litres from the capacity read at install, and
// the mouse areas. The module is loaded from its file afresh for each test; its
// state is reached only through the host (units on the Metric_Switch, the fuel
// capacity through the needle at a full tank).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "engine/engine_state.h"
#include "host/sim/stand_in_host.h"
#include "host/core/needle_table.h"
#include "tests/units_switch_helper.h"

namespace {

// Quiet NaN and infinity feed the tokens as host values that fall outside any scale, to show how
// each dial copes with them.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Tolerance in degrees for comparing needle angles.
constexpr double kAngleEps = 1e-6;
// The level token 289 counts the tank in these units, so a level of FULL/2 gives half the capacity
// in litres. For example, 100 US gallons times 3.785 is 378.5 litres, and half of that is 189.25.
constexpr double FULL = 8388608.0;  // Fuel_Quantity's full tank

// Direction of a table point from a pivot, as the host measures needle angles.
double towards(PIXPOINT pivot, int x, int y) { return host::screen_angle_deg(x - pivot.x, y - pivot.y); }

// Each test gets a fresh host with the module loaded anew, so capacity, units and spell state
// never carry over between tests. The units switch is added only by the first set_british call.
class EngineDials : public ::testing::Test {
protected:
    void SetUp() override { h.add_module_dir(MODULE_DIR); }
    void TearDown() override {
        // Each host problem becomes its own non-fatal failure, so all of them are reported rather
        // than only the first.
        for (const std::string& p : h.problems()) ADD_FAILURE() << p;
    }
    // The Metric_Switch is put on the panel at the first change of units.
    void set_british(int british) {
        // The first call adds the Metric_Switch and installs it. Later calls reuse the same
        // instance, so one panel never holds two switches.
        if (units_switch_ == nullptr) {
            units_switch_ = units_helper::add_metric_switch(h);
            ASSERT_NE(units_switch_, nullptr);
            h.install_all();
        }
        units_helper::set_british(h, *units_switch_, british != 0);
    }
    // The capacity the module holds, in litres: what Fuel_Quantity shows for a full tank.
    double capacity_litres(host::GaugeInstance* fuel) {
        h.vars().set_number(289, FULL);
        h.update(*fuel);
        return fuel->elements[1].value;
    }
    // The gauge is added but not installed. On failure the host's error text goes with a non-fatal
    // failure.
    host::GaugeInstance* add(const char* name) {
        std::string error;
        host::GaugeInstance* g = h.add_gauge("Korvane", name, host::GaugeLine{}, 0, &error);
        EXPECT_NE(g, nullptr) << error;
        return g;
    }
    host::GaugeInstance* install(const char* name) {
        host::GaugeInstance* g = add(name);
        h.install_all();
        return g;
    }
    const host::ElementState& element(host::GaugeInstance* g, size_t i) { return g->elements[i]; }
    double angle(host::GaugeInstance* g, size_t i) { return g->elements[i].angle_deg; }
    // The position of element i in the chain is the pivot from which expected needle directions
    // are measured.
    PIXPOINT pivot(host::GaugeInstance* g, size_t i) { return g->chain[i]->position; }

    host::Host h;
    host::GaugeInstance* units_switch_ = nullptr;
};

// ---- Manifold_Pressure ----------------------------------------------------------------

constexpr size_t MP_BRITISH_FACE = 1, MP_BRITISH_NEEDLE = 2, MP_METRIC_NEEDLE = 3, MP_BEZEL = 4;

// Token 391 is given in the host's pressure units. From these rows, 1 ata is 2087.91, so 0.6 ata
// is 1252.746. One inch is 70.7328, so 40 inches is 2829.312. Values below 0 or past the last
// point rest on the first or last table point.
TEST_F(EngineDials, ManifoldPressureNeedlePointsAtItsScaleInBothUnits) {
    host::GaugeInstance* g = install("Manifold_Pressure");
    struct Row {
        int british;
        double psf;
        int x, y;  // table point the needle points at
        const char* what;
    } rows[] = {
        {0, 2087.91, 59, 84, "1 ata"},
        {0, 1252.746, 115, 264, "0.6 ata"},
        {0, 3758.238, 186, 259, "1.8 ata"},
        {0, 0.0, 150, 269, "rest"},
        {0, -1500.0, 150, 269, "lower stop"},
        {0, 4000.0, 186, 259, "upper stop"},
        {0, 1e12, 186, 259, "far beyond the upper stop"},
        {1, 2829.312, 235, 85, "40 inches"},
        {1, 707.328, 42, 181, "10 inches"},
        {1, 5304.96, 60, 217, "75 inches"},
        {1, 0.0, 45, 194, "rest"},
        {1, 5600.0, 60, 217, "upper stop"},
    };
    // Units change from row to row, so each row also checks that only its own needle shows.
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.what) + (r.british ? " (British)" : " (metric)"));
        set_british(r.british);
        h.vars().set_number(391, r.psf);
        h.update(*g);
        size_t shown = r.british ? MP_BRITISH_NEEDLE : MP_METRIC_NEEDLE;
        size_t other = r.british ? MP_METRIC_NEEDLE : MP_BRITISH_NEEDLE;
        EXPECT_FALSE(element(g, shown).hidden);
        EXPECT_TRUE(element(g, other).hidden);
        // The hidden needle is given the value 0, not the token's value.
        EXPECT_EQ(element(g, other).value, 0.0);
        EXPECT_EQ(element(g, shown).value, r.psf) << "the token unchanged";
        EXPECT_NEAR(angle(g, shown), towards(pivot(g, shown), r.x, r.y), kAngleEps);
        // The British face takes image 0 in British units and index -1 in metric.
        EXPECT_EQ(element(g, MP_BRITISH_FACE).icon_index, r.british ? 0 : -1);
        EXPECT_FALSE(element(g, 0).hidden);
        EXPECT_FALSE(element(g, MP_BEZEL).hidden);
    }
}

// Each unit's figure read on the other scale: between two table points, in
// proportion to the value, turning clockwise from the first to the second.
TEST_F(EngineDials, ManifoldPressureBetweenTablePointsOnEitherScale) {
    host::GaugeInstance* g = install("Manifold_Pressure");
    struct Row {
        int british;
        double psf;
        int x0, y0, x1, y1;  // the table points either side
        double fraction;     // of the way from the first to the second
    } rows[] = {
        {1, 2087.91, 42, 181, 235, 85, (2087.91 - 707.328) / (2829.312 - 707.328)},  // 29.5 in
        {0, 2829.312, 59, 84, 244, 84, (2829.312 - 2087.91) / (2923.074 - 2087.91)},  // 1.355 ata
    };
    for (const Row& r : rows) {
        set_british(r.british);
        h.vars().set_number(391, r.psf);
        h.update(*g);
        size_t shown = r.british ? MP_BRITISH_NEEDLE : MP_METRIC_NEEDLE;
        double a0 = towards(pivot(g, shown), r.x0, r.y0), a1 = towards(pivot(g, shown), r.x1, r.y1);
        // Wrapping a1 - a0 into one turn gives the clockwise sweep between the two points, even
        // when it crosses 0 degrees. The expected angle is a0 plus the fraction of that sweep,
        // wrapped again.
        double expected = host::normalize_deg(a0 + r.fraction * host::normalize_deg(a1 - a0));
        EXPECT_NEAR(angle(g, shown), expected, kAngleEps) << r.psf;
    }
}

// The units flag is read only during an update. Switching units leaves the shown needle unchanged
// until the next h.update.
TEST_F(EngineDials, ManifoldPressureScaleChangesAtTheUpdateAfterTheFlag) {
    host::GaugeInstance* g = install("Manifold_Pressure");
    h.vars().set_number(391, 2087.91);
    h.update(*g);
    set_british(1);
    EXPECT_FALSE(element(g, MP_METRIC_NEEDLE).hidden) << "nothing changes before the update";
    h.update(*g);
    EXPECT_TRUE(element(g, MP_METRIC_NEEDLE).hidden);
    EXPECT_FALSE(element(g, MP_BRITISH_NEEDLE).hidden);
    set_british(0);
    h.update(*g);
    EXPECT_FALSE(element(g, MP_METRIC_NEEDLE).hidden);
    EXPECT_TRUE(element(g, MP_BRITISH_NEEDLE).hidden);
    EXPECT_EQ(element(g, MP_BRITISH_FACE).icon_index, -1);
}

// ---- the data-only dials ----------------------------------------------------------------

struct DialRow {
    const char* gauge;
    size_t needle;
    uint32_t token;
    double value;
    int x, y;
    const char* what;
};

// Tachometer rows show rest at 0 and both stops. The 4000 row holds the needle on the 3600 point.
// Propeller_Pitch's long hand makes one turn per 1/12 of pitch, so 1/24 is half a turn and 0.5 is
// six whole turns, back at the top. The short hand turns once per 1.0 of pitch.
TEST_F(EngineDials, DataOnlyNeedlesPointWhereTheirTablesSay) {
    const DialRow rows[] = {
        {"Tachometer", 1, 390, 600, 120, 261, "6"},
        {"Tachometer", 1, 390, 2000, 133, 42, "20"},
        {"Tachometer", 1, 390, 0, 150, 270, "rest"},
        {"Tachometer", 1, 390, 4000, 178, 264, "held on the point of 3600"},
        {"Tachometer", 1, 390, 1e9, 178, 264, "upper stop"},
        {"Fuel_Oil_Pressure", 1, 418, 20508.2, 115, 42, "oil 10"},
        {"Fuel_Oil_Pressure", 1, 418, 0, 117, 161, "oil 0"},
        {"Fuel_Oil_Pressure", 1, 418, -500, 117, 161, "oil lower stop"},
        {"Fuel_Oil_Pressure", 1, 418, 30000, 115, 42, "oil upper stop"},
        {"Fuel_Oil_Pressure", 2, 425, 2050.82, 84, 43, "fuel 1"},
        {"Fuel_Oil_Pressure", 2, 425, 0, 86, 160, "fuel 0"},
        {"Fuel_Oil_Pressure", 2, 425, -500, 86, 160, "fuel lower stop"},
        {"Fuel_Oil_Pressure", 2, 425, 3000, 84, 43, "fuel upper stop"},
        {"Oil_Temperature", 1, 416, 491.67, 39, 83, "0 C"},
        {"Oil_Temperature", 1, 416, 599.67, 95, 58, "60 C"},
        {"Oil_Temperature", 1, 416, 725.67, 163, 81, "130 C"},
        {"Oil_Temperature", 1, 416, 300, 39, 83, "lower stop"},
        {"Oil_Temperature", 1, 416, 750, 163, 81, "upper stop"},
        {"Propeller_Pitch", 1, 394, 0, 100, 40, "long hand at 0"},
        {"Propeller_Pitch", 1, 394, 1.0 / 24, 100, 160, "long hand half a turn"},
        {"Propeller_Pitch", 1, 394, 0.5, 100, 40, "long hand after six turns"},
        {"Propeller_Pitch", 1, 394, 0.125, 100, 160, "long hand after one and a half turns"},
        {"Propeller_Pitch", 2, 394, 0, 101, 40, "short hand at 0"},
        {"Propeller_Pitch", 2, 394, 0.5, 100, 167, "short hand half a turn"},
        {"Propeller_Pitch", 2, 394, 1.0, 100, 40, "short hand a full turn"},
    };
    for (const DialRow& r : rows) {
        SCOPED_TRACE(std::string(r.gauge) + ": " + r.what);
        // Rows for the same gauge reuse one instance, so each gauge is added and installed only
        // once in this test.
        host::GaugeInstance* g = h.find_instance(r.gauge);
        if (g == nullptr) {
            g = add(r.gauge);
            h.install_all();
        }
        h.vars().set_number(r.token, r.value);
        h.update(*g);
        EXPECT_EQ(element(g, r.needle).value, r.value);
        // Adding 180 before wrapping and comparing with 180 checks that the two angles match
        // modulo 360. This holds even when one is near 0 and the other near 360, or when a hand
        // has made whole turns.
        EXPECT_NEAR(host::normalize_deg(angle(g, r.needle) - towards(pivot(g, r.needle), r.x, r.y) + 180.0),
                    180.0, kAngleEps);
    }
}

// The rpm 3550 lies halfway between the 3500 and 3600 points, so the needle should sit at the
// plain mean of the two point directions.
TEST_F(EngineDials, TachometerBetweenTheLastTwoPointsTurnsHalfway) {
    host::GaugeInstance* g = install("Tachometer");
    const PIXPOINT p = pivot(g, 1);
    double a3500 = towards(p, 194, 258), a3600 = towards(p, 178, 264);
    h.vars().set_number(390, 3550);
    h.update(*g);
    EXPECT_NEAR(angle(g, 1), (a3500 + a3600) / 2, kAngleEps);
}

// The oil needle's table runs from high values to low: a rising pressure turns it back.
TEST_F(EngineDials, OilPressureNeedleTurnsAnticlockwiseAsThePressureRises) {
    host::GaugeInstance* g = install("Fuel_Oil_Pressure");
    double previous = 0;
    // One kg/cm² is 2050.82 in the host's units, so 10 kg/cm² is 20508.2, the "oil 10" point
    // above. The first pass, at 0, only records a starting angle.
    for (double kg : {0.0, 2.5, 5.0, 7.5, 10.0}) {
        h.vars().set_number(418, kg * 2050.82);
        h.update(*g);
        double a = angle(g, 1);
        if (kg > 0) {
            // The signed change from the previous angle must be more than one degree anticlockwise
            // for each 2.5 step.
            EXPECT_LT(host::normalize_deg(a - previous + 180.0) - 180.0, -1.0) << kg;
        }
        previous = a;
    }
}

// ---- Oil_Coolant_Temp --------------------------------------------------------------------

constexpr int BUTTON_X = 176, BUTTON_Y = 24;
// On the temperature scale where 491.67 reads 0 °C, with 1.8 per degree, these are 75 °C for oil
// and 90 °C for coolant.
constexpr double OIL_R = 626.67, COOLANT_R = 653.67;

// A push gives no key events. It makes the next 54 updates show token 417, and the 55th update
// goes back to token 416.
TEST_F(EngineDials, SecondTemperatureShowsForExactly54UpdatesAfterAPush) {
    host::GaugeInstance* g = install("Oil_Coolant_Temp");
    h.vars().set_number(416, OIL_R);
    h.vars().set_number(417, COOLANT_R);
    h.update(*g);
    EXPECT_EQ(element(g, 1).value, OIL_R);
    host::ClickResult c = h.click(*g, BUTTON_X, BUTTON_Y, MOUSE_LEFTSINGLE);
    ASSERT_TRUE(c.hit);
    EXPECT_TRUE(c.events.empty());
    for (int update = 1; update <= 54; ++update) {
        h.update(*g);
        ASSERT_EQ(element(g, 1).value, COOLANT_R) << "update " << update;
    }
    h.update(*g);
    EXPECT_EQ(element(g, 1).value, OIL_R) << "the 55th update";
    h.update(*g);
    EXPECT_EQ(element(g, 1).value, OIL_R) << "the spell is over";
}

// A second push 30 updates into the spell restarts the full count of 54, rather than leaving the
// 24 that remained.
TEST_F(EngineDials, SecondPushDuringTheSpellStartsThe54Again) {
    host::GaugeInstance* g = install("Oil_Coolant_Temp");
    h.vars().set_number(416, OIL_R);
    h.vars().set_number(417, COOLANT_R);
    ASSERT_TRUE(h.click(*g, BUTTON_X, BUTTON_Y, MOUSE_LEFTSINGLE).hit);
    for (int update = 1; update <= 30; ++update) h.update(*g);
    ASSERT_TRUE(h.click(*g, BUTTON_X, BUTTON_Y, MOUSE_LEFTSINGLE).hit);
    int coolant_updates = 0;
    // The loop stops at the first update that shows oil again. The count is the length of the
    // restarted spell.
    for (int update = 1; update <= 60; ++update) {
        h.update(*g);
        if (element(g, 1).value == COOLANT_R) ++coolant_updates;
        else break;
    }
    EXPECT_EQ(coolant_updates, 54);
    EXPECT_EQ(element(g, 1).value, OIL_R) << "back on the oil temperature by itself";
}

// Only a left click inside the button's corner starts the spell. A right click there, and left
// clicks at (100,100) and (151,10), all miss. A left click at (199,47) hits.
TEST_F(EngineDials, CoolantButtonAnswersOnlyTheLeftButtonInItsCorner) {
    host::GaugeInstance* g = install("Oil_Coolant_Temp");
    h.vars().set_number(416, OIL_R);
    h.vars().set_number(417, COOLANT_R);
    EXPECT_FALSE(h.click(*g, BUTTON_X, BUTTON_Y, MOUSE_RIGHTSINGLE).hit);
    EXPECT_FALSE(h.click(*g, 100, 100, MOUSE_LEFTSINGLE).hit);
    EXPECT_FALSE(h.click(*g, 151, 10, MOUSE_LEFTSINGLE).hit);
    h.update(*g);
    EXPECT_EQ(element(g, 1).value, OIL_R) << "no spell started";
    EXPECT_TRUE(h.click(*g, 199, 47, MOUSE_LEFTSINGLE).hit);
    int coolant_updates = 0;
    // The comma operator runs the update before each test of the value. The count stops at the
    // first oil reading or after 60 updates.
    for (int update = 1; update <= 60 && (h.update(*g), element(g, 1).value == COOLANT_R); ++update)
        ++coolant_updates;
    EXPECT_EQ(coolant_updates, 54);
}

// ---- Fuel_Quantity ------------------------------------------------------------------------

struct FuelRow {
    double capacity_gal;
    double level;
    double litres;
    // An x of 0 means the row has no expected angle.
    int x, y;  // table point, or 0 to skip the angle
};

// One instance serves every row. Service 2 makes it read token 290 again. The last capacity times
// 3.785 gives exactly 200 litres, and the needle should point at the table point for 2.
TEST_F(EngineDials, FuelLitresFromTheCapacityReadAtInstall) {
    const FuelRow rows[] = {
        {100, FULL / 2, 189.25, 0, 0},
        {150, FULL, 567.75, 150, 67},  // the upper stop
        {105.67, 0, 0.0, 51, 68},
        {52.840158520475561, FULL, 200.0, 100, 50},  // 200 litres exactly: the 2
    };
    host::GaugeInstance* g = install("Fuel_Quantity");
    for (const FuelRow& r : rows) {
        SCOPED_TRACE("capacity " + std::to_string(r.capacity_gal) + " level " + std::to_string(r.level));
        h.vars().set_number(290, r.capacity_gal);
        h.service(*g, 2);  // installed again: the capacity is read anew
        h.vars().set_number(289, r.level);
        h.update(*g);
        EXPECT_NEAR(element(g, 1).value, r.litres, 1e-9);
        if (r.x != 0) {
            EXPECT_NEAR(angle(g, 1), towards(pivot(g, 1), r.x, r.y), 1e-6);
        }
    }
}

TEST_F(EngineDials, CapacityIsReadOnceAtInstallOnly) {
    h.vars().set_number(290, 100);
    host::GaugeInstance* g = install("Fuel_Quantity");
    // With token 290 set before install, 100 gallons gives 378.5 litres. Changing token 290
    // afterwards has no effect until service 2 runs.
    EXPECT_DOUBLE_EQ(capacity_litres(g), 378.5);
    h.vars().set_number(290, 200);
    h.vars().set_number(289, FULL);
    h.update(*g);
    EXPECT_DOUBLE_EQ(element(g, 1).value, 378.5);
    for (uint32_t service : {3u, 6u, 12u, 14u}) h.service(*g, service);
    // Services 3, 6, 12 and 14 leave the capacity alone. Only service 2 turns 200 gallons into 757
    // litres.
    EXPECT_DOUBLE_EQ(capacity_litres(g), 378.5) << "only service 2 reads it";
    EXPECT_DOUBLE_EQ(element(g, 1).value, 378.5);
    h.service(*g, 2);
    EXPECT_DOUBLE_EQ(capacity_litres(g), 757.0);
}

// Capacities the host should not report leave the previous one (0 before any).
TEST_F(EngineDials, UnusableCapacityKeepsThePreviousOne) {
    const double unusable[] = {0.0, -50.0, kNaN, kInf, -kInf, DBL_MAX, 1e308};
    // The gauge is added without being installed, so no capacity has been read before the first
    // service 2.
    host::GaugeInstance* g = add("Fuel_Quantity");
    for (double gal : unusable) {
        h.vars().set_number(290, gal);
        h.service(*g, 2);
        EXPECT_EQ(capacity_litres(g), 0.0) << gal;
    }
    h.vars().set_number(290, 120);
    h.service(*g, 2);
    // 120 gallons gives 454.2 litres. The unusable values that follow must leave 454.2 in place.
    EXPECT_DOUBLE_EQ(capacity_litres(g), 454.2);
    for (double gal : unusable) {
        h.vars().set_number(290, gal);
        h.service(*g, 2);
        EXPECT_DOUBLE_EQ(capacity_litres(g), 454.2) << gal;
    }
}

// Litres are the capacity times the level's fraction of full, for any level:
// without a capacity a full tank reads 0 litres; an infinite level gives an
// infinite value that rests on a stop, and a NaN level a NaN for the host to guard.
TEST_F(EngineDials, FuelLevelsOfAnyKindFollowTheArithmetic) {
    // No capacity has been read, since token 290 was not set, so a full tank gives 0 litres and
    // the needle sits at the lower point. An infinite level times zero capacity gives NaN.
    host::GaugeInstance* g = install("Fuel_Quantity");
    h.vars().set_number(289, FULL);
    h.update(*g);
    EXPECT_EQ(element(g, 1).value, 0.0);
    EXPECT_NEAR(angle(g, 1), towards(pivot(g, 1), 51, 68), 1e-6);
    h.vars().set_number(289, kInf);
    h.update(*g);
    EXPECT_TRUE(std::isnan(element(g, 1).value)) << "no capacity times an infinite level";

    // 105.68031704095112 times 3.785 gives exactly 400 litres, so the rows below can compare
    // results with EXPECT_EQ.
    h.vars().set_number(290, 105.68031704095112);  // times 3.785: 400 litres exactly
    h.service(*g, 2);
    ASSERT_EQ(capacity_litres(g), 400.0);
    struct Row {
        double level;
        double litres;
        int x, y;  // table point of the needle, or 0 where the value is no number
    } rows[] = {
        {kNaN, kNaN, 0, 0},
        {kInf, kInf, 150, 67},
        {-kInf, -kInf, 51, 68},
        {DBL_MAX, kInf, 150, 67},  // 400 x DBL_MAX overflows before the division
        {-FULL, -400.0, 51, 68},
    };
    for (const Row& r : rows) {
        h.vars().set_number(289, r.level);
        h.update(*g);
        // A NaN value has no defined angle, so only the value is checked.
        if (std::isnan(r.litres)) {
            EXPECT_TRUE(std::isnan(element(g, 1).value)) << r.level;
            continue;
        }
        EXPECT_EQ(element(g, 1).value, r.litres) << r.level;
        EXPECT_NEAR(angle(g, 1), towards(pivot(g, 1), r.x, r.y), 1e-6) << r.level;
    }
}

// ---- mouse areas and failures --------------------------------------------------------------

TEST_F(EngineDials, TooltipsOfEachDial) {
    struct Row {
        const char* gauge;
        int x, y;
        std::string text;
    } rows[] = {
        {"Manifold_Pressure", 10, 150, host::host_tooltip_text(0x30A0)},
        {"Manifold_Pressure", 149, 299, host::host_tooltip_text(0x30A0)},
        {"Manifold_Pressure", 150, 0, host::host_tooltip_text(0x30A8)},
        {"Manifold_Pressure", 299, 150, host::host_tooltip_text(0x30A8)},
        {"Tachometer", 150, 150, host::host_tooltip_text(0x3210)},
        {"Fuel_Oil_Pressure", 50, 100, host::host_tooltip_text(0xAB2C)},
        {"Fuel_Oil_Pressure", 150, 100, host::host_tooltip_text(0x3109)},
        {"Oil_Temperature", 100, 100, host::host_tooltip_text(0x30F0)},
        {"Propeller_Pitch", 100, 100, "Propeller pitch indicator"},
        {"Oil_Coolant_Temp", 100, 100, host::host_tooltip_text(0x30F1)},
        {"Oil_Coolant_Temp", BUTTON_X, BUTTON_Y, host::host_tooltip_text(0x30F1)},
        {"Fuel_Quantity", 100, 100, host::host_tooltip_text(0xAB26)},
    };
    for (const Row& r : rows) {
        host::GaugeInstance* g = h.find_instance(r.gauge);
        if (g == nullptr) g = install(r.gauge);
        EXPECT_EQ(h.tooltip(*g, r.x, r.y), r.text) << r.gauge << " at " << r.x << "," << r.y;
        // Every dial except Oil_Coolant_Temp has tooltip areas only, so a left click at the
        // tooltip point must not hit. Oil_Coolant_Temp is skipped because its button answers
        // clicks.
        if (std::string(r.gauge) != "Oil_Coolant_Temp") {
            EXPECT_FALSE(h.click(*g, r.x, r.y, MOUSE_LEFTSINGLE).hit) << r.gauge << " has no click area";
        }
    }
}

// Failure 20 zeroes every dial's needle but freezes the fuel needle where it stood.
TEST_F(EngineDials, InstrumentFailureZeroesTheDialsAndFreezesTheFuelNeedle) {
    h.vars().set_number(290, 100);
    host::GaugeInstance* tach = add("Tachometer");
    host::GaugeInstance* fuel = add("Fuel_Quantity");
    h.install_all();
    h.vars().set_number(390, 2300);
    h.vars().set_number(289, FULL / 2);
    h.frame();
    const double fuel_angle = angle(fuel, 1);
    // Failure 20 is set after one frame at 2300 rpm and half a tank. The tachometer needle then
    // goes to its rest point for 0 while the fuel needle keeps its earlier angle, even though both
    // tokens change before the next frame.
    h.set_failure(20, true);
    h.vars().set_number(390, 2600);
    h.vars().set_number(289, FULL / 4);
    h.frame();
    EXPECT_NEAR(angle(tach, 1), towards(pivot(tach, 1), 150, 270), 1e-6);
    EXPECT_NEAR(angle(fuel, 1), fuel_angle, 1e-9);
}

// ---- the host's side ----------------------------------------------------------------------

// The calculator answers the tank capacity query with token 290's figure.
TEST_F(EngineDials, HostCalculatorAnswersTheTankCapacity) {
    struct Row {
        double gallons;
        int32_t whole;
    } rows[] = {{105.7, 105}, {0.0, 0}, {kNaN, 0}, {1e12, INT32_MAX}};
    for (const Row& r : rows) {
        h.vars().set_number(290, r.gallons);
        double number = -1;
        int32_t integer = -1;
        const char* text = "unset";
        // A number query returns 1, gives token 290's figure unchanged, and sets the text pointer
        // to null.
        EXPECT_EQ(h.calculator("(A:FUEL TOTAL CAPACITY,gallons)", &number, &integer, &text), 1);
        if (std::isnan(r.gallons)) {
            EXPECT_TRUE(std::isnan(number));
        } else {
            EXPECT_EQ(number, r.gallons);
        }
        EXPECT_EQ(integer, r.whole) << r.gallons;
        EXPECT_EQ(text, nullptr);
    }
    // Null result pointers are accepted, and the call still returns 1.
    EXPECT_EQ(h.calculator("(A:FUEL TOTAL CAPACITY,gallons)", nullptr, nullptr, nullptr), 1);
}

}  // namespace
