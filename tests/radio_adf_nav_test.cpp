// The ADF and NAV1 receivers through the stand-in host, the module loaded from
// its file afresh for each start (the radio switch block read from the switches'
// tooltips): install, the band selector and
// its road from one click to the next frame, the tuning limits at the band
// edges, the switches and the tones they tell the host, the readouts, the
// tooltips, the indicators that follow the receivers, and what garbage in the
// frequency tokens does. The digit packing on its own: rebase_digits_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/sim/stand_in_host.h"
#include "host/sim/radio_receivers.h"
#include "tests/radio_switch_helper.h"
#include "tests/sound_test_support.h"

namespace {

using namespace sound_test;

// Written over frequency tokens with set_number in the garbage test, together with the infinities.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Radio_ADF_EZ6 chain (0 = back).
constexpr size_t ADF_CARD = 1, ADF_MASK = 2, ADF_READOUT_BAND_3 = 3, ADF_READOUT_BANDS_1_2 = 4,
                 ADF_TUNING_KNOB = 6, ADF_BAND_KNOB = 7, ADF_TONE = 8, ADF_LAMP = 9, ADF_MAIN = 10;
// Click points inside the child areas (band down left of the overlap, band up right of it).
constexpr int ADF_BAND_DOWN[] = {500, 260}, ADF_BAND_UP[] = {590, 260};
// Points inside the tuning knob's child areas: left half steps down, right half steps up.
constexpr int ADF_TUNE_DOWN[] = {250, 200}, ADF_TUNE_UP[] = {340, 200};
constexpr int ADF_MAIN_AT[] = {535, 400}, ADF_TONE_AT[] = {78, 403};
constexpr int ADF_FACE_AT[] = {100, 100};

// Radio_NAV_E10K chain.
constexpr size_t NAV_MHZ_DISC = 1, NAV_DECIMALS_DISC = 2, NAV_KNOB = 4, NAV_TONE = 5, NAV_MAIN = 6,
                 NAV_LAMP = 7;
// NAV tuning knob halves, down on the left and up on the right, like the ADF's.
constexpr int NAV_TUNE_DOWN[] = {40, 100}, NAV_TUNE_UP[] = {130, 100};
constexpr int NAV_MAIN_AT[] = {129, 238}, NAV_TONE_AT[] = {53, 238};
constexpr int NAV_DISCS_AT[] = {175, 100};

constexpr size_t ADF_COMPASS_NEEDLE = 2;          // ADF_Indicator
constexpr size_t LANDING_LOCALIZER = 1, LANDING_GLIDE_PATH = 2;  // Landing_Indicator

// Event ids the host model is sent. Tests only compare them as values. ADF_SET carries the
// frequency as hex digits of tenths, so 410.0 becomes 0x4100.
constexpr uint32_t TONE_ADF_OFF = 0x1012C, TONE_ADF_ON = 0x10131, ADF_SET = 0x1024A;
constexpr uint32_t ADF_FINE_UP = 0x1039E, ADF_FINE_DOWN = 0x1039D;
constexpr uint32_t ADF_COARSE_UP = 0x103EE, ADF_COARSE_DOWN = 0x103EF;
constexpr uint32_t TONE_NAV_OFF = 0x10128, TONE_NAV_ON = 0x1012D;
constexpr uint32_t NAV_FINE_UP = 0x1038E, NAV_FINE_DOWN = 0x1038D;
constexpr uint32_t NAV_WHOLE_UP = 0x10069, NAV_WHOLE_DOWN = 0x10068;

// Two o'clock is 30 degrees anticlockwise of 3 o'clock: with clockwise angles, -30 is 330.
constexpr double TWO_OCLOCK_DEG = 330;  // host angles: clockwise from 3 o'clock

// Keeps only the ids so whole event sequences compare with one EXPECT_EQ.
std::vector<uint32_t> ids(const std::vector<host::KeyEvent>& events) {
    std::vector<uint32_t> out;
    for (const host::KeyEvent& e : events) out.push_back(e.id);
    return out;
}

// Each test owns one host through host_. The gauge pointers point into that host and go stale
// whenever start or new_host replaces it.
class RadioTest : public StandInFixture {
protected:
    // The host's recorded problems are turned into failures before it is destroyed, and before the
    // base fixture tears down its own state.
    void TearDown() override {
        if (host_) {
            for (const std::string& p : host_->problems()) ADD_FAILURE() << p;
            host_.reset();
        }
        StandInFixture::TearDown();
    }

    // A fresh host (the module loaded from its file again, every switch as the
    // file has it: on) with the four gauges, the ADF on `adf_tenths` and NAV1 on
    // `nav1_token` before install.
    void start(uint32_t adf_tenths = 3500, uint32_t nav1_token = 0x1100) {
        // A new host means the module is loaded again, so switch states and tokens never carry
        // over between rows.
        new_host();
        std::string error;
        host::LoadedModule* module = host_->load_module("Korvane", &error);
        ASSERT_NE(module, nullptr) << error;
        // The module must carry WAVE 30. Its bytes are kept in wave_.
        const host::Resource* wave = module->resources().find("WAVE", 30);
        ASSERT_NE(wave, nullptr) << "the module carries WAVE 30";
        wave_ = wave->bytes;
        // All four gauges are added before install, so the indicators exist when the receivers
        // first update.
        for (const char* name : {"Radio_ADF_EZ6", "Radio_NAV_E10K", "ADF_Indicator", "Landing_Indicator"})
            ASSERT_NE(host_->add_gauge("Korvane", name, host::GaugeLine{}, 0, &error), nullptr) << error;
        adf = host_->find_instance("Radio_ADF_EZ6");
        nav = host_->find_instance("Radio_NAV_E10K");
        adf_indicator = host_->find_instance("ADF_Indicator");
        landing = host_->find_instance("Landing_Indicator");
        // The frequencies are written before install_all, because the ADF takes its band from the
        // frequency at install. The single frame brings every display up to date.
        set_adf(adf_tenths);
        host_->vars().set_unsigned(24, nav1_token);
        host_->install_all();
        host_->frame();
    }
    void new_host() {
        if (host_)
            for (const std::string& p : host_->problems()) ADD_FAILURE() << p;
        // The old host is destroyed first, unloading the module, so the new host loads it from the
        // file again.
        host_.reset();  // unloads the module
        host_ = std::make_unique<host::Host>();
        host_->add_module_dir(MODULE_DIR);
    }
    host::Host& h() { return *host_; }
    bool is_on(const radio_helper::SwitchPlace& s) { return radio_helper::is_on(h(), s); }

    void set_adf(uint32_t tenths) { host::set_adf_frequency_tenths(h().vars(), tenths); }
    // ~0u stands out in a failed comparison when the tokens do not decode.
    uint32_t adf_tenths() { return host::adf_frequency_tenths(h().vars()).value_or(~0u); }
    size_t plays() { return sound_calls(STAND_IN_BUFFER_PLAY).size(); }

    host::ClickResult click(host::GaugeInstance* g, const int* at, uint32_t flags = MOUSE_LEFTSINGLE) {
        return h().click(*g, at[0], at[1], flags);
    }
    std::string tooltip(host::GaugeInstance* g, const int* at) {
        // Gives "(none)" when the point has no tooltip, so tests can compare plain strings.
        return h().tooltip(*g, at[0], at[1]).value_or("(none)");
    }
    // The events one update of a gauge sends.
    std::vector<uint32_t> update_events(host::GaugeInstance* g) {
        // Clearing the log first leaves only this update's events.
        h().model().clear_log();
        h().update(*g);
        return ids(h().model().log());
    }
    // Indexes the gauge's element chain, using the constants above.
    const host::ElementState& el(host::GaugeInstance* g, size_t i) { return g->elements[i]; }

    std::unique_ptr<host::Host> host_;
    Bytes wave_;
    host::GaugeInstance* adf = nullptr;
    host::GaugeInstance* nav = nullptr;
    host::GaugeInstance* adf_indicator = nullptr;
    host::GaugeInstance* landing = nullptr;
};

// ---- ADF: install ---------------------------------------------------------------------------

// The band is taken from the frequency at install (a shared edge belongs to the
// band below it; a frequency below every band counts as band 1) and the card is
// set for it; the tone goes off, the main switch is left alone.
TEST_F(RadioTest, AdfInstallTakesBandFromFrequencyAndSwitchesToneOff) {
    struct Row {
        uint32_t tenths;
        int band;
        double card;
    };
    // The card moves 0.5 degrees per kHz in band 1, 0.4 in band 2 and 0.3 in band 3. For example,
    // (350 − 200) × 0.5 = 75, (1999.9 − 850) × 0.3 = 344.97, and 150.0 gives (150 − 200) × 0.5 =
    // −25.
    const Row rows[] = {
        {2000, 1, 0.0},    {3500, 1, 75.0},  {4100, 1, 105.0}, {4101, 2, 0.04},
        {8500, 2, 176.0},  {8501, 3, 0.03},  {17500, 3, 270.0},
        {1500, 1, -25.0},  // below band 1: shown as read
        {19999, 3, 344.97},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("tenths " + std::to_string(r.tenths));
        start(r.tenths);
        EXPECT_FALSE(is_on(radio_helper::kAdfTone));
        EXPECT_TRUE(is_on(radio_helper::kAdfMain));
        EXPECT_NEAR(el(adf, ADF_CARD).value, r.card, 1e-9);
        EXPECT_EQ(el(adf, ADF_MASK).icon_index, r.band);
        // The band knob rests at 300, 60 or 180 for bands 1, 2 and 3.
        EXPECT_EQ(el(adf, ADF_BAND_KNOB).value, r.band == 1 ? 300.0 : r.band == 2 ? 60.0 : 180.0);
    }
}

TEST_F(RadioTest, AdfInstallSendsToneOffBeforeAnyUpdate) {
    // Without start, only the ADF gauge is added and no frame runs, so the log shows what install
    // alone sends.
    new_host();
    std::string error;
    ASSERT_NE(host_->add_gauge("Korvane", "Radio_ADF_EZ6", host::GaugeLine{}, 0, &error), nullptr) << error;
    host_->install_all();
    EXPECT_EQ(ids(h().model().log()), std::vector<uint32_t>{TONE_ADF_OFF});
    EXPECT_FALSE(is_on(radio_helper::kAdfTone));
}

// ---- ADF: the road of one click -------------------------------------------------------------

TEST_F(RadioTest, AdfBandUpFromBandOneTunesTo410AndEverythingFollowsAtTheNextFrame) {
    start(3500);
    ASSERT_EQ(el(adf, ADF_MASK).icon_index, 1);
    ASSERT_EQ(el(adf_indicator, ADF_COMPASS_NEEDLE).value, 0.0) << "the 350 kHz beacon is ahead";
    size_t before = plays();

    // The click sends one ADF_SET carrying 410.0, the shared edge with band 2, and plays one click
    // sound.
    host::ClickResult r = click(adf, ADF_BAND_UP);
    ASSERT_TRUE(r.hit);
    EXPECT_EQ(plays(), before + 1) << "one click sound";
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0].id, ADF_SET);
    EXPECT_EQ(r.events[0].value, 0x4100u);

    // After the frame, the displays and the indicator read the new frequency.
    h().frame();
    // Token 16 holds the packed digits 0410, and token 18 holds no tenths and no thousands.
    EXPECT_EQ(h().vars().unsigned_value(16), 0x0410u);
    EXPECT_EQ(h().vars().unsigned_value(18), 0u);
    EXPECT_EQ(el(adf, ADF_CARD).value, 0.0) << "the start of the 410-850 arc";
    EXPECT_EQ(el(adf, ADF_MASK).icon_index, 2) << "the middle band mask";
    EXPECT_FALSE(el(adf, ADF_READOUT_BANDS_1_2).hidden);
    EXPECT_TRUE(el(adf, ADF_READOUT_BAND_3).hidden);
    EXPECT_EQ(el(adf, ADF_READOUT_BANDS_1_2).text, "0410.0");
    EXPECT_EQ(el(adf, ADF_BAND_KNOB).value, 60.0);
    // Knob value 60 is drawn at the two o'clock angle.
    EXPECT_NEAR(el(adf, ADF_BAND_KNOB).angle_deg, TWO_OCLOCK_DEG, 1e-9);
    EXPECT_EQ(tooltip(adf, ADF_BAND_UP), "Band selector (410-850 KHz)");
    EXPECT_EQ(el(adf_indicator, ADF_COMPASS_NEEDLE).value, 65.0) << "the 410 kHz beacon";
}

// The band-up area answers the left button only: a right click there is not its click.
TEST_F(RadioTest, AdfBandKnobAnswersLeftClicksOnly) {
    start(3500);
    size_t before = plays();
    // The right button on the same point sends nothing, plays nothing, and leaves the band
    // unchanged at the next frame.
    host::ClickResult r = click(adf, ADF_BAND_UP, MOUSE_RIGHTSINGLE);
    EXPECT_TRUE(r.events.empty());
    EXPECT_EQ(plays(), before);
    h().frame();
    EXPECT_EQ(el(adf, ADF_MASK).icon_index, 1);
}

TEST_F(RadioTest, AdfBandChangesTuneToTheSharedEdgeAndStopAtBandsOneAndThree) {
    struct Row {
        uint32_t install_tenths;
        const int* at;
        int band_after;
        std::vector<host::KeyEvent> events;
        size_t clicks;
    };
    // A band change tunes to the edge shared with the new band: 410.0 between 1 and 2, 850.0
    // between 2 and 3. At the end bands, the click sends nothing and plays no sound.
    const Row rows[] = {
        {3000, ADF_BAND_UP, 2, {{ADF_SET, 0x4100}}, 1},
        {6000, ADF_BAND_UP, 3, {{ADF_SET, 0x8500}}, 1},
        {6000, ADF_BAND_DOWN, 1, {{ADF_SET, 0x4100}}, 1},
        {9000, ADF_BAND_DOWN, 2, {{ADF_SET, 0x8500}}, 1},
        {3000, ADF_BAND_DOWN, 1, {}, 0},  // no band below 1
        {9000, ADF_BAND_UP, 3, {}, 0},    // none above 3
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("install " + std::to_string(r.install_tenths) + (r.at == ADF_BAND_UP ? " up" : " down"));
        start(r.install_tenths);
        size_t before = plays();
        host::ClickResult c = h().click(*adf, r.at[0], r.at[1], MOUSE_LEFTSINGLE);
        ASSERT_EQ(c.events.size(), r.events.size());
        for (size_t i = 0; i < r.events.size(); ++i) {
            EXPECT_EQ(c.events[i].id, r.events[i].id);
            EXPECT_EQ(c.events[i].value, r.events[i].value);
        }
        // clicks is 0 where no band change happens, so no sound may play either.
        EXPECT_EQ(plays(), before + r.clicks);
        h().frame();
        EXPECT_EQ(el(adf, ADF_MASK).icon_index, r.band_after);
    }
}

// ---- ADF: tuning limits -----------------------------------------------------------------------

// Each row: the band (chosen at install), the frequency at the card's last update,
// the knob half and button; the events expected (five of them, or none), the
// knob's turn and the frequency the host then holds.
TEST_F(RadioTest, AdfTuningNeverPassesTheSelectedBandsEdge) {
    struct Row {
        uint32_t install_tenths, tenths;
        bool up, right;
        uint32_t event;  // 0: nothing sent
        double knob_delta;
        uint32_t tenths_after;
    };
    // A left click sends five fine steps of 0.1 kHz (0.5 in all), a right click five coarse steps
    // of 1 kHz (5.0 in all). The click is refused whole if its result would pass the edge: 409.6 +
    // 0.5 = 410.1.
    const Row rows[] = {
        // band 1: 200.0 .. 410.0
        {3000, 4095, true, false, ADF_FINE_UP, 1, 4100},
        {3000, 4096, true, false, 0, 0, 4096},
        {3000, 4050, true, true, ADF_COARSE_UP, 5, 4100},
        {3000, 4051, true, true, 0, 0, 4051},
        {3000, 2005, false, false, ADF_FINE_DOWN, -1, 2000},
        {3000, 2004, false, false, 0, 0, 2004},
        {3000, 2050, false, true, ADF_COARSE_DOWN, -5, 2000},
        {3000, 2049, false, true, 0, 0, 2049},
        // band 2: 410.0 .. 850.0
        {6000, 8495, true, false, ADF_FINE_UP, 1, 8500},
        {6000, 8496, true, false, 0, 0, 8496},
        {6000, 8450, true, true, ADF_COARSE_UP, 5, 8500},
        {6000, 4105, false, false, ADF_FINE_DOWN, -1, 4100},
        {6000, 4150, false, true, ADF_COARSE_DOWN, -5, 4100},
        {6000, 4149, false, true, 0, 0, 4149},
        // band 3: 850.0 .. 1750.0
        {9000, 17495, true, false, ADF_FINE_UP, 1, 17500},
        {9000, 17450, true, true, ADF_COARSE_UP, 5, 17500},
        {9000, 17451, true, true, 0, 0, 17451},
        {9000, 8505, false, false, ADF_FINE_DOWN, -1, 8500},
        {9000, 8504, false, false, 0, 0, 8504},
        // outside the selected band only steps towards it are made
        {6000, 3000, true, false, ADF_FINE_UP, 1, 3005},
        {6000, 3000, false, false, 0, 0, 3000},
        {6000, 3000, false, true, 0, 0, 3000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("band from " + std::to_string(r.install_tenths) + ", at " +
                     std::to_string(r.tenths) + (r.up ? " up" : " down") + (r.right ? " right" : " left"));
        start(r.install_tenths);
        set_adf(r.tenths);
        h().frame();  // the card reads the frequency the limits are tested against
        double knob = el(adf, ADF_TUNING_KNOB).value;
        size_t before = plays();
        host::ClickResult c = click(adf, r.up ? ADF_TUNE_UP : ADF_TUNE_DOWN,
                                    r.right ? MOUSE_RIGHTSINGLE : MOUSE_LEFTSINGLE);
        ASSERT_TRUE(c.hit);
        // All five events or none: the click never sends part of a step.
        EXPECT_EQ(ids(c.events), r.event ? std::vector<uint32_t>(5, r.event) : std::vector<uint32_t>{});
        EXPECT_EQ(plays(), before) << "tuning plays no click";
        // The host's frequency changes at the click itself, before any frame.
        EXPECT_EQ(adf_tenths(), r.tenths_after);
        h().frame();
        // The tuning knob only turns at the next update, by 1 per fine click and 5 per coarse
        // click.
        EXPECT_EQ(el(adf, ADF_TUNING_KNOB).value, knob + r.knob_delta);
    }
}

// Clicks repeated while the button is held may come faster than the updates:
// the steps already sent count, so the frequency never passes the band's edge.
TEST_F(RadioTest, AdfRepeatedTuningClicksBetweenUpdatesStopAtTheEdge) {
    start(4000);
    // 409.0 still lies in band 1, which was chosen at install from 400.0.
    set_adf(4090);  // 409.0 in band 1
    h().frame();
    EXPECT_EQ(click(adf, ADF_TUNE_UP).events.size(), 5u);  // 409.5
    EXPECT_EQ(click(adf, ADF_TUNE_UP).events.size(), 5u);  // 410.0
    EXPECT_TRUE(click(adf, ADF_TUNE_UP).events.empty()) << "410.5 would leave band 1";
    EXPECT_EQ(adf_tenths(), 4100u);
    set_adf(2060);  // 206.0
    h().frame();
    // Coarse: 206.0 → 201.0. Another coarse step would give 196.0, so it is refused, while fine
    // steps still reach 200.0.
    EXPECT_EQ(click(adf, ADF_TUNE_DOWN, MOUSE_RIGHTSINGLE).events.size(), 5u);  // 201.0
    EXPECT_TRUE(click(adf, ADF_TUNE_DOWN, MOUSE_RIGHTSINGLE).events.empty());
    EXPECT_EQ(click(adf, ADF_TUNE_DOWN).events.size(), 5u);  // 200.5
    EXPECT_EQ(click(adf, ADF_TUNE_DOWN).events.size(), 5u);  // 200.0
    EXPECT_TRUE(click(adf, ADF_TUNE_DOWN).events.empty());
    EXPECT_EQ(adf_tenths(), 2000u);
}

// ---- ADF: switches, tones, lamp, readouts ------------------------------------------------

TEST_F(RadioTest, AdfSwitchImagesRestateTheToneAtEveryUpdate) {
    start();
    struct Row {
        int main, tone;
        std::vector<uint32_t> events;  // tone switch image first, then the main switch image
    };
    // With both switches on, ON is sent twice. With both off, OFF is sent twice. With exactly one
    // on, a single OFF is sent.
    const Row rows[] = {
        {1, 1, {TONE_ADF_ON, TONE_ADF_ON}},
        {1, 0, {TONE_ADF_OFF}},
        {0, 1, {TONE_ADF_OFF}},
        {0, 0, {TONE_ADF_OFF, TONE_ADF_OFF}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("main " + std::to_string(r.main) + " tone " + std::to_string(r.tone));
        radio_helper::set_switch(h(), radio_helper::kAdfMain, r.main != 0);
        radio_helper::set_switch(h(), radio_helper::kAdfTone, r.tone != 0);
        // Two updates show the tone is restated on every update, not only when a switch changes.
        for (int update = 0; update < 2; ++update) EXPECT_EQ(update_events(adf), r.events);
        EXPECT_EQ(el(adf, ADF_TONE).icon_index, r.tone);
        EXPECT_EQ(el(adf, ADF_MAIN).icon_index, r.main);
        // The lamp has image 0 with the main switch on and −1 with it off.
        EXPECT_EQ(el(adf, ADF_LAMP).icon_index, r.main ? 0 : -1);
        // The ident token is 1 only while both switches are on.
        EXPECT_EQ(h().vars().number(host::TOKEN_ADF_IDENT), r.main && r.tone ? 1.0 : 0.0);
    }
}

TEST_F(RadioTest, AdfMainSwitchOffStopsTheReceiverButNotTheToneSwitch) {
    start(3500);
    size_t before = plays();
    ASSERT_TRUE(click(adf, ADF_MAIN_AT).hit);
    EXPECT_FALSE(is_on(radio_helper::kAdfMain));
    EXPECT_EQ(plays(), before + 1);
    EXPECT_EQ(tooltip(adf, ADF_MAIN_AT), "ADF main switch (off)");

    h().frame();
    double card = el(adf, ADF_CARD).value;
    // A new frequency while the receiver is off must not move the card or show a readout.
    set_adf(6000);
    h().frame();
    EXPECT_EQ(el(adf, ADF_CARD).value, card) << "the card stays put";
    EXPECT_TRUE(el(adf, ADF_READOUT_BANDS_1_2).hidden);
    EXPECT_TRUE(el(adf, ADF_READOUT_BAND_3).hidden);
    EXPECT_EQ(el(adf, ADF_LAMP).icon_index, -1);
    EXPECT_EQ(el(adf_indicator, ADF_COMPASS_NEEDLE).value, 90.0) << "the indicator parks";

    before = plays();
    // Every knob area with both buttons: all eight clicks send nothing and play nothing.
    for (const int* at : {ADF_TUNE_UP, ADF_TUNE_DOWN, ADF_BAND_UP, ADF_BAND_DOWN})
        for (uint32_t flags : {MOUSE_LEFTSINGLE, MOUSE_RIGHTSINGLE})
            EXPECT_TRUE(h().click(*adf, at[0], at[1], flags).events.empty());
    EXPECT_EQ(plays(), before) << "the knobs do nothing";
    EXPECT_EQ(update_events(adf), (std::vector<uint32_t>{TONE_ADF_OFF, TONE_ADF_OFF}));
    // The band stays the one chosen at install, since the band knob was ignored.
    EXPECT_EQ(el(adf, ADF_MASK).icon_index, 1);

    ASSERT_TRUE(click(adf, ADF_TONE_AT).hit);
    EXPECT_TRUE(is_on(radio_helper::kAdfTone)) << "the tone switch works with the receiver off";
    EXPECT_EQ(plays(), before + 1);
    EXPECT_EQ(tooltip(adf, ADF_TONE_AT), "Tone switch (on)");
    // The tone switch turns on, but with main off only one OFF is sent.
    EXPECT_EQ(update_events(adf), std::vector<uint32_t>{TONE_ADF_OFF}) << "heard only with both on";

    ASSERT_TRUE(click(adf, ADF_MAIN_AT).hit);
    h().frame();
    EXPECT_EQ(el(adf, ADF_READOUT_BANDS_1_2).text, "0600.0");
    // The band is still 1, so 600.0 is drawn on band 1's scale: (600 − 200) × 0.5 = 200, past the
    // arc's 105.
    EXPECT_EQ(el(adf, ADF_CARD).value, (600.0 - 200.0) * 5 / 10) << "band 1's arc, as read";
    EXPECT_EQ(update_events(adf), (std::vector<uint32_t>{TONE_ADF_ON, TONE_ADF_ON}));
}

TEST_F(RadioTest, AdfReadoutShowsSixCharactersInTheBandsReadout) {
    struct Row {
        uint32_t install_tenths, tenths;
        const char* text;
        bool band_3;
    };
    // Four integer digits, zero-padded, plus one decimal: always six characters. Band 3 has its
    // own readout element, and the other one is hidden.
    const Row rows[] = {
        {3500, 3455, "0345.5", false}, {3500, 2000, "0200.0", false},
        {9000, 9999, "0999.9", true},  {9000, 10000, "1000.0", true},
        {9000, 12347, "1234.7", true}, {9000, 17500, "1750.0", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        start(r.install_tenths);
        set_adf(r.tenths);
        h().frame();
        size_t shown = r.band_3 ? ADF_READOUT_BAND_3 : ADF_READOUT_BANDS_1_2;
        size_t other = r.band_3 ? ADF_READOUT_BANDS_1_2 : ADF_READOUT_BAND_3;
        EXPECT_FALSE(el(adf, shown).hidden);
        EXPECT_TRUE(el(adf, other).hidden);
        EXPECT_EQ(el(adf, shown).text, r.text);
    }
}

TEST_F(RadioTest, AdfTooltipsFollowBandAndSwitches) {
    start(3500);
    EXPECT_EQ(tooltip(adf, ADF_BAND_DOWN), "Band selector (200-410 KHz)");
    EXPECT_EQ(tooltip(adf, ADF_TONE_AT), "Tone switch (off)");
    EXPECT_EQ(tooltip(adf, ADF_MAIN_AT), "ADF main switch (on)");
    EXPECT_EQ(tooltip(adf, ADF_FACE_AT), "ADF receiver");
    click(adf, ADF_BAND_UP);
    click(adf, ADF_BAND_UP);
    EXPECT_EQ(tooltip(adf, ADF_BAND_DOWN), "Band selector (850-1750 KHz)");
}

// ---- NAV1 -------------------------------------------------------------------------------------

TEST_F(RadioTest, NavDiscsAndTooltipShowTheFrequencyReadBeforeEachUpdate) {
    struct Row {
        uint32_t token;
        double mhz_disc, decimals_disc;
        const char* tooltip;
    };
    // Token digits follow an implied leading 1: 0x1080 is 110.80 MHz. The MHz disc shows the
    // frequency minus 108 (110.80 gives 2.8, 100.05 gives −7.95), and the decimals disc shows the
    // fraction.
    const Row rows[] = {
        {0x1080, 2.8, 0.8, "Navigation Radio NAV1 - 110.800 MHz"},
        {0x0880, 0.8, 0.8, "Navigation Radio NAV1 - 108.800 MHz"},
        {0x1795, 9.95, 0.95, "Navigation Radio NAV1 - 117.950 MHz"},
        {0x0800, 0.0, 0.0, "Navigation Radio NAV1 - 108.000 MHz"},
        {0x0005, -7.95, 0.05, "Navigation Radio NAV1 - 100.050 MHz"},
    };
    // One host for all rows. Each row writes the token and runs a frame, so the discs and tooltip
    // show the value read at that update.
    start();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tooltip);
        h().vars().set_unsigned(24, r.token);
        h().frame();
        EXPECT_NEAR(el(nav, NAV_MHZ_DISC).value_rotation, r.mhz_disc, 1e-9);
        EXPECT_NEAR(el(nav, NAV_DECIMALS_DISC).value_rotation, r.decimals_disc, 1e-12);
        EXPECT_EQ(tooltip(nav, NAV_DISCS_AT), r.tooltip);
    }
}

TEST_F(RadioTest, NavTuningKeepsWithin108And11795) {
    struct Row {
        uint32_t token;
        bool up, right;
        uint32_t event;  // 0: nothing sent
        double knob_delta;
        uint32_t token_after;
    };
    // A fine step is 0.05 MHz (knob 4.5), a whole step 1 MHz (knob 180). Results must stay within
    // 108.00–117.95, so 117.00 + 1 = 118.00 and 108.95 − 1 = 107.95 are refused.
    const Row rows[] = {
        {0x1790, true, false, NAV_FINE_UP, 4.5, 0x1795},
        {0x1795, true, false, 0, 0, 0x1795},
        {0x0805, false, false, NAV_FINE_DOWN, -4.5, 0x0800},
        {0x0800, false, false, 0, 0, 0x0800},
        {0x0995, true, false, NAV_FINE_UP, 4.5, 0x1000},  // the step carries into the MHz
        {0x1650, true, true, NAV_WHOLE_UP, 180, 0x1750},
        {0x1700, true, true, 0, 0, 0x1700},
        {0x1795, true, true, 0, 0, 0x1795},
        {0x0950, false, true, NAV_WHOLE_DOWN, -180, 0x0850},
        {0x0895, false, true, 0, 0, 0x0895},
        // 118.50, set by other means: both up steps refused, both down allowed
        {0x1850, true, false, 0, 0, 0x1850},
        {0x1850, true, true, 0, 0, 0x1850},
        {0x1850, false, false, NAV_FINE_DOWN, -4.5, 0x1845},
        {0x1850, false, true, NAV_WHOLE_DOWN, -180, 0x1750},
    };
    start();
    for (const Row& r : rows) {
        SCOPED_TRACE("token " + std::to_string(r.token) + (r.up ? " up" : " down") +
                     (r.right ? " right" : " left"));
        h().vars().set_unsigned(24, r.token);
        h().frame();
        double knob = el(nav, NAV_KNOB).value_rotation;
        size_t before = plays();
        host::ClickResult c = click(nav, r.up ? NAV_TUNE_UP : NAV_TUNE_DOWN,
                                    r.right ? MOUSE_RIGHTSINGLE : MOUSE_LEFTSINGLE);
        ASSERT_TRUE(c.hit);
        // NAV sends a single event per click, unlike the ADF's five.
        EXPECT_EQ(ids(c.events), r.event ? std::vector<uint32_t>{r.event} : std::vector<uint32_t>{});
        EXPECT_EQ(plays(), before);
        EXPECT_EQ(h().vars().unsigned_value(24), r.token_after);
        h().frame();
        EXPECT_EQ(el(nav, NAV_KNOB).value_rotation, knob + r.knob_delta);
    }
}

TEST_F(RadioTest, NavMainSwitchOffTakesTheToneWithItAndStopsTuning) {
    start(3500, 0x1080);
    EXPECT_FALSE(is_on(radio_helper::kNav1Tone)) << "install switches the tone off";
    size_t before = plays();
    // The tone switch sends TONE_NAV_ON, and the ident token becomes 1.
    host::ClickResult tone = click(nav, NAV_TONE_AT);
    EXPECT_EQ(ids(tone.events), std::vector<uint32_t>{TONE_NAV_ON});
    EXPECT_TRUE(is_on(radio_helper::kNav1Tone));
    EXPECT_EQ(h().vars().number(host::TOKEN_NAV1_IDENT), 1.0);
    EXPECT_EQ(tooltip(nav, NAV_TONE_AT), "Tone switch (on)");

    // Main off sends the tone off and switches the tone switch off with it.
    host::ClickResult off = click(nav, NAV_MAIN_AT);
    EXPECT_EQ(ids(off.events), std::vector<uint32_t>{TONE_NAV_OFF});
    EXPECT_FALSE(is_on(radio_helper::kNav1Main));
    EXPECT_FALSE(is_on(radio_helper::kNav1Tone));
    // Two click sounds: one for the tone switch, one for the main switch.
    EXPECT_EQ(plays(), before + 2);
    h().frame();
    EXPECT_EQ(el(nav, NAV_TONE).icon_index, 0);
    EXPECT_EQ(el(nav, NAV_MAIN).icon_index, 0);
    EXPECT_EQ(el(nav, NAV_LAMP).icon_index, -1);
    EXPECT_NEAR(el(nav, NAV_MHZ_DISC).value_rotation, 2.8, 1e-9) << "the discs still follow";
    EXPECT_EQ(tooltip(nav, NAV_MAIN_AT), "NAV1 main switch (off)");

    for (const int* at : {NAV_TUNE_UP, NAV_TUNE_DOWN})
        for (uint32_t flags : {MOUSE_LEFTSINGLE, MOUSE_RIGHTSINGLE})
            EXPECT_TRUE(h().click(*nav, at[0], at[1], flags).events.empty());
    // With main off, the tone switch neither moves, sends, nor clicks.
    EXPECT_TRUE(click(nav, NAV_TONE_AT).events.empty());
    EXPECT_FALSE(is_on(radio_helper::kNav1Tone));
    EXPECT_EQ(plays(), before + 2) << "neither the knob nor the tone switch clicks";
    EXPECT_TRUE(update_events(nav).empty()) << "the NAV receiver does not restate its tone";

    // Switching main on sends nothing and does not restore the tone.
    host::ClickResult on = click(nav, NAV_MAIN_AT);
    EXPECT_TRUE(on.events.empty());
    EXPECT_TRUE(is_on(radio_helper::kNav1Main));
    EXPECT_FALSE(is_on(radio_helper::kNav1Tone)) << "switching on leaves the tone off";
    EXPECT_EQ(ids(click(nav, NAV_TONE_AT).events), std::vector<uint32_t>{TONE_NAV_ON});
    EXPECT_EQ(ids(click(nav, NAV_TONE_AT).events), std::vector<uint32_t>{TONE_NAV_OFF});
}

// ---- the indicators follow the receivers through the host ----------------------------------

TEST_F(RadioTest, LandingIndicatorFollowsTheNavReceiverOntoALandingBeam) {
    start(3500, 0x1100);  // 111.00: no station
    h().frame();
    EXPECT_EQ(el(landing, LANDING_LOCALIZER).value, 0.0);
    // A right click on the down half steps 1 MHz: 111.00 becomes 110.00.
    click(nav, NAV_TUNE_DOWN, MOUSE_RIGHTSINGLE);  // 110.00
    // Six fine steps of 0.05 reach 110.30. A frame runs before each click.
    for (int i = 0; i < 6; ++i) {
        h().frame();
        click(nav, NAV_TUNE_UP);                     // 110.30, the landing beam
    }
    EXPECT_EQ(h().vars().unsigned_value(24), 0x1030u);
    h().frame();
    h().frame();
    EXPECT_EQ(el(landing, LANDING_LOCALIZER).value, -40.0);
    EXPECT_EQ(el(landing, LANDING_GLIDE_PATH).value, 12.0);
    EXPECT_EQ(h().vars().number(45), 90.0) << "the course selection follows the beam";
    EXPECT_EQ(tooltip(nav, NAV_DISCS_AT), "Navigation Radio NAV1 - 110.300 MHz");

    // Main off centres the localizer at the next frame, and main on restores tuning.
    click(nav, NAV_MAIN_AT);
    h().frame();
    EXPECT_EQ(el(landing, LANDING_LOCALIZER).value, 0.0) << "receiver off: needles centred";
    click(nav, NAV_MAIN_AT);
    h().frame();
    // One more fine step, 110.35, leaves the beam.
    click(nav, NAV_TUNE_UP);  // 110.35: the beam is lost
    h().frame();
    EXPECT_EQ(el(landing, LANDING_LOCALIZER).value, 0.0);
    EXPECT_EQ(h().vars().unsigned_value(46), 0u);
}

TEST_F(RadioTest, AdfIndicatorFollowsTuningOffAndOntoABeacon) {
    // 515.0 lies in band 2, so a coarse step moves 5 kHz.
    start(5150);  // band 2, 515.0: no beacon received
    h().frame();
    click(adf, ADF_TUNE_UP, MOUSE_RIGHTSINGLE);  // 520.0
    h().frame();
    EXPECT_EQ(adf_tenths(), 5200u);
    EXPECT_EQ(el(adf_indicator, ADF_COMPASS_NEEDLE).value, 140.0);
    EXPECT_EQ(el(adf, ADF_READOUT_BANDS_1_2).text, "0520.0");
    click(adf, ADF_TUNE_UP, MOUSE_RIGHTSINGLE);  // 525.0: nothing heard
    h().frame();
    // A tuning with no beacon heard shows the host's no-station bearing.
    EXPECT_EQ(el(adf_indicator, ADF_COMPASS_NEEDLE).value, host::ADF_NO_STATION_BEARING_DEG);
}

// ---- garbage in the frequency tokens -----------------------------------------------------

// Every callback of both receivers with frequency tokens that hold no decimal
// digits, the largest integers, or doubles written over integer tokens: defined
// values, images within their sets, texts within six characters.
TEST_F(RadioTest, GarbageFrequencyTokensGiveDefinedDisplays) {
    struct Row {
        uint32_t adf_16, adf_18, nav_24;
    };
    // Rows include all bits set, hex digits above 9, maximum signed and unsigned values, and zero.
    const Row rows[] = {
        {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
        {0xABCD, 0x1FF, 0xABCD},
        {0x0999, 0x109, 0xFFFF},
        {0, 0, 0},
        {0x7FFFFFFF, 0x100, 0x80000000},
    };
    // Two frames, then every click area of both gauges with both buttons, main switches pressed
    // twice so they end as they began, one more frame, and then the bounds on every display.
    auto exercise = [&] {
        for (int i = 0; i < 2; ++i) h().frame();
        for (const int* at : {ADF_TUNE_UP, ADF_TUNE_DOWN, ADF_BAND_UP, ADF_BAND_DOWN, ADF_TONE_AT,
                              ADF_MAIN_AT, ADF_MAIN_AT, ADF_TONE_AT})
            for (uint32_t flags : {MOUSE_LEFTSINGLE, MOUSE_RIGHTSINGLE}) h().click(*adf, at[0], at[1], flags);
        for (const int* at : {NAV_TUNE_UP, NAV_TUNE_DOWN, NAV_TONE_AT, NAV_MAIN_AT, NAV_MAIN_AT})
            for (uint32_t flags : {MOUSE_LEFTSINGLE, MOUSE_RIGHTSINGLE}) h().click(*nav, at[0], at[1], flags);
        h().frame();
        for (const int* at : {ADF_BAND_UP, ADF_TONE_AT, ADF_MAIN_AT, ADF_FACE_AT})
            EXPECT_NE(tooltip(adf, at), "(none)");
        // Whatever the token, the tooltip must keep its fixed prefix.
        EXPECT_EQ(tooltip(nav, NAV_DISCS_AT).rfind("Navigation Radio NAV1 - ", 0), 0u);
        for (size_t i : {ADF_CARD, ADF_TUNING_KNOB, ADF_BAND_KNOB})
            EXPECT_TRUE(std::isfinite(el(adf, i).value)) << i;
        // The band mask image stays within 0..3.
        EXPECT_GE(el(adf, ADF_MASK).icon_index, 0);
        EXPECT_LE(el(adf, ADF_MASK).icon_index, 3);
        for (size_t i : {ADF_READOUT_BAND_3, ADF_READOUT_BANDS_1_2})
            EXPECT_LE(el(adf, i).text.size(), 6u);
        for (size_t i : {NAV_MHZ_DISC, NAV_DECIMALS_DISC, NAV_KNOB})
            EXPECT_TRUE(std::isfinite(el(nav, i).value_rotation)) << i;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("tokens " + std::to_string(r.adf_16) + " " + std::to_string(r.adf_18) + " " +
                     std::to_string(r.nav_24));
        start();
        h().vars().set_unsigned(16, r.adf_16);
        h().vars().set_unsigned(18, r.adf_18);
        h().vars().set_unsigned(24, r.nav_24);
        h().remove_all();
        start();  // installs at the garbage too
        // The garbage is written after install, so the frames and clicks below read it.
        h().vars().set_unsigned(16, r.adf_16);
        h().vars().set_unsigned(18, r.adf_18);
        h().vars().set_unsigned(24, r.nav_24);
        exercise();
    }
    for (double v : {kNaN, kInf, -kInf, -1.0, 1e300}) {
        SCOPED_TRACE(v);
        start();
        // Doubles, including NaN and infinities, are written over tokens the receivers read as
        // integers.
        for (uint32_t token : {16u, 18u, 24u, 880u}) h().vars().set_number(token, v);
        exercise();
    }
}

// The host's side on its own: packing, carries and wrap-around of the steps.
TEST(RadioReceiversModel, StepsCarryAndWrapAsTheHostDoes) {
    struct Row {
        uint32_t start_tenths;
        uint32_t event, value;
        uint32_t tokens_16, tokens_18;
    };
    // Token 16 holds the hundreds, tens and units of the kHz as hex digits, and token 18 holds the
    // tenths plus 256 per thousand. 999.9 + 0.1 gives 0x0000 and 256. 1799.9 + 0.1 wraps to 100.0,
    // and 100.0 − 1 wraps to 1799.0. ADF_SET values with a digit above 9, or below 100.0 kHz,
    // change nothing.
    const Row adf_rows[] = {
        {4099, 0x1039E, 0, 0x0410, 0},       // 409.9 + 0.1 carries
        {9999, 0x1039E, 0, 0x0000, 256},     // 999.9 + 0.1 is 1000.0
        {10000, 0x1039D, 0, 0x0999, 9},      // and back
        {17999, 0x1039E, 0, 0x0100, 0},      // the top comes round to 100.0
        {1000, 0x103EF, 0, 0x0799, 256},     // 100.0 - 1 is 1799.0
        {3455, 0x103EE, 0, 0x0346, 5},
        {3455, 0x1024A, 0x4100, 0x0410, 0},
        {3455, 0x1024A, 0x17500, 0x0750, 256},
        {3455, 0x1024A, 0x4A00, 0x0345, 5},  // a digit above 9: unchanged
        {3455, 0x1024A, 0x0500, 0x0345, 5},  // 50.0 kHz is out of range: unchanged
    };
    for (const Row& r : adf_rows) {
        SCOPED_TRACE(std::to_string(r.start_tenths) + " event " + std::to_string(r.event));
        host::Variables vars;
        host::AircraftModel model(vars);
        host::set_adf_frequency_tenths(vars, r.start_tenths);
        // trigger returns true for an event the model knows, even when the value leaves the
        // frequency unchanged.
        EXPECT_TRUE(model.trigger(r.event, r.value));
        EXPECT_EQ(vars.unsigned_value(16), r.tokens_16);
        EXPECT_EQ(vars.unsigned_value(18), r.tokens_18);
    }
    struct NavRow {
        uint32_t token, event, token_after;
    };
    // NAV wraps within 108.00–117.95: 117.95 + 0.05 gives 108.00, and 117.55 + 1 gives 108.55.
    // Steps carry between the decimals and the MHz.
    const NavRow nav_rows[] = {
        {0x1795, 0x1038E, 0x0800}, {0x0800, 0x1038D, 0x1795}, {0x0995, 0x1038E, 0x1000},
        {0x1000, 0x1038D, 0x0995}, {0x1755, 0x10069, 0x0855}, {0x0850, 0x10068, 0x1750},
        {0x1080, 0x10069, 0x1180}, {0xABCD, 0x1038E, 0xABCD},  // no digits: unchanged
    };
    for (const NavRow& r : nav_rows) {
        SCOPED_TRACE(std::to_string(r.token) + " event " + std::to_string(r.event));
        host::Variables vars;
        host::AircraftModel model(vars);
        vars.set_unsigned(24, r.token);
        EXPECT_TRUE(model.trigger(r.event, 0));
        EXPECT_EQ(vars.unsigned_value(24), r.token_after);
    }
}

}  // namespace
