// The live page of `panel-host serve` in a real browser (the system chromium,
// headless): the picture equals `panel-host render` of the same state, a click
// on the units switch flips the dual-scale dials, hovering the airspeed
// indicator shows its tooltip as the host formats it, and nothing is logged as
// an error.
//
//   node tests/live/live_page_test.mjs BIN_DIR PANEL MODULE_DIR TMP_DIR
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { chromium } from "playwright-core";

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

// The expected pictures and tooltip, from the single commands and a run.
const atStart = path.join(tmpDir, "live-start.png");
const britishPng = path.join(tmpDir, "live-british.png");
panelHost(["render", "--panel", panel, "-o", atStart]);
panelHost(["run", "--panel", panel], `click Metric_Switch 48,20\nrender ${britishPng}\n`);
const airspeedTip = panelHost(["tooltip", "--panel", panel, "--gauge", "Airspeed", "--at", "150,150"]).trim();

const server = spawn(host, ["serve", "--panel", panel, "--port", "0", "--paused", "--modules", moduleDir],
                     { stdio: ["ignore", "pipe", "inherit"] });
const url = await new Promise((resolve, reject) => {
  let text = "";
  server.stdout.on("data", d => {
    text += d;
    const m = text.match(/serving (http:\/\/\S+)/);
    if (m) resolve(m[1]);
  });
  server.on("exit", code => reject(new Error("panel-host serve ended: " + code)));
  setTimeout(() => reject(new Error("panel-host serve did not start")), 20000);
});

let browser;
try {
  browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ["--no-sandbox"] });
  const page = await browser.newPage({ viewport: { width: 1300, height: 800 } });
  const errors = [];
  page.on("console", m => { if (m.type() === "error") errors.push(m.text()); });
  page.on("pageerror", e => errors.push(String(e)));
  page.on("requestfailed", r => errors.push("request failed: " + r.url()));

  const framesNow = () => page.evaluate(() => window.panelLive.frames);
  const waitFrames = async n => {
    const from = await framesNow();
    await page.waitForFunction(f => window.panelLive.frames >= f, from + n, { timeout: 60000 });
  };
  // Compares the page's canvas with a PNG, pixel for pixel, in the browser.
  const samePicture = file => page.evaluate(async b64 => {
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

  await page.goto(url);
  await page.waitForFunction(() => window.panelLive.frames >= 2, null, { timeout: 60000 });
  let same = await samePicture(atStart);
  check(same === "same", "the page shows what panel-host render draws: " + same);

  const box = await page.locator("#panel").boundingBox();
  // Hovering the airspeed indicator (panel 30,20, 160 wide): its tooltip.
  await page.mouse.move(box.x + 110, box.y + 100);
  await page.waitForFunction(() => document.getElementById("tip").style.display === "block", null, { timeout: 60000 });
  const tip = await page.locator("#tip").textContent();
  check(tip === airspeedTip, `hovering the airspeed indicator shows "${tip}" (host: "${airspeedTip}")`);

  // A click on the units switch (panel 600,450, 72 wide): the dual-scale dials flip.
  await page.mouse.click(box.x + 636, box.y + 465);
  await page.waitForFunction(() => window.panelLive.lastAnswer && window.panelLive.lastAnswer.command === "release",
                             null, { timeout: 60000 });
  await waitFrames(2);
  same = await samePicture(britishPng);
  check(same === "same", "after the units switch the page equals the run's render in British units: " + same);
  check((await samePicture(atStart)) !== "same", "the picture changed with the units");
  const units = await page.locator("#units").getAttribute("aria-pressed");
  check(units === "true", "the units button shows British units");
  const sounds = await page.evaluate(() => window.panelLive.sounds);
  check(sounds >= 1, `the switch's click sound reached the page (${sounds})`);

  // Night lighting and back: the picture follows.
  // The button shows the host's answer: frames counted from then on are drawn
  // after the change (a frame asked for before it may still arrive first).
  const nightPressed = on => page.waitForFunction(
      v => document.getElementById("night").getAttribute("aria-pressed") === v, String(on), { timeout: 60000 });
  await page.click("#night");
  await nightPressed(true);
  await waitFrames(2);
  check((await samePicture(britishPng)) !== "same", "night lighting changes the picture");
  await page.click("#night");
  await nightPressed(false);
  await waitFrames(2);
  check((await samePicture(britishPng)) === "same", "day again");

  check(errors.length === 0, "no console errors" + (errors.length ? ": " + errors.join(" | ") : ""));
} catch (e) {
  console.log("FAIL " + (e && e.stack ? e.stack : e));
  failures++;
} finally {
  if (browser) await browser.close();
  server.kill();
}
process.exit(failures === 0 ? 0 : 1);
