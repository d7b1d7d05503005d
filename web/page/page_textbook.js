// The page's textbook answers: each lost dependency's counterexample (in
// the dependencies table), each component's projection (a column of the
// forms table), the minimal cover, the closure box and the comparison with
// another list, drawn with textContent only from what the workers sent.
// It stands between page_draw.js and page.js in the page's one script;
// page.js asks the questions (askClosure, askComparison) and wires the
// boxes (wireTextbook). Nothing is computed here; every answer is the
// module's.
"use strict";

const tb = {};
for (const [key, id] of Object.entries({
  coverSummary: "cover-summary", coverOutput: "cover-output", cover: "cover",
  copyCover: "copy-cover", downloadCover: "download-cover",
  closureNames: "closure-names", closureStatus: "closure-status",
  closureAnswer: "closure-answer", closureNote: "closure-note",
  closureSteps: "closure-steps", other: "other", otherFile: "other-file",
  otherNote: "other-note", editOther: "edit-other",
  compareStatus: "compare-status", compareAnswer: "compare-answer",
  compareNote: "compare-note", notImplied: "not-implied",
})) {
  tb[key] = document.getElementById(id);
}

// The projections of the latest check, as the forms table draws them: the
// summary's components, null while they are being found, or the message
// of the trouble met.
let projections = null;
let otherBytes = null;  // the bytes of a file taken as the other list, if any

function plural(count, one, many) {
  return `${count} ${count === 1 ? one : many}`;
}

// The two rows of a lost dependency's counterexample, over the columns the
// companion's text shows, the others elided as it elides them.
function counterexampleTable(c) {
  const table = document.createElement("table");
  table.className = "counterexample";
  const shown = c.columns.length;
  const elided = c.other_agree + c.other_differ > 0;
  const caption = document.createElement("caption");
  caption.textContent = "Counterexample: two rows every component's own " +
    "dependencies allow, that break this one" + (elided
    ? ` (${shown} of ${c.columns_total} columns; of the others, ` +
      `${c.other_agree} agree and ${c.other_differ} differ)` : "");
  table.appendChild(caption);
  const head = document.createElement("tr");
  head.appendChild(document.createElement("th"));
  for (const name of c.columns) {
    const th = document.createElement("th");
    th.scope = "col";
    th.textContent = name;
    head.appendChild(th);
  }
  if (elided) {
    const th = document.createElement("th");
    th.textContent = "\u2026";
    head.appendChild(th);
  }
  table.createTHead().appendChild(head);
  const body = table.createTBody();
  c.rows.forEach((values, r) => {
    const tr = body.insertRow();
    const th = document.createElement("th");
    th.scope = "row";
    th.textContent = `row ${r + 1}`;
    tr.appendChild(th);
    values.forEach((value, j) => {
      cell(tr, String(value), c.rows[0][j] !== c.rows[1][j] ? "differ" : "");
    });
    if (elided) cell(tr, "\u2026");
  });
  return table;
}

// The projection of the forms table's component k.
function projectionText(k) {
  if (projections === null) return "\u2026";
  if (typeof projections === "string") return projections;
  const p = projections[k];
  if (p === undefined) return "";
  const lines = p.projection.map((d) => d.text);
  if (p.projection_total === 0) lines.push("none");
  if (p.projection.length < p.projection_total) {
    lines.push(`\u2026 and ${p.projection_total - p.projection.length} more`);
  }
  if (!p.projection_complete) {
    lines.push("(not complete: each holds, but some that hold may follow " +
      "from none of these)");
  }
  return lines.join("\n");
}

// Writes the projections into the forms table's rows drawn so far, in
// lots; rows drawn later are made with theirs. The table's body says
// data-projected="true" once that is done.
function fillProjections() {
  const body = ui.forms.tBodies[0];
  inLots(tb.coverSummary, body.rows.length, (start, end) => {
    for (let k = start; k < end; ++k) {
      body.rows[k].cells[4].textContent = projectionText(k);
    }
  }, () => { body.dataset.projected = "true"; });
}

function drawTextbookPending() {
  projections = null;
  inLots(tb.coverSummary, 0, () => {});  // stops an earlier answer's lots
  ui.forms.tBodies[0].dataset.projected = "false";
  tb.coverOutput.hidden = true;
  tb.coverSummary.textContent = "Finding a minimal cover\u2026";
}

function drawTextbook(summary, cover) {
  projections = summary.components;
  fillProjections();
  tb.lastCover = cover;
  const count = summary.cover_total;
  tb.coverSummary.textContent = "A minimal cover of the whole list: " +
    plural(count, "dependency", "dependencies") + ", one name on each " +
    "right side, the same closures as the list, none that could be dropped" +
    (cover.length > SHOWN_BYTES
      ? "; the first part is shown, Copy and the download hold it all."
      : ".");
  tb.coverOutput.hidden = count === 0;
  tb.cover.value = shownPart(cover);
  setDownload(tb.downloadCover, cover, "text/plain");
}

function textbookTrouble(message) {
  projections = message;
  fillProjections();
  tb.coverSummary.textContent = message;
}

function drawClosurePending(text) {
  tb.closureStatus.textContent = text;
  tb.closureAnswer.textContent = "";
  tb.closureNote.hidden = true;
  drawRows(tb.closureSteps, 0, null);
}

function drawClosure(summary) {
  const c = summary.closure;
  tb.closureStatus.textContent = "";
  tb.closureAnswer.textContent =
    `closure of {${namesText(c.of)}}: {${namesText(c.names)}}`;
  drawRows(tb.closureSteps, c.steps.length, (k) => {
    const step = c.steps[k];
    const li = document.createElement("li");
    li.textContent = `line ${step.line}: ${step.text} adds ` +
      namesText(step.adds);
    return li;
  });
  tb.closureNote.hidden = c.steps.length === c.steps_total &&
    c.steps_total > 0;
  tb.closureNote.textContent = c.steps_total === 0
    ? "No dependency adds a name to these."
    : `The first ${c.steps.length} of ${c.steps_total} steps are shown.`;
}

function drawComparisonPending(text) {
  tb.compareStatus.textContent = text;
  tb.compareAnswer.textContent = "";
  tb.compareAnswer.className = "";
  tb.compareNote.hidden = true;
  tb.notImplied.hidden = true;
  drawRows(tb.notImplied.tBodies[0], 0, null);
}

function notImpliedRow(n) {
  const tr = document.createElement("tr");
  cell(tr, n.input === 1 ? "this input" : "the other list");
  cell(tr, String(n.line));
  cell(tr, n.text, "mono");
  cell(tr, `{${namesText(n.reached)}}`, "mono");
  cell(tr, namesText(n.missing), "mono lost");
  return tr;
}

function drawComparison(summary) {
  const total = summary.not_implied_total;
  tb.compareStatus.textContent = "";
  tb.compareAnswer.className = summary.equivalent ? "kept" : "lost";
  tb.compareAnswer.textContent = summary.equivalent
    ? "Equivalent: every set of names has the same closure under both lists."
    : `Not equivalent: ${plural(total, "dependency", "dependencies")} of ` +
      "one list the other does not imply.";
  tb.notImplied.hidden = total === 0;
  const items = summary.not_implied;
  drawRows(tb.notImplied.tBodies[0], items.length,
    (k) => notImpliedRow(items[k]));
  tb.compareNote.hidden = items.length === total;
  tb.compareNote.textContent = `The first ${items.length} of ${total} are ` +
    "shown.";
}

// The other list's bytes: a file's, or the text area's as UTF-8; null when
// there is nothing to compare with.
function otherListBytes() {
  if (otherBytes !== null) return otherBytes.slice();
  return tb.other.value === "" ? null : new TextEncoder().encode(tb.other.value);
}

function takeOtherFile(file) {
  file.arrayBuffer().then((buffer) => {
    otherBytes = new Uint8Array(buffer);
    tb.other.value = shownPart(otherBytes);
    tb.other.readOnly = true;
    tb.otherNote.hidden = false;
    tb.otherNote.textContent = `The other list is the file ${file.name} ` +
      `(${otherBytes.length} bytes), byte for byte` +
      (otherBytes.length > SHOWN_BYTES ? "; its first part is shown." : ".");
    tb.editOther.hidden = false;
    askComparison();
  }, () => drawComparisonPending("The file could not be read."));
}

function editOtherAsText() {
  otherBytes = null;
  tb.other.readOnly = false;
  tb.otherNote.hidden = true;
  tb.editOther.hidden = true;
  tb.otherFile.value = "";
  tb.other.focus();
}

// The boxes' own events: the closure asked and the lists compared again
// as they are typed, the other list taken from a file, the cover copied.
function wireTextbook() {
  let closureTimer = 0;
  let otherTimer = 0;
  tb.closureNames.addEventListener("input", () => {
    clearTimeout(closureTimer);
    closureTimer = setTimeout(askClosure, 300);
  });
  tb.other.addEventListener("input", () => {
    clearTimeout(otherTimer);
    otherTimer = setTimeout(askComparison, 300);
  });
  tb.otherFile.addEventListener("change", () => {
    if (tb.otherFile.files.length > 0) takeOtherFile(tb.otherFile.files[0]);
  });
  tb.editOther.addEventListener("click", editOtherAsText);
  tb.copyCover.addEventListener("click",
    () => copyText(tb.lastCover, tb.copyCover));
}
