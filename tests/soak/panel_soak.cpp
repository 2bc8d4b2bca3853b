// panel-soak: one long in-process run over every gauge of both modules, as a
// hostile simulator would drive them. Every gauge the modules' Linkage lists
// (whatever exists when it runs) is placed on a panel of four windows; then, at
// random until the time is up: token values (ordinary, edge and hostile: NaN,
// infinities, the largest doubles, denormals, every bit pattern of integer
// tokens), frames, clicks (left, right, held, drags, stray flags, points in and
// around each gauge), tooltips, gauge and panel renders, host failures on
// elements, failures of the stand-in platform's calls, and removal and
// re-installation of the whole panel.
//
// Run under the native build's AddressSanitizer and UBSan, a memory or
// undefined-behaviour fault stops it with the sanitizer's report. Besides
// those, a finding is: a non-finite value reaching the drawing (needle angle,
// shift, rotation, fraction), a tooltip that is unbounded, a host problem
// reported (a call the host does not provide, a broken element chain...), a
// GlobalFree of a block not allocated, or a memory file, a sound device or a
// sound buffer left open after the panel was removed (objects whose Release was
// made to fail stay alive, as they would, and are not counted).
//
//   panel-soak --seconds S [--seed N] [--modules DIR] [--every S]
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "host/sim/stand_in_host.h"
#include "host/render/render.h"
#include "platform/stand_in.h"

namespace {

struct Options {
    double seconds = 10;
    uint64_t seed = 0;  // 0: from the clock
    std::string modules = MODULE_DIR;
    double every = 10;  // seconds between progress lines
};

struct Counts {
    uint64_t frames = 0, clicks = 0, held = 0, drags = 0, tooltips = 0, gauge_renders = 0,
             panel_renders = 0, reinstalls = 0, values = 0, element_failures = 0,
             platform_failures = 0, findings = 0;
};

long rss_kib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

class Soak {
public:
    Soak(const Options& o) : options_(o), random_(o.seed) {}

    int run();

private:
    void build_panel();
    void tear_down();
    void step();
    void set_values();
    void click();
    void tooltip();
    void check_frame();
    void finding(const std::string& what);
    double hostile_double();
    uint32_t hostile_unsigned();
    template <typename T>
    const T& pick(const std::vector<T>& v) { return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(random_)]; }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    void progress(double elapsed, long rss);

    Options options_;
    std::mt19937_64 random_;
    Counts n_;
    std::unique_ptr<host::Host> host_;
    std::unique_ptr<host::Renderer> renderer_;
    host::PanelConfig panel_;
    std::vector<uint32_t> tokens_;        // tokens the gauges read
    std::vector<uint32_t> failure_keys_;  // keys the elements list
    size_t problems_seen_ = 0;
    std::map<std::string, uint64_t> distinct_;  // findings by text, first ones printed
};

void Soak::finding(const std::string& what) {
    ++n_.findings;
    if (++distinct_[what] == 1 && distinct_.size() <= 50) std::printf("finding: %s\n", what.c_str());
}

// Every gauge of both modules, in list order, over four windows.
void Soak::build_panel() {
    host_ = std::make_unique<host::Host>();
    host_->add_module_dir(options_.modules);
    panel_ = host::PanelConfig{};
    panel_.path = "soak.cfg";
    for (int w = 0; w < 4; ++w) {
        host::PanelWindow window;
        window.number = w;
        window.ident = 10100 + w;
        window.size_x = 800;
        window.size_y = 600;
        // All on the one 800 x 600 screen, over each other: a window off the
        // screen would be a designer's warning, not a finding.
        window.position_x = 0;
        panel_.windows.push_back(window);
    }
    int placed = 0;
    for (const char* module : {"Korvane", "Sollwick"}) {
        std::string error;
        host::LoadedModule* m = host_->load_module(module, &error);
        if (m == nullptr) {
            std::fprintf(stderr, "panel-soak: %s\n", error.c_str());
            std::exit(2);
        }
        for (GAUGEHDR* g : m->gauges()) {
            if (g->gauge_name == nullptr) continue;
            host::GaugeLine line;
            line.module = module;
            line.gauge = g->gauge_name;
            line.x = (placed % 4) * 200;
            line.y = (placed / 4 % 3) * 200;
            // Some at their own size, some scaled up or down.
            line.width = placed % 3 == 0 ? 0 : 60 + (placed * 37) % 250;
            panel_.windows[size_t(placed / 12 % 4)].gauges.push_back(line);
            ++placed;
        }
    }
    host_->load_panel(panel_);
    host_->install_all();
    renderer_ = std::make_unique<host::Renderer>(*host_);
    host_->frame();
    // Every token a gauge or the aircraft model works on.
    std::set<uint32_t> tokens = host_->gauge_tokens();
    tokens.insert(host::model_tokens().begin(), host::model_tokens().end());
    tokens_.assign(tokens.begin(), tokens.end());
    failure_keys_.clear();
    std::set<uint32_t> keys;
    for (const auto& g : host_->instances())
        for (const ELEMENT_HEADER* e : g->chain)
            for (size_t i = 0; e->failure_systems != nullptr && i < 64 && e->failure_systems[i].key != 0; ++i)
                keys.insert(e->failure_systems[i].key);
    failure_keys_.assign(keys.begin(), keys.end());
    problems_seen_ = 0;
    for (const std::string& p : host_->problems()) finding("at install: " + p);
    problems_seen_ = host_->problems().size();
}

void Soak::tear_down() {
    renderer_.reset();
    host_.reset();  // every gauge killed, the modules unloaded
    STAND_IN_COUNTS c = stand_in_counts();
    if (c.memory_files != 0) finding("memory files left open after the panel was removed");
    if (c.bad_frees != 0) finding("GlobalFree of a block that was not allocated");
    // Alive after every gauge was removed, and no failed Release to keep it.
    if (c.devices_not_withheld != 0) finding("sound device left alive after the panel was removed");
    if (c.buffers_not_withheld != 0) finding("sound buffer left alive after the panel was removed");
    stand_in_reset();
}

double Soak::hostile_double() {
    static const double edges[] = {
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
        std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min(), 0.0, -0.0, 1e300, -1e300, 2147483648.0, -2147483649.0,
        4294967296.0, 9.3e18, -9.3e18, 1e15, 0.5, -0.5, 1.0, -1.0, 359.999, 360.0, 720.0, -360.0,
    };
    switch (between(0, 5)) {
    case 0: return edges[between(0, int(std::size(edges)) - 1)];
    case 1: {  // any bit pattern
        uint64_t bits = random_();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    case 2: return std::uniform_real_distribution<double>(-1e6, 1e6)(random_);
    case 3: return std::uniform_real_distribution<double>(-1e12, 1e12)(random_);
    default: return std::uniform_real_distribution<double>(-400, 400)(random_);
    }
}

uint32_t Soak::hostile_unsigned() {
    switch (between(0, 4)) {
    case 0: return uint32_t(random_());
    case 1: return uint32_t(between(0, 8));
    case 2: return 0xFFFFFFFFu - uint32_t(between(0, 3));
    case 3: return 0x80000000u + uint32_t(between(-2, 2));
    default: {  // packed decimal, sometimes with a bad digit
        uint32_t v = 0;
        for (int d = 0; d < 4; ++d) v = v << 4 | uint32_t(between(0, chance(0.1) ? 15 : 9));
        return v;
    }
    }
}

void Soak::set_values() {
    int count = between(1, 6);
    for (int i = 0; i < count; ++i) {
        uint32_t token = chance(0.9) && !tokens_.empty() ? pick(tokens_) : uint32_t(between(0, 1200));
        if (host::token_is_integer(token))
            host_->vars().set_unsigned(token, hostile_unsigned());
        else
            host_->vars().set_number(token, hostile_double());
        ++n_.values;
    }
}

void Soak::click() {
    const auto& instances = host_->instances();
    host::GaugeInstance& g = *instances[size_t(between(0, int(instances.size()) - 1))];
    host::PixelSize size = renderer_->native_size(g);
    auto point = [&]() {
        // Mostly on the gauge, sometimes around and far outside it.
        if (chance(0.9)) return std::make_pair(between(0, size.width - 1), between(0, size.height - 1));
        return std::make_pair(between(-size.width, 2 * size.width), between(-100000, 100000));
    };
    auto [x, y] = point();
    uint32_t flags;
    switch (between(0, 5)) {
    case 0: case 1: flags = MOUSE_LEFTSINGLE; break;
    case 2: flags = MOUSE_RIGHTSINGLE; break;
    case 3: flags = MOUSE_DOWN_REPEAT | MOUSE_LEFTSINGLE; break;
    case 4: flags = MOUSE_LEFTDRAG; break;
    default: flags = uint32_t(random_()); break;  // stray bits
    }
    host_->click(g, x, y, flags);
    ++n_.clicks;
    if (chance(0.2)) {
        // Held: the button stays down over a few frames, repeating.
        for (int i = between(2, 12); i > 0; --i) {
            host_->click(g, x, y, MOUSE_DOWN_REPEAT | MOUSE_LEFTSINGLE);
            host_->frame();
            ++n_.clicks;
            ++n_.frames;
        }
        ++n_.held;
    } else if (chance(0.2)) {
        // A drag: the pointer moves with the button down, in and out of the gauge.
        for (int i = between(2, 20); i > 0; --i) {
            x += between(-15, 15);
            y += between(-15, 15);
            host_->click(g, x, y, MOUSE_LEFTDRAG);
            ++n_.clicks;
        }
        ++n_.drags;
    }
}

void Soak::tooltip() {
    const auto& instances = host_->instances();
    host::GaugeInstance& g = *instances[size_t(between(0, int(instances.size()) - 1))];
    host::PixelSize size = renderer_->native_size(g);
    auto text = host_->tooltip(g, between(-5, size.width + 5), between(-5, size.height + 5));
    ++n_.tooltips;
    if (text && text->size() > 4096) finding(g.name() + ": tooltip of " + std::to_string(text->size()) + " bytes");
}

// What the renderer will draw must be finite, whatever the gauges were fed.
void Soak::check_frame() {
    for (const auto& g : host_->instances()) {
        for (size_t i = 0; i < g->elements.size(); ++i) {
            const host::ElementState& st = g->elements[i];
            const double drawn[] = {st.angle_deg, st.shift_x, st.shift_y, st.sprite_rotation_deg,
                                    st.fraction_x, st.fraction_y};
            for (double d : drawn)
                if (!std::isfinite(d)) {
                    finding(host::element_label(*g, i) + ": non-finite value reaches the drawing");
                    break;
                }
        }
    }
    const auto& problems = host_->problems();
    for (size_t i = problems_seen_; i < problems.size(); ++i) finding(problems[i]);
    problems_seen_ = problems.size();
}

void Soak::step() {
    set_values();
    if (chance(0.3)) click();
    if (chance(0.1)) tooltip();
    if (chance(0.02) && !failure_keys_.empty()) {
        host_->set_failure(pick(failure_keys_), chance(0.5));
        ++n_.element_failures;
    }
    if (chance(0.02)) {
        auto call = STAND_IN_CALL(between(0, STAND_IN_CALL_KINDS - 1));
        uint32_t count = chance(0.2) ? UINT32_MAX : uint32_t(between(1, 3));
        stand_in_fail(call, uint32_t(between(0, 4)), count, chance(0.5) ? DSERR_NODRIVER : DSERR_OUTOFMEMORY);
        ++n_.platform_failures;
    }
    if (chance(0.005)) host_->toggle_window(uint32_t(10100 + between(0, 3)));
    host_->frame();
    ++n_.frames;
    check_frame();
    if (chance(0.05)) {
        const auto& instances = host_->instances();
        renderer_->set_night(chance(0.3));
        renderer_->gauge_picture(*instances[size_t(between(0, int(instances.size()) - 1))]);
        ++n_.gauge_renders;
    }
    if (chance(0.001)) {
        host::Surface picture = renderer_->panel_picture(chance(0.5) ? std::optional<int>(between(0, 4)) : std::nullopt);
        ++n_.panel_renders;
    }
}

void Soak::progress(double elapsed, long rss) {
    std::printf("%7.0f s  frames %" PRIu64 "  clicks %" PRIu64 "  tooltips %" PRIu64 "  renders %" PRIu64
                "+%" PRIu64 "  reinstalls %" PRIu64 "  findings %" PRIu64 "  rss %ld MiB\n",
                elapsed, n_.frames, n_.clicks, n_.tooltips, n_.gauge_renders, n_.panel_renders,
                n_.reinstalls, n_.findings, rss / 1024);
    std::fflush(stdout);
}

int Soak::run() {
    stand_in_add_window("FS98MAIN");
    build_panel();
    std::printf("panel-soak: seed %" PRIu64 ", %zu gauges, %zu tokens read, %zu failure keys, %.0f s\n",
                options_.seed, host_->instances().size(), tokens_.size(), failure_keys_.size(),
                options_.seconds);
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    auto next_report = options_.every;
    long rss_start = -1, rss_peak = 0;
    for (uint64_t i = 0;; ++i) {
        step();
        if (chance(0.0005)) {
            tear_down();
            build_panel();
            ++n_.reinstalls;
        }
        if (i % 256 != 0) continue;
        // The sound call log and pending failures are forgotten now and then,
        // so that only the host and the gauges could make memory grow.
        stand_in_reset();
        double elapsed = std::chrono::duration<double>(clock::now() - start).count();
        long rss = rss_kib();
        if (rss_start < 0 && elapsed > std::min(5.0, options_.seconds / 4)) rss_start = rss;
        rss_peak = std::max(rss_peak, rss);
        if (elapsed >= next_report) {
            progress(elapsed, rss);
            next_report += options_.every;
        }
        if (elapsed >= options_.seconds) break;
    }
    tear_down();
    double elapsed = std::chrono::duration<double>(clock::now() - start).count();
    long rss_end = rss_kib();
    std::printf("panel-soak: %.0f s, seed %" PRIu64 "\n", elapsed, options_.seed);
    std::printf("  frames %" PRIu64 ", clicks %" PRIu64 " (held %" PRIu64 ", drags %" PRIu64 "), tooltips %" PRIu64
                ",\n  gauge renders %" PRIu64 ", panel renders %" PRIu64 ", removals and re-installs %" PRIu64
                ",\n  values set %" PRIu64 ", element failures switched %" PRIu64
                ", platform failures armed %" PRIu64 "\n",
                n_.frames, n_.clicks, n_.held, n_.drags, n_.tooltips, n_.gauge_renders, n_.panel_renders,
                n_.reinstalls, n_.values, n_.element_failures, n_.platform_failures);
    std::printf("  memory (resident): %ld MiB after warm-up, %ld MiB peak, %ld MiB at the end\n",
                std::max(rss_start, 0L) / 1024, rss_peak / 1024, rss_end / 1024);
    std::printf("  findings %" PRIu64 " (%zu distinct)\n", n_.findings, distinct_.size());
    return n_.findings == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "panel-soak: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--seconds") o.seconds = std::atof(value().c_str());
        else if (a == "--seed") o.seed = std::strtoull(value().c_str(), nullptr, 10);
        else if (a == "--modules") o.modules = value();
        else if (a == "--every") o.every = std::atof(value().c_str());
        else {
            std::fprintf(stderr, "usage: panel-soak --seconds S [--seed N] [--modules DIR] [--every S]\n");
            return 2;
        }
    }
    if (!(o.seconds > 0) || !(o.every > 0)) {
        std::fprintf(stderr, "panel-soak: --seconds and --every take a positive number\n");
        return 2;
    }
    if (o.seed == 0) o.seed = uint64_t(std::chrono::system_clock::now().time_since_epoch().count());
    Soak soak(o);
    return soak.run();
}
