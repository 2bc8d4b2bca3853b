// The released archive's own panel, as a pilot installs it: Panel/panel.cfg of
// the unpacked archive (RELEASE_DIR, unpacked by the release_unpack test) with
// the modules from the archive's Gauges/ folder and from nowhere else. Run by
// the i386 runner, which loads those .gau files under qemu: every gauge of both
// modules is placed, the panel runs frames, and every gauge takes a click,
// every call between host and module checked by the trampoline.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "host/files/panel_config.h"
#include "host/sim/stand_in_host.h"

namespace {

std::string release_dir() {
    const char* dir = std::getenv("RELEASE_DIR");
    return dir != nullptr ? dir : "";
}

class ReleasedPanel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(release_dir().empty()) << "RELEASE_DIR names the unpacked archive";
        host_.add_module_dir(release_dir() + "/Gauges");
        host::PanelConfig config = host::read_panel_config(release_dir() + "/Panel/panel.cfg");
        host_.load_panel(config);
        host_.install_all();
        for (int i = 0; i < 5; ++i) host_.frame();
    }

    void expect_no_problems() {
        for (const std::string& p : host_.problems()) ADD_FAILURE() << p;
    }

    host::Host host_;
};

TEST_F(ReleasedPanel, LoadsTheArchivesOwnModulesAndPlacesEveryGauge) {
    expect_no_problems();
    std::set<std::string> placed;
    std::set<const host::LoadedModule*> modules;
    for (const auto& g : host_.instances()) {
        placed.insert(g->module->name() + "!" + g->name());
        modules.insert(g->module);
    }
    ASSERT_EQ(modules.size(), 2u);
    for (const host::LoadedModule* m : modules) {
        EXPECT_EQ(m->path().rfind(release_dir() + "/Gauges/", 0), 0u) << m->path();
        for (GAUGEHDR* g : m->gauges())
            EXPECT_TRUE(placed.count(m->name() + "!" + g->gauge_name)) << g->gauge_name << " is not on the panel";
    }
}

TEST_F(ReleasedPanel, EveryGaugeTakesAClickAndThePanelRunsOn) {
    for (const auto& g : host_.instances()) {
        SCOPED_TRACE(g->name());
        // Its first clickable area in the middle; a gauge without one in its corner.
        const host::MouseArea* area = nullptr;
        for (const host::MouseArea& a : g->mouse.areas)
            if (area == nullptr && a.rect->rect_type == MOUSE_RECT_CHILD &&
                (a.rect->mouse_flags & (MOUSE_LEFTSINGLE | MOUSE_RIGHTSINGLE)) != 0)
                area = &a;
        if (area != nullptr) {
            const uint32_t flags = (area->rect->mouse_flags & MOUSE_LEFTSINGLE) ? MOUSE_LEFTSINGLE : MOUSE_RIGHTSINGLE;
            EXPECT_TRUE(host_.click(*g, area->box.x + area->box.w / 2, area->box.y + area->box.h / 2, flags).hit);
        } else {
            host_.click(*g, 0, 0, MOUSE_LEFTSINGLE);
        }
        host_.frame();
    }
    for (int i = 0; i < 20; ++i) host_.frame();
    expect_no_problems();
}

}  // namespace
