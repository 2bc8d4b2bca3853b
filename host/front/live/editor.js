// The panel editor of the live page (panel-host serve --edit). It runs beside
// the page's own script and shares its socket: in edit mode a layer over the
// picture takes the pointer (mouse, pen and touch), draws the outlines, handles
// and guide lines, and sends each edit as a JSON message; the server answers the
// sender ({"edited": ...}) and tells every page the new panel ({"editor": ...}).
// The gauges keep running under it.
"use strict";
(() => {
  const GRID = 10;           // design units
  const SNAP_PX = 6;         // picture pixels within which an edge snaps
  const HANDLE_PX = 10;
  const ed = window.panelEditor = {
    active: false, state: null, selected: [], lastAnswer: null, answers: 0, guides: [], seq: 0,
    snapping: true, clipboard: [], pending: 0, message: null, opened: null,
  };
  const query = new URLSearchParams(location.search);
  let ws = null;

  // ---- the layer, the bar and the button ----------------------------------------------------
  const style = document.createElement("style");
  style.textContent = `
    #edit-layer { position: absolute; left: 0; top: 0; display: none; touch-action: none; z-index: 1; }
    body.editing #edit-layer { display: block; }
    body.editing:not(.screen) { padding-bottom: 270px; }
    #edit-toggle { position: fixed; left: 6px; bottom: 6px; z-index: 4; font: 13px sans-serif; padding: 4px 10px;
                   background: #3a4040; color: #d8d8d0; border: 1px solid #566; border-radius: 3px; }
    body.editing #edit-toggle { background: #6a5a20; }
    #edit-bar { position: fixed; left: 0; right: 0; bottom: 0; z-index: 3; display: none; background: #262a2a;
                border-top: 1px solid #445; padding: 6px 8px 6px 90px; font: 12px sans-serif; color: #d8d8d0;
                max-height: 260px; overflow: auto; }
    body.editing #edit-bar { display: block; }
    body.screen.editing #edit-bar { display: none; }
    body.screen.editing.tools #edit-bar { display: block; }
    #edit-tools { position: fixed; left: 60px; bottom: 6px; z-index: 4; font: 13px sans-serif; padding: 4px 10px;
                  background: #3a4040; color: #d8d8d0; border: 1px solid #566; border-radius: 3px; display: none; }
    body.screen.editing #edit-tools { display: block; }
    body.screen.editing.tools #edit-tools { bottom: 272px; }
    #edit-bar .row { display: flex; flex-wrap: wrap; gap: 4px; align-items: center; margin-bottom: 4px; }
    #edit-bar button, #edit-bar input, #edit-bar select { font: inherit; background: #3a4040; color: inherit;
                border: 1px solid #566; border-radius: 3px; padding: 2px 6px; }
    #edit-bar input[type=number] { width: 60px; }
    #edit-bar .sep { width: 1px; height: 18px; background: #556; margin: 0 4px; }
    #edit-msg { color: #f0c060; white-space: pre-wrap; }
    #edit-msg.bad { color: #ff8080; }
    #edit-palette { display: flex; gap: 4px; overflow-x: auto; padding-bottom: 4px; margin-bottom: 4px; }
    .edit-tile { flex: none; width: 92px; border: 1px solid #566; border-radius: 3px; background: #303535;
                 text-align: center; cursor: grab; user-select: none; touch-action: pan-x; padding: 2px; }
    .edit-tile:hover, .edit-tile:focus { border-color: #9ab; outline: none; }
    .edit-tile .pic { height: 64px; display: flex; align-items: center; justify-content: center; }
    .edit-tile img { max-width: 64px; max-height: 64px; pointer-events: none; }
    .edit-tile .name, .edit-tile .size { font-size: 10px; line-height: 12px; overflow: hidden; }
    .edit-tile .name { height: 24px; overflow-wrap: anywhere; display: -webkit-box; -webkit-line-clamp: 2;
                       -webkit-box-orient: vertical; }
    .edit-tile .size { color: #9a9a90; }
    #edit-ghost { position: fixed; z-index: 5; pointer-events: none; border: 1px dashed #3cc8ff; opacity: 0.8;
                  background: rgba(60,200,255,0.15) center / contain no-repeat; }
  `;
  document.head.appendChild(style);

  const layer = document.createElement("canvas");
  layer.id = "edit-layer";
  document.body.appendChild(layer);
  const lc = layer.getContext("2d");

  const toggle = document.createElement("button");
  toggle.id = "edit-toggle";
  toggle.textContent = "Edit";
  toggle.title = "Switch between flying and editing the panel";
  document.body.appendChild(toggle);

  // A window page is the picture alone: its tools come up when asked for.
  const tools = document.createElement("button");
  tools.id = "edit-tools";
  tools.textContent = "Tools";
  tools.addEventListener("click", () => document.body.classList.toggle("tools"));
  document.body.appendChild(tools);

  const bar = document.createElement("div");
  bar.id = "edit-bar";
  document.body.appendChild(bar);
  function row() { const r = document.createElement("div"); r.className = "row"; bar.appendChild(r); return r; }
  function button(parent, label, title, fn, id) {
    const b = document.createElement("button");
    b.textContent = label;
    b.title = title;
    if (id) b.id = id;
    b.addEventListener("click", e => { e.preventDefault(); fn(e); });
    parent.appendChild(b);
    return b;
  }
  function input(parent, type, title, id) {
    const i = document.createElement(type === "select" ? "select" : "input");
    if (type !== "select") i.type = type;
    i.title = title;
    i.placeholder = title;
    if (id) i.id = id;
    parent.appendChild(i);
    return i;
  }
  // A select's options from [value, text] pairs.
  function fillSelect(select, pairs) {
    select.textContent = "";
    for (const [value, text] of pairs) {
      const o = document.createElement("option");
      o.value = value;
      o.textContent = text;
      select.appendChild(o);
    }
  }
  function sep(parent) { const s = document.createElement("span"); s.className = "sep"; parent.appendChild(s); }
  function label(parent, text) { const s = document.createElement("span"); s.textContent = text; parent.appendChild(s); return s; }

  const r1 = row();
  button(r1, "Undo", "Undo (Ctrl+Z)", () => send({ op: "undo" }), "edit-undo");
  button(r1, "Redo", "Redo (Ctrl+Y)", () => send({ op: "redo" }), "edit-redo");
  sep(r1);
  button(r1, "Save", "Save the panel file", () => send({ op: "save" }), "edit-save");
  button(r1, "Save as…", "Save as a new file in the panel's folder", () => saveAs(), "edit-save-as");
  button(r1, "Reload", "Read the panel file from disk again", () => send({ op: "reload" }), "edit-reload");
  sep(r1);
  for (const [edge, text] of [["left", "⇤"], ["centre_x", "↔"], ["right", "⇥"], ["top", "⤒"], ["centre_y", "↕"], ["bottom", "⤓"]])
    button(r1, text, "Align " + edge.replace("_", " "), () => send({ op: "align", gauges: ed.selected, edge }), "edit-align-" + edge);
  button(r1, "⇹", "Distribute across", () => send({ op: "distribute", gauges: ed.selected, horizontal: true }), "edit-dist-h");
  button(r1, "⇳", "Distribute down", () => send({ op: "distribute", gauges: ed.selected, horizontal: false }), "edit-dist-v");
  sep(r1);
  button(r1, "Forward", "Bring forward (drawn later)", () => reorder(true), "edit-forward");
  button(r1, "Backward", "Send backward (drawn earlier)", () => reorder(false), "edit-backward");
  button(r1, "Duplicate", "Duplicate (Ctrl+D)", () => send({ op: "duplicate", gauges: ed.selected }), "edit-duplicate");
  button(r1, "Copy", "Copy (Ctrl+C)", () => copy(), "edit-copy");
  button(r1, "Paste", "Paste (Ctrl+V)", () => paste(), "edit-paste");
  button(r1, "Delete", "Delete (Del)", () => send({ op: "delete", gauges: ed.selected }), "edit-delete");
  sep(r1);
  const snapBox = input(r1, "checkbox", "Snap to the grid and to edges", "edit-snap");
  snapBox.checked = true;
  snapBox.addEventListener("change", () => { ed.snapping = snapBox.checked; });
  label(r1, "snap");

  // The palette: a tile for each gauge of both modules, with its picture, its
  // name and its default size in design units. A click adds it to the window
  // shown in the bar; a drag puts it where it is dropped on the picture.
  const palette = document.createElement("div");
  palette.id = "edit-palette";
  bar.appendChild(palette);

  const r2 = row();
  label(r2, "Gauge:");
  const params = input(r2, "text", "parameter text", "edit-params");
  params.size = 30;
  params.addEventListener("keydown", e => { if (e.key === "Enter") setParams(); e.stopPropagation(); });
  button(r2, "Set", "Set the selected gauge's parameter text", () => setParams(), "edit-params-set");
  const msg = label(r2, "");
  msg.id = "edit-msg";

  const r3 = row();
  label(r3, "Window:");
  const winSel = input(r3, "select", "window", "edit-window");
  const sizeW = input(r3, "number", "size_mm W", "edit-size-w");
  const sizeH = input(r3, "number", "H", "edit-size-h");
  const visible = input(r3, "checkbox", "visible", "edit-visible");
  label(r3, "visible");
  const ident = input(r3, "text", "ident", "edit-ident");
  ident.size = 14;
  const title = input(r3, "text", "title", "edit-title");
  title.size = 14;
  const background = input(r3, "select", "background", "edit-background");
  const position = input(r3, "select", "position", "edit-position");
  // window_pos and window_size: the window's place as fractions of the screen.
  const place = ["left", "top", "width", "height"].map(k => {
    const i = input(r3, "number", "window_" + (k === "left" || k === "top" ? "pos " : "size ") + k, "edit-place-" + k);
    i.step = "0.01";
    i.min = "0";
    i.max = "1";
    return i;
  });
  button(r3, "Apply", "Apply the window's keys", () => applyWindow(), "edit-window-apply");
  button(r3, "Add window", "Add a window", () => addWindow(), "edit-add-window");
  button(r3, "Remove window", "Remove this window", () => send({ op: "remove_window", window: Number(winSel.value) }), "edit-remove-window");
  for (const i of [sizeW, sizeH, ident, title, ...place]) i.addEventListener("keydown", e => e.stopPropagation());
  winSel.addEventListener("change", () => showWindow(true));

  // ---- talking to the server ------------------------------------------------------------------
  function send(m) {
    if (!ws || ws.readyState !== WebSocket.OPEN) { say("not connected", true); return false; }
    m.seq = ++ed.seq;
    ed.pending++;
    ws.send(JSON.stringify(m));
    return true;
  }
  ed.send = send;
  ed.opened = socketNow => {
    // A new socket (the page reconnects, on a window page also when its size
    // changes): what was on its way over the old one is answered no more.
    ws = socketNow;
    ed.pending = 0;
    resetLive();
    if (ed.active || query.get("edit") === "1") send({ op: "state" });
  };
  function say(text, badNews) {
    msg.textContent = text || "";
    msg.className = badNews ? "bad" : "";
  }
  ed.message = m => {
    if (m.edited) {
      ed.pending = Math.max(0, ed.pending - 1);
      ed.answers++;
      ed.lastAnswer = m.edited;
      answered(m.edited);
    }
    if (m.editor) {
      ed.state = m.editor;
      const ids = new Set(gauges().map(g => g.id));
      ed.selected = ed.selected.filter(id => ids.has(id));
      fillLists();
      draw();
      if (ed.onState) ed.onState(m.editor);
    }
  };
  function answered(a) {
    conflict.style.display = "none";
    if (!a.ok) {
      say(a.error, true);
      if (a.conflict) conflict.style.display = "inline";
      return;
    }
    if (a.added && a.added.length) ed.selected = a.added.slice();
    if (a.problems && a.problems.length) say(a.problems.join("\n"), true);
    else if (a.saved) say(a.saved);
    else if (a.op !== "state" && a.op !== "move") say("");
  }
  const conflict = document.createElement("span");
  conflict.style.display = "none";
  conflict.id = "edit-conflict";
  button(conflict, "Reload from disk", "Read the file as it is on disk now", () => send({ op: "reload" }), "edit-conflict-reload");
  button(conflict, "Save as new file…", "Keep both: save these edits as a new file", () => saveAs(), "edit-conflict-save-as");
  r2.appendChild(conflict);

  // ---- what the state holds -------------------------------------------------------------------
  function windows() { return ed.state ? ed.state.windows : []; }
  function gauges() {
    const out = [];
    for (const w of windows()) for (const g of w.gauges) out.push(Object.assign({ win: w }, g));
    return out;
  }
  function gauge(id) { return gauges().find(g => g.id === id); }
  ed.gauges = gauges;
  let lists = { palette: [], backgrounds: [] };
  // What the lists were last made from: a state that changes none of them (a
  // drag step) leaves them as they are.
  const made = { palette: null, windows: null, backgrounds: null, window: null };
  fillSelect(position, [["", "(as it is)"], ["0", "0 top left"], ["1", "1 top"], ["2", "2 top right"], ["3", "3 left"],
                        ["4", "4 centre"], ["5", "5 right"], ["6", "6 bottom left"], ["7", "7 bottom"],
                        ["8", "8 bottom right"]].map(([v, t]) => [v, "position " + t]));
  function fillLists() {
    const s = ed.state;
    if (s.palette) lists = { palette: s.palette, backgrounds: s.backgrounds };
    const paletteKey = JSON.stringify(lists.palette);
    if (paletteKey !== made.palette) {
      made.palette = paletteKey;
      fillPalette();
    }
    const windowsKey = JSON.stringify(s.windows.map(w => [w.number, w.vcockpit, w.title]));
    if (windowsKey !== made.windows) {
      made.windows = windowsKey;
      const keep = winSel.value;
      fillSelect(winSel, s.windows.map(w => [w.number, (w.vcockpit ? "texture " : "window ") + w.number +
                                                         (w.title ? " " + w.title : "")]));
      if ([...winSel.options].some(o => o.value === keep)) winSel.value = keep;
      else if (query.has("window")) winSel.value = query.get("window");
    }
    const backgroundsKey = JSON.stringify(lists.backgrounds);
    if (backgroundsKey !== made.backgrounds) {
      made.backgrounds = backgroundsKey;
      fillSelect(background, [""].concat(lists.backgrounds).map(name => [name, name || "(none)"]));
      made.window = null;  // its background is shown again
    }
    showWindow();
    showSelection();
  }
  function currentWindow() { return windows().find(w => String(w.number) === winSel.value); }
  // The window's keys in the fields, when they (or the window shown) changed:
  // a drag step leaves what the designer is typing alone.
  function showWindow(always) {
    const w = currentWindow();
    if (!w) return;
    const key = JSON.stringify([w.number, w.size, w.visible, w.ident, w.title, w.background, w.window_pos, w.window_size]);
    if (key === made.window && !always) return;
    made.window = key;
    sizeW.value = w.size[0] || "";
    sizeH.value = w.size[1] || "";
    visible.checked = w.visible;
    ident.value = w.ident === null ? "" : w.ident;
    title.value = w.title;
    background.value = w.background;
    position.value = "";  // a code is applied only when picked for the window shown
    const pos = fractions(w.window_pos), size = fractions(w.window_size);
    [place[0].value, place[1].value] = pos ? pos : ["", ""];
    [place[2].value, place[3].value] = size ? size : ["", ""];
  }
  // "0.1, 0.25" as two numbers, or null.
  function fractions(text) {
    if (typeof text !== "string") return null;
    const v = text.split(",").map(t => Number(t.trim()));
    return v.length === 2 && v.every(Number.isFinite) ? v : null;
  }
  function showSelection() {
    const g = ed.selected.length === 1 ? gauge(ed.selected[0]) : null;
    if (document.activeElement !== params) params.value = g ? g.parameters : "";
    params.disabled = !g;
    if (g && String(g.win.number) !== winSel.value) { winSel.value = g.win.number; showWindow(true); }
  }

  // ---- edits ---------------------------------------------------------------------------------
  function reorder(forward) {
    if (ed.selected.length === 1) send({ op: "reorder", gauge: ed.selected[0], forward });
  }
  function setParams() {
    if (ed.selected.length === 1) send({ op: "parameters", gauge: ed.selected[0], text: params.value });
  }
  function saveAs() {
    const name = prompt("Save as a new file in the panel's folder:", "panel_edited.cfg");
    if (name) send({ op: "save_as", name });
  }
  function copy() {
    ed.clipboard = ed.selected.map(gauge).filter(Boolean).map(g => ({
      window: g.win.number, module: g.module, gauge: g.gauge, x: g.x, y: g.y, width: g.width, height: g.height,
      parameters: g.parameters }));
  }
  function paste() {
    if (!ed.clipboard.length) return;
    const w = currentWindow();
    send({ op: "paste", gauges: ed.clipboard.map(c => Object.assign({}, c, {
      window: w ? w.number : c.window, x: c.x + 10, y: c.y + 10 })) });
  }
  // A tile clicked: the gauge goes into the window shown in the bar, a quarter of the way in.
  function addFromPalette(p) {
    const w = currentWindow();
    if (!w) { say("no window to add the gauge to", true); return; }
    send({ op: "add", window: w.number, module: p.module, gauge: p.gauge,
           x: Math.round((w.size[0] || 100) / 4), y: Math.round((w.size[1] || 100) / 4) });
  }
  // The frontmost shown window at a point of the picture.
  function windowAt(p) {
    return windows().filter(w => w.box && inside(w.box, p)).sort((a, b) => (b.order || 0) - (a.order || 0))[0];
  }
  // A tile dropped at a place on the screen: the gauge's top-left corner goes there.
  function dropFromPalette(p, clientX, clientY) {
    const at = point({ clientX, clientY });
    const w = ed.active ? windowAt(at) : null;
    if (!w) { say("drop the gauge on a window of the panel", true); return; }
    send({ op: "add", window: w.number, module: p.module, gauge: p.gauge,
           x: Math.max(0, Math.round((at.x - w.box[0]) / w.units[0])),
           y: Math.max(0, Math.round((at.y - w.box[1]) / w.units[1])) });
  }
  function sizeText(p) { return p.width + (p.height ? "×" + p.height : "") + " units"; }
  function fillPalette() {
    palette.textContent = "";
    lists.palette.forEach((p, i) => {
      const t = document.createElement("div");
      t.className = "edit-tile";
      t.id = "edit-tile-" + i;
      t.tabIndex = 0;
      t.dataset.index = i;
      t.dataset.module = p.module;
      t.dataset.gauge = p.gauge;
      t.dataset.picture = "drawing";
      t.title = `${p.module}!${p.gauge}, ${sizeText(p)}: click to add it to the window, or drag it onto the panel`;
      const pic = document.createElement("div");
      pic.className = "pic";
      const name = document.createElement("div");
      name.className = "name";
      name.textContent = p.module + "!" + p.gauge;
      const size = document.createElement("div");
      size.className = "size";
      size.textContent = sizeText(p);
      t.append(pic, name, size);
      palette.appendChild(t);
      tileEvents(t, p);
    });
    pictureTries = 0;
    loadPictures();
  }
  // The server draws the pictures once as it starts: until it is done the
  // tiles ask again a little later. A gauge it could not draw keeps an empty tile.
  let pictureTries = 0, pictureTimer = null;
  function loadPictures() {
    clearTimeout(pictureTimer);
    fetch(withToken("/api/palette_pictures")).then(r => r.json()).then(a => {
      if (a.drawing) {
        if (++pictureTries < 300) pictureTimer = setTimeout(loadPictures, 500);
        return;
      }
      lists.palette.forEach((p, i) => {
        const t = document.getElementById("edit-tile-" + i), native = a.pictures[i];
        if (!t || t.dataset.module !== p.module || t.dataset.gauge !== p.gauge) return;
        if (!native) { t.dataset.picture = "none"; return; }
        if (!p.height && native.width > 0) {
          p.height = Math.round(p.width * native.height / native.width);
          t.querySelector(".size").textContent = sizeText(p);
        }
        const img = document.createElement("img");
        img.alt = p.gauge;
        img.draggable = false;
        img.onload = () => { t.dataset.picture = "shown"; };
        img.onerror = () => { t.dataset.picture = "none"; };
        img.src = withToken("/api/palette_picture?i=" + i);
        t.querySelector(".pic").appendChild(img);
        t.img = img;
      });
    }).catch(() => { if (++pictureTries < 240) pictureTimer = setTimeout(loadPictures, 1000); });
  }
  // One pointer on a tile: a click adds, a drag of a few pixels or more carries
  // the gauge (its outline at the size it would have) to where it is dropped.
  // A finger swiping across scrolls the strip instead (the browser takes it).
  function tileEvents(t, p) {
    let hold = null;
    const ghostSize = at => {
      const w = ed.active ? windowAt(point(at)) : null;
      const css = layer.getBoundingClientRect().width / Math.max(1, layer.width);  // CSS pixels per picture pixel
      const ux = w ? w.units[0] * css : 1, uy = w ? w.units[1] * css : 1;
      const height = p.height || p.width;
      return [Math.max(8, p.width * ux), Math.max(8, height * uy)];
    };
    t.addEventListener("pointerdown", e => {
      if (hold || e.button !== 0) return;
      e.preventDefault();
      t.setPointerCapture(e.pointerId);
      hold = { id: e.pointerId, x: e.clientX, y: e.clientY, ghost: null };
    });
    t.addEventListener("pointermove", e => {
      if (!hold || e.pointerId !== hold.id) return;
      if (!hold.ghost && Math.hypot(e.clientX - hold.x, e.clientY - hold.y) < 5) return;
      if (!hold.ghost) {
        hold.ghost = document.createElement("div");
        hold.ghost.id = "edit-ghost";
        if (t.img) hold.ghost.style.backgroundImage = `url("${t.img.src}")`;
        document.body.appendChild(hold.ghost);
      }
      const [w, h] = ghostSize(e);
      Object.assign(hold.ghost.style, { left: e.clientX + "px", top: e.clientY + "px", width: w + "px", height: h + "px" });
    });
    const end = (e, cancelled) => {
      if (!hold || e.pointerId !== hold.id) return;
      const h = hold;
      hold = null;
      if (h.ghost) h.ghost.remove();
      if (cancelled) return;
      if (h.ghost) dropFromPalette(p, e.clientX, e.clientY);
      else addFromPalette(p);
    };
    t.addEventListener("pointerup", e => end(e, false));
    t.addEventListener("pointercancel", e => end(e, true));
    t.addEventListener("keydown", e => {
      if (e.key === "Enter" || e.key === " ") { e.preventDefault(); e.stopPropagation(); addFromPalette(p); }
    });
  }
  function applyWindow() {
    const w = currentWindow();
    if (!w) return;
    const n = w.number;
    if (Number(sizeW.value) !== w.size[0] || Number(sizeH.value || 0) !== w.size[1])
      send({ op: "window_size", window: n, width: Number(sizeW.value), height: Number(sizeH.value || 0) });
    if (visible.checked !== w.visible) send({ op: "visible", window: n, visible: visible.checked });
    if (ident.value !== (w.ident === null ? "" : w.ident)) send({ op: "ident", window: n, ident: ident.value });
    if (title.value !== w.title) send({ op: "title", window: n, title: title.value });
    if (background.value !== w.background) send({ op: "background", window: n, file: background.value });
    if (position.value !== "") send({ op: "window_position", window: n, code: Number(position.value) });
    const was = (fractions(w.window_pos) || ["", ""]).concat(fractions(w.window_size) || ["", ""]).map(String);
    if (place.some((i, k) => i.value !== was[k]) && place.every(i => i.value !== ""))
      send({ op: "window_place", window: n, left: Number(place[0].value), top: Number(place[1].value),
             width: Number(place[2].value), height: Number(place[3].value) });
  }
  function addWindow() {
    let n = 0;
    const taken = new Set(windows().map(w => w.number));
    while (taken.has(n)) n++;
    send({ op: "add_window", window: n, width: 300, height: 200, title: "Window " + n });
  }

  // ---- the layer: outlines, handles, guides ---------------------------------------------------
  function fitLayer() {
    const box = canvas.getBoundingClientRect();
    if (layer.width !== canvas.width || layer.height !== canvas.height) {
      layer.width = canvas.width;
      layer.height = canvas.height;
    }
    layer.style.left = (box.left + scrollX) + "px";
    layer.style.top = (box.top + scrollY) + "px";
    layer.style.width = box.width + "px";
    layer.style.height = box.height + "px";
  }
  // Where a gauge stands on the picture, as moved by the drag in hand.
  function boxOf(g) {
    if (!g.box) return null;
    const d = drag && drag.kind !== "select" && drag.start.has(g.id) ? drag.now.get(g.id) : null;
    if (!d) return g.box;
    const [ux, uy] = g.win.units;
    const s = drag.start.get(g.id);
    return [g.box[0] + (d.x - s.x) * ux, g.box[1] + (d.y - s.y) * uy,
            d.w !== undefined ? d.w * ux : g.box[2], d.h !== undefined ? d.h * uy : g.box[3]];
  }
  function draw() {
    fitLayer();
    lc.clearRect(0, 0, layer.width, layer.height);
    if (!ed.active || !ed.state) return;
    const px = layer.width / Math.max(1, layer.getBoundingClientRect().width);  // picture pixels per CSS pixel
    lc.lineWidth = px;
    for (const w of windows()) {
      if (!w.box) continue;
      lc.setLineDash([4 * px, 4 * px]);
      lc.strokeStyle = "rgba(200,200,120,0.6)";
      lc.strokeRect(w.box[0] + 0.5, w.box[1] + 0.5, w.box[2] - 1, w.box[3] - 1);
    }
    lc.setLineDash([]);
    for (const g of gauges()) {
      const b = boxOf(g);
      if (!b) continue;
      const sel = ed.selected.includes(g.id);
      lc.strokeStyle = sel ? "rgba(60,200,255,1)" : "rgba(255,255,255,0.35)";
      lc.lineWidth = (sel ? 2 : 1) * px;
      lc.strokeRect(b[0] + 0.5, b[1] + 0.5, b[2] - 1, b[3] - 1);
      if (sel && ed.selected.length === 1) {
        lc.fillStyle = "rgba(60,200,255,1)";
        const h = HANDLE_PX * px;
        lc.fillRect(b[0] + b[2] - h / 2, b[1] + b[3] - h / 2, h, h);
      }
    }
    lc.lineWidth = px;
    lc.strokeStyle = "rgba(255,60,200,0.9)";
    for (const gl of ed.guides) {
      lc.beginPath();
      if (gl.x !== undefined) { lc.moveTo(gl.x + 0.5, 0); lc.lineTo(gl.x + 0.5, layer.height); }
      else { lc.moveTo(0, gl.y + 0.5); lc.lineTo(layer.width, gl.y + 0.5); }
      lc.stroke();
    }
    if (drag && drag.kind === "select") {
      lc.strokeStyle = "rgba(60,200,255,0.9)";
      lc.setLineDash([3 * px, 3 * px]);
      const r = rect(drag.from, drag.to);
      lc.strokeRect(r[0], r[1], r[2], r[3]);
      lc.setLineDash([]);
    }
  }
  ed.draw = draw;
  (function keepFitted() { if (ed.active) fitLayer(); requestAnimationFrame(keepFitted); })();

  // ---- the pointer ----------------------------------------------------------------------------
  function point(e) {
    const box = layer.getBoundingClientRect();
    return { x: (e.clientX - box.left) * layer.width / box.width, y: (e.clientY - box.top) * layer.height / box.height };
  }
  function inside(b, p) { return b && p.x >= b[0] && p.y >= b[1] && p.x < b[0] + b[2] && p.y < b[1] + b[3]; }
  function rect(a, b) { return [Math.min(a.x, b.x), Math.min(a.y, b.y), Math.abs(a.x - b.x), Math.abs(a.y - b.y)]; }
  // The frontmost gauge at a point: later windows and later lines lie in front.
  function gaugeAt(p) {
    const w = windowAt(p);
    if (!w) return null;
    for (let i = w.gauges.length - 1; i >= 0; i--)
      if (inside(w.gauges[i].box, p)) return Object.assign({ win: w }, w.gauges[i]);
    return null;
  }
  let drag = null, gesture = 0, inFlight = false, queued = null;
  // One move on its way at a time; the latest waits and replaces older ones.
  function sendLive(m) {
    if (inFlight) { queued = m; return; }
    inFlight = send(m);
  }
  function resetLive() { inFlight = false; queued = null; }
  const flushLive = () => {
    inFlight = false;
    if (queued) { const m = queued; queued = null; sendLive(m); }
  };
  layer.addEventListener("contextmenu", e => e.preventDefault());
  layer.addEventListener("pointerdown", e => {
    if (!ed.active || drag) return;
    e.preventDefault();
    layer.setPointerCapture(e.pointerId);
    const p = point(e);
    // The resize handle of the one selected gauge.
    if (ed.selected.length === 1) {
      const g = gauge(ed.selected[0]);
      const px = layer.width / layer.getBoundingClientRect().width;
      const h = HANDLE_PX * px;
      if (g && g.box && Math.abs(p.x - (g.box[0] + g.box[2])) <= h && Math.abs(p.y - (g.box[1] + g.box[3])) <= h) {
        drag = begin("resize", p, e, [g]);
        return;
      }
    }
    const g = gaugeAt(p);
    if (!g) {
      if (!e.shiftKey) ed.selected = [];
      drag = { kind: "select", id: e.pointerId, from: p, to: p, shift: e.shiftKey };
      showSelection();
      draw();
      return;
    }
    if (e.shiftKey) {
      ed.selected = ed.selected.includes(g.id) ? ed.selected.filter(i => i !== g.id) : ed.selected.concat([g.id]);
      showSelection();
      draw();
      return;
    }
    if (!ed.selected.includes(g.id)) ed.selected = [g.id];
    showSelection();
    drag = begin("move", p, e, ed.selected.map(gauge).filter(x => x && x.win.number === g.win.number), g);
  });
  function begin(kind, p, e, list, lead) {
    const start = new Map(), now = new Map();
    for (const g of list) {
      const w = g.width || (g.box ? Math.round(g.box[2] / g.win.units[0]) : 0);
      const h = g.height || (g.box ? Math.round(g.box[3] / g.win.units[1]) : 0);
      start.set(g.id, { x: g.x, y: g.y, w, h, hasHeight: g.height > 0 });
      now.set(g.id, { x: g.x, y: g.y });
    }
    gesture++;
    return { kind, id: e.pointerId, from: p, start, now, lead: lead || list[0], win: (lead || list[0]).win, moved: false };
  }
  layer.addEventListener("pointermove", e => {
    if (!drag || e.pointerId !== drag.id) return;
    const p = point(e);
    if (drag.kind === "select") { drag.to = p; draw(); return; }
    const [ux, uy] = drag.win.units;
    const dx = (p.x - drag.from.x) / ux, dy = (p.y - drag.from.y) / uy;
    drag.moved = true;
    if (drag.kind === "move") moveBy(dx, dy, e.altKey);
    else resizeBy(dx, dy, e.shiftKey);
    draw();
  });
  function moveBy(dx, dy, noSnap) {
    const lead = drag.start.get(drag.lead.id);
    let mx = Math.round(lead.x + dx) - lead.x, my = Math.round(lead.y + dy) - lead.y;
    ed.guides = [];
    if (ed.snapping && !noSnap) {
      const s = snap(drag.win, lead.x + mx, lead.y + my, lead.w, lead.h, new Set(drag.start.keys()));
      mx += s.dx;
      my += s.dy;
      ed.guides = s.guides;
    }
    const to = [];
    for (const [id, s] of drag.start) {
      const x = Math.max(0, s.x + mx), y = Math.max(0, s.y + my);
      drag.now.set(id, { x, y });
      to.push({ gauge: id, x, y });
    }
    const key = JSON.stringify(to);
    if (key === drag.sent) return;  // the same design units as the step before
    drag.sent = key;
    sendLive({ op: "move", to, gesture });
  }
  function resizeBy(dx, dy, free) {
    const id = drag.lead.id, s = drag.start.get(id);
    let w = Math.max(1, Math.round(s.w + dx));
    let h = Math.max(1, Math.round(s.h + dy));
    if (!free && s.w > 0 && s.h > 0) h = Math.max(1, Math.round(w * s.h / s.w));
    drag.now.set(id, { x: s.x, y: s.y, w, h });
    const key = w + "x" + h;
    if (key === drag.sent) return;
    drag.sent = key;
    // A line with a height gets the one shown here, from the aspect the drag
    // began with: taken from each step's rounded height, it would drift. A line
    // without one keeps none (the host keeps the bitmap's aspect).
    sendLive(free || s.hasHeight ? { op: "resize", gauge: id, width: w, height: h, free: true, gesture }
                                 : { op: "resize", gauge: id, width: w, gesture });
  }
  // The nearest edge or centre (of the window, of the other gauges, of the grid)
  // within SNAP_PX of the dragged box's edges and centre, for each axis.
  function snap(win, x, y, w, h, moving) {
    const [ux, uy] = win.units;
    const xs = [0, win.size[0], win.size[0] / 2], ys = [0, win.size[1], win.size[1] / 2];
    for (const g of win.gauges) {
      if (moving.has(g.id) || !g.box) continue;
      const gw = g.box[2] / ux, gh = g.box[3] / uy;
      xs.push(g.x, g.x + gw, g.x + gw / 2);
      ys.push(g.y, g.y + gh, g.y + gh / 2);
    }
    function best(at, size, targets, unit) {
      let found = null;
      for (const [k, edge] of [[0, at], [1, at + size], [0.5, at + size / 2]]) {
        for (const t of targets) {
          const d = (t - edge) * unit;
          if (Math.abs(d) <= SNAP_PX && (!found || Math.abs(d) < Math.abs(found.d))) found = { d, shift: Math.round(t - edge), line: t };
        }
        const g = Math.round(edge / GRID) * GRID, d = (g - edge) * unit;
        if (k === 0 && Math.abs(d) <= SNAP_PX / 2 && (!found || Math.abs(d) < Math.abs(found.d))) found = { d, shift: g - edge, line: null };
      }
      return found;
    }
    const bx = best(x, w, xs, ux), by = best(y, h, ys, uy);
    const guides = [];
    if (bx && bx.line !== null) guides.push({ x: win.box[0] + bx.line * ux });
    if (by && by.line !== null) guides.push({ y: win.box[1] + by.line * uy });
    return { dx: bx ? bx.shift : 0, dy: by ? by.shift : 0, guides };
  }
  ed.snap = snap;
  function up(e) {
    if (!drag || (e && e.pointerId !== drag.id)) return;
    const d = drag;
    drag = null;
    ed.guides = [];
    if (d.kind === "select") {
      const r = rect(d.from, d.to);
      if (r[2] > 2 || r[3] > 2) {
        const hit = gauges().filter(g => g.box && g.box[0] < r[0] + r[2] && g.box[0] + g.box[2] > r[0] &&
                                          g.box[1] < r[1] + r[3] && g.box[1] + g.box[3] > r[1]).map(g => g.id);
        ed.selected = d.shift ? [...new Set(ed.selected.concat(hit))] : hit;
      }
      showSelection();
    }
    draw();
  }
  layer.addEventListener("pointerup", up);
  layer.addEventListener("pointercancel", up);

  // Answers of the moves in flight let the next one go.
  const original = ed.message;
  ed.message = m => {
    if (m.edited && (m.edited.op === "move" || m.edited.op === "resize")) flushLive();
    original(m);
  };

  // ---- keys -----------------------------------------------------------------------------------
  window.addEventListener("keydown", e => {
    if (!ed.active || e.target.tagName === "INPUT" || e.target.tagName === "SELECT") return;
    const step = e.shiftKey ? 10 : 1;
    const arrows = { ArrowLeft: [-step, 0], ArrowRight: [step, 0], ArrowUp: [0, -step], ArrowDown: [0, step] };
    const ctrl = e.ctrlKey || e.metaKey;
    if (arrows[e.key] && ed.selected.length) {
      e.preventDefault();
      const [dx, dy] = arrows[e.key];
      const to = [];
      // Taken at once in the page's list, so that the next key moves on from here
      // before the server's answer comes.
      for (const w of windows()) for (const g of w.gauges) if (ed.selected.includes(g.id)) {
        g.x = Math.max(0, g.x + dx);
        g.y = Math.max(0, g.y + dy);
        to.push({ gauge: g.id, x: g.x, y: g.y });
      }
      send({ op: "move", to });
    } else if ((e.key === "Delete" || e.key === "Backspace") && ed.selected.length) {
      e.preventDefault();
      send({ op: "delete", gauges: ed.selected });
    } else if (ctrl && e.key.toLowerCase() === "z") {
      e.preventDefault();
      send({ op: e.shiftKey ? "redo" : "undo" });
    } else if (ctrl && e.key.toLowerCase() === "y") {
      e.preventDefault();
      send({ op: "redo" });
    } else if (ctrl && e.key.toLowerCase() === "c") {
      copy();
    } else if (ctrl && e.key.toLowerCase() === "v") {
      e.preventDefault();
      paste();
    } else if (ctrl && e.key.toLowerCase() === "d") {
      e.preventDefault();
      send({ op: "duplicate", gauges: ed.selected });
    }
  });

  // ---- flying and editing ---------------------------------------------------------------------
  function setActive(on) {
    ed.active = on;
    document.body.classList.toggle("editing", on);
    toggle.textContent = on ? "Fly" : "Edit";
    if (on && ws && ws.readyState === WebSocket.OPEN) send({ op: "state" });
    draw();
  }
  ed.setActive = setActive;
  toggle.addEventListener("click", () => setActive(!ed.active));
  if (query.get("edit") === "1") setActive(true);
})();
