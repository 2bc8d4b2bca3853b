// The panel editor's speed in headless chromium, the server held to one core, on
// a copy of the designer fixture's panel:
//   - from a drag step (a move sent by the editing page) to the drawn picture
//     that shows it, with the clock paused so that the picture is the edit's:
//     median and worst over the steps, on the loopback;
//   - what editing costs the other pages: the pictures a second a second page
//     draws during the demo flight, without edits and while the first page
//     drags a gauge (as the page does: one step on its way at a time, each 30 ms
//     after the answer to the one before).
//
//   node bench/editor_bench.mjs BIN_DIR FIXTURE_FOLDER FLIGHT [STEPS] [SECONDS]
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

const [binDir, fixture, flight, stepsText, secondsText] = process.argv.slice(2);
const steps = Number(stepsText || 60);
const seconds = Number(secondsText || 5);
let taskset = [];
try { execFileSync("taskset", ["-c", "0", "true"]); taskset = ["taskset", "-c", "0"]; } catch { /* no taskset */ }
const here = path.dirname(new URL(import.meta.url).pathname);
const { chromium } = await import(path.join(here, "../tests/live/node_modules/playwright-core/index.mjs"));
const work = fs.mkdtempSync(path.join(os.tmpdir(), "editor-bench-"));
fs.cpSync(fixture, path.join(work, "aircraft"), { recursive: true });
const panel = path.join(work, "aircraft", "panel", "panel.cfg");

function serve(extra) {
  const command = [...taskset, path.join(binDir, "panel-host"), "serve", "--panel", panel, "--port", "0", "--edit", ...extra];
  const server = spawn(command[0], command.slice(1), { stdio: ["ignore", "pipe", "ignore"] });
  const url = new Promise((resolve, reject) => {
    let text = "";
    server.stdout.on("data", d => { text += d; const m = text.match(/serving (http:\/\/\S+)/); if (m) resolve(m[1]); });
    server.on("exit", code => reject(new Error("panel-host serve ended: " + code)));
  });
  return { server, url };
}
const median = a => { const s = [...a].sort((x, y) => x - y); return s.length ? s[Math.floor(s.length / 2)] : NaN; };
const sleep = ms => new Promise(ok => setTimeout(ok, ms));
const fmt = (v, d = 1) => Number.isFinite(v) ? v.toFixed(d) : "-";

const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
                                        headless: true, args: ["--no-sandbox"] });
async function open(url, query) {
  const context = await browser.newContext({ viewport: { width: 1100, height: 900 } });
  const page = await context.newPage();
  await page.goto(url + query);
  await page.waitForFunction(() => window.panelLive.frames >= 1 && (!window.panelEditor || window.panelEditor.state ||
                                   !window.panelEditor.active), null, { timeout: 60000 });
  return page;
}
const servers = [];
try {
  // ---- a drag step to its picture, the clock paused ----
  const paused = serve(["--paused"]);
  servers.push(paused.server);
  const url = await paused.url;
  const editing = await open(url, "?edit=1");
  // Once the palette's pictures, drawn as the server starts, are there.
  await editing.waitForFunction(() => window.panelEditor.state && document.querySelectorAll(".edit-tile").length > 0 &&
    [...document.querySelectorAll(".edit-tile")].every(t => t.dataset.picture !== "drawing"), null, { timeout: 150000 });
  const times = await editing.evaluate(async steps => {
    const ed = window.panelEditor, live = window.panelLive;
    const g = ed.gauges().find(x => x.module === "Korvane" && x.gauge === "Airspeed");
    const out = [];
    for (let i = 1; i <= steps; i++) {
      await new Promise(r => setTimeout(r, 40));
      const t = await new Promise(resolve => {
        const before = live.onFrame;
        const t0 = performance.now();
        const timer = setTimeout(() => { live.onFrame = before; resolve(NaN); }, 3000);
        live.onFrame = (...a) => { clearTimeout(timer); live.onFrame = before; resolve(performance.now() - t0); };
        ed.send({ op: "move", to: [{ gauge: g.id, x: 20 + (i % 20), y: 20 + (i % 7) }], gesture: 1 });
      });
      out.push(t);
    }
    return out;
  }, steps);
  const shown = times.filter(Number.isFinite);
  await editing.context().close();
  paused.server.kill();

  // ---- the other pages' pictures while one page edits, the demo flight running ----
  const flying = serve(["--flight", flight]);
  servers.push(flying.server);
  const url2 = await flying.url;
  const editor = await open(url2, "?edit=1");
  await editor.waitForFunction(() => window.panelEditor.state, null, { timeout: 60000 });
  await fetch(url2 + "api/demo?on=1", { method: "POST" });
  const watcher = await open(url2, "");
  const rate = async () => {
    const a = await watcher.evaluate(() => window.panelLive.frames);
    const t0 = performance.now();
    await sleep(seconds * 1000);
    return (await watcher.evaluate(() => window.panelLive.frames) - a) / ((performance.now() - t0) / 1000);
  };
  await sleep(1000);
  const calm = await rate();
  // A drag as the page sends it: one step on its way at a time, the next 30 ms
  // after the last was answered at the latest.
  await editor.evaluate(() => {
    const ed = window.panelEditor;
    const g = ed.gauges().find(x => x.module === "Korvane" && x.gauge === "Altimeter");
    let i = 0;
    window.benchDragging = true;
    const step = () => {
      if (!window.benchDragging) return;
      const before = ed.answers;
      ed.send({ op: "move", to: [{ gauge: g.id, x: 190 + (i++ % 40), y: 20 }], gesture: 2 });
      const wait = () => ed.answers > before ? setTimeout(step, 30) : setTimeout(wait, 2);
      wait();
    };
    step();
  });
  await sleep(500);
  const edited = await rate();
  const applied = await editor.evaluate(() => { window.benchDragging = false; return window.panelEditor.answers; });

  console.log(`panel editor, server on ${taskset.length ? "one core (taskset -c 0)" : "any core"}, designer fixture panel`);
  console.log(`  drag step to the picture that shows it: median ${fmt(median(shown))} ms, worst ${fmt(Math.max(...shown))} ms ` +
              `over ${shown.length} of ${steps} steps, ${shown.filter(t => t > 16.7).length} of them over ` +
              `(goal: one display frame, 16.7 ms)`);
  console.log(`  another page during the demo flight: ${fmt(calm)} pictures a second without edits, ` +
              `${fmt(edited)} while a page drags a gauge (${applied} edits answered)`);
} finally {
  await browser.close();
  for (const s of servers) s.kill();
  fs.rmSync(work, { recursive: true, force: true });
}
