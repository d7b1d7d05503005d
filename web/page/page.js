// The page: takes the input as bytes (from the text area, a file picked or
// dropped), hands it to the worker, and draws what comes back. Nothing is
// computed here; every answer is the module's.
"use strict";

const EXAMPLE = "A,B\nB,C\n\nC->B\nB->A\nC->A\n";
// Inputs up to this many characters are checked as they are typed.
const AUTO_CHECK_LIMIT = 100000;
// Of a long input or output the text areas show the first this many bytes:
// a text area of a few MiB takes the browser seconds to lay out.
const SHOWN_BYTES = 1 << 16;

const $ = (id) => document.getElementById(id);
const ui = {
  input: $("input"), file: $("file"), fileNote: $("file-note"),
  editFile: $("edit-file"), dropZone: $("drop-zone"), run: $("run"),
  cancel: $("cancel"), progress: $("progress"), status: $("status"),
  results: $("results"), verdict: $("verdict"), verdictHu: $("verdict-hu"),
  verdictEn: $("verdict-en"), counts: $("counts"),
  dependencies: $("dependencies"), dependenciesNote: $("dependencies-note"),
  repairSummary: $("repair-summary"), repairAdded: $("repair-added"),
  repairOutput: $("repair-output"), repaired: $("repaired"),
  copyRepaired: $("copy-repaired"), downloadRepaired: $("download-repaired"),
  losslessAnswer: $("lossless-answer"), tableau: $("tableau"),
  tableauNote: $("tableau-note"), downloadTableau: $("download-tableau"),
  forms: $("forms"), formsSchema: $("forms-schema"),
  formsNote: $("forms-note"),
  json: $("json"), jsonNote: $("json-note"), copyJson: $("copy-json"),
  downloadJson: $("download-json"),
};

// The messages the module may give, in English.
const ENGLISH = {
  "f\u00fcgg\u0151s\u00e9g\u00f6rz\u0151": "dependency-preserving",
  "nem f\u00fcgg\u0151s\u00e9g\u00f6rz\u0151": "not dependency-preserving",
  "Nincs el\u00e9g mem\u00f3ria.": "Not enough memory.",
  "Input filet nem tudtam olvasni.": "The input could not be read.",
};

const SECTIONS = ["dependencies-section", "repair-section", "lossless-section",
  "forms-section", "json-section", "counts"];

let fileBytes = null;  // the bytes of a file taken as the input, if any
let worker = null;
let running = null;    // {id} of the check under way
let nextId = 1;
let autoTimer = 0;
const urls = [];

function inputBytes() {
  return fileBytes !== null ? fileBytes.slice()
    : new TextEncoder().encode(ui.input.value);
}

// Bytes as text to show: UTF-8 when they are valid UTF-8, else ISO 8859-2,
// in which every byte is a character.
function decodeBytes(bytes) {
  try {
    return new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch (error) {
    return new TextDecoder("iso-8859-2").decode(bytes);
  }
}

function shownPart(bytes) {
  return decodeBytes(bytes.subarray(0, Math.min(bytes.length, SHOWN_BYTES)));
}

function setStatus(text) { ui.status.textContent = text; }

function startWorker() {
  const source = document.getElementById("worker-source").textContent;
  const url = URL.createObjectURL(new Blob([source],
    { type: "text/javascript" }));
  const started = new Worker(url);
  URL.revokeObjectURL(url);
  started.onmessage = (event) => onWorkerMessage(event.data);
  started.onerror = (event) => {
    event.preventDefault();
    finish();
    showTrouble("The page's module failed: " + (event.message || "unknown"));
  };
  return started;
}

function check() {
  clearTimeout(autoTimer);
  if (running !== null) stopWorker();
  if (worker === null) worker = startWorker();
  running = { id: nextId++ };
  const bytes = inputBytes();
  ui.run.disabled = false;
  ui.cancel.disabled = false;
  ui.progress.hidden = false;
  ui.progress.removeAttribute("value");
  setStatus("Reading\u2026");
  worker.postMessage({ id: running.id, bytes: bytes.buffer }, [bytes.buffer]);
}

function stopWorker() {
  if (worker !== null) worker.terminate();
  worker = null;
  running = null;
}

function finish() {
  running = null;
  ui.cancel.disabled = true;
  ui.progress.hidden = true;
}

const PHASES = {
  reading: "Reading\u2026", testing: "Testing the dependencies\u2026",
  deriving: "Deriving", chasing: "Chasing the tableau\u2026",
  repairing: "Planning the repair\u2026",
  forms: "Finding keys and normal forms\u2026",
};

function reportViolation(uri) {
  console.error(`blocked by the page's policy: ${uri}`);
}

function onWorkerMessage(data) {
  if (data.type === "violation") {
    reportViolation(data.uri);
    return;
  }
  if (running === null || data.id !== running.id) return;
  if (data.type === "progress") {
    if (data.phase === "deriving" && data.of > 0) {
      ui.progress.max = data.of;
      ui.progress.value = data.done;
      setStatus(`Deriving: ${data.done} of ${data.of} dependencies`);
    } else {
      ui.progress.removeAttribute("value");
      setStatus(PHASES[data.phase] || data.phase);
    }
    return;
  }
  if (data.type === "repaired") {
    if (data.message !== null) {
      ui.repairSummary.textContent = data.message;
    } else {
      drawRepair(data.summary, new Uint8Array(data.repaired));
    }
    return;
  }
  if (data.type === "forms") {
    finish();
    if (data.message !== null) {
      ui.formsSchema.textContent = data.message;
    } else {
      drawForms(data.summary);
    }
    setStatus("Done.");
    return;
  }
  if (data.type === "failed") {
    finish();
    showTrouble("The page's module failed: " + data.text);
  } else if (data.message !== null) {
    finish();
    showTrouble(data.message);
  } else {
    draw(data);  // the repair and the normal forms come after
  }
}

function showTrouble(text) {
  setStatus("");
  ui.results.hidden = false;
  for (const id of SECTIONS) $(id).hidden = true;
  ui.verdict.className = "trouble";
  ui.verdictHu.textContent = text;
  ui.verdictEn.textContent = ENGLISH[text] ? `(${ENGLISH[text]})` : "";
}

function namesText(names) { return names.join(","); }

function componentText(summary, line) {
  const component = summary.components[line - 1];
  return component ? `line ${line} {${namesText(component.names)}}`
    : `line ${line}`;
}

function setDownload(link, bytes, type) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  urls.push(url);
  link.href = url;
}

function cell(row, text, className) {
  const td = document.createElement("td");
  td.textContent = text;
  if (className) td.className = className;
  row.appendChild(td);
  return td;
}

// Rows are drawn a hundred at a time, each lot in a task of its own: the
// browser takes about half a millisecond to lay out a row, and the page
// must answer meanwhile. The table's body says data-complete="true" once
// every row of the latest answer is drawn.
const ROWS_A_TASK = 100;
let drawing = 0;  // which answer the rows being drawn belong to

function dependencyRow(summary, d) {
  const tr = document.createElement("tr");
  cell(tr, String(d.line));
  cell(tr, d.text, "mono");
  cell(tr, d.preserved ? "preserved" : "lost", d.preserved ? "kept" : "lost");
  const why = cell(tr, "");
  if (d.preserved && d.steps.length === 0) {
    why.textContent = "the right side lies in the left side";
  } else if (d.preserved) {
    const steps = document.createElement("ol");
    steps.className = "steps";
    for (const step of d.steps) {
      const li = document.createElement("li");
      li.textContent = `${componentText(summary, step.component)} adds ` +
        namesText(step.adds);
      steps.appendChild(li);
    }
    why.appendChild(steps);
  } else {
    why.textContent = `Z = {${namesText(d.reached)}}, missing: ` +
      namesText(d.missing);
  }
  return tr;
}

function drawDependencies(summary) {
  const body = ui.dependencies.tBodies[0];
  body.replaceChildren();
  body.dataset.complete = "false";
  const answer = ++drawing;
  const drawFrom = (start) => {
    if (answer !== drawing) return;
    const rows = document.createDocumentFragment();
    const end = Math.min(start + ROWS_A_TASK, summary.dependencies.length);
    for (let k = start; k < end; ++k) {
      rows.appendChild(dependencyRow(summary, summary.dependencies[k]));
    }
    body.appendChild(rows);
    if (end < summary.dependencies.length) {
      setTimeout(() => drawFrom(end), 0);
    } else {
      body.dataset.complete = "true";
    }
  };
  drawFrom(0);
  const shown = summary.dependencies.length;
  ui.dependenciesNote.hidden = shown === summary.total;
  ui.dependenciesNote.textContent = `The first ${shown} of ${summary.total} ` +
    "dependencies are shown; the JSON document below holds them all.";
}

// Before the repair comes: nothing to repair, or the repair under way.
function drawRepairPending(preserving) {
  ui.repairAdded.replaceChildren();
  ui.repairOutput.hidden = true;
  ui.repairSummary.textContent = preserving
    ? "Nothing to repair: every dependency is preserved."
    : "Planning the repair\u2026";
}

function drawRepair(summary, repaired) {
  ui.lastRepaired = repaired;
  ui.repairOutput.hidden = false;
  let text = `Add ${summary.added_total} component` +
    (summary.added_total === 1 ? "" : "s") + ":";
  if (summary.unrepairable > 0) {
    text += ` (${summary.unrepairable} lost dependencies have an empty left ` +
      "side, which no component preserves)";
  }
  ui.repairSummary.textContent = text;
  for (const names of summary.added) {
    const li = document.createElement("li");
    li.textContent = namesText(names);
    li.className = "mono";
    ui.repairAdded.appendChild(li);
  }
  if (summary.added.length < summary.added_total) {
    const li = document.createElement("li");
    li.textContent = `\u2026 and ${summary.added_total - summary.added.length}` +
      " more, in the repaired input";
    ui.repairAdded.appendChild(li);
  }
  ui.repaired.value = shownPart(repaired);
  setDownload(ui.downloadRepaired, repaired, "text/plain");
}

function drawTableau(summary, tableauBytes) {
  const t = summary.tableau;
  if (summary.lossless) {
    ui.losslessAnswer.textContent = "Lossless: the row of " +
      componentText(summary, summary.distinguished_row) +
      " became distinguished in every column.";
  } else {
    ui.losslessAnswer.textContent = "Not lossless: no row of the final " +
      "tableau is distinguished in every column.";
  }
  const head = document.createElement("tr");
  const corner = document.createElement("th");
  corner.scope = "col";
  corner.textContent = "Row";
  head.appendChild(corner);
  for (const name of t.columns) {
    const th = document.createElement("th");
    th.scope = "col";
    th.textContent = name;
    head.appendChild(th);
  }
  ui.tableau.tHead.replaceChildren(head);
  const rows = document.createDocumentFragment();
  for (const r of t.rows) {
    const tr = document.createElement("tr");
    const th = document.createElement("th");
    th.scope = "row";
    th.textContent = componentText(summary, r.component);
    tr.appendChild(th);
    for (const symbol of r.symbols) {
      cell(tr, symbol, symbol === "a" ? "distinguished" : "");
    }
    if (summary.lossless && r.component === summary.distinguished_row) {
      tr.className = "proof";
      th.textContent += " (all distinguished)";
    }
    rows.appendChild(tr);
  }
  ui.tableau.tBodies[0].replaceChildren(rows);
  const cut = t.rows.length < t.rows_total || t.columns.length <
    t.columns_total;
  ui.tableauNote.hidden = !cut;
  ui.tableauNote.textContent = `The tableau has ${t.rows_total} rows and ` +
    `${t.columns_total} columns; the first ${t.rows.length} rows and ` +
    `${t.columns.length} columns are drawn, the download holds it all.`;
  setDownload(ui.downloadTableau, tableauBytes, "text/plain");
}

function keysText(keys, complete) {
  return keys.map((key) => `{${namesText(key)}}`).join(" ") +
    (complete === false ? " \u2026 (more keys not listed)" : "");
}

const FORM_NAMES = {
  BCNF: "BCNF", "3NF": "3NF", "2NF": "2NF", "1NF": "1NF (not 2NF)",
};

// Forms come as `fdpreserve-explain --json --normal-forms` gives them.
function drawForms(summary) {
  ui.formsSchema.textContent = "Keys of all the names: " +
    keysText(summary.schema_keys, summary.schema_keys_complete);
  const rows = document.createDocumentFragment();
  for (const c of summary.components.slice(0, 1000)) {
    const tr = document.createElement("tr");
    const th = document.createElement("th");
    th.scope = "row";
    th.textContent = `line ${c.line} {${namesText(c.names)}}`;
    tr.appendChild(th);
    cell(tr, keysText(c.keys, c.keys_complete), "mono");
    cell(tr, c.normal_form === null ? c.reason : FORM_NAMES[c.normal_form],
      c.normal_form === "BCNF" ? "kept" : "");
    cell(tr, c.violations.map((v) => `violates ${v.form}: ` +
      `${namesText(v.left)}->${namesText(v.right)}`).join("\n"));
    rows.appendChild(tr);
  }
  ui.forms.tBodies[0].replaceChildren(rows);
  const shown = Math.min(summary.components.length, 1000);
  ui.formsNote.hidden = shown === summary.components.length;
  ui.formsNote.textContent = `The first ${shown} of ` +
    `${summary.components.length} components are shown.`;
}

function drawJson(json) {
  ui.json.value = shownPart(json);
  ui.jsonNote.hidden = json.length <= SHOWN_BYTES;
  ui.jsonNote.textContent = `The document is ${json.length} bytes; the ` +
    "first part is shown, the download holds it all.";
  setDownload(ui.downloadJson, json, "application/json");
}

function draw(data) {
  while (urls.length > 0) URL.revokeObjectURL(urls.pop());
  const summary = data.summary;
  const json = new Uint8Array(data.json);
  ui.lastJson = json;
  ui.results.hidden = false;
  for (const id of SECTIONS) $(id).hidden = false;
  const preserving = summary.preserved === summary.total;
  ui.verdict.className = preserving ? "preserving" : "lost";
  ui.verdictHu.textContent = summary.verdict;
  ui.verdictEn.textContent = `(${ENGLISH[summary.verdict]})`;
  ui.counts.textContent = `${summary.preserved} of ${summary.total} ` +
    "dependencies preserved.";
  drawDependencies(summary);
  drawRepairPending(preserving);
  ui.forms.tBodies[0].replaceChildren();
  ui.formsSchema.textContent = "Finding keys and normal forms\u2026";
  drawTableau(summary, new Uint8Array(data.tableau));
  drawJson(json);
}

function copyText(bytes, button) {
  const text = decodeBytes(bytes);
  const done = () => { button.textContent = "Copied"; };
  navigator.clipboard.writeText(text).then(done, () => {
    const area = document.createElement("textarea");
    area.value = text;
    document.body.appendChild(area);
    area.select();
    document.execCommand("copy");
    area.remove();
    done();
  });
  setTimeout(() => { button.textContent = "Copy"; }, 2000);
}

function takeFile(file) {
  file.arrayBuffer().then((buffer) => {
    fileBytes = new Uint8Array(buffer);
    ui.input.value = shownPart(fileBytes);
    ui.input.readOnly = true;
    ui.fileNote.hidden = false;
    ui.fileNote.textContent = `The input is the file ${file.name} ` +
      `(${fileBytes.length} bytes), byte for byte` +
      (fileBytes.length > SHOWN_BYTES ? "; its first part is shown." : ".");
    ui.editFile.hidden = false;
    check();
  }, () => showTrouble("Input filet nem tudtam olvasni."));
}

function editAsText() {
  fileBytes = null;
  ui.input.readOnly = false;
  ui.fileNote.hidden = true;
  ui.editFile.hidden = true;
  ui.file.value = "";
  ui.input.focus();
}

ui.run.addEventListener("click", check);
ui.cancel.addEventListener("click", () => {
  stopWorker();
  finish();
  setStatus("Cancelled.");
});
ui.input.addEventListener("input", () => {
  clearTimeout(autoTimer);
  if (ui.input.value.length <= AUTO_CHECK_LIMIT) {
    autoTimer = setTimeout(check, 300);
  } else {
    setStatus("Press Check to check this input.");
  }
});
ui.file.addEventListener("change", () => {
  if (ui.file.files.length > 0) takeFile(ui.file.files[0]);
});
ui.editFile.addEventListener("click", editAsText);
ui.dropZone.addEventListener("dragover", (event) => {
  event.preventDefault();
  ui.dropZone.classList.add("over");
});
ui.dropZone.addEventListener("dragleave", () => {
  ui.dropZone.classList.remove("over");
});
ui.dropZone.addEventListener("drop", (event) => {
  event.preventDefault();
  ui.dropZone.classList.remove("over");
  if (event.dataTransfer.files.length > 0) takeFile(event.dataTransfer.files[0]);
});
ui.copyRepaired.addEventListener("click",
  () => copyText(ui.lastRepaired, ui.copyRepaired));
ui.copyJson.addEventListener("click", () => copyText(ui.lastJson, ui.copyJson));
document.addEventListener("securitypolicyviolation",
  (event) => reportViolation(event.blockedURI));

ui.input.value = EXAMPLE;
check();
