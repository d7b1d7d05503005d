// The page's designs: the 3NF synthesis or the BCNF decomposition of
// every name of the input, with how each component arose, the
// dependencies it does not preserve and the designed input, drawn with
// textContent only from what the workers sent. It stands between
// page_textbook.js and page.js in the page's one script; page.js asks the
// questions (design) and wires the buttons (wireDesign). Nothing is
// computed here; every answer is the module's.
"use strict";

const dz = {};
for (const [key, id] of Object.entries({
  section: "design-section", heading: "design-heading",
  status: "design-status", answer: "design-answer", hu: "design-hu",
  en: "design-en", result: "design-result", bcnf: "design-bcnf",
  bcnfComponents: "bcnf-components", notesHeading: "design-notes-heading",
  notes: "design-notes", synthesisComponents: "synthesis-components",
  note: "design-note", designed: "designed", load: "load-designed",
  copy: "copy-designed", download: "download-designed",
})) {
  dz[key] = document.getElementById(id);
}

// As many lines of the notes as the page lists.
const SHOWN_NOTES = 1000;
// As many pairs of the cover as a synthesis component's cell lists.
const SHOWN_PAIRS = 100;

// A message of the module, as the verdict shows one: the Hungarian text,
// then the English in parentheses.
function showMessage(hu, en, text) {
  hu.textContent = text;
  en.textContent = ENGLISH[text] ? `(${ENGLISH[text]})` : "";
}

function drawDesignPending(bcnf) {
  dz.section.hidden = false;
  dz.heading.textContent = bcnf ? "BCNF decomposition" : "3NF synthesis";
  dz.status.textContent = "Designing\u2026";
  dz.answer.className = "";
  showMessage(dz.hu, dz.en, "");
  dz.result.hidden = true;
}

function designTrouble(text) {
  dz.status.textContent = "";
  dz.answer.className = "trouble";
  showMessage(dz.hu, dz.en, text);
  dz.result.hidden = true;
}

function pairText(pair) {
  return `${namesText(pair.left)}->${namesText(pair.right)} ` +
    `(line ${pair.line})`;
}

function synthesisRow(synthesis, k) {
  const tr = document.createElement("tr");
  const arose = synthesis.arose[k];
  cell(tr, String(k + 1));
  cell(tr, namesText(synthesis.components[k]), "mono");
  const lines = [];
  if (arose.key) {
    lines.push("a key of all the names, since no other component holds one");
  }
  const pairs = arose.groups;
  if (pairs.length > 0) lines.push("holds:");
  for (const pair of pairs.slice(0, SHOWN_PAIRS)) lines.push(pairText(pair));
  if (pairs.length > SHOWN_PAIRS) {
    lines.push(`\u2026 and ${pairs.length - SHOWN_PAIRS} more`);
  }
  cell(tr, lines.join("\n"), "arose");
  return tr;
}

const CERTIFIED = {
  "every part": "in BCNF: the closure of every part checked",
  "no pair": "in BCNF: no two names of which one follows from the others " +
    "but the second",
};

function bcnfRow(doc, k) {
  const tr = document.createElement("tr");
  const from = doc.bcnf.from[k];
  cell(tr, String(k + 1));
  cell(tr, namesText(doc.bcnf.components[k]), "mono");
  cell(tr, `component ${from + 1} {` +
    `${namesText(doc.synthesis.components[from])}}\n` +
    (CERTIFIED[doc.bcnf.certified[k]] || doc.bcnf.certified[k]), "arose");
  return tr;
}

// The answer of a design: `data.summary` is the document of --json.
function drawDesign(data) {
  const doc = data.summary;
  const bcnf = doc.bcnf !== undefined;
  const synthesis = doc.synthesis;
  const components = bcnf ? doc.bcnf.components : synthesis.components;
  dz.status.textContent = "";
  dz.answer.className = data.all_preserved ? "preserving" : "lost";
  showMessage(dz.hu, dz.en, "");
  dz.hu.textContent = (bcnf
    ? "A lossless decomposition into BCNF: "
    : "A 3NF synthesis, lossless: ") +
    plural(components.length, "component", "components") + "; " +
    (data.all_preserved ? "it preserves every dependency."
      : "it does not preserve every dependency.");
  dz.result.hidden = false;
  dz.bcnf.hidden = !bcnf;
  const shownBcnf = bcnf ? Math.min(components.length, SHOWN_COMPONENTS) : 0;
  drawRows(dz.bcnfComponents.tBodies[0], shownBcnf, (k) => bcnfRow(doc, k));
  const shown = Math.min(synthesis.components.length, SHOWN_COMPONENTS);
  drawRows(dz.synthesisComponents.tBodies[0], shown,
    (k) => synthesisRow(synthesis, k));
  const cut = shown < synthesis.components.length ||
    shownBcnf < components.length;
  dz.note.hidden = !cut;
  dz.note.textContent = `The first ${SHOWN_COMPONENTS} components of each ` +
    "table are shown; the designed input holds them all.";
  const notes = decodeBytes(new Uint8Array(data.notes)).split("\n");
  if (notes[notes.length - 1] === "") notes.pop();
  dz.notesHeading.hidden = notes.length === 0;
  drawRows(dz.notes, Math.min(notes.length, SHOWN_NOTES) +
    (notes.length > SHOWN_NOTES ? 1 : 0), (k) => {
    const li = document.createElement("li");
    li.textContent = k < SHOWN_NOTES ? notes[k]
      : `\u2026 and ${notes.length - SHOWN_NOTES} more`;
    return li;
  });
  const designed = new Uint8Array(data.designed);
  dz.lastDesigned = designed;
  dz.designed.value = shownPart(designed);
  setDownload(dz.download, designed, "text/plain");
}

// The design's own buttons; `load(bytes, what)` takes bytes as the page's
// input.
function wireDesign(load) {
  dz.load.addEventListener("click",
    () => load(dz.lastDesigned, "the designed input"));
  dz.copy.addEventListener("click", () => copyText(dz.lastDesigned, dz.copy));
}
