// The live server's part in editing (serve --edit): the page with the editor's
// script, and the pages' editor messages routed to the LiveEditor, whose answer
// goes back to the page and whose change goes to every page.
#include "host/front/live_server.h"

#include "host/front/live_page.h"

#include <set>
#include <string>

namespace host::live {

const std::string& LiveServer::page_html() const {
    static const std::string plain = kLivePageHtml;
    static const std::string with_editor = [] {
        std::string page = kLivePageHtml;
        page.insert(page.rfind("</body>"), std::string("<script>\n") + kEditorJs + "</script>\n");
        return page;
    }();
    return editing() ? with_editor : plain;
}

void LiveServer::editor_message(Page& page, const std::string& message) {
    if (!editor_) {
        page.say("{\"edited\":{\"ok\":false,\"error\":\"this server does not edit the panel (start it with --edit)\"}}");
        return;
    }
    bool changed = false;
    Json answer = editor_->handle_text(message, &changed, reinterpret_cast<uintptr_t>(&page));
    const bool asks_state = answer.value("ok", false) && answer.value("op", "") == "state";
    if (changed) {
        // A gauge held by a pointer may be gone with the old panel.
        bool held_there = false;
        for (const auto& g : host_.instances()) held_there = held_there || g.get() == held_gauge_;
        if (!held_there) held_gauge_ = nullptr;
    }
    // The picture that shows the edit goes first: the pages draw it while they
    // read the answer and the new outlines.
    if (changed) push();
    page.say("{\"edited\":" + json_text(answer) + "}");
    if (asks_state && page.view) page.say("{\"editor\":" + json_text(editor_->state(*page.view->renderer, true)) + "}");
    if (!changed) return;
    for (Page* p : pages_)
        if (p->view) p->say("{\"editor\":" + json_text(editor_->state(*p->view->renderer)) + "}");
    // The buttons above the panel name the windows: told again when a window may have changed.
    static const std::set<std::string> gauge_ops = {"move", "resize", "parameters", "reorder", "align", "distribute",
                                                    "duplicate", "delete", "add", "paste"};
    if (!gauge_ops.count(answer.value("op", ""))) broadcast("{\"state\":" + json_text(state_json()) + "}");
}

}  // namespace host::live
