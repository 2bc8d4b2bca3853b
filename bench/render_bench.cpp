// How fast the stand-in host and its renderer run the example panel
// (examples/panel.cfg) and a synthetic panel of 48 gauges made from its gauges:
//
//   BM_Memcpy            copying a buffer the size of the example panel's picture:
//                        this machine's memory bandwidth, the bound for drawing;
//   BM_PanelFrame        one host frame and the kept panel picture brought up to
//                        date (Renderer::panel_frame): steady (nothing changes but
//                        the running time) or moving (every flight value changes),
//                        at 1x or 2x (every size and place of the panel doubled);
//   BM_Synthetic48       the same for 48 gauges in one window;
//   BM_HostFrame         the host frame alone, with the modules' real callbacks or
//                        with empty ones: the difference is the modules' share;
//   BM_GaugesNative      every gauge at its native size, flight values changing;
//   BM_GaugesNativeAll   the same, day and night alternating (everything redrawn);
//   BM_TurningCard       one graduated card turning, alone, drawn by Cairo or by a
//                        plain bilinear loop: the least a turning card costs.
//
// Counters: "fps" is frames per second of wall time on one core; "new" and
// "malloc" are the C++ allocations and all heap allocations (C++, Cairo, pixman,
// fontconfig) per frame, counted by the allocation functions of this program;
// "redrawn" the gauge pictures drawn again per frame. For moving frames,
// "changed_px" is the panel pixels that differ from the frame before, "ns_per_px"
// the frame's processor time per changed pixel and "x_memcpy" that time against
// copying one pixel of a panel-sized buffer (memory to memory), measured in the
// same run.
// Run it from a build without sanitizers (`make bench`).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "host/sim/flight_profile.h"
#include "host/sim/stand_in_host.h"
#include "host/render/render.h"

// ---- counting allocations ------------------------------------------------------------------

namespace {
std::atomic<uint64_t> g_new_calls{0};
std::atomic<uint64_t> g_malloc_calls{0};
}  // namespace

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);

void* malloc(size_t n) {
    g_malloc_calls.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
    g_malloc_calls.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
    g_malloc_calls.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
}

void* operator new(size_t n) {
    g_new_calls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) { return ::operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    g_new_calls.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n == 0 ? 1 : n);
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return ::operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

// Allocations per frame of `frames` more frames after the timed ones, counted
// apart from whatever the benchmark library does.
template <typename Step>
void count_allocations(benchmark::State& state, int frames, Step step) {
    const uint64_t news = g_new_calls.load(), mallocs = g_malloc_calls.load();
    for (int i = 0; i < frames; ++i) step();
    const uint64_t new_calls = g_new_calls.load() - news, malloc_calls = g_malloc_calls.load() - mallocs;
    state.counters["new"] = double(new_calls) / frames;
    state.counters["malloc"] = double(malloc_calls) / frames;
}

// ---- the cockpit ---------------------------------------------------------------------------

// The in-flight state of scripts/show-panel.sh.
const std::pair<uint32_t, double> kCruise[] = {
    {61, 190},     {74, 6500},   {65, 384},   {69, 12},     {70, -300},   {78, 3},
    {80, -12},     {84, 255},    {855, 260},  {39, 25},     {40, 30},     {41, -25},
    {45, 260},     {48, 47332},  {289, 5872026}, {290, 105}, {390, 2300}, {391, 2458},
    {394, 0.45},   {416, 626.67}, {417, 653.67}, {418, 12289}, {425, 1229},
};

host::PanelConfig example_panel() {
    return host::read_panel_config(std::string(SOURCE_DIR) + "/examples/panel.cfg");
}

// 48 gauges of the example panel, its gauges in turn, in rows in one window.
host::PanelConfig synthetic_panel() {
    host::PanelConfig example = example_panel();
    std::vector<host::GaugeLine> lines;
    for (const host::PanelWindow& w : example.windows)
        for (const host::GaugeLine& g : w.gauges) lines.push_back(g);
    host::PanelConfig config;
    config.path = example.path;
    host::PanelWindow w;
    w.number = 0;
    w.background_color = 0x343838;
    constexpr int kCount = 48, kColumns = 8, kCell = 170;
    for (int i = 0; i < kCount; ++i) {
        host::GaugeLine g = lines[size_t(i) % lines.size()];
        g.x = 5 + (i % kColumns) * kCell;
        g.y = 5 + (i / kColumns) * kCell;
        g.width = std::min(g.width > 0 ? g.width : 160, 160);
        g.height = 0;
        w.gauges.push_back(g);
    }
    w.size_x = 10 + kColumns * kCell;
    w.size_y = 10 + (kCount / kColumns) * kCell;
    config.windows.push_back(w);
    return config;
}

// Every size and place of the panel `scale` times larger.
host::PanelConfig scaled(host::PanelConfig config, int scale) {
    for (host::PanelWindow& w : config.windows) {
        w.size_x *= scale;
        w.size_y *= scale;
        w.position_x *= scale;
        w.position_y *= scale;
        for (host::GaugeLine& g : w.gauges) {
            g.x *= scale;
            g.y *= scale;
            g.width *= scale;
            g.height *= scale;
        }
    }
    return config;
}

struct Cockpit {
    host::Host host;
    host::Renderer renderer{host};

    explicit Cockpit(const host::PanelConfig& config, int scale = 1) {
        host.add_module_dir(MODULE_DIR);
        for (auto [token, value] : kCruise) host.vars().set_number(token, value);
        host.vars().set_unsigned(132, 3);
        host.vars().set_unsigned(167, 3);
        host.vars().set_unsigned(276, 0);
        host.vars().set_unsigned(279, 0);
        host.load_panel(scaled(config, scale));
        // A gauge line without a width takes the gauge's default width: scaled too.
        for (const auto& g : host.instances())
            if (g->line.width <= 0 && scale != 1) g->line.width = int(g->header->size_x_mm) * scale;
        host.install_all();
        host.frame();
    }

    // Every flight value a little further on: each flight instrument shows something new.
    void fly(int64_t frame) {
        double t = double(frame) * 0.05;
        auto& v = host.vars();
        v.set_number(61, 190 + 20 * std::sin(t));
        v.set_number(74, 6500 + 300 * std::sin(t * 0.7));
        v.set_number(65, 384 * std::cos(t * 0.7));
        v.set_number(69, 20 * std::sin(t * 1.3));
        v.set_number(70, -300 + 100 * std::sin(t));
        v.set_number(78, 3 + 5 * std::sin(t * 0.9));
        v.set_number(80, -12 + 20 * std::sin(t * 0.8));
        v.set_number(84, std::fmod(255 + frame * 0.3, 360.0));
        v.set_number(39, 25 + 10 * std::sin(t));
        v.set_number(40, 30 * std::sin(t));
        v.set_number(41, -25 * std::cos(t));
    }

    void label(benchmark::State& state) {
        state.counters["gauges"] = double(host.instances().size());
        if (!host.problems().empty())
            state.SetLabel(std::to_string(host.problems().size()) + " host problems, first: " +
                           host.problems().front());
    }
};

// Processor time of this thread in nanoseconds: the machine is shared.
double cpu_ns() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

// Nanoseconds to copy one 32-bit pixel, from copies of `pixels` pixels.
double memcpy_ns_per_pixel(size_t pixels) {
    std::vector<uint32_t> a(pixels, 1), b(pixels, 2);
    constexpr int kRounds = 40;
    double t0 = cpu_ns();
    for (int i = 0; i < kRounds; ++i) {
        std::memcpy(i % 2 ? a.data() : b.data(), i % 2 ? b.data() : a.data(), pixels * 4);
        benchmark::ClobberMemory();
    }
    return (cpu_ns() - t0) / (double(kRounds) * double(pixels));
}

// Panel pixels that differ from one moving frame to the next, on average.
double changed_pixels_per_frame(Cockpit& c, int64_t first_frame) {
    constexpr int kFrames = 12;
    cairo_surface_t* frame = c.renderer.panel_frame();
    const int w = cairo_image_surface_get_width(frame), h = cairo_image_surface_get_height(frame);
    const int stride = cairo_image_surface_get_stride(frame);
    std::vector<unsigned char> before(size_t(stride) * size_t(h));
    uint64_t changed = 0;
    for (int f = 0; f < kFrames; ++f) {
        std::memcpy(before.data(), cairo_image_surface_get_data(frame), before.size());
        c.fly(first_frame + f);
        c.host.frame();
        frame = c.renderer.panel_frame();
        const unsigned char* now = cairo_image_surface_get_data(frame);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                size_t at = size_t(y) * size_t(stride) + size_t(x) * 4;
                changed += std::memcmp(before.data() + at, now + at, 4) != 0;
            }
    }
    return double(changed) / kFrames;
}

void run_panel(benchmark::State& state, const host::PanelConfig& config) {
    const bool moving = state.range(0) != 0;
    const int scale = int(state.range(1));
    Cockpit c(config, scale);
    int64_t frame = 0;
    c.renderer.panel_frame();  // bitmaps decoded, pictures made once
    c.renderer.panel_frame();
    auto step = [&] {
        if (moving) c.fly(++frame);
        c.host.frame();
        benchmark::DoNotOptimize(c.renderer.panel_frame());
    };
    for (auto _ : state) step();
    const uint64_t drawn = c.renderer.gauges_drawn();
    count_allocations(state, 100, step);
    state.counters["redrawn"] = double(c.renderer.gauges_drawn() - drawn) / 100;
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (moving) {
        // Per changed pixel against memcpy of as many pixels, both measured here.
        double px = changed_pixels_per_frame(c, frame + 1);
        double t0 = cpu_ns();
        constexpr int kTimed = 20;
        for (int i = 0; i < kTimed; ++i) {
            c.fly(frame + 100 + i);
            c.host.frame();
            benchmark::DoNotOptimize(c.renderer.panel_frame());
        }
        double ns = (cpu_ns() - t0) / kTimed;
        // Copies of a whole panel picture: from memory to memory, not within a cache.
        cairo_surface_t* f = c.renderer.panel_frame();
        double copy = memcpy_ns_per_pixel(size_t(cairo_image_surface_get_width(f)) *
                                          size_t(cairo_image_surface_get_height(f)));
        state.counters["changed_px"] = px;
        state.counters["ns_per_px"] = px > 0 ? ns / px : 0.0;
        state.counters["x_memcpy"] = px > 0 ? (ns / px) / copy : 0.0;
    }
    c.label(state);
}

void BM_Memcpy(benchmark::State& state) {
    const size_t bytes = 1024 * 640 * 4;  // the example panel's picture
    std::vector<unsigned char> a(bytes, 1), b(bytes, 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["ns_per_px"] =
        benchmark::Counter(double(state.iterations()) * double(bytes / 4),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

void BM_PanelFrame(benchmark::State& state) { run_panel(state, example_panel()); }
BENCHMARK(BM_PanelFrame)
    ->ArgNames({"moving", "scale"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Unit(benchmark::kMicrosecond)
    ;

void BM_Synthetic48(benchmark::State& state) { run_panel(state, synthetic_panel()); }
BENCHMARK(BM_Synthetic48)
    ->ArgNames({"moving", "scale"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Unit(benchmark::kMicrosecond)
    ;

// ---- the modules' share ---------------------------------------------------------------------

double FSAPI no_needle(NEEDLE*) { return 0; }
double FSAPI no_string(STRING*) { return 0; }
double FSAPI no_slider(SLIDER*) { return 0; }
double FSAPI no_icon(ICON*) { return 0; }
double FSAPI no_moving(MOVING_IMAGE*) { return 0; }
double FSAPI no_sprite(SPRITE*) { return 0; }
void FSAPI no_service(GAUGEHDR*, uint32_t, uintptr_t) {}

// Puts empty callbacks in place of a panel's real ones (gauge and element
// callbacks of the version-800 gauges) and back. The modules are shared by every
// host of the process, so everything is put back when it goes.
class EmptyCallbacks {
public:
    explicit EmptyCallbacks(host::Host& h) {
        for (const auto& g : h.instances()) {
            if (g->header->gauge_header_version != GAUGE_HEADER_VERSION_800) continue;
            swap(reinterpret_cast<void**>(&g->header->gauge_callback), reinterpret_cast<void*>(&no_service));
            for (ELEMENT_HEADER* e : g->chain) {
                switch (e->element_type) {
                case ELEMENT_NEEDLE:
                    empty(reinterpret_cast<NEEDLE*>(e)->update_cb, no_needle);
                    break;
                case ELEMENT_STRING:
                    empty(reinterpret_cast<STRING*>(e)->update_cb, no_string);
                    break;
                case ELEMENT_SLIDER:
                    empty(reinterpret_cast<SLIDER*>(e)->update_x_cb, no_slider);
                    empty(reinterpret_cast<SLIDER*>(e)->update_y_cb, no_slider);
                    break;
                case ELEMENT_ICON:
                    empty(reinterpret_cast<ICON*>(e)->update_cb, no_icon);
                    break;
                case ELEMENT_MOVING_IMAGE:
                    empty(reinterpret_cast<MOVING_IMAGE*>(e)->update_x_cb, no_moving);
                    empty(reinterpret_cast<MOVING_IMAGE*>(e)->update_y_cb, no_moving);
                    break;
                case ELEMENT_SPRITE:
                    empty(reinterpret_cast<SPRITE*>(e)->update_x_cb, no_sprite);
                    empty(reinterpret_cast<SPRITE*>(e)->update_y_cb, no_sprite);
                    empty(reinterpret_cast<SPRITE*>(e)->update_0_cb, no_sprite);
                    break;
                default:
                    break;
                }
            }
        }
    }
    ~EmptyCallbacks() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) *it->first = it->second;
    }
    EmptyCallbacks(const EmptyCallbacks&) = delete;
    EmptyCallbacks& operator=(const EmptyCallbacks&) = delete;

private:
    template <typename F>
    void empty(F& slot, F none) {
        if (slot != nullptr) swap(reinterpret_cast<void**>(&slot), reinterpret_cast<void*>(none));
    }
    void swap(void** slot, void* none) {
        if (*slot == nullptr) return;
        saved_.emplace_back(slot, *slot);
        *slot = none;
    }
    std::vector<std::pair<void**, void*>> saved_;
};

void BM_HostFrame(benchmark::State& state) {
    const bool empty = state.range(0) != 0;
    Cockpit c(example_panel());
    std::unique_ptr<EmptyCallbacks> stripped;
    if (empty) stripped = std::make_unique<EmptyCallbacks>(c.host);
    int64_t frame = 0;
    c.fly(++frame);
    c.host.frame();
    auto step = [&] {
        c.fly(++frame);
        c.host.frame();
    };
    for (auto _ : state) step();
    count_allocations(state, 100, step);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    c.label(state);
}
BENCHMARK(BM_HostFrame)->ArgName("empty_callbacks")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- flight profiles -----------------------------------------------------------------------

// One frame's values from a flight profile: the demo flight, and a recorded hour
// (18 key points a second, 11 tokens each). Both should cost the same.
void BM_FlightValues(benchmark::State& state) {
    host::FlightProfile p;
    if (state.range(0) == 0) {
        p = host::read_flight_profile(std::string(SOURCE_DIR) + "/examples/demo.flight");
    } else {
        std::string text;
        for (int i = 0; i < 3600 * 18; ++i) {
            text += std::to_string(i / 18.0);
            // Tokens of numbers only, as a recorded flight has (a flight refuses tokens of packed digits).
            for (int t : {39, 61, 65, 69, 70, 74, 78, 80, 84, 390, 391})
                text += " " + std::to_string(t) + "=" + std::to_string(i % 300);
            text += "\n";
        }
        p = host::parse_flight_profile(text, "hour.flight");
    }
    double t = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.values_at(std::fmod(t, p.duration_s())));
        t += 1.0 / 18.0;
    }
    state.SetLabel(std::to_string(p.keys.size()) + " key points");
}
BENCHMARK(BM_FlightValues)->ArgName("recorded_hour")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// ---- gauges at their native size ------------------------------------------------------------

void BM_GaugesNative(benchmark::State& state) {
    Cockpit c(example_panel());
    int64_t frame = 0;
    for (const auto& g : c.host.instances()) c.renderer.gauge_picture(*g);
    for (auto _ : state) {
        c.fly(++frame);
        c.host.frame();
        for (const auto& g : c.host.instances()) benchmark::DoNotOptimize(c.renderer.gauge_picture(*g));
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    c.label(state);
}
BENCHMARK(BM_GaugesNative)->Unit(benchmark::kMillisecond);

void BM_GaugesNativeAll(benchmark::State& state) {
    Cockpit c(example_panel());
    int64_t frame = 0;
    for (const auto& g : c.host.instances()) c.renderer.gauge_picture(*g);
    c.renderer.set_night(true);
    for (const auto& g : c.host.instances()) c.renderer.gauge_picture(*g);
    for (auto _ : state) {
        c.fly(++frame);
        c.host.frame();
        c.renderer.set_night(frame % 2 == 0);
        for (const auto& g : c.host.instances()) benchmark::DoNotOptimize(c.renderer.gauge_picture(*g));
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    c.label(state);
}
BENCHMARK(BM_GaugesNativeAll)->Unit(benchmark::kMillisecond);

// ---- the least a turning card can cost -----------------------------------------------------
//
// A card of graduations (what a compass card or a course ring is) turned 0.3 degree
// a frame, as the heading turns in the moving frames above, and drawn with bilinear
// filtering into a picture of its own size: one element alone, no host, no other
// element, no panel. Drawn by Cairo as the renderer draws it (range 0), or by a
// plain bilinear loop without Cairo (range 1), the least a bilinear turn costs on
// this machine. Counters: "changed_px" the pixels that differ from the frame
// before, "drawn_px" the pixels drawn, "x_memcpy_drawn" the cost per drawn pixel
// against a copy of one pixel, "x_memcpy_changed" the cost per changed pixel
// against it: the least the panel's cost per changed pixel can be where a card turns.

constexpr int kCardSide = 300;
constexpr double kCardStepDeg = 0.3;

host::Surface graduated_card() {
    host::Surface card = host::make_surface(CAIRO_FORMAT_ARGB32, kCardSide, kCardSide);
    host::Context cr = host::make_context(card.get());
    const double c = kCardSide / 2.0;
    cairo_arc(cr.get(), c, c, c - 2, 0, 2 * M_PI);
    cairo_set_source_rgb(cr.get(), 0.08, 0.08, 0.08);
    cairo_fill(cr.get());
    cairo_set_source_rgb(cr.get(), 0.95, 0.95, 0.9);
    for (int deg = 0; deg < 360; deg += 5) {
        const double a = deg * M_PI / 180, inner = deg % 30 == 0 ? c - 40 : c - 22;
        cairo_move_to(cr.get(), c + inner * std::sin(a), c - inner * std::cos(a));
        cairo_line_to(cr.get(), c + (c - 8) * std::sin(a), c - (c - 8) * std::cos(a));
        cairo_set_line_width(cr.get(), deg % 30 == 0 ? 4 : 2);
        cairo_stroke(cr.get());
    }
    cairo_surface_flush(card.get());
    return card;
}

// The card turned by `deg` about its centre into `to` (the same size), bilinear,
// without Cairo: 16.16 fixed-point source positions, 8-bit weights, premultiplied.
void turn_plain(const uint32_t* from, uint32_t* to, double deg) {
    const double a = deg * M_PI / 180, ca = std::cos(a), sa = std::sin(a), c = kCardSide / 2.0;
    const int32_t dx = int32_t(ca * 65536), dy = int32_t(-sa * 65536);
    for (int y = 0; y < kCardSide; ++y) {
        const double py = y + 0.5 - c, px = 0.5 - c;
        int32_t sx = int32_t((ca * px + sa * py + c - 0.5) * 65536);
        int32_t sy = int32_t((-sa * px + ca * py + c - 0.5) * 65536);
        uint32_t* out = to + size_t(y) * kCardSide;
        for (int x = 0; x < kCardSide; ++x, sx += dx, sy += dy) {
            const int x0 = sx >> 16, y0 = sy >> 16;
            if (x0 < 0 || y0 < 0 || x0 >= kCardSide - 1 || y0 >= kCardSide - 1) {
                out[x] = 0;
                continue;
            }
            const uint32_t wx = (uint32_t(sx) >> 8) & 0xFF, wy = (uint32_t(sy) >> 8) & 0xFF;
            const uint32_t* p = from + size_t(y0) * kCardSide + x0;
            const uint32_t tl = p[0], tr = p[1], bl = p[kCardSide], br = p[kCardSide + 1];
            uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t top = ((tl >> shift) & 0xFF) * (256 - wx) + ((tr >> shift) & 0xFF) * wx;
                const uint32_t bottom = ((bl >> shift) & 0xFF) * (256 - wx) + ((br >> shift) & 0xFF) * wx;
                pixel |= (((top * (256 - wy) + bottom * wy) >> 16) & 0xFF) << shift;
            }
            out[x] = pixel;
        }
    }
}

void BM_TurningCard(benchmark::State& state) {
    const bool plain = state.range(0) != 0;
    host::Surface card = graduated_card();
    host::Surface picture = host::make_surface(CAIRO_FORMAT_ARGB32, kCardSide, kCardSide);
    const auto* from = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(card.get()));
    auto* to = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(picture.get()));
    int64_t frame = 0;
    auto draw = [&] {
        const double deg = double(++frame) * kCardStepDeg;
        if (plain) {
            turn_plain(from, to, deg);
            return;
        }
        host::Context cr = host::make_context(picture.get());
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        cairo_translate(cr.get(), kCardSide / 2.0, kCardSide / 2.0);
        cairo_rotate(cr.get(), deg * M_PI / 180);
        cairo_set_source_surface(cr.get(), card.get(), -kCardSide / 2.0, -kCardSide / 2.0);
        cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_BILINEAR);
        cairo_paint(cr.get());
        cairo_surface_flush(picture.get());
    };
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
    // Pixels changed from one frame to the next, and the processor time of a frame.
    constexpr int kFrames = 40;
    const size_t pixels = size_t(kCardSide) * kCardSide;
    std::vector<uint32_t> before(pixels);
    uint64_t changed = 0;
    double ns = 0;
    for (int f = 0; f < kFrames; ++f) {
        std::memcpy(before.data(), to, pixels * 4);
        const double t0 = cpu_ns();
        draw();
        ns += cpu_ns() - t0;
        for (size_t i = 0; i < pixels; ++i) changed += before[i] != to[i];
    }
    ns /= kFrames;
    const double copy = memcpy_ns_per_pixel(1144 * 640);
    const double changed_px = double(changed) / kFrames;
    state.counters["drawn_px"] = double(pixels);
    state.counters["changed_px"] = changed_px;
    state.counters["x_memcpy_drawn"] = ns / double(pixels) / copy;
    state.counters["x_memcpy_changed"] = changed_px > 0 ? ns / changed_px / copy : 0.0;
}
BENCHMARK(BM_TurningCard)->ArgName("plain")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
