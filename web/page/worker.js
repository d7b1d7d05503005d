// The page's worker: runs the module on one input at a time, so that the
// page never waits on it. The module's own script stands before this one.
//
// In:  {id, bytes}  (an ArrayBuffer of the input)
// Out: {id, type: "progress", phase, done, of}
//      {id, type: "done", message, summary, json, repaired, tableau}
//      {id, type: "failed", text}
//      {type: "violation", uri}  (a request the policy refused)
// `message` is the companion's message for trouble (or null), `summary`
// the parsed summary; the rest are ArrayBuffers of bytes, handed over.
"use strict";

let moduleReady = null;

// Anything the worker would fetch is refused by the page's policy; say so.
self.addEventListener("securitypolicyviolation", (event) => {
  self.postMessage({ type: "violation", uri: event.blockedURI });
});

self.onmessage = (event) => {
  const { id, bytes } = event.data;
  if (moduleReady === null) {
    // Compiled at once, the module may come back itself or as a promise.
    const made = FdpreserveModule();
    moduleReady = Promise.resolve(made.ready || made);
  }
  moduleReady.then((module) => {
    const progress = (phase, done, of) =>
      self.postMessage({ id, type: "progress", phase, done, of });
    let answer;
    try {
      answer = module.analyse(new Uint8Array(bytes), progress);
    } catch (error) {
      self.postMessage({ id, type: "failed", text: String(error) });
      return;
    }
    const message = answer.message === null ? null
      : new TextDecoder("iso-8859-2").decode(answer.message);
    const summary = message === null
      ? JSON.parse(new TextDecoder().decode(answer.summary)) : null;
    const buffers = [answer.json, answer.repaired, answer.tableau]
      .map((array) => array.buffer);
    self.postMessage({
      id, type: "done", message, summary,
      json: buffers[0], repaired: buffers[1], tableau: buffers[2],
    }, buffers);
  }, (error) => {
    self.postMessage({ id, type: "failed", text: String(error) });
  });
};
