// panel-host serve against bad input: malformed requests, unknown paths, huge
// bodies, out-of-range parameters and bursts of requests get an HTTP error (or
// their answer), never a crash and never a file from the disk.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <libdeflate.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// An answer of the server: status, headers and body.
struct Answer {
    int status = 0;
    std::string body;
    http::fields fields;
    std::string get_header_value(const std::string& name) const {
        auto it = fields.find(name);
        return it == fields.end() ? std::string() : std::string(it->value());
    }
};
using Result = std::optional<Answer>;

// One request on its own connection, with the Host header a browser on this
// machine sends and any others given.
class Client {
public:
    Client(const std::string& address, int port) : address_(address), port_(port) {}
    void set_read_timeout(int seconds, int) { seconds_ = seconds; }
    Result Get(const std::string& target, const std::vector<std::pair<std::string, std::string>>& headers = {}) {
        return send(http::verb::get, target, headers);
    }
    Result Post(const std::string& target, const std::string&, const std::string&,
                const std::vector<std::pair<std::string, std::string>>& headers = {}) {
        return send(http::verb::post, target, headers);
    }
    Result send(http::verb verb, const std::string& target,
                const std::vector<std::pair<std::string, std::string>>& headers) {
        try {
            net::io_context io;
            beast::tcp_stream stream(io);
            stream.expires_after(std::chrono::seconds(seconds_));
            stream.connect(tcp::endpoint(net::ip::make_address(address_), uint16_t(port_)));
            http::request<http::string_body> req{verb, target, 11};
            req.set(http::field::host, address_ + ":" + std::to_string(port_));
            for (const auto& [k, v] : headers) req.set(k, v);
            req.prepare_payload();
            http::write(stream, req);
            beast::flat_buffer buffer;
            http::response_parser<http::string_body> parser;
            parser.body_limit(64 << 20);
            http::read(stream, buffer, parser);
            auto res = parser.release();
            Answer a;
            a.status = res.result_int();
            a.body = res.body();
            a.fields = res.base();
            return a;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }

private:
    std::string address_;
    int port_;
    int seconds_ = 30;
};

// panel-host serve on a free port, clock paused, its error output kept in a file.
class Server {
public:
    explicit Server(std::string panel = std::string(SOURCE_DIR) + "/examples/panel.cfg",
                    std::vector<std::string> extra = {}) {
        err_path_ = testing::TempDir() + "serve_err_" + std::to_string(getpid()) + "_" + std::to_string(++count_);
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            FILE* e = std::fopen(err_path_.c_str(), "w");
            if (e != nullptr) dup2(fileno(e), 2);
            close(out[0]);
            std::string host = std::string(BIN_DIR) + "/panel-host";
            std::string flight = std::string(SOURCE_DIR) + "/examples/demo.flight";
            std::vector<std::string> args = {host, "serve", "--panel", panel, "--port", "0", "--paused",
                                             "--flight", flight, "--modules", MODULE_DIR};
            args.insert(args.end(), extra.begin(), extra.end());
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(host.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        FILE* f = fdopen(out[0], "r");
        char line[512] = {};
        if (f != nullptr && std::fgets(line, sizeof line, f) != nullptr) first_line_ = line;
        auto at = first_line_.find("http://127.0.0.1:");
        if (at != std::string::npos) port_ = std::atoi(first_line_.c_str() + at + 17);
        if (f != nullptr) std::fclose(f);
    }
    ~Server() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::remove(err_path_.c_str());
    }
    bool alive() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }
    int port() const { return port_; }
    const std::string& first_line() const { return first_line_; }
    std::string errors() const {
        std::ifstream f(err_path_);
        std::stringstream text;
        text << f.rdbuf();
        return text.str();
    }

private:
    static inline int count_ = 0;
    pid_t pid_ = -1;
    int port_ = 0;
    std::string first_line_, err_path_;
};

Server& server() {
    static Server s;
    return s;
}

int connect_to(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Sends raw bytes ("Host: x" naming the server's own address) and returns the
// status line of the answer ("" when none).
std::string raw_exchange(std::string bytes, int port = server().port()) {
    for (size_t at; (at = bytes.find("Host: x\r\n")) != std::string::npos;)
        bytes.replace(at, 9, "Host: 127.0.0.1:" + std::to_string(port) + "\r\n");
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return "";
    }
    timeval wait{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    (void)!write(fd, bytes.data(), bytes.size());
    std::string answer;
    char buf[4096];
    ssize_t n;
    while (answer.find("\r\n") == std::string::npos && (n = read(fd, buf, sizeof buf)) > 0) answer.append(buf, size_t(n));
    close(fd);
    return answer.substr(0, answer.find("\r\n"));
}

TEST(Serve, ListensOnThisMachineOnlyAndServesThePage) {
    ASSERT_GT(server().port(), 0) << server().first_line();
    EXPECT_EQ(server().first_line().rfind("panel-host: serving http://127.0.0.1:", 0), 0u) << server().first_line();
    Client c("127.0.0.1", server().port());
    auto page = c.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<canvas id=\"panel\""), std::string::npos);
    auto frame = c.Get("/api/frame");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->status, 200);
    int w = std::atoi(frame->get_header_value("X-Width").c_str());
    int h = std::atoi(frame->get_header_value("X-Height").c_str());
    EXPECT_GT(w, 0);
    EXPECT_EQ(frame->body.size(), size_t(w) * size_t(h) * 4);
}

TEST(Serve, BadRequestsGetAnHttpErrorAndNoFile) {
    struct Case {
        std::string request;
        std::string status_line;
    };
    const std::string huge(64 * 1024, 'x');
    const Case cases[] = {
        {"GARBAGE\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET / HTTP/9.9\r\nHost: x\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET /../../etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"GET /etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"GET /index.html HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"GET /api/nothing HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"POST /api/mouse?kind=up HTTP/1.1\r\nHost: x\r\nContent-Length: 100000000\r\n\r\nxx",
         "HTTP/1.1 413 Payload Too Large"},
        {"POST /api/mouse?kind=up HTTP/1.1\r\nHost: x\r\nContent-Length: 65536\r\n\r\n" + huge,
         "HTTP/1.1 413 Payload Too Large"},
        {"GET /api/tooltip?x=" + huge + " HTTP/1.1\r\nHost: x\r\n\r\n", ""},  // any answer or none, no crash
        {"GET /api/tooltip?x=1&y=abc HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET /api/tooltip?x=99999999&y=1 HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"POST /api/mouse?kind=down&x=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"POST /api/mouse?kind=jump&x=1&y=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"POST /api/mouse?kind=down&x=1&y=1&button=middle HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n",
         "HTTP/1.1 400 Bad Request"},
        {"POST /api/units?to=imperial HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"POST /api/night?on=yes HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET /api/sound?id=-1 HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"GET /api/sound?id=99999 HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"DELETE / HTTP/1.1\r\nHost: x\r\n\r\n", ""},
    };
    ASSERT_GT(server().port(), 0);
    for (const Case& c : cases) {
        std::string status = raw_exchange(c.request);
        if (!c.status_line.empty()) {
            EXPECT_EQ(status, c.status_line) << c.request.substr(0, 80);
        }
        EXPECT_NE(status.find("200"), 9u) << c.request.substr(0, 80) << " -> " << status;
        ASSERT_TRUE(server().alive()) << "after " << c.request.substr(0, 80);
    }
}

// Many pages at once: every request gets an answer; the panel answers as before.
TEST(Serve, ABurstOfRequestsIsServedAndLeavesTheServerWell) {
    ASSERT_GT(server().port(), 0);
    std::atomic<int> answered{0}, failed{0};
    std::vector<std::thread> pages;
    for (int t = 0; t < 8; ++t)
        pages.emplace_back([&, t] {
            Client c("127.0.0.1", server().port());
            c.set_read_timeout(30, 0);
            for (int i = 0; i < 15; ++i) {
                Result r = (i % 3 == 0) ? c.Get("/api/frame")
                                    : (i % 3 == 1) ? c.Get("/api/tooltip?x=110&y=100")
                                                   : c.Post("/api/mouse?kind=" + std::string(t % 2 ? "down&x=920&y=330" : "up"),
                                                            "", "text/plain");
                (r && r->status == 200 ? answered : failed)++;
            }
        });
    for (auto& p : pages) p.join();
    EXPECT_EQ(answered.load(), 8 * 15);
    EXPECT_EQ(failed.load(), 0);
    ASSERT_TRUE(server().alive());
    Client c("127.0.0.1", server().port());
    auto tip = c.Get("/api/tooltip?x=110&y=100");
    ASSERT_TRUE(tip);
    EXPECT_NE(tip->body.find("\"tooltip\":\"Airspeed indicator (knots)\""), std::string::npos) << tip->body;
}

// A panel point becomes the gauge's own pixels: the airspeed indicator is drawn
// 160 pixels wide at (30, 20) from its 300-pixel picture.
TEST(Serve, PanelPointsReachTheGaugeInItsOwnPixels) {
    ASSERT_GT(server().port(), 0);
    Client c("127.0.0.1", server().port());
    auto tip = c.Get("/api/tooltip?x=110&y=100");
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->body.rfind("{\"command\":\"tooltip \\\"Airspeed\\\"#1 150,150\"", 0), 0u) << tip->body;
    auto beside = c.Get("/api/tooltip?x=5&y=5");
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->body, "{\"command\":\"\",\"sounds\":[]}");
}

// A button the page left held (the tab closed before the release) is let go once
// no page has asked for anything for a second.
TEST(Serve, AButtonLeftHeldIsLetGo) {
    ASSERT_GT(server().port(), 0);
    Client c("127.0.0.1", server().port());
    auto press = c.Post("/api/mouse?kind=down&x=568&y=520", "", "text/plain");  // the starter button
    ASSERT_TRUE(press);
    EXPECT_NE(press->body.find("\"command\":\"press \\\"Starter_Knob\\\"#1"), std::string::npos) << press->body;
    auto move = c.Post("/api/mouse?kind=move&x=570&y=520", "", "text/plain");
    ASSERT_TRUE(move);
    EXPECT_NE(move->body.find("\"command\":\"move "), std::string::npos) << move->body;
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    ASSERT_TRUE(c.Get("/api/frame"));
    auto after = c.Post("/api/mouse?kind=move&x=570&y=520", "", "text/plain");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->body, "{\"command\":\"\",\"sounds\":[]}");
}

// Panels whose pictures would take more memory than a panel may: one from the
// start, and one whose window button opens a hidden window too large. The frame
// is refused with the reason (on the page and on the error output), the server
// goes on, and closing the window brings the panel back.
TEST(Serve, APanelOverThePictureBudgetIsRefusedNotACrash) {
    const std::string dir = testing::TempDir();
    std::string huge = "[Window00]\nsize_mm=100,100\n";
    for (int i = 0; i < 40; ++i) huge += "gauge" + std::to_string(i) + "=Korvane!Airspeed, 0, 0, 4096, 4096\n";
    std::string opens = "[Window00]\nsize_mm=100,100\nvisible=1\ngauge00=Korvane!Radios_Toggle, 0, 0, 19, 19, t50\n"
                        "[Window01]\nsize_mm=4096,4096\nposition=200,0\nident=50\nvisible=0\n";
    for (int i = 0; i < 40; ++i) opens += "gauge" + std::to_string(i + 1) + "=Korvane!Airspeed, 0, 0, 4096, 4096\n";
    struct Case {
        const char* name;
        std::string text;
        bool click_first;
    };
    const Case cases[] = {{"huge_panel.cfg", huge, false}, {"opens_huge.cfg", opens, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        { std::ofstream(dir + c.name) << c.text; }
        Server s(dir + c.name);
        ASSERT_GT(s.port(), 0) << s.first_line();
        Client client("127.0.0.1", s.port());
        client.set_read_timeout(30, 0);
        if (c.click_first) {
            auto first = client.Get("/api/frame");
            ASSERT_TRUE(first);
            EXPECT_EQ(first->status, 200);
            ASSERT_TRUE(client.Post("/api/mouse?kind=down&x=5&y=5", "", "text/plain"));
            ASSERT_TRUE(client.Post("/api/mouse?kind=up", "", "text/plain"));
        }
        auto frame = client.Get("/api/frame");
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->status, 503);
        EXPECT_NE(frame->body.find("the panel's pictures would take"), std::string::npos) << frame->body;
        ASSERT_TRUE(s.alive());
        EXPECT_NE(s.errors().find("the panel's pictures would take"), std::string::npos) << s.errors();
        auto tip = client.Get("/api/tooltip?x=5&y=5");
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->status, 200);
        if (c.click_first) {
            // The same button closes the window again: the panel is back.
            ASSERT_TRUE(client.Post("/api/mouse?kind=down&x=5&y=5", "", "text/plain"));
            ASSERT_TRUE(client.Post("/api/mouse?kind=up", "", "text/plain"));
            auto back = client.Get("/api/frame");
            ASSERT_TRUE(back);
            EXPECT_EQ(back->status, 200);
        }
    }
}

}  // namespace
