// The panel editor of the live page (panel-host serve --edit) in the system
// chromium, on a copy of the designer fixture's panel: a drag by a known number
// of screen pixels at device pixel ratio 1 and 2 moves the saved line by the
// right number of design units; undo and redo (a drag is one step); snapping to
// another gauge's edge with a guide line; a touch drag on a window page; two
// pages see each other's edits; a file changed on disk is not overwritten and
// can be saved under a new name; hostile messages are refused and change
// nothing; edits saved while the demo flight runs are all in the file; and a
// server without --edit changes nothing.
//
//   node tests/live/editor_test.mjs BIN_DIR FIXTURE_FOLDER MODULE_DIR TMP_DIR FLIGHT
import fs from "node:fs";
import path from "node:path";
import { chromium } from "playwright-core";
import { startServer as startServerProcess } from "./serve_process.mjs";

const [binDir, fixture, moduleDir, tmpDir, flight] = process.argv.slice(2);
const host = path.join(binDir, "panel-host");
const chromiumPath = process.env.CHROMIUM || "/usr/bin/chromium";

let failures = 0;
function check(ok, what) {
  console.log((ok ? "ok   " : "FAIL ") + what);
  if (!ok) failures++;
}

// A fresh copy of the fixture aircraft; its panel file.
function freshPanel(name) {
  const dir = path.join(tmpDir, name);
  fs.rmSync(dir, { recursive: true, force: true });
  fs.cpSync(fixture, dir, { recursive: true });
  return path.join(dir, "panel", "panel.cfg");
}

function startServer(panel, extra) {
  // The absent stock modules are reported on standard error.
  return startServerProcess(host, ["--panel", panel, "--port", "0", ...extra, "--modules", moduleDir], { errors: "ignore" });
}

const lineOf = (panel, start) => fs.readFileSync(panel, "utf8").split(/\r?\n/).find(l => l.startsWith(start));

const servers = [];
let browser;
try {
  fs.mkdirSync(tmpDir, { recursive: true });
  browser = await chromium.launch({ executablePath: chromiumPath, headless: true, args: ["--no-sandbox"] });
  const errors = [];
  const watch = (page, name) => {
    page.on("console", m => { if (m.type() === "error") errors.push(name + ": " + m.text()); });
    page.on("pageerror", e => errors.push(name + ": " + String(e)));
  };
  const open = async (context, url, name) => {
    const page = await context.newPage();
    watch(page, name);
    await page.goto(url);
    const ready = () => page.waitForFunction(() => window.panelLive.frames >= 1 && window.panelEditor &&
                                                   window.panelEditor.state && window.panelEditor.active,
                                             null, { timeout: 60000 });
    // Seen once in a full parallel run: a page that had no picture a minute on.
    // What it had is said, and it is loaded once more; a second miss fails.
    await ready().catch(async () => {
      const had = await page.evaluate(() => JSON.stringify({
        frames: window.panelLive.frames, connected: window.panelLive.connected, connects: window.panelLive.connects,
        editor: !!window.panelEditor, state: !!(window.panelEditor && window.panelEditor.state) }));
      console.log(`  ${name}: no picture and editor state within 60 s (${had}); loading the page again`);
      await page.reload();
      await ready();
    });
    // A window page may ask for another picture size once it is laid out (a
    // mobile viewport settles late): the picture, its place on the page and the
    // editor's boxes stay the same for a while before the pointer goes to it.
    const layout = () => page.evaluate(() => {
      const c = document.getElementById("panel"), r = c.getBoundingClientRect();
      return JSON.stringify([c.width, c.height, r.x, r.y, r.width, r.height, window.panelLive.view,
                             window.panelEditor.state.windows.map(w => w.box)]);
    });
    for (let last = "", tries = 0; tries < 100; tries++) {
      const now = await layout();
      if (now === last) break;
      last = now;
      await page.waitForTimeout(300);
    }
    return page;
  };
  // One editor message and its answer.
  const edit = (page, message) => page.evaluate(m => new Promise(resolve => {
    const ed = window.panelEditor, before = ed.answers;
    ed.send(m);
    const t = setInterval(() => { if (ed.answers > before) { clearInterval(t); resolve(ed.lastAnswer); } }, 5);
  }), message);
  // The page's editor has its answers and the state after them.
  const quiet = async page => {
    await page.waitForFunction(() => window.panelEditor.pending === 0, null, { timeout: 20000 }).catch(async e => {
      const ed = await page.evaluate(() => JSON.stringify([window.panelEditor.pending, window.panelEditor.answers,
                                                            window.panelEditor.lastAnswer, window.panelLive.connected]));
      throw new Error("the editor's answers did not come: " + ed);
    });
    await page.waitForTimeout(150);
  };
  const gaugeOf = (page, module, name) => page.evaluate(([m, n]) =>
    window.panelEditor.gauges().map(g => ({ id: g.id, x: g.x, y: g.y, width: g.width, box: g.box, window: g.win.number,
                                            units: g.win.units }))
      .find((g, i, all) => window.panelEditor.gauges()[i].module === m && window.panelEditor.gauges()[i].gauge === n),
    [module, name]);
  // The centre of a gauge's box in the page's CSS pixels.
  const centre = async (page, g) => {
    const box = await page.locator("#panel").boundingBox();
    const size = await page.evaluate(() => [document.getElementById("panel").width, document.getElementById("panel").height]);
    return { x: box.x + (g.box[0] + g.box[2] / 2) * box.width / size[0],
             y: box.y + (g.box[1] + g.box[3] / 2) * box.height / size[1] };
  };
  const mouseDrag = async (page, from, dx, dy, steps = 8) => {
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    for (let i = 1; i <= steps; i++) await page.mouse.move(from.x + dx * i / steps, from.y + dy * i / steps);
    await page.mouse.up();
    await quiet(page);
  };
  const save = async page => edit(page, { op: "save" });

  // ---- drag at device pixel ratio 1 (the whole panel) and 2 (a window page) ----
  const panel = freshPanel("drag");
  const original = fs.readFileSync(panel);
  const s1 = startServer(panel, ["--edit", "--paused"]);
  servers.push(s1.server);
  const url = await s1.url;
  const ctx1 = await browser.newContext({ viewport: { width: 1100, height: 900 }, deviceScaleFactor: 1 });
  const page1 = await open(ctx1, url + "?edit=1", "dpr1");
  {
    const saved = await save(page1);
    check(saved.ok && fs.readFileSync(panel).equals(original), "saved with no edit, the file is byte for byte the same");
    for (const f of fs.readdirSync(path.dirname(panel))) if (f.endsWith(".bak")) fs.rmSync(path.join(path.dirname(panel), f));
  }
  await page1.evaluate(() => { window.panelEditor.snapping = false; });
  let airspeed = await gaugeOf(page1, "Korvane", "Airspeed");
  check(airspeed && airspeed.window === 0 && airspeed.x === 20 && airspeed.box, "the editor lists the airspeed at 20,20 with its box");
  await mouseDrag(page1, await centre(page1, airspeed), 37, 23);
  let answer = await save(page1);
  check(answer.ok, "saved after the drag: " + (answer.saved || answer.error));
  check(lineOf(panel, "gauge00=") === "gauge00=Korvane!Airspeed, 57, 43, 150",
        "at DPR 1 a drag of 37,23 CSS pixels moves the line by 37,23 units: " + lineOf(panel, "gauge00="));
  {
    const after = fs.readFileSync(panel, "utf8").split("\n"), before = original.toString().split("\n");
    const changed = after.filter((l, i) => l !== before[i]).length;
    check(after.length === before.length && changed === 1, `one line of the file changed (${changed})`);
  }

  // Undo and redo: the whole drag is one step.
  await page1.click("#edit-undo");
  await quiet(page1);
  airspeed = await gaugeOf(page1, "Korvane", "Airspeed");
  check(airspeed.x === 20 && airspeed.y === 20, `undo puts the drag back in one step (${airspeed.x},${airspeed.y})`);
  await page1.click("#edit-redo");
  await quiet(page1);
  airspeed = await gaugeOf(page1, "Korvane", "Airspeed");
  check(airspeed.x === 57 && airspeed.y === 43, `redo does it again (${airspeed.x},${airspeed.y})`);
  await page1.keyboard.press("ArrowRight");
  await page1.keyboard.press("Shift+ArrowDown");
  await quiet(page1);
  airspeed = await gaugeOf(page1, "Korvane", "Airspeed");
  check(airspeed.x === 58 && airspeed.y === 53, `arrow keys move by 1, with shift by 10 (${airspeed.x},${airspeed.y})`);
  for (let i = 0; i < 3; i++) await page1.click("#edit-undo");
  await quiet(page1);
  airspeed = await gaugeOf(page1, "Korvane", "Airspeed");
  check(airspeed.x === 20 && airspeed.y === 20, "three undos go back to the file as loaded");

  // Snapping: the altimeter dragged near the airspeed's right edge (170) meets it, with a guide line.
  await page1.evaluate(() => { window.panelEditor.snapping = true; });
  let altimeter = await gaugeOf(page1, "Korvane", "Altimeter");
  {
    const from = await centre(page1, altimeter);
    await page1.mouse.move(from.x, from.y);
    await page1.mouse.down();
    await page1.mouse.move(from.x - 10, from.y + 1);
    await page1.mouse.move(from.x - 17, from.y + 2);
    const guides = await page1.evaluate(() => window.panelEditor.guides.length);
    await page1.mouse.up();
    await quiet(page1);
    altimeter = await gaugeOf(page1, "Korvane", "Altimeter");
    check(guides > 0, "a guide line shows while the edge snaps");
    check(altimeter.x === 170 && altimeter.y === 20, `the altimeter snaps to the airspeed's edge: ${altimeter.x},${altimeter.y}`);
  }

  // DPR 2: the main window's page; one design unit is quarters/4 device pixels there.
  const ctx2 = await browser.newContext({ viewport: { width: 700, height: 420 }, deviceScaleFactor: 2 });
  const page2 = await open(ctx2, url + "?window=0&edit=1", "dpr2");
  await page2.evaluate(() => { window.panelEditor.snapping = false; });
  const quarters = await page2.evaluate(() => window.panelLive.view.quarters);
  const alt = await gaugeOf(page2, "Korvane", "Altimeter");
  check(alt && alt.x === 170 && alt.y === 20, "the window page lists the altimeter where the other page put it");
  await mouseDrag(page2, await centre(page2, alt), -40, 30);
  answer = await save(page2);
  const wantX = alt.x + Math.round(-40 * 2 / (quarters / 4)), wantY = alt.y + Math.round(30 * 2 / (quarters / 4));
  check(lineOf(panel, "gauge01=") === `gauge01=Korvane!Altimeter, ${wantX}, ${wantY}, 150`,
        `at DPR 2 (quarters ${quarters}) a drag of -40,30 CSS pixels saves ${wantX},${wantY}: ${lineOf(panel, "gauge01=")}`);
  await ctx2.close();
  const ctx3 = await browser.newContext({ viewport: { width: 700, height: 420 }, deviceScaleFactor: 2 });
  const page3 = await open(ctx3, url + "?window=1&edit=1", "radio");

  // ---- two pages see each other's edits, in the list and in the picture ----
  {
    const g = await gaugeOf(page1, "Korvane", "Radio_COM_SK10");
    const version = await page1.evaluate(() => window.panelEditor.state.version);
    const pic = () => page3.evaluate(() => {
      const d = document.getElementById("panel").getContext("2d").getImageData(0, 0, 1400, 840).data;
      let sum = 0;
      for (let i = 0; i < d.length; i += 4) sum = (sum * 31 + d[i] + d[i + 1] * 3 + d[i + 2] * 7) >>> 0;
      return sum;
    });
    const before = await pic();
    const a = await edit(page1, { op: "move", to: [{ gauge: g.id, x: 100, y: 200 }] });
    check(a.ok, "a move from the whole-panel page");
    await page3.waitForFunction(v => window.panelEditor.state.version > v, version, { timeout: 10000 });
    const seen = await gaugeOf(page3, "Korvane", "Radio_COM_SK10");
    check(seen.x === 100 && seen.y === 200, "the window page sees the move at once");
    await page3.waitForFunction(b => {
      const d = document.getElementById("panel").getContext("2d").getImageData(0, 0, 1400, 840).data;
      let sum = 0;
      for (let i = 0; i < d.length; i += 4) sum = (sum * 31 + d[i] + d[i + 1] * 3 + d[i + 2] * 7) >>> 0;
      return sum !== b;
    }, before, { timeout: 10000 }).catch(() => {});
    check((await pic()) !== before, "and its picture shows the gauge at the new place");
    const b = await edit(page3, { op: "visible", window: 3, visible: true });
    await page1.waitForFunction(() => window.panelEditor.state.windows.find(w => w.number === 3).visible, null, { timeout: 10000 })
      .catch(() => {});
    check(b.ok && await page1.evaluate(() => window.panelEditor.state.windows.find(w => w.number === 3).visible),
          "the whole-panel page sees the window page's edit");
  }

  // ---- hostile messages over the socket: refused, nothing changed ----
  {
    const id = (await gaugeOf(page1, "Korvane", "Airspeed")).id;
    const version = await page1.evaluate(() => window.panelEditor.state.version);
    const text = fs.readFileSync(panel, "utf8");
    const cases = [
      [{ op: "move", to: [{ gauge: id, x: 1e300, y: 0 }] }, "from 0 to"],
      [{ op: "move", to: [{ gauge: id, x: "NaN", y: 0 }] }, "must be a number"],
      [{ op: "move", to: [{ gauge: id, x: -5, y: 0 }] }, "from 0 to"],
      [{ op: "move", to: [{ gauge: id, x: 801, y: 0 }] }, "from 0 to 800"],
      [{ op: "resize", gauge: id, width: -3, height: 5, free: true }, "from 1 to"],
      [{ op: "resize", gauge: id, width: 1e9 }, "from 1 to"],
      [{ op: "add", window: 0, module: "Evil", gauge: "X", x: 1, y: 1 }, "unknown module"],
      [{ op: "add", window: 0, module: "Korvane", gauge: "Nope", x: 1, y: 1 }, "no gauge"],
      [{ op: "parameters", gauge: id, text: "a\ngauge99=Evil!X, 1, 1" }, "one line"],
      [{ op: "parameters", gauge: id, text: "a // b" }, "'//'"],
      [{ op: "parameters", gauge: id, text: "a\u0000b" }, "NUL"],
      [{ op: "parameters", gauge: id, text: "x".repeat(300) }, "longer than"],
      [{ op: "visible", window: 99999999, visible: true }, "beyond the window numbers"],
      [{ op: "background", window: 0, file: "../../../etc/passwd" }, "not one of the bitmaps"],
      [{ op: "move", to: [{ gauge: 987654321, x: 1, y: 1 }] }, "no longer in the panel"],
      [{ op: "format_disk" }, "unknown editor operation"],
      [{ op: "save_as", name: "../escape.cfg" }, "without a folder"],
    ];
    let refused = 0;
    for (const [m, want] of cases) {
      const a = await edit(page1, m);
      if (!a.ok && a.error.includes(want)) refused++;
      else console.log("  not refused as expected: " + JSON.stringify(m).slice(0, 80) + " -> " + JSON.stringify(a));
    }
    // Not JSON at all, straight on the page's socket.
    const raw = await page1.evaluate(() => new Promise(resolve => {
      const ed = window.panelEditor, before = ed.answers;
      ed.pending++;
      socket.send("{not json");
      const t = setInterval(() => { if (ed.answers > before) { clearInterval(t); resolve(ed.lastAnswer); } }, 5);
    }));
    if (!raw.ok && raw.error.includes("JSON")) refused++;
    cases.push([raw, "JSON"]);
    await quiet(page1);
    check(refused === cases.length, `${refused} of ${cases.length} hostile edits refused with a clear answer`);
    check(await page1.evaluate(() => window.panelEditor.state.version) === version, "none of them changed the panel");
    check(fs.readFileSync(panel, "utf8") === text && !fs.existsSync(path.join(tmpDir, "escape.cfg")), "nor any file");
  }

  // ---- a file changed on disk is not overwritten; save as a new name instead ----
  {
    const id = (await gaugeOf(page1, "Korvane", "Airspeed")).id;
    await edit(page1, { op: "move", to: [{ gauge: id, x: 30, y: 30 }] });
    const theirs = fs.readFileSync(panel, "utf8") + "; changed by another program\n";
    fs.writeFileSync(panel, theirs);
    await page1.click("#edit-save");
    await quiet(page1);
    const a = await page1.evaluate(() => window.panelEditor.lastAnswer);
    check(!a.ok && a.conflict, "the save is refused: " + a.error);
    check(!a.error.includes(path.dirname(panel)), "the answer names the file, not where it is");
    check(await page1.locator("#edit-conflict").isVisible(), "the page offers reload or save as");
    check(fs.readFileSync(panel, "utf8") === theirs, "the other program's file is as it wrote it");
    page1.once("dialog", d => d.accept("panel_mine.cfg"));
    await page1.click("#edit-conflict-save-as");
    await quiet(page1);
    const mine = path.join(path.dirname(panel), "panel_mine.cfg");
    check(fs.existsSync(mine) && lineOf(mine, "gauge00=") === "gauge00=Korvane!Airspeed, 30, 30, 150",
          "save as writes the edits to the new file beside it");
    check(fs.readFileSync(panel, "utf8") === theirs, "and leaves the changed file alone");
  }

  // ---- a touch drag on a window page ----
  {
    const phone = await browser.newContext({ viewport: { width: 390, height: 600 }, deviceScaleFactor: 3,
                                             isMobile: true, hasTouch: true });
    const touchPage = await open(phone, url + "?window=2&edit=1", "touch");
    await touchPage.evaluate(() => { window.panelEditor.snapping = false; });
    const quarters2 = await touchPage.evaluate(() => window.panelLive.view.quarters);
    const mag = await gaugeOf(touchPage, "Sollwick", "Magneto 2");
    const from = await centre(touchPage, mag);
    const cdp = await phone.newCDPSession(touchPage);
    const touch = (type, p) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x: p.x, y: p.y }] });
    await touch("touchStart", from);
    for (let i = 1; i <= 6; i++) await touch("touchMove", { x: from.x + 2 * i, y: from.y + 3 * i });
    await touch("touchEnd", from);
    await quiet(touchPage);
    const moved = await gaugeOf(touchPage, "Sollwick", "Magneto 2");
    const per = 3 / (quarters2 / 4);  // design units per CSS pixel
    check(moved.x === mag.x + Math.round(12 * per) && moved.y === mag.y + Math.round(18 * per),
          `a finger drags the magneto by 12,18 CSS pixels: ${mag.x},${mag.y} -> ${moved.x},${moved.y}`);
    await phone.close();
  }
  await ctx1.close();
  await ctx3.close();

  // ---- the editor's own controls, each through the page: palette, handle,
  // selection, align and distribute, order, copies, parameters, windows ----
  {
    const paths = freshPanel("paths");
    const dir = path.dirname(paths);
    const s4 = startServer(paths, ["--edit", "--paused"]);
    servers.push(s4.server);
    const ctx = await browser.newContext({ viewport: { width: 1100, height: 900 }, deviceScaleFactor: 1 });
    const page = await open(ctx, (await s4.url) + "?edit=1", "paths");
    await page.evaluate(() => { window.panelEditor.snapping = false; });
    const lines = () => fs.readFileSync(paths, "utf8").split(/\r?\n/);
    // The lines of a section, from its head to the next one's.
    const section = head => {
      const all = lines(), from = all.indexOf(head);
      if (from < 0) return [];
      let to = from + 1;
      while (to < all.length && !all[to].startsWith("[")) to++;
      return all.slice(from, to).filter(l => l.trim() !== "");
    };
    const saved = async () => {
      await page.click("#edit-save");
      await quiet(page);
      const a = await page.evaluate(() => window.panelEditor.lastAnswer);
      if (!a.ok) throw new Error("not saved: " + a.error);
      for (const f of fs.readdirSync(dir)) if (f.endsWith(".bak")) fs.rmSync(path.join(dir, f));
      return section("[Window00]");
    };
    const original = fs.readFileSync(paths, "utf8");
    const window0 = section("[Window00]");
    const sameAsLoaded = () => fs.readFileSync(paths, "utf8") === original;
    // A point of the picture (its own pixels) in the page's CSS pixels.
    const client = async (px, py) => {
      const box = await page.locator("#panel").boundingBox();
      const size = await page.evaluate(() => [document.getElementById("panel").width, document.getElementById("panel").height]);
      return { x: box.x + px * box.width / size[0], y: box.y + py * box.height / size[1] };
    };
    // A point of a window in design units, on the page.
    const designPoint = async (number, x, y) => {
      const w = await page.evaluate(n => window.panelEditor.state.windows.find(w => w.number === n), number);
      return client(w.box[0] + x * w.units[0], w.box[1] + y * w.units[1]);
    };
    const find = (module, name) => gaugeOf(page, module, name);
    const clickGauge = async (g, shift) => {
      const c = await centre(page, g);
      if (shift) await page.keyboard.down("Shift");
      await page.mouse.click(c.x, c.y);
      if (shift) await page.keyboard.up("Shift");
    };
    const selected = () => page.evaluate(() => window.panelEditor.selected.slice().sort((a, b) => a - b));
    const undo = async () => { await page.click("#edit-undo"); await quiet(page); };

    // The palette: a tile for each gauge of both modules, with a picture, its name and its default size.
    {
      await page.waitForFunction(() => document.querySelectorAll(".edit-tile").length > 0 &&
        [...document.querySelectorAll(".edit-tile")].every(t => t.dataset.picture !== "drawing"), null, { timeout: 150000 });
      const tiles = await page.evaluate(() => [...document.querySelectorAll(".edit-tile")].map(t => ({
        id: t.id, module: t.dataset.module, gauge: t.dataset.gauge, text: t.textContent,
        natural: t.querySelector("img") ? t.querySelector("img").naturalWidth : 0,
        long: t.querySelector("img") ? Math.max(t.querySelector("img").naturalWidth, t.querySelector("img").naturalHeight) : 0 })));
      const palette = await page.evaluate(() => window.panelEditor.state.palette.length);
      const modules = new Set(tiles.map(t => t.module));
      check(tiles.length === palette && modules.has("Korvane") && modules.has("Sollwick") && modules.size === 2,
            `a tile for each of the ${palette} gauges of both modules (${tiles.length} tiles)`);
      const bare = tiles.filter(t => !(t.natural > 0 && t.long <= 64));
      check(bare.length === 0, "each tile shows the gauge's picture, at most 64 pixels long" +
            (bare.length ? ": not " + bare.map(t => t.gauge).join(", ") : ""));
      const airspeed = tiles.find(t => t.module === "Korvane" && t.gauge === "Airspeed");
      const magneto = tiles.find(t => t.module === "Sollwick" && t.gauge === "Magneto 1");
      check(airspeed && airspeed.text.includes("Korvane!Airspeed") && airspeed.text.includes("100×110 units") &&
            magneto && magneto.text.includes("Sollwick!Magneto 1"), "a tile names its gauge and default size: " +
            (airspeed && airspeed.text));
      const status = await page.evaluate(() => fetch("/api/palette_picture?i=0").then(r => r.status));
      const beyond = (await fetch((await s4.url) + "api/palette_picture?i=99999")).status;
      check(status === 200 && beyond === 404, `a picture is served by its palette number, none beyond it (${status}, ${beyond})`);

      // A click adds the gauge to the window in the bar, a quarter of the way in, at its default width.
      await page.selectOption("#edit-window", "0");
      const w0 = await page.evaluate(() => window.panelEditor.state.windows.find(w => w.number === 0));
      await page.click("#" + airspeed.id);
      await quiet(page);
      let after = await saved();
      const wantY = Math.round((w0.size[1] || 100) / 4);
      check(after.length === window0.length + 1 && after[after.length - 1] === `gauge08=Korvane!Airspeed, 200, ${wantY}, 100`,
            "a click on the airspeed's tile adds its line: " + after[after.length - 1]);
      const added = await page.evaluate(() => window.panelEditor.selected.length);
      check(added === 1, "and selects the new gauge");
      await undo();

      // A tile dragged onto the picture: the gauge's corner where it is dropped.
      const tile = page.locator("#" + magneto.id);
      await tile.scrollIntoViewIfNeeded();
      const from = await tile.boundingBox();
      const to = await designPoint(0, 300, 200);
      await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
      await page.mouse.down();
      for (let i = 1; i <= 8; i++)
        await page.mouse.move(from.x + from.width / 2 + (to.x - from.x - from.width / 2) * i / 8,
                              from.y + from.height / 2 + (to.y - from.y - from.height / 2) * i / 8);
      const ghost = await page.evaluate(() => !!document.getElementById("edit-ghost"));
      await page.mouse.up();
      await quiet(page);
      after = await saved();
      check(ghost && !await page.evaluate(() => !!document.getElementById("edit-ghost")), "the dragged tile shows where it goes, and is gone at the drop");
      check(after[after.length - 1] === "gauge08=Sollwick!Magneto 1, 300, 200, 100",
            "the magneto dropped at 300,200 of the main panel lands there: " + after[after.length - 1]);
      await undo();
      // Dropped beside the panel (on the bar): nothing is added, and the bar says why.
      const version = await page.evaluate(() => window.panelEditor.state.version);
      await tile.dragTo(page.locator("#edit-save"));
      await quiet(page);
      check(await page.evaluate(() => window.panelEditor.state.version) === version &&
            (await page.textContent("#edit-msg")).includes("drop the gauge on a window"), "a tile dropped beside the panel adds nothing");
      await saved();
      check(sameAsLoaded(), "undo takes the added gauges back: the file is as loaded");

      // An edit that changes no list (a drag step) leaves the tiles and what is being typed alone.
      await page.selectOption("#edit-window", "0");
      await page.fill("#edit-title", "Typing");
      await page.evaluate(() => { window.firstTile = document.getElementById("edit-tile-0"); });
      const g = await find("Korvane", "Airspeed");
      await edit(page, { op: "move", to: [{ gauge: g.id, x: 21, y: 20 }], gesture: 7 });
      await quiet(page);
      check(await page.evaluate(() => window.panelEditor.gauges().find(x => x.gauge === "Airspeed").x) === 21 &&
            await page.evaluate(() => document.getElementById("edit-tile-0") === window.firstTile &&
                                      document.getElementById("edit-title").value === "Typing"),
            "a move keeps the palette's tiles and the title being typed");
      await undo();
    }

    // The handle: the bitmap's aspect is kept; with shift the height is free.
    {
      const registration = await find("Korvane", "Registration");
      await clickGauge(registration);
      const [ux, uy] = registration.units;
      const corner = await client(registration.box[0] + registration.box[2] - 1, registration.box[1] + registration.box[3] - 1);
      const pixels = await page.evaluate(() => document.getElementById("panel").getBoundingClientRect().width /
                                                document.getElementById("panel").width);
      for (const [shift, want] of [[false, "gauge05=Korvane!Registration, 600, 440, 180, 30"],
                                   [true, "gauge05=Korvane!Registration, 600, 440, 180, 45"]]) {
        if (shift) await page.keyboard.down("Shift");
        await mouseDrag(page, corner, 30 * ux * pixels, 20 * uy * pixels);
        if (shift) await page.keyboard.up("Shift");
        const line = (await saved()).find(l => l.startsWith("gauge05="));
        check(line === want, `the handle dragged by 30,20 units ${shift ? "with shift: the height is free" : "keeps the aspect"}: ${line}`);
        await undo();
      }
      await saved();
      check(sameAsLoaded(), "each resize is one step to undo");
    }

    // Several gauges: shift-clicks, and a rectangle dragged over an empty place.
    const group = [await find("Korvane", "Registration"), await find("Korvane", "Radios_Toggle"), await find("Korvane", "Throttle_Toggle")];
    const groupIds = group.map(g => g.id).sort((a, b) => a - b);
    {
      await clickGauge(group[0]);
      await clickGauge(group[1], true);
      await clickGauge(group[2], true);
      check(JSON.stringify(await selected()) === JSON.stringify(groupIds), "shift-clicks select the three gauges");
      await clickGauge(group[1], true);
      check((await selected()).length === 2, "a shift-click on a selected gauge takes it out");
      const l = Math.min(...group.map(g => g.box[0])) - 6, t = Math.min(...group.map(g => g.box[1])) - 6;
      const r = Math.max(...group.map(g => g.box[0] + g.box[2])) + 6, b = Math.max(...group.map(g => g.box[1] + g.box[3])) + 6;
      const a = await client(l, t), z = await client(r, b);
      await page.mouse.click(a.x, a.y);  // an empty place: nothing selected
      check((await selected()).length === 0, "a click on an empty place selects nothing");
      await mouseDrag(page, a, z.x - a.x, z.y - a.y);
      check(JSON.stringify(await selected()) === JSON.stringify(groupIds), "a rectangle over them selects the three, and nothing else");
    }

    // Align: registration 600,440 150x25; the toggles 20,460 and 45,460, 19x19.
    const alignCases = [
      ["left", [[20, 440], [20, 460], [20, 460]]],
      ["centre_x", [[310, 440], [376, 460], [376, 460]]],
      ["right", [[600, 440], [731, 460], [731, 460]]],
      ["top", [[600, 440], [20, 440], [45, 440]]],
      ["centre_y", [[600, 447], [20, 450], [45, 450]]],
      ["bottom", [[600, 454], [20, 460], [45, 460]]],
    ];
    const groupLines = async () => {
      const all = await saved();
      return ["gauge05=", "gauge06=", "gauge07="].map(k => all.find(l => l.startsWith(k)));
    };
    const want = places => [`gauge05=Korvane!Registration, ${places[0][0]}, ${places[0][1]}, 150, 25`,
                            `gauge06=Korvane!Radios_Toggle, ${places[1][0]}, ${places[1][1]}, 19, 19, tRADIO_STACK_PANEL`,
                            `gauge07=Korvane!Throttle_Toggle, ${places[2][0]}, ${places[2][1]}, 19, 19, tTHROTTLE_PANEL   // throttle window`];
    for (const [edge, places] of alignCases) {
      await page.click("#edit-align-" + edge);
      await quiet(page);
      const got = await groupLines();
      check(JSON.stringify(got) === JSON.stringify(want(places)), `align ${edge}: ${got.join(" | ")}`);
      await undo();
    }
    // Distribute: first the toggles put at 20,300 and 45,380, one step.
    {
      const a = await edit(page, { op: "move", to: [{ gauge: group[1].id, x: 20, y: 300 }, { gauge: group[2].id, x: 45, y: 380 }] });
      check(a.ok, "the toggles moved for distributing");
      await quiet(page);
      for (const [button, places] of [["h", [[600, 440], [20, 300], [310, 380]]], ["v", [[600, 440], [20, 300], [45, 370]]]]) {
        await page.click("#edit-dist-" + button);
        await quiet(page);
        const got = await groupLines();
        check(JSON.stringify(got) === JSON.stringify(want(places)), `distribute ${button === "h" ? "across" : "down"}: ${got.join(" | ")}`);
        await undo();
      }
      await undo();
      await saved();
      check(sameAsLoaded(), "undo puts the aligned and distributed gauges back");
    }

    // Order, duplicate, copy and paste, delete.
    {
      const airspeed = await find("Korvane", "Airspeed");
      await clickGauge(airspeed);
      await page.click("#edit-forward");
      await quiet(page);
      let got = await saved();
      const at = window0.indexOf("gauge00=Korvane!Airspeed, 20, 20, 150");
      check(got[at] === "gauge00=Korvane!Altimeter, 190, 20, 150" && got[at + 1] === "gauge01=Korvane!Airspeed, 20, 20, 150" &&
            got.length === window0.length,
            "bring forward: the airspeed's line after the altimeter's, the keys in order");
      await page.click("#edit-backward");
      await quiet(page);
      await saved();
      check(sameAsLoaded(), "send backward: the lines as they were");
      await page.click("#edit-backward");
      await quiet(page);
      check((await page.textContent("#edit-msg")).includes("drawn first already"), "the first line cannot go further back");

      await page.click("#edit-duplicate");
      await quiet(page);
      got = await saved();
      check(got[got.length - 1] === "gauge08=Korvane!Airspeed, 30, 30, 150" && got.length === window0.length + 1,
            "duplicate: a copy 10 units down and right, after the window's last line: " + got[got.length - 1]);
      const copyId = (await selected())[0];
      await clickGauge(await find("Korvane", "Altimeter"));
      await page.click("#edit-copy");
      await page.click("#edit-paste");
      await quiet(page);
      got = await saved();
      check(got[got.length - 1] === "gauge09=Korvane!Altimeter, 200, 30, 150" && got.length === window0.length + 2,
            "copy and paste: the altimeter again, 10 units on: " + got[got.length - 1]);
      // The pasted gauge is selected; the duplicate joins it, and both go.
      const dup = (await page.evaluate(() => window.panelEditor.gauges().map(g => ({ id: g.id, box: g.box }))))
        .find(g => g.id === copyId);
      await clickGauge(dup, true);
      check((await selected()).length === 2, "the pasted and the duplicated gauge selected");
      await page.click("#edit-delete");
      await quiet(page);
      await saved();
      check(sameAsLoaded(), "delete takes both lines out: the file as loaded");
      await clickGauge(airspeed);
      await page.keyboard.press("Delete");
      await quiet(page);
      got = await saved();
      check(got.includes("gauge00=Korvane!Altimeter, 190, 20, 150") && got.includes("gauge06=Korvane!Throttle_Toggle, 45, 460, 19, 19, tTHROTTLE_PANEL   // throttle window") &&
            !got.some(l => l.includes("Airspeed")) && got.length === window0.length - 1,
            "deleting the first gauge numbers the later lines down from gauge00");
      await undo();
    }

    // The parameter text: a problem is shown before anything is saved; a good text shows none.
    {
      const before = fs.readFileSync(paths, "utf8");
      await clickGauge(await find("Korvane", "Radios_Toggle"));
      for (const [text, problem] of [["tRADIO_STACK_PANEL q5", "unknown option 'q'"], ["tTHROTTLE_PANEL", ""],
                                     ["tRADIO_STACK_PANEL pX", "no number after 'p'"]]) {
        await page.fill("#edit-params", text);
        await page.click("#edit-params-set");
        await quiet(page);
        const shown = await page.evaluate(() => [document.getElementById("edit-msg").textContent, document.getElementById("edit-msg").className]);
        check(problem ? shown[0].includes("Radios_Toggle") && shown[0].includes(problem) && shown[1] === "bad" : shown[0] === "",
              `parameters '${text}': ${problem ? "the bar says " + problem : "no problem shown"} (${shown[0] || "nothing"})`);
      }
      check(fs.readFileSync(paths, "utf8") === before, "nothing is saved until Save");
      const got = await saved();
      check(got.includes("gauge06=Korvane!Radios_Toggle, 20, 460, 19, 19, tRADIO_STACK_PANEL pX"), "the text is kept as typed, the designer may mean it");
      for (let i = 0; i < 3; i++) await undo();
      await saved();
      check(sameAsLoaded(), "three undos: the file as loaded");
    }

    // A window's keys from the bar's fields, then a window added and removed.
    {
      await page.selectOption("#edit-window", "2");
      await page.fill("#edit-size-w", "120");
      await page.fill("#edit-size-h", "180");
      await page.uncheck("#edit-visible");
      await page.fill("#edit-ident", "401");
      await page.fill("#edit-title", "Mags");
      const choices = await page.evaluate(() => [...document.getElementById("edit-background").options].map(o => o.value));
      check(JSON.stringify(choices) === JSON.stringify(["", "panel_background.bmp", "panel_background_1280.bmp"]),
            "the backgrounds offered are the bitmaps in the panel's folder: " + choices.join(", "));
      await page.selectOption("#edit-background", "panel_background.bmp");
      await page.selectOption("#edit-position", "8");
      await page.click("#edit-window-apply");
      await quiet(page);
      await saved();
      const got = section("[Window02]");
      const wanted = ["[Window02]", "size_mm=120,180", "position=8", "ident=401", "visible=0", "zorder=1",
                      "background_color=60,62,60", "file=panel_background.bmp",
                      "gauge00=Sollwick!Magneto 1, 10, 10, 40", "gauge01=Sollwick!Magneto 2, 60, 10, 40"];
      check(JSON.stringify(got) === JSON.stringify(wanted), "Apply writes the window's keys: " + got.join(" | "));
      check(section("[Window Titles]").includes("Window02=Mags"), "and its title in [Window Titles]");
      // window_pos and window_size as fractions of the screen, in their own lines.
      await page.selectOption("#edit-window", "1");
      const shown = await page.evaluate(() => ["left", "top", "width", "height"].map(k => document.getElementById("edit-place-" + k).value));
      check(JSON.stringify(shown) === JSON.stringify(["0.125", "0", "0.875", "0.84"]), "the radio stack's place in the fields: " + shown.join(", "));
      const radio = section("[Window01]");
      for (const [k, v] of [["left", "0.25"], ["top", "0.1"], ["width", "0.5"], ["height", "0.6"]]) await page.fill("#edit-place-" + k, v);
      await page.click("#edit-window-apply");
      await quiet(page);
      await saved();
      const placed = radio.map(l => l.startsWith("window_pos=") ? "window_pos=0.250,0.100" : l.startsWith("window_size=") ? "window_size=0.500,0.600" : l);
      check(JSON.stringify(section("[Window01]")) === JSON.stringify(placed), "Apply writes window_pos and window_size in place: " +
            section("[Window01]").filter(l => l.startsWith("window_")).join(" | "));
      const before = fs.readFileSync(paths, "utf8");
      await page.click("#edit-add-window");
      await quiet(page);
      await saved();
      const added = section("[Window04]");
      const all = lines();
      check(JSON.stringify(added) === JSON.stringify(["[Window04]", "size_mm=300,200", "visible=1", "title=Window 4"]) &&
            all.indexOf("[Window04]") > all.indexOf("[Window03]") && all.indexOf("[Window04]") < all.indexOf("[Vcockpit01]"),
            "Add window: [Window04] after the last window: " + added.join(" | "));
      await page.selectOption("#edit-window", "4");
      await page.click("#edit-remove-window");
      await quiet(page);
      await saved();
      check(fs.readFileSync(paths, "utf8") === before, "Remove window takes its whole section out again");
    }
    await ctx.close();

    // A finger carries a tile up onto a window page's picture; a swipe across scrolls the strip and adds nothing.
    {
      const phone = await browser.newContext({ viewport: { width: 390, height: 700 }, deviceScaleFactor: 3,
                                               isMobile: true, hasTouch: true });
      const touchPage = await open(phone, (await s4.url) + "?window=2&edit=1", "touch palette");
      await touchPage.tap("#edit-tools");
      await touchPage.waitForFunction(() => [...document.querySelectorAll(".edit-tile")].length > 0 &&
        [...document.querySelectorAll(".edit-tile")].every(t => t.dataset.picture !== "drawing"), null, { timeout: 150000 });
      const id = await touchPage.evaluate(() => document.querySelector('.edit-tile[data-gauge="Magneto 2"]').id);
      await touchPage.locator("#" + id).scrollIntoViewIfNeeded();
      const from = await touchPage.locator("#" + id).boundingBox();
      const start = { x: from.x + from.width / 2, y: from.y + from.height / 2 };
      const w = await touchPage.evaluate(() => window.panelEditor.state.windows.find(w => w.number === 2));
      const box = await touchPage.locator("#panel").boundingBox();
      const size = await touchPage.evaluate(() => [document.getElementById("panel").width, document.getElementById("panel").height]);
      const to = { x: box.x + (w.box[0] + 10 * w.units[0]) * box.width / size[0], y: box.y + (w.box[1] + 40 * w.units[1]) * box.height / size[1] };
      const cdp = await phone.newCDPSession(touchPage);
      const touch = (type, p) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x: p.x, y: p.y }] });
      const version = await touchPage.evaluate(() => window.panelEditor.state.version);
      // Across first: the strip scrolls.
      const scrolled = await touchPage.evaluate(() => document.getElementById("edit-palette").scrollLeft);
      await touch("touchStart", start);
      for (let i = 1; i <= 6; i++) await touch("touchMove", { x: start.x + 25 * i, y: start.y });
      await touch("touchEnd", start);
      await touchPage.waitForTimeout(300);
      check(await touchPage.evaluate(() => window.panelEditor.state.version) === version &&
            await touchPage.evaluate(() => document.getElementById("edit-palette").scrollLeft) !== scrolled,
            "a swipe across the palette scrolls it and adds nothing");
      // The strip comes to rest; the tile back in sight.
      await touchPage.waitForFunction(() => new Promise(ok => {
        const a = document.getElementById("edit-palette").scrollLeft;
        setTimeout(() => ok(document.getElementById("edit-palette").scrollLeft === a), 300);
      }), null, { timeout: 10000 });
      await touchPage.locator("#" + id).scrollIntoViewIfNeeded();
      const again = await touchPage.locator("#" + id).boundingBox();
      const start2 = { x: again.x + again.width / 2, y: again.y + again.height / 2 };
      await touch("touchStart", start2);
      for (let i = 1; i <= 4; i++) await touch("touchMove", { x: start2.x, y: start2.y - 10 * i });
      for (let i = 1; i <= 8; i++) await touch("touchMove", { x: start2.x + (to.x - start2.x) * i / 8, y: start2.y - 40 + (to.y - start2.y + 40) * i / 8 });
      await touch("touchEnd", to);
      await quiet(touchPage);
      await edit(touchPage, { op: "save" });
      const line = section("[Window02]").find(l => l.startsWith("gauge02="));
      check(line === "gauge02=Sollwick!Magneto 2, 10, 40, 100", "a finger drops the magneto's tile at 10,40 of the window: " + line);
      await phone.close();
    }
  }

  // ---- saving while the demo flight runs loses no edit ----
  {
    const flying = freshPanel("flying");
    const s2 = startServer(flying, ["--edit", "--flight", flight]);
    servers.push(s2.server);
    const url2 = await s2.url;
    const ctx = await browser.newContext({ viewport: { width: 1100, height: 900 } });
    const page = await open(ctx, url2 + "?edit=1", "flying");
    await page.evaluate(() => fetch("/api/demo?on=1", { method: "POST" }));
    const ids = await page.evaluate(() => window.panelEditor.gauges().filter(g => g.module === "Korvane").map(g => g.id));
    let ok = 0;
    for (let i = 0; i < 40; i++) {
      const a = await edit(page, { op: "move", to: [{ gauge: ids[i % 4], x: 10 + i, y: 30 + i }] });
      if (a.ok) ok++;
      if (i % 7 === 0) { const s = await save(page); if (!s.ok) console.log("  " + s.error); }
    }
    const s = await save(page);
    const frames = await page.evaluate(() => window.panelLive.frames);
    const want = new Map();
    for (let i = 0; i < 40; i++) want.set(ids[i % 4], [10 + i, 30 + i]);
    const state = await page.evaluate(() => window.panelEditor.gauges().map(g => [g.id, g.line]));
    const lines = fs.readFileSync(flying, "utf8").split("\n");
    let found = 0;
    for (const [id, line] of state) if (want.has(id) && lines[line - 1].includes(`, ${want.get(id)[0]}, ${want.get(id)[1]}`)) found++;
    check(ok === 40 && s.ok && found === 4 && frames > 5, `40 edits with saves between while the flight runs: all in the file (${found} of 4 gauges, ${frames} pictures)`);
    await ctx.close();
  }

  // ---- without --edit nothing changes the file ----
  {
    const plain = freshPanel("plain");
    const before = fs.readFileSync(plain);
    const s3 = startServer(plain, ["--paused"]);
    servers.push(s3.server);
    const url3 = await s3.url;
    const ctx = await browser.newContext();
    const page = await ctx.newPage();
    watch(page, "plain");
    await page.goto(url3);
    await page.waitForFunction(() => window.panelLive.frames >= 1, null, { timeout: 60000 });
    const answer = await page.evaluate(address => new Promise(resolve => {
      const ws = new WebSocket(address);
      ws.onopen = () => { ws.send(JSON.stringify({ op: "save" })); ws.send(JSON.stringify({ op: "delete", gauges: [1] })); };
      ws.onmessage = e => { if (typeof e.data === "string" && e.data.includes("edited")) resolve(e.data); };
    }), url3.replace("http://", "ws://") + "api/live");
    check(await page.evaluate(() => window.panelEditor === undefined), "the page has no editor without --edit");
    check(answer.includes("--edit") && fs.readFileSync(plain).equals(before), "an editor message is refused: " + answer);
    await ctx.close();
  }

  check(errors.length === 0, "no errors logged by the pages" + (errors.length ? ": " + errors.join("; ") : ""));
} catch (e) {
  console.log("FAIL " + (e.stack || e));
  failures++;
} finally {
  if (browser) await browser.close();
  for (const s of servers) s.kill();
}
console.log(failures ? `${failures} failed` : "all passed");
process.exit(failures ? 1 : 0);
