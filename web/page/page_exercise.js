// The page's exercises: an input made up with the properties of the
// form, loaded as the page's input, and its answer key, drawn hidden until
// asked, with textContent only from what the worker sent. It stands
// between page_design.js and page.js in the page's one script; page.js
// asks for the exercise (newExercise) and wires the form (wireExercise).
// Nothing is computed here; every answer is the module's.
"use strict";

const ex = {};
for (const [key, id] of Object.entries({
  form: "exercise-form", status: "exercise-status", asked: "exercise-asked",
  showAnswers: "show-answers", answers: "exercise-answers",
  answersVerdict: "answers-verdict", answersLost: "answers-lost",
  answersJoin: "answers-join", answersForms: "answers-forms",
})) {
  ex[key] = document.getElementById(id);
}

// The form's fields of numbers, as --exercise names their properties.
const EXERCISE_FIELDS = [
  ["names", "exercise-names"], ["dependencies", "exercise-dependencies"],
  ["components", "exercise-components"], ["lost", "exercise-lost"],
];

// The argument of --exercise the form asks: its properties in the order
// the form lists them, those left empty (or "any") left out.
function exerciseAsked() {
  const items = [];
  const value = (id) => document.getElementById(id).value.trim();
  for (const [name, id] of EXERCISE_FIELDS) {
    if (value(id) !== "") items.push(`${name}=${value(id)}`);
  }
  if (value("exercise-join") !== "") items.push(value("exercise-join"));
  if (value("exercise-form-asked") !== "") {
    items.push(`form=${value("exercise-form-asked")}`);
  }
  if (value("exercise-seed") !== "") items.push(`seed=${value("exercise-seed")}`);
  return items.join(",");
}

function drawExercisePending(asked) {
  ex.status.textContent = "Making up an exercise\u2026";
  ex.asked.textContent = `fdpreserve-explain --exercise ${asked}`;
  ex.showAnswers.disabled = true;
  showAnswers(false);
}

function exerciseTrouble(text) {
  ex.status.textContent = text +
    (ENGLISH[text] ? ` (${ENGLISH[text]})` : "");
}

function showAnswers(shown) {
  ex.answers.hidden = !shown;
  ex.showAnswers.textContent = shown ? "Hide answers" : "Show answers";
  ex.showAnswers.setAttribute("aria-expanded", String(shown));
}

function answersFormsRow(c) {
  const tr = componentKeysRow(c);
  cell(tr, c.normal_form === null ? c.reason : FORM_NAMES[c.normal_form]);
  return tr;
}

// The answer key, drawn hidden: `key.answers` is the document of --json
// --lossless --normal-forms for the input made up.
function drawAnswers(key) {
  const a = key.answers;
  const preserving = a.preserved === a.total;
  ex.status.textContent = `Made up in ${plural(key.exercise.tries,
    "try", "tries")}; the input above is the exercise.`;
  ex.answersVerdict.textContent = `${a.preserved} of ${a.total} ` +
    "dependencies preserved: " + (preserving ? "dependency-preserving."
      : "not dependency-preserving.");
  const lost = a.dependencies.filter((d) => !d.preserved);
  drawRows(ex.answersLost, lost.length, (k) => {
    const li = document.createElement("li");
    li.textContent = `line ${lost[k].line}: ${lost[k].text} is lost`;
    return li;
  });
  ex.answersJoin.textContent = a.lossless ? "The join is lossless."
    : "The join is lossy.";
  drawRows(ex.answersForms.tBodies[0], a.components.length,
    (k) => answersFormsRow(a.components[k]));
  ex.showAnswers.disabled = false;
}

// The form's own events: `ask()` asks for the exercise it holds.
function wireExercise(ask) {
  ex.form.addEventListener("submit", (event) => {
    event.preventDefault();
    ask();
  });
  ex.showAnswers.addEventListener("click",
    () => showAnswers(ex.answers.hidden));
}
