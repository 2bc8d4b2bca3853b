// The live page of `panel-host serve` in a real browser (the system chromium,
// headless): the picture equals `panel-host render` of the same state for the
// whole panel and for one window at device pixel ratio 2, a click on one page
// shows on a second, hovering shows the host's tooltip, touch taps, holds and
// drags work on a phone-sized screen, a drag past the top of the picture keeps
// going, the page reconnects to a restarted server, and nothing is logged as an error.
//
//   node tests/live/live_page_test.mjs BIN_DIR PANEL MODULE_DIR TMP_DIR
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { chromium } from "playwright-core";
import { startServer as startServerProcess } from "./serve_process.mjs";

const [binDir, panel, moduleDir, tmpDir] = process.argv.slice(2);
const host = path.join(binDir, "panel-host");
const chromiumPath = process.env.CHROMIUM || "/usr/bin/chromium";
fs.mkdirSync(tmpDir, { recursive: true });

let failures = 0;
function check(ok, what) {
  console.log((ok ? "ok   " : "FAIL ") + what);
  if (!ok) failures++;
}

function panelHost(args, input) {
  return execFileSync(host, [...args, "--modules", moduleDir], { input, encoding: "utf8" });
}

function startServer(extra, port = 0) {
  return startServerProcess(host, ["--panel", panel, "--port", String(port), ...extra, "--modules", moduleDir]);
}

// The expected pictures and tooltip, from the single commands and a run.
const atStart = path.join(tmpDir, "live-start.png");
const britishPng = path.join(tmpDir, "live-british.png");
const radiosAt2 = path.join(tmpDir, "live-radios-2.png");
panelHost(["render", "--panel", panel, "-o", atStart]);
panelHost(["run", "--panel", panel], `click Metric_Switch 48,20\nrender ${britishPng}\n`);
panelHost(["render", "--panel", panel, "--window", "1", "--scale", "2", "-o", radiosAt2]);
// The throttle quadrant's own width in pixels (its picture at native size).
const throttlePng = path.join(tmpDir, "live-throttle.png");
panelHost(["render", "--gauge", "Korvane!Throttle_Quadrant", "-o", throttlePng]);
const throttleNative = fs.readFileSync(throttlePng).readUInt32BE(16);
const airspeedTip = panelHost(["tooltip", "--panel", panel, "--gauge", "Airspeed", "--at", "150,150"]).trim();

const paused = startServer(["--paused"]);
const running = startServer([]);
const servers = [paused.server, running.server];
let browser;
try {
  const url = await paused.url;
  const runningUrl = await running.url;
  browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ["--no-sandbox"] });
  const errors = [];
  const watch = (page, name) => {
    page.on("console", m => { if (m.type() === "error") errors.push(name + ": " + m.text()); });
    page.on("pageerror", e => errors.push(name + ": " + String(e)));
  };
  const framesNow = page => page.evaluate(() => window.panelLive.frames);
  // The next pictures the page draws after now: with a paused clock the server
  // sends nothing when nothing changed, so wait for the change to arrive.
  const settle = async page => {
    await page.waitForTimeout(300);
    let before;
    do {
      before = await framesNow(page);
      await page.waitForTimeout(250);
    } while ((await framesNow(page)) !== before);
  };
  // Compares the page's canvas with a PNG, pixel for pixel, in the browser.
  const samePicture = (page, file) => page.evaluate(async b64 => {
    const blob = await (await fetch("data:image/png;base64," + b64)).blob();
    const bmp = await createImageBitmap(blob, { colorSpaceConversion: "none", premultiplyAlpha: "none" });
    const off = new OffscreenCanvas(bmp.width, bmp.height).getContext("2d");
    off.drawImage(bmp, 0, 0);
    const want = off.getImageData(0, 0, bmp.width, bmp.height).data;
    const canvas = document.getElementById("panel");
    if (canvas.width !== bmp.width || canvas.height !== bmp.height)
      return `canvas ${canvas.width}x${canvas.height}, render ${bmp.width}x${bmp.height}`;
    const got = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let differ = 0;
    for (let i = 0; i < got.length; i++) if (got[i] !== want[i]) differ++;
    return differ === 0 ? "same" : `${differ} of ${got.length} bytes differ`;
  }, fs.readFileSync(file).toString("base64"));
  // A digest of a part of the canvas, to see it change.
  const region = (page, x, y, w, h) => page.evaluate(([x, y, w, h]) => {
    const d = document.getElementById("panel").getContext("2d").getImageData(x, y, w, h).data;
    let sum = 0;
    for (let i = 0; i < d.length; i++) sum = (sum * 31 + d[i]) >>> 0;
    return sum;
  }, [x, y, w, h]);

  // ---- the whole panel, and a second page that sees the first one's click ----
  const page = await browser.newPage({ viewport: { width: 1300, height: 800 } });
  const second = await browser.newPage({ viewport: { width: 1300, height: 800 } });
  watch(page, "page");
  watch(second, "second page");
  await page.goto(url);
  await second.goto(url);
  for (const p of [page, second]) await p.waitForFunction(() => window.panelLive.frames >= 1, null, { timeout: 60000 });
  await settle(page);
  let same = await samePicture(page, atStart);
  check(same === "same", "the page shows what panel-host render draws: " + same);
  check(await page.evaluate(() => window.panelLive.connected && document.getElementById("dot").className === "on"),
        "the page says it is connected");

  const box = await page.locator("#panel").boundingBox();
  // Hovering the airspeed indicator (panel 30,20, 160 wide): its tooltip.
  await page.mouse.move(box.x + 110, box.y + 100);
  await page.waitForFunction(() => document.getElementById("tip").style.display === "block", null, { timeout: 60000 });
  const tip = await page.locator("#tip").textContent();
  check(tip === airspeedTip, `hovering the airspeed indicator shows "${tip}" (host: "${airspeedTip}")`);

  // A click on the units switch (panel 600,450, 72 wide): the dual-scale dials
  // flip on this page and on the second.
  await page.mouse.click(box.x + 636, box.y + 465);
  await page.waitForFunction(() => window.panelLive.lastAnswer && window.panelLive.lastAnswer.command === "release",
                             null, { timeout: 60000 });
  await settle(page);
  await settle(second);
  same = await samePicture(page, britishPng);
  check(same === "same", "after the units switch the page equals the run's render in British units: " + same);
  same = await samePicture(second, britishPng);
  check(same === "same", "the second page shows the click made on the first: " + same);
  await second.waitForFunction(() => document.getElementById("units").getAttribute("aria-pressed") === "true",
                               null, { timeout: 20000 }).catch(() => {});
  check(await second.locator("#units").getAttribute("aria-pressed") === "true",
        "the second page's units button shows British units");
  const sounds = await page.evaluate(() => window.panelLive.sounds);
  check(sounds >= 1, `the switch's click sound reached the page (${sounds})`);
  const panelName = await page.evaluate(() => window.panelLive.state && window.panelLive.state.title);
  check(panelName === path.basename(panel), `the page is told the panel's name only ("${panelName}")`);

  // Night lighting and back: the picture follows, on both pages.
  const drawnAfter = async (p, action) => {
    const before = await framesNow(p);
    await action();
    await p.waitForFunction(n => window.panelLive.frames > n, before, { timeout: 60000 });
    await settle(p);
  };
  await drawnAfter(page, () => page.click("#night"));
  check((await samePicture(page, britishPng)) !== "same", "night lighting changes the picture");
  const secondBefore = await framesNow(second);
  await drawnAfter(page, () => page.click("#night"));
  // The second page may have skipped the night picture: it gets the latest.
  await second.waitForFunction(n => window.panelLive.frames > n, secondBefore, { timeout: 10000 }).catch(() => {});
  await settle(second);
  check((await samePicture(page, britishPng)) === "same", "day again");
  check((await samePicture(second, britishPng)) === "same", "day again on the second page");
  await second.close();

  // Back to metric for the window below (the render it is compared with is metric).
  await page.click("#units");
  await page.waitForFunction(() => document.getElementById("units").getAttribute("aria-pressed") === "false");

  // ---- one window at device pixel ratio 2, drawn at that size by the renderer ----
  const radios = await browser.newPage({ viewport: { width: 700, height: 420 }, deviceScaleFactor: 2 });
  watch(radios, "radio page");
  await radios.goto(url + "?window=1");
  await radios.waitForFunction(() => window.panelLive.frames >= 1, null, { timeout: 60000 });
  await settle(radios);
  same = await samePicture(radios, radiosAt2);
  check(same === "same", "?window=1 at ratio 2 equals panel-host render --window 1 --scale 2: " + same);
  const cssWidth = await radios.evaluate(() => document.getElementById("panel").getBoundingClientRect().width);
  check(cssWidth === 700, `the window's picture fills the screen at its pixel ratio (${cssWidth} CSS pixels wide)`);
  await radios.close();
  await page.close();

  // ---- touch on a phone-sized screen (the clock runs: held buttons repeat) ----
  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                           isMobile: true, hasTouch: true });
  const touchPage = await phone.newPage();
  watch(touchPage, "phone");
  await touchPage.goto(runningUrl + "?window=0");
  await touchPage.waitForFunction(() => window.panelLive.frames >= 1 && window.panelLive.view, null, { timeout: 60000 });
  const view = await touchPage.evaluate(() => window.panelLive.view);
  const s = view.quarters / 4;                 // picture pixels per panel pixel
  const ratio = 3;                             // picture pixels per CSS pixel
  const cbox = await touchPage.locator("#panel").boundingBox();
  const at = (px, py) => ({ x: cbox.x + px * s / ratio, y: cbox.y + py * s / ratio });
  const cdp = await phone.newCDPSession(touchPage);
  const touch = (type, p) => cdp.send("Input.dispatchTouchEvent",
                                      { type, touchPoints: type === "touchEnd" ? [] : [{ x: p.x, y: p.y }] });
  // The altimeter (panel 370,20, 160 wide from 300): its knob's increasing half
  // at gauge 165,300 lies at panel 458,180.
  const knob = at(370 + 165 * 160 / 300, 20 + 300 * 160 / 300);
  const altimeterBox = [Math.floor(370 * s), Math.floor(20 * s), Math.floor(160 * s), Math.floor(170 * s)];
  await settle(touchPage);
  const a0 = await region(touchPage, ...altimeterBox);
  await touchPage.touchscreen.tap(knob.x, knob.y);
  await touchPage.waitForFunction(() => window.panelLive.lastAnswer && window.panelLive.lastAnswer.command === "release",
                                  null, { timeout: 20000 });
  await settle(touchPage);
  const a1 = await region(touchPage, ...altimeterBox);
  check(a1 !== a0, "a tap on the altimeter's knob turns it (the picture changed)");
  await touch("touchStart", knob);
  await touchPage.waitForTimeout(1500);
  const a2held = await region(touchPage, ...altimeterBox);
  await touch("touchEnd", knob);
  await settle(touchPage);
  const a2 = await region(touchPage, ...altimeterBox);
  check(a2held !== a1 && a2 !== a1, "holding the knob keeps turning it while held");

  // A drag: the throttle window, the lever from its slot to far above the
  // picture's top edge reaches its stop (16384).
  const throttlePage = await phone.newPage();
  watch(throttlePage, "throttle");
  await throttlePage.goto(runningUrl + "?window=2");
  await throttlePage.waitForFunction(() => window.panelLive.frames >= 1 && window.panelLive.view, null, { timeout: 60000 });
  const tview = await throttlePage.evaluate(() => window.panelLive.view);
  const ts = tview.quarters / 4;
  const tbox = await throttlePage.locator("#panel").boundingBox();
  // Throttle_Quadrant at 10,10, 100 wide; its lever at gauge 48,94 (from README's example).
  const tat = (px, py) => ({ x: tbox.x + px * ts / 3, y: tbox.y + py * ts / 3 });
  const lever = tat(10 + 48 * 100 / throttleNative, 10 + 94 * 100 / throttleNative);
  await cdp.detach();
  const tcdp = await phone.newCDPSession(throttlePage);
  const ttouch = (type, p) => tcdp.send("Input.dispatchTouchEvent",
                                        { type, touchPoints: type === "touchEnd" ? [] : [{ x: p.x, y: p.y }] });
  await ttouch("touchStart", lever);
  for (let i = 1; i <= 12; i++) {
    await ttouch("touchMove", { x: lever.x, y: lever.y - i * (lever.y - tbox.y + 60) / 12 });
    await throttlePage.waitForTimeout(40);
  }
  // The drag steps go one at a time, the latest point next: wait for the last.
  await throttlePage.waitForFunction(() => {
    const a = window.panelLive.lastAnswer;
    return a && /^move -?\d+,-\d+$/.test(a.command);
  }, null, { timeout: 30000 }).catch(() => {});
  const lastMove = await throttlePage.evaluate(() => window.panelLive.lastAnswer);
  await ttouch("touchEnd", lever);
  const ev = lastMove && lastMove.answer && lastMove.answer.events || [];
  const reached = ev.some(e => e.value === 16384);
  check(lastMove && /^move -?\d+,-\d+$/.test(lastMove.command) && reached,
        "a touch drag of the throttle past the picture's top edge reaches its stop: " + JSON.stringify(lastMove).slice(0, 200));

  // ---- the server restarts: the page says so and comes back ----
  const port = new URL(runningUrl).port;
  const connectsBefore = await throttlePage.evaluate(() => window.panelLive.connects);
  running.server.kill();
  await new Promise(ok => running.server.on("exit", ok));
  await throttlePage.waitForFunction(() => !window.panelLive.connected, null, { timeout: 20000 });
  check((await throttlePage.locator("#statustext").textContent()).includes("reconnecting"),
        "the page says it lost the server");
  const again = startServer([], Number(port));
  servers.push(again.server);
  await again.url;
  await throttlePage.waitForFunction(n => window.panelLive.connected && window.panelLive.connects > n, connectsBefore,
                                     { timeout: 30000 });
  check(true, "the page reconnected to the restarted server");

  // ---- the polling page on a server that asks a token ----
  const tokenFile = path.join(tmpDir, "live-token");
  const token = "poll-page-token-0123456789";
  fs.writeFileSync(tokenFile, token + "\n");
  const guarded = startServer(["--paused", "--token-file", tokenFile]);
  servers.push(guarded.server);
  const guardedUrl = new URL(await guarded.url);
  const pollPage = await browser.newPage({ viewport: { width: 1300, height: 800 } });
  let unauthorized = 0;
  pollPage.on("response", r => { if (r.status() === 401) unauthorized++; });
  await pollPage.goto(`${guardedUrl.origin}/poll?token=${token}`);
  await pollPage.waitForFunction(() => window.panelLive.frames > 2, null, { timeout: 30000 });
  await new Promise(ok => setTimeout(ok, 1000));
  check(unauthorized === 0 && await pollPage.evaluate(() => window.panelLive.refusals === 0),
        `/poll with the token draws the panel, no request refused (${unauthorized} answered 401)`);
  await pollPage.close();

  const real = errors.filter(e => !/WebSocket connection to .* failed|ERR_CONNECTION_REFUSED|Failed to load resource/.test(e));
  check(real.length === 0, "no console errors" + (real.length ? ": " + real.join(" | ") : ""));
} catch (e) {
  console.log("FAIL " + (e && e.stack ? e.stack : e));
  failures++;
} finally {
  if (browser) await browser.close();
  for (const s of servers) s.kill();
}
process.exit(failures === 0 ? 0 : 1);
