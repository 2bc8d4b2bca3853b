#!/bin/sh
# `make fly`: FlightGear (scripts/flightgear.sh, the c172p in the air near the
# Keflavik beacon) and the live page it drives, together; Ctrl-C stops both.
#
#   scripts/fly.sh PANEL_HOST [PAGE_PORT [UDP_PORT]]
#
# Open http://127.0.0.1:PAGE_PORT/ (8080). The page says "FlightGear: no data"
# until FlightGear's first datagram, a minute or more after the start.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
panel_host=$1
page_port=${2:-8080}
udp_port=${3:-5700}
log=${TMPDIR:-/tmp}/flightgear-$$.log

setsid "$here/scripts/flightgear.sh" "$udp_port" > "$log" 2>&1 &
fg=$!
stop() { kill -TERM -- "-$fg" 2>/dev/null || true; }
trap stop EXIT INT TERM
echo "fly: FlightGear starting (its messages in $log); open http://127.0.0.1:$page_port/"
"$panel_host" serve --panel "$here/examples/panel.cfg" --port "$page_port" --flightgear "127.0.0.1:$udp_port"
