// Reading an aircraft panel configuration (panel.cfg) in the simulator's forms:
// [WindowNN] sections with their size, place on the screen, background and
// gauge lines `gaugeNN=Module!Gauge, x, y[, w[, h]][, parameter text]`;
// [VcockpitNN] sections (the textures of the virtual cockpit); [Window Titles],
// [Views], [Default View] and [Color] accepted. The stand-in's own extensions
// (`position=X,Y` in screen pixels, `title=`, an [Aircraft] section with
// `atc_id=`) are read too, but no panel the project ships uses them.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct GaugeLine {
    std::string module;
    std::string gauge;
    int x = 0, y = 0;
    int width = 0;   // 0: the gauge's default width
    int height = 0;  // 0: from the gauge's background bitmap
    std::string parameters;
    bool has_parameters = false;
    int line = 0;  // line number in the file, for messages
};

// Windows of [VcockpitNN] sections are numbered from here on (NN added), so that
// they never meet the numbers of [WindowNN] sections (0 to 1000000).
inline constexpr int kVcockpitNumberBase = 2000000;

// The largest texture side pixel_size may ask for.
inline constexpr int kMaxTextureSide = 4096;

struct PanelWindow {
    int number = 0;  // NN of [WindowNN]; kVcockpitNumberBase + NN of [VcockpitNN]
    std::string title;  // from [Window Titles] (WindowNN=) or title=
    int ident = -1;     // the window identifier panel_window_toggle uses, or -1
    // size_mm: W,H in design units; W alone (size_y 0): H follows the aspect of
    // the background bitmap; neither: the bitmap's size, or the gauges' extent.
    int size_x = 0, size_y = 0;

    // The place on the screen, the first given of: window_pos (fractions of the
    // screen), position (a code 0 to 8), position=X,Y (the stand-in's
    // extension: screen pixels, also what a window without any of them gets).
    std::optional<int> position_code;
    int position_x = 0, position_y = 0;
    std::optional<std::pair<double, double>> window_pos;   // left, top: 0 to 1
    std::optional<std::pair<double, double>> window_size;  // width, height: above 0, at most 1
    double size_ratio = 1.0;                               // window_size_ratio

    bool visible = true;
    std::optional<unsigned> background_color;  // 0xRRGGBB
    std::string background_file;               // file=
    std::map<int, std::string> background_variants;  // file_1024= ...: by screen width

    // Behaviour keys: zorder orders the drawing (higher in front); the others
    // are read and kept.
    int zorder = 0;
    bool sizeable = false, nomenu = false, child_3d = false, no_luminous = false,
         render_3d_window = false;
    std::optional<double> alpha_blend;
    std::string type;

    // [VcockpitNN]: a texture of the virtual cockpit, drawn as a picture of its own.
    bool vcockpit = false;
    std::string texture;            // texture=$name
    int pixel_x = 0, pixel_y = 0;   // pixel_size: the texture's size in pixels

    std::vector<GaugeLine> gauges;
    int line = 0;

    // The bitmap file for a screen `screen_width` pixels wide: the variant of the
    // largest width not above it, else file=. Empty when there is none.
    const std::string& background_for(int screen_width) const;
    // "window 3 (Radio Stack)", "texture $VC01": for messages.
    std::string label() const;
};

struct PanelConfig {
    std::string path;
    std::vector<PanelWindow> windows;  // [WindowNN] and [VcockpitNN] in file order
    // The aircraft identifier the host gives for "(A:ATC ID,string)": from the
    // aircraft's aircraft.cfg one folder up ([fltsim.0] atc_id=), or the
    // stand-in's [Aircraft] atc_id= in the panel file, which is read first.
    std::optional<std::string> atc_id;
    // Lines read but not used as written ("panel.cfg:4: ..."), for the problems.
    std::vector<std::string> warnings;

    // The main window: the one whose ident is MAIN_PANEL (0), else the first [WindowNN].
    const PanelWindow* main_window() const;
};

class PanelConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws PanelConfigError with "file:line: message" on malformed input.
PanelConfig parse_panel_config(const std::string& text, const std::string& path);
// The file, and the atc_id of the aircraft.cfg one folder above its folder.
PanelConfig read_panel_config(const std::string& path);

// atc_id= of [fltsim.0] in an aircraft.cfg's text, if there is one.
std::optional<std::string> aircraft_cfg_atc_id(const std::string& text);
// The aircraft.cfg that belongs to a panel file: one folder above the panel's folder.
std::string aircraft_cfg_path(const std::string& panel_path);

// A window name of the window buttons' option language (MAIN_PANEL ...), as
// the whole text: its identifier, or nothing.
std::optional<int> window_ident_from_name(const std::string& name);

}  // namespace host
