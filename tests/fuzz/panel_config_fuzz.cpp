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
    try {
        host::PanelConfig config = host::parse_panel_config(text, "fuzz.cfg");
        for (const host::PanelWindow& w : config.windows) {
            if (w.number < 0 || w.size_x < 0 || w.size_y < 0) __builtin_trap();
            for (const host::GaugeLine& g : w.gauges) {
                if (g.module.empty() || g.gauge.empty() || g.width < 0 || g.height < 0) __builtin_trap();
                if (g.x < -1000000 || g.x > 1000000 || g.y < -1000000 || g.y > 1000000) __builtin_trap();
            }
        }
    } catch (const host::PanelConfigError& e) {
        if (std::strncmp(e.what(), "fuzz.cfg:", 9) != 0) __builtin_trap();
        // What the host shows of it holds no control byte.
        for (unsigned char c : host::printable(e.what()))
            if (c < 0x20 || c == 0x7F) __builtin_trap();
    }
    return 0;
}
