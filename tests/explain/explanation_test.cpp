// The companion's findings as one thread and as several write them: the
// same bytes, drained in blocks or kept whole, from lines kept or read
// again, and a failed drain ends the run on any number of threads.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "explain/run_internal.h"
#include "fdpreserve/messages.h"
#include "support/random_inputs.h"
#include "support/temp_dir.h"
#include "support/test_support.h"

namespace fdpreserve::internal {

namespace {

// Many hub and chain inputs' dependency lines over one decomposition:
// thousands of dependencies, preserved with derivations of several steps
// or lost, some with names no component holds.
std::string many_findings() {
  random_inputs::Rng rng(11);
  std::string text = random_inputs::hub_input(rng);
  const std::size_t end = text.find("\n\n");
  std::string head = text.substr(0, end + 2);
  std::string body = text.substr(end + 2);
  for (int i = 0; i < 8; ++i)
    head.insert(0,
                "A" + std::to_string(i) + ",A" + std::to_string(i + 1) + "\n");
  while (body.size() < 200000) {
    body += random_inputs::hub_input(rng);
    body += "A0->A8\nA8->A7\nA3->A2\nA1->A0,H\n\n";
  }
  // The hub inputs' component lines become dependency lines without an
  // arrow: reads that count as dependencies with empty right sides.
  return head + body;
}

struct Written {
  const char* message;
  std::string text;
  std::vector<std::string> drained;
};

// The findings of many_findings(), or of the file at `file` read without
// keeping its lines when it is not null.
Written run(ExplainOptions options, std::size_t threads, bool drain,
            std::size_t fail_after = static_cast<std::size_t>(-1),
            const char* file = nullptr) {
  ExplainInput input;
  if (file != nullptr) {
    EXPECT_EQ(read_explain_input(file, false, &input), nullptr);
    EXPECT_FALSE(input.complete);
  } else {
    EXPECT_EQ(read_explain_bytes(many_findings(), &input), nullptr);
  }
  Written result;
  TextOutput output;
  if (drain) {
    output.drain = [&result, fail_after](std::string* text, bool) {
      if (result.drained.size() == fail_after) return false;
      result.drained.push_back(*text);
      text->clear();
      return true;
    };
  }
  Explanation found;
  options.threads = threads;
  result.message = explain_findings(options, &input, &output, &found);
  for (const std::string& block : result.drained) result.text += block;
  result.text += output.text;
  return result;
}

TEST(Explanation, SameBytesOnOneThreadAndMany) {
  ExplainOptions why, json, both, examples;
  why.why = true;
  json.json = true;
  both.json = true;
  both.normal_forms = true;
  examples.json = true;
  examples.counterexamples = true;
  const struct {
    const char* name;
    ExplainOptions options;
  } cases[] = {{"--why", why},
               {"--json", json},
               {"--json --normal-forms", both},
               {"--json --counterexamples", examples}};
  for (const auto& c : cases) {
    const Written one = run(c.options, 1, false);
    ASSERT_EQ(one.message, nullptr) << c.name;
    ASSERT_GT(one.text.size(), std::size_t{1} << 20) << c.name;
    for (std::size_t threads : {2, 5}) {
      for (bool drain : {false, true}) {
        const Written many = run(c.options, threads, drain);
        EXPECT_EQ(many.message, nullptr) << c.name;
        EXPECT_TRUE(many.text == one.text)
            << c.name << " on " << threads << " threads, drained " << drain;
        // Drained in blocks of about the drain's size, none empty.
        for (const std::string& block : many.drained) {
          EXPECT_FALSE(block.empty()) << c.name;
        }
      }
    }
  }
}

// A file read without keeping its lines: the lost dependencies are found
// first and their lines read again; their findings, examined in blocks on
// several threads with the chase beside them, are the bytes of the lines
// kept on one thread.
class ExplanationOfAFile : public TempDirTest {};

TEST_F(ExplanationOfAFile, LostOnesOnOneThreadAndMany) {
  const std::string file = path("input.txt").string();
  write_file(file, many_findings());
  ExplainOptions plain, lossless, examples;
  lossless.lossless = true;
  examples.counterexamples = true;
  const struct {
    const char* name;
    ExplainOptions options;
  } cases[] = {{"plain", plain},
               {"--lossless", lossless},
               {"--counterexamples", examples}};
  for (const auto& c : cases) {
    const Written kept = run(c.options, 1, false);
    ASSERT_EQ(kept.message, nullptr) << c.name;
    std::size_t lost = 0;
    for (std::size_t at = 0;
         (at = kept.text.find("\treached: ", at)) != std::string::npos; ++at) {
      ++lost;
    }
    ASSERT_GT(lost, std::size_t{256}) << c.name;  // several blocks of them
    for (std::size_t threads : {1, 2, 5}) {
      for (bool drain : {false, true}) {
        const Written read = run(c.options, threads, drain,
                                 static_cast<std::size_t>(-1), file.c_str());
        EXPECT_EQ(read.message, nullptr) << c.name;
        EXPECT_TRUE(read.text == kept.text)
            << c.name << " on " << threads << " threads, drained " << drain;
      }
    }
  }
}

TEST(Explanation, AFailedDrainEndsTheRun) {
  ExplainOptions why;
  why.why = true;
  for (std::size_t threads : {1, 2, 5}) {
    for (std::size_t after : {0, 3}) {
      const Written r = run(why, threads, true, after);
      EXPECT_STREQ(r.message, kOutputNotWritten) << threads << " " << after;
      EXPECT_EQ(r.drained.size(), after) << threads;
    }
  }
}

// A lossy join's final tableau, rows times columns, is written out as its
// rows are made, in blocks about the drain's size, to the same bytes as
// kept whole; a drain that fails within it ends the run there.
TEST(Explanation, ATableauIsDrainedAsItIsWritten) {
  // 300 components of two names each and no dependency: a tableau of 300
  // rows and 600 columns, about a megabyte.
  std::string text;
  for (int i = 0; i < 300; ++i) {
    text += "x" + std::to_string(i) + ",y" + std::to_string(i) + "\n";
  }
  ExplainOptions lossless, json;
  lossless.lossless = true;
  json.json = true;
  for (const ExplainOptions& options : {lossless, json}) {
    for (std::size_t fail_after :
         {static_cast<std::size_t>(-1), std::size_t{2}}) {
      ExplainInput input;
      ASSERT_EQ(read_explain_bytes(text, &input), nullptr);
      std::vector<std::string> drained;
      TextOutput output;
      output.drain = [&drained, fail_after](std::string* out, bool) {
        if (drained.size() == fail_after) return false;
        drained.push_back(*out);
        out->clear();
        return true;
      };
      Explanation found;
      ExplainOptions one = options;
      one.threads = 1;
      const char* message = explain_findings(one, &input, &output, &found);
      if (fail_after != static_cast<std::size_t>(-1)) {
        EXPECT_STREQ(message, kOutputNotWritten) << options.json;
        EXPECT_EQ(drained.size(), fail_after) << options.json;
        continue;
      }
      ASSERT_EQ(message, nullptr);
      std::string whole;
      for (const std::string& block : drained) {
        EXPECT_LE(block.size(), 2 * TextOutput::kBlock) << options.json;
        whole += block;
      }
      EXPECT_GT(drained.size(), 8u) << options.json;
      ExplainInput again;
      ASSERT_EQ(read_explain_bytes(text, &again), nullptr);
      TextOutput kept;
      Explanation found_again;
      ASSERT_EQ(explain_findings(one, &again, &kept, &found_again), nullptr);
      EXPECT_TRUE(whole == kept.text) << options.json;
      EXPECT_GT(kept.text.size(), 8 * TextOutput::kBlock) << options.json;
    }
  }
}

}  // namespace

}  // namespace fdpreserve::internal
