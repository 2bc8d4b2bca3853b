// The COM set, the transponder and the NAV/GPS switch through the stand-in host,
// with the module linked into the test (so that the radio switch block can be
// read and set) and its generated click sounds as resources: WAVE 10 and 30.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host.h"
#include "module/korvane.h"
#include "module/panel_state.h"
#include "tests/sound_test_support.h"

namespace com_xpdr {

using namespace sound_test;

constexpr uint32_t kLeft = MOUSE_LEFTSINGLE;
constexpr uint32_t kRight = MOUSE_RIGHTSINGLE;
constexpr uint32_t kLeftHeld = MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT;

// Bytes of the click sounds' data chunks, as the art generator writes them.
constexpr uint32_t kWave10Bytes = 3828, kWave30Bytes = 6014;

class RadioFixture : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        com1_main_switch = 1;
        xpdr_main_switch = 1;
        host_ = std::make_unique<host::Host>();
        host::ResourceSet resources;
        for (int id : {10, 30}) {
            if (!with_waves()) break;
            Bytes wave = module_wave_file(id);
            ASSERT_FALSE(wave.empty()) << "the art generator writes korvane_wave_" << id << ".wav";
            resources.add(host::Resource{"WAVE", uint32_t(id), 1036, wave});
        }
        std::string error;
        ASSERT_NE(host_->attach_module("Korvane", korvane_linkage(), &ImportTable, std::move(resources),
                                       &error),
                  nullptr)
            << error;
    }
    void TearDown() override {
        if (host_) {
            for (const std::string& p : host_->problems()) ADD_FAILURE() << p;
            host_.reset();  // removes every gauge
        }
        com1_main_switch = 1;
        xpdr_main_switch = 1;
        SoundFixture::TearDown();
    }

    // False: the module carries no click sounds, so sound goes off at the first install.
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
