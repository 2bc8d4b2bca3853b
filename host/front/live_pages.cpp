// The live server's pages and their screens: a page's screen from its address,
// what each page is sent and when, and what a page tells.
#include "host/front/live_server.h"

#include <algorithm>
#include <cmath>

namespace host::live {

// ---- a page's socket -------------------------------------------------------------------------

Page::~Page() {
    server.detach(*this);
    --server.connections;
    server.closed(this);
}

void Page::run(http::request<http::string_body> req, const Query& q) {
    upgrade = std::move(req);
    ws.set_option(websocket::stream_base::timeout{kRequestTime, std::chrono::seconds(20), true});
    ws.read_message_max(server.editing() ? kMaxEditMessageBytes : 1024);
    ws.set_option(websocket::stream_base::decorator([](websocket::response_type& res) {
        res.set(http::field::server, "panel-host");
    }));
    bool refused = false;
    std::string first = server.attach(*this, q, &refused);
    auto self = shared_from_this();
    ws.async_accept(upgrade, [self, first, refused](beast::error_code ec) {
        if (ec) return self->finish();
        self->open = true;
        if (!first.empty()) self->texts.push_back(first);
        if (refused) {
            // Told why, then closed: nothing it sends is read, let alone acted on.
            std::string why = Json::parse(first).value("refused", "");
            self->close_with(websocket::close_code::try_again_later, why);
            return;
        }
        self->read();
        self->flush();
    });
}

void Page::read() {
    auto self = shared_from_this();
    ws.async_read(in, [self](beast::error_code ec, size_t) {
        if (ec) return self->finish();
        std::string text = beast::buffers_to_string(self->in.data());
        self->in.consume(self->in.size());
        if (self->ws.got_text() && !self->closing) self->server.page_message(*self, text);
        self->read();
    });
}

void Page::send(std::string message, bool binary) {
    writing = true;
    out = std::move(message);
    ws.binary(binary);
    last_sent = Clock::now();
    auto self = shared_from_this();
    ws.async_write(net::buffer(out), [self](beast::error_code ec, size_t) {
        self->writing = false;
        if (ec) return self->finish();
        self->flush();
    });
}

void Page::flush() {
    if (!open || writing || closing || closed) return;
    if (!texts.empty()) {
        std::string t = std::move(texts.front());
        texts.pop_front();
        send(std::move(t), false);
        return;
    }
    if (close_after_write) {
        closing = true;
        auto self = shared_from_this();
        ws.async_close(*close_after_write, [self](beast::error_code) { self->finish(); });
        return;
    }
    if (!rest_of_picture.empty()) {
        send(std::exchange(rest_of_picture, {}), true);
        return;
    }
    server.page_ready(*this);
}

void Page::say(std::string text) {
    if (closed || closing) return;
    if (texts.size() >= 64) texts.pop_front();  // a page that reads nothing loses old news
    texts.push_back(server.scrub(std::move(text)));
    flush();
}

void Page::close_with(websocket::close_code code, const std::string& why) {
    if (closed || closing || close_after_write) return;
    if (!open) return cut();
    // A close frame's reason holds at most 123 bytes; cut at a character.
    std::string reason = server.scrub(why);
    if (reason.size() > 120) {
        size_t at = 120;
        while (at > 0 && (static_cast<unsigned char>(reason[at]) & 0xC0) == 0x80) --at;
        reason.resize(at);
    }
    close_after_write = websocket::close_reason(code);
    close_after_write->reason = reason;
    rest_of_picture.clear();
    flush();
}

void Page::finish() {
    if (closed) return;
    closed = true;
    server.detach(*this);
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
}

void Page::go_away() { close_with(websocket::close_code::going_away, "panel-host stops"); }

void Page::cut() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws).socket().close(ignored);
}

// ---- what a page is sent --------------------------------------------------------------------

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
    // What changed since the page's picture, when the screen still knows; else
    // the whole picture. The pixels are the screen's own: its pages share them.
    const bool known = p.shown_w == now.width && p.shown_h == now.height && p.shown_generation > 0 &&
                       !v.history.empty() && v.history.front().first <= p.shown_generation + 1;
    const bool whole = !known;
    std::vector<FrameBox> since;
    if (known)
        for (const auto& [generation, changed] : v.history)
            if (generation > p.shown_generation) since.insert(since.end(), changed.begin(), changed.end());
    std::vector<FrameBox> boxes =
        whole ? std::vector<FrameBox>{{0, 0, now.width, now.height}} : tile_union(since, now.width, now.height);
    p.shown_generation = v.generation;
    p.shown_w = now.width;
    p.shown_h = now.height;
    if (boxes.empty()) return;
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
std::string LiveServer::attach(Page& page, const Query& q, bool* refused) {
    auto refuse = [&](const std::string& why) {
        *refused = true;
        Json j = Json::object();
        j["refused"] = Json(why);
        return json_text(j);
    };
    if (stopping_) return refuse("the server is stopping");
    if (pages_.size() >= kMaxPages) return refuse("too many pages at once");
    std::optional<int> window;
    double scale = 1;
    if (q.has("window")) {
        window = int_param(q, "window");
        auto w = int_param(q, "w"), h = int_param(q, "h"), ratio = int_param(q, "quarters");
        if (!window || !w || !h || !ratio || *w < 1 || *h < 1 || *ratio < 1 || *ratio > 16)
            return refuse("window, w, h and quarters are whole numbers");
        auto extent = session_.renderer()->window_extent(*window);
        if (!extent) return refuse("the panel has no window " + std::to_string(*window));
        // The largest quarter-step scale at which the window fits the screen's device pixels.
        double fit = std::min(double(*w) / extent->width, double(*h) / extent->height) * (*ratio / 4.0);
        scale = std::clamp(std::floor(fit * 4.0) / 4.0, 0.25, 4.0);
    }
    View* view = window ? nullptr : &whole_;
    for (auto& v : views_)
        if (window && v->window == *window && v->scale == scale) view = v.get();
    if (view == nullptr) {
        if (views_.size() >= kMaxViews) return refuse("too many different screens at once");
        auto v = std::make_unique<View>();
        v->window = *window;
        v->scale = scale;
        v->own = std::make_unique<Renderer>(host_);
        v->own->set_scale(scale);
        v->own->frame_window(*window);
        v->own->set_night(whole_.renderer->night());
        v->renderer = v->own.get();
        // What the screen will take: the renderer's pictures and the copy its
        // changes are found against.
        PixelSize size = v->own->window_extent(*window).value_or(PixelSize{});
        v->bytes = v->own->panel_memory(*window) + uint64_t(size.width) * uint64_t(size.height) * 4;
        if (picture_bytes() + v->bytes > screens_memory_budget())
            return refuse("this screen's pictures would take " + std::to_string(v->bytes >> 20) + " MiB, and with the " +
                          std::to_string(views_.size()) + " other screens shown that is more than the " +
                          std::to_string(screens_memory_budget() >> 20) + " MiB the screens may take together");
        view = v.get();
        views_.push_back(std::move(v));
    }
    page.attached = true;
    pages_.push_back(&page);
    last_page_ = Clock::now();
    page.view = view;
    ++view->pages;
    if (!window) return {};
    // The page learns its scale: it sends clicks in the picture's pixels.
    return "{\"view\":{\"window\":" + std::to_string(*window) + ",\"quarters\":" +
           std::to_string(std::lround(scale * 4)) + "}}";
}

void LiveServer::detach(Page& page) {
    if (!page.attached) return;
    page.attached = false;
    pages_.remove(&page);
    if (page.view && --page.view->pages == 0) forget_view(*page.view);
    page.view = nullptr;
    last_page_ = Clock::now();
    // A press the page's socket made ends with it, at its last point, whatever
    // other pages are connected.
    if (held_by_ == &page && held_gauge_ && !stopping_) {
        release();
        broadcast("{\"state\":" + json_text(state_json()) + "}");
        push();
    }
}

// A screen no page shows any more gives its memory back: a window's screen
// goes with its renderer; the whole panel's renderer serves the requests and
// stays, its copy goes.
void LiveServer::forget_view(View& v) {
    if (&v == &whole_) {
        std::vector<uint32_t>().swap(whole_.last);
        whole_.last_w = whole_.last_h = 0;
        whole_.history.clear();
        whole_.bytes = 0;
        return;
    }
    views_.remove_if([&](const std::unique_ptr<View>& one) { return one.get() == &v; });
}

uint64_t LiveServer::picture_bytes() const {
    uint64_t total = uint64_t(whole_.last.capacity()) * 4;
    for (const auto& v : views_) total += v->bytes;
    return total;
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
