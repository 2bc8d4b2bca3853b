// The live server's pages and their screens: a page's screen from its address,
// what each page is sent and when, and what a page tells.
#include "host/front/live_server.h"

#include <algorithm>
#include <cmath>

namespace host::live {

void LiveServer::page_ready(Page& p) {
    if (!p.attached || !p.idle() || p.view == nullptr) return;
    View& v = *p.view;
    // A screen is drawn when a page of it can take a picture, once for each
    // change: pictures no page could take are not drawn.
    if (v.drawn_at != panel_changes_ && p.in_flight < kFramesInFlight && p.rest_of_picture.empty()) {
        render(v);
        v.drawn_at = panel_changes_;
    }
    if (!v.refused.empty()) {
        if (p.shown_refusal != v.refused) {
            p.shown_refusal = v.refused;
            Json j = Json::object();
            j["refused"] = Json(v.refused);
            p.say(json_text(j));
        }
        return;
    }
    if (!p.shown_refusal.empty()) {
        p.shown_refusal.clear();
        p.say("{\"refused\":null}");
        return;
    }
    if (p.in_flight >= kFramesInFlight || !p.rest_of_picture.empty() || v.picture == nullptr ||
        p.shown_generation == v.generation)
        return;
    PictureView now{cairo_image_surface_get_data(v.picture), cairo_image_surface_get_width(v.picture),
                    cairo_image_surface_get_height(v.picture), cairo_image_surface_get_stride(v.picture)};
    bool whole = p.shown_w != now.width || p.shown_h != now.height;
    // What changed since the page's picture, when the view still knows.
    std::vector<FrameBox> since;
    const bool known = !whole && p.shown_generation > 0 && !v.history.empty() &&
                       v.history.front().first <= p.shown_generation + 1;
    if (known)
        for (const auto& [generation, changed] : v.history)
            if (generation > p.shown_generation) since.insert(since.end(), changed.begin(), changed.end());
    auto boxes = changed_boxes(now, p.shown, p.shown_w, p.shown_h, known ? &since : nullptr);
    p.shown_generation = v.generation;
    if (boxes.empty()) return;
    keep_picture(now, boxes, p.shown, &p.shown_w, &p.shown_h);
    // What changed on the gauge under the page's pointer goes first: it is
    // small and shows the press at once; the rest follows (the part under the
    // pointer again with it, which costs little and keeps the boxes whole).
    std::vector<FrameBox> first;
    if (!whole && Clock::now() < p.focus_until) first = clip_boxes(boxes, p.focus);
    if (!first.empty() && pixel_count(first) < pixel_count(boxes)) {
        p.in_flight += 2;
        p.rest_of_picture = frame_message(now, boxes, false, deflate_level());
        p.send(frame_message(now, first, false, deflate_level()), true);
        return;
    }
    ++p.in_flight;
    p.send(frame_message(now, boxes, whole, deflate_level()), true);
}

void LiveServer::broadcast(const std::string& message) {
    for (Page* p : pages_) p->say(message);
}

// A page's screen from its address: /api/live?window=N&w=CSS_W&h=CSS_H&dpr=R
// fits window N to the screen; without `window`, the whole panel at its size.
std::string LiveServer::attach(Page& page, const Query& q) {
    page.attached = true;
    pages_.push_back(&page);
    last_page_ = Clock::now();
    auto refuse = [&](const std::string& why) {
        Json j = Json::object();
        j["refused"] = Json(why);
        return json_text(j);
    };
    if (pages_.size() > kMaxPages) return refuse("too many pages at once");
    if (!q.has("window")) {
        page.view = &whole_;
        ++whole_.pages;
        return {};
    }
    auto window = int_param(q, "window");
    auto w = int_param(q, "w"), h = int_param(q, "h"), ratio = int_param(q, "quarters");
    if (!window || !w || !h || !ratio || *w < 1 || *h < 1 || *ratio < 1 || *ratio > 16)
        return refuse("window, w, h and quarters are whole numbers");
    auto extent = session_.renderer()->window_extent(*window);
    if (!extent) return refuse("the panel has no window " + std::to_string(*window));
    // The largest quarter-step scale at which the window fits the screen's device pixels.
    double fit = std::min(double(*w) / extent->width, double(*h) / extent->height) * (*ratio / 4.0);
    double scale = std::clamp(std::floor(fit * 4.0) / 4.0, 0.25, 4.0);
    View* view = nullptr;
    for (auto& v : views_)
        if (v->window == *window && v->scale == scale) view = v.get();
    if (view == nullptr) {
        // Unused screens go first.
        views_.remove_if([](const std::unique_ptr<View>& v) { return v->pages == 0; });
        if (views_.size() >= kMaxViews) return refuse("too many different screens at once");
        auto v = std::make_unique<View>();
        v->window = *window;
        v->scale = scale;
        v->own = std::make_unique<Renderer>(host_);
        v->own->set_scale(scale);
        v->own->frame_window(*window);
        v->own->set_night(whole_.renderer->night());
        v->renderer = v->own.get();
        view = v.get();
        views_.push_back(std::move(v));
    }
    page.view = view;
    ++view->pages;
    // The page learns its scale: it sends clicks in the picture's pixels.
    return "{\"view\":{\"window\":" + std::to_string(*window) + ",\"quarters\":" +
           std::to_string(std::lround(scale * 4)) + "}}";
}

void LiveServer::detach(Page& page) {
    if (!page.attached) return;
    page.attached = false;
    pages_.remove(&page);
    if (page.view) --page.view->pages;
    page.view = nullptr;
    last_page_ = Clock::now();
}

// What a page tells: "drawn" when it has put a picture on its screen.
void LiveServer::page_message(Page& page, const std::string& message) {
    if (!message.empty() && message[0] == '{') return editor_message(page, message);
    if (message == "drawn") {
        if (page.in_flight > 0) --page.in_flight;
        page_ready(page);
        return;
    }
    // The pointer, as /api/mouse takes it but without a request's round trip:
    // "/api/mouse?kind=down&x=..." answered by {"mouse": ANSWER} or {"mouse": null, "bad": WHY}.
    Query q = parse_target(message);
    if (q.path != "/api/mouse") return;
    std::string why = q.ok ? "" : "malformed parameters";
    std::string body = q.ok ? mouse_action(q, &why, &page) : "";
    if (why.empty()) {
        page.say("{\"mouse\":" + body + "}");
        return;
    }
    Json j = Json::object();
    j["mouse"] = Json();
    j["bad"] = Json(why);
    page.say(json_text(j));
}

}  // namespace host::live
