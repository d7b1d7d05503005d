// The page: takes the input as bytes (from the text area, a file picked or
// dropped), hands it to the worker, and draws what comes back
// (page_draw.js, before this file in the page's one script). Nothing is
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
