// FlightGear as the world the gauges act on. Its generic protocol's `out`
// channel sends the flight as UDP datagrams (flightgear/Protocol/panelhost.xml);
// each gauge update reads what came and writes it into the tokens
// (flightgear_protocol.h). A key event a gauge sends is worked out as the
// stand-in aircraft would (the same rules, on a copy of the tokens) and the
// properties it changes are set on FlightGear over its HTTP server's JSON
// interface, from a thread of their own so that a slow or absent FlightGear
// never holds up the gauges. Events FlightGear has nothing for act on the panel
// only and are reported once each.
//
// The link: "no data" until the first datagram, "live" while they come, "link
// lost" when none came for half a second. The tokens keep their last values
// while no data come, and the link comes back by itself with the next datagram.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/sim/aircraft_model.h"
#include "host/sim/flightgear_protocol.h"

namespace host {

struct FlightGearOptions {
    std::string host = "127.0.0.1";  // FlightGear's address: datagrams from any other are dropped
    int port = 5700;                 // the UDP port its `out` channel sends to
    int http_port = 5701;            // its HTTP server (--httpd), for the key events
    bool paced = false;              // each gauge update waits for its time on the wall clock (`run`)
    double lost_after_s = 0.5;       // no datagram for this long: "link lost"
};

// "HOST:PORT", "HOST" or ":PORT" into the options (an IPv4 or IPv6 address, or
// localhost); throws std::invalid_argument with the reason.
FlightGearOptions parse_flightgear_address(const std::string& text);

// The fgfs options that send to, and listen for, a host of these options.
std::string flightgear_command_options(const FlightGearOptions& options);

class FlightGearError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FlightGearWorld : public AircraftModel {
public:
    using Clock = std::chrono::steady_clock;

    // Throws FlightGearError when the UDP port cannot be taken.
    FlightGearWorld(Variables& vars, const FlightGearOptions& options, std::ostream& err);
    ~FlightGearWorld() override;

    bool trigger(uint32_t id, uint32_t value) override;
    // Reads the datagrams that came since the last update (a bounded number, the
    // rest the next time), then the link's state.
    void advance(double seconds) override;
    const std::set<uint32_t>& tokens() const override;
    std::optional<WorldLink> link() const override;

    // One datagram as it came from `from` at `arrived`: dropped unless from
    // FlightGear's address, refused unless the protocol's, else written into the
    // tokens. Returns whether it was taken.
    bool take_datagram(std::string_view bytes, const std::string& from, Clock::time_point arrived);

    uint64_t taken() const { return taken_; }
    uint64_t refused() const { return refused_; }
    uint64_t dropped_foreign() const { return dropped_foreign_; }
    // The property writes handed to the sender so far.
    uint64_t writes_sent() const { return writes_sent_; }
    int udp_port() const;

private:
    struct Net;
    struct Sender;
    void say(const std::string& line);
    void update_link(Clock::time_point now);
    Clock::time_point arrival_time() const;
    void send(const std::vector<FgWrite>& writes);

    FlightGearOptions options_;
    std::ostream& err_;
    std::unique_ptr<Net> net_;
    std::unique_ptr<Sender> sender_;
    std::string peer_;  // the address datagrams are taken from, as text
    enum class LinkState { no_data, live, lost } state_ = LinkState::no_data;
    Clock::time_point started_, last_datagram_, next_frame_;
    std::optional<Clock::time_point> starter_pressed_;
    bool reminded_ = false;
    uint64_t taken_ = 0, refused_ = 0, dropped_foreign_ = 0, writes_sent_ = 0;
    size_t refusals_told_ = 0;
    std::set<std::string> told_;  // messages given once
};

}  // namespace host
