// The live page's speed, measured as the page sees it: frames per second of
// /api/frame while the demo flight changes every flight value, with the server
// held to one core, and the time from a click on the units switch to the frame
// that shows it.
//
//   node bench/live_bench.mjs BIN_DIR PANEL FLIGHT [SECONDS]
import { spawn, execFileSync } from "node:child_process";
import path from "node:path";

const [binDir, panel, flight, secondsText] = process.argv.slice(2);
const seconds = Number(secondsText || 10);
let taskset = [];
try { execFileSync("taskset", ["-c", "0", "true"]); taskset = ["taskset", "-c", "0"]; } catch { /* no taskset */ }
const command = [...taskset, path.join(binDir, "panel-host"), "serve", "--panel", panel, "--flight", flight, "--port", "0"];
const server = spawn(command[0], command.slice(1), { stdio: ["ignore", "pipe", "inherit"] });
const url = await new Promise((resolve, reject) => {
  let text = "";
  server.stdout.on("data", d => { text += d; const m = text.match(/serving (http:\/\/\S+)/); if (m) resolve(m[1]); });
  server.on("exit", code => reject(new Error("panel-host serve ended: " + code)));
});

async function frame() {
  const r = await fetch(url + "api/frame");
  return new Uint8Array(await r.arrayBuffer());
}
const post = p => fetch(url + p, { method: "POST" }).then(r => r.text());

try {
  await frame();
  await post("api/demo?on=1");
  let frames = 0;
  const start = performance.now();
  while (performance.now() - start < seconds * 1000) { await frame(); frames++; }
  const fps = frames * 1000 / (performance.now() - start);
  await post("api/demo?on=0");

  const latencies = [];
  for (let i = 0; i < 10; i++) {
    const before = await frame();
    const t0 = performance.now();
    await post("api/mouse?kind=down&x=636&y=465");
    await post("api/mouse?kind=up");
    const after = await frame();
    latencies.push(performance.now() - t0);
    let differ = before.length !== after.length;
    for (let j = 0; !differ && j < after.length; j++) differ = before[j] !== after[j];
    if (!differ) throw new Error("the click did not show in the next frame");
  }
  latencies.sort((a, b) => a - b);
  console.log(`server on ${taskset.length ? "one core (taskset -c 0)" : "any core"}; ${seconds} s of demo flight`);
  console.log(`frames per second, every flight value changing: ${fps.toFixed(1)}`);
  console.log(`click to the frame that shows it: median ${latencies[5].toFixed(1)} ms, worst ${latencies[9].toFixed(1)} ms`);
} finally {
  server.kill();
}
