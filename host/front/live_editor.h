// The panel editor of the live page (panel-host serve --edit): the pages send
// their edits as JSON messages over their WebSocket; each becomes a typed
// operation of the panel editor (host/files/panel_edit.h), and the running panel
// takes the new file at once, its gauges running on. The server routes the
// messages here and tells every page what changed.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/files/panel_edit.h"
#include "host/front/palette_pictures.h"
#include "host/front/json.h"
#include "host/sim/stand_in_host.h"

namespace host {

class Renderer;

// The largest editor message a page may send (a paste of many gauges).
inline constexpr size_t kMaxEditMessageBytes = 64 * 1024;

class LiveEditor {
public:
    // The panel file the host's panel was read from, opened for editing, and
    // the palette of both modules' gauges. Throws PanelConfigError.
    explicit LiveEditor(Host& host);

    // One message of a page: {"op": "move", "to": [{"gauge": ID, "x": X, "y": Y}], "seq": N}
    // and the others (see kEditorOps in the source). The answer for the page
    // ({"seq", "ok", "error", "problems", "added", "conflict"}); *changed when
    // the panel changed, and every page is to be told.
    // `page` tells the pages apart: a drag's steps ("gesture": N) from one page are one step to undo.
    Json handle(const Json& message, bool* changed, uint64_t page = 0);
    // The same for the text of a message; a message that is not JSON is answered too.
    Json handle_text(const std::string& text, bool* changed, uint64_t page = 0);

    // What a page needs to draw its outlines and lists: the file, the windows
    // and gauges with their ids and places in design units, their boxes on the
    // picture `renderer` makes; with `lists`, the palette and the backgrounds too.
    Json state(Renderer& renderer, bool lists = false);

    const PanelEditor& editor() const { return *editor_; }

    // The small picture of the palette's gauge number `index` (as state() lists
    // them): being drawn, none (no such gauge, or it cannot be drawn), or ready.
    PalettePictures::Status palette_picture(size_t index, const PalettePictures::Picture** picture);
    // Which of them have a picture: {"drawing": true} while they are being
    // drawn, then {"drawing": false, "pictures": [{"width", "height"} or null, ...]}
    // (the gauges' own sizes in pixels) in the palette's order.
    Json palette_pictures();

private:
    EditCatalog make_catalog(Renderer* renderer) const;
    // Puts the running panel in step with the document; false (and the panel as it was) when it cannot.
    bool apply_to_host(std::string* error);

    Host& host_;
    std::unique_ptr<PanelEditor> editor_;
    std::unique_ptr<PalettePictures> pictures_;
};

}  // namespace host
