// The host core: loads modules, keeps the simulation variables, creates gauge
// instances from panel configurations and drives their services, callbacks,
// clicks and tooltips as the simulator does. The key events the gauges send go
// to a World (world.h); sim/stand_in_host.h puts the core in the stand-in world.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/core/evaluate.h"
#include "host/core/module.h"
#include "host/core/mouse.h"
#include "host/files/panel_config.h"
#include "host/files/text_encoding.h"
#include "host/core/variables.h"
#include "host/core/world.h"
#include "module/gauge_model.h"

namespace host {

class GaugeInstance {
public:
    LoadedModule* module = nullptr;
    GAUGEHDR* header = nullptr;
    GaugeLine line;         // where the panel configuration places it
    int window = 0;         // its [WindowNN]
    std::string name() const { return header->gauge_name; }

    // Element records in draw order (back to front) and what each showed at the
    // last update; the same index in both.
    std::vector<ELEMENT_HEADER*> chain;
    std::vector<ElementState> elements;
    std::vector<NeedleTable> tables;             // per element; empty for other kinds
    std::vector<std::vector<char>> text_buffers; // per element; strings only

    MouseLayout mouse;
    bool installed = false;
    uint64_t updates = 0;

    // The parameter text the header is handed before each call into the gauge.
    std::vector<char> parameters;
};

// A gauge line of the panel whose module is not there: skipped, as the
// simulator skips it, and drawn as a labelled outline at its place.
struct AbsentGauge {
    GaugeLine line;
    int window = 0;
};

struct ClickResult {
    bool hit = false;
    const MOUSERECT* rect = nullptr;
    std::vector<KeyEvent> events;  // key events sent during the click
};

// The panel functions the host table routes to; one host is current at a time.
// The world the gauges act on is made once, over the host's variables.
class GaugeHost {
public:
    using WorldMaker = std::function<std::unique_ptr<World>(Variables&)>;
    explicit GaugeHost(const WorldMaker& make_world);
    ~GaugeHost();
    GaugeHost(const GaugeHost&) = delete;
    GaugeHost& operator=(const GaugeHost&) = delete;

    static GaugeHost* current();

    // Directories searched for modules named in panel configurations.
    void add_module_dir(const std::string& dir) { module_dirs_.push_back(dir); }
    // Loads a module by its name (as panel files give it), looked for only in
    // the module directories; a name with a directory or an extension is refused.
    // A module already loaded is returned again.
    LoadedModule* load_module(const std::string& name, std::string* error);
    // The same for a module the user names on the command line, which may also
    // be a path to the module's file.
    LoadedModule* load_module_file(const std::string& name_or_path, std::string* error);

    // Registers a module linked into this program (tests) under `name`.
    LoadedModule* attach_module(const std::string& name, LINKAGE_HEAD* linkage,
                                IMPORT_TABLE* import_table, ResourceSet resources,
                                std::string* error);

    // Creates an instance of a gauge (not installed yet).
    GaugeInstance* add_gauge(const std::string& module, const std::string& gauge,
                             const GaugeLine& line, int window, std::string* error);
    // Creates every gauge of a panel configuration. A gauge whose module is not
    // in any module directory is skipped and kept in absent_gauges(), with one
    // problem per module; throws PanelConfigError with the file's line for a
    // module that cannot be loaded, a name that is not a plain module name, or a
    // gauge its module does not have.
    void load_panel(const PanelConfig& config);
    const PanelConfig& panel() const { return panel_; }
    const std::vector<AbsentGauge>& absent_gauges() const { return absent_; }
    // The modules loaded so far, in the order loaded.
    const std::vector<std::unique_ptr<LoadedModule>>& modules() const { return modules_; }
    // Counts the panels loaded and closed: what was worked out from one panel
    // is stale when it changes.
    uint64_t panel_generation() const { return panel_generation_; }

    // The virtual screen the panel's windows are placed on, in pixels; 0 x 0
    // (the default) is the main window's size.
    void set_screen(int width, int height) { screen_width_ = width, screen_height_ = height; }
    int screen_width() const { return screen_width_; }
    int screen_height() const { return screen_height_; }

    // Services 2 to 5 for every instance not installed yet, then 14 (the panel
    // connects to its window): to every instance the first time, and afterwards
    // to each instance installed into the connected panel.
    void install_all();
    // One frame: the running time moves on, every instance updates.
    void frame();
    void update(GaugeInstance& gauge);
    // One service call into a version-800 gauge (the renderer sends 10 and 11
    // around drawing it).
    void service(GaugeInstance& gauge, uint32_t service, uintptr_t extra = 0) {
        call_service(gauge, service, extra);
    }
    // Service 12 and 13 for every instance, then the modules are unloaded.
    void remove_all();
    // The panel closed with its modules left loaded, as when the simulator loads
    // another panel that uses them: service 12 and 13 for every instance, the
    // instances dropped, the panel no longer connected to its window.
    void close_panel();
    // The panel as edited while it runs: when its windows hold the same gauges
    // with the same parameter texts in the same order, each instance takes its
    // new line (place and size) and keeps running; otherwise the panel is closed
    // and loaded again with the modules left loaded, and installed. Windows whose
    // `visible` or ident changed are shown or hidden as the file now says. Throws
    // PanelConfigError as load_panel does (the panel is then closed).
    void replace_panel(const PanelConfig& config);

    ClickResult click(GaugeInstance& gauge, int x, int y, uint32_t mouse_flags);
    // A left-button press at (x, y), then one drag step to each point of `path`
    // (gauge pixels, inside the pressed area or anywhere else): the pressed area's
    // mouse function gets flag 0x00800000 and the point relative to that area, as
    // the simulator reports a drag. An area without the drag flag gets the press only.
    ClickResult drag(GaugeInstance& gauge, int x, int y, const std::vector<PIXPOINT>& path);
    // A press at (x, y) held for `frames` frames, then released: each held frame
    // the simulation moves on, an area that repeats while held (flag 0x00200000)
    // is called again as at the press, and every instance updates. The events of
    // the press and of every repeat are in the result.
    ClickResult hold(GaugeInstance& gauge, int x, int y, uint32_t mouse_flags, int frames);

    // The same one step at a time, as a pointer does it: a press that stays down
    // (each frame() then repeats it where the area repeats while held), drag steps
    // to points of the pressed gauge, and the release. A press that hits no area
    // holds nothing. A new press releases the old one.
    ClickResult press(GaugeInstance& gauge, int x, int y, uint32_t mouse_flags);
    // False when nothing is held or the held area does not take drags.
    bool drag_step(int x, int y);
    void release() { held_.reset(); }
    // The instance the button is held on, or null.
    GaugeInstance* held_gauge() const { return held_ ? held_->gauge : nullptr; }
    std::optional<std::string> tooltip(GaugeInstance& gauge, int x, int y);

    GaugeInstance* find_instance(const std::string& gauge_name, size_t nth = 0);
    // How many instances of the gauge the panel holds, and which one (0 first) this is.
    size_t instance_count(const std::string& gauge_name) const;
    size_t instance_index(const GaugeInstance& gauge) const;
    const std::vector<std::unique_ptr<GaugeInstance>>& instances() const { return instances_; }

    Variables& vars() { return vars_; }
    // Whether a gauge has read the token so far (element sources at their updates,
    // lookup_var) or the world reads or writes it.
    bool token_is_read(uint32_t token) const;
    // The tokens the gauges have read so far.
    const std::set<uint32_t>& gauge_tokens() const { return read_tokens_; }
    World& world() { return *world_; }
    const std::vector<std::string>& problems() const { return problems_; }
    void report(const std::string& problem);

    // Host failures: while a key is active, elements listing it act as their action says.
    void set_failure(uint32_t key, bool active);

    // Text the host hands to "(A:ATC ID,string)" (--set ATC_ID=..., [Aircraft] atc_id=).
    void set_atc_id(const std::string& id) {
        atc_id_ = id;
        atc_id_for_module_ = windows1252_from_utf8(id);
    }
    const std::string& atc_id() const { return atc_id_; }

    // panel_window_toggle: the windows the modules have opened or closed.
    std::map<int, bool>& window_visible() { return world_->windows(); }
    const std::vector<uint32_t>& window_toggles() const { return window_toggles_; }

    // Seconds of simulated time per frame (token 604).
    double frame_seconds = 1.0 / 18.0;

    // The gauge instance the host is calling into, if any.
    GaugeInstance* calling() const { return calling_; }

    // Host table entries.
    void lookup(MODULE_VAR* var);
    uint32_t key_event(uint32_t id, uint32_t value);
    int32_t toggle_window(uint32_t id);
    int32_t calculator(const char* code, double* number, int32_t* integer, const char** text);
    void unimplemented(size_t offset);

    PANELS& table() { return table_; }

private:
    // Whether a module of this name is loaded or in a module directory.
    bool module_present(const std::string& name) const;
    LoadedModule* load_module_at(const std::string& path, const std::string& name, std::string* error);
    void call_service(GaugeInstance& gauge, uint32_t service, uintptr_t extra);
    void call_mouse_function(GaugeInstance& gauge, const MouseArea& area, int x, int y,
                             uint32_t mouse_flags);
    void enter(GaugeInstance& gauge);
    void validate(GaugeInstance& gauge);
    void refresh(MODULE_VAR& var);
    double source_value(const MODULE_VAR& var) const;
    void update_element(GaugeInstance& gauge, size_t i);
    std::optional<uint32_t> active_failure_action(const ELEMENT_HEADER& e) const;

    PANELS table_{};
    Variables vars_;
    std::unique_ptr<World> world_;  // made over vars_, so declared after it
    std::vector<std::string> module_dirs_;
    std::vector<std::unique_ptr<LoadedModule>> modules_;
    std::vector<std::unique_ptr<GaugeInstance>> instances_;
    PanelConfig panel_;
    std::vector<AbsentGauge> absent_;
    uint64_t panel_generation_ = 0;
    int screen_width_ = 0, screen_height_ = 0;
    std::vector<std::string> problems_;
    std::set<uint32_t> failures_;  // the active ones
    std::string atc_id_ = "D-IKOR";
    std::string atc_id_for_module_ = "D-IKOR";  // in the module's code page
    std::vector<uint32_t> window_toggles_;
    std::set<uint32_t> read_tokens_;
    struct HeldPress {
        GaugeInstance* gauge;
        int x, y;
        uint32_t flags;
        const MOUSERECT* rect;
    };
    std::optional<HeldPress> held_;
    GaugeInstance* calling_ = nullptr;
    bool connected_ = false;
};

// A module name as panel files give it: no directory, no extension.
bool is_plain_module_name(const std::string& name);

// A host problem as "Gauge: element N (kind, bitmap id): message".
std::string element_label(const GaugeInstance& gauge, size_t index);
const char* element_kind_name(uint32_t kind);

}  // namespace host
