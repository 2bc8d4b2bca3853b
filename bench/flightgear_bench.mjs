// The live page driven by FlightGear's datagrams: from a datagram to the picture
// the server pushes for it (median and 99th percentile), and the server's share
// of one core while a flight comes at FlightGear's 20 datagrams a second.
//
//   node --experimental-websocket bench/flightgear_bench.mjs BIN_DIR PANEL [SAMPLES] [SECONDS]
//
// The datagrams are FlightGear's own form (the table of
// host/sim/flightgear_protocol.cpp, as flightgear/Protocol/panelhost.xml sends
// it), sent here from the loopback so that the measure does not wait a minute
// for FlightGear to start; the server cannot tell them from FlightGear's.
import dgram from "node:dgram";
import fs from "node:fs";
import path from "node:path";
import { spawn, execFileSync } from "node:child_process";

const [binDir, panel, samplesText, secondsText] = process.argv.slice(2);
const samples = Number(samplesText || 200), seconds = Number(secondsText || 20);
const sleep = ms => new Promise(ok => setTimeout(ok, ms));
const here = path.dirname(new URL(import.meta.url).pathname);
const nodes = [...fs.readFileSync(path.join(here, "../flightgear/Protocol/panelhost.xml"), "utf8")
  .matchAll(/<node>([^<]+)<\/node>/g)].map(m => m[1]);

// A c172p in cruise; `t` moves airspeed, altitude, heading and rpm a little.
function datagram(t) {
  const v = {
    "/instrumentation/airspeed-indicator/indicated-speed-kt": 100 + 10 * Math.sin(t),
    "/instrumentation/altimeter/indicated-altitude-ft": 3000 + 200 * Math.sin(t / 3),
    "/instrumentation/altimeter/setting-inhg": 29.92,
    "/instrumentation/heading-indicator/indicated-heading-deg": (320 + 20 * t) % 360,
    "/instrumentation/attitude-indicator/indicated-roll-deg": 10 * Math.sin(t),
    "/engines/engine[0]/rpm": 2300 + 100 * Math.sin(t),
    "/engines/engine[0]/mp-osi": 22 + Math.sin(t),
    "/engines/engine[0]/oil-temperature-degf": 180, "/engines/engine[0]/oil-pressure-psi": 60,
    "/consumables/fuel/total-fuel-gal_us": 30, "/consumables/fuel/tank[0]/capacity-gal_us": 21.5,
    "/consumables/fuel/tank[1]/capacity-gal_us": 21.5, "/instrumentation/adf/frequencies/selected-khz": 392,
    "/instrumentation/nav[0]/frequencies/selected-mhz": 112, "/instrumentation/comm[0]/frequencies/selected-mhz": 118.3,
    "/instrumentation/transponder/id-code": 1200, "/controls/switches/magnetos": 3,
    "/controls/engines/engine[0]/throttle": 0.75,
  };
  return Buffer.from(nodes.map(n => (v[n] ?? 0).toFixed(4)).join("\t") + "\n");
}

const udp = dgram.createSocket("udp4");
await new Promise(ok => udp.bind(0, "127.0.0.1", ok));
// A free port for the server's datagrams: taken and let go at once.
const probe = dgram.createSocket("udp4");
await new Promise(ok => probe.bind(0, "127.0.0.1", ok));
const fgPort = probe.address().port;
probe.close();

let taskset = [];
try { execFileSync("taskset", ["-c", "0", "true"]); taskset = ["taskset", "-c", "0"]; } catch { /* no taskset */ }
const command = [...taskset, path.join(binDir, "panel-host"), "serve", "--panel", panel, "--port", "0",
                 "--flightgear", `127.0.0.1:${fgPort}`];
const server = spawn(command[0], command.slice(1), { stdio: ["ignore", "pipe", "ignore"] });
const url = await new Promise((resolve, reject) => {
  let text = "";
  server.stdout.on("data", d => { text += d; const m = text.match(/serving (http:\/\/\S+)/); if (m) resolve(m[1]); });
  server.on("exit", code => reject(new Error("panel-host serve ended: " + code)));
});
const send = t => new Promise(ok => udp.send(datagram(t), fgPort, "127.0.0.1", ok));

let lastPicture = 0, waiting = null;
const ws = new WebSocket(url.replace(/^http/, "ws") + "api/live");
ws.binaryType = "arraybuffer";
ws.onmessage = e => {
  if (typeof e.data === "string") return;
  lastPicture = performance.now();
  ws.send("drawn");
  if (waiting) { const w = waiting; waiting = null; w(lastPicture); }
};
await new Promise(ok => { ws.onopen = ok; });

// Latency: a datagram after a quiet spell, to the first picture after it.
let t = 0;
for (let i = 0; i < 40; i++) { await send(t += 0.05); await sleep(50); }
const times = [];
for (let i = 0; i < samples; i++) {
  while (performance.now() - lastPicture < 150) await sleep(20);
  const got = new Promise(ok => { waiting = ok; });
  const sent = performance.now();
  await send(t += 0.3);
  const at = await Promise.race([got, sleep(2000).then(() => null)]);
  waiting = null;
  if (at !== null) times.push(at - sent);
}
times.sort((a, b) => a - b);
const pct = p => times[Math.min(times.length - 1, Math.floor(p * times.length))];

// CPU: FlightGear's 20 datagrams a second for SECONDS, one page taking every picture.
const ticks = () => {
  const f = fs.readFileSync(`/proc/${server.pid}/stat`, "utf8").split(") ")[1].split(" ");
  return Number(f[11]) + Number(f[12]);  // utime + stime
};
const hz = Number(execFileSync("getconf", ["CLK_TCK"]).toString().trim());
const c0 = ticks(), w0 = performance.now();
while (performance.now() - w0 < seconds * 1000) { await send(t += 0.05); await sleep(50); }
const cpu = (ticks() - c0) / hz / ((performance.now() - w0) / 1000);
const state = await fetch(url + "api/state").then(r => r.json());

console.log(`datagram to pushed picture (${times.length} of ${samples}): median ${pct(0.5).toFixed(1)} ms, ` +
            `99th percentile ${pct(0.99).toFixed(1)} ms, worst ${times[times.length - 1].toFixed(1)} ms`);
console.log(`server CPU at 20 datagrams a second, one page: ${(100 * cpu).toFixed(1)} % of one core ` +
            `(link: ${state.link})`);
ws.close();
udp.close();
server.kill();
