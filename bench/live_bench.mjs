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

  // The same in the page itself, in the system chromium, when it is there.
  let pageFps = null;
  try {
    const here = path.dirname(new URL(import.meta.url).pathname);
    const { chromium } = await import(path.join(here, "../tests/live/node_modules/playwright-core/index.mjs"));
    const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
                                            headless: true, args: ["--no-sandbox"] });
    const page = await browser.newPage({ viewport: { width: 1300, height: 800 } });
    await page.goto(url);
    await page.waitForFunction(() => window.panelLive.frames >= 2);
    await post("api/demo?on=1");
    const from = await page.evaluate(() => window.panelLive.frames);
    const t0 = performance.now();
    await new Promise(ok => setTimeout(ok, seconds * 1000));
    const to = await page.evaluate(() => window.panelLive.frames);
    pageFps = (to - from) * 1000 / (performance.now() - t0);
    await post("api/demo?on=0");
    await browser.close();
  } catch (e) {
    console.log("(the page in chromium not measured: " + e.message + ")");
  }
  console.log(`server on ${taskset.length ? "one core (taskset -c 0)" : "any core"}; ${seconds} s of demo flight`);
  console.log(`frames per second, every flight value changing: ${fps.toFixed(1)} fetched` +
              (pageFps === null ? "" : `, ${pageFps.toFixed(1)} drawn in the page (chromium)`));
  console.log(`click to the frame that shows it: median ${latencies[5].toFixed(1)} ms, worst ${latencies[9].toFixed(1)} ms`);
} finally {
  server.kill();
}
