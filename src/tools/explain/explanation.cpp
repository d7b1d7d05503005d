// explanation.cpp: the findings and the repair, from the analysis to a
// TextOutput.
#include "tools/explain/explanation.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "fdpreserve/dependency_analysis.h"
#include "fdpreserve/lossless_join.h"
#include "fdpreserve/name_lists.h"
#include "fdpreserve/parallel_jobs.h"
#include "tools/common/messages.h"
#include "tools/explain/json_writer.h"
#include "tools/explain/name_format.h"
#include "tools/explain/text_writer.h"

namespace {

AnalysisOptions analysis_options(std::size_t threads) {
  AnalysisOptions options;
  options.threads = threads;
  return options;
}

// Appends a line as read, or, when the reader would not give back the same
// sets for it followed by a line feed (it ends in a carriage return, which
// only a last line without a line feed can), the same sets written anew.
void append_line(std::string_view line, const std::string& rewritten,
                 std::string* out) {
  if (!line.empty() && line.back() == '\r') {
    *out += rewritten;
  } else {
    *out += line;
  }
  *out += '\n';
}

std::unique_ptr<FindingsWriter> make_writer(const ExplainOptions& options,
                                            std::size_t written,
                                            const NameOrder* order) {
  if (options.json) return std::make_unique<JsonWriter>(written, order);
  return std::make_unique<TextWriter>(options.why, order);
}

// Findings are examined on several threads in blocks of this many
// dependencies (of lost ones, which each cost a search, fewer), at most
// this many blocks a thread ahead of the one being written out.
constexpr std::size_t kFindingsBlock = 1024;
constexpr std::size_t kLostBlock = 64;
constexpr std::size_t kBlocksAhead = 4;

// Examines and writes every dependency of `input`, or only those of
// `lost` when it is not null (each found lost already), on one thread for
// each of `analyses`, a block at a time, while this thread appends the
// blocks to *output in order, draining as it goes; adds to *preserved.
// When no thread can be started, this one examines the blocks itself.
// False when the output could not be written; the threads stop then.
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
        make_writer(options, first, order);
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

}  // namespace

const char* explain(const ExplainOptions& options, std::size_t threads,
                    ExplainInput* input, TextOutput* output, Explanation* found,
                    const FindingSink& examined) {
  const DependencyList& list = input->schema.dependencies;
  const std::size_t total = dependency_count(list);
  // The chase, when asked, runs beside the analysis and the findings.
  found->join_asked = options.json || options.lossless;
  std::thread chase;
  auto run_chase = [&] {
    found->join.join = chase_lossless_join(
        input->schema.decomposition, list, &found->join.tableau,
        options.lossless_tableau ? KeepTableau::kAlways
                                 : KeepTableau::kWhenLossy);
  };
  if (found->join_asked && threads != 1) {
    try {
      chase = std::thread(run_chase);
    } catch (const std::system_error&) {
      // run below, after the findings
    }
  }
  // Waits for the chase on every way out.
  struct Joined {
    std::thread* thread;
    ~Joined() {
      if (thread->joinable()) thread->join();
    }
  } joined{&chase};
  Analysis analysis(input->schema.decomposition, list,
                    analysis_options(threads));
  // When the lines were not kept, only the lost dependencies are shown:
  // they are found first, on as many threads as asked, and their lines
  // read again.
  std::vector<std::size_t> shown;
  const bool all_shown = input->complete;
  if (!all_shown) {
    // The file is read again beside the search for the lost ones, even
    // when none is lost: the answer waits for that read. Their lines, when
    // there are some, come from one more read, checked as well.
    const char* changed = nullptr;
    std::thread beside;
    try {
      beside =
          std::thread([&changed, input] { changed = check_unchanged(*input); });
    } catch (const std::system_error&) {
      changed = check_unchanged(*input);
    }
    shown = analysis.lost();
    if (beside.joinable()) beside.join();
    if (changed != nullptr) return changed;
    if (!shown.empty()) {
      if (const char* message = fetch_lines(shown, input)) return message;
    }
  }
  const std::size_t shown_count = all_shown ? total : shown.size();
  // Every name set of every dependency is shown, or of enough of them to
  // pay for it: the names are put in order once.
  std::unique_ptr<NameOrder> order;
  if ((all_shown && (options.why || options.json) && total > 0) ||
      (shown_count > 0 && shown_count * 32 >= input->schema.names.count())) {
    order = std::make_unique<NameOrder>(
        input->schema.names, input->schema.decomposition, options.json);
  }
  std::unique_ptr<FindingsWriter> writer = make_writer(options, 0, order.get());
  writer->begin(&output->text);
  std::size_t preserved = total - shown_count;
  // No one to tell of each finding as it goes, and enough of them (every
  // dependency, or the lost ones, each of which costs a search of Z): the
  // findings are examined on several threads, written out in order.
  const std::size_t helpers = analysis.worthwhile_threads(threads);
  const bool in_blocks =
      !examined && helpers > 1 &&
      (all_shown ? total >= 2 * kFindingsBlock : shown_count >= 2 * kLostBlock);
  if (in_blocks) {
    std::vector<Analysis> analyses = analysis.helpers(helpers);
    if (!examine_in_blocks(options, *input, all_shown ? nullptr : &shown,
                           order.get(), &analyses, output, &preserved)) {
      return kOutputNotWritten;
    }
    // Ends what the blocks began.
    writer = make_writer(options, shown_count, order.get());
  }
  for (std::size_t k = 0; k < shown_count && !in_blocks; ++k) {
    const std::size_t i = all_shown ? k : shown[k];
    const bool derive = options.why || options.json;
    // The lines read again are those of dependencies already found lost.
    Finding finding = all_shown ? examine(&analysis, list, i, derive)
                                : lost_finding(&analysis, list, i);
    if (finding.preserved) ++preserved;
    writer->dependency(*input, i, finding, &output->text);
    if (!output->drain_when_full()) return kOutputNotWritten;
    if (examined) examined(i, finding, k + 1, shown_count);
  }
  if (chase.joinable()) {
    chase.join();
  } else if (found->join_asked) {
    run_chase();
  }
  FormsFinding forms;
  if (options.normal_forms) {
    forms = find_forms(input->schema.decomposition, list);
  }
  writer->end(*input, found->join_asked ? &found->join : nullptr,
              options.normal_forms ? &forms : nullptr, preserved, total,
              &output->text);
  if (!output->finish()) return kOutputNotWritten;
  found->preserved = preserved;
  found->total = total;
  return nullptr;
}

const char* repair(const ExplainInput& input, std::size_t threads,
                   TextOutput* output, Repair* plan) {
  const SchemaInput& schema = input.schema;
  const AttributeNames& names = schema.names;
  const DependencyList& list = schema.dependencies;
  const std::size_t total = dependency_count(list);
  Analysis analysis(schema.decomposition, list, analysis_options(threads));
  *plan = plan_repair(&analysis, list, analysis.lost());

  std::string* out = &output->text;
  std::string rewritten;
  for (std::size_t c = 0; c < component_count(schema.decomposition); ++c) {
    rewritten.clear();
    append_name_list(names, ids_of(component_at(schema.decomposition, c)), true,
                     &rewritten);
    append_line(component_text(input, c), rewritten, out);
    if (!output->drain_when_full()) return kOutputNotWritten;
  }
  for (const std::vector<AttributeId>& component : plan->components) {
    append_name_list(names, component, true, out);
    *out += '\n';
    if (!output->drain_when_full()) return kOutputNotWritten;
  }
  *out += '\n';
  for (std::size_t i = 0; i < total; ++i) {
    const Dependency d = dependency_at(list, i);
    rewritten.clear();
    append_name_list(names, ids_of(d.left), false, &rewritten);
    rewritten += "->";
    append_name_list(names, ids_of(d.right), true, &rewritten);
    append_line(dependency_text(input, i), rewritten, out);
    if (!output->drain_when_full()) return kOutputNotWritten;
  }
  if (!output->finish()) return kOutputNotWritten;
  return nullptr;
}
