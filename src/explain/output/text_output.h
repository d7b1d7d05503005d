// text_output.h: where the companion's output goes, in large blocks: to
// standard output for the program, kept whole for the page.
#ifndef FDPRESERVE_EXPLAIN_TEXT_OUTPUT_H_
#define FDPRESERVE_EXPLAIN_TEXT_OUTPUT_H_

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

namespace fdpreserve::internal {

struct TextOutput {
  // The text written and not yet drained.
  std::string text;
  // Takes *text away (writes it out and clears it); `last` is set for the
  // final call. False when the text could not be written. When empty, the
  // whole output stays in `text`.
  std::function<bool(std::string* text, bool last)> drain;

  // Drains the text once it is large; false when that failed.
  bool drain_when_full() {
    return text.size() < kBlock || !drain || drain(&text, false);
  }
  // Drains what is left; false when that failed.
  bool finish() { return !drain || drain(&text, true); }

  static constexpr std::size_t kBlock = std::size_t{1} << 16;
};

// Standard output: each block written as it comes, flushed at the end.
inline TextOutput standard_output() {
  TextOutput output;
  output.drain = [](std::string* text, bool last) {
    const bool ok =
        std::fwrite(text->data(), 1, text->size(), stdout) == text->size();
    text->clear();
    if (!last) return ok;
    return ok && std::fflush(stdout) == 0 && !std::ferror(stdout);
  };
  return output;
}

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_EXPLAIN_TEXT_OUTPUT_H_
