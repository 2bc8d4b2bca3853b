// The FlightGear world without FlightGear: datagrams as its generic protocol
// sends them (and hostile ones) into the tokens, the link's states, the peer
// check, and key events as property writes to a stand-in of its HTTP server.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "host/sim/flightgear_protocol.h"
#include "host/sim/flightgear_world.h"

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using host::FlightGearWorld;
using host::Variables;

// Shorthand for the property table that every datagram here is built from and checked against; the
// order of its rows is the order of the fields.
const std::vector<host::FgProperty>& rows() { return host::flightgear_properties(); }

// A datagram as FlightGear's generic protocol writes it: every property of the
// table, tab-separated, newline at the end; `values` overrides some of them
// (by property; every row of a property repeated in the table gets it).
std::string datagram(const std::map<std::string, std::string>& values = {}) {
    std::string out;
    // One field per table row, in table order. A property that appears in several rows is looked
    // up by name for each row, so all of its rows get the override.
    for (size_t i = 0; i < rows().size(); ++i) {
        const host::FgProperty& p = rows()[i];
        auto it = values.find(p.property);
        std::string v;
        if (it != values.end()) {
            v = it->second;
        } else {
            // The default for a row with no override is lo_unit when its range lies wholly above
            // zero, hi_unit when it lies wholly below, and 0 otherwise. Every default field is
            // therefore inside its row's range, and the untouched datagram is taken as is.
            std::ostringstream s;
            // Fixed notation with six decimals, so a row with lo_unit 0.5 is written as 0.500000
            // and every default has at least eight characters.
            s.precision(6);
            s << std::fixed << (p.lo_unit > 0 ? p.lo_unit : (p.hi_unit < 0 ? p.hi_unit : 0.0));
            v = s.str();
        }
        // A tab goes before every field but the first, so N rows give N fields and N-1 tabs.
        out += (i ? "\t" : "") + v;
    }
    return out + "\n";
}

// A world on a free UDP port of the loopback whose HTTP server is `http_port`.
struct WorldFixture {
    // Port 0 asks for any free UDP port, read back through udp_port(). HTTP port 1 is where the
    // write tests expect nothing to listen. lost_after_s is the silence after which the link is
    // called lost; the link test uses 0.3 and then waits 500 ms.
    explicit WorldFixture(int http_port = 1, double lost_after_s = 0.5) {
        host::FlightGearOptions o;
        o.port = 0;
        o.http_port = http_port;
        o.lost_after_s = lost_after_s;
        // The world writes into vars and reports into log. Because of the declaration order, both
        // are built before world and destroyed after it.
        world = std::make_unique<FlightGearWorld>(vars, o, log);
    }
    Variables vars;
    std::ostringstream log;
    std::unique_ptr<FlightGearWorld> world;
    // Hands the bytes straight to take_datagram at the current time, without a socket. The default
    // sender is the loopback address that the peer check accepts. Returns whether the datagram was
    // taken.
    bool take(const std::string& bytes, const std::string& from = "127.0.0.1") {
        return world->take_datagram(bytes, from, FlightGearWorld::Clock::now());
    }
};

// Reads the shipped protocol file under SOURCE_DIR and compares its <node> entries, one by one and
// in order, with the table. A datagram FlightGear sends must line up field by field with what the
// reader expects.
TEST(FlightGearProtocol, TheShippedProtocolFileSendsTheTableInItsOrder) {
    std::ifstream f(std::string(SOURCE_DIR) + "/flightgear/Protocol/panelhost.xml");
    ASSERT_TRUE(f) << "flightgear/Protocol/panelhost.xml";
    std::string xml((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<std::string> nodes;
    // Captures the text of each <node> element; [^<]+ keeps each match inside one element.
    std::regex node("<node>([^<]+)</node>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), node); it != std::sregex_iterator(); ++it)
        nodes.push_back((*it)[1]);
    ASSERT_EQ(nodes.size(), rows().size());
    // Chunks are counted from 1 in the failure message.
    for (size_t i = 0; i < rows().size(); ++i) EXPECT_EQ(nodes[i], rows()[i].property) << "chunk " << i + 1;
    // Tab and newline are the separators that datagram() writes and that the reader splits on.
    EXPECT_NE(xml.find("<var_separator>tab</var_separator>"), std::string::npos);
    EXPECT_NE(xml.find("<line_separator>newline</line_separator>"), std::string::npos);
}

// Each case overrides one property, leaves every other field at its default, and applies the
// reading to fresh Variables. The token is then read as an integer or as a double, as
// token_is_integer says.
TEST(FlightGearProtocol, EveryPropertyReachesItsTokenInTheTokensUnit) {
    struct Case {
        const char* property;
        const char* value;
        uint32_t token;
        double expected;  // a double token's value, or an integer token's
    };
    // Some rows feed several tokens. The altimeter setting gives 29.92 on token 76 and 29.92 ×
    // 33.8639 on token 75; ADF 1234.5 gives 0x0234 on 16 and 256+5 on 18. Radio frequencies are
    // expected as their digits written in hex, e.g. 392 kHz as 0x0392.
    const Case cases[] = {
        {"/instrumentation/airspeed-indicator/indicated-speed-kt", "104.5", 61, 104.5},
        {"/instrumentation/altimeter/indicated-altitude-ft", "3012", 74, 3012},
        {"/instrumentation/altimeter/setting-inhg", "29.92", 76, 29.92},
        {"/instrumentation/altimeter/setting-inhg", "29.92", 75, 29.92 * 33.8639},
        {"/instrumentation/vertical-speed-indicator/indicated-speed-fpm", "1000", 65, 1300.48},
        {"/instrumentation/attitude-indicator/indicated-pitch-deg", "5.5", 78, 5.5},
        {"/instrumentation/attitude-indicator/indicated-roll-deg", "-30", 80, -30},
        {"/instrumentation/turn-indicator/indicated-turn-rate", "1", 70, 768},
        {"/instrumentation/slip-skid-ball/indicated-slip-skid", "-5", 69, -63.5},
        {"/instrumentation/heading-indicator/indicated-heading-deg", "321.5", 84, 321.5},
        {"/engines/engine[0]/rpm", "2350", 390, 2350},
        {"/engines/engine[0]/mp-osi", "25", 391, 25 * 70.7328},
        {"/engines/engine[0]/oil-temperature-degf", "180", 416, 639.67},
        {"/engines/engine[0]/cht-degf", "350", 417, 809.67},
        {"/engines/engine[0]/oil-pressure-psi", "60", 418, 8640},
        {"/surface-positions/flap-pos-norm", "1", 330, 16383},
        {"/controls/gear/gear-down", "1", 331, 16384},
        {"/gear/gear[1]/position-norm", "1", 333, 16384},
        {"/sim/alarms/stall-warning", "1", 67, 1},
        {"/instrumentation/adf/frequencies/selected-khz", "392", 16, 0x0392},
        {"/instrumentation/adf/frequencies/selected-khz", "1234.5", 16, 0x0234},
        {"/instrumentation/adf/frequencies/selected-khz", "1234.5", 18, 256 + 5},
        {"/instrumentation/adf/indicated-bearing-deg", "-42", 39, -42},
        {"/instrumentation/nav[0]/frequencies/selected-mhz", "110.5", 24, 0x1050},
        {"/instrumentation/nav[0]/heading-needle-deflection-norm", "0.5", 40, 63.5},
        {"/instrumentation/nav[0]/gs-in-range", "1", 46, 0x80},
        {"/instrumentation/nav[0]/radials/target-radial-deg", "90", 48, 16384},
        {"/instrumentation/nav[0]/radials/selected-deg", "270", 45, 270},
        {"/instrumentation/comm[0]/frequencies/selected-mhz", "118.125", 23, 0x1812},
        {"/instrumentation/comm[0]/frequencies/selected-mhz", "121.5", 23, 0x2150},
        {"/instrumentation/transponder/id-code", "7000", 38, 0x7000},
        {"/controls/switches/magnetos", "2", 399, 1},
        {"/controls/switches/magnetos", "2", 400, 0},
        {"/controls/switches/magnetos", "3", 132, 3},
        // Engine 1's selector holds M2 alone at 1 and M1 alone at 2, as the stand-in keeps it.
        {"/controls/switches/magnetos", "2", 132, 1},
        {"/controls/switches/magnetos", "1", 132, 2},
        {"/controls/switches/starter", "1", 401, 1},
        {"/controls/engines/engine[0]/throttle", "0.75", 558, 0.75},
        {"/controls/engines/engine[0]/propeller-pitch", "0.25", 394, 0.25},
        {"/autopilot/settings/heading-bug-deg", "45", 855, 45},
    };
    for (const Case& c : cases) {
        std::string why;
        // why receives the refusal reason, which the assertion prints.
        auto reading = host::read_flightgear_datagram(datagram({{c.property, c.value}}), &why);
        ASSERT_TRUE(reading) << c.property << ": " << why;
        Variables vars;
        host::apply_flightgear_reading(*reading, vars);
        // Integer tokens are read through unsigned_value and widened to double, so both kinds
        // share one comparison.
        double got = host::token_is_integer(c.token) ? double(vars.unsigned_value(c.token)) : vars.number(c.token);
        // The tolerance is relative, 1e-6 of the expected value with a floor of 1e-6. For 8640
        // that allows 0.00864.
        EXPECT_NEAR(got, c.expected, 1e-6 * std::max(1.0, std::fabs(c.expected)))
            << c.property << " = " << c.value << " -> token " << c.token;
    }
}

TEST(FlightGearProtocol, FuelIsAFractionOfTheTanksCapacity) {
    // 28 gallons in two tanks of 28: token 290 is expected at the summed capacity 56, and token
    // 289 at half of 8388608, since 28 of 56 is half.
    auto reading = host::read_flightgear_datagram(
        datagram({{"/consumables/fuel/total-fuel-gal_us", "28"},
                  {"/consumables/fuel/tank[0]/capacity-gal_us", "28"},
                  {"/consumables/fuel/tank[1]/capacity-gal_us", "28"}}),
        nullptr);
    ASSERT_TRUE(reading);
    Variables vars;
    host::apply_flightgear_reading(*reading, vars);
    EXPECT_DOUBLE_EQ(vars.number(290), 56.0);
    EXPECT_DOUBLE_EQ(vars.number(289), 8388608.0 / 2);
}

// Every hostile datagram: refused whole (the tokens keep their values) or taken
// with the bad values refused or clamped to the token's range.
TEST(FlightGearWorldDatagrams, HostileDatagramsAreRefusedOrClampedAndNeverTakeTheTokensOutOfRange) {
    const std::string airspeed = "/instrumentation/airspeed-indicator/indicated-speed-kt";
    // Every malformed case below is built from this one good datagram, so each differs from it in
    // a single way.
    std::string good = datagram({{airspeed, "100"}});
    std::string no_newline = good.substr(0, good.size() - 1);
    // Cuts at the last tab and puts the newline back, dropping the last field.
    std::string one_field_short = good.substr(0, good.rfind('\t')) + "\n";
    // Adds one field after the last.
    std::string one_field_more = no_newline + "\t1\n";
    std::string with_nul = good;
    // Index 3 lies inside the first field, because every default has at least eight characters.
    with_nul[3] = '\0';
    std::string with_space = good;
    with_space.insert(2, " ");
    // Empties the first field and keeps the tab that follows it.
    std::string empty_field = "\t" + good.substr(good.find('\t'));

    struct Case {
        const char* what;
        std::string bytes;
        bool taken;
        double airspeed_after;  // token 61 after it, from 55 before
    };
    // Tokens start at 55. NaN, infinity and 1e999 leave the datagram taken but token 61 at 55.
    // 1e300 and -40 are clamped to 1000 and 0.
    const Case cases[] = {
        {"the protocol's own", good, true, 100},
        {"without the line end", no_newline, true, 100},
        {"empty", "", false, 55},
        {"a line end alone", "\n", false, 55},
        {"oversized", std::string(5000, '1'), false, 55},
        {"oversized, well formed but padded", good + std::string(host::kFgDatagramLimit, '0'), false, 55},
        {"a field short", one_field_short, false, 55},
        {"a field more", one_field_more, false, 55},
        {"a NUL byte", with_nul, false, 55},
        {"a blank", with_space, false, 55},
        {"an empty field", empty_field, false, 55},
        {"a word", datagram({{airspeed, "fast"}}), false, 55},
        {"a hex number", datagram({{airspeed, "0x10"}}), false, 55},
        {"two points", datagram({{airspeed, "1.2.3"}}), false, 55},
        {"text of another protocol", "$GPRMC,123519,A,4807.038,N\r\n", false, 55},
        {"NaN", datagram({{airspeed, "nan"}}), true, 55},
        {"-NaN", datagram({{airspeed, "-nan"}}), true, 55},
        {"infinity", datagram({{airspeed, "inf"}}), true, 55},
        {"past a double", datagram({{airspeed, "1e999"}}), true, 55},
        {"far above the range", datagram({{airspeed, "1e300"}}), true, 1000},
        {"below the range", datagram({{airspeed, "-40"}}), true, 0},
    };
    // A fresh fixture per case, so refused() counts just this datagram and token 61 starts at 55.
    for (const Case& c : cases) {
        WorldFixture f;
        f.vars.set_number(61, 55);
        EXPECT_EQ(f.take(c.bytes), c.taken) << c.what;
        EXPECT_EQ(f.vars.number(61), c.airspeed_after) << c.what;
        // refused() is 1 exactly when the whole datagram was not taken; values dropped or clamped
        // inside a taken datagram do not count.
        EXPECT_EQ(f.world->refused(), c.taken ? 0u : 1u) << c.what;
        // Whatever came, every token the table drives is a finite number.
        for (uint32_t t : host::flightgear_tokens()) {
            if (host::token_is_integer(t)) continue;
            EXPECT_TRUE(std::isfinite(f.vars.number(t))) << c.what << " token " << t;
        }
    }
}

TEST(FlightGearWorldDatagrams, OutOfRangeRadioValuesKeepTheRadiosOnTheirBands) {
    WorldFixture f;
    // One datagram carries all four out-of-range radio values and is still taken whole.
    ASSERT_TRUE(f.take(datagram({{"/instrumentation/transponder/id-code", "7000"},
                                 {"/instrumentation/adf/frequencies/selected-khz", "99999"},
                                 {"/instrumentation/nav[0]/frequencies/selected-mhz", "-5"},
                                 {"/instrumentation/comm[0]/frequencies/selected-mhz", "1e9"}})));
    EXPECT_EQ(f.vars.unsigned_value(16), 0x799u);  // 1799.9 kHz, the top of the band
    // Token 18 follows the pattern of the 1234.5 case above: 256 plus the tenths digit, here 9.
    EXPECT_EQ(f.vars.unsigned_value(18), 256u + 9);
    EXPECT_EQ(f.vars.unsigned_value(24), 0x0800u);  // 108.00
    EXPECT_EQ(f.vars.unsigned_value(23), 0x3697u);  // 136.975
    // A code with a digit above 7 is no transponder code: the last one stays.
    ASSERT_TRUE(f.take(datagram({{"/instrumentation/transponder/id-code", "7080"}})));
    EXPECT_EQ(f.vars.unsigned_value(38), 0x7000u);
}

TEST(FlightGearWorldDatagrams, ADatagramFromAnyoneButFlightGearIsDropped) {
    WorldFixture f;
    f.vars.set_number(61, 55);
    const std::string fast = datagram({{"/instrumentation/airspeed-indicator/indicated-speed-kt", "200"}});
    EXPECT_FALSE(f.take(fast, "127.0.0.2"));
    EXPECT_FALSE(f.take(fast, "10.0.0.1"));
    EXPECT_EQ(f.vars.number(61), 55);
    EXPECT_EQ(f.world->dropped_foreign(), 2u);
    EXPECT_EQ(f.world->link()->state, "no data");
    EXPECT_TRUE(f.take(fast, "127.0.0.1"));
    EXPECT_EQ(f.vars.number(61), 200);
}

// Over the socket: no data, live, link lost with the values kept, live again;
// a flood is read a bounded number at a time.
TEST(FlightGearWorldLink, NoDataThenLiveThenLostWithTheLastValuesThenLiveAgain) {
    // lost_after_s is 0.3 s, so the 500 ms sleep below is past it.
    WorldFixture f(1, 0.3);
    net::io_context io;
    net::ip::udp::socket out(io, net::ip::udp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    net::ip::udp::endpoint to(net::ip::make_address("127.0.0.1"), uint16_t(f.world->udp_port()));
    // A nonzero port shows that the world bound its socket, even though port 0 asked for any.
    ASSERT_NE(f.world->udp_port(), 0);

    // advance is what reads the socket and updates the link state here. Before any datagram the
    // state is "no data".
    f.world->advance(1.0 / 18);
    EXPECT_EQ(f.world->link()->state, "no data");
    out.send_to(net::buffer(datagram({{"/engines/engine[0]/rpm", "2300"}})), to);
    // Polls up to 50 times, 10 ms apart (about half a second), advancing each time, until the
    // datagram has been taken.
    for (int i = 0; i < 50 && f.world->taken() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        f.world->advance(1.0 / 18);
    }
    EXPECT_EQ(f.world->link()->state, "live");
    EXPECT_EQ(f.vars.number(390), 2300);

    // 500 ms of silence exceeds the 0.3 s limit. The next advance turns the state to "link lost",
    // and token 390 keeps 2300.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    f.world->advance(1.0 / 18);
    EXPECT_EQ(f.world->link()->state, "link lost");
    EXPECT_EQ(f.vars.number(390), 2300);
    EXPECT_NE(f.log.str().find("link to FlightGear lost"), std::string::npos) << f.log.str();

    // A flood: each update reads a bounded number, the link comes back, the last value wins.
    const std::string d = datagram({{"/engines/engine[0]/rpm", "2400"}});
    // Queues 600 datagrams at once, more than one advance may take.
    for (int i = 0; i < 600; ++i) out.send_to(net::buffer(d), to);
    f.world->advance(1.0 / 18);
    EXPECT_EQ(f.world->link()->state, "live");
    // taken counts every datagram so far: the one from before plus at most 256 in this advance.
    EXPECT_LE(f.world->taken(), 1u + 256u);
    // Every flood datagram carries 2400, so whichever are taken in these advances, token 390 ends
    // at 2400.
    for (int i = 0; i < 10; ++i) f.world->advance(1.0 / 18);
    EXPECT_EQ(f.vars.number(390), 2400);
    EXPECT_NE(f.log.str().find("FlightGear linked again"), std::string::npos) << f.log.str();
}

// A stand-in of FlightGear's HTTP server: answers 200 to each request and
// keeps each target and body.
class PropertyServer {
public:
    // The acceptor is bound to a free loopback port before the thread starts. port() is valid as
    // soon as the constructor returns, and connections queue until serve() accepts them.
    PropertyServer() : acceptor_(io_, net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), 0)) {
        thread_ = std::thread([this] { serve(); });
    }
    // Sets stopping_, then connects once so the blocking accept in serve() returns. serve() then
    // sees stopping_, leaves its loop, and join returns.
    ~PropertyServer() {
        stopping_ = true;
        beast::error_code ec;
        net::ip::tcp::socket poke(io_);
        poke.connect(acceptor_.local_endpoint(), ec);
        thread_.join();
    }
    int port() const { return acceptor_.local_endpoint().port(); }
    // Waits (bounded) for `n` requests and returns them all.
    std::vector<std::pair<std::string, std::string>> wait_for(size_t n) {
        // 300 tries 10 ms apart, about three seconds. After that it returns whatever has arrived,
        // which may be fewer than n.
        for (int i = 0; i < 300; ++i) {
            {
                std::lock_guard<std::mutex> lock(m_);
                // Returns a copy made under the lock, so the caller can read it while serve()
                // keeps appending.
                if (seen_.size() >= n) return seen_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::lock_guard<std::mutex> lock(m_);
        return seen_;
    }

private:
    // One request per connection: accept, read one HTTP request, record its target and body, and
    // answer 200 with body {}. The socket closes at the end of each iteration.
    void serve() {
        while (!stopping_) {
            net::ip::tcp::socket s(io_);
            beast::error_code ec;
            acceptor_.accept(s, ec);
            // A failed accept, or the destructor's wake-up connection, goes back to the loop test.
            if (ec || stopping_) continue;
            beast::flat_buffer buffer;
            http::request<http::string_body> req;
            http::read(s, buffer, req, ec);
            // A request that cannot be read is not recorded and gets no answer.
            if (ec) continue;
            {
                std::lock_guard<std::mutex> lock(m_);
                seen_.emplace_back(std::string(req.target()), req.body());
            }
            // In Beast's version encoding, 11 is HTTP/1.1. prepare_payload sets Content-Length
            // from the body.
            http::response<http::string_body> res{http::status::ok, 11};
            res.body() = "{}";
            res.prepare_payload();
            http::write(s, res, ec);
        }
    }
    net::io_context io_;
    net::ip::tcp::acceptor acceptor_;
    std::thread thread_;
    // Guards seen_, which the serve thread appends to and wait_for copies.
    std::mutex m_;
    std::vector<std::pair<std::string, std::string>> seen_;
    // Atomic because the destructor's thread writes it while the serve thread reads it.
    std::atomic<bool> stopping_{false};
};

TEST(FlightGearWorldEvents, TheGaugesEventsSetFlightGearsProperties) {
    PropertyServer server;
    WorldFixture f(server.port());
    // The datagram sets the values the events start from: ADF 392, COM 118.1, transponder 7000,
    // magnetos 2. So one COM channel up gives 118.125, units +1 give 7001, and magnetos up gives
    // 3.
    ASSERT_TRUE(f.take(datagram({{"/instrumentation/adf/frequencies/selected-khz", "392"},
                                 {"/instrumentation/adf/indicated-bearing-deg", "-10"},
                                 {"/instrumentation/comm[0]/frequencies/selected-mhz", "118.1"},
                                 {"/instrumentation/transponder/id-code", "7000"},
                                 {"/controls/switches/magnetos", "2"}})));
    struct Case {
        uint32_t id, value;
        const char* target;
        const char* body;
    };
    const Case cases[] = {
        {0x1024A, 0x4100, "/json/instrumentation/adf/frequencies/selected-khz", "{\"value\":410}"},     // ADF band
        {0x10383, 0, "/json/instrumentation/comm[0]/frequencies/selected-mhz", "{\"value\":118.125}"},  // COM +1 channel
        {0x10076, 0, "/json/instrumentation/transponder/id-code", "{\"value\":7001}"},                  // XPDR units +1
        {0x10063, 0, "/json/controls/switches/magnetos", "{\"value\":3}"},                     // magnetos up
        {0x1011C, 8192, "/json/controls/engines/engine[0]/throttle", "{\"value\":0.5}"},                // throttle
        {0x10022, 0, "/json/controls/gear/gear-down", "{\"value\":1}"},                                 // gear lever
        {0x1018C, 2, "/json/controls/switches/magnetos", "{\"value\":1}"},  // engine 1's selector to M1 alone: once, as the switch's 1
    };
    // Each event is accepted, and the server must see the writes in the order they were triggered,
    // as compared below.
    for (const Case& c : cases) EXPECT_TRUE(f.world->trigger(c.id, c.value)) << std::hex << c.id;
    auto seen = server.wait_for(std::size(cases));
    // The log is printed on failure, since a failed write is reported there.
    ASSERT_EQ(seen.size(), std::size(cases)) << f.log.str();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(seen[i].first, cases[i].target);
        EXPECT_EQ(seen[i].second, cases[i].body);
    }
    // FlightGear's bearing stays until its next datagram; the panel already shows 410.0.
    EXPECT_EQ(f.vars.number(39), -10);
    EXPECT_EQ(f.vars.unsigned_value(16), 0x0410u);
}

// Three rounds of the same three events. Each message must appear once, so each event is reported
// only the first time.
TEST(FlightGearWorldEvents, EventsFlightGearHasNothingForAreReportedOnceEach) {
    PropertyServer server;
    WorldFixture f(server.port());
    // The NAV/GPS switch and the horizon's cage: panel only; an unknown event: nothing.
    for (int i = 0; i < 3; ++i) {
        // These two return true because the panel handles them itself; the unknown event returns
        // false.
        EXPECT_TRUE(f.world->trigger(0x10347, 0));
        EXPECT_TRUE(f.world->trigger(0x10345, 0));
        EXPECT_FALSE(f.world->trigger(0x1FFFF, 0));
    }
    // None of the three led to an HTTP write.
    EXPECT_EQ(f.world->writes_sent(), 0u);
    const std::string log = f.log.str();
    // Counts occurrences by searching again from one past each hit.
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("key event 0x10347 (NAV_GPS_TOGGLE) is not performed on FlightGear"), 1u) << log;
    EXPECT_EQ(count("key event 0x10345 (GYRO_CAGE_TOGGLE) is not performed on FlightGear"), 1u) << log;
    EXPECT_EQ(count("key event 0x1FFFF is not performed on FlightGear"), 1u) << log;
    // The panel's own state still follows them.
    EXPECT_EQ(f.vars.number(825), 1.0);
}

TEST(FlightGearWorldEvents, AnAbsentHttpServerIsReportedAndHoldsNothingUp) {
    // Nothing listens on the port given: the write fails on its own thread.
    WorldFixture f(1);
    // Sets magnetos to 1 so the magnetos-up event has a value to write to port 1.
    ASSERT_TRUE(f.take(datagram({{"/controls/switches/magnetos", "1"}})));
    // trigger still returns true. The failed write shows up only in the log.
    EXPECT_TRUE(f.world->trigger(0x10063, 0));
    // Polls up to 200 times, 10 ms apart, for the failure message, advancing the world meanwhile.
    for (int i = 0; i < 200 && f.log.str().find("cannot set") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        f.world->advance(1.0 / 18);
    }
    EXPECT_NE(f.log.str().find("cannot set /controls/switches/magnetos on FlightGear's HTTP server"),
              std::string::npos)
        << f.log.str();
}

TEST(FlightGearAddress, HostAndPortAreReadOrRefused) {
    EXPECT_EQ(host::parse_flightgear_address("").port, 5700);
    auto o = host::parse_flightgear_address("127.0.0.1:6000");
    EXPECT_EQ(o.host, "127.0.0.1");
    EXPECT_EQ(o.port, 6000);
    EXPECT_EQ(o.http_port, 6001);
    EXPECT_EQ(host::parse_flightgear_address(":6000").host, "127.0.0.1");
    EXPECT_EQ(host::parse_flightgear_address("[::1]:6000").host, "::1");
    EXPECT_EQ(host::parse_flightgear_address("localhost").port, 5700);
    for (const char* bad : {"flightgear.example:5700", "127.0.0.1:0", "127.0.0.1:70000", "127.0.0.1:x", "[::1"})
        EXPECT_THROW(host::parse_flightgear_address(bad), std::invalid_argument) << bad;
}

}  // namespace
