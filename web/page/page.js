// The page: takes the input as bytes (from the text area, a file picked or
// dropped, a design or an exercise loaded), hands it to the workers with
// the questions of the closure box, of the comparison and of the design
// buttons, asks for exercises, and draws what comes back (page_draw.js,
// page_textbook.js, page_design.js and page_exercise.js, before this file
// in the page's one script). Nothing is computed here; every answer is the module's.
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
  "A k\u00e9rt feladatot nem \u00e9rtem.":
    "The exercise asked is not understood.",
  "Ilyen feladatot nem tal\u00e1ltam.": "No such exercise was found.",
};

const SECTIONS = ["dependencies-section", "repair-section", "lossless-section",
  "forms-section", "cover-section", "closure-section", "compare-section",
  "json-section", "counts"];

let fileBytes = null;  // the bytes of a file taken as the input, if any
let nextId = 1;
let autoTimer = 0;
const urls = [];

// The input of the latest check: the closure and the comparison are asked
// of it, even while the text area holds an edit not checked yet.
let checked = { file: null, text: "" };

function checkedBytes() {
  return checked.file !== null ? checked.file.slice()
    : new TextEncoder().encode(checked.text);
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

// A worker for each kind of question (the check, the closure, the
// comparison, the design, the exercise), so that a question asked again ends only the run it
// replaces. `start` ends the run under way, if any, and asks the worker
// (started when there is none); `onMessage` is given what the worker sends
// of the latest question, its failure as {type: "failed", text}.
class Runner {
  constructor(onMessage) {
    this.onMessage = onMessage;
    this.worker = null;
    this.id = 0;
    this.busy = false;
  }

  start(question, transfer) {
    if (this.busy) this.stop();
    if (this.worker === null) this.worker = this.startWorker();
    this.id = nextId++;
    this.busy = true;
    this.worker.postMessage(Object.assign({ id: this.id }, question),
      transfer);
    updateCancel();
  }

  startWorker() {
    const source = document.getElementById("worker-source").textContent;
    const url = URL.createObjectURL(new Blob([source],
      { type: "text/javascript" }));
    const started = new Worker(url);
    URL.revokeObjectURL(url);
    started.onmessage = (event) => this.receive(event.data);
    started.onerror = (event) => {
      event.preventDefault();
      this.receive({ id: this.id, type: "failed",
        text: event.message || "unknown" });
    };
    return started;
  }

  receive(data) {
    if (data.type === "violation") {
      reportViolation(data.uri);
    } else if (this.busy && data.id === this.id) {
      this.onMessage(data);
    }
  }

  stop() {
    if (this.worker !== null) this.worker.terminate();
    this.worker = null;
    this.busy = false;
    updateCancel();
  }

  // The latest question is answered.
  done() {
    this.busy = false;
    updateCancel();
  }
}

const checkRunner = new Runner(onCheckMessage);
const closureRunner = new Runner(onClosureMessage);
const compareRunner = new Runner(onCompareMessage);
const designRunner = new Runner(onDesignMessage);
const exerciseRunner = new Runner(onExerciseMessage);
const RUNNERS = [checkRunner, closureRunner, compareRunner, designRunner,
  exerciseRunner];

function updateCancel() {
  ui.cancel.disabled = !RUNNERS.some((runner) => runner.busy);
}

function check() {
  clearTimeout(autoTimer);
  checked = { file: fileBytes, text: ui.input.value };
  const bytes = checkedBytes();
  checkRunner.start({ kind: "check", bytes: bytes.buffer }, [bytes.buffer]);
  ui.progress.hidden = false;
  ui.progress.removeAttribute("value");
  setStatus("Reading\u2026");
  askClosure();
  askComparison();
}

function askClosure() {
  const bytes = checkedBytes();
  drawClosurePending("Finding the closure\u2026");
  closureRunner.start({ kind: "closure", bytes: bytes.buffer,
    names: tb.closureNames.value }, [bytes.buffer]);
}

function askComparison() {
  const other = otherListBytes();
  if (other === null) {
    if (compareRunner.busy) compareRunner.stop();
    drawComparisonPending("Type or open another list to compare this " +
      "one's with.");
    return;
  }
  const bytes = checkedBytes();
  drawComparisonPending("Comparing the two lists\u2026");
  compareRunner.start({ kind: "compare", bytes: bytes.buffer,
    other: other.buffer }, [bytes.buffer, other.buffer]);
}

// The input as it stands (not only as last checked), designed anew.
function design(bcnf) {
  const bytes = fileBytes !== null ? fileBytes.slice()
    : new TextEncoder().encode(ui.input.value);
  drawDesignPending(bcnf);
  designRunner.start({ kind: "design", bytes: bytes.buffer, bcnf },
    [bytes.buffer]);
}

function newExercise() {
  const asked = exerciseAsked();
  drawExercisePending(asked);
  exerciseRunner.start({ kind: "exercise", asked });
}

function finish() {
  checkRunner.done();
  ui.progress.hidden = true;
}

const PHASES = {
  reading: "Reading\u2026", testing: "Testing the dependencies\u2026",
  deriving: "Deriving", chasing: "Chasing the tableau\u2026",
  repairing: "Planning the repair\u2026",
  forms: "Finding keys and normal forms\u2026",
  textbook: "Finding a minimal cover and the projections\u2026",
  designing: "Designing\u2026",
};

function reportViolation(uri) {
  console.error(`blocked by the page's policy: ${uri}`);
}

function onCheckMessage(data) {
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
    if (data.message !== null) {
      ui.formsSchema.textContent = data.message;
    } else {
      drawForms(data.summary);
    }
    return;
  }
  if (data.type === "textbook") {
    finish();
    if (data.message !== null) {
      textbookTrouble(data.message);
    } else {
      drawTextbook(data.summary, new Uint8Array(data.cover));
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
    draw(data);  // the repair, the forms and the cover come after
  }
}

// A closure's or a comparison's answer, its trouble, or its failure.
function answered(runner, data, pending, draw) {
  if (data.type === "progress") return;
  runner.done();
  if (data.type === "failed") {
    pending("The page's module failed: " + data.text);
  } else if (data.message !== null) {
    pending(data.message);
  } else {
    draw(data.summary);
  }
}

function onDesignMessage(data) {
  answered(designRunner, data, designTrouble, () => drawDesign(data));
}

function onExerciseMessage(data) {
  answered(exerciseRunner, data, exerciseTrouble, (key) => {
    drawAnswers(key);
    loadExercise(new Uint8Array(data.input));
  });
}

function onClosureMessage(data) {
  answered(closureRunner, data, drawClosurePending, drawClosure);
}

function onCompareMessage(data) {
  answered(compareRunner, data, drawComparisonPending, drawComparison);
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

// Takes `bytes` as the input, byte for byte; `what` names them in the
// note above the text area.
function takeFileBytes(bytes, what) {
  fileBytes = bytes;
  ui.input.value = shownPart(fileBytes);
  ui.input.readOnly = true;
  ui.fileNote.hidden = false;
  ui.fileNote.textContent = `The input is ${what} ` +
    `(${fileBytes.length} bytes), byte for byte` +
    (fileBytes.length > SHOWN_BYTES ? "; its first part is shown." : ".");
  ui.editFile.hidden = false;
}

function takeFile(file) {
  file.arrayBuffer().then((buffer) => {
    takeFileBytes(new Uint8Array(buffer), `the file ${file.name}`);
    check();
  }, () => showTrouble("Input filet nem tudtam olvasni."));
}

function leaveFile() {
  fileBytes = null;
  ui.input.readOnly = false;
  ui.fileNote.hidden = true;
  ui.editFile.hidden = true;
  ui.file.value = "";
}

// Takes `bytes` (a design's, an exercise's) as the input: as text to edit
// when the text area holds them whole and unchanged (a text area turns
// each carriage return into a line feed), else as a file's.
function takeBytes(bytes, what) {
  let text = null;
  try {
    text = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch (error) {
    text = null;
  }
  if (text === null || text.includes("\r") || bytes.length > SHOWN_BYTES) {
    takeFileBytes(bytes, what);
    return;
  }
  leaveFile();
  ui.input.value = text;
}

// A design's input, checked at once.
function loadDesigned(bytes, what) {
  takeBytes(bytes, what);
  check();
}

// An exercise's input, left for the user to answer: the answers of the
// previous input are put away until Check is pressed.
function loadExercise(bytes) {
  clearTimeout(autoTimer);
  if (checkRunner.busy) checkRunner.stop();
  finish();
  takeBytes(bytes, "the exercise made up");
  ui.results.hidden = true;
  $("design-section").hidden = true;
  setStatus("Press Check once the exercise is answered.");
}

function editAsText() {
  leaveFile();
  ui.input.focus();
}

ui.run.addEventListener("click", check);
$("synthesize").addEventListener("click", () => design(false));
$("bcnf").addEventListener("click", () => design(true));

ui.cancel.addEventListener("click", () => {
  for (const runner of RUNNERS) {
    if (!runner.busy) continue;
    runner.stop();
    if (runner === closureRunner) drawClosurePending("Cancelled.");
    if (runner === compareRunner) drawComparisonPending("Cancelled.");
    if (runner === designRunner) designTrouble("Cancelled.");
    if (runner === exerciseRunner) exerciseTrouble("Cancelled.");
  }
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
wireTextbook();
wireDesign(loadDesigned);
wireExercise(newExercise);

ui.input.value = EXAMPLE;
check();
