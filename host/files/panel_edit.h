// The panel editor's operations on a panel document, typed: each is checked
// whole before anything changes, and either gives the new document (only the
// lines it is about changed) or a clear answer with the document as it was.
// PanelEditor keeps the steps for undo and redo and saves through PanelFile.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/files/panel_document.h"

namespace host {

// Bounds on what an edit may ask for.
inline constexpr int kMaxGaugeSide = 8192;          // design units
inline constexpr int kMaxEditCoordinate = 100000;   // where a window has no size_mm to bound it
inline constexpr size_t kMaxParameterBytes = 255;   // a gauge's parameter text
inline constexpr size_t kMaxTitleBytes = 128;
inline constexpr int kMaxEditWindowNumber = 1000000;  // [WindowNN], as the reader takes it
inline constexpr size_t kMaxEditWindows = 256;
inline constexpr size_t kMaxGaugesPerWindow = 1000;
inline constexpr size_t kUndoDepth = 1000;

// What a gauge reads of its parameter text: one letter per option, and what follows it.
enum class OptionValue { window, integer, help, text, rest_of_text };
struct GaugeOption {
    char letter;
    OptionValue value;
    bool every = false;  // each occurrence is read, not the first only
};

// A gauge the palette offers: its module, name, the size it has when a line
// gives none (its background bitmap's), and the options it reads.
struct GaugeKind {
    std::string module, gauge;
    int width = 0, height = 0;
    std::vector<GaugeOption> options;
    bool options_known = false;  // false: a gauge whose options the host does not know
};

struct EditCatalog {
    std::vector<GaugeKind> gauges;         // both modules' gauges
    std::vector<std::string> backgrounds;  // bitmap files in the panel's folder, by name
    const GaugeKind* find(const std::string& module, const std::string& gauge) const;
};

// The options the gauges of this project read, by gauge name ("" when none known).
std::vector<GaugeOption> known_gauge_options(const std::string& gauge, bool* known);

// The problems of a parameter text as `kind` will read it (unknown options, bad
// numbers, window names it does not know); empty when there are none.
std::vector<std::string> parameter_problems(const std::string& text, const GaugeKind& kind);

namespace edit {
// Gauges are named by the id of their line (PanelDocument lines), which stays
// while the line lives, whatever else moves.
struct Place {
    uint64_t gauge;
    double x, y;
};
struct MoveGauges {
    std::vector<Place> to;
};
struct ResizeGauge {
    uint64_t gauge;
    double width, height;     // height 0 with keep_aspect: from the width
    bool keep_aspect = true;  // the aspect of the gauge's bitmap
};
struct SetParameters {
    uint64_t gauge;
    std::string text;  // "" leaves none
};
struct AddGauge {
    int window;
    std::string module, gauge;
    double x, y;
    double width = 0, height = 0;  // 0: the gauge's own
    std::string parameters;
};
struct AddGauges {  // paste
    std::vector<AddGauge> gauges;
};
struct DeleteGauges {
    std::vector<uint64_t> gauges;
};
struct DuplicateGauges {
    std::vector<uint64_t> gauges;
    double dx = 10, dy = 10;
};
struct Reorder {
    uint64_t gauge;
    bool forward;  // drawn later (the next line), or earlier
};
enum class Edge { left, right, top, bottom, centre_x, centre_y };
struct Align {
    std::vector<uint64_t> gauges;
    Edge edge;
};
struct Distribute {
    std::vector<uint64_t> gauges;
    bool horizontal;
};
struct WindowSize {
    int window;
    double width, height;  // height 0: from the background's aspect
};
struct WindowPosition {
    int window;
    int code;  // 0 top left ... 8 bottom right
};
struct WindowPlace {  // window_pos and window_size, fractions of the screen
    int window;
    double left, top, width, height;
};
struct WindowVisible {
    int window;
    bool visible;
};
struct WindowIdent {
    int window;
    std::string ident;  // a window name or a number
};
struct WindowTitle {
    int window;
    std::string title;
};
struct WindowBackground {
    int window;
    std::string file;  // one of the catalog's backgrounds; "" for none
};
struct AddWindow {
    int window;
    double width, height;
    std::string title;
};
struct RemoveWindow {
    int window;
};
}  // namespace edit

using EditOp = std::variant<edit::MoveGauges, edit::ResizeGauge, edit::SetParameters, edit::AddGauge,
                            edit::AddGauges, edit::DeleteGauges, edit::DuplicateGauges, edit::Reorder, edit::Align,
                            edit::Distribute, edit::WindowSize, edit::WindowPosition, edit::WindowPlace,
                            edit::WindowVisible, edit::WindowIdent, edit::WindowTitle, edit::WindowBackground,
                            edit::AddWindow, edit::RemoveWindow>;

struct EditResult {
    bool ok = false;
    std::string error;                  // why nothing changed
    std::vector<std::string> problems;  // what the gauges will not read as meant (the edit was made)
    std::vector<uint64_t> added;        // the new gauges' line ids
};

// One operation on `doc`: replaced by the new document when it can be done.
EditResult apply_edit(PanelDocument& doc, const EditOp& op, const EditCatalog& catalog);

// The size a gauge line is drawn at, as far as the line and the catalog know (0: unknown).
std::pair<int, int> gauge_extent(const GaugeLine& g, const EditCatalog& catalog);

class PanelEditor {
public:
    PanelEditor(PanelFile file, EditCatalog catalog);

    const PanelDocument& document() const { return document_; }
    const PanelFile& file() const { return file_; }
    const EditCatalog& catalog() const { return catalog_; }
    void set_catalog(EditCatalog catalog) { catalog_ = std::move(catalog); }
    // Goes up with every change of the document (an edit, an undo, a reload).
    uint64_t version() const { return version_; }
    // Whether the document differs from the file as last read or written.
    bool modified() const { return document_.text() != file_.document().text(); }

    // `gesture`: the steps of one drag (the same number, one after the other)
    // are one step for undo.
    EditResult apply(const EditOp& op, std::optional<uint64_t> gesture = std::nullopt);
    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }
    bool undo();
    bool redo();

    SaveOutcome save();
    SaveOutcome save_as(const std::string& name);
    // The file as it is on disk now, as a step of its own (undo goes back to the
    // edits); "" or why it cannot be read (nothing changed).
    std::string reload();

private:
    void step(PanelDocument next, std::optional<uint64_t> gesture = std::nullopt);
    // One step from the top of `from` back to the document, the document onto `to`.
    bool travel(std::deque<PanelDocument>& from, std::deque<PanelDocument>& to);
    PanelFile file_;
    EditCatalog catalog_;
    PanelDocument document_;
    std::deque<PanelDocument> undo_, redo_;
    uint64_t version_ = 1;
    std::optional<uint64_t> gesture_;  // of the last step, while nothing else came after it
};

}  // namespace host
