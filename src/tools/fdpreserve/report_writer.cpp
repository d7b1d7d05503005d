// report_writer.cpp: the queue of report lines and the thread that writes
// them.
#include "tools/fdpreserve/report_writer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>

#include <cerrno>
#endif

namespace {

// Lines waiting for the report. A chunk holds whole lines only, each ended
// by its line break, so that every byte up to `filled` can be written.
struct Chunk {
  std::atomic<std::size_t> filled{0};  // bytes queued so far
  std::atomic<bool> sealed{false};     // no more bytes come; `next` is set
  Chunk* next = nullptr;
  char bytes[kReportChunkBytes];
};

// Writes one line and its line break, already flushed when it returns.
// On Unix the bytes go straight to the descriptor: the one write a flush
// would make, without the copy into the stream's buffer and the lock that
// the stream takes on every call once a process has a second thread. The
// stream holds nothing between lines, as every line is flushed.
bool write_flushed(std::FILE* report, const char* bytes, std::size_t length) {
#if defined(__unix__) || defined(__APPLE__)
  const int fd = fileno(report);
  while (length > 0) {
    const ssize_t done = write(fd, bytes, length);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    length -= static_cast<std::size_t>(done);
  }
  return true;
#else
  return std::fwrite(bytes, 1, length, report) == length &&
         std::fflush(report) == 0;
#endif
}

// Writes `length` bytes of whole lines, each with a flush of its own;
// false, with the lines after the one that failed unwritten, on a failure.
bool write_lines(std::FILE* report, const char* bytes, std::size_t length) {
  while (length > 0) {
    const char* feed =
        static_cast<const char*>(std::memchr(bytes, '\n', length));
    const std::size_t line = static_cast<std::size_t>(feed - bytes) + 1;
    if (!write_flushed(report, bytes, line)) return false;
    bytes += line;
    length -= line;
  }
  return true;
}

// Writes one line and its line break at once, from the queueing thread.
bool write_line_now(std::FILE* report, std::string_view line) {
  return (line.empty() ||
          std::fwrite(line.data(), 1, line.size(), report) == line.size()) &&
         std::fputc('\n', report) != EOF && std::fflush(report) == 0;
}

}  // namespace

struct ReportWriter::Rep {
  std::FILE* report = nullptr;
  std::size_t max_chunks = 0;
  bool threaded = false;

  // The queueing side's own.
  Chunk* tail = nullptr;  // the chunk lines go into
  std::size_t tail_used = 0;
  std::uint64_t queued = 0;  // bytes queued in all

  // The writing thread's own.
  Chunk* head = nullptr;  // the chunk written from
  std::size_t head_done = 0;

  // Shared. `writer_waiting` and the chunks' `filled` and `sealed` are
  // stored and loaded sequentially consistent: a writer about to wait sees
  // the last line queued, or the queueing side sees it waiting and wakes it.
  std::atomic<std::uint64_t> written{0};  // bytes in the report
  std::atomic<bool> writer_waiting{false};
  std::atomic<bool> finished{false};  // finish() was called
  std::atomic<bool> failed{false};    // a write failed: nothing more goes
  std::mutex mutex;
  std::condition_variable lines;  // the writing thread waits for lines
  std::condition_variable room;   // the queueing side waits for the writes
  Chunk* spare = nullptr;         // written chunks, under `mutex`
  std::size_t chunks = 0;         // chunks in use, under `mutex`
  std::thread thread;

  void write_queued();
  bool wait_for_lines();
  void release(Chunk* chunk);
  bool next_chunk();
  bool wait_until_written();
  void wake_writer();
  bool fail();
};

// The writing thread: writes what is queued, chunk after chunk, until the
// queue is finished and empty, or a write fails.
void ReportWriter::Rep::write_queued() {
  for (;;) {
    const std::size_t filled = head->filled.load();
    if (head_done < filled) {
      if (!write_lines(report, head->bytes + head_done, filled - head_done)) {
        fail();
        return;
      }
      written.fetch_add(filled - head_done, std::memory_order_release);
      head_done = filled;
    } else if (head->sealed.load()) {
      if (head->filled.load() != head_done) continue;
      Chunk* next = head->next;
      release(head);
      head = next;
      head_done = 0;
    } else if (!wait_for_lines()) {
      return;
    }
  }
}

// Waits until more lines are queued; false when none will come.
bool ReportWriter::Rep::wait_for_lines() {
  std::unique_lock<std::mutex> lock(mutex);
  // Everything queued is written: a caller waiting for that may go on.
  room.notify_all();
  writer_waiting.store(true);
  bool more = true;
  for (;;) {
    // `finished` first: once it is seen, so is the last line queued.
    const bool end = finished.load();
    if (head->filled.load() != head_done || head->sealed.load()) break;
    if (end) {
      more = false;
      break;
    }
    lines.wait(lock);
  }
  writer_waiting.store(false);
  return more;
}

// Hands a written chunk back for reuse.
void ReportWriter::Rep::release(Chunk* chunk) {
  std::lock_guard<std::mutex> lock(mutex);
  chunk->next = spare;
  spare = chunk;
  --chunks;
  room.notify_all();
}

// Marks the writer failed and wakes a caller waiting for the writes;
// returns false, for the caller to pass on.
bool ReportWriter::Rep::fail() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    failed.store(true);
  }
  room.notify_all();
  return false;
}

// Starts a new chunk after the full one, waiting while `max_chunks` are in
// use; false when a write failed meanwhile.
bool ReportWriter::Rep::next_chunk() {
  Chunk* chunk = nullptr;
  {
    std::unique_lock<std::mutex> lock(mutex);
    room.wait(lock, [this] { return chunks < max_chunks || failed.load(); });
    if (failed.load()) return false;
    chunk = spare;
    if (chunk != nullptr) spare = chunk->next;
    ++chunks;
  }
  // Out of memory here, the lines queued so far are whole and get written.
  if (chunk == nullptr) chunk = new Chunk;
  chunk->filled.store(0, std::memory_order_relaxed);
  chunk->sealed.store(false, std::memory_order_relaxed);
  chunk->next = nullptr;
  tail->next = chunk;
  tail->sealed.store(true);
  if (writer_waiting.load()) wake_writer();
  tail = chunk;
  tail_used = 0;
  return true;
}

// Waits until every line queued is in the report; false when a write
// failed.
bool ReportWriter::Rep::wait_until_written() {
  std::unique_lock<std::mutex> lock(mutex);
  room.wait(lock, [this] {
    return written.load(std::memory_order_acquire) == queued || failed.load();
  });
  return !failed.load();
}

void ReportWriter::Rep::wake_writer() {
  std::lock_guard<std::mutex> lock(mutex);
  lines.notify_one();
}

ReportWriter::ReportWriter(std::FILE* report, std::size_t max_chunks)
    : rep_(new Rep) {
  rep_->report = report;
  rep_->max_chunks = max_chunks < 2 ? 2 : max_chunks;
  rep_->tail = rep_->head = new Chunk;
  rep_->chunks = 1;
  Rep* rep = rep_.get();
  try {
    rep->thread = std::thread([rep] { rep->write_queued(); });
    rep->threaded = true;
  } catch (const std::system_error&) {
    // No thread to be had: every line is written at once instead.
  }
}

ReportWriter::~ReportWriter() {
  finish();
  // The chunks not yet written when a write failed, then the spare ones.
  while (rep_->head != nullptr) {
    Chunk* next = rep_->head->next;
    delete rep_->head;
    rep_->head = next;
  }
  while (rep_->spare != nullptr) {
    Chunk* next = rep_->spare->next;
    delete rep_->spare;
    rep_->spare = next;
  }
}

bool ReportWriter::copy_line(std::string_view line) {
  Rep& rep = *rep_;
  if (rep.failed.load()) return false;
  const std::size_t size = line.size() + 1;
  if (!rep.threaded || rep.finished.load(std::memory_order_relaxed)) {
    return write_line_now(rep.report, line) || rep.fail();
  }
  if (size > kReportChunkBytes) {
    return (rep.wait_until_written() && write_line_now(rep.report, line)) ||
           rep.fail();
  }
  if (kReportChunkBytes - rep.tail_used < size && !rep.next_chunk()) {
    return false;
  }
  char* at = rep.tail->bytes + rep.tail_used;
  if (!line.empty()) std::memcpy(at, line.data(), line.size());
  at[line.size()] = '\n';
  rep.tail_used += size;
  rep.queued += size;
  rep.tail->filled.store(rep.tail_used);
  if (rep.writer_waiting.load()) rep.wake_writer();
  return true;
}

bool ReportWriter::finish() {
  Rep& rep = *rep_;
  if (rep.finished.load(std::memory_order_relaxed)) return !rep.failed.load();
  rep.finished.store(true);
  if (rep.threaded) {
    rep.wake_writer();
    rep.thread.join();
  }
  return !rep.failed.load();
}
