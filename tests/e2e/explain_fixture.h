// explain_fixture.h: what the companion's end-to-end tests share: the
// companion run on an input written to a file, tables of cases with their
// output and status, random inputs with the textbook analysis's lists, and
// the names as its JSON document must show them.
#ifndef FDPRESERVE_TESTS_EXPLAIN_FIXTURE_H_
#define FDPRESERVE_TESTS_EXPLAIN_FIXTURE_H_

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "reference_analysis.h"
#include "support/process_harness.h"
#include "support/random_inputs.h"
#include "support/test_support.h"

namespace fdpreserve::internal {

// `bytes` converted by iconv from `from` to UTF-8; false when they are not
// valid in `from`.
inline bool iconv_to_utf8(const char* from, const std::string& bytes,
                          std::string* out) {
  iconv_t cd = iconv_open("UTF-8", from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in = bytes;
  out->assign(4 * bytes.size() + 4, '\0');
  char* src = in.data();
  char* dst = out->data();
  std::size_t src_left = in.size(), dst_left = out->size();
  bool ok = iconv(cd, &src, &src_left, &dst, &dst_left) !=
            static_cast<std::size_t>(-1);
  iconv_close(cd);
  out->resize(out->size() - dst_left);
  return ok && src_left == 0;
}

// What a name or a line must read as in the JSON document: the bytes as
// UTF-8 when they are valid UTF-8, else decoded as ISO 8859-2 (by glibc's
// iconv, independently of the tool's own table).
inline std::string as_json_text(const std::string& bytes) {
  std::string out;
  if (iconv_to_utf8("UTF-8", bytes, &out)) return out;
  EXPECT_TRUE(iconv_to_utf8("ISO-8859-2", bytes, &out)) << show(bytes);
  return out;
}

// A random input, small schemas and chains in turn, with the lines the
// reader hands on and its lists as the textbook analysis holds them.
struct RandomCase {
  std::string text;
  std::vector<std::string> lines;
  reference::Decomposition components;
  reference::DependencyList list;
};

inline RandomCase random_case(random_inputs::Rng& rng, int i) {
  RandomCase c;
  c.text =
      i % 2 ? random_inputs::small_input(rng) : random_inputs::chain_input(rng);
  SchemaInput schema = read_text(c.text, &c.lines);
  c.components = reference::from_lists(schema.names, schema.decomposition);
  c.list = reference::from_lists(schema.names, schema.dependencies);
  return c;
}

inline nlohmann::json names_json(const reference::AttributeSet& names) {
  nlohmann::json out = nlohmann::json::array();
  for (const std::string& name : names) out.push_back(as_json_text(name));
  return out;
}

inline std::filesystem::path fixture(const std::string& name) {
  return std::filesystem::path(FDPRESERVE_FIXTURES) / name;
}

class Explain : public ProcessTest {
 protected:
  ProcessResult run_explain(const std::vector<std::string>& args,
                            const RunOptions& options = RunOptions()) const {
    return run(FDPRESERVE_EXPLAIN_BINARY, args, options);
  }
  // Runs the companion on `input`, written to a file, with `options`
  // before the file's name.
  ProcessResult explain(const std::string& input,
                        std::vector<std::string> options = {}) const {
    write_file(path("input"), input);
    options.push_back(path("input").string());
    return run_explain(options);
  }
};

struct ExplainCase {
  std::string input;
  std::string out;
  int status;
};

// Runs every case with `options`: its standard output and status, and
// nothing on standard error.
class ExplainCases : public Explain {
 protected:
  template <std::size_t N>
  void expect_cases(const ExplainCase (&cases)[N],
                    const std::vector<std::string>& options) {
    for (const ExplainCase& c : cases) {
      ProcessResult r = explain(c.input, options);
      EXPECT_EQ(show(r.out), show(c.out)) << show(c.input);
      EXPECT_EQ(r.status, c.status) << show(c.input);
      EXPECT_EQ(r.err, "") << show(c.input);
    }
  }
};

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_TESTS_EXPLAIN_FIXTURE_H_
