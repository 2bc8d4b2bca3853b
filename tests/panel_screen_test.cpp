// Panels in the simulator's forms on the virtual screen: a table of the
// conventions (size, place on the screen, chosen bitmap), drawing order, and an
// aircraft folder as a panel designer has it, with gauges of stock modules the
// stand-in host does not have.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/sim/stand_in_host.h"
#include "host/render/render.h"
#include "tests/command_test_support.h"

namespace {

namespace fs = std::filesystem;

// A 24-bit BMP of one colour.
void write_bmp(const fs::path& path, int w, int h, uint32_t rgb) {
    // Each BMP row is padded to a multiple of 4 bytes: 101 pixels take 303 bytes, and (303 + 3) /
    // 4 * 4 gives 304.
    const int row = (w * 3 + 3) / 4 * 4;
    // 54 bytes of header (14 of file header, 40 of info header) and then the rows. The zero fill
    // leaves compression, palette and resolution fields at 0, which is what an uncompressed 24-bit
    // file needs.
    std::vector<uint8_t> f(54 + size_t(row) * size_t(h), 0);
    // Writes v little-endian, lowest byte first, as BMP headers store their fields.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    f[0] = 'B', f[1] = 'M';
    put32(2, uint32_t(f.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    // A positive height means the rows are stored bottom-up, which makes no difference here
    // because every pixel has the same colour.
    put32(22, uint32_t(h));
    // One plane, 24 bits per pixel.
    f[26] = 1, f[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t at = 54 + size_t(y) * size_t(row) + size_t(x) * 3;
            // BMP pixels are stored blue, green, red, so the low byte of rgb goes first.
            f[at] = uint8_t(rgb), f[at + 1] = uint8_t(rgb >> 8), f[at + 2] = uint8_t(rgb >> 16);
        }
    // The temporary stream writes the whole buffer and closes at the end of the statement.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
}

// Reads one pixel as the native 32-bit word of a cairo image surface and masks off the top byte,
// leaving 0xRRGGBB. The flush makes pending drawing visible in the data before it is read.
uint32_t pixel(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const uint8_t* row = cairo_image_surface_get_data(s) + size_t(y) * size_t(cairo_image_surface_get_stride(s));
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

host::PixelSize size_of(cairo_surface_t* s) {
    return {cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
}

const uint32_t kRed = 0xC00000, kBlue = 0x0000C0;

// Writes the two bitmaps before each test into a temporary folder. The rows' panel files name them
// by bare file name.
class Screen : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / "panel_screen";
        fs::create_directories(dir_);
        write_bmp(dir_ / "wide.bmp", 200, 100, kRed);     // aspect 2:1
        write_bmp(dir_ / "square.bmp", 100, 100, kBlue);  // for screens 1280 wide
    }
    fs::path dir_;
};

// One case of the conventions table: the panel text, the screen asked for, the window to look at,
// and the expected screen, placement and centre colour.
struct Row {
    const char* what;
    std::string panel;
    // Both 0 are passed to set_screen as they are, so the host picks its default screen.
    int screen_w = 0, screen_h = 0;  // --screen; 0: the default
    int window = 0;                  // the window looked at
    host::PixelSize screen;          // expected
    int x, y, w, h;                  // the window on the screen
    // When empty, the picture's colour is not checked.
    std::optional<uint32_t> colour;  // at the window's centre: the chosen bitmap
};

// A black 400 x 300 main window. child() appends window 01, 100 x 50, with the keys under test.
const std::string kMain = "[Window00]\nsize_mm=400,300\nbackground_color=0,0,0\n";
std::string child(const std::string& keys) { return kMain + "[Window01]\nsize_mm=100,50\n" + keys; }

// The expected numbers follow from the 400 x 300 screen. position=4 centres the 100 x 50 child at
// ((400-100)/2, (300-50)/2) = (150, 125). window_pos=0.25,0.5 puts it at (100, 150) even though
// position=8 is also given. window_size_ratio=2 doubles it to 200 x 100, so bottom right is (200,
// 200).
TEST_F(Screen, TheSimulatorsConventions) {
    const Row rows[] = {
        {"size_mm W,H, no place: top left", kMain, 0, 0, 0, {400, 300}, 0, 0, 400, 300, 0x000000},
        {"size_mm W alone: H from the bitmap", "[Window00]\nsize_mm=400\nfile=wide.bmp\n", 0, 0, 0, {400, 200}, 0, 0,
         400, 200, kRed},
        {"no size_mm: the bitmap's size", "[Window00]\nfile=wide.bmp\n", 0, 0, 0, {200, 100}, 0, 0, 200, 100, kRed},
        {"position=0 top left", child("position=0\n"), 0, 0, 1, {400, 300}, 0, 0, 100, 50, {}},
        {"position=1 top centre", child("position=1\n"), 0, 0, 1, {400, 300}, 150, 0, 100, 50, {}},
        {"position=2 top right", child("position=2\n"), 0, 0, 1, {400, 300}, 300, 0, 100, 50, {}},
        {"position=3 middle left", child("position=3\n"), 0, 0, 1, {400, 300}, 0, 125, 100, 50, {}},
        {"position=4 centre", child("position=4\n"), 0, 0, 1, {400, 300}, 150, 125, 100, 50, {}},
        {"position=5 middle right", child("position=5\n"), 0, 0, 1, {400, 300}, 300, 125, 100, 50, {}},
        {"position=6 bottom left", child("position=6\n"), 0, 0, 1, {400, 300}, 0, 250, 100, 50, {}},
        {"position=7 bottom centre", child("position=7\n"), 0, 0, 1, {400, 300}, 150, 250, 100, 50, {}},
        {"position=8 bottom right", child("position=8\n"), 0, 0, 1, {400, 300}, 300, 250, 100, 50, {}},
        {"window_pos fractions", child("window_pos=0.25,0.5\nposition=8\n"), 0, 0, 1, {400, 300}, 100, 150, 100,
         50, {}},
        {"window_size fractions", child("window_pos=0.5,0.5\nwindow_size=0.5,0.5\n"), 0, 0, 1, {400, 300}, 200,
         150, 200, 150, {}},
        {"window_size_ratio", child("window_size_ratio=2\nposition=8\n"), 0, 0, 1, {400, 300}, 200, 200, 200, 100,
         {}},
        {"main window with window_size: the screen holds it at its size",
         "[Window00]\nsize_mm=400,120\nwindow_size=1.0,0.4\nwindow_pos=0.0,0.6\n", 0, 0, 0, {400, 300}, 0, 180, 400,
         120, {}},
        {"--screen scales the design units", child("position=8\n"), 800, 600, 1, {800, 600}, 600, 500, 200, 100,
         {}},
        {"--screen: the main window fills it", child("position=8\n"), 800, 600, 0, {800, 600}, 0, 0, 800, 600, {}},
        {"file= below 1280", "[Window00]\nsize_mm=640\nfile=wide.bmp\nfile_1280=square.bmp\n", 0, 0, 0,
         {640, 320}, 0, 0, 640, 320, kRed},
        {"file_1280 on a screen 1280 wide", "[Window00]\nsize_mm=640\nfile=wide.bmp\nfile_1280=square.bmp\n", 1280,
         1024, 0, {1280, 1024}, 0, 0, 1280, 1280, kBlue},
        {"the stand-in's position=X,Y", child("position=30,40\n"), 0, 0, 1, {400, 300}, 30, 40, 100, 50, {}},
        {"ident=MAIN_PANEL names the main window",
         "[Window00]\nsize_mm=50,50\n[Window01]\nsize_mm=500,200\nident=MAIN_PANEL\n", 0, 0, 0, {500, 200}, 0, 0,
         50, 50, {}},
    };
    // Each row builds its own host and renderer, so no state carries over between rows.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        host::Host h;
        h.set_screen(r.screen_w, r.screen_h);
        // The panel's path lies in dir_, where the bitmaps named by file= and file_1280= were
        // written.
        h.load_panel(host::parse_panel_config(r.panel, (dir_ / "panel.cfg").string()));
        host::Renderer renderer(h);
        EXPECT_EQ(renderer.screen(), r.screen);
        const host::PanelWindow* w = nullptr;
        for (const auto& each : h.panel().windows)
            if (each.number == r.window) w = &each;
        ASSERT_NE(w, nullptr);
        // The placement's position and size must agree with the size of the picture drawn for the
        // same window.
        const host::WindowPlacement& p = renderer.placement(*w);
        EXPECT_EQ(p.x, r.x);
        EXPECT_EQ(p.y, r.y);
        EXPECT_EQ(p.size, (host::PixelSize{r.w, r.h}));
        host::Surface picture = renderer.window_picture(r.window);
        ASSERT_TRUE(picture);
        EXPECT_EQ(size_of(picture.get()), (host::PixelSize{r.w, r.h}));
        if (r.colour) {
            EXPECT_EQ(pixel(picture.get(), r.w / 2, r.h / 2), *r.colour);
        }
        // A window that reaches beyond the screen is warned of, and nothing else.
        const bool fits = r.x >= 0 && r.y >= 0 && r.x + r.w <= r.screen.width && r.y + r.h <= r.screen.height;
        if (fits) {
            EXPECT_EQ(h.problems(), std::vector<std::string>{});
        } else {
            ASSERT_EQ(h.problems().size(), 1u) << ::testing::PrintToString(h.problems());
            EXPECT_NE(h.problems()[0].find("does not fit the screen"), std::string::npos) << h.problems()[0];
        }
    }
}

// Windows 01 and 02 are both 100 x 100 and centred at (100, 50). Window 01 comes earlier in the
// file but has zorder=9, so the centre pixel (150, 100) must be its red rather than the blue of
// 02. The corner (10, 10) lies outside both windows and shows the black main window.
TEST_F(Screen, HigherZorderIsDrawnInFrontWhateverTheFileOrder) {
    host::Host h;
    h.load_panel(host::parse_panel_config("[Window00]\nsize_mm=300,200\nbackground_color=0,0,0\n"
                                          "[Window01]\nsize_mm=100,100\nposition=4\nzorder=9\nbackground_color=255,0,0\n"
                                          "[Window02]\nsize_mm=100,100\nposition=4\nbackground_color=0,0,255\n",
                                          "p.cfg"));
    host::Renderer renderer(h);
    host::Surface picture = renderer.panel_picture();
    ASSERT_TRUE(picture);
    EXPECT_EQ(size_of(picture.get()), (host::PixelSize{300, 200}));
    EXPECT_EQ(pixel(picture.get(), 150, 100), 0xFF0000u) << "zorder 9 in front of the later window";
    EXPECT_EQ(pixel(picture.get(), 10, 10), 0x000000u);
}

// ---- an aircraft folder as a designer has it ---------------------------------------------

const std::string kFixture = std::string(SOURCE_DIR) + "/tests/fixtures/designer_aircraft/panel/panel.cfg";
// The leading space lets this be appended directly after the panel path on a command line.
const std::string kModules = std::string(" --modules ") + MODULE_DIR;

// Searching again from at + 1 counts overlapping occurrences as well.
size_t count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// Runs the host's frame command on the designer fixture. Two stock modules are absent and must be
// warned of once each, however many gauges use them.
TEST(DesignerPanel, LoadsWithTheAbsentModulesWarnedOnceEach) {
    command_test::Outcome r = command_test::run_panel_host("frame --panel " + kFixture + kModules, false);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(count(r.out, "module 'Stock_GPS' is not there"), 1u) << r.out;
    EXPECT_EQ(count(r.out, "module 'Stock_Compass' is not there"), 1u) << r.out;
    EXPECT_NE(r.out.find("panel.cfg:25: module 'Stock_GPS' is not there (looked for Stock_GPS.so in"), std::string::npos)
        << "named at its first line";
    EXPECT_NE(r.out.find("its 2 gauges are skipped and shown as outlines"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("its 1 gauge is skipped"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("outlines (the first in window 0 (Main Panel))"), std::string::npos)
        << "[Window Titles] names the window";
    // The plate shows the identifier of aircraft.cfg's first livery.
    EXPECT_NE(r.out.find("\"text\":\"D-FTST\""), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("D-FXYZ"), std::string::npos);
    // Every gauge of the modules that are there is running: 5 main, 2 radio, 2 magneto, 1 throttle, 2 texture.
    EXPECT_EQ(count(r.out, "\"window\":"), 12u) << r.out;

    // ATC_ID given on the command line takes the place of the livery's identifier on the plate.
    command_test::Outcome set =
        command_test::run_panel_host("frame --panel " + kFixture + kModules + " --set ATC_ID=D-OVER", false);
    ASSERT_EQ(set.status, 0);
    EXPECT_NE(set.out.find("\"text\":\"D-OVER\""), std::string::npos) << "--set wins";
    EXPECT_EQ(set.out.find("D-FTST"), std::string::npos);
}

// A click at 9,9 lands inside each toggle gauge. The JSON output must then list the named window
// number as open.
TEST(DesignerPanel, TheWindowButtonsOpenTheWindowsTheyName) {
    const std::pair<std::string, std::string> buttons[] = {
        {"Radios_Toggle", "\"cockpit\":{\"windows\":{\"50\":true}}"},
        {"Throttle_Toggle", "\"cockpit\":{\"windows\":{\"10\":true}}"},
    };
    for (const auto& [gauge, opened] : buttons) {
        command_test::Outcome r =
            command_test::run_panel_host("click --panel " + kFixture + kModules + " --gauge " + gauge + " --at 9,9", false);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(opened), std::string::npos) << gauge << "\n" << r.out;
    }
    // And the window so named is on the screen then: the radio stack over the main window.
    host::Host h;
    h.add_module_dir(MODULE_DIR);
    h.load_panel(host::read_panel_config(kFixture));
    h.install_all();
    h.frame();
    host::Renderer renderer(h);
    host::Surface before = renderer.panel_picture();
    ASSERT_TRUE(before);
    h.click(*h.find_instance("Radios_Toggle"), 9, 9, MOUSE_LEFTSINGLE);
    h.frame();
    host::Surface after = renderer.panel_picture();
    ASSERT_TRUE(after);
    // window_pos=0.125,0 on the 800 x 500 screen: the stack's own colour at its top left.
    EXPECT_NE(pixel(before.get(), 102, 2), 0x2C2E2Eu);
    EXPECT_EQ(pixel(after.get(), 102, 2), 0x2C2E2Eu);
}

TEST(DesignerPanel, PicturesShowTheScreenTheTextureAndOutlines) {
    const fs::path out = fs::path(::testing::TempDir()) / "designer";
    fs::create_directories(out);
    // Reads back the written PNG to learn its pixel size.
    auto png_size = [](const fs::path& p) {
        host::Surface s(cairo_image_surface_create_from_png(p.c_str()));
        return host::PixelSize{cairo_image_surface_get_width(s.get()), cairo_image_surface_get_height(s.get())};
    };
    const struct {
        std::string args;
        host::PixelSize size;
    } renders[] = {
        {"", {800, 500}},                        // the main window's size
        {" --screen 1280x1024", {1280, 1024}},  // asked for
        {" --texture VC01", {256, 128}},         // pixel_size
        {" --texture '$VC01'", {256, 128}},
    };
    for (const auto& r : renders) {
        fs::path png = out / "picture.png";
        // Removing the file first keeps a picture left by the previous render from passing this
        // one.
        fs::remove(png);
        command_test::Outcome o =
            command_test::run_panel_host("render --panel " + kFixture + kModules + r.args + " -o " + png.string());
        ASSERT_EQ(o.status, 0) << r.args << "\n" << o.out;
        EXPECT_EQ(png_size(png), r.size) << r.args;
        // Each render warns of both absent modules.
        EXPECT_EQ(count(o.out, "is not there"), 2u) << o.out;
    }
    command_test::Outcome none = command_test::run_panel_host("render --panel " + kFixture + kModules +
                                                              " --texture VC09 -o " + (out / "x.png").string());
    // An unknown texture name ends the command with status 2, and the message lists the textures
    // the panel has.
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.out.find("the panel has no texture 'VC09' (it has $VC01)"), std::string::npos) << none.out;

    // In the picture: the bitmap background for this width, the variant on a
    // wide screen, and an outline where each absent gauge stands.
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "1280 x 1024" : "default screen");
        host::Host h;
        h.add_module_dir(MODULE_DIR);
        if (wide) h.set_screen(1280, 1024);
        h.load_panel(host::read_panel_config(kFixture));
        h.install_all();
        h.frame();
        host::Renderer renderer(h);
        host::Surface picture = renderer.panel_picture();
        ASSERT_TRUE(picture);
        // The main window (position=7, 800 units wide) fills the width; on the
        // wide screen its 4:3 bitmap makes it 1280 x 960, at the bottom.
        const double s = wide ? 1.6 : 1.0;
        const int top = wide ? 1024 - 960 : 0;
        const uint32_t background = wide ? 0x5A422Cu : 0x3C483Au;
        // (700, 300) in design units falls on the background bitmap, whose colour differs between
        // the default and the wide variant.
        EXPECT_EQ(pixel(picture.get(), int(700 * s), top + int(300 * s)), background);
        // Each outline (GPS 360, 20, 200 x 150; its icon 360, 180, 50 square; the
        // compass 580, 20, 100 square): the amber dash of its top edge where it
        // starts, and the amber tint inside.
        for (auto [x, y, w] : {std::array<int, 3>{360, 20, 200}, {360, 180, 50}, {580, 20, 100}}) {
            SCOPED_TRACE(x);
            // Scaled corners are rounded: the GPS at (360, 20) becomes (576, 96) on the wide
            // screen once top is added.
            const int px = int(std::lround(x * s)), py = top + int(std::lround(y * s));
            // One pixel right of the corner, on the dashed top edge. Red above 180 and at least
            // 100 above blue is the amber test.
            const uint32_t edge = pixel(picture.get(), px + 1, py);
            EXPECT_GT(int(edge >> 16), 180) << std::hex << edge;
            EXPECT_GT(int(edge >> 16), int(edge & 0xFF) + 100) << std::hex << edge;
            // A point a quarter across and a twelfth down, inside the outline. Its tint must raise
            // the red above that of the background.
            const uint32_t inside = pixel(picture.get(), px + int(w * s / 4), py + int(w * s / 12));
            EXPECT_NE(inside, background);
            EXPECT_GT(int(inside >> 16), int(background >> 16)) << std::hex << inside;
        }
        // A click on an outline reaches no gauge.
        EXPECT_EQ(renderer.gauge_at(int(460 * s), top + int(95 * s)).gauge, nullptr);
        // The gauges of the modules that are there, scaled with the window.
        auto hit = renderer.gauge_at(int(95 * s), top + int(95 * s));
        ASSERT_NE(hit.gauge, nullptr);
        EXPECT_EQ(hit.gauge->name(), "Airspeed");
        size_t absent = 0;
        // Only the two absent-module warnings may be present, one per module.
        for (const std::string& p : h.problems()) absent += p.find("is not there") != std::string::npos;
        EXPECT_EQ(absent, 2u);
    }
}

}  // namespace
