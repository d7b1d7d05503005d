// findings_blocks.cpp: a ring of blocks, filled by the threads ahead and
// written out by this one.
#include "explain/write/findings_blocks.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "explain/findings/findings.h"
#include "explain/output/findings_writer.h"

namespace fdpreserve::internal {

bool examine_in_blocks(const ExplainOptions& options, const ExplainInput& input,
                       const std::vector<std::size_t>* lost,
                       const NameOrder* order, std::vector<Analysis>* analyses,
                       TextOutput* output, std::size_t* preserved) {
  const DependencyList& list = input.schema.dependencies;
  const std::size_t total =
      lost != nullptr ? lost->size() : dependency_count(list);
  const std::size_t size = lost != nullptr ? kLostBlock : kFindingsBlock;
  const std::size_t blocks = (total + size - 1) / size;
  const std::size_t window = kBlocksAhead * analyses->size();
  struct Block {
    std::string text;
    std::size_t preserved = 0;
    bool done = false;
  };
  std::vector<Block> ring(window);
  auto examine_block = [&](Analysis* analysis, std::size_t b) {
    const std::size_t first = b * size;
    const std::size_t last = std::min(total, first + size);
    Block& block = ring[b % window];
    const std::unique_ptr<FindingsWriter> writer =
        make_findings_writer(options, first, order);
    const bool derive = options.why || options.json;
    for (std::size_t k = first; k < last; ++k) {
      const std::size_t i = lost != nullptr ? (*lost)[k] : k;
      const Finding finding = lost != nullptr
                                  ? lost_finding(analysis, list, i)
                                  : examine(analysis, list, i, derive);
      if (finding.preserved) ++block.preserved;
      writer->dependency(input, i, finding, &block.text);
    }
  };

  std::mutex mutex;
  std::condition_variable changed;
  std::size_t next = 0;     // the next block to take
  std::size_t written = 0;  // blocks written out
  bool stop = false;
  // A thread takes the next block once it lies within the window of those
  // not yet written out.
  auto work = [&](Analysis* analysis) {
    for (;;) {
      std::size_t b;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] {
          return stop || next >= blocks || next < written + window;
        });
        if (stop || next >= blocks) return;
        b = next++;
      }
      examine_block(analysis, b);
      std::lock_guard<std::mutex> lock(mutex);
      ring[b % window].done = true;
      changed.notify_all();
    }
  };
  std::vector<std::thread> running;
  for (Analysis& analysis : *analyses) {
    try {
      running.emplace_back(work, &analysis);
    } catch (const std::system_error&) {
      break;  // the threads already running take the rest
    }
  }
  bool ok = true;
  while (written < blocks) {
    Block& block = ring[written % window];
    if (running.empty()) {
      examine_block(&analyses->front(), written);
    } else {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [&] { return block.done; });
    }
    // A block is most of a drain's worth: it is taken over, not copied,
    // when nothing waits before it.
    if (output->text.empty() && output->drain) {
      output->text.swap(block.text);
    } else {
      output->text += block.text;
    }
    *preserved += block.preserved;
    block.text.clear();
    block.preserved = 0;
    {
      std::lock_guard<std::mutex> lock(mutex);
      block.done = false;
      ++written;
      changed.notify_all();
    }
    if (!output->drain_when_full()) {
      ok = false;
      break;
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    stop = true;
    changed.notify_all();
  }
  for (std::thread& thread : running) thread.join();
  return ok;
}

}  // namespace fdpreserve::internal
