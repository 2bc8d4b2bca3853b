// The kept panel picture (Renderer::panel_frame) against pictures drawn afresh:
// after frames where flight values, the panel light and the open windows change,
// it holds the same pixels as a new renderer's picture, and a frame where nothing
// changed draws nothing. Also the bound of the aircraft model's event log.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/sim/stand_in_host.h"
#include "host/render/render.h"

namespace {

const std::pair<uint32_t, double> kCruise[] = {
    {61, 190}, {74, 6500}, {65, 384}, {69, 12},  {70, -300}, {78, 3},
    {80, -12}, {84, 255},  {855, 260}, {39, 25}, {40, 30},   {41, -25},
};

struct Panel {
    host::Host host;
    host::Renderer renderer{host};

    Panel() {
        host.add_module_dir(MODULE_DIR);
        for (auto [token, value] : kCruise) host.vars().set_number(token, value);
        host.load_panel(host::read_panel_config(std::string(SOURCE_DIR) + "/examples/panel.cfg"));
        host.install_all();
        host.frame();
    }

    void fly(int frame) {
        double t = frame * 0.37;
        auto& v = host.vars();
        v.set_number(61, 190 + 40 * std::sin(t));
        v.set_number(74, 6500 + 800 * std::sin(t * 0.7));
        v.set_number(69, 25 * std::sin(t * 1.3));
        v.set_number(70, -300 + 600 * std::sin(t));
        v.set_number(84, std::fmod(255 + frame * 7.3, 360.0));
        v.set_number(39, 25 + 40 * std::sin(t));
        v.set_number(40, 30 * std::sin(t));
        host.frame();
    }
};

// Pixels of two RGB24 pictures that differ, or -1 when their sizes differ.
long differing_pixels(cairo_surface_t* a, cairo_surface_t* b) {
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return -1;
    long n = 0;
    for (int y = 0; y < h; ++y) {
        auto* ra = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(a) +
                                                     size_t(y) * size_t(cairo_image_surface_get_stride(a)));
        auto* rb = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(b) +
                                                     size_t(y) * size_t(cairo_image_surface_get_stride(b)));
        for (int x = 0; x < w; ++x) n += (ra[x] & 0xFFFFFF) != (rb[x] & 0xFFFFFF);
    }
    return n;
}

TEST(PanelFrame, KeptPictureMatchesAFreshOneAfterEveryKindOfChange) {
    Panel p;
    ASSERT_FALSE(p.host.panel().windows.empty());
    // Frames that move the instruments, then the panel light, then a window opened
    // by its toggle event and closed again (the picture changes size).
    enum class Step { fly, night, day, toggle };
    const Step steps[] = {Step::fly, Step::fly,   Step::fly, Step::night, Step::fly, Step::day,
                          Step::fly, Step::toggle, Step::fly, Step::toggle, Step::fly};
    p.renderer.panel_frame();
    int frame = 0;
    for (Step step : steps) {
        switch (step) {
        case Step::fly:
            p.fly(++frame);
            break;
        case Step::night:
            p.renderer.set_night(true);
            break;
        case Step::day:
            p.renderer.set_night(false);
            break;
        case Step::toggle:
            p.host.toggle_window(50);  // the radio stack
            break;
        }
        cairo_surface_t* kept = p.renderer.panel_frame();
        host::Renderer fresh(p.host);
        fresh.set_night(p.renderer.night());
        host::Surface whole = fresh.panel_picture();
        EXPECT_EQ(differing_pixels(kept, whole.get()), 0) << "after step " << int(step) << ", frame " << frame;
    }
    EXPECT_TRUE(p.host.problems().empty()) << p.host.problems().front();
}

TEST(PanelFrame, SteadyFrameDrawsNothingAndKeepsThePicture) {
    Panel p;
    p.fly(1);
    cairo_surface_t* first = p.renderer.panel_frame();
    host::Surface copy = p.renderer.panel_picture();
    const uint64_t drawn = p.renderer.gauges_drawn();
    for (int i = 0; i < 3; ++i) p.host.frame();  // only the running time moves
    cairo_surface_t* again = p.renderer.panel_frame();
    EXPECT_EQ(again, first) << "the same picture, brought up to date in place";
    EXPECT_EQ(p.renderer.gauges_drawn(), drawn) << "no gauge drawn again";
    EXPECT_EQ(differing_pixels(again, copy.get()), 0);

    p.fly(2);
    p.renderer.panel_frame();
    EXPECT_GT(p.renderer.gauges_drawn(), drawn) << "moving instruments are drawn again";
    EXPECT_GT(differing_pixels(p.renderer.panel_frame(), copy.get()), 0);
}

TEST(PanelFrame, PanelPictureIsTheCallersOwnCopy) {
    Panel p;
    host::Surface mine = p.renderer.panel_picture();
    ASSERT_TRUE(mine);
    EXPECT_NE(mine.get(), p.renderer.panel_frame());
    host::Surface before = p.renderer.panel_picture();
    p.fly(5);
    p.renderer.panel_frame();
    EXPECT_EQ(differing_pixels(mine.get(), before.get()), 0) << "a frame later, the copy is unchanged";
}

// Every pixel where `now` differs from `before` lies in one of the places the
// renderer says it drew again.
long changes_outside(cairo_surface_t* now, cairo_surface_t* before, const std::vector<host::Renderer::Area>& drawn) {
    cairo_surface_flush(now);
    long n = 0;
    const int w = cairo_image_surface_get_width(now), h = cairo_image_surface_get_height(now);
    for (int y = 0; y < h; ++y) {
        auto* a = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(now) +
                                                    size_t(y) * size_t(cairo_image_surface_get_stride(now)));
        auto* b = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(before) +
                                                    size_t(y) * size_t(cairo_image_surface_get_stride(before)));
        for (int x = 0; x < w; ++x) {
            if ((a[x] & 0xFFFFFF) == (b[x] & 0xFFFFFF)) continue;
            bool inside = false;
            for (const auto& d : drawn) inside |= x >= d.x && y >= d.y && x < d.x + d.width && y < d.y + d.height;
            n += !inside;
        }
    }
    return n;
}

// The kept picture of one window at another scale, as the live page's window
// screens use it: the same pixels as window_picture(), and every change inside
// the places the renderer reports; the whole panel's frame reports them too.
TEST(PanelFrame, OneWindowKeptAtAScaleAndTheChangedPlacesReported) {
    Panel p;
    host::Renderer compass(p.host);
    compass.set_scale(1.5);
    compass.frame_window(3);  // the compass window: a directional gyro, closed on the panel
    cairo_surface_t* first = compass.panel_frame();
    ASSERT_NE(first, nullptr);
    const int w = cairo_image_surface_get_width(first), h = cairo_image_surface_get_height(first);
    ASSERT_EQ(compass.frame_changes().size(), 1u);
    EXPECT_EQ(compass.frame_changes()[0].width, w);
    EXPECT_EQ(compass.frame_changes()[0].height, h);
    {
        host::Renderer fresh(p.host);
        fresh.set_scale(1.5);
        EXPECT_EQ(differing_pixels(first, fresh.window_picture(3).get()), 0);
    }
    p.renderer.panel_frame();

    p.host.frame();  // only the running time moves
    const uint64_t made = compass.frames_made();
    EXPECT_EQ(compass.panel_frame(), first);
    EXPECT_EQ(compass.frames_made(), made + 1);
    EXPECT_TRUE(compass.frame_changes().empty());

    for (int frame = 1; frame <= 4; ++frame) {
        host::Surface window_before = compass.panel_picture(3);
        host::Surface panel_before = p.renderer.panel_picture();
        p.fly(frame);
        cairo_surface_t* kept = compass.panel_frame();
        EXPECT_FALSE(compass.frame_changes().empty()) << "the heading moves the card, frame " << frame;
        EXPECT_GT(differing_pixels(kept, window_before.get()), 0) << frame;
        EXPECT_EQ(changes_outside(kept, window_before.get(), compass.frame_changes()), 0) << frame;
        host::Renderer fresh(p.host);
        fresh.set_scale(1.5);
        EXPECT_EQ(differing_pixels(kept, fresh.window_picture(3).get()), 0) << frame;

        cairo_surface_t* panel = p.renderer.panel_frame();
        EXPECT_EQ(changes_outside(panel, panel_before.get(), p.renderer.frame_changes()), 0) << frame;
    }

    host::Renderer none(p.host);
    none.frame_window(99);
    EXPECT_EQ(none.panel_frame(), nullptr) << "the panel has no window 99";
    EXPECT_TRUE(none.frame_changes().empty());
}

// The panel edited while it runs (as the live page's editor does, through
// replace_panel): after each edit the kept picture holds the same pixels as a
// fresh one, every changed pixel lies in the places reported, and a gauge that
// only moved or changed size is drawn again where it was and where it is, not
// the whole panel.
TEST(PanelFrame, EditedPanelKeptPictureMatchesAFreshOne) {
    Panel p;
    const std::string background = std::string(SOURCE_DIR) + "/tests/fixtures/designer_aircraft/panel/panel_background.bmp";
    auto gauge = [](host::PanelConfig& c, int window, size_t i) -> host::GaugeLine& {
        for (host::PanelWindow& w : c.windows)
            if (w.number == window) return w.gauges.at(i);
        throw std::runtime_error("no window");
    };
    auto window = [](host::PanelConfig& c, int number) -> host::PanelWindow& {
        for (host::PanelWindow& w : c.windows)
            if (w.number == number) return w;
        throw std::runtime_error("no window");
    };
    struct Edit {
        const char* what;
        std::function<void(host::PanelConfig&)> apply;
        bool in_place;  // only where the gauge was and is drawn again
    };
    const Edit edits[] = {
        {"the airspeed moved over the horizon", [&](auto& c) { gauge(c, 0, 0).x += 90; }, true},
        {"the altimeter made smaller", [&](auto& c) { gauge(c, 0, 2).width = 120; }, true},
        {"the airspeed moved back and down", [&](auto& c) { gauge(c, 0, 0).x -= 90, gauge(c, 0, 0).y += 7; }, true},
        {"the main panel's colour", [&](auto& c) { window(c, 0).background_color = 0x804020; }, false},
        {"the main panel's bitmap", [&](auto& c) { window(c, 0).background_file = background; }, false},
        {"a gauge of a module not there",
         [&](auto& c) { window(c, 0).gauges.push_back({"Absent", "Gauge", 700, 300, 80, 80, "", false, 900}); }, false},
        {"that gauge moved", [&](auto& c) { window(c, 0).gauges.back().x = 640; }, false},
    };
    p.renderer.panel_frame();
    int frame = 0;
    for (const Edit& e : edits) {
        host::PanelConfig c = p.host.panel();
        e.apply(c);
        host::Surface before = p.renderer.panel_picture();
        p.host.replace_panel(c);
        p.fly(++frame);
        cairo_surface_t* kept = p.renderer.panel_frame();
        host::Renderer fresh(p.host);
        EXPECT_EQ(differing_pixels(kept, fresh.panel_picture().get()), 0) << e.what;
        EXPECT_EQ(changes_outside(kept, before.get(), p.renderer.frame_changes()), 0) << e.what;
        long drawn = 0;
        for (const auto& a : p.renderer.frame_changes()) drawn += long(a.width) * a.height;
        const long all = long(cairo_image_surface_get_width(kept)) * cairo_image_surface_get_height(kept);
        if (e.in_place) {
            EXPECT_LT(drawn, all / 4) << e.what << ": drawn again where it was and is";
        }
    }
    EXPECT_TRUE(p.host.problems().empty()) << p.host.problems().front();
}

// ---- the event log ------------------------------------------------------------------------

TEST(EventLog, KeepsTheNewestEventsUpToItsLimitAndCountsTheDropped) {
    host::Variables vars;
    host::AircraftModel model(vars);
    const size_t sent = 3 * host::AircraftModel::kLogLimit + 17;
    for (size_t i = 0; i < sent; ++i) model.trigger(0x10000u + uint32_t(i % 7), uint32_t(i));
    EXPECT_LE(model.log().size(), host::AircraftModel::kLogLimit);
    EXPECT_GE(model.log().size(), host::AircraftModel::kLogLimit / 2);
    EXPECT_EQ(model.dropped() + model.log().size(), sent);
    EXPECT_EQ(model.log().back().value, uint32_t(sent - 1));
    EXPECT_EQ(model.log().front().value, uint32_t(model.dropped()));

    // A capture gets every event while it is set, past the log's limit too.
    std::vector<host::KeyEvent> captured;
    model.capture(&captured);
    for (size_t i = 0; i < 2 * host::AircraftModel::kLogLimit; ++i) model.trigger(0x10001, uint32_t(i));
    model.capture(nullptr);
    model.trigger(0x10002, 1);
    ASSERT_EQ(captured.size(), 2 * host::AircraftModel::kLogLimit);
    EXPECT_EQ(captured.back().value, uint32_t(2 * host::AircraftModel::kLogLimit - 1));
    EXPECT_EQ(model.log().back().id, 0x10002u);

    model.clear_log();
    EXPECT_TRUE(model.log().empty());
}

TEST(EventLog, AClickAtTheLimitReportsItsOwnEvents) {
    // A gauge that sends an event every frame fills the log; a click then still
    // hands back exactly the events it caused, though older ones are dropped.
    Panel p;
    for (size_t i = 0; i < host::AircraftModel::kLogLimit; ++i) p.host.key_event(0x10001, uint32_t(i));
    host::GaugeInstance* g = p.host.find_instance("Directionnal_Gyro");
    ASSERT_NE(g, nullptr);
    bool clicked = false;
    for (const host::MouseArea& a : g->mouse.areas) {
        if (a.rect == nullptr || a.rect->action.fn == nullptr) continue;
        host::ClickResult r = p.host.click(*g, a.box.x + a.box.w / 2, a.box.y + a.box.h / 2, MOUSE_LEFTSINGLE);
        if (!r.hit || r.events.empty()) continue;
        clicked = true;
        for (const host::KeyEvent& e : r.events) EXPECT_NE(e.id, 0x10001u) << "only the click's own events";
        break;
    }
    EXPECT_TRUE(clicked) << "a knob of the gyro sends an event";
    EXPECT_GT(p.host.model().dropped(), 0u);
    EXPECT_LE(p.host.model().log().size(), host::AircraftModel::kLogLimit);
}

}  // namespace
