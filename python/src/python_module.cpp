// python_module.cpp: the Python module fdpreserve (pybind11): fdpreserve's
// report and the companion's runs on bytes (fdpreserve/explain.h), each
// call one run on one thread with the interpreter's lock let go, giving
// back the very bytes the programs write, or their JSON documents as
// Python objects (the document's own order kept in every dict).
//
// An input is bytes as they are, or a str as its UTF-8 bytes. The trouble
// a run meets is raised as fdpreserve.Error, a ValueError, whose text is
// the program's message decoded from ISO 8859-2 and whose message_bytes
// are its bytes; running out of memory is the program's message too.
#include <pybind11/pybind11.h>

#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <utility>

#include "fdpreserve/explain.h"
#include "fdpreserve/messages.h"
#include "python_report.h"

namespace py = pybind11;

namespace fdpreserve::internal {

namespace {

// The trouble a run met: the program's message, in ISO 8859-2.
struct Trouble {
  std::string message;
};

void raise_trouble(const std::string& message) {
  if (!message.empty()) throw Trouble{message};
}

// The bytes `data` stands for: a str's UTF-8 bytes, or the bytes of
// anything with a buffer (bytes, bytearray, memoryview).
std::string bytes_of(const py::handle& data, const char* what) {
  PyObject* object = data.ptr();
  if (PyUnicode_Check(object)) {
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(object, &size);
    if (utf8 == nullptr) throw py::error_already_set();
    return std::string(utf8, static_cast<std::size_t>(size));
  }
  if (PyObject_CheckBuffer(object)) {
    Py_buffer view;
    if (PyObject_GetBuffer(object, &view, PyBUF_SIMPLE) != 0) {
      throw py::error_already_set();
    }
    std::string bytes(static_cast<const char*>(view.buf),
                      static_cast<std::size_t>(view.len));
    PyBuffer_Release(&view);
    return bytes;
  }
  throw py::type_error(std::string(what) + " must be bytes or str, not " +
                       Py_TYPE(object)->tp_name);
}

// An option's argument, as a command line gives it: no NUL byte.
std::string argument_of(const py::handle& value, const char* what) {
  std::string text = bytes_of(value, what);
  if (text.find('\0') != std::string::npos) {
    throw py::value_error(std::string(what) +
                          " holds a NUL byte, which no argument can");
  }
  return text;
}

// The options of every run: one thread, so that running out of memory is
// met on the caller's, where it is caught.
ExplainOptions module_options() {
  ExplainOptions options;
  options.threads = 1;
  return options;
}

// No summary is wanted: nothing is drawn.
constexpr SummaryLimits kNoSummary{0, 0, 0, 0, 0};

// Runs `run` with the interpreter's lock let go, and gives back the
// message of running out of memory when it does.
template <typename Result, typename Run>
Result run_unlocked(Run run) {
  py::gil_scoped_release unlocked;
  Result result;
  try {
    result = run();
  } catch (const std::bad_alloc&) {
    result = Result();
    result.message = kOutOfMemory;
  }
  return result;
}

// A JSON document as Python objects, as json.loads makes them.
py::object objects_of(const std::string& document) {
  return py::module_::import("json").attr("loads")(py::bytes(document));
}

py::object document_or_bytes(const std::string& output, bool json) {
  if (json) return objects_of(output);
  return py::bytes(output);
}

py::tuple check(const py::object& data) {
  const std::string bytes = bytes_of(data, "data");
  CheckedBytes checked =
      run_unlocked<CheckedBytes>([&] { return check_bytes(bytes); });
  raise_trouble(checked.message);
  return py::make_tuple(checked.preserving, py::bytes(checked.report));
}

py::object explain(const py::object& data, bool why, bool lossless,
                   bool normal_forms, bool project, bool counterexamples,
                   const py::object& closure, bool cover, bool json) {
  const std::string bytes = bytes_of(data, "data");
  std::string names;
  ExplainOptions options = module_options();
  options.why = why;
  options.lossless = lossless;
  options.normal_forms = normal_forms;
  options.project = project;
  options.counterexamples = counterexamples;
  options.cover = cover;
  options.json = json;
  if (!closure.is_none()) {
    names = argument_of(closure, "closure");
    options.closure = names.c_str();
  }
  ExplainedBytes found = run_unlocked<ExplainedBytes>(
      [&] { return explain_bytes(bytes, options, kNoSummary, {}); });
  raise_trouble(found.message);
  return document_or_bytes(found.output, json);
}

py::bytes repair(const py::object& data) {
  const std::string bytes = bytes_of(data, "data");
  RepairedBytes repaired = run_unlocked<RepairedBytes>(
      [&] { return repair_bytes(bytes, module_options(), kNoSummary, {}); });
  raise_trouble(repaired.message);
  return py::bytes(repaired.repaired);
}

py::object design(const py::object& data, bool bcnf, bool json) {
  const std::string bytes = bytes_of(data, "data");
  ExplainOptions options = module_options();
  options.synthesize = !bcnf;
  options.bcnf = bcnf;
  options.json = json;
  DesignedBytes designed = run_unlocked<DesignedBytes>(
      [&] { return design_bytes(bytes, options, {}); });
  raise_trouble(designed.message);
  return document_or_bytes(designed.output, json);
}

py::object equivalent(const py::object& data, const py::object& other,
                      bool json) {
  const std::string bytes = bytes_of(data, "data");
  const std::string other_bytes = bytes_of(other, "other");
  ExplainOptions options = module_options();
  options.json = json;
  EquivalenceOfBytes compared = run_unlocked<EquivalenceOfBytes>([&] {
    return equivalence_of_bytes(bytes, other_bytes, options, kNoSummary, {});
  });
  raise_trouble(compared.message);
  return document_or_bytes(compared.output, json);
}

py::object exercise(const py::object& properties, bool json) {
  const std::string asked = argument_of(properties, "properties");
  ExerciseBytes made = run_unlocked<ExerciseBytes>(
      [&] { return exercise_bytes(asked.c_str(), json); });
  raise_trouble(made.message);
  return json ? objects_of(made.answers) : py::object(py::bytes(made.input));
}

}  // namespace

}  // namespace fdpreserve::internal

PYBIND11_MODULE(fdpreserve, module) {
  using namespace fdpreserve::internal;
  module.doc() =
      "fdpreserve and fdpreserve-explain on bytes in memory: each call "
      "gives what the program writes for a file of those bytes.";
  module.attr("__version__") = FDPRESERVE_VERSION;

  static py::exception<Trouble> error(module, "Error", PyExc_ValueError);
  error.doc() =
      "The trouble a run met: the program's message, decoded from ISO "
      "8859-2; its bytes are message_bytes.";
  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      if (thrown) std::rethrow_exception(thrown);
    } catch (const Trouble& trouble) {
      const std::string& bytes = trouble.message;
      py::object text = py::reinterpret_steal<py::object>(
          PyUnicode_Decode(bytes.data(), static_cast<Py_ssize_t>(bytes.size()),
                           "iso8859_2", "strict"));
      if (!text) throw py::error_already_set();
      py::object raised = py::handle(error.ptr())(text);
      raised.attr("message_bytes") = py::bytes(bytes);
      PyErr_SetObject(error.ptr(), raised.ptr());
    }
  });

  using py::arg;
  module.def("check", &check, arg("data"),
             "check(data) -> (preserving, report): whether the decomposition "
             "preserves every dependency, and the bytes of the report "
             "fdpreserve writes for a file of `data` (bytes, or a str as its "
             "UTF-8 bytes).");
  module.def("explain", &explain, arg("data"), py::kw_only(),
             arg("why") = false, arg("lossless") = false,
             arg("normal_forms") = false, arg("project") = false,
             arg("counterexamples") = false, arg("closure") = py::none(),
             arg("cover") = false, arg("json") = true,
             "explain(data, *, why=False, lossless=False, normal_forms=False, "
             "project=False, counterexamples=False, closure=None, "
             "cover=False, json=True): the document of fdpreserve-explain "
             "--json with those options, as Python objects; with "
             "json=False, the bytes of its text.");
  module.def("repair", &repair, arg("data"),
             "repair(data) -> bytes: the input fdpreserve-explain --repair "
             "writes.");
  module.def(
      "synthesize",
      [](const py::object& data, bool json) {
        return design(data, false, json);
      },
      arg("data"), py::kw_only(), arg("json") = false,
      "synthesize(data, *, json=False): the input fdpreserve-explain "
      "--synthesize writes (bytes), or with json=True its document.");
  module.def(
      "bcnf",
      [](const py::object& data, bool json) {
        return design(data, true, json);
      },
      arg("data"), py::kw_only(), arg("json") = false,
      "bcnf(data, *, json=False): the input fdpreserve-explain --bcnf "
      "writes (bytes), or with json=True its document.");
  module.def("equivalent", &equivalent, arg("data"), arg("other"),
             py::kw_only(), arg("json") = true,
             "equivalent(data, other, *, json=True): the document of "
             "fdpreserve-explain --equivalent OTHER --json DATA, as Python "
             "objects; with json=False, the bytes of its text.");
  module.def("exercise", &exercise, arg("properties"), py::kw_only(),
             arg("json") = false,
             "exercise(properties, *, json=False): the input "
             "fdpreserve-explain --exercise PROPERTIES writes (bytes), or "
             "with json=True its answer key as Python objects.");
}
