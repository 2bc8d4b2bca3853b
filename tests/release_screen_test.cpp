// The panel the release ships (release/Panel/panel.cfg, with the backgrounds
// `art-gen --panel` draws for it) on a pilot's screen: what shows at start, how
// much of the screen is left to see out, and whether each window can be closed
// again by a button the pilot can reach while it is open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/files/panel_config.h"
#include "host/render/render.h"
#include "host/sim/stand_in_host.h"

namespace {

namespace fs = std::filesystem;

struct Screen {
    const char* name;
    int width = 0, height = 0;  // 0: the panel's own default screen
};
void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

// The released panel folder, drawn once: panel.cfg and its backgrounds.
const fs::path& panel_folder() {
    static const fs::path folder = [] {
        fs::path dir = fs::temp_directory_path() / ("release_screen_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(fs::path(SOURCE_DIR) / "release/Panel/panel.cfg", dir / "panel.cfg");
        const std::string command = std::string(BIN_DIR) + "/art-gen --panel " + dir.string();
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return dir;
    }();
    return folder;
}

class ReleasedPanelOnScreen : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        host_.add_module_dir(MODULE_DIR);
        if (GetParam().width > 0) host_.set_screen(GetParam().width, GetParam().height);
        host_.load_panel(host::read_panel_config((panel_folder() / "panel.cfg").string()));
        host_.install_all();
        host_.frame();
        screen_ = renderer_.screen();
        main_ = host_.panel().main_window();
        ASSERT_NE(main_, nullptr);
    }

    // The gauge's middle on the screen picture.
    std::pair<int, int> middle_on_screen(const host::GaugeInstance& g) {
        const host::PanelWindow* window = nullptr;
        for (const host::PanelWindow& w : host_.panel().windows)
            if (w.number == g.window) window = &w;
        const host::WindowPlacement& p = renderer_.placement(*window);
        const host::PixelSize size = renderer_.panel_size(const_cast<host::GaugeInstance&>(g));
        return {p.x + int(g.line.x * p.scale_x) + size.width / 2, p.y + int(g.line.y * p.scale_y) + size.height / 2};
    }

    void open_every_window() {
        for (const host::PanelWindow& w : host_.panel().windows)
            if (w.ident >= 0) host_.window_visible()[w.ident] = true;
        host_.frame();
    }

    host::Host host_;
    host::Renderer renderer_{host_};
    host::PixelSize screen_;
    const host::PanelWindow* main_ = nullptr;
};

TEST_P(ReleasedPanelOnScreen, LoadsWithoutProblemsAndEveryWindowFitsTheScreen) {
    for (const host::PanelWindow& w : host_.panel().windows) {
        if (w.vcockpit) continue;
        const host::WindowPlacement& p = renderer_.placement(w);
        EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x + p.size.width <= screen_.width &&
                    p.y + p.size.height <= screen_.height)
            << w.label() << " at " << p.x << "," << p.y << " " << p.size.width << "x" << p.size.height;
    }
    for (const std::string& p : host_.problems()) ADD_FAILURE() << p;
}

// Only the main panel at start, and it leaves the upper third of the screen to
// see out of, at full width of the view.
TEST_P(ReleasedPanelOnScreen, OnlyTheMainPanelShowsAtStartAndItLeavesTheViewAbove) {
    for (const host::PanelWindow& w : host_.panel().windows) {
        if (w.vcockpit || &w == main_) continue;
        auto shown = host_.window_visible().find(w.ident);
        EXPECT_TRUE(shown != host_.window_visible().end() && !shown->second) << w.label() << " shows at start";
    }
    const host::WindowPlacement& p = renderer_.placement(*main_);
    EXPECT_GE(3 * p.y, screen_.height - 3) << "the main panel starts at row " << p.y << " of " << screen_.height;
    EXPECT_EQ(p.y + p.size.height, screen_.height) << "the main panel stands on the bottom edge";
    // Its gauges keep their shape: the same scale across and down, within a pixel.
    EXPECT_NEAR(p.scale_x, p.scale_y, 1.0 / main_->size_y);
}

// With every window open at once, each one that is not the main panel can be
// closed by a button the pilot reaches: the frontmost gauge at the button's
// middle on the screen is that button, and a click there closes the window.
TEST_P(ReleasedPanelOnScreen, EveryWindowCanBeClosedByAButtonReachableWhileItIsOpen) {
    for (const host::PanelWindow& w : host_.panel().windows) {
        if (w.vcockpit || &w == main_) continue;
        SCOPED_TRACE(w.label());
        ASSERT_GE(w.ident, 0) << "a window without an ident cannot be opened by a button";
        std::vector<std::string> tried;
        bool closed = false;
        for (const auto& g : host_.instances()) {
            if (closed) break;
            const std::string name = g->name();
            const bool button = name == "Close_Subpanel" || (name.size() > 7 && name.substr(name.size() - 7) == "_Toggle");
            if (!button) continue;
            open_every_window();
            auto [x, y] = middle_on_screen(*g);
            host::Renderer::PanelHit hit = renderer_.gauge_at(x, y);
            if (hit.gauge != g.get()) {
                tried.push_back(name + " (covered)");
                continue;
            }
            host_.click(*g, hit.x, hit.y, MOUSE_LEFTSINGLE);
            closed = !host_.window_visible()[w.ident];
            if (!closed) tried.push_back(name);
        }
        EXPECT_TRUE(closed) << "no reachable button closes it; buttons tried: " << ::testing::PrintToString(tried);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ReleasedPanelOnScreen,
                         ::testing::Values(Screen{"default", 0, 0}, Screen{"s1024x768", 1024, 768},
                                           Screen{"s1600x1200", 1600, 1200}),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

}  // namespace
