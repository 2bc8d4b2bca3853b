// The COM set, the transponder and the NAV/GPS switch through the stand-in host,
// the module loaded from its file afresh for each test with the click sounds it
// carries (WAVE 10 and 30); the radio switch block is read and set on the radios'
// switches.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/sim/stand_in_host.h"
#include "tests/radio_switch_helper.h"
#include "tests/sound_test_support.h"

namespace com_xpdr {

using namespace sound_test;

constexpr uint32_t kLeft = MOUSE_LEFTSINGLE;
constexpr uint32_t kRight = MOUSE_RIGHTSINGLE;
constexpr uint32_t kLeftHeld = MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT;

// Bytes of the click sounds' data chunks, as the art generator writes them.
constexpr uint32_t kWave10Bytes = 3828, kWave30Bytes = 6014;

class RadioFixture : public StandInFixture {
protected:
    void SetUp() override {
        StandInFixture::SetUp();
        host_ = std::make_unique<host::Host>();
        host_->add_module_dir(MODULE_DIR);
        std::string error;
        host::LoadedModule* module = host_->load_module("Korvane", &error);
        ASSERT_NE(module, nullptr) << error;
        for (uint32_t id : {10u, 30u})
            ASSERT_NE(module->resources().find("WAVE", id), nullptr) << "the module carries WAVE " << id;
        if (!with_waves()) stand_in_clear_resources(reinterpret_cast<void*>(module->resource_handle()));
    }
    void TearDown() override {
        if (host_) {
            for (const std::string& p : host_->problems()) ADD_FAILURE() << p;
            host_.reset();  // removes every gauge, unloads the module
        }
        StandInFixture::TearDown();
    }

    // False: the platform finds none of the module's resources, so sound goes off
    // at the first install.
    virtual bool with_waves() const { return true; }

    // One instance of `gauge`, installed.
    host::GaugeInstance* install(const char* gauge) {
        std::string error;
        host::GaugeInstance* g = host_->add_gauge("Korvane", gauge, host::GaugeLine{}, 0, &error);
        EXPECT_NE(g, nullptr) << error;
        host_->install_all();
        return g;
    }

    // The key events of one click, with the clicks it played.
    struct Clicked {
        bool hit = false;
        std::vector<uint32_t> events;
        size_t sounds = 0;
    };
    Clicked click(host::GaugeInstance& g, int x, int y, uint32_t flags) {
        size_t plays_before = sound_calls(STAND_IN_BUFFER_PLAY).size();
        host::ClickResult r = host_->click(g, x, y, flags);
        Clicked c;
        c.hit = r.hit;
        for (const host::KeyEvent& e : r.events) c.events.push_back(e.id);
        c.sounds = sound_calls(STAND_IN_BUFFER_PLAY).size() - plays_before;
        return c;
    }

    // Bytes of the one click buffer the gauges made at install, or 0.
    uint32_t click_buffer_bytes() {
        auto created = sound_calls(STAND_IN_SOUND_CREATE_BUFFER);
        if (created.size() != 1) return 0;
        STAND_IN_BUFFER_INFO info{};
        if (!stand_in_buffer_info(created[0].object, &info)) return 0;
        return info.description.dwBufferBytes;
    }

    std::string tooltip(host::GaugeInstance& g, int x, int y) {
        return host_->tooltip(g, x, y).value_or("(none)");
    }

    std::unique_ptr<host::Host> host_;
};

}  // namespace com_xpdr
