// The panel-file reader on any text: a configuration, or an error naming the
// file and line; never a crash, a hang or a number out of its range.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "host/files/input_file.h"
#include "host/files/panel_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The same text as an aircraft.cfg: an identifier of one line, if any.
    if (auto id = host::aircraft_cfg_atc_id(text))
        if (id->find('\n') != std::string::npos || id->size() > size) __builtin_trap();
    try {
        host::PanelConfig config = host::parse_panel_config(text, "fuzz.cfg");
        for (const host::PanelWindow& w : config.windows) {
            if (w.number < 0 || w.size_x < 0 || w.size_y < 0) __builtin_trap();
            // The simulator's forms: codes and fractions within their ranges, never NaN.
            if (w.position_code && (*w.position_code < 0 || *w.position_code > 8)) __builtin_trap();
            auto fraction = [](double f) { return f >= 0.0 && f <= 1.0; };
            if (w.window_pos && !(fraction(w.window_pos->first) && fraction(w.window_pos->second))) __builtin_trap();
            if (w.window_size && !(fraction(w.window_size->first) && w.window_size->first > 0 &&
                                   fraction(w.window_size->second) && w.window_size->second > 0))
                __builtin_trap();
            if (!(w.size_ratio > 0.0 && w.size_ratio <= 16.0)) __builtin_trap();
            if (w.alpha_blend && !fraction(*w.alpha_blend)) __builtin_trap();
            if (w.pixel_x < 0 || w.pixel_x > host::kMaxTextureSide || w.pixel_y < 0 ||
                w.pixel_y > host::kMaxTextureSide)
                __builtin_trap();
            if (w.vcockpit != (w.number >= host::kVcockpitNumberBase)) __builtin_trap();
            for (const host::GaugeLine& g : w.gauges) {
                if (g.module.empty() || g.gauge.empty() || g.width < 0 || g.height < 0) __builtin_trap();
                if (g.x < -1000000 || g.x > 1000000 || g.y < -1000000 || g.y > 1000000) __builtin_trap();
            }
        }
        for (const std::string& warning : config.warnings)
            if (warning.rfind("fuzz.cfg:", 0) != 0) __builtin_trap();
    } catch (const host::PanelConfigError& e) {
        if (std::strncmp(e.what(), "fuzz.cfg:", 9) != 0) __builtin_trap();
        // What the host shows of it holds no control byte.
        for (unsigned char c : host::printable(e.what()))
            if (c < 0x20 || c == 0x7F) __builtin_trap();
    }
    return 0;
}
