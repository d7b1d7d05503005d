// The page's worker: runs the module on one question at a time, so that
// the page never waits on it. The page starts one worker for each kind of
// question (the check, the closure, the comparison, the design, the
// exercise); the module's own script stands before this one.
//
// In:  {id, kind: "check", bytes}  (an ArrayBuffer of the input)
//      {id, kind: "closure", bytes, names}  (names a string)
//      {id, kind: "compare", bytes, other}  (other an ArrayBuffer)
//      {id, kind: "design", bytes, bcnf}  (bcnf a boolean)
//      {id, kind: "exercise", asked}  (the argument of --exercise)
// Out: {id, type: "progress", phase, done, of}
//      for a check: {id, type: "done", message, summary, json, tableau}
//      and, when a dependency is lost, the repair after it:
//      {id, type: "repaired", message, summary, repaired}
//      then the keys and normal forms:
//      {id, type: "forms", message, summary}
//      then, last, since a wide component's takes long, the minimal cover
//      and the projections: {id, type: "textbook", message, summary, cover}
//      for a closure: {id, type: "closure", message, summary}
//      for a comparison: {id, type: "compare", message, summary}
//      for a design: {id, type: "design", message, summary, designed,
//      notes, all_preserved}, the summary the document of --json
//      for an exercise: {id, type: "exercise", message, summary, input},
//      the summary its answer key (the document of --exercise --json)
//      {id, type: "failed", text}
//      {type: "violation", uri}  (a request the policy refused)
// `message` is the companion's message for trouble (or null), `summary`
// the parsed summary; the rest are ArrayBuffers of bytes, handed over,
// and booleans.
"use strict";

let moduleReady = null;

// Anything the worker would fetch is refused by the page's policy; say so.
self.addEventListener("securitypolicyviolation", (event) => {
  self.postMessage({ type: "violation", uri: event.blockedURI });
});

// Posts the answer of one of the module's runs: its message decoded, its
// summary parsed, its other members' bytes as buffers handed over.
function post(id, type, answer) {
  const message = answer.message === null ? null
    : new TextDecoder("iso-8859-2").decode(answer.message);
  const reply = { id, type, message, summary: null };
  const buffers = [];
  for (const [key, value] of Object.entries(answer)) {
    if (key === "message" || key === "summary") continue;
    if (!(value instanceof Uint8Array)) {
      reply[key] = value;
      continue;
    }
    reply[key] = value.buffer;
    buffers.push(value.buffer);
  }
  if (message === null) {
    reply.summary = JSON.parse(new TextDecoder().decode(answer.summary));
  }
  self.postMessage(reply, buffers);
  return reply;
}

self.onmessage = (event) => {
  const { id, kind, bytes } = event.data;
  if (moduleReady === null) {
    // Compiled at once, the module may come back itself or as a promise.
    const made = FdpreserveModule();
    moduleReady = Promise.resolve(made.ready || made);
  }
  moduleReady.then((module) => {
    const progress = (phase, done, of) =>
      self.postMessage({ id, type: "progress", phase, done, of });
    try {
      if (kind === "exercise") {
        post(id, "exercise", module.exercise(event.data.asked));
        return;
      }
      const input = new Uint8Array(bytes);
      if (kind === "closure") {
        post(id, "closure", module.closure(input, event.data.names, progress));
        return;
      }
      if (kind === "compare") {
        const other = new Uint8Array(event.data.other);
        post(id, "compare", module.compare(input, other, progress));
        return;
      }
      if (kind === "design") {
        post(id, "design", module.design(input, event.data.bcnf, progress));
        return;
      }
      const found = post(id, "done", module.analyse(input, progress));
      if (found.message !== null) return;
      if (found.summary.preserved < found.summary.total) {
        post(id, "repaired", module.repair(input, progress));
      }
      post(id, "forms", module.forms(input, progress));
      post(id, "textbook", module.textbook(input, progress));
    } catch (error) {
      self.postMessage({ id, type: "failed", text: String(error) });
    }
  }, (error) => {
    self.postMessage({ id, type: "failed", text: String(error) });
  });
};
