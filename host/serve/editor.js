// The live panel's Edit mode, run by the page between its two scripts. The
// three share one scope: this uses the page's names (live, post, images,
// panelPoint, placeGauge, relayout and the rest) and the page's first script
// uses `editor` and `editLayerEl` from here once the panel is built, which
// its second script starts.
"use strict";

// ---- Edit mode ----

// While on, the gauges run on but the mouse edits the layout: a drag moves
// a gauge, its corner handle sizes it (its proportions kept, unless Shift
// is held), the arrow keys nudge the selected one a pixel, Delete removes
// it. Each edit is a POST /layout, and its undo the one that puts back what
// it changed.
const editor = live.editor = {
  on: false,
  selected: null,   // the selected gauge's name
  done: [],         // [{forward, backward}] as sent; undo walks back
  undone: [],
  busy: Promise.resolve(),
};
const editLayerEl = document.createElement("div");
editLayerEl.id = "edit-layer";
editLayerEl.hidden = true;
panelEl.appendChild(editLayerEl);
const editButtons = {
  toggle: document.getElementById("edit"),
  undo: document.getElementById("edit-undo"),
  redo: document.getElementById("edit-redo"),
  save: document.getElementById("edit-save"),
  add: document.getElementById("edit-add"),
  remove: document.getElementById("edit-delete"),
  module: document.getElementById("edit-module"),
};
const editPointerEl = document.getElementById("edit-pointer");
const editSelectedEl = document.getElementById("edit-selected");

function gaugeNamed(name) { return live.layout.gauges.find(g => g.name === name) ?? null; }
function windowOf(gauge) { return live.layout.windows.find(w => w.section === gauge.window); }

// The line's place as a request that puts it back as it was: a width of
// null gives the gauge its own size again, a width alone its proportions.
function placeOf(gauge) {
  const place = { gauge: gauge.name, x: gauge.place.x, y: gauge.place.y, width: gauge.place.width };
  if (gauge.place.height !== null) place.height = gauge.place.height;
  return place;
}

function showEditor() {
  editLayerEl.textContent = "";
  if (!editor.on || !live.layout) return;
  if (editor.selected && !gaugeNamed(editor.selected)) editor.selected = null;
  live.layout.gauges.forEach((gauge, i) => {
    if (images[i] && images[i].style.display === "none") return;  // in a hidden window
    const box = document.createElement("div");
    box.className = "box" + (gauge.name === editor.selected ? " selected" : "");
    box.dataset.gauge = gauge.name;
    placeGauge(box, gauge);
    const label = document.createElement("span");
    label.className = "label";
    label.textContent = `${gauge.name} ${gauge.module}`;
    box.appendChild(label);
    const [nw, nh] = gauge.native;
    for (const area of gauge.areas) {
      const el = document.createElement("div");
      el.className = "area";
      const [ax, ay, aw, ah] = area.box;
      Object.assign(el.style, { left: ax * 100 / nw + "%", top: ay * 100 / nh + "%", width: aw * 100 / nw + "%", height: ah * 100 / nh + "%" });
      box.appendChild(el);
    }
    const handle = document.createElement("div");
    handle.className = "handle";
    box.appendChild(handle);
    editLayerEl.appendChild(box);
  });
  const selected = editor.selected && gaugeNamed(editor.selected);
  editSelectedEl.textContent = selected
    ? `${selected.name} (${selected.module_line}) line ${selected.line}: ${selected.place.x}, ${selected.place.y}, ` +
      `${selected.box[2]} x ${selected.box[3]}`
    : "";
  editButtons.remove.disabled = !selected;
  editButtons.undo.disabled = !editor.done.length;
  editButtons.redo.disabled = !editor.undone.length;
}

function select(name) {
  editor.selected = name;
  showEditor();
}

// One edit after another, in order, each once the last is answered.
function sendEdit(body) {
  const sent = editor.busy.then(() => post("/layout", body));
  editor.busy = sent.catch(() => null);
  return sent;
}

// An edit made and kept for undo: `backward` is the request that undoes it,
// made from the answer when it names the gauge anew.
async function edit(forward, backward) {
  const answer = await sendEdit(forward);
  if (!answer) { showEditor(); return null; }
  editor.done.push({ forward, backward: typeof backward === "function" ? backward(answer) : backward });
  editor.undone = [];
  await refreshLayout();
  return answer;
}

async function undo() {
  const last = editor.done.pop();
  if (!last) return;
  if (!await sendEdit(last.backward)) { editor.done.push(last); return; }
  editor.undone.push(last);
  await refreshLayout();
}

async function redo() {
  const next = editor.undone.pop();
  if (!next) return;
  if (!await sendEdit(next.forward)) { editor.undone.push(next); return; }
  editor.done.push(next);
  await refreshLayout();
}

// The layout as the server has it after an edit: the frames bring its new
// number within a cycle, and the page lays itself out anew (or, frames not
// coming, once the page has waited long enough).
async function refreshLayout() {
  const before = live.layout.number, giveUp = performance.now() + 2000;
  while (live.layout.number === before && performance.now() < giveUp) await sleep(20);
  if (live.layout.number === before) await relayout();
  showEditor();
}

function moveBy(gauge, dx, dy) {
  if (!dx && !dy) return Promise.resolve(null);
  return edit({ gauge: gauge.name, x: gauge.place.x + dx, y: gauge.place.y + dy }, placeOf(gauge));
}

function removeGauge(gauge) {
  const added = { ...placeOf(gauge), gauge: gauge.line_name, window: gauge.window, module: gauge.module_line };
  if (added.width === null) delete added.width;
  return edit({ gauge: gauge.name, remove: true }, added).then(answer => {
    if (answer) select(null);
    return answer;
  });
}

// A free line name in the window: the first gaugeNN its lines do not use.
function freeLineName(section) {
  const taken = new Set(live.layout.gauges.filter(g => g.window === section).map(g => g.line_name.toLowerCase()));
  for (let n = 0; ; n++) {
    const name = "gauge" + String(n).padStart(2, "0");
    if (!taken.has(name)) return name;
  }
}

async function addGauge() {
  const module = editButtons.module.value;
  if (!module) return;
  const selected = editor.selected && gaugeNamed(editor.selected);
  const win = selected ? windowOf(selected) : live.layout.windows.find((w, i) => windowEls[i].style.display !== "none");
  if (!win) return;
  // Where the middle of the view is, within the window.
  const rect = stageEl.getBoundingClientRect();
  const middle = panelPoint({ clientX: rect.left + rect.width / 2, clientY: rect.top + rect.height / 2 }, live.layout.windows.indexOf(win));
  const x = Math.round(Math.min(Math.max(middle.x - win.box[0], 0), win.box[2] - 50));
  const y = Math.round(Math.min(Math.max(middle.y - win.box[1], 0), win.box[3] - 50));
  const line = freeLineName(win.section);
  const answer = await edit({ gauge: line, window: win.section, module: module + "!" + module, x, y },
                            added => ({ gauge: added.gauge, remove: true }));
  if (answer) select(answer.gauge);
}

// The pointer in its window's coordinates, as a gauge line places a gauge.
function windowPoint(point) {
  if (!point) return null;
  const win = live.layout.windows[point.window];
  return { window: win.section, x: Math.floor(point.x - win.box[0]), y: Math.floor(point.y - win.box[1]) };
}

let editDrag = null;  // {gauge, resizing, start, box el, img}
editLayerEl.addEventListener("pointerdown", event => {
  if (event.button !== 0) return;
  event.preventDefault();
  const boxEl = event.target.closest(".box");
  if (!boxEl) { select(null); return; }
  const gauge = gaugeNamed(boxEl.dataset.gauge);
  if (!gauge) return;
  if (editor.selected !== gauge.name) select(gauge.name);
  const el = editLayerEl.querySelector(`.box[data-gauge="${CSS.escape(gauge.name)}"]`);
  const windowIndex = windowIndexOf(gauge);
  editDrag = { gauge, resizing: event.target.classList.contains("handle"), windowIndex, start: panelPoint(event, windowIndex), el,
               img: images[live.layout.gauges.indexOf(gauge)], dx: 0, dy: 0, width: gauge.box[2], height: gauge.box[3] };
  editLayerEl.setPointerCapture(event.pointerId);
});
editLayerEl.addEventListener("pointermove", event => {
  const at = windowPoint(panelPoint(event));
  editPointerEl.textContent = at ? `${at.window}  x ${at.x}  y ${at.y}` : "";
  if (!editDrag) return;
  const { gauge, el, img } = editDrag;
  const point = panelPoint(event, editDrag.windowIndex);
  const dx = Math.round(point.x - editDrag.start.x), dy = Math.round(point.y - editDrag.start.y);
  const [x, y, w, h] = gauge.box;
  if (editDrag.resizing) {
    const width = Math.max(1, w + dx);
    const height = event.shiftKey ? Math.max(1, h + dy) : Math.max(1, Math.round(width * gauge.native[1] / gauge.native[0]));
    Object.assign(editDrag, { width, height, free: event.shiftKey });
    for (const each of [el, img]) if (each) placeElement(each, pageBox(editDrag.windowIndex, [x, y, width, height]));
  } else {
    Object.assign(editDrag, { dx, dy });
    for (const each of [el, img]) if (each) placeElement(each, pageBox(editDrag.windowIndex, [x + dx, y + dy, w, h]));
  }
});
function endEditDrag() {
  const drag = editDrag;
  editDrag = null;
  if (!drag) return;
  const { gauge } = drag;
  if (drag.resizing) {
    if (drag.width === gauge.box[2] && drag.height === gauge.box[3]) return;
    const body = { gauge: gauge.name, width: drag.width };
    if (drag.free) body.height = drag.height;
    edit(body, placeOf(gauge));
  } else {
    moveBy(gauge, drag.dx, drag.dy);
  }
}
editLayerEl.addEventListener("pointerup", endEditDrag);
editLayerEl.addEventListener("pointercancel", endEditDrag);
editLayerEl.addEventListener("pointerleave", () => { editPointerEl.textContent = ""; });

document.addEventListener("keydown", event => {
  if (!editor.on || event.target.closest("input, select, textarea")) return;
  const key = event.key.toLowerCase();
  if ((event.ctrlKey || event.metaKey) && (key === "z" || key === "y")) {
    event.preventDefault();
    if (key === "y" || event.shiftKey) redo(); else undo();
    return;
  }
  const gauge = editor.selected && gaugeNamed(editor.selected);
  if (!gauge) return;
  const nudges = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
  if (nudges[event.key]) {
    event.preventDefault();
    moveBy(gauge, ...nudges[event.key]);
  } else if (event.key === "Delete" || event.key === "Backspace") {
    event.preventDefault();
    removeGauge(gauge);
  } else if (event.key === "Escape") {
    select(null);
  }
});

async function setEditing(on) {
  editor.on = on;
  release();
  hideTooltip();
  panelEl.dataset.cursor = "";
  editButtons.toggle.classList.toggle("on", on);
  document.getElementById("editbar").hidden = !on;
  editLayerEl.hidden = !on;
  if (on && !editButtons.module.options.length) {
    const response = await fetch("/modules", { cache: "no-store" });
    if (response.ok) {
      for (const name of (await response.json()).modules) editButtons.module.add(new Option(name, name));
    }
  }
  showEditor();
}
editButtons.toggle.onclick = () => setEditing(!editor.on);
editButtons.undo.onclick = undo;
editButtons.redo.onclick = redo;
editButtons.add.onclick = addGauge;
editButtons.remove.onclick = () => { const g = editor.selected && gaugeNamed(editor.selected); if (g) removeGauge(g); };
editButtons.save.onclick = async () => {
  await editor.busy;
  const answer = await post("/save", {});
  if (answer) noticeEl.textContent = `saved: ${answer.lines} line${answer.lines === 1 ? "" : "s"} of ${answer.saved}`;
};
live.setEditing = setEditing;
