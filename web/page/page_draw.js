// The page's drawing of an answer: the verdict's tables (the dependencies,
// the repair, the tableau, the keys and forms) and the JSON, from what the
// worker sent. It writes with textContent only; page_textbook.js (the
// textbook answers) and page.js, which follow it in the page's one script,
// hold the rest: page.js the input, the workers and the buttons.
"use strict";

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
// must answer meanwhile.
const ROWS_A_TASK = 100;

// Calls lot(start, end) on [0, count) a hundred at a time, each lot in a
// task of its own, then done(). A later call with the same `owner` (an
// element) stops the lots of an earlier one.
function inLots(owner, count, lot, done) {
  const run = owner.lots = (owner.lots || 0) + 1;
  const from = (start) => {
    if (owner.lots !== run) return;
    const end = Math.min(start + ROWS_A_TASK, count);
    lot(start, end);
    if (end < count) {
      setTimeout(() => from(end), 0);
    } else if (done) {
      done();
    }
  };
  from(0);
}

// Draws makeRow(k) for every k below `count` into `body`, in lots. The
// body says data-complete="true" once every row of the latest answer is
// drawn.
function drawRows(body, count, makeRow) {
  body.replaceChildren();
  body.dataset.complete = "false";
  inLots(body, count, (start, end) => {
    const rows = document.createDocumentFragment();
    for (let k = start; k < end; ++k) rows.appendChild(makeRow(k));
    body.appendChild(rows);
  }, () => { body.dataset.complete = "true"; });
}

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
    why.appendChild(counterexampleTable(d.counterexample));
  }
  return tr;
}

function drawDependencies(summary) {
  drawRows(ui.dependencies.tBodies[0], summary.dependencies.length,
    (k) => dependencyRow(summary, summary.dependencies[k]));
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

// As many components as the summaries hold (SummaryLimits).
const SHOWN_COMPONENTS = 1000;

const FORM_NAMES = {
  BCNF: "BCNF", "3NF": "3NF", "2NF": "2NF", "1NF": "1NF (not 2NF)",
};

// A component's row as far as its keys: its line and names, then its keys.
function componentKeysRow(c) {
  const tr = document.createElement("tr");
  const th = document.createElement("th");
  th.scope = "row";
  th.textContent = `line ${c.line} {${namesText(c.names)}}`;
  tr.appendChild(th);
  cell(tr, keysText(c.keys, c.keys_complete), "mono");
  return tr;
}

function formsRow(c, k) {
  const tr = componentKeysRow(c);
  cell(tr, c.normal_form === null ? c.reason : FORM_NAMES[c.normal_form],
    c.normal_form === "BCNF" ? "kept" : "");
  cell(tr, c.violations.map((v) => `violates ${v.form}: ` +
    `${namesText(v.left)}->${namesText(v.right)}`).join("\n"));
  cell(tr, projectionText(k), "projection");
  return tr;
}

// Forms come as `fdpreserve-explain --json --normal-forms` gives them; each
// component's projection (page_textbook.js) comes after them, or while
// their rows are drawn.
function drawForms(summary) {
  ui.formsSchema.textContent = "Keys of all the names: " +
    keysText(summary.schema_keys, summary.schema_keys_complete);
  const shown = Math.min(summary.components.length, SHOWN_COMPONENTS);
  drawRows(ui.forms.tBodies[0], shown,
    (k) => formsRow(summary.components[k], k));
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
  drawRows(ui.forms.tBodies[0], 0, null);
  ui.formsSchema.textContent = "Finding keys and normal forms\u2026";
  drawTextbookPending();
  drawTableau(summary, new Uint8Array(data.tableau));
  drawJson(json);
}
