// The designer's handbook (`panel-host handbook`) in a real browser (the system
// chromium, headless), on a phone 390 pixels wide and a laptop 1366 wide: the page
// never scrolls sideways, the contents fold away on the phone, a jump link's target
// shows below the sticky header, the search finds unit words and says when it finds
// nothing; and printed (print media, the width of an A4 page within its margins)
// nothing but the handbook itself shows and every table stays within the page.
//
//   node tests/live/handbook_page_test.mjs BIN_DIR MODULE_DIR TMP_DIR
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

const [binDir, moduleDir, tmpDir] = process.argv.slice(2);
const chromiumPath = process.env.CHROMIUM || "/usr/bin/chromium";
fs.mkdirSync(tmpDir, { recursive: true });
const page_file = path.join(tmpDir, "Handbook.html");
execFileSync(path.join(binDir, "panel-host"), ["handbook", "--modules", moduleDir, "-o", page_file],
             { stdio: ["ignore", "inherit", "inherit"] });

let failures = 0;
function check(ok, what) {
  console.log((ok ? "ok   " : "FAIL ") + what);
  if (!ok) failures++;
}

// A4 is 210 mm wide; the print stylesheet leaves 12 mm each side: 186 mm at 96 px per inch.
const A4_CONTENT_PX = Math.floor(186 / 25.4 * 96);

const browser = await chromium.launch({ executablePath: chromiumPath, args: ["--no-sandbox"] });
try {
  for (const [label, width, height] of [["phone", 390, 844], ["laptop", 1366, 768]]) {
    const page = await browser.newPage({ viewport: { width, height } });
    const errors = [];
    page.on("pageerror", e => errors.push(String(e)));
    await page.goto(pathToFileURL(page_file).href);

    const sideways = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    check(sideways <= 0, `${label}: no sideways scroll (the page is ${sideways} px wider than the window)`);

    const open = await page.evaluate(() => document.querySelector("nav details").open);
    check(open === (label === "laptop"), `${label}: contents ${open ? "open" : "folded"}`);

    // A jump link from the contents: its target starts below the sticky header, on the screen.
    if (!open) await page.click("nav summary");
    await page.click('nav a[href="#g-Korvane-Radio-COM-SK10"]');
    await page.waitForTimeout(200);
    const jump = await page.evaluate(() => {
      const target = document.getElementById("g-Korvane-Radio-COM-SK10").getBoundingClientRect();
      const header = document.querySelector("header").getBoundingClientRect();
      return { top: target.top, header: header.bottom, inner: window.innerHeight };
    });
    check(jump.top >= jump.header - 1 && jump.top < jump.inner,
          `${label}: the jump link's target shows at ${jump.top} below the header's ${jump.header}`);

    // An area's number on a picture jumps to its row, which also clears the header.
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.goto(pathToFileURL(page_file).href + "#g-Korvane-Radio-ADF-EZ6-area-2");
    await page.waitForTimeout(200);
    const row = await page.evaluate(() => {
      const target = document.getElementById("g-Korvane-Radio-ADF-EZ6-area-2").getBoundingClientRect();
      return { top: target.top, header: document.querySelector("header").getBoundingClientRect().bottom };
    });
    check(row.top >= row.header - 1, `${label}: an area row lands at ${row.top}, below the header's ${row.header}`);

    // The search: unit words find the dials that show them; nonsense finds nothing, and says so.
    const search = async words => {
      await page.fill("#search", words);
      return page.evaluate(() => ({
        shown: [...document.querySelectorAll("main section.gauge")]
          .filter(s => !s.classList.contains("hidden")).map(s => s.dataset.gauge),
        nothing: !document.getElementById("nothing").classList.contains("hidden"),
        said: document.getElementById("nothing").textContent,
      }));
    };
    for (const word of ["knots", "km/h"]) {
      const found = await search(word);
      check(found.shown.includes("Airspeed") && !found.nothing, `${label}: "${word}" finds Airspeed (${found.shown.length} gauges)`);
    }
    const none = await search("zebra crossing");
    check(none.shown.length === 0 && none.nothing && /Nothing found/.test(none.said),
          `${label}: a search that finds nothing says "${none.said}"`);
    const again = await search("");
    check(!again.nothing && again.shown.length > 40, `${label}: an empty search shows every gauge again`);
    check(errors.length === 0, `${label}: no script errors ${errors.join("; ")}`);
    await page.close();
  }

  // Printed on A4: no header, contents or search; every table within the page.
  const page = await browser.newPage({ viewport: { width: A4_CONTENT_PX, height: 1000 } });
  await page.emulateMedia({ media: "print" });
  await page.goto(pathToFileURL(page_file).href);
  const print = await page.evaluate(() => {
    const shown = sel => [...document.querySelectorAll(sel)].some(e => getComputedStyle(e).display !== "none");
    let widest = 0, which = "";
    for (const t of document.querySelectorAll("main table, main pre, main figure, main dl")) {
      const right = t.getBoundingClientRect().right;
      if (right > widest) { widest = right; which = t.tagName + " in " + (t.closest("section")?.id || "?"); }
    }
    return { header: shown("header"), nav: shown("nav"), search: shown("#search"), widest, which,
             scroll: document.documentElement.scrollWidth };
  });
  check(!print.header && !print.nav && !print.search, "print: no header, contents or search");
  check(print.widest <= A4_CONTENT_PX && print.scroll <= A4_CONTENT_PX,
        `print: everything within ${A4_CONTENT_PX} px (widest ${print.which} reaches ${print.widest}, page ${print.scroll})`);
  await page.close();
} finally {
  await browser.close();
}
if (failures > 0) {
  console.log(`${failures} failure(s)`);
  process.exit(1);
}
console.log("ok");
