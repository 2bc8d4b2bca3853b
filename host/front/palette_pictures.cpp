#include "host/front/palette_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cerrno>
#include <cstring>

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "host/render/render.h"

namespace host {

namespace {

constexpr uint32_t kMaxPictureBytes = 1u << 20;  // a 64-pixel PNG is a few kilobytes

cairo_status_t append_png(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// One gauge drawn alone in a host of its own, made small; empty when it cannot be drawn.
std::string draw_small(const PalettePictures::Gauge& g, int* width, int* height) {
    Host h;
    std::string error;
    LoadedModule* m = h.load_module_file(g.module_path, &error);
    if (m == nullptr) return {};
    GaugeInstance* gauge = h.add_gauge(m->name(), g.gauge, GaugeLine{}, 0, &error);
    if (gauge == nullptr) return {};
    h.install_all();
    h.frame();
    Renderer renderer(h);
    cairo_surface_t* native = renderer.gauge_picture(*gauge);
    if (native == nullptr || cairo_surface_status(native) != CAIRO_STATUS_SUCCESS) return {};
    const int w = cairo_image_surface_get_width(native), ht = cairo_image_surface_get_height(native);
    if (w <= 0 || ht <= 0) return {};
    *width = w;
    *height = ht;
    const double k = std::min(1.0, double(kPaletteSide) / std::max(w, ht));
    const int sw = std::max(1, int(std::lround(w * k))), sh = std::max(1, int(std::lround(ht * k)));
    Surface small = make_surface(CAIRO_FORMAT_ARGB32, sw, sh);
    cairo_t* cr = cairo_create(small.get());
    cairo_scale(cr, double(sw) / w, double(sh) / ht);
    cairo_set_source_surface(cr, native, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(small.get());
    std::string png;
    if (cairo_surface_write_to_png_stream(small.get(), append_png, &png) != CAIRO_STATUS_SUCCESS) return {};
    return png.size() <= kMaxPictureBytes ? png : std::string();
}

#if !defined(_WIN32)
bool write_all(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

// The child: each picture as it is drawn, {index, native width and height,
// length, PNG}; then gone, without running anything of the server's copy on
// the way out.
[[noreturn]] void draw_in_child(const std::vector<PalettePictures::Gauge>& gauges, int fd) {
    // Gone with the server, and holding none of its sockets (its port is free
    // again the moment it stops).
#if defined(__linux__)
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    const long open_max = std::min(sysconf(_SC_OPEN_MAX), 65536L);
    for (int other = 3; other < open_max; ++other)
        if (other != fd) ::close(other);
    // The server's clock and pages go first on a busy machine.
    if (nice(5) == -1) {}
    signal(SIGALRM, SIG_DFL);
    alarm(unsigned(std::chrono::seconds(kPaletteDrawTime).count()));
    // What the gauges or the host might print is not the server's to say.
    int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, 1);
        ::dup2(null, 2);
    }
    for (size_t i = 0; i < gauges.size(); ++i) {
        int width = 0, height = 0;
        std::string png = draw_small(gauges[i], &width, &height);
        if (png.empty()) continue;
        const uint32_t head[4] = {uint32_t(i), uint32_t(width), uint32_t(height), uint32_t(png.size())};
        if (!write_all(fd, head, sizeof head) || !write_all(fd, png.data(), png.size())) break;
    }
    _exit(0);
}
#endif

}  // namespace

PalettePictures::PalettePictures(std::vector<Gauge> gauges) : gauges_(std::move(gauges)) {
    started_ = std::chrono::steady_clock::now();
    done_ = true;
#if !defined(_WIN32)
    if (gauges_.empty()) return;
    file_ = std::tmpfile();  // unnamed: nothing is left behind
    if (file_ == nullptr) return;
    std::fflush(nullptr);  // the child must not write out what the server has buffered
    pid_t pid = fork();
    if (pid == 0) draw_in_child(gauges_, fileno(file_));
    if (pid < 0) return;
    child_ = pid;
    done_ = false;
#endif
}

PalettePictures::~PalettePictures() {
#if !defined(_WIN32)
    if (child_ > 0) {
        kill(pid_t(child_), SIGKILL);
        while (waitpid(pid_t(child_), nullptr, 0) < 0 && errno == EINTR) {}
    }
#endif
    if (file_ != nullptr) std::fclose(file_);
}

void PalettePictures::collect() {
#if !defined(_WIN32)
    if (done_) return;
    pid_t ended = waitpid(pid_t(child_), nullptr, WNOHANG);
    if (ended == 0) {
        if (std::chrono::steady_clock::now() - started_ < kPaletteDrawTime + std::chrono::seconds(5)) return;
        kill(pid_t(child_), SIGKILL);  // past its own alarm: what it drew is kept
        while (waitpid(pid_t(child_), nullptr, 0) < 0 && errno == EINTR) {}
    }
    child_ = -1;
    done_ = true;
    const int fd = fileno(file_);
    off_t at = 0;
    for (;;) {
        uint32_t head[4];
        if (pread(fd, head, sizeof head, at) != ssize_t(sizeof head)) break;
        if (head[0] >= gauges_.size() || head[3] == 0 || head[3] > kMaxPictureBytes) break;
        Picture p;
        p.native_width = int(std::min<uint32_t>(head[1], 1u << 20));
        p.native_height = int(std::min<uint32_t>(head[2], 1u << 20));
        p.png.assign(head[3], '\0');
        if (pread(fd, p.png.data(), p.png.size(), at + off_t(sizeof head)) != ssize_t(p.png.size())) break;  // cut short
        const Gauge& g = gauges_[head[0]];
        pictures_[{g.module, g.gauge}] = std::move(p);
        at += off_t(sizeof head + head[3]);
    }
    std::fclose(file_);
    file_ = nullptr;
#endif
}

PalettePictures::Status PalettePictures::picture(const std::string& module, const std::string& gauge,
                                                 const Picture** picture) {
    collect();
    if (!done_) return Status::drawing;
    auto it = pictures_.find({module, gauge});
    if (it == pictures_.end()) return Status::none;
    *picture = &it->second;
    return Status::ready;
}

}  // namespace host
