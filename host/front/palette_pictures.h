// The small pictures of the editor's palette: each gauge of the palette drawn
// alone by the host's renderer, as `panel-host render --gauge` draws it, and
// made small (kPaletteSide pixels on its long side at most) as a PNG.
//
// A gauge runs in a host of its own, and a module's code serves one host at a
// time; so the pictures are drawn in a child process, a copy of the server
// taken when the editor starts, and the running panel never sees that host.
// The child writes each picture to an unnamed file as it goes; the server reads
// them once the child has ended. A gauge the child could not draw (its module
// absent, a crash, the time up) simply has no picture.
#pragma once

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace host {

inline constexpr int kPaletteSide = 64;                    // pixels on the long side
inline constexpr auto kPaletteDrawTime = std::chrono::seconds(120);  // for all of them, on a busy machine too

class PalettePictures {
public:
    struct Gauge {
        std::string module;       // the module's name, as the palette gives it
        std::string module_path;  // the file it was loaded from
        std::string gauge;
    };
    // Starts drawing them; never throws (no pictures at all when it cannot).
    explicit PalettePictures(std::vector<Gauge> gauges);
    ~PalettePictures();
    PalettePictures(const PalettePictures&) = delete;
    PalettePictures& operator=(const PalettePictures&) = delete;

    struct Picture {
        std::string png;
        int native_width = 0, native_height = 0;  // the gauge's own size, which the PNG keeps the aspect of
    };
    enum class Status { drawing, none, ready };
    // The picture of a gauge of the palette: still being drawn, none, or ready
    // (*picture then points at it, valid as long as this object).
    Status picture(const std::string& module, const std::string& gauge, const Picture** picture);

private:
    void collect();

    std::vector<Gauge> gauges_;
    std::map<std::pair<std::string, std::string>, Picture> pictures_;
    std::FILE* file_ = nullptr;
    long child_ = -1;  // the child's process id while it runs
    bool done_ = false;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace host
