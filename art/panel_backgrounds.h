// The window backgrounds of the panel that `make release` ships: one 24-bit BMP
// per panel window, painted like the fighter's cockpit (dark grey-green sheet
// metal, a lighter edge, screw heads and the window's name on a small plate).
// The sizes are the windows' size_mm in Panel/panel.cfg, one pixel per millimetre.
#pragma once

#include <string>
#include <vector>

namespace art {

struct PanelBackground {
    const char* file;   // the name panel.cfg's file= gives
    const char* title;  // engraved on the plate; empty for none
    int width, height;  // pixels
};

const std::vector<PanelBackground>& panel_backgrounds();

// The background as a 24-bit BMP file. Nothing in it is pure black (the colour a
// simulator leaves transparent).
std::vector<uint8_t> panel_background_file(const PanelBackground& background);

}  // namespace art
