#!/bin/sh
# Starts FlightGear for the panel: the c172p in the air with its engine running,
# 3000 ft over Reykjanes, 5 nm south-east of the Keflavik beacon (KF, 392 kHz,
# tuned on the ADF), its generic protocol sending to the panel host on the
# loopback and its HTTP server on the loopback for the key events.
#
#   scripts/flightgear.sh [UDP_PORT [HTTP_PORT]] [-- MORE FGFS OPTIONS]
#
# UDP_PORT (5700) is where the datagrams go (panel-host --flightgear 127.0.0.1:UDP_PORT),
# HTTP_PORT (UDP_PORT + 1) FlightGear's HTTP server. Without a screen ($DISPLAY
# unset) it runs on a virtual one (Xvfb). It needs a D-Bus session bus, so it
# runs under dbus-run-session. Runs in the foreground; stop it with Ctrl-C or a
# signal.
set -eu
PATH=$PATH:/usr/games
here=$(cd "$(dirname "$0")/.." && pwd)
udp_port=${1:-5700}
[ $# -gt 0 ] && shift
http_port=$((udp_port + 1))
if [ $# -gt 0 ] && [ "$1" != "--" ]; then http_port=$1; shift; fi
[ $# -gt 0 ] && [ "$1" = "--" ] && shift

for tool in fgfs dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "flightgear.sh: $tool is missing (make setup installs it)" >&2; exit 1; }
done

# Draw as little as possible: the panel shows the flight, not FlightGear's window.
set -- --fg-root=/usr/share/games/flightgear --data="$here/flightgear" \
    --aircraft=c172p --fdm=jsb --state=cruise \
    --lat=63.92 --lon=-22.55 --altitude=3000 --vc=100 --heading=320 --adf1=392 \
    --timeofday=noon --max-fps=30 --geometry=320x240 \
    --disable-gui --disable-sound --disable-terrasync --disable-splash-screen \
    --disable-real-weather-fetch --disable-ai-models --disable-ai-traffic \
    --disable-clouds --disable-clouds3d --fog-fastest --disable-random-objects \
    --disable-random-vegetation --disable-random-buildings \
    --prop:/sim/rendering/draw-mask/terrain=false --prop:/sim/rendering/draw-mask/models=false \
    --prop:/sim/rendering/draw-mask/aircraft=false --prop:/sim/rendering/draw-mask/clouds=false \
    --prop:/sim/ai/enabled=0 --prop:/controls/flight/flaps=0 \
    --generic=socket,out,20,127.0.0.1,"$udp_port",udp,panelhost \
    --httpd=127.0.0.1:"$http_port" \
    "$@"

if [ -z "${DISPLAY:-}" ]; then
    command -v xvfb-run >/dev/null || { echo "flightgear.sh: no screen and no xvfb-run (make setup installs xvfb)" >&2; exit 1; }
    exec xvfb-run -a -s "-screen 0 640x480x24 -nolisten tcp" dbus-run-session -- fgfs "$@"
fi
exec dbus-run-session -- fgfs "$@"
