// The live page's speed as headless chromium sees it, the pushed page (/) and
// the earlier page that polls for whole raw pictures (/poll) side by side, with
// the server held to one core and the demo flight changing every flight value:
//   - bytes per picture (median) against a whole raw picture, and what a steady
//     panel sends;
//   - for the pushed page, the same pictures as PNG and as lossless WebP (the
//     browser's encoders);
//   - pictures drawn per second on the loopback and over an emulated link of
//     20 Mbit/s with 20 ms latency (Chromium's network emulation over CDP);
//   - from a click on the units switch to the drawn picture that shows it, and
//     to the last picture the click brought;
//   - eight pages at once (one per window and two at device pixel ratio 2 for
//     the pushed page; eight whole panels for the polling one), in the flight's
//     climbing turn; and the same eight screens to plain WebSocket clients in
//     this process (what the server alone sends, without the browser's drawing).
//
//   node bench/live_bench.mjs BIN_DIR PANEL FLIGHT [SECONDS] [RATE]
import { spawn, execFileSync } from "node:child_process";
import path from "node:path";
import { inflateRawSync } from "node:zlib";

const [binDir, panel, flight, secondsText, rateText] = process.argv.slice(2);
const seconds = Number(secondsText || 5);
const rate = Number(rateText || 60);
let taskset = [];
try { execFileSync("taskset", ["-c", "0", "true"]); taskset = ["taskset", "-c", "0"]; } catch { /* no taskset */ }
const command = [...taskset, path.join(binDir, "panel-host"), "serve", "--panel", panel, "--flight", flight,
                 "--port", "0", "--rate", String(rate)];
const server = spawn(command[0], command.slice(1), { stdio: ["ignore", "pipe", "inherit"] });
const url = await new Promise((resolve, reject) => {
  let text = "";
  server.stdout.on("data", d => { text += d; const m = text.match(/serving (http:\/\/\S+)/); if (m) resolve(m[1]); });
  server.on("exit", code => reject(new Error("panel-host serve ended: " + code)));
});
const post = p => fetch(url + p, { method: "POST" }).then(r => r.text());
const here = path.dirname(new URL(import.meta.url).pathname);
const { chromium } = await import(path.join(here, "../tests/live/node_modules/playwright-core/index.mjs"));
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
                                        headless: true, args: ["--no-sandbox"] });
const median = a => { const s = [...a].sort((x, y) => x - y); return s.length ? s[Math.floor(s.length / 2)] : NaN; };
const sleep = ms => new Promise(ok => setTimeout(ok, ms));

// The polling page draws whole pictures: count them the same way.
async function open(pagePath, { width = 1300, height = 800, ratio = 1, link = false } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: ratio });
  const page = await context.newPage();
  if (link) {
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions", {
      offline: false, latency: 20, downloadThroughput: 20e6 / 8, uploadThroughput: 20e6 / 8 });
  }
  await page.goto(url.replace(/\/$/, "") + pagePath);
  await page.waitForFunction(() => window.panelLive && window.panelLive.frames >= 1, null, { timeout: 60000 });
  return { page, context };
}
const frames = page => page.evaluate(() => window.panelLive.frames);

async function fps(pages) {
  const from = await Promise.all(pages.map(frames));
  const t0 = performance.now();
  await sleep(seconds * 1000);
  const to = await Promise.all(pages.map(frames));
  const dt = (performance.now() - t0) / 1000;
  return to.map((n, i) => (n - from[i]) / dt);
}

// From the press on the units switch to the first drawn picture in which the
// switch's place differs, measured in the page; and to the last picture the
// click brought (the units change every dial; those come after the switch).
async function clickLatency(page) {
  const times = [], whole = [];
  for (let i = 0; i < 10; i++) {
    await sleep(300);
    const box = await page.locator("#panel").boundingBox();
    const done = page.evaluate(() => new Promise(resolve => {
      const c = document.getElementById("panel"), g = c.getContext("2d");
      const digest = () => { const d = g.getImageData(600, 450, 72, 40).data; let s = 0; for (let k = 0; k < d.length; k++) s = (s * 31 + d[k]) >>> 0; return s; };
      const before = digest();
      let t0 = null, shown = NaN, last = NaN;
      c.addEventListener("pointerdown", () => { t0 = performance.now(); }, { once: true, capture: true });
      const live = window.panelLive, frames = live.onFrame;
      live.onFrame = (...a) => { if (t0 !== null) last = performance.now() - t0; if (frames) frames(...a); };
      const look = () => {
        if (t0 !== null && digest() !== before && Number.isNaN(shown)) shown = performance.now() - t0;
        if (!Number.isNaN(shown) && performance.now() - t0 > 600) {
          live.onFrame = frames;
          return resolve([shown, last]);
        }
        requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
      setTimeout(() => { live.onFrame = frames; resolve([NaN, NaN]); }, 5000);
    }));
    await sleep(50);
    await page.mouse.click(box.x + 636, box.y + 465);
    const [shown, last] = await done;
    if (!Number.isNaN(shown)) { times.push(shown); whole.push(last); }
  }
  return { times, whole };
}

// The same eight screens taken by plain WebSocket clients in this process, which
// inflate each picture and say it is drawn at once: what the server alone can
// send, without the browser's drawing on the same two cores.
async function plainClients() {
  if (typeof WebSocket === "undefined") return null;  // node without --experimental-websocket
  const screens = [[0, 4], [1, 4], [2, 4], [3, 4], [4, 4], [5, 4], [0, 8], [1, 8]];
  const clients = screens.map(([window, quarters]) => {
    const ws = new WebSocket(url.replace(/^http/, "ws") + `api/live?window=${window}&w=1024&h=700&quarters=${quarters}`);
    ws.binaryType = "arraybuffer";
    const c = { pictures: 0, ws, open: new Promise(ok => { ws.onopen = ok; }) };
    ws.onmessage = e => {
      if (typeof e.data === "string") return;
      const d = new DataView(e.data), count = d.getUint32(12, true);
      inflateRawSync(Buffer.from(e.data, 16 + count * 8));
      c.pictures++;
      ws.send("drawn");
    };
    return c;
  });
  await Promise.all(clients.map(c => c.open));
  await post("api/demo?on=1");
  await sleep(27000);
  const from = clients.map(c => c.pictures), t0 = performance.now();
  await sleep(seconds * 1000);
  const dt = (performance.now() - t0) / 1000;
  const rates = clients.map((c, i) => (c.pictures - from[i]) / dt);
  await post("api/demo?on=0");
  for (const c of clients) c.ws.close();
  return rates;
}

const rows = [];
const fmt = (n, d = 1) => Number.isFinite(n) ? n.toFixed(d) : "-";
try {
  const raw = 1024 * 640 * 4;
  for (const [name, pagePath] of [["pushed (/)", "/"], ["polling (/poll)", "/poll"]]) {
    const pushed = pagePath === "/";
    const row = { name };
    // Loopback, every value changing.
    let { page, context } = await open(pagePath);
    if (pushed) {
      await post("api/demo?on=0");
      await page.evaluate(() => { window.panelLive.sizes.length = 0; });
      await sleep(seconds * 1000);
      row.steady = await page.evaluate(() => window.panelLive.sizes.filter(n => n > 0).reduce((a, b) => a + b, 0));
    }
    await post("api/demo?on=1");
    await sleep(500);
    if (pushed) {
      await page.evaluate(() => {
        const live = window.panelLive;
        live.sizes.length = 0;
        // The same boxes as PNG, for the first 40 pictures.
        live.png = []; live.webp = []; let left = 40;
        live.onFrame = (d, pixels, count) => {
          if (left-- <= 0) return;
          let at = 0; const parts = [], webp = [];
          for (let i = 0; i < count; i++) {
            const o = 16 + i * 8, w = d.getUint16(o + 4, true), h = d.getUint16(o + 6, true), n = w * h * 4;
            const c = new OffscreenCanvas(w, h);
            c.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(pixels.slice(at, at + n).buffer), w, h), 0, 0);
            parts.push(c.convertToBlob({ type: "image/png" }).then(b => b.size + 8));
            // Chromium's WebP encoder is lossless at quality 1.
            webp.push(c.convertToBlob({ type: "image/webp", quality: 1 }).then(b => b.size + 8));
            at += n;
          }
          Promise.all(parts).then(s => live.png.push(s.reduce((a, b) => a + b, 0)));
          Promise.all(webp).then(s => live.webp.push(s.reduce((a, b) => a + b, 0)));
        };
      });
    }
    row.loopFps = (await fps([page]))[0];
    if (pushed) {
      const sizes = await page.evaluate(() => window.panelLive.sizes);
      row.bytes = median(sizes);
      row.png = median(await page.evaluate(() => window.panelLive.png));
      row.webp = median(await page.evaluate(() => window.panelLive.webp));
    } else {
      row.bytes = raw;
    }
    await post("api/demo?on=0");
    await sleep(300);
    row.click = await clickLatency(page);
    await context.close();

    // Over the emulated link.
    ({ page, context } = await open(pagePath, { link: true }));
    await post("api/demo?on=1");
    await sleep(500);
    row.linkFps = (await fps([page]))[0];
    await post("api/demo?on=0");
    await sleep(300);
    row.linkClick = await clickLatency(page);
    await context.close();

    // Eight pages at once.
    const views = pushed
      ? [["/?window=0", 1], ["/?window=1", 1], ["/?window=2", 1], ["/?window=3", 1], ["/?window=4", 1], ["/?window=5", 1],
         ["/?window=0", 2], ["/?window=1", 2]]
      : Array(8).fill(["/poll", 1]);
    const opened = [];
    for (const [p, ratio] of views) opened.push(await open(p, { width: 1024, height: 700, ratio }));
    // In the climbing turn (from 27 s of the flight), when the compass window turns as well.
    await post("api/demo?on=1");
    await sleep(27000);
    row.eight = await fps(opened.map(o => o.page));
    await post("api/demo?on=0");
    for (const o of opened) await o.context.close();
    if (pushed) row.plain = await plainClients();
    rows.push(row);
  }

  console.log(`server on ${taskset.length ? "one core (taskset -c 0)" : "any core"}, gauges updated ${rate} times a second, ` +
              `${seconds} s per measure; a whole raw picture is ${raw} bytes`);
  for (const r of rows) {
    console.log(`\n${r.name}`);
    console.log(`  bytes per picture, every value changing: median ${Math.round(r.bytes)} (${fmt(100 * r.bytes / raw, 2)} % of raw)` +
                (r.png ? `; the same boxes as PNG: median ${Math.round(r.png)} (${fmt(100 * r.png / raw, 2)} %)` : "") +
                (r.webp ? `, as lossless WebP: median ${Math.round(r.webp)} (${fmt(100 * r.webp / raw, 2)} %)` : ""));
    if (r.steady !== undefined) console.log(`  a steady panel (demo off) for ${seconds} s: ${r.steady} bytes of pictures (heartbeats aside)`);
    console.log(`  pictures drawn per second: ${fmt(r.loopFps)} on the loopback, ${fmt(r.linkFps)} over 20 Mbit/s with 20 ms latency`);
    console.log(`  click to picture: median ${fmt(median(r.click.times))} ms (worst ${fmt(Math.max(...r.click.times))}) on the loopback, ` +
                `median ${fmt(median(r.linkClick.times))} ms (worst ${fmt(Math.max(...r.linkClick.times))}) over the link`);
    console.log(`  click to the last picture it brought: median ${fmt(median(r.click.whole))} ms on the loopback, ` +
                `${fmt(median(r.linkClick.whole))} ms over the link`);
    console.log(`  eight pages at once: ${r.eight.map(f => fmt(f, 0)).join(", ")} pictures per second (slowest ${fmt(Math.min(...r.eight))})`);
    if (r.plain) console.log(`  the same eight screens to plain WebSocket clients: ${r.plain.map(f => fmt(f, 0)).join(", ")} pictures per second`);
    else if (r.plain === null) console.log("  (plain WebSocket clients need node --experimental-websocket)");
  }
} finally {
  await browser.close();
  server.kill();
}
