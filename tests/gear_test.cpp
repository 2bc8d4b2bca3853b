// Gear_Lamps and Gear_Lever through the stand-in host: green lamps down and
// locked, red lamps flashing from the host's time while a leg travels, the lamp
// test with its click, the lever image, and the host's gear (lever toggle, legs
// travelling frame by frame). The module is loaded from its file afresh for each
// test, with the click sound it carries.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "host/sim/stand_in_host.h"
#include "tests/sound_test_support.h"

namespace {

using namespace sound_test;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

constexpr uint32_t TOKEN_LEVER = 331, TOKEN_LEFT_LEG = 333, TOKEN_RIGHT_LEG = 334, TOKEN_TIME = 604;
constexpr uint32_t EVENT_GEAR_TOGGLE = 0x10022;
// Gear_Lamps chain: plate, test switch, right red, right green, left red, left green.
constexpr size_t TEST_SWITCH = 1, RIGHT_RED = 2, RIGHT_GREEN = 3, LEFT_RED = 4, LEFT_GREEN = 5;
constexpr size_t LEVER = 1;  // Gear_Lever chain: base, lever
constexpr int LIT = 0, DARK = -1;
constexpr int kSwitchX = 100, kSwitchY = 150;  // inside the test switch (64, 127, 74, 50)

// Times at which both red lamps are in the lit and in the dark half of their periods.
constexpr double kLitTime = 0.4;   // fmod 0.4 > 0.255 and > 0.26
constexpr double kDarkTime = 0.1;  // fmod 0.1

class GearTest : public StandInFixture {
protected:
    void SetUp() override {
        StandInFixture::SetUp();
        start();
    }
    // A fresh host with both gauges installed; with `with_sound` false the
    // platform finds none of the module's resources, so its sound goes off at
    // the first install.
    void start(bool with_sound = true) {
        host_.reset();
        host_ = std::make_unique<host::Host>();
        host_->add_module_dir(MODULE_DIR);
        std::string error;
        host::LoadedModule* module = host_->load_module("Korvane", &error);
        ASSERT_NE(module, nullptr) << error;
        const host::Resource* wave = module->resources().find("WAVE", 10);
        ASSERT_NE(wave, nullptr) << "the module carries WAVE 10";
        wave_ = wave->bytes;
        if (!with_sound) stand_in_clear_resources(reinterpret_cast<void*>(module->resource_handle()));
        lamps_ = host_->add_gauge("Korvane", "Gear_Lamps", host::GaugeLine{}, 0, &error);
        ASSERT_NE(lamps_, nullptr) << error;
        lever_ = host_->add_gauge("Korvane", "Gear_Lever", host::GaugeLine{}, 0, &error);
        ASSERT_NE(lever_, nullptr) << error;
        host_->install_all();
    }
    void TearDown() override {
        if (host_) {
            // A lamp test left running ends here: the module's state outlives the test.
            for (int i = 0; i < 30; ++i) host_->update(*lamps_);
            EXPECT_TRUE(host_->problems().empty()) << host_->problems().front();
            host_.reset();
        }
        StandInFixture::TearDown();
    }

    // Both legs at `extension`, the running time at `time_s`, one update of the lamps.
    void show(double extension, double time_s) {
        host_->vars().set_number(TOKEN_LEFT_LEG, extension);
        host_->vars().set_number(TOKEN_RIGHT_LEG, extension);
        host_->vars().set_number(TOKEN_TIME, time_s);
        host_->update(*lamps_);
    }
    int lamp(size_t element) const { return lamps_->elements[element].icon_index; }
    bool all_lamps(int state) const {
        return lamp(RIGHT_RED) == state && lamp(RIGHT_GREEN) == state && lamp(LEFT_RED) == state &&
               lamp(LEFT_GREEN) == state;
    }
    int lever_image(double position) {
        host_->vars().set_number(TOKEN_LEVER, position);
        host_->update(*lever_);
        return lever_->elements[LEVER].icon_index;
    }

    std::unique_ptr<host::Host> host_;
    host::GaugeInstance* lamps_ = nullptr;
    host::GaugeInstance* lever_ = nullptr;
    Bytes wave_;
};

// Green: lit above 16300. Red: flashing from 50 to 16300 inclusive, dark outside.
TEST_F(GearTest, LampsFollowTheLegExtension) {
    struct Row {
        double extension;
        int green, red_in_lit_half;
    };
    const Row rows[] = {
        {16384, LIT, DARK},   {16300.5, LIT, DARK}, {1e300, LIT, DARK},  {kInf, LIT, DARK},
        {16300, DARK, LIT},   {8000, DARK, LIT},    {50, DARK, LIT},
        {49.99, DARK, DARK},  {0, DARK, DARK},      {-20, DARK, DARK},   {-kInf, DARK, DARK},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("extension " + std::to_string(r.extension));
        show(r.extension, kLitTime);
        EXPECT_EQ(lamp(LEFT_GREEN), r.green);
        EXPECT_EQ(lamp(RIGHT_GREEN), r.green);
        EXPECT_EQ(lamp(LEFT_RED), r.red_in_lit_half);
        EXPECT_EQ(lamp(RIGHT_RED), r.red_in_lit_half);
        show(r.extension, kDarkTime);
        EXPECT_EQ(lamp(LEFT_RED), DARK) << "dark in the first half of the period";
        EXPECT_EQ(lamp(RIGHT_RED), DARK);
        EXPECT_EQ(lamp(LEFT_GREEN), r.green) << "the green lamps do not flash";
    }
}

TEST_F(GearTest, EachLegDrivesOnlyItsOwnLamps) {
    host_->vars().set_number(TOKEN_LEFT_LEG, 16384);
    host_->vars().set_number(TOKEN_RIGHT_LEG, 8000);
    host_->vars().set_number(TOKEN_TIME, kLitTime);
    host_->update(*lamps_);
    EXPECT_EQ(lamp(LEFT_GREEN), LIT);
    EXPECT_EQ(lamp(LEFT_RED), DARK);
    EXPECT_EQ(lamp(RIGHT_GREEN), DARK);
    EXPECT_EQ(lamp(RIGHT_RED), LIT);
}

// The left lamp's period is 0.51 s, the right one's 0.52 s; lit in the second half.
// A negative time flashes the same way; a time that is no finite number keeps the
// red lamps of a travelling leg lit.
TEST_F(GearTest, RedLampsFlashFromTheRunningTime) {
    struct Row {
        double time_s;
        int left, right;
    };
    const Row rows[] = {
        {10.3, DARK, LIT},    // fmod(10.3, 0.51) = 0.1, fmod(10.3, 0.52) = 0.42
        {0.256, LIT, DARK},   // between the two half periods
        {0.255, DARK, DARK},  // exactly half of 0.51 is still dark
        {0.5, LIT, LIT},
        {0.0, DARK, DARK},
        {-0.1, LIT, LIT},     // phase 0.41 and 0.42
        {-0.4, DARK, DARK},   // phase 0.11 and 0.12
        {kNaN, LIT, LIT},
        {kInf, LIT, LIT},
        {-kInf, LIT, LIT},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("time " + std::to_string(r.time_s));
        show(8000, r.time_s);
        EXPECT_EQ(lamp(LEFT_RED), r.left);
        EXPECT_EQ(lamp(RIGHT_RED), r.right);
    }
    show(16384, kNaN);
    EXPECT_EQ(lamp(LEFT_RED), DARK) << "down and locked stays dark without a clock too";
    show(0, kInf);
    EXPECT_EQ(lamp(RIGHT_RED), DARK) << "up stays dark without a clock too";
}

// A click lights all four lamps and throws the test switch for 26 updates, and clicks once.
TEST_F(GearTest, LampTestLightsEverythingFor26UpdatesAtAnyGearPosition) {
    for (double extension : {0.0, 8000.0, 16384.0}) {
        SCOPED_TRACE("extension " + std::to_string(extension));
        stand_in_reset();
        show(extension, kDarkTime);
        host::ClickResult c = host_->click(*lamps_, kSwitchX, kSwitchY, MOUSE_LEFTSINGLE);
        ASSERT_TRUE(c.hit);
        EXPECT_TRUE(c.events.empty()) << "the lamp test is the module's own";
        EXPECT_EQ(sound_calls(STAND_IN_BUFFER_PLAY).size(), 1u);
        for (int update = 1; update <= 26; ++update) {
            show(extension, kDarkTime);
            ASSERT_TRUE(all_lamps(LIT)) << "update " << update;
            ASSERT_EQ(lamp(TEST_SWITCH), 1) << "update " << update;
        }
        show(extension, kDarkTime);
        EXPECT_EQ(lamp(TEST_SWITCH), 0) << "the 27th update ends the test";
        EXPECT_EQ(lamp(LEFT_GREEN), extension > 16300 ? LIT : DARK);
        EXPECT_EQ(lamp(LEFT_RED), DARK);
    }
}

TEST_F(GearTest, AClickDuringTheTestStartsItAgainAndClicksAgain) {
    show(0, kDarkTime);
    host_->click(*lamps_, kSwitchX, kSwitchY, MOUSE_LEFTSINGLE);
    for (int i = 0; i < 20; ++i) show(0, kDarkTime);
    host_->click(*lamps_, kSwitchX, kSwitchY, MOUSE_LEFTSINGLE);
    EXPECT_EQ(sound_calls(STAND_IN_BUFFER_PLAY).size(), 2u);
    for (int i = 0; i < 26; ++i) {
        show(0, kDarkTime);
        ASSERT_TRUE(all_lamps(LIT)) << "update " << i + 1 << " after the second click";
    }
    show(0, kDarkTime);
    EXPECT_TRUE(all_lamps(DARK));
    EXPECT_EQ(lamp(TEST_SWITCH), 0);
}

// Service 2 loads WAVE 10 into the gauge's buffer; service 12 releases it and the device.
TEST_F(GearTest, TheClickIsWave10FromInstallToRemoval) {
    auto created = sound_calls(STAND_IN_SOUND_CREATE_BUFFER);
    ASSERT_EQ(created.size(), 1u);
    STAND_IN_BUFFER_INFO info{};
    ASSERT_TRUE(stand_in_buffer_info(created[0].object, &info));
    EXPECT_EQ(Bytes(info.bytes, info.bytes + info.description.dwBufferBytes), chunk_data(wave_, "data"));
    host_->click(*lamps_, kSwitchX, kSwitchY, MOUSE_LEFTSINGLE);
    auto plays = sound_calls(STAND_IN_BUFFER_PLAY);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].object, created[0].object);
    EXPECT_EQ(plays[0].args[2], 0u) << "played once, not looping";

    for (int i = 0; i < 30; ++i) host_->update(*lamps_);
    host_->remove_all();
    EXPECT_EQ(sound_calls(STAND_IN_BUFFER_RELEASE).size(), 1u);
    EXPECT_EQ(sound_calls(STAND_IN_SOUND_RELEASE).size(), 1u);
    EXPECT_EQ(added().devices, 0u);
    EXPECT_EQ(added().buffers, 0u);
    host_.reset();
}

TEST_F(GearTest, LampTestWorksSilentlyWithoutSound) {
    const size_t buffers_before = sound_calls(STAND_IN_SOUND_CREATE_BUFFER).size();
    start(/*with_sound=*/false);
    EXPECT_EQ(sound_calls(STAND_IN_SOUND_CREATE_BUFFER).size(), buffers_before) << "sound is off";
    show(0, kDarkTime);
    host_->click(*lamps_, kSwitchX, kSwitchY, MOUSE_LEFTSINGLE);
    EXPECT_TRUE(sound_calls(STAND_IN_BUFFER_PLAY).empty());
    show(0, kDarkTime);
    EXPECT_TRUE(all_lamps(LIT));
}

TEST_F(GearTest, OnlyTheTestSwitchAnswersTheLeftButton) {
    show(0, kDarkTime);
    EXPECT_FALSE(host_->click(*lamps_, 63, 150, MOUSE_LEFTSINGLE).hit);
    EXPECT_FALSE(host_->click(*lamps_, 100, 177, MOUSE_LEFTSINGLE).hit);
    EXPECT_FALSE(host_->click(*lamps_, kSwitchX, kSwitchY, MOUSE_RIGHTSINGLE).hit);
    EXPECT_TRUE(sound_calls(STAND_IN_BUFFER_PLAY).empty());
    show(0, kDarkTime);
    EXPECT_EQ(lamp(TEST_SWITCH), 0);
}

// Host failure 20 (action 3) hides the lamps, even during a lamp test.
TEST_F(GearTest, FailureTwentyHidesTheLamps) {
    host_->click(*lamps_, kSwitchX, kSwitchY, MOUSE_LEFTSINGLE);
    host_->set_failure(20, true);
    show(16384, kLitTime);
    for (size_t e : {RIGHT_RED, RIGHT_GREEN, LEFT_RED, LEFT_GREEN}) EXPECT_TRUE(lamps_->elements[e].hidden) << e;
    EXPECT_FALSE(lamps_->elements[TEST_SWITCH].hidden);
    host_->set_failure(20, false);
    show(16384, kLitTime);
    EXPECT_FALSE(lamps_->elements[LEFT_GREEN].hidden);
}

TEST_F(GearTest, LeverShowsDownFrom16000) {
    struct Row {
        double position;
        int image;
    };
    const Row rows[] = {{0, 0}, {15999.99, 0}, {16000, 1}, {16384, 1}, {kNaN, 0}, {kInf, 1}, {-kInf, 0}};
    for (const Row& r : rows) EXPECT_EQ(lever_image(r.position), r.image) << r.position;
}

// The host sends the gear toggle for every click and every repeat of a held button.
TEST_F(GearTest, LeverClicksMakeTheHostToggleTheGearLever) {
    EXPECT_EQ(lever_image(16384), 1);
    const uint32_t held = MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT;
    for (int image : {0, 1, 0}) {
        host::ClickResult c = host_->click(*lever_, 35, 40, held);
        ASSERT_TRUE(c.hit);
        ASSERT_EQ(c.events.size(), 1u);
        EXPECT_EQ(c.events[0].id, EVENT_GEAR_TOGGLE);
        EXPECT_EQ(c.rect->cursor, CURSOR_DOWNARROW);
        host_->update(*lever_);
        EXPECT_EQ(lever_->elements[LEVER].icon_index, image);
    }
    EXPECT_FALSE(host_->click(*lever_, 35, 40, MOUSE_RIGHTSINGLE).hit);
}

// After the toggle the legs travel frame by frame: red lamps flash on the way,
// the left leg arrives first, and the green lamps light once each is locked.
TEST_F(GearTest, TheHostsLegsFollowTheLeverFrameByFrame) {
    host_->frame();
    EXPECT_TRUE(lamp(LEFT_GREEN) == LIT && lamp(RIGHT_GREEN) == LIT) << "on the ground, gear down";
    host_->click(*lever_, 35, 40, MOUSE_LEFTSINGLE);  // up
    int frames_with_red = 0, frames_to_left_up = -1, frames_to_right_up = -1;
    for (int f = 1; f <= 18 * 8; ++f) {
        host_->frame();
        if (lamp(LEFT_RED) == LIT || lamp(RIGHT_RED) == LIT) ++frames_with_red;
        if (frames_to_left_up < 0 && host_->vars().number(TOKEN_LEFT_LEG) < 50) frames_to_left_up = f;
        if (frames_to_right_up < 0 && host_->vars().number(TOKEN_RIGHT_LEG) < 50) frames_to_right_up = f;
    }
    EXPECT_GT(frames_with_red, 18);
    ASSERT_GT(frames_to_left_up, 0);
    ASSERT_GT(frames_to_right_up, 0);
    EXPECT_LT(frames_to_left_up, frames_to_right_up);
    EXPECT_EQ(host_->vars().number(TOKEN_LEFT_LEG), 0.0);
    EXPECT_TRUE(all_lamps(DARK));

    host_->click(*lever_, 35, 40, MOUSE_LEFTSINGLE);  // down again
    for (int f = 0; f < 18 * 8; ++f) host_->frame();
    EXPECT_EQ(host_->vars().number(TOKEN_RIGHT_LEG), 16384.0);
    EXPECT_EQ(lamp(LEFT_GREEN), LIT);
    EXPECT_EQ(lamp(RIGHT_GREEN), LIT);
}

TEST_F(GearTest, TooltipsAreTheHostsNumbers) {
    EXPECT_EQ(host_->tooltip(*lever_, 10, 10), host::host_tooltip_text(0x3131));
    EXPECT_EQ(host_->tooltip(*lamps_, 10, 10), host::host_tooltip_text(0xAB31));
}

}  // namespace
